// Code page 437 glyphs and their Unicode equivalents, with a plain ASCII stand-in for
// terminals that cannot show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorfe {

// The Unicode code point that shows the code page 437 byte.
char32_t cp437_to_unicode(uint8_t byte);

// The code page 437 byte that shows the code point: ASCII 0x20 to 0x7E as itself, the
// letters, symbols and box drawing of 0x80 to 0xFF; -1 for anything else (the glyphs of
// the control range are not characters that can be typed or stored).
int unicode_to_cp437(char32_t code_point);

// A printable ASCII character that stands in for the byte where Unicode is not available.
char cp437_to_ascii(uint8_t byte);

// Appends the code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// The most bytes that the UTF-8 of one code page 437 glyph takes.
inline constexpr std::size_t kMaxCp437Utf8 = 3;

// Writes the UTF-8 of the byte's glyph at `to` (room for kMaxCp437Utf8 bytes) and returns
// the end of what it wrote.
char* copy_cp437_utf8(uint8_t byte, char* to);

}  // namespace zorfe
