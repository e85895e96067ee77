// The screen model's rules, cell by cell: windows, cursor moves, the attribute arithmetic,
// console output with its control bytes, wrapping and scrolling, and the standard stream
// that keeps colours and ignores the window.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace zorfe {
namespace {

// The characters of columns first..last of a row, as typed.
std::string chars(const Screen& screen, int row, int first, int last) {
    std::string out;
    for (int column = first; column <= last; ++column)
        out += static_cast<char>(screen.at(column, row).ch);
    return out;
}

// Every row of the screen filled with its own letter ('a' for row 1 ...), in attribute 0x1E.
Screen lettered_screen() {
    Screen screen;
    screen.set_text_colour(14);
    screen.set_text_background(1);
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            if (row == Screen::kRows && column == Screen::kColumns) break;  // would scroll
            screen.console_putc(static_cast<uint8_t>('a' + row - 1));
        }
    }
    screen.move_to(1, 1);
    return screen;
}

TEST(Screen, StartsBlankLightGreyOnBlackWithTheWholeScreenAsWindow) {
    const Screen screen;
    for (int row = 1; row <= Screen::kRows; ++row)
        for (int column = 1; column <= Screen::kColumns; ++column)
            ASSERT_EQ(screen.at(column, row), (Cell{' ', 7})) << column << "," << row;
    EXPECT_EQ(screen.window(), (Window{1, 1, 80, 25}));
    EXPECT_EQ(screen.attribute(), 7);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(screen.cursor_row(), 1);
}

TEST(Screen, SetWindowTakesOnlyWindowsInsideTheScreen) {
    struct Case {
        int left, top, right, bottom;
        bool taken;
    };
    const Case cases[] = {
        {15, 3, 75, 23, true},  {1, 1, 80, 25, true},    {80, 25, 80, 25, true},
        {5, 5, 5, 5, true},     {0, 3, 75, 23, false},   {15, 0, 75, 23, false},
        {15, 3, 81, 23, false}, {15, 3, 75, 26, false},  {40, 3, 39, 23, false},
        {15, 10, 75, 9, false}, {-5, -5, 10, 10, false},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.set_window(2, 2, 70, 20);
        screen.move_to(4, 5);
        screen.set_window(c.left, c.top, c.right, c.bottom);
        const std::string label = std::to_string(c.left) + "," + std::to_string(c.top) + "," +
                                  std::to_string(c.right) + "," + std::to_string(c.bottom);
        if (c.taken) {
            EXPECT_EQ(screen.window(), (Window{c.left, c.top, c.right, c.bottom})) << label;
            EXPECT_EQ(screen.cursor_column(), c.left) << label;
            EXPECT_EQ(screen.cursor_row(), c.top) << label;
        } else {
            EXPECT_EQ(screen.window(), (Window{2, 2, 70, 20})) << label;
            EXPECT_EQ(screen.cursor_column(), 5) << label;
            EXPECT_EQ(screen.cursor_row(), 6) << label;
        }
    }
}

TEST(Screen, MoveToIsWindowRelativeAndIgnoredOutsideTheWindow) {
    struct Case {
        int column, row;
        int expect_column, expect_row;  // screen position afterwards
    };
    // Window (15,3)-(75,23) is 61 x 21; the cursor starts at (20,10).
    const Case cases[] = {
        {1, 1, 15, 3},   {61, 21, 75, 23}, {30, 7, 44, 9}, {62, 1, 20, 10},
        {1, 22, 20, 10}, {0, 5, 20, 10},   {5, 0, 20, 10}, {-1, -1, 20, 10},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.set_window(15, 3, 75, 23);
        screen.move_to(6, 8);
        screen.move_to(c.column, c.row);
        EXPECT_EQ(screen.cursor_column(), c.expect_column) << c.column << "," << c.row;
        EXPECT_EQ(screen.cursor_row(), c.expect_row) << c.column << "," << c.row;
    }
}

TEST(Screen, ColourAndBackgroundKeepTheirOwnBitsOfTheAttribute) {
    struct Case {
        int background_first;  // set before, from attribute 7
        bool set_background;   // else the text colour
        int value;
        uint8_t expected;
    };
    const Case cases[] = {
        {0, false, 4, 0x04},    {1, false, 12, 0x1C},  {1, false, 4 + 128, 0x94},
        {2, false, 0x7F, 0x2F}, {0, false, 255, 0x8F}, {3, false, 0, 0x30},
        {0, true, 1, 0x17},     {0, true, 7, 0x77},    {0, true, 8, 0x07},
        {0, true, 9, 0x17},     {5, true, 0, 0x07},    {0, true, 0x0F, 0x77},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.set_text_background(c.background_first);
        if (c.set_background)
            screen.set_text_background(c.value);
        else
            screen.set_text_colour(c.value);
        EXPECT_EQ(screen.attribute(), c.expected)
            << (c.set_background ? "background " : "colour ") << c.value;
    }
    // Blink set with the colour survives a change of background.
    Screen screen;
    screen.set_text_colour(6 + 128);
    screen.set_text_background(1);
    EXPECT_EQ(screen.attribute(), 0x96);
}

