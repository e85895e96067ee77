// Text from outside (file names, operands, typed answers, bytes and names read from a
// file) as a terminal or a message may show it: every control character, and every byte
// that is not part of a well-formed character, as \xNN, so that nothing from outside can
// reach the terminal as a command to it; printable characters as they stand.
#pragma once

#include <string>
#include <string_view>

namespace zorfe {

enum class ShownAs {
    utf8,   // printable UTF-8 kept; C0, DEL and the C1 controls (U+0080..U+009F) escaped
    ascii,  // printable ASCII kept, every other byte escaped (bytes of another character set)
};

// Appends `text` to `out` as shown. With a quote character, the quote and the backslash
// are escaped too, so that the text between two quotes reads back unambiguously.
void append_shown(std::string& out, std::string_view text, ShownAs as, char quote = '\0');

// A file name or other outside text inside a message or a report line.
std::string shown_text(std::string_view text);

// A word of the command line or of an answer inside a message: 'word'.
std::string quoted_text(std::string_view text);

}  // namespace zorfe
