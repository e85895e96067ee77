/*
 * Decodes the one character at the front of a text, taking its length from the lead byte and
 * returning length 0 for anything malformed, so a caller must step past such a byte itself.
 */
#include "base/utf8.h"

#include <array>

namespace zorfe {

Utf8Char utf8_char_at(std::string_view text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // This has to come before the loop, which reads length bytes without checking the end again.
    if (length == 0 || length > text.size()) return {};
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1F
                    : length == 3 ? lead & 0x0F
                                  : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return {};
        code = (code << 6) | (next & 0x3F);
    }
    // Smallest code point each length may carry, indexed by length: C0 AF decodes to 0x2F, below
    // 0x80, and is refused as overlong.
    constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

}  // namespace zorfe
