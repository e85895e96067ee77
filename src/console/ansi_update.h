// The bytes that bring an ANSI (ECMA-48) terminal from what it shows to the next screen
// model: only the cells that changed, the shortest cursor moves, and one SGR sequence per
// change of colours that says only what changed. Pure: it is handed screens and returns
// bytes, so the bytes themselves can be tested.
//
// Curses resets the attributes after every update and sends each colour as a sequence of
// its own, which on a slow link costs more than the change itself: a single echoed digit
// in another colour took 35 bytes through curses, and takes 9 here.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "glyphs.h"
#include "screen.h"

namespace zorfe {

// How the last column of the terminal is written without the output depending on where
// the cursor goes after it (held there until the next character, or moved on at once, which
// a terminal description may state wrongly): with the automatic margins off for the
// write, or written one column early and pushed into place by an inserted blank. With
// neither, a cell whose writing could scroll the terminal is not written.
struct LastColumn {
    bool automatic_margins = true;  // writing the last column may move the cursor on
    std::string margins_off;        // rmam
    std::string margins_on;         // smam
    std::string insert_blank;       // ich1, or ich of one
    std::string step_left = "\b";   // cub1

    enum class Way { plain, margins_off, insert, left_out };
    // How a cell in the terminal's last column is written; plain where the margin is not
    // reached (a wider terminal, or one without automatic margins).
    Way way(bool reaches_margin) const {
        if (!reaches_margin || !automatic_margins) return Way::plain;
        if (!margins_off.empty() && !margins_on.empty()) return Way::margins_off;
        if (!insert_blank.empty() && !step_left.empty()) return Way::insert;
        return Way::left_out;
    }
};

struct AnsiTerminal {
    bool colour = true;          // eight colours or more (false also under NO_COLOR)
    bool bright_colours = true;  // sixteen: the bright ones as 90-97, else stand-ins
    // Erasing (to the end of the line, or characters: EL, ECH) fills with the current
    // background.
    bool erase_paints_background = true;
    // Bold, blink and reverse each end by a code of their own (22, 25, 27); otherwise every
    // change of attributes starts from a reset.
    bool attributes_end_singly = true;
    LastColumn last_column = {true, "\x1b[?7l", "\x1b[?7h", "\x1b[@", "\b"};
    GlyphSet glyphs = GlyphSet::unicode();
};

class AnsiUpdate {
public:
    explicit AnsiUpdate(AnsiTerminal terminal) : terminal_(std::move(terminal)) {}

    // The terminal's size (80 x 25 until told): only on a terminal of exactly 80 columns
    // does writing column 80 reach its margin. On a terminal of fewer than 25 rows, as many
    // rows of the screen are drawn as it has (the screen handed over being the view).
    void set_terminal_size(int rows, int columns);

    // The bytes that make the terminal show `next`, its cursor included. Repaints the
    // whole terminal when nothing on it can be trusted, from a cleared screen and an
    // addressed cursor: neither where the cursor stands nor what an erase leaves behind is
    // assumed. What lies outside the 80 x 25 screen keeps the terminal's own background.
    std::string render(const Screen& next);

    // Nothing on the terminal can be trusted any more (a resize, something else drew).
    void forget();

    // Gives the terminal its normal attributes back (before it is handed back).
    std::string reset();

    // The first `rows` rows of the screen written from wherever the cursor stands, each
    // ended by a line break, the cursor never moved past the last column: what stays on the
    // terminal once the program has ended. The terminal's attributes are normal afterwards.
    std::string lines(const Screen& screen, int rows);

private:
    void set_pen(std::string& out, int pen);
    void set_line_drawing(std::string& out, bool on);
    void move(std::string& out, int column, int row, const Screen& next);
    void write_glyph(std::string& out, const Cell& cell);
    void put(std::string& out, const Cell& cell);
    // The last row's column 80 on a terminal of exactly 80 columns and no more rows than are
    // drawn, where writing it could scroll.
    void put_corner(std::string& out, const Screen& next);
    bool reaches_margin() const { return columns_ == Screen::kColumns; }
    int drawn_rows() const { return std::min(terminal_rows_, Screen::kRows); }
    // For each column of a row, whether one erase to the end of the line is the cheapest
    // way to the rest of it; worked out once per row, so a run of blanks costs its length.
    void find_erasable(const Screen& next, int row);

    AnsiTerminal terminal_;
    std::optional<Screen> shown_;
    int pen_ = -1;  // the PC attribute (plus kReversed) the terminal writes with, -1 unknown
    int line_drawing_ = -1;  // whether the line-drawing set is in use, -1 unknown
    int column_ = 0;         // where the terminal's cursor stands, 0 when unknown
    int row_ = 0;
    int terminal_rows_ = Screen::kRows;
    int columns_ = Screen::kColumns;
    std::array<bool, Screen::kColumns + 2> erasable_{};
};

}  // namespace zorfe
