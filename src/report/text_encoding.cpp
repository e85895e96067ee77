/*
 * Converts text on its way into a report, byte by byte or character by character, and picks the
 * character set of the output. The escaping functions look for ASCII characters only and copy the
 * bytes of multi-byte UTF-8 characters unchanged, so names and file names are made into UTF-8
 * first.
 */
#include "text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/cp437.h"
#include "base/locale_charset.h"

namespace zorfe {

std::string name_utf8(std::string_view stored) {
    std::string out;
    // The cast keeps bytes from 0x80 up at 128 to 255 where char is signed.
    for (char c : stored) append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(c)));
    return out;
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character character = utf8_character_at(text, i);
        if (character.good)
            out.append(text.substr(i, character.length));
        else
            append_utf8(out, 0xFFFD);
        // A bad sequence has to report a length of at least 1 too, or the loop would not end.
        i += character.length;
    }
    return out;
}

void use_locale_charset(TextOut& out) {
    // The common case told from the environment alone: a report need not load the
    // locale's data to write UTF-8 as it is.
    if (environment_names_utf8()) return;
    if (!take_character_set_from_environment()) out.write_in_locale_charset();
}

std::size_t columns_of(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Continuation bytes have the form 10xxxxxx and are skipped: é is C3 A9, of which only C3
        // counts.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string html_escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string json_string(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace zorfe