TEST(Screen, ConsoleControlBytesMoveTheCursorWithinTheWindow) {
    struct Case {
        uint8_t byte;
        int from_column, from_row;      // window-relative
        int expect_column, expect_row;  // screen position afterwards
    };
    // Window (15,3)-(75,23).
    const Case cases[] = {
        {8, 5, 4, 18, 6},   // one left
        {8, 1, 4, 15, 6},   // not past the window's left edge
        {10, 5, 4, 19, 7},  // one down, same column
        {13, 5, 4, 15, 6},  // to the window's left column
        {7, 5, 4, 19, 6},   // the bell does not move
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.set_window(15, 3, 75, 23);
        screen.console_write("XXXXXXXXXX\r\nXXXXXXXXXX\r\nXXXXXXXXXX\r\nXXXXXXXXXX");
        screen.move_to(c.from_column, c.from_row);
        const Screen before = screen;
        screen.console_putc(c.byte);
        EXPECT_EQ(screen.cursor_column(), c.expect_column) << int{c.byte};
        EXPECT_EQ(screen.cursor_row(), c.expect_row) << int{c.byte};
        // None of them writes or erases a cell.
        for (int row = 1; row <= Screen::kRows; ++row)
            ASSERT_EQ(chars(screen, row, 1, 80), chars(before, row, 1, 80)) << int{c.byte};
        EXPECT_EQ(screen.bells(), c.byte == 7 ? 1u : 0u);
    }
}

TEST(Screen, ConsoleOutputWrapsAtTheWindowEdgeAndScrollsTheWindowOnly) {
    Screen screen = lettered_screen();
    screen.set_text_colour(4);
    screen.set_text_background(0);
    screen.set_window(15, 3, 20, 5);  // 6 x 3

    screen.console_write("ABCDEFG");
    EXPECT_EQ(chars(screen, 3, 14, 21), "cABCDEFc");
    EXPECT_EQ(chars(screen, 4, 14, 21), "dGdddddd");
    EXPECT_EQ(screen.at(15, 3), (Cell{'A', 4}));
    EXPECT_EQ(screen.cursor_column(), 16);
    EXPECT_EQ(screen.cursor_row(), 4);

    // Filling the last cell of the window takes the cursor below it: the window scrolls
    // up, its new bottom row blank in the current colours, and the cursor stays on it.
    screen.console_write("HIJKLMNOPQR");
    EXPECT_EQ(chars(screen, 3, 14, 21), "cGHIJKLc");
    EXPECT_EQ(chars(screen, 4, 14, 21), "dMNOPQRd");
    EXPECT_EQ(chars(screen, 5, 14, 21), "e      e");
    EXPECT_EQ(screen.at(17, 5), (Cell{' ', 4}));
    EXPECT_EQ(screen.at(14, 5), (Cell{'e', 0x1E}));
    EXPECT_EQ(screen.cursor_column(), 15);
    EXPECT_EQ(screen.cursor_row(), 5);
    // Rows above and below the window are untouched.
    EXPECT_EQ(chars(screen, 2, 1, 80), std::string(80, 'b'));
    EXPECT_EQ(chars(screen, 6, 1, 80), std::string(80, 'f'));

    // A line feed on the bottom row scrolls too, keeping the column.
    screen.console_write("xy\n");
    EXPECT_EQ(chars(screen, 4, 15, 20), "xy    ");
    EXPECT_EQ(chars(screen, 5, 15, 20), "      ");
    EXPECT_EQ(screen.cursor_column(), 17);
    EXPECT_EQ(screen.cursor_row(), 5);
}

TEST(Screen, ClearWindowAndClearToLineEndBlankInTheCurrentColours) {
    Screen screen = lettered_screen();
    screen.set_window(15, 3, 20, 5);
    screen.set_text_background(2);
    screen.move_to(3, 2);
    screen.clear_to_line_end();
    EXPECT_EQ(chars(screen, 4, 14, 21), "ddd    d");
    EXPECT_EQ(screen.at(17, 4), (Cell{' ', 0x2E}));
    EXPECT_EQ(screen.at(16, 4), (Cell{'d', 0x1E}));
    EXPECT_EQ(screen.cursor_column(), 17);
    EXPECT_EQ(screen.cursor_row(), 4);

    screen.move_to(4, 3);
    screen.clear_window();
    EXPECT_EQ(chars(screen, 2, 14, 21), "bbbbbbbb");
    EXPECT_EQ(chars(screen, 3, 14, 21), "c      c");
    EXPECT_EQ(chars(screen, 5, 14, 21), "e      e");
    EXPECT_EQ(chars(screen, 6, 14, 21), "ffffffff");
    EXPECT_EQ(screen.at(20, 5), (Cell{' ', 0x2E}));
    EXPECT_EQ(screen.cursor_column(), 15);
    EXPECT_EQ(screen.cursor_row(), 3);
}

