// Bytes with a meaning of their own in the text that zorfe reads and writes.
#pragma once

namespace zorfe {

// Ctrl-Z ends the readable text: of a round file in text mode, and of the console's
// standard input.
inline constexpr char kCtrlZ = 0x1A;

}  // namespace zorfe
