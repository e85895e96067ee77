// Code page 437 glyphs and their Unicode equivalents, with a plain ASCII stand-in for
// terminals that cannot show them.
#pragma once

#include <cstdint>
#include <string>

namespace zorfe {

// The Unicode code point that shows the code page 437 byte.
char32_t cp437_to_unicode(uint8_t byte);

// A printable ASCII character that stands in for the byte where Unicode is not available.
char cp437_to_ascii(uint8_t byte);

// Appends the code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace zorfe
