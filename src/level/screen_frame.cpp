#include "screen_frame.h"

namespace zorfe {

void draw_screen_frame(Console& console) {
    constexpr int kInsideWidth = 64;
    constexpr int kSideLines = 21;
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

}  // namespace zorfe
