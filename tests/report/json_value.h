// A small JSON reader for the tests: zorfe's own JSON output and the browser's DevTools
// messages are read back as values instead of being compared as text.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorfe::test {

class JsonValue {
public:
    enum class Kind { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    bool has(const std::string& key) const { return object.count(key) != 0; }
    // The member, or a null value when there is none.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](std::size_t index) const { return array.at(index); }
    long long integer() const { return static_cast<long long>(number); }
};

// Throws std::runtime_error on anything that is not one whole JSON text.
JsonValue parse_json(std::string_view text);

}  // namespace zorfe::test
