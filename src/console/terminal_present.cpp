#include "terminal_present.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "base/cp437.h"
#include "base/file_io.h"
#include "base/locale_charset.h"
#include "base/word_wrap.h"
#include "terminfo_text.h"

namespace zorfe {
namespace {

constexpr int kNeededColumns = Screen::kColumns;
// One row fewer than the screen: it is then shown through a view of 24 rows.
constexpr int kNeededRows = Screen::kRows - 1;

std::string notice_text(int columns, int rows) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "zorfe needs a terminal of at least %d x %d; this one is %d x %d. Enlarge it "
                  "to go on, or press Esc to leave without recording anything.",
                  kNeededColumns, kNeededRows, columns, rows);
    return text;
}

// The first row of the screen that a terminal of fewer rows than the screen shows: the top
// rows, so that the frame stands whole, unless the last row holds something (the entrants
// from the fifth on, a message) or the cursor stands on it, and never so that the cursor's
// row is out of view.
int view_top(const Screen& screen, int terminal_rows) {
    const int hidden = Screen::kRows - std::min(terminal_rows, Screen::kRows);
    if (hidden == 0) return 1;
    const int cursor = screen.cursor_row();
    const bool below =
        cursor > Screen::kRows - hidden || screen.rows_in_use() > Screen::kRows - hidden;
    const int top = below ? hidden + 1 : 1;
    return cursor < top ? 1 : top;
}

std::string cursor_to(int row, int column) { return terminfo_cursor_to(row, column); }

// The bytes that switch the terminal to a cell's attributes, its glyph, as curses would
// send them; curses takes the attributes as the terminal's current ones.
void append_cell(std::string& out, const TerminalKind& kind, const Cell& cell) {
    const bool blank = shows_as_blank(kind, cell.attr);
    const Glyph& glyph = kind.glyphs[blank ? ' ' : cell.ch];
    attr_t attributes =
        static_cast<attr_t>(curses_attributes(kind, cell.attr, glyph.reverse_blank));
    if (glyph.line_drawing) attributes |= A_ALTCHARSET;
    out += terminfo_attributes(attributes, colour_pair(kind, cell.attr));
    out += glyph.bytes;
}

void append_normal_attributes(std::string& out) { out += terminfo_attributes(A_NORMAL, 0); }

}  // namespace

TerminalPresenter::TerminalPresenter(const TerminalKind& kind, int output_fd)
    : kind_(kind), output_fd_(output_fd) {
    if (kind_.ansi) ansi_.emplace(*kind_.ansi);
}

void TerminalPresenter::write_out(const std::string& bytes) {
    // A failing terminal shows itself to the next read as a hang-up.
    file_io::write_all(output_fd_, bytes);
}

void TerminalPresenter::resized(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    if (ansi_) ansi_->set_terminal_size(rows, columns);
    too_small_ = rows < kNeededRows || columns < kNeededColumns;
    forget();
}

void TerminalPresenter::forget() {
    shown_.reset();
    if (ansi_) ansi_->forget();
    notice_shown_ = false;
    status_line_shown_ = false;
}

void TerminalPresenter::set_status(const std::string& text) {
    // Outside text may be in it (a file's name): no control character reaches the terminal,
    // where it could end the title early or move the cursor.
    std::string plain;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) plain += c;
    }
    // The line below the screen within its 80 columns, cut between words.
    const std::vector<std::string> lines = wrap_words(plain, {Screen::kColumns, {}, false});
    std::string line = lines.empty() ? std::string() : lines.front();
    if (!kind_.utf8) {
        plain = utf8_in_locale_charset(plain);
        line = utf8_in_locale_charset(line);
    }
    if (plain == status_) return;
    status_ = plain;
    status_line_ = line;
    title_shown_ = false;
    status_line_shown_ = false;
}

bool TerminalPresenter::status_pending() const {
    if (status_.empty()) return false;
    return (!title_shown_ && !kind_.title_start.empty()) ||
           (!status_line_shown_ && rows_ > Screen::kRows);
}

void TerminalPresenter::give_back_title() {
    if (!title_shown_ && !title_pushed_) return;
    if (title_pushed_)
        write_out("\x1b[23;0t");
    else if (!kind_.title_clear.empty())
        write_out(kind_.title_clear);
    title_shown_ = false;
    title_pushed_ = false;
}