// The row that a scroll brings in: blanks in the current colours inside the window for
// console output (a line feed on the bottom row, a wrap at its last cell, a character
// landing below the window where the stream left the cursor), the cells beside the window
// as they were; blanks in light grey on black across the whole screen for the stream (a
// line feed on row 25, a character in its last column).
TEST(Screen, TheRowAScrollBringsInTakesItsColours) {
    struct Case {
        const char* what;
        bool console;  // console output in the window (15, 3, 20, 5), else the stream
        void (*act)(Screen&);
        int landed;  // the column of the bottom row where a character landed after the scroll
        int above;   // the column of the row above where one moved with the scroll
    };
    const Case cases[] = {
        {"console line feed on the bottom row", true,
         [](Screen& s) {
             s.move_to(3, 3);
             s.console_putc('\n');
         },
         0, 0},
        {"console wrap at the window's last cell", true,
         [](Screen& s) {
             s.move_to(6, 3);
             s.console_putc('Z');
         },
         0, 20},
        {"console character below the window", true,
         [](Screen& s) {
             s.place_cursor(17, 6);
             s.console_putc('Z');
         },
         17, 0},
        {"stream line feed on row 25", false,
         [](Screen& s) {
             s.place_cursor(40, 25);
             s.stream_putc('\n');
         },
         0, 0},
        {"stream character in the last column of row 25", false,
         [](Screen& s) {
             s.place_cursor(80, 25);
             s.stream_putc('Z');
         },
         0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen = lettered_screen();  // every cell in 0x1E
        if (c.console) screen.set_window(15, 3, 20, 5);
        screen.set_text_colour(12);
        screen.set_text_background(4);
        c.act(screen);
        const int bottom = c.console ? 5 : 25;
        const int first = c.console ? 15 : 1, last = c.console ? 20 : 80;
        const uint8_t blank_attr = c.console ? 0x4C : 0x07;
        const auto letter = [](int row) { return static_cast<uint8_t>('a' + row - 1); };
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const bool brought_in = column >= first && column <= last;
            if (column == c.landed) {
                EXPECT_EQ(screen.at(column, bottom), (Cell{'Z', 0x4C}));
            } else if (brought_in) {
                EXPECT_EQ(screen.at(column, bottom), (Cell{' ', blank_attr})) << column;
            } else {
                EXPECT_EQ(screen.at(column, bottom), (Cell{letter(bottom), 0x1E})) << column;
            }
        }
        // The row above holds what was below it, inside the window only.
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const bool moved = column >= first && column <= last;
            const uint8_t expected = column == c.above ? 'Z'
                                     : !c.console && column == 80
                                         ? ' '  // the lettered screen leaves its last cell blank
                                         : letter(moved ? bottom : bottom - 1);
            EXPECT_EQ(screen.at(column, bottom - 1).ch, expected) << column;
        }
        if (c.console) {
            EXPECT_EQ(chars(screen, 2, 1, 80), std::string(80, 'b'));
            EXPECT_EQ(chars(screen, 6, 1, 80), std::string(80, 'f'));
        }
    }
}

