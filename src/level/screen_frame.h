// The double-line frame that the welcome, frag and summary screens share: rows 1 to 23,
// sides in columns 8 and 73, drawn in the colours in force from the window's top-left
// corner (the whole screen); the cursor is left in column 1, row 24.
#pragma once

#include "console/console.h"
#include "console/pc_colour.h"

namespace zorfe {

void draw_screen_frame(Console& console);

// The frame's colour, the same on every screen that draws it.
inline constexpr int kFrameColour = pc_colour::kDarkGrey;

// The window that the welcome and summary screens write in: over the frame's inside,
// reaching two columns past its right side and over its bottom line.
inline constexpr Window kFramedWindow{15, 3, 75, 23};

}  // namespace zorfe
