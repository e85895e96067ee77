#include "screen_frame.h"

#include <string_view>

namespace zorfe {
namespace {

constexpr int kLeft = 8;  // the frame's left side
constexpr int kInsideWidth = 64;
constexpr int kRight = kLeft + kInsideWidth + 1;
constexpr int kSideLines = 21;
constexpr int kBottom = kSideLines + 2;

// The frame as the lines that a console prints: exact whatever the window and cursor.
void print_frame_lines(Console& console) {
    char border[kInsideWidth + 1];
    char inside[kInsideWidth + 1];
    for (int i = 0; i < kInsideWidth; ++i) {
        border[i] = '\xCD';
        inside[i] = ' ';
    }
    border[kInsideWidth] = '\0';
    inside[kInsideWidth] = '\0';

    console.console_print("       \xC9%s\xBB\r\n", border);
    for (int line = 0; line < kSideLines; ++line)
        console.console_print("       \xBA%s\xBA\r\n", inside);
    console.console_print("       \xC8%s\xBC\r\n", border);
}

// A border row, written as one run.
void put_border(Console& console, char left, char right) {
    char line[kInsideWidth + 2];
    line[0] = left;
    for (int i = 1; i <= kInsideWidth; ++i) line[i] = '\xCD';
    line[kInsideWidth + 1] = right;
    console.console_write(std::string_view(line, sizeof line));
}

}  // namespace

void draw_screen_frame(Console& console) {
    // Printed line by line, the frame costs most of a scripted run: about 1700 characters
    // through the formatter three times a run. From the whole screen's top-left corner
    // (where every screen draws it) the same cells come out of one fill of the blanks
    // and the frame's own characters, the cursor ending where the printed lines leave it.
    const Screen& screen = console.screen();
    if (!(screen.window() == kWholeScreen) || screen.cursor_column() != 1 ||
        screen.cursor_row() != 1) {
        print_frame_lines(console);
        return;
    }
    console.set_window(1, 1, kRight, kBottom);
    console.clear_window();
    console.set_window(kWholeScreen);

    console.move_to(kLeft, 1);
    put_border(console, '\xC9', '\xBB');
    for (int row = 2; row < kBottom; ++row) {
        console.move_to(kLeft, row);
        console.console_putc(0xBA);
        console.move_to(kRight, row);
        console.console_putc(0xBA);
    }
    console.move_to(kLeft, kBottom);
    put_border(console, '\xC8', '\xBC');
    console.move_to(1, kBottom + 1);
}

}  // namespace zorfe
