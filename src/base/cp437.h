// Code page 437 glyphs and their Unicode equivalents, with a plain ASCII stand-in for
// terminals that cannot show them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zorfe {

// The Unicode code point that shows the code page 437 byte.
char32_t cp437_to_unicode(uint8_t byte);

// The code page 437 byte that shows the code point: ASCII 0x20 to 0x7E as itself, the
// letters, symbols and box drawing of 0x80 to 0xFF; -1 for anything else (the glyphs of
// the control range are not characters that can be typed or stored).
int unicode_to_cp437(char32_t code_point);

// A printable ASCII character that stands in for the byte where Unicode is not available.
char cp437_to_ascii(uint8_t byte);

// The name with case and accents set aside, for telling names apart as a person would:
// letters in capitals, each accented letter of code page 437 as its plain letter (AE for
// the ligature, SS for the sharp s), every other byte as it is.
std::string folded_name(std::string_view cp437);

// Appends the code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// The character of UTF-8 that begins at text[at]: its code point and length, or, where no
// well-formed character begins (a stray, cut short, overlong, a surrogate, beyond
// U+10FFFF), good false and a length of 1.
struct Utf8Character {
    char32_t code_point;
    std::size_t length;
    bool good;
};
Utf8Character utf8_character_at(std::string_view text, std::size_t at);

// The rules of UTF-8 that a reader of one byte at a time needs too: the length of the
// sequence that a byte begins (1 to 4; 0 for a byte that begins none: a continuation
// byte, or a lead that can only begin an overlong or out-of-range sequence), the bits the
// lead carries, and whether a decoded sequence is a character (the shortest form, within
// Unicode, no surrogate).
std::size_t utf8_sequence_length(uint8_t lead);
inline char32_t utf8_lead_bits(uint8_t lead, std::size_t length) {
    return length == 1 ? lead : lead & (0x7Fu >> length);
}
bool utf8_well_formed(char32_t code_point, std::size_t length);

// The most bytes that the UTF-8 of one code page 437 glyph takes.
inline constexpr std::size_t kMaxCp437Utf8 = 3;

// A glyph's UTF-8 and its length in one 32-bit word, so that a cell is one copy.
struct Cp437Utf8 {
    char bytes[kMaxCp437Utf8];
    uint8_t length;
};
static_assert(sizeof(Cp437Utf8) == 4);
// Every glyph's UTF-8, encoded once: a screen printed as text is a lookup per cell.
extern const std::array<Cp437Utf8, 256> kCp437Utf8;

// Writes the UTF-8 of the byte's glyph at `to` and returns the end of what it wrote. The
// caller leaves room for sizeof(Cp437Utf8) bytes: the whole word is copied whatever the
// length, the bytes past the glyph being overwritten by the next or ignored.
inline char* copy_cp437_utf8(uint8_t byte, char* to) {
    const Cp437Utf8& glyph = kCp437Utf8[byte];
    std::memcpy(to, &glyph, sizeof glyph);
    return to + glyph.length;
}

}  // namespace zorfe
