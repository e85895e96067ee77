/*
 * Converts between code page 437 bytes, Unicode code points, UTF-8 and plain ASCII. Two glyph
 * tables are the source for both directions, and the UTF-8 of all 256 bytes is worked out from
 * them at compile time. A separate set of functions decodes UTF-8 strictly: the lead byte gives
 * the length, the continuation bytes are gathered, and the result is then checked as a whole. Name
 * folding works on the code page bytes directly and uses none of the tables above it.
 */
#include "base/cp437.h"

#include <array>

namespace zorfe {
namespace {

// Glyphs of the control range, as the PC's character generator shows them.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by the byte less 0x80. The order is the mapping itself, as unicode_to_cp437 turns a
// position back into a byte: 0x00E9 stands at index 2, so it is byte 0x82.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes 0x20 to 0x7E are their own code points; 0x7F has a glyph too, in neither table, so it is
// tested before the ASCII range.
constexpr char32_t glyph_of(uint8_t byte) {
    if (byte < 0x20) return kLow[byte];
    if (byte == 0x7F) return 0x2302;
    if (byte < 0x80) return byte;
    return kHigh[byte - 0x80];
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it a
// constexpr at namespace scope would be private to this file.
constexpr std::array<Cp437Utf8, 256> kCp437Utf8 = [] {
    // Zeroed at the start, so the bytes past a short glyph are defined when copy_cp437_utf8 copies
    // the whole word.
    std::array<Cp437Utf8, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const char32_t cp = glyph_of(static_cast<uint8_t>(byte));
        Cp437Utf8& glyph = table[byte];
        if (cp < 0x80) {
            glyph.bytes[0] = static_cast<char>(cp);
            glyph.length = 1;
        } else if (cp < 0x800) {
            // For example 0x00E9 gives 0xC3 0xA9: the top bits, 3, go in the lead and the low six,
            // 0x29, in the second byte.
            glyph.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            glyph.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            glyph.length = 2;
        } else {  // every glyph lies in the Basic Multilingual Plane
            // For example the full block, 0x2588, gives 0xE2 0x96 0x88.
            glyph.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            glyph.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            glyph.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            glyph.length = 3;
        }
    }
    return table;
}();

char32_t cp437_to_unicode(uint8_t byte) { return glyph_of(byte); }

int unicode_to_cp437(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
    // The lowest code point in kHigh is 0xA0, so nothing below it needs the search. Glyphs that
    // only kLow holds are not looked up and end as -1.
    if (cp < 0xA0) return -1;
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

char cp437_to_ascii(uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
    switch (byte) {
        case 0xB3:
        case 0xBA:
        case 0xB4:
        case 0xB9:
        case 0xC3:
        case 0xCC:
            return '|';
        case 0xC4:
        case 0xCD:
            return '-';
        case 0xC9:
        case 0xBB:
        case 0xC8:
        case 0xBC:
        case 0xDA:
        case 0xBF:
        case 0xC0:
        case 0xD9:
        case 0xC5:
        case 0xCE:
        case 0xC2:
        case 0xC1:
        case 0xCB:
        case 0xCA:
            return '+';
        case 0xDB:
        case 0xB2:
        case 0xDC:
        case 0xDF:
            return '#';
        case 0xB0:
        case 0xB1:
            return ':';
        case 0x00:
        case 0xFF:
            return ' ';
        default:
            return '?';
    }
}

// The code point is encoded as given, with no check for surrogates or range; utf8_well_formed is
// the test for those.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t utf8_sequence_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only spell code points below 0x80, which take
    // one byte.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool utf8_well_formed(char32_t code_point, std::size_t length) {
    // The least code point that needs each length, indexed by length. The bytes 0xE0 0x80 0xAF
    // decode to 0x2F with length 3, below 0x800, and so are refused as overlong. The length is
    // tested first because it guards the index.
    constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    return length >= 1 && length <= 4 && code_point >= kLeast[length] && code_point <= 0x10FFFF &&
           (code_point < 0xD800 || code_point > 0xDFFF);
}

Utf8Character utf8_character_at(std::string_view text, std::size_t at) {
    // The caller must keep at below text.size(); only the bytes after the lead are checked against
    // the end.
    const auto lead = static_cast<uint8_t>(text[at]);
    const std::size_t length = utf8_sequence_length(lead);
    bool good = length > 0 && at + length <= text.size();
    char32_t code = good ? utf8_lead_bits(lead, length) : 0;
    for (std::size_t k = 1; good && k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[at + k]);
        good = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
    }
    // A length of 1 lets the caller go on at the very next byte: in 0xC3 0x41 the lead alone is
    // bad, and 0x41 is then read as a character of its own.
    if (!good || !utf8_well_formed(code, length)) return {0xFFFD, 1, false};
    return {code, length, true};
}

std::string folded_name(std::string_view cp437) {
    // The plain letters of the accented ones, 0x80 to 0xA5 (a blank: not a letter).
    static constexpr std::string_view kPlain = "CUEAAAACEEEIIIAAE  OOOUUYOU     AIOUNN";
    std::string out;
    for (const char c : cp437) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 'a' && byte <= 'z') {
            out += static_cast<char>(byte - 'a' + 'A');
        } else if (byte == 0x91 || byte == 0x92) {
            // Two letters for one byte, so the result can be longer than the name. These bytes are
            // blanks in kPlain and have to be caught before it is consulted.
            out += "AE";
        } else if (byte == 0xE1) {
            out += "SS";
        } else if (byte >= 0x80 && byte < 0x80 + kPlain.size() && kPlain[byte - 0x80] != ' ') {
            // Byte 0x81 takes index 1, U, so a name spelled M, 0x81, l, l, e, r folds to MULLER.
            out += kPlain[byte - 0x80];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace zorfe
