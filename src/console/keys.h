// The key codes that read_key delivers and the screens act on.
#pragma once

#include <cstdint>

namespace zorfe::key {

constexpr uint8_t kExtended = 0;    // first code of a cursor or function key
constexpr uint8_t kEndOfInput = 4;  // Ctrl-D
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kEscape = 27;

}  // namespace zorfe::key
