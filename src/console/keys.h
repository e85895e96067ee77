// The key codes that read_key delivers and the screens act on.
#pragma once

#include <cstdint>

namespace zorfe::key {

constexpr uint8_t kExtended = 0;    // first code of a cursor or function key
constexpr uint8_t kEndOfInput = 4;  // Ctrl-D
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kCtrlQ = 17;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kEscape = 27;

// A typed character that code page 437 cannot hold: never a key of any prompt, and refused
// in a name, which names it. Beyond the byte range so that no key is mistaken for it:
// kUnstorable plus its code point, or kNotACharacter plus the byte for bytes that are no
// character at all in the set the input is read in (bytes of another set than the
// terminal's locale says, or not UTF-8 in a script).
constexpr int kUnstorable = 0x100;
constexpr int kNotACharacter = 0x200000;
constexpr bool is_unstorable(int code) { return code >= kUnstorable; }
constexpr int unstorable_letter(char32_t code_point) {
    return kUnstorable + static_cast<int>(code_point);
}
constexpr int not_a_character(uint8_t byte) { return kNotACharacter + byte; }
// How such a character stands in a typed line (a byte no typed character becomes).
constexpr uint8_t kUnstorableInLine = 0x7F;

}  // namespace zorfe::key
