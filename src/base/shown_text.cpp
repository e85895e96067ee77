/*
 * Makes outside text displayable by replacing control characters and malformed bytes with hex
 * escapes. append_shown() does the work for both wrappers: plain ASCII is appended whole after one
 * scan, and anything else is walked character by character, with the view shrinking from the
 * front.
 */
#include "base/shown_text.h"

#include "base/cp437.h"

namespace zorfe {
namespace {

void append_escaped(std::string& out, std::string_view bytes) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

bool is_control(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

// Printable ASCII with nothing to escape: the common case (our own texts, most names), in
// which the text goes in as it stands.
bool plain_ascii(std::string_view text, char quote) {
    // When a quote is in use, a quote or backslash also sends the text down the slow path, where
    // it gets its backslash.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || (quote != '\0' && (c == quote || c == '\\')))
            return false;
    }
    return true;
}

}  // namespace

void append_shown(std::string& out, std::string_view text, ShownAs as, char quote) {
    if (plain_ascii(text, quote)) {
        out += text;
        return;
    }
    while (!text.empty()) {
        const Utf8Character next = utf8_character_at(text, 0);
        // One byte is consumed here, not a whole character, so good text after a bad byte
        // survives. In ascii mode the two bytes of U+00E9 take two rounds and give \xC3\xA9.
        if (!next.good || (as == ShownAs::ascii && next.code_point >= 0x80)) {
            append_escaped(out, text.substr(0, 1));
            text.remove_prefix(1);
            continue;
        }
        const std::string_view character = text.substr(0, next.length);
        // A control character can span two bytes, and each is escaped: U+0085 gives \xC2\x85.
        if (is_control(next.code_point)) {
            append_escaped(out, character);
        } else {
            // Doubling the backslash keeps a typed \x0A distinct from an escaped line feed;
            // without a quote character the two look alike.
            if (quote != '\0' &&
                (next.code_point == static_cast<unsigned char>(quote) || next.code_point == '\\'))
                out += '\\';
            out += character;
        }
        text.remove_prefix(next.length);
    }
}

std::string shown_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_shown(out, text, ShownAs::utf8);
    return out;
}

// The word it's comes out as 'it\'s'.
std::string quoted_text(std::string_view text) {
    std::string out(1, '\'');
    append_shown(out, text, ShownAs::utf8, '\'');
    out += '\'';
    return out;
}

}  // namespace zorfe
