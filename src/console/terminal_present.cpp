#include "terminal_present.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/cp437.h"
#include "base/file_io.h"

namespace zorfe {
namespace {

constexpr int kNeededColumns = Screen::kColumns;
constexpr int kNeededRows = Screen::kRows;

std::string notice_text(int columns, int rows) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "zorfe needs a terminal of %d x %d; this one is %d x %d. Please enlarge it.",
                  kNeededColumns, kNeededRows, columns, rows);
    return text;
}

std::string cursor_to(int row, int column) {
    char* cup = tigetstr("cup");
    if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) return {};
    const char* text = tiparm(cup, row - 1, column - 1);
    return text ? text : "";
}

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
    too_small_ = rows < kNeededRows || columns < kNeededColumns;
    forget();
}

void TerminalPresenter::forget() {
    shown_.reset();
    if (ansi_) ansi_->forget();
    notice_shown_ = false;
}

void TerminalPresenter::present(const Screen& screen) {
    if (too_small_) {
        present_notice();
        return;
    }
    if (shown_ && *shown_ == screen) return;
    if (shown_ && screen.bells() != shown_->bells()) beep();
    if (ansi_) {
        write_out(ansi_->render(screen));
        shown_ = screen;
        return;
    }
    present_with_curses(screen);
}

void TerminalPresenter::present_with_curses(const Screen& screen) {
    if (!shown_) {
        // After a resize or the notice, nothing on the terminal can be trusted.
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    std::array<cchar_t, Screen::kColumns> line{};
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (shown_) {
            bool same = true;
            for (int column = 1; column <= Screen::kColumns && same; ++column)
                same = shown_->at(column, row) == screen.at(column, row);
            if (same) continue;
        }
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            const Glyph& glyph = kind_.glyphs[cell.ch];
            wchar_t text[2] = {static_cast<wchar_t>(glyph.wide), 0};
            attr_t attributes =
                static_cast<attr_t>(curses_attributes(kind_, cell.attr, glyph.reverse_blank));
            if (glyph.line_drawing) attributes |= A_ALTCHARSET;
            setcchar(&line[static_cast<std::size_t>(column - 1)], text, attributes,
                     colour_pair(kind_, cell.attr), nullptr);
        }
        mvwadd_wchnstr(stdscr, row - 1, 0, line.data(), Screen::kColumns);
    }
    const int cursor_row = std::clamp(screen.cursor_row(), 1, Screen::kRows);
    const int cursor_column = std::clamp(screen.cursor_column(), 1, Screen::kColumns);
    wmove(stdscr, cursor_row - 1, cursor_column - 1);
    wrefresh(stdscr);
    shown_ = screen;
}

void TerminalPresenter::present_notice() {
    if (notice_shown_) return;
    hand_back();
    forget();
    notice_shown_ = true;
    werase(stdscr);
    // Word-wrapped to the width there is; what does not fit is cut.
    const std::string text = notice_text(columns_, rows_);
    int row = 0;
    int column = 0;
    std::size_t start = 0;
    while (start < text.size() && row < rows_) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const int length = static_cast<int>(end - start);
        if (column > 0 && column + 1 + length > columns_) {
            ++row;
            column = 0;
            if (row >= rows_) break;
        }
        if (column > 0) ++column;
        mvwaddnstr(stdscr, row, column, text.c_str() + start, std::min(length, columns_ - column));
        column += length;
        start = end + 1;
    }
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

void TerminalPresenter::keep_last_screen(const Screen& screen) {
    if (too_small_) {
        // The notice means nothing once the program has ended.
        if (!kind_.alternate_screen) {
            char* clear = tigetstr("clear");
            if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) write_out(clear);
        }
        return;
    }
    if (kind_.alternate_screen) {
        // Leaving the program's own screen took the last screen away: it is written out
        // again on the terminal's normal screen, from where the cursor stands there.
        if (ansi_) {
            write_out(
                ansi_->lines(screen, kind_.last_column_wraps && columns_ == Screen::kColumns));
            return;
        }
        std::string text;
        for (int row = 1; row <= Screen::kRows; ++row) {
            for (int column = 1; column <= Screen::kColumns; ++column) {
                const Glyph& glyph = kind_.glyphs[screen.at(column, row).ch];
                text += glyph.line_drawing
                            ? std::string(1, cp437_to_ascii(screen.at(column, row).ch))
                            : glyph.bytes;
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            text += "\r\n";
        }
        write_out(text);
        return;
    }
    // The screen is still there: the cursor goes below it, scrolling it up by one line
    // where the terminal has no line to spare.
    if (rows_ > Screen::kRows)
        write_out(cursor_to(Screen::kRows + 1, 1));
    else
        write_out(cursor_to(Screen::kRows, 1) + "\n");
}

}  // namespace zorfe
