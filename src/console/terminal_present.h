// Presenting the screen model on the terminal: through our own ANSI update where the
// terminal takes it, through curses elsewhere; on a terminal of 24 rows, through a view of
// 24 of the screen's 25 rows; the notice while the terminal is smaller than 80 x 24; handing the
// terminal back to curses (for a stop or the end); and the last screen left standing once the run
// is over, with the cursor on the line below it.
//
// Nothing drawn depends on where the terminal puts its cursor after the last column
// (terminals differ, and descriptions say it wrongly): after column 80 the next move is
// absolute, and the last cell of a terminal of exactly 80 x 25 is written without moving
// past it. Outside the 80 x 25 screen the terminal keeps its own background.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "ansi_update.h"
#include "screen.h"
#include "terminal_setup.h"

namespace zorfe {

class TerminalPresenter {
public:
    TerminalPresenter(const TerminalKind& kind, int output_fd);

    // The terminal's size has changed (or may have): nothing on it is trusted.
    void resized(int rows, int columns);
    // The notice is up instead of the screen: the terminal is smaller than 80 x 24.
    bool too_small() const { return too_small_; }

    // Brings the terminal up to date with the screen, or shows the notice.
    void present(const Screen& screen);

    // What the run is and how to leave it: the terminal's title where it has one, and a line
    // below the screen where the terminal is taller; shown at the next present().
    void set_status(const std::string& text);
    // The title the terminal had before the run (at a stop, and at the end).
    void give_back_title();

    // Before curses writes again: the attributes normal, the cursor where curses left it.
    void hand_back();
    // After curses has drawn on its own (the terminal back after a stop): draw anew.
    void forget();

    // Once curses has given the terminal back (endwin): the last screen stays where the
    // operator can read it, without its empty rows at the bottom, with the cursor at the
    // start of the line below it. Not kept, it leaves the terminal as clean as it can.
    void keep_last_screen(const Screen& screen, bool keep);

private:
    // The rows of the screen that the terminal shows: all of them where it has 25 rows or
    // more, 24 of them (which: view_top) where it has 24, from row 1 on.
    Screen view(const Screen& screen) const;
    int drawn_rows() const { return std::min(rows_, Screen::kRows); }
    void present_with_curses(const Screen& screen);
    // Curses is never given the last column of a terminal exactly 80 wide (its moves after
    // writing there follow the description); these rows' cells of it are written here.
    void write_last_column(const Screen& screen, const std::array<bool, Screen::kRows + 1>& rows);
    bool last_column_is_ours() const {
        return kind_.last_column.way(columns_ == Screen::kColumns) != LastColumn::Way::plain;
    }
    // A row of the screen written from where the cursor stands, in its colours, the
    // cursor not moved past the last column; the attributes normal afterwards.
    std::string curses_row(const Screen& screen, int row) const;
    void present_notice();
    // The title and the line below the screen, where they are not shown yet; the cursor
    // and the attributes left as they were.
    void present_status(const Screen& view);
    void write_out(const std::string& bytes);

    const TerminalKind& kind_;
    int output_fd_;
    int rows_ = 0;
    int columns_ = 0;
    bool too_small_ = false;
    bool notice_shown_ = false;
    bool status_pending() const;
    std::string status_;         // as the title shows it: the terminal's characters, no controls
    std::string status_line_;    // as the line below the screen shows it, within 80 columns
    bool title_shown_ = false;   // the title says status_
    bool title_pushed_ = false;  // the terminal's own title is on its stack
    bool status_line_shown_ = false;  // the line below the screen says status_
    std::optional<Screen> shown_;     // what the terminal shows, once it shows the model
    // On an ANSI terminal the model is drawn by our own update, which sends far fewer
    // bytes than curses does; curses still owns the modes, the notice and the way out.
    std::optional<AnsiUpdate> ansi_;
};

}  // namespace zorfe
