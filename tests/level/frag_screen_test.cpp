// The frag screen as drawn, cell by cell against its picture and its colour regions, and
// the looks that the cell and total routines give a cell.
#include "level/frag_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "level/level_context.h"
#include "level/screen_frame.h"
#include "level_fixture.h"
#include "support/script_input.h"

namespace zorfe::test {
namespace {

// Reads the bytes unchanged, with no newline translation. A file that cannot be opened yields an
// empty string, so the failure shows up in the caller's comparison and not here.
std::string golden(const std::string& name) {
    std::ifstream in(std::string(ZORFE_TEST_DATA) + "/golden/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the screen by value, because the console and its backend end with this function. The key
// script is empty, as drawing is expected to ask for no input.
Screen fresh_frag_screen(int16_t level = 1) {
    ScriptFromBytes backend{""};
    Console console(backend);
    draw_frag_screen(console, level);
    return console.screen();
}

// The cells of `actual` that differ from `expected`, except those the test allows.
template <typename Allowed>
std::string differences(const Screen& expected, const Screen& actual, Allowed allowed) {
    // Each differing cell is listed as "(column,row) ", both counted from 1. An empty result means
    // the screens agree, so comparing with "" makes a failure print the exact positions. Cells
    // differ if either character or colour differs.
    std::string out;
    for (int row = 1; row <= Screen::kRows; ++row)
        for (int column = 1; column <= Screen::kColumns; ++column)
            if (!allowed(column, row) && !(expected.at(column, row) == actual.at(column, row)))
                out += "(" + std::to_string(column) + "," + std::to_string(row) + ") ";
    return out;
}

TEST(ScreenFrame, DrawnInTheColoursInForceLeavingTheCursorOnRow24) {
    ScriptFromBytes backend{""};
    Console console(backend);
    console.set_text_colour(8);
    console.set_text_background(0);
    draw_screen_frame(console);
    const Screen& screen = console.screen();
    // The 64 border characters fill columns 9 to 72 and the corners stand at 8 and 73. With seven
    // spaces on either side that makes 80 columns.
    const std::string border(64, '\xCD');
    EXPECT_EQ(chars(screen, 1, 1, 80), "       \xC9" + border + "\xBB       ");
    for (int row = 2; row <= 22; ++row)
        EXPECT_EQ(chars(screen, row, 1, 80), "       \xBA" + std::string(64, ' ') + "\xBA       ");
    EXPECT_EQ(chars(screen, 23, 1, 80), "       \xC8" + border + "\xBC       ");
    // Row 12 is blank between its sides, so this also requires the spaces inside the frame to
    // carry the colour in force. Colour 8 on background 0 gives attribute 8.
    for (int column = 8; column <= 73; ++column) EXPECT_EQ(screen.at(column, 12).attr, 8);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(screen.cursor_row(), 24);
}

TEST(FragScreen, MatchesThePictureOfLevelOne) {
    const Screen screen = fresh_frag_screen(1);
    EXPECT_EQ(screen.to_text(), golden("frag_screen_level1.txt"));
    EXPECT_EQ(screen.attribute(), 8);
    EXPECT_EQ(screen.cursor_column(), 9);
    EXPECT_EQ(screen.cursor_row(), 22);
    EXPECT_EQ(screen.window(), (Window{1, 1, 80, 25}));
}

TEST(FragScreen, EveryDrawnCharacterHasItsRegionsColourOnBlack) {
    struct Region {
        int first_row, last_row, first_column, last_column, colour;
    };
    // Later regions lie over earlier ones.
    const Region regions[] = {
        {1, 23, 8, 73, 8},    // frame
        {2, 2, 27, 72, 12},   // title
        {3, 5, 15, 68, 7},    // table header
        {4, 4, 16, 19, 7},    // FRAG
        {5, 5, 15, 20, 7},    // MATRIX
        {6, 9, 13, 68, 2},    // GREEN block
        {10, 13, 13, 68, 9},  // INDIGO block
        {14, 17, 13, 68, 6},  // BROWN block
        {18, 21, 13, 68, 4},  // RED block
    };
    const Screen screen = fresh_frag_screen(1);
    for (int row = 1; row <= 23; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            // The high four bits hold the background and the blink bit, so zero means steady on
            // black. Blanks are checked for this too, before the next line skips them, since their
            // foreground cannot be seen.
            EXPECT_EQ(cell.attr & 0xF0, 0) << column << "," << row;
            if (cell.ch == ' ') continue;
            // No attribute equals -1, so a character drawn outside all the regions fails the
            // comparison below.
            int colour = -1;
            // The loop runs on after a match so that the last matching region wins. The cell at
            // column 27, row 2 first gets 8 from the frame and then 12 from the title.
            for (const Region& region : regions)
                if (row >= region.first_row && row <= region.last_row &&
                    column >= region.first_column && column <= region.last_column)
                    colour = region.colour;
            EXPECT_EQ(cell.attr, colour) << "'" << cell.ch << "' at " << column << "," << row;
        }
    }
    for (int row = 24; row <= 25; ++row) EXPECT_EQ(row_text(screen, row), "");
}

TEST(FragScreen, AnySixteenBitLevelFitsInsideTheFrame) {
    for (int16_t level : {int16_t{-32768}, int16_t{32767}, int16_t{0}}) {
        const Screen screen = fresh_frag_screen(level);
        // The longest case is -32768: 29 characters of text and 6 of number make 35, which fill
        // columns 27 to 61. Columns 62 to 72 must then be 11 blanks (46 - 35), with the frame's
        // side intact at 73.
        const std::string title = "Insert Frag Values for Level " + std::to_string(level);
        EXPECT_EQ(chars(screen, 2, 27, 26 + static_cast<int>(title.size())), title);
        EXPECT_EQ(screen.at(73, 2).ch, 0xBA);
        EXPECT_EQ(chars(screen, 2, 27 + static_cast<int>(title.size()), 72),
                  std::string(46 - title.size(), ' '));
    }
}

// The sixteen character positions of a cell: eight on its text line, eight below.
bool in_cell(int cell_column, int cell_row, int column, int row) {
    const int left = 9 * cell_column + 24;
    return column >= left && column <= left + 7 &&
           (row == 4 * cell_row + 7 || row == 4 * cell_row + 8);
}

TEST(FragScreen, CellLooksMarkedFilledAndBlankAtAllSixteenPositions) {
    const Screen drawn = fresh_frag_screen();
    for (int16_t r = 0; r < 4; ++r) {
        for (int16_t c = 0; c < 4; ++c) {
            SCOPED_TRACE("cell row " + std::to_string(r) + " column " + std::to_string(c));
            ScriptFromBytes backend{""};
            Console console(backend);
            draw_frag_screen(console, 1);
            // A reference to the live screen: each later call on the console shows through it,
            // while the drawn screen above stays as the baseline.
            const Screen& screen = console.screen();
            const int left = 9 * c + 24;
            const int text = 4 * r + 7;
            const auto colour = static_cast<uint8_t>(kSlotColour[r]);
            // Adding 128 sets the blink bit of a text attribute and keeps the colour, so 2 becomes
            // 130.
            const auto blinking = static_cast<uint8_t>(colour + 128);
            auto outside = [&](int column, int row) { return in_cell(c, r, column, row); };

            show_cell(console, c, r, '9', '9');  // something for the marker to cover
            show_cell_cursor(console, c, r, colour);
            for (int i = 0; i < 8; ++i) {
                const bool gap = i == 3 || i == 4;  // blank, in the colour the digits are read in
                EXPECT_EQ(screen.at(left + i, text), (gap ? Cell{' ', 7} : Cell{0xDB, blinking}))
                    << i;
                EXPECT_EQ(screen.at(left + i, text + 1), (Cell{0xDB, blinking})) << i;
            }
            // The cursor rests on the first of the two gap positions, which is where the first
            // digit of a filled cell stands.
            EXPECT_EQ(screen.cursor_column(), left + 3);
            EXPECT_EQ(screen.cursor_row(), text);
            EXPECT_EQ(screen.attribute(), blinking);
            EXPECT_EQ(differences(drawn, screen, outside), "");

            // The digits are passed as characters. All sixteen positions have to be repainted in
            // colour 7, or blinking blocks of the marker would remain around the number.
            show_cell(console, c, r, '0', '7');
            EXPECT_EQ(chars(screen, text, left, left + 7), "   07   ");
            EXPECT_EQ(chars(screen, text + 1, left, left + 7), "        ");
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(screen.at(left + i, text).attr, 7);
                EXPECT_EQ(screen.at(left + i, text + 1).attr, 7);
            }
            EXPECT_EQ(screen.cursor_column(), left + 8);
            EXPECT_EQ(screen.cursor_row(), text + 1);
            EXPECT_EQ(screen.attribute(), 7);

            // The marker is drawn again so that blanking has something to remove at every
            // position.
            show_cell_cursor(console, c, r, colour);
            show_cell(console, c, r, ' ', ' ');
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(screen.at(left + i, text), (Cell{' ', 7}));
                EXPECT_EQ(screen.at(left + i, text + 1), (Cell{' ', 7}));
            }
            EXPECT_EQ(differences(drawn, screen, outside), "");
        }
    }
}

TEST(FragScreen, RowTotalsTakeThreeColumnsInTheBlocksColour) {
    struct Case {
        int16_t total;
        const char* shown;  // columns 62 to 64
    };
    // One digit gets a leading zero, but a negative one does not: 7 gives " 07" and -5 gives "
    // -5". From -100 down the number needs four characters, and the three columns are left blank.
    const Case cases[] = {
        {0, " 00"},   {7, " 07"},   {10, " 10"},  {42, " 42"}, {-5, " -5"},   {-10, "-10"},
        {-42, "-42"}, {-99, "-99"}, {297, "297"}, {99, " 99"}, {-100, "   "}, {-32768, "   "},
    };
    int index = 0;
    for (const Case& test : cases) {
        // The twelve cases cycle through the four rows, so each row is tested with three totals.
        const auto r = static_cast<int16_t>(index++ % 4);
        SCOPED_TRACE(std::to_string(test.total) + " on row " + std::to_string(r));
        ScriptFromBytes backend{""};
        Console console(backend);
        draw_frag_screen(console, 1);
        const Screen& screen = console.screen();
        const int line = 4 * r + 7;
        // This must be a copy taken before the total is shown; a reference would change along with
        // the screen, and the comparisons below would find nothing.
        const Screen drawn = screen;

        show_row_total(console, r, test.total);
        EXPECT_EQ(chars(screen, line, 62, 64), test.shown);
        // Blank columns must have the block's colour as well, including all three when the total
        // does not fit.
        for (int column = 62; column <= 64; ++column)
            EXPECT_EQ(screen.at(column, line).attr, kSlotColour[r]);
        EXPECT_EQ(screen.attribute(), 8);  // the colours in force stay as they were
        EXPECT_EQ(differences(drawn, screen,
                              [&](int column, int row) {
                                  return row == line && column >= 62 && column <= 64;
                              }),
                  "");
        if (test.total >= -99) {
            EXPECT_EQ(screen.cursor_column(), 65);
            EXPECT_EQ(screen.cursor_row(), line);
        }

        // A total already shown is covered whole by the next one, and blanked whole.
        show_row_total(console, r, 297);
        show_row_total(console, r, test.total);
        if (test.total >= -99) {
            EXPECT_EQ(chars(screen, line, 62, 64), test.shown);
        }
        clear_row_total(console, r);
        // No cell is exempt here, so clearing must bring back the colours of the three columns as
        // first drawn, not just their blanks.
        EXPECT_EQ(differences(drawn, screen, [](int, int) { return false; }), "");
        EXPECT_EQ(screen.cursor_column(), 65);
        EXPECT_EQ(screen.cursor_row(), line);
    }
}

}  // namespace
}  // namespace zorfe::test
