#include "shown_bytes.h"

#include <cstdio>

namespace zorfe {

std::string shown_bytes(std::string_view item, char quote) {
    constexpr std::size_t kLongest = 24;
    std::string out(1, quote);
    for (std::size_t i = 0; i < item.size() && i < kLongest; ++i) {
        const auto byte = static_cast<unsigned char>(item[i]);
        if (byte == static_cast<unsigned char>(quote) || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    if (item.size() > kLongest) out += "...";
    out += quote;
    return out;
}

}  // namespace zorfe
