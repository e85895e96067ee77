// Presenting the screen model on the terminal: through our own ANSI update where the
// terminal takes it, through curses elsewhere; the notice while the terminal is smaller
// than 80 x 25; handing the terminal back to curses (for a stop or the end); and the last
// screen left standing once the run is over, with the cursor on the line below it.
#pragma once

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
    bool too_small() const { return too_small_; }

    // Brings the terminal up to date with the screen, or shows the notice.
    void present(const Screen& screen);

    // Before curses writes again: the attributes normal, the cursor where curses left it.
    void hand_back();
    // After curses has drawn on its own (the terminal back after a stop): draw anew.
    void forget();

    // Once curses has given the terminal back (endwin): the last screen stays where the
    // operator can read it, with the cursor at the start of the line below it.
    void keep_last_screen(const Screen& screen);

private:
    void present_with_curses(const Screen& screen);
    void present_notice();
    void write_out(const std::string& bytes);

    const TerminalKind& kind_;
    int output_fd_;
    int rows_ = 0;
    int columns_ = 0;
    bool too_small_ = false;
    bool notice_shown_ = false;
    std::optional<Screen> shown_;  // what the terminal shows, once it shows the model
    // On an ANSI terminal the model is drawn by our own update, which sends far fewer
    // bytes than curses does; curses still owns the modes, the notice and the way out.
    std::optional<AnsiUpdate> ansi_;
};

}  // namespace zorfe
