// The bytes that bring an ANSI (ECMA-48) terminal from what it shows to the next screen
// model: only the cells that changed, the shortest cursor moves, and one SGR sequence per
// change of colours that says only what changed. Pure: it is handed screens and returns
// bytes, so the bytes themselves can be tested.
//
// Curses resets the attributes after every update and sends each colour as a sequence of
// its own, which on a slow link costs more than the change itself: a single echoed digit
// in another colour took 35 bytes through curses, and takes 9 here.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "glyphs.h"
#include "screen.h"

namespace zorfe {

struct AnsiTerminal {
    bool colour = true;          // eight colours or more (false also under NO_COLOR)
    bool bright_colours = true;  // sixteen: the bright ones as 90-97, else stand-ins
    bool erase_paints_background = true;  // erasing fills with the current background
    GlyphSet glyphs = GlyphSet::unicode();
};

class AnsiUpdate {
public:
    explicit AnsiUpdate(AnsiTerminal terminal) : terminal_(std::move(terminal)) {}

    // The bytes that make the terminal show `next`, its cursor included. Repaints the
    // whole terminal when nothing on it can be trusted, from a cleared screen and an
    // addressed cursor: neither where the cursor stands nor what an erase leaves behind is
    // assumed.
    std::string render(const Screen& next);

    // Nothing on the terminal can be trusted any more (a resize, something else drew).
    void forget();

    // Gives the terminal its normal attributes back (before it is handed back).
    std::string reset();

    // The screen as 25 lines written from wherever the cursor stands, each ended by a line
    // break (none where writing the last column already moved the cursor on): what stays
    // on the terminal once the program has ended. The terminal's attributes are normal
    // afterwards.
    std::string lines(const Screen& screen, bool last_column_wraps);

private:
    std::string sgr_for(int attr) const;
    void set_pen(std::string& out, int pen);
    void set_line_drawing(std::string& out, bool on);
    void move(std::string& out, int column, int row, const Screen& next);
    void write_glyph(std::string& out, const Cell& cell);
    void put(std::string& out, const Cell& cell);
    // For each column of a row, whether one erase to the end of the line is the cheapest
    // way to the rest of it; worked out once per row, so a run of blanks costs its length.
    void find_erasable(const Screen& next, int row);

    AnsiTerminal terminal_;
    std::optional<Screen> shown_;
    int pen_ = -1;           // the PC attribute (plus kReversed) the terminal writes with, -1 unknown
    int line_drawing_ = -1;  // whether the line-drawing set is in use, -1 unknown
    int column_ = 0;         // where the terminal's cursor stands, 0 when unknown
    int row_ = 0;
    std::array<bool, Screen::kColumns + 2> erasable_{};
};

}  // namespace zorfe
