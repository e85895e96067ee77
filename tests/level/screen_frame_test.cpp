// The shared screen frame: exactly the cells, cursor, window and colours that printing its
// 23 lines on the console gives, from whatever state a screen is in.
#include "level/screen_frame.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/console.h"
#include "console/script_backend.h"
#include "support/script_input.h"

namespace zorfe::test {
namespace {

// The frame as its lines are printed: a top line, 21 side lines and a bottom line.
void print_frame(Console& console) {
    const std::string border(64, '\xCD');
    const std::string inside(64, ' ');
    console.console_print("       \xC9%s\xBB\r\n", border.c_str());
    for (int line = 0; line < 21; ++line)
        console.console_print("       \xBA%s\xBA\r\n", inside.c_str());
    console.console_print("       \xC8%s\xBC\r\n", border.c_str());
}

TEST(ScreenFrame, DrawsWhatItsPrintedLinesDraw) {
    struct Case {
        const char* what;
        std::function<void(Console&)> before;
    };
    const std::vector<Case> cases = {
        {"a fresh screen", [](Console&) {}},
        {"over a full screen in blinking colours",
         [](Console& c) {
             c.set_text_colour(0x8E);
             c.set_text_background(5);
             for (int i = 0; i < 2000; ++i) c.console_putc(static_cast<uint8_t>('A' + i % 26));
             c.set_window(1, 1, 80, 25);
             c.set_text_colour(8);
             c.set_text_background(0);
         }},
        {"the cursor elsewhere", [](Console& c) { c.move_to(5, 3); }},
        {"a smaller window", [](Console& c) { c.set_window(3, 2, 60, 20); }},
        {"the stream's cursor outside the window",
         [](Console& c) {
             c.set_window(10, 5, 70, 20);
             c.stdout_print("\r\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptFromBytes drawn_backend(""), printed_backend("");
        Console drawn(drawn_backend), printed(printed_backend);
        c.before(drawn);
        c.before(printed);
        draw_screen_frame(drawn);
        print_frame(printed);
        EXPECT_EQ(drawn.screen().to_text(), printed.screen().to_text());
        EXPECT_TRUE(drawn.screen() == printed.screen());
        EXPECT_EQ(drawn.screen().cursor_column(), printed.screen().cursor_column());
        EXPECT_EQ(drawn.screen().cursor_row(), printed.screen().cursor_row());
    }
}

}  // namespace
}  // namespace zorfe::test
