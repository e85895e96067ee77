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
// in a name. Beyond the byte range so that no key is mistaken for it.
constexpr int kUnstorable = 0x100;
// How such a character stands in a typed line (a byte no typed character becomes).
constexpr uint8_t kUnstorableInLine = 0x7F;

}  // namespace zorfe::key
