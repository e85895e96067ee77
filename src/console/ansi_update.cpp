#include "ansi_update.h"

#include <algorithm>
#include <array>

namespace zorfe {
namespace {

// ANSI colour numbers in PC order: PC 1 is blue (ANSI 4), 4 red (ANSI 1), 6 brown (3).
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// A pen drawing a full block as a reversed blank.
constexpr int kReversed = 0x100;

struct SgrState {
    int foreground = 0;  // ANSI 0..7
    bool bright = false;
    int background = 0;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
};

SgrState state_of(int pen, const AnsiTerminal& terminal) {
    SgrState s;
    const int foreground = pen & 0x0F;
    const int background = (pen >> 4) & 0x07;
    s.foreground = kAnsi[static_cast<std::size_t>(foreground & 7)];
    s.background = kAnsi[static_cast<std::size_t>(background)];
    s.blink = (pen & 0x80) != 0;
    if (foreground >= 8 && terminal.bright_colours) {
        s.bright = true;
    } else if (foreground == 8) {
        // Bold black is black wherever bold is not bright: dark grey stands as light grey.
        s.foreground = 7;
    } else if (foreground == 9) {
        // Bold blue is dark blue there, hard to see on black: light blue stands as cyan.
        s.foreground = 6;
        s.bold = true;
    } else if (foreground > 9) {
        s.bold = true;  // the colour itself, brighter where bold is bright
    }
    if (!terminal.colour) {
        s.reverse = background != 0;
        s.foreground = 7;
        s.background = 0;
        s.bright = false;
        s.bold = false;
    }
    if (pen & kReversed) s.reverse = !s.reverse;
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

void AnsiUpdate::find_erasable(const Screen& next, int row) {
    erasable_.fill(false);
    if (!terminal_.erase_paints_background) return;
    const Cell& last = next.at(Screen::kColumns, row);
    if (last.ch != ' ' || (last.attr & 0x80) != 0) return;
    // Without colours a coloured background is reverse video, which no erase paints.
    if (!terminal_.colour && (last.attr & 0x70) != 0) return;
    // From the right: while the cells match the last one, count those that change. The
    // erase to the end of the line costs three bytes, that of up to 80 characters six.
    const int erase_cost = reaches_margin() ? 3 : 6;
    int changed = 0;
    for (int c = Screen::kColumns; c >= 1; --c) {
        if (!(next.at(c, row) == last)) break;
        if (!shown_ || !(shown_->at(c, row) == last)) ++changed;
        erasable_[static_cast<std::size_t>(c)] = changed > erase_cost;
    }
}

void AnsiUpdate::set_pen(std::string& out, int pen) {
    if (pen_ == pen) return;
    const SgrState to = state_of(pen, terminal_);
    std::string params = full_params(to, terminal_);
    if (pen_ >= 0) {
        const SgrState from = state_of(pen_, terminal_);
        const bool ends_attribute =
            (from.bold && !to.bold) || (from.blink && !to.blink) || (from.reverse && !to.reverse);
        const std::string change = change_params(from, to, terminal_);
        if ((terminal_.attributes_end_singly || !ends_attribute) && change.size() < params.size())
            params = change;
    }
    if (!params.empty()) out += "\x1b[" + params + "m";
    pen_ = pen;
}

void AnsiUpdate::set_line_drawing(std::string& out, bool on) {
    if (line_drawing_ == (on ? 1 : 0)) return;
    if (terminal_.glyphs.exit_line_drawing.empty()) {
        line_drawing_ = 0;
        return;
    }
    out += on ? terminal_.glyphs.enter_line_drawing : terminal_.glyphs.exit_line_drawing;
    line_drawing_ = on ? 1 : 0;
}

void AnsiUpdate::write_glyph(std::string& out, const Cell& cell) {
    const Glyph& glyph = terminal_.glyphs[cell.ch];
    set_pen(out, cell.attr | (glyph.reverse_blank ? kReversed : 0));
    set_line_drawing(out, glyph.line_drawing);
    out += glyph.bytes;
}

void AnsiUpdate::set_terminal_size(int rows, int columns) {
    terminal_rows_ = rows;
    columns_ = columns;
}

void AnsiUpdate::put_corner(std::string& out, const Screen& next) {
    const LastColumn& last = terminal_.last_column;
    const int row = drawn_rows();
    switch (last.way(true)) {
        case LastColumn::Way::plain:
            move(out, Screen::kColumns, row, next);
            write_glyph(out, next.at(Screen::kColumns, row));
            break;
        case LastColumn::Way::margins_off:
            move(out, Screen::kColumns, row, next);
            out += last.margins_off;
            write_glyph(out, next.at(Screen::kColumns, row));
            out += last.margins_on;
            break;
        case LastColumn::Way::insert:
            // Written into column 79, pushed on to 80; column 79 is written again behind it.
            move(out, Screen::kColumns - 1, row, next);
            write_glyph(out, next.at(Screen::kColumns, row));
            out += last.step_left + last.insert_blank;
            write_glyph(out, next.at(Screen::kColumns - 1, row));
            break;
        case LastColumn::Way::left_out:
            return;  // no safe way: the terminal keeps what it shows there
    }
    column_ = 0;
    row_ = 0;
}

void AnsiUpdate::put(std::string& out, const Cell& cell) {
    write_glyph(out, cell);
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
            // the pen's colours already, as plain text.
            std::string text;
            bool usable = line_drawing_ != 1;
            for (int c = column_; c < column && usable; ++c) {
                const Cell& cell = next.at(c, row);
                const Glyph& glyph = terminal_.glyphs[cell.ch];
                usable = shown_ && shown_->at(c, row) == cell && cell.attr == pen_ &&
                         !glyph.line_drawing && !glyph.reverse_blank;
                text += glyph.bytes;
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
        // Start from a known terminal: normal character set and attributes, cleared in the
        // terminal's own background (which stays outside the screen), cursor addressed.
        // Every cell of the screen is then written.
        out += "\x1b[m";
        pen_ = -1;
        line_drawing_ = -1;
        set_line_drawing(out, false);
        out += terminal_.glyphs.enable_line_drawing;
        out += "\x1b[H\x1b[2J";
        column_ = 1;
        row_ = 1;
    }
    const int rows = drawn_rows();
    const bool corner_scrolls =
        terminal_rows_ == rows &&
        terminal_.last_column.way(reaches_margin()) != LastColumn::Way::plain;
    for (int row = 1; row <= rows; ++row) {
        bool erasable_known = false;
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = next.at(column, row);
            if (shown_ && shown_->at(column, row) == cell) continue;
            if (!erasable_known) {
                find_erasable(next, row);
                erasable_known = true;
            }
            if (column == Screen::kColumns && row == rows && corner_scrolls &&
                !erasable_[static_cast<std::size_t>(column)]) {
                put_corner(out, next);
                continue;
            }
            move(out, column, row, next);
            if (erasable_[static_cast<std::size_t>(column)]) {
                // Erasing to column 80 (never beyond, where the terminal's own background
                // stays) fills with the pen's background and leaves the cursor in place: to
                // the end of the line where that is column 80.
                set_pen(out, cell.attr);
                out += reaches_margin() ? std::string("\x1b[K")
                                        : "\x1b[" + number(Screen::kColumns - column + 1) + "X";
                break;
            }
            put(out, cell);
        }
    }
    const int cursor_row = std::min(std::max(next.cursor_row(), 1), rows);
    const int cursor_column = std::min(std::max(next.cursor_column(), 1), Screen::kColumns);
    move(out, cursor_column, cursor_row, next);
    shown_ = next;
    return out;
}

std::string AnsiUpdate::lines(const Screen& screen, int rows) {
    std::string out = "\x1b[m";
    pen_ = -1;
    line_drawing_ = -1;
    set_line_drawing(out, false);
    const LastColumn& last = terminal_.last_column;
    const LastColumn::Way way = last.way(reaches_margin());
    if (way == LastColumn::Way::margins_off) out += last.margins_off;
    for (int row = 1; row <= rows; ++row) {
        if (way == LastColumn::Way::insert) {
            // Column 80 into column 79, pushed on by an inserted blank, then column 79.
            for (int column = 1; column <= Screen::kColumns - 2; ++column)
                write_glyph(out, screen.at(column, row));
            write_glyph(out, screen.at(Screen::kColumns, row));
            out += last.step_left + last.insert_blank;
            write_glyph(out, screen.at(Screen::kColumns - 1, row));
        } else {
            // With no safe way to write column 80, it is left out.
            const int end =
                way == LastColumn::Way::left_out ? Screen::kColumns - 1 : Screen::kColumns;
            for (int column = 1; column <= end; ++column) write_glyph(out, screen.at(column, row));
        }
        set_line_drawing(out, false);
        // Normal attributes before the line break, so that a scroll brings in a plain row.
        out += "\x1b[m";
        pen_ = -1;
        out += "\r\n";
    }
    if (way == LastColumn::Way::margins_off) out += last.margins_on;
    forget();
    return out;
}

void AnsiUpdate::forget() {
    shown_.reset();
    pen_ = -1;
    line_drawing_ = -1;
    column_ = 0;
    row_ = 0;
}

std::string AnsiUpdate::reset() {
    std::string out;
    set_line_drawing(out, false);
    pen_ = -1;
    return out + "\x1b[m";
}

}  // namespace zorfe
