// Reading UTF-8 one character at a time, for text from outside (file names, operands) that
// need not be UTF-8 at all.
#pragma once

#include <cstddef>
#include <string_view>

namespace zorfe {

struct Utf8Char {
    char32_t code_point = 0;
    std::size_t length = 0;  // in bytes; 0 when the text does not start with a character
};

// The character that `text` starts with, when it starts with a well-formed one: no
// overlong form, no surrogate, nothing past U+10FFFF, nothing cut short.
Utf8Char utf8_char_at(std::string_view text);

}  // namespace zorfe
