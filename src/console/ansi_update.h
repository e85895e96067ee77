// The bytes that bring an ANSI (ECMA-48) terminal from what it shows to the next screen
// model: only the cells that changed, the shortest cursor moves, and one SGR sequence per
// change of colours that says only what changed. Pure: it is handed screens and returns
// bytes, so the bytes themselves can be tested.
//
// Curses resets the attributes after every update and sends each colour as a sequence of
// its own, which on a slow link costs more than the change itself: a single echoed digit
// in another colour took 35 bytes through curses, and takes 9 here.
#pragma once

#include <optional>
#include <string>

#include "screen.h"

namespace zorfe {

struct AnsiTerminal {
    bool colour = true;                   // eight colours or more
    bool bright_colours = true;           // sixteen: the bright ones as 90-97, else as bold
    bool utf8 = true;                     // code page 437 glyphs as Unicode, else ASCII stand-ins
    bool erase_paints_background = true;  // erasing fills with the current background
};

class AnsiUpdate {
public:
    explicit AnsiUpdate(AnsiTerminal terminal) : terminal_(terminal) {}

    // The bytes that make the terminal show `next`, its cursor included. Repaints the
    // whole screen when nothing on the terminal can be trusted.
    std::string render(const Screen& next);

    // Nothing on the terminal can be trusted any more (a resize, something else drew).
    void forget();

    // Gives the terminal its normal attributes back (before it is handed back).
    std::string reset();

private:
    struct Pen {
        int attr = -1;  // the PC attribute the terminal writes with, -1 unknown
    };
    std::string sgr_for(int attr) const;
    void set_pen(std::string& out, int attr);
    void move(std::string& out, int column, int row, const Screen& next);
    void put(std::string& out, const Cell& cell);
    bool clears_rest_of_row(const Screen& next, int column, int row) const;

    AnsiTerminal terminal_;
    std::optional<Screen> shown_;
    Pen pen_;
    int column_ = 0;  // where the terminal's cursor stands, 0 when unknown
    int row_ = 0;
};

}  // namespace zorfe
