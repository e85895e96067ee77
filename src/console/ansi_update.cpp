#include "ansi_update.h"

#include <array>
#include <cstdio>
#include <vector>

#include "cp437.h"

namespace zorfe {
namespace {

// ANSI colour numbers in PC order: PC 1 is blue (ANSI 4), 4 red (ANSI 1), 6 brown (3).
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

struct SgrState {
    int foreground = 0;  // ANSI 0..7
    bool bright = false;
    int background = 0;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
};

SgrState state_of(int attr, const AnsiTerminal& terminal) {
    SgrState s;
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 0x07;
    s.foreground = kAnsi[static_cast<std::size_t>(foreground & 7)];
    s.background = kAnsi[static_cast<std::size_t>(background)];
    s.blink = (attr & 0x80) != 0;
    if (foreground >= 8) (terminal.bright_colours ? s.bright : s.bold) = true;
    if (!terminal.colour) {
        s.reverse = background != 0;
        s.foreground = 7;
        s.background = 0;
        s.bright = false;
    }
    return s;
}

void add(std::string& params, int value) {
    if (!params.empty()) params += ';';
    params += std::to_string(value);
}

// Every parameter of the state, after a reset.
std::string full_params(const SgrState& s, const AnsiTerminal& terminal) {
    std::string params = "0";
    if (s.bold) add(params, 1);
    if (s.blink) add(params, 5);
    if (s.reverse) add(params, 7);
    if (terminal.colour) {
        add(params, (s.bright ? 90 : 30) + s.foreground);
        add(params, 40 + s.background);
    }
    return params;
}

// Only what differs from the state the terminal is in.
std::string change_params(const SgrState& from, const SgrState& to, const AnsiTerminal& terminal) {
    std::string params;
    if (from.bold != to.bold) add(params, to.bold ? 1 : 22);
    if (from.blink != to.blink) add(params, to.blink ? 5 : 25);
    if (from.reverse != to.reverse) add(params, to.reverse ? 7 : 27);
    if (terminal.colour) {
        if (from.foreground != to.foreground || from.bright != to.bright)
            add(params, (to.bright ? 90 : 30) + to.foreground);
        if (from.background != to.background) add(params, 40 + to.background);
    }
    return params;
}

std::string number(int value) { return std::to_string(value); }

}  // namespace

// Whether one erase to the end of the line is the cheapest way to the rest of the row:
// it is blank in one colour without blink, and enough of it needs writing.
bool AnsiUpdate::clears_rest_of_row(const Screen& next, int column, int row) const {
    if (!terminal_.erase_paints_background) return false;
    const Cell& first = next.at(column, row);
    if (first.ch != ' ' || (first.attr & 0x80) != 0) return false;
    int changed = 0;
    for (int c = column; c <= Screen::kColumns; ++c) {
        if (!(next.at(c, row) == first)) return false;
        if (!shown_ || !(shown_->at(c, row) == first)) ++changed;
    }
    return changed > 3;
}

void AnsiUpdate::set_pen(std::string& out, int attr) {
    if (pen_.attr == attr) return;
    const SgrState to = state_of(attr, terminal_);
    std::string params = full_params(to, terminal_);
    if (pen_.attr >= 0) {
        const std::string change = change_params(state_of(pen_.attr, terminal_), to, terminal_);
        if (change.size() < params.size()) params = change;
    }
    if (!params.empty()) out += "\x1b[" + params + "m";
    pen_.attr = attr;
}

void AnsiUpdate::put(std::string& out, const Cell& cell) {
    set_pen(out, cell.attr);
    if (terminal_.utf8)
        append_utf8(out, cp437_to_unicode(cell.ch));
    else
        out += cp437_to_ascii(cell.ch);
    // After the last column the terminal holds the cursor in a state of its own.
    column_ = column_ == Screen::kColumns ? 0 : column_ + 1;
    if (column_ == 0) row_ = 0;
}

// Moves the cursor the cheapest way: relative steps, rewriting a few cells that already
// show what they should, or an absolute position.
void AnsiUpdate::move(std::string& out, int column, int row, const Screen& next) {
    if (column_ == column && row_ == row) return;
    std::string best = "\x1b[" + number(row) + ";" + number(column) + "H";
    if (row == 1 && column == 1) best = "\x1b[H";
    if (row_ == row && column_ > 0) {
        if (column > column_) {
            const int n = column - column_;
            std::string step = n == 1 ? "\x1b[C" : "\x1b[" + number(n) + "C";
            if (step.size() < best.size()) best = step;
            // Writing the cells in between again costs no colour change when they are in
            // the pen's colours already.
            std::string text;
            bool usable = true;
            for (int c = column_; c < column && usable; ++c) {
                const Cell& cell = next.at(c, row);
                usable = shown_ && shown_->at(c, row) == cell && cell.attr == pen_.attr;
                if (terminal_.utf8)
                    append_utf8(text, cp437_to_unicode(cell.ch));
                else
                    text += cp437_to_ascii(cell.ch);
            }
            if (usable && text.size() < best.size()) best = text;
        } else {
            const int n = column_ - column;
            std::string step =
                n <= 4 ? std::string(static_cast<std::size_t>(n), '\b') : "\x1b[" + number(n) + "D";
            if (step.size() < best.size()) best = step;
            if (column == 1 && best.size() > 1) best = "\r";
        }
    } else if (column_ == column && row_ > 0 && row > row_) {
        const int n = row - row_;
        std::string step = n == 1 ? "\x1b[B" : "\x1b[" + number(n) + "B";
        if (step.size() < best.size()) best = step;
    }
    out += best;
    column_ = column;
    row_ = row;
}

std::string AnsiUpdate::render(const Screen& next) {
    std::string out;
    if (shown_ && *shown_ == next && column_ == next.cursor_column() && row_ == next.cursor_row())
        return out;
    if (!shown_) {
        // Start from a known screen: blank, light grey on black.
        pen_.attr = -1;
        set_pen(out, 0x07);
        if (terminal_.erase_paints_background) {
            out += "\x1b[H\x1b[2J";
            Screen blank;
            shown_ = blank;
        }
        column_ = 1;
        row_ = 1;
    }
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = next.at(column, row);
            if (shown_ && shown_->at(column, row) == cell) continue;
            // Row 25, column 80 is written like any other cell: the backend takes this way
            // only on terminals that keep the cursor there without scrolling.
            move(out, column, row, next);
            if (clears_rest_of_row(next, column, row)) {
                // Erasing fills with the pen's background and leaves the cursor in place.
                set_pen(out, cell.attr);
                out += "\x1b[K";
                break;
            }
            put(out, cell);
        }
    }
    const int cursor_row = std::min(std::max(next.cursor_row(), 1), Screen::kRows);
    const int cursor_column = std::min(std::max(next.cursor_column(), 1), Screen::kColumns);
    move(out, cursor_column, cursor_row, next);
    shown_ = next;
    return out;
}

void AnsiUpdate::forget() {
    shown_.reset();
    pen_.attr = -1;
    column_ = 0;
    row_ = 0;
}

std::string AnsiUpdate::reset() {
    pen_.attr = -1;
    return "\x1b[m";
}

}  // namespace zorfe
