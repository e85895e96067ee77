#include "arguments.h"

#include "base/number.h"

namespace zorfe {

int16_t argument_value(const char* text) { return scan_int16(text).value; }

bool starts_with_number(const char* text) { return scan_int16(text).length > 0; }

std::optional<int> level_operand(std::string_view text) {
    if (text.size() > 5) return std::nullopt;
    const auto value = read_digits(text, 99999);
    if (!value || *value < 1) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace zorfe
