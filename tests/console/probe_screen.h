// The screen the terminal probe draws first, shared with the tests that compare the
// emulated terminal with it: every colour on black, every background, blink, glyphs of
// code page 437, a frame row reaching the last column, and the "keys:" line; and the
// changes at the screen's right and bottom edges that keys make.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace zorfe::test {

inline void draw_probe_screen(Console& console) {
    for (int colour = 0; colour < 16; ++colour) {
        console.set_text_colour(colour);
        console.console_putc(static_cast<uint8_t>('A' + colour));
    }
    console.console_print("\r\n");
    console.set_text_colour(15);
    for (int background = 0; background < 8; ++background) {
        console.set_text_background(background);
        console.console_putc(static_cast<uint8_t>('a' + background));
    }
    console.set_text_background(0);
    console.console_print("\r\n");
    console.set_text_colour(12 + 128);
    console.console_putc('B');
    console.set_text_colour(7);
    console.console_print("N\r\n");
    console.console_print("\xC9\xCD\xBB\xBA\xDB\xB0\xB1\xB2\x01\xFE\r\n\r\n");
    console.console_print("keys:");
    // A frame line in dark grey on rows 20 to 22, up to the last column, as the level
    // screens draw theirs; the cursor goes back to the keys line.
    console.set_text_colour(8);
    console.move_to(1, 20);
    console.console_print("\xC9");
    for (int i = 0; i < 78; ++i) console.console_print("\xCD");
    console.console_print("\xBB\xBA");
    console.move_to(80, 21);
    console.console_print("\xBA\xC8");
    for (int i = 0; i < 78; ++i) console.console_print("\xCD");
    console.console_print("\xBC");
    console.set_text_colour(7);
    console.move_to(6, 6);
}

// 'e': a change in the last column, then one to its left on the same row: a terminal
// whose cursor moves on after the last column must not put the second on the next row.
inline void change_last_column_then_left_of_it(Console& console) {
    console.set_text_colour(14);
    console.move_to(80, 10);
    console.console_putc('E');
    console.move_to(40, 10);
    console.console_putc('W');
    console.set_text_colour(7);
}

// 'z': the bottom-right cell changed, which on a terminal whose last cell scrolls must not
// scroll the screen. Nothing writes a letter there without scrolling the screen model
// itself; a clear to the line's end gives it a background, and blink, which no erase can
// draw, so that the cell is written.
inline void change_bottom_right_cell(Console& console) {
    console.set_text_colour(7 + 128);
    console.set_text_background(1);
    console.move_to(80, 25);
    console.clear_to_line_end();
    console.set_text_colour(7);
    console.set_text_background(0);
    console.move_to(6, 6);
}

}  // namespace zorfe::test
