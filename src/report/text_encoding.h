// Text as the reports write it: stored names (code page 437) and file names (any bytes)
// made into UTF-8, its width on a terminal, escaping for HTML and JSON, and the character
// set that the text formats are read in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/text_out.h"

namespace zorfe {

// A stored name as UTF-8: each byte as the code page 437 glyph it shows, control bytes
// included, so that no byte of a name reaches a report as a control character.
std::string name_utf8(std::string_view stored);

// File names come from the command line and need not be UTF-8; a byte that does not
// belong to a well-formed sequence becomes U+FFFD.
std::string valid_utf8(std::string_view text);

// Code points, not bytes: every glyph of code page 437 takes one column.
std::size_t columns_of(std::string_view utf8);

// Text for an HTML element or a quoted attribute: & < > " ' as character references.
std::string html_escaped(std::string_view utf8);

// Makes `out` write the formats a person reads (the level listing, the text standings, the
// checker's report) in the character set of the locale, wherever they go (a terminal, a
// pipe, a file): as they are in a UTF-8 locale, otherwise (ISO-8859-1, the C locale's
// ASCII) in that set, a letter the set lacks as '?', so that a pager or a file shows what
// the terminal would. CSV, JSON and HTML are UTF-8 wherever they go, as their readers expect.
void use_locale_charset(TextOut& out);

// A JSON string literal, quotes included: " and \ escaped, control characters (and DEL)
// as \u00XX.
std::string json_string(std::string_view utf8);

}  // namespace zorfe
