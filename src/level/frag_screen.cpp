/*
 * Draws the form for one level and then repaints single parts of it: the cell being typed, a
 * finished cell, a row's total. The form has to be drawn first, since the other routines write
 * inside its boxes and redraw no border. Nothing is remembered between calls; they share only the
 * arithmetic that turns a matrix column and row into screen positions, which must agree with the
 * widths of the box strings.
 */
#include "frag_screen.h"

#include "level_context.h"
#include "screen_frame.h"

namespace zorfe {
namespace {

constexpr int kHeaderColour = pc_colour::kLightGrey;
constexpr int kTitleColour = pc_colour::kLightRed;
constexpr int kFilledColour = pc_colour::kLightGrey;

constexpr const char* kBlockBorder =
    "    +---------+--------+--------+--------+--------+--------+\r\n";
constexpr const char* kBlockNameLine =
    "    |(       )|        |        |        |        |        |\r\n";
constexpr const char* kBlockLabelLine[kMaxNodes] = {
    "    |  GREEN  |        |        |        |        |        |\r\n",
    "    | INDIGO  |        |        |        |        |        |\r\n",
    "    |  BROWN  |        |        |        |        |        |\r\n",
    "    |   RED   |        |        |        |        |        |\r\n",
};

// A cell is eight columns plus one bar, hence the step of 9: matrix column 0 starts at screen
// column 24, column 3 at 51.
int cell_left(int column) { return 9 * column + 24; }
int text_line(int row) { return 4 * row + 7; }
int marker_line(int row) { return 4 * row + 8; }

// The TOTAL box spans columns 60 to 67, so a three-column total sits in 62 to 64, clear of both
// bars.
constexpr int kTotalColumn = 62;

}  // namespace

void draw_frag_screen(Console& console, int16_t level) {
    console.clear_window();
    console.set_window(kWholeScreen);
    console.set_text_colour(kFrameColour);
    console.set_text_background(pc_colour::kBlack);
    draw_screen_frame(console);

    console.move_to(9, 2);
    console.set_text_colour(kTitleColour);
    console.console_print("                  Insert Frag Values for Level %d\r\n", level);

    console.set_text_colour(kHeaderColour);
    console.move_to(9, 3);
    console.console_print("              +--------+--------+--------+--------+--------+\r\n");
    console.move_to(9, 4);
    console.console_print("              | GREEN  | INDIGO | BROWN  |  RED   | TOTAL  |\r\n");
    console.move_to(9, 5);
    console.console_print("              |        |        |        |        | FRAGS  |\r\n");
    // The header's leading blanks cover columns 9 to 22, so these words have to be printed after
    // it or they would be wiped.
    console.move_to(9, 4);
    console.console_print("       FRAG");
    console.move_to(9, 5);
    console.console_print("      MATRIX");

    for (int slot = 0; slot < kMaxNodes; ++slot) {
        // Four rows to a block: slot 0 takes rows 6 to 9 and slot 3 rows 18 to 21, which puts
        // text_line on the label row and marker_line on the name row.
        const int top = 4 * slot + 6;
        console.set_text_colour(kSlotColour[slot]);
        console.move_to(9, top);
        console.console_print("%s", kBlockBorder);
        console.move_to(9, top + 1);
        console.console_print("%s", kBlockLabelLine[slot]);
        console.move_to(9, top + 2);
        console.console_print("%s", kBlockNameLine);
        console.move_to(9, top + 3);
        console.console_print("%s", kBlockBorder);
    }

    console.move_to(9, 22);
    console.set_text_colour(kFrameColour);
}

void show_cell_cursor(Console& console, int16_t column, int16_t row, int16_t colour) {
    const int blinking = colour + pc_colour::kBlink;
    console.move_to(cell_left(column), text_line(row));
    console.set_text_colour(blinking);
    console.console_print("\xDB\xDB\xDB");
    // The gap is blank, so whatever the cell showed is gone under the marker; its colour
    // is a filled cell's, in which the digits typed there are echoed and read.
    console.set_text_colour(kFilledColour);
    console.console_print("  ");
    console.set_text_colour(blinking);
    console.console_print("\xDB\xDB\xDB");
    console.move_to(cell_left(column), marker_line(row));
    console.console_print("\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB");
    // The cursor waits on the first of the two blanks, the same place where show_cell prints the
    // first digit.
    console.move_to(cell_left(column) + 3, text_line(row));
}

// Writes eight characters on each of two rows, exactly the area show_cell_cursor paints, so the
// marker vanishes and the bars stay.
void show_cell(Console& console, int16_t column, int16_t row, uint8_t first, uint8_t second) {
    console.move_to(cell_left(column), text_line(row));
    console.set_text_background(pc_colour::kBlack);
    console.set_text_colour(kFilledColour);
    console.console_print("   %c%c   ", first, second);
    console.move_to(cell_left(column), marker_line(row));
    console.console_print("        ");
}

void show_row_total(Console& console, int16_t row, int16_t total) {
    console.move_to(kTotalColumn, text_line(row));
    // Every total that the entry can produce takes exactly three columns, so a new one
    // always covers the old; below -99 there is no three-column form at all.
    if (total >= 0 && total <= 9) {
        console.stdout_print(" 0%d", total);
    } else if ((total >= 10 && total <= 99) || (total >= -9 && total <= -1)) {
        // 42 and -5 are both two characters wide, so one blank in front brings them to three.
        console.stdout_print(" %d", total);
    } else if (total >= 100 || (total >= -99 && total <= -10)) {
        console.stdout_print("%d", total);
    }
}

void clear_row_total(Console& console, int16_t row) {
    console.move_to(kTotalColumn, text_line(row));
    console.stdout_print("   ");
}

}  // namespace zorfe
