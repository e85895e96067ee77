#include "arguments.h"

namespace zorfe {
namespace {

const char* after_blanks_and_sign(const char* p) {
    while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
    if (*p == '+' || *p == '-') ++p;
    return p;
}

}  // namespace

int16_t argument_value(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint16_t magnitude = 0;  // only the low 16 bits are kept
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = static_cast<uint16_t>(magnitude * 10u + static_cast<unsigned>(*p - '0'));
    if (negative) magnitude = static_cast<uint16_t>(0u - magnitude);
    return static_cast<int16_t>(magnitude);
}

bool starts_with_number(const char* text) {
    const char* p = after_blanks_and_sign(text);
    return *p >= '0' && *p <= '9';
}

}  // namespace zorfe
