// The frag screen: the form on which one level is recorded, and the routines that mark,
// fill and total its cells. Cell routines take the matrix column first, the row second.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace zorfe {

void draw_frag_screen(Console& console, int16_t level);
void show_cell_cursor(Console& console, int16_t column, int16_t row, int16_t colour);
void show_cell(Console& console, int16_t column, int16_t row, uint8_t first, uint8_t second);
void show_row_total(Console& console, int16_t row, int16_t total);
void clear_row_total(Console& console, int16_t row);

}  // namespace zorfe
