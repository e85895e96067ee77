// Text as the reports write it: stored names (code page 437) and file names (any bytes)
// made into UTF-8, its width on a terminal, escaping for HTML and JSON, and the character
// set of the terminal that the text formats are read on.
#pragma once

#include <cstddef>
#include <functional>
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

// Writes what `write` makes (UTF-8) to `out`, which goes to the descriptor `fd`: as it is,
// unless `fd` is a terminal whose locale's character set is another one (ISO-8859-1, the
// C locale's ASCII); then in that set, a letter the set lacks as '?'. For the formats a
// person reads there (the level listing, the text standings); CSV, JSON and HTML are UTF-8
// wherever they go.
void write_for_terminal(TextOut& out, int fd, const std::function<void(TextOut&)>& write);

// A JSON string literal, quotes included: " and \ escaped, control characters (and DEL)
// as \u00XX.
std::string json_string(std::string_view utf8);

}  // namespace zorfe