void TerminalPresenter::present_status(const Screen& view) {
    if (!status_pending()) return;
    std::string out;
    if (!title_shown_ && !kind_.title_start.empty()) {
        if (kind_.title_stack && !title_pushed_) {
            out += "\x1b[22;0t";
            title_pushed_ = true;
        }
        out += kind_.title_start + status_ + kind_.title_end;
        title_shown_ = true;
    }
    // On the row below the screen, in the terminal's own colours, then the cursor back to
    // where our update left it. (Curses draws the row itself: it may erase it otherwise.)
    if (ansi_ && !status_line_shown_ && rows_ > Screen::kRows) {
        out += ansi_->reset() + cursor_to(Screen::kRows + 1, 1) + status_line_ +
               terminfo_output("el") + cursor_to(view.cursor_row(), view.cursor_column());
        status_line_shown_ = true;
    }
    write_out(out);
}

Screen TerminalPresenter::view(const Screen& screen) const {
    return screen.viewed_from(view_top(screen, rows_));
}

void TerminalPresenter::present(const Screen& screen) {
    if (too_small_) {
        present_notice();
        return;
    }
    const Screen shown = view(screen);
    if (shown_ && *shown_ == shown && !status_pending()) return;
    if (shown_ && shown.bells() != shown_->bells()) beep();
    if (ansi_) {
        write_out(ansi_->render(shown));
        shown_ = shown;
    } else {
        present_with_curses(shown);
    }
    present_status(shown);
}

void TerminalPresenter::present_with_curses(const Screen& screen) {
    if (!shown_) {
        // After a resize or the notice, nothing on the terminal can be trusted.
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    const bool ours = last_column_is_ours();
    // Rows that curses moved by scrolling would take cells of the column with them
    // unseen: where the column is ours, curses writes rows only where they are.
    if (!shown_) idlok(stdscr, ours ? FALSE : TRUE);
    std::array<bool, Screen::kRows + 1> changed{};
    std::array<cchar_t, Screen::kColumns> line{};
    const int rows = drawn_rows();
    for (int row = 1; row <= rows; ++row) {
        if (shown_) {
            bool same = true;
            for (int column = 1; column <= Screen::kColumns && same; ++column)
                same = shown_->at(column, row) == screen.at(column, row);
            if (same) continue;
        }
        changed[static_cast<std::size_t>(row)] = true;
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            const bool blank =
                shows_as_blank(kind_, cell.attr) || (ours && column == Screen::kColumns);
            const Glyph& glyph = kind_.glyphs[blank ? ' ' : cell.ch];
            wchar_t text[2] = {static_cast<wchar_t>(glyph.wide), 0};
            attr_t attributes =
                static_cast<attr_t>(curses_attributes(kind_, cell.attr, glyph.reverse_blank));
            if (glyph.line_drawing) attributes |= A_ALTCHARSET;
            short pair = colour_pair(kind_, cell.attr);
            if (ours && column == Screen::kColumns) {
                attributes = A_NORMAL;
                pair = 0;
            }
            setcchar(&line[static_cast<std::size_t>(column - 1)], text, attributes, pair, nullptr);
        }
        mvwadd_wchnstr(stdscr, row - 1, 0, line.data(), Screen::kColumns);
    }
    if (rows_ > Screen::kRows) {
        wattr_set(stdscr, A_NORMAL, 0, nullptr);
        mvwaddnstr(stdscr, Screen::kRows, 0, status_line_.c_str(), -1);
        wclrtoeol(stdscr);
        status_line_shown_ = true;
    }
    const int cursor_row = std::clamp(screen.cursor_row(), 1, rows);
    const int cursor_column = std::clamp(screen.cursor_column(), 1, Screen::kColumns);
    wmove(stdscr, cursor_row - 1, cursor_column - 1);
    wrefresh(stdscr);
    // An erase of curses' may have reached into the column: every changed row's cell of it
    // is written again.
    if (ours) write_last_column(screen, changed);
    shown_ = screen;
}

