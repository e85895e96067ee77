// The text screen's colour numbers, in the PC's order (1 is blue, 4 red, 6 brown): the
// low four bits of a cell's attribute are its foreground, bits 4 to 6 its background, and
// bit 7 makes the foreground blink.
#pragma once

namespace zorfe::pc_colour {

inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kRed = 4;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightRed = 12;
inline constexpr int kBlink = 128;  // added to a foreground colour

}  // namespace zorfe::pc_colour
