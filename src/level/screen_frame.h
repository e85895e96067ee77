// The double-line frame that the welcome, frag and summary screens share: rows 1 to 23,
// sides in columns 8 and 73, drawn in the colours in force from the window's top-left
// corner (the whole screen); the cursor is left in column 1, row 24.
#pragma once

#include "console/console.h"

namespace zorfe {

void draw_screen_frame(Console& console);

}  // namespace zorfe
