// A count with its noun, for messages and reports: "1 run", "3 runs".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorfe {

inline std::string plural(int64_t count, std::string_view one, std::string_view many) {
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

}  // namespace zorfe