// Clearing the window, or a row to the window's edge, blanks exactly the cells inside it,
// in the current colours, for windows at the screen's edges too.
TEST(Screen, ClearsStopAtTheWindowsEdges) {
    struct Case {
        Window window;
        int column, row;                     // where clear_to_line_end starts, window-relative
        bool stream_left_of_window = false;  // the stream left the cursor in screen column 1
    };
    const Case cases[] = {
        {{15, 3, 75, 23}, 1, 1},       {{15, 3, 75, 23}, 61, 21}, {{1, 1, 80, 25}, 80, 25},
        {{80, 25, 80, 25}, 1, 1},      {{1, 25, 80, 25}, 40, 1},  {{1, 1, 1, 25}, 1, 13},
        {{15, 3, 75, 23}, 1, 5, true},
    };
    for (const Case& c : cases) {
        const Window& w = c.window;
        SCOPED_TRACE(std::to_string(w.left) + "," + std::to_string(w.top) + "," +
                     std::to_string(w.right) + "," + std::to_string(w.bottom));
        const auto inside = [&](int column, int row) {
            return column >= w.left && column <= w.right && row >= w.top && row <= w.bottom;
        };
        Screen screen = lettered_screen();
        screen.set_window(w.left, w.top, w.right, w.bottom);
        screen.set_text_background(2);
        screen.move_to(c.column, c.row);
        if (c.stream_left_of_window) screen.stream_putc('\r');
        screen.clear_to_line_end();
        const int line = w.top + c.row - 1;
        for (int row = 1; row <= Screen::kRows; ++row)
            for (int column = 1; column <= Screen::kColumns; ++column) {
                const bool blank =
                    row == line && column >= w.left + c.column - 1 && inside(column, row);
                const Cell letter{static_cast<uint8_t>('a' + row - 1), 0x1E};
                if (row == Screen::kRows && column == Screen::kColumns) continue;  // never lettered
                ASSERT_EQ(screen.at(column, row), (blank ? Cell{' ', 0x2E} : letter))
                    << column << "," << row;
            }

        screen = lettered_screen();
        screen.set_window(w.left, w.top, w.right, w.bottom);
        screen.set_text_background(2);
        screen.clear_window();
        for (int row = 1; row <= Screen::kRows; ++row)
            for (int column = 1; column <= Screen::kColumns; ++column) {
                const Cell letter{static_cast<uint8_t>('a' + row - 1), 0x1E};
                if (!inside(column, row) && row == Screen::kRows && column == Screen::kColumns)
                    continue;
                ASSERT_EQ(screen.at(column, row), (inside(column, row) ? Cell{' ', 0x2E} : letter))
                    << column << "," << row;
            }
        EXPECT_EQ(screen.cursor_column(), w.left);
        EXPECT_EQ(screen.cursor_row(), w.top);
    }
}

TEST(Screen, StreamOutputKeepsCellColoursAndIgnoresTheWindow) {
    Screen screen = lettered_screen();  // every cell in 0x1E
    screen.set_window(15, 3, 20, 5);
    screen.set_text_colour(4);
    screen.move_to(5, 1);  // screen (19,3)
    screen.stream_write("WXYZ");
    EXPECT_EQ(chars(screen, 3, 18, 23), "cWXYZc");
    EXPECT_EQ(screen.at(21, 3), (Cell{'Y', 0x1E}));  // beyond the window, old colours
    EXPECT_EQ(screen.cursor_column(), 23);
    EXPECT_EQ(screen.cursor_row(), 3);

    // CR goes to the screen's first column, LF to the start of the next screen line.
    screen.stream_write("\rQ\nR");
    EXPECT_EQ(screen.at(1, 3), (Cell{'Q', 0x1E}));
    EXPECT_EQ(screen.at(1, 4), (Cell{'R', 0x1E}));
    EXPECT_EQ(screen.cursor_column(), 2);
    EXPECT_EQ(screen.cursor_row(), 4);

    // Backspace stops at the screen's first column, not the window's, erasing nothing.
    screen.stream_write("\b\b\b");
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(screen.at(1, 4).ch, 'R');

    // Past column 80 it goes on at column 1 of the next row.
    screen.move_to(1, 3);  // screen (15,5)
    for (int i = 0; i < 67; ++i) screen.stream_putc('#');
    EXPECT_EQ(chars(screen, 5, 79, 80), "##");
    EXPECT_EQ(screen.at(1, 6), (Cell{'#', 0x1E}));
    EXPECT_EQ(screen.at(2, 6).ch, 'f');
    EXPECT_EQ(screen.window(), (Window{15, 3, 20, 5}));
    EXPECT_EQ(screen.attribute(), 0x14);
}

TEST(Screen, StreamLineFeedOnTheLastRowScrollsTheWholeScreen) {
    Screen screen = lettered_screen();
    screen.set_window(15, 3, 20, 5);  // the window does not limit the scroll
    screen.move_to(1, 3);
    screen.stream_write(
        "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    ASSERT_EQ(screen.cursor_row(), 24);
    screen.stream_write("\n");
    ASSERT_EQ(screen.cursor_row(), 25);
    screen.stream_write("Z\n");
    EXPECT_EQ(screen.cursor_row(), 25);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(chars(screen, 1, 1, 80), std::string(80, 'b'));
    EXPECT_EQ(chars(screen, 23, 1, 80), std::string(80, 'x'));
    EXPECT_EQ(chars(screen, 24, 1, 3), "Zyy");
    EXPECT_EQ(screen.at(1, 24), (Cell{'Z', 0x1E}));
    EXPECT_EQ(chars(screen, 25, 1, 80), std::string(80, ' '));
}

TEST(Screen, ConsoleOutputAfterTheStreamLeftTheWindowLandsInsideIt) {
    Screen screen;
    screen.set_window(15, 3, 20, 5);
    screen.stream_write("\r");  // screen column 1, left of the window
    screen.console_putc('A');
    EXPECT_EQ(screen.at(15, 3).ch, 'A');
    EXPECT_EQ(screen.at(1, 3).ch, ' ');
}

}  // namespace
}  // namespace zorfe
