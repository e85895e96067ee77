// Bytes of a round file as a message may show them: printable ASCII as it stands and
// anything else as \xNN (the file's bytes are code page 437, not the terminal's
// characters), cut after the first few, so that no control byte of a damaged or foreign
// file reaches the terminal.
#pragma once

#include <string>
#include <string_view>

namespace zorfe {

// The item between the quote characters; the quote and the backslash are escaped.
std::string shown_bytes(std::string_view item, char quote);

}  // namespace zorfe