void TerminalPresenter::write_last_column(const Screen& screen,
                                          const std::array<bool, Screen::kRows + 1>& rows) {
    const LastColumn& last = kind_.last_column;
    std::string out;
    for (int row = 1; row <= drawn_rows(); ++row) {
        if (!rows[static_cast<std::size_t>(row)]) continue;
        const Cell& cell = screen.at(Screen::kColumns, row);
        // Only the terminal's last cell can scroll it; the next move is absolute anyway.
        switch (row < rows_ ? LastColumn::Way::plain : last.way(true)) {
            case LastColumn::Way::plain:
                out += cursor_to(row, Screen::kColumns);
                append_cell(out, kind_, cell);
                break;
            case LastColumn::Way::margins_off:
                out += cursor_to(row, Screen::kColumns) + last.margins_off;
                append_cell(out, kind_, cell);
                out += last.margins_on;
                break;
            case LastColumn::Way::insert:
                // Written into column 79, pushed on by an inserted blank, column 79 again.
                out += cursor_to(row, Screen::kColumns - 1);
                append_cell(out, kind_, cell);
                out += cursor_to(row, Screen::kColumns - 1) + last.insert_blank;
                append_cell(out, kind_, screen.at(Screen::kColumns - 1, row));
                break;
            case LastColumn::Way::left_out:
                break;
        }
    }
    if (out.empty()) return;
    append_normal_attributes(out);
    int row = 0, column = 0;
    getyx(curscr, row, column);
    out += cursor_to(row + 1, column + 1);
    write_out(out);
}

void TerminalPresenter::present_notice() {
    if (notice_shown_) return;
    hand_back();
    forget();
    notice_shown_ = true;
    werase(stdscr);
    // Word-wrapped to the width there is; what does not fit is cut.
    const std::vector<std::string> lines =
        wrap_words(notice_text(columns_, rows_), {static_cast<std::size_t>(columns_), {}, false});
    for (int row = 0; row < rows_ && row < static_cast<int>(lines.size()); ++row)
        mvwaddnstr(stdscr, row, 0, lines[static_cast<std::size_t>(row)].c_str(), columns_);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
}

// Curses moves the cursor from where it last left it; our own update has moved it since.
void TerminalPresenter::hand_back() {
    if (!ansi_) return;
    int row = 0, column = 0;
    getyx(curscr, row, column);
    write_out(ansi_->reset() + "\x1b[" + std::to_string(row + 1) + ";" +
              std::to_string(column + 1) + "H");
    ansi_->forget();
}

std::string TerminalPresenter::curses_row(const Screen& screen, int row) const {
    const LastColumn& last = kind_.last_column;
    const LastColumn::Way way = last.way(columns_ == Screen::kColumns);
    std::string out;
    if (way == LastColumn::Way::insert) {
        for (int column = 1; column <= Screen::kColumns - 2; ++column)
            append_cell(out, kind_, screen.at(column, row));
        append_cell(out, kind_, screen.at(Screen::kColumns, row));
        out += last.step_left + last.insert_blank;
        append_cell(out, kind_, screen.at(Screen::kColumns - 1, row));
    } else {
        const int end = way == LastColumn::Way::left_out ? Screen::kColumns - 1 : Screen::kColumns;
        for (int column = 1; column <= end; ++column)
            append_cell(out, kind_, screen.at(column, row));
    }
    append_normal_attributes(out);
    return out;
}

void TerminalPresenter::keep_last_screen(const Screen& screen, bool keep) {
    if (too_small_ || !keep) {
        // The notice means nothing once the program has ended, nor a screen not kept; a
        // terminal with a screen of its own for programs is clean again already.
        if (!kind_.alternate_screen) write_out(terminfo_output("clear"));
        return;
    }
    const int rows = screen.rows_in_use();
    if (kind_.alternate_screen) {
        // Leaving the program's own screen took the last screen away: it is written out
        // again on the terminal's normal screen, from where the cursor stands there.
        if (ansi_) {
            write_out(ansi_->lines(screen, rows));
            return;
        }
        const LastColumn& last = kind_.last_column;
        const LastColumn::Way way = last.way(columns_ == Screen::kColumns);
        std::string text = way == LastColumn::Way::margins_off ? last.margins_off : std::string();
        for (int row = 1; row <= rows; ++row) text += curses_row(screen, row) + "\r\n";
        if (way == LastColumn::Way::margins_off) text += last.margins_on;
        write_out(text);
        return;
    }
    // The screen is still there, as the view shows it: the cursor goes below what it says,
    // and the empty rows under that are given back to the terminal; with no row to spare
    // the screen scrolls up by one.
    const int rows_shown = view(screen).rows_in_use();
    if (rows_shown < rows_)
        write_out(cursor_to(rows_shown + 1, 1) + terminfo_output("ed"));
    else
        write_out(cursor_to(rows_, 1) + "\n");
}

}  // namespace zorfe
