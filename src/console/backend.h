// Where keys and lines come from and where the screen is shown: a terminal, or a script
// on standard input with the screen kept in memory. The console talks to either through
// this interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen.h"

namespace zorfe {

// Thrown by a read when the input has no more to give (end of a script, Ctrl-D).
struct InputEnded {
    std::string awaited;  // what was being asked for, when known
};

// Thrown by a read when an interrupt, hang-up or terminate signal has arrived, or the
// terminal went away (reported as a hang-up).
struct Interrupted {
    int signal;
};

// Thrown by a terminal's read when the operator presses Escape at the notice that stands
// in for a screen the terminal is too small for: the run ends as an abandoned level does,
// whatever screen the notice stood in for.
struct LeftAtNotice {};

class Backend {
public:
    virtual ~Backend() = default;

    // True for a terminal: keys come one at a time and lines are typed into the console's
    // line editor. False for a script: keys and lines share one byte stream.
    virtual bool interactive() const = 0;

    // Brings what the operator sees up to date with the screen.
    virtual void show(const Screen& screen) = 0;

    // What the run is and the keys that leave it (UTF-8, one line), shown around the screen
    // where there is room for it and never on it: a terminal's title, where its description
    // has one, and a line below the screen on a terminal taller than it. Nothing in a script.
    virtual void set_status(const std::string& text) { (void)text; }

    // Waits for the next key code, 0..255 (an extended key gives 0, then its scan code),
    // or an unstorable code (keys.h) for a typed character that code page 437 cannot hold.
    // Shows the screen before waiting. Throws InputEnded, Interrupted or LeftAtNotice.
    virtual int read_key(const Screen& screen) = 0;

    // Script only: the next input line with its line feed (none at the end of input or
    // when the line is longer than the line limit), in code page 437, a character it
    // cannot hold standing as key::kUnstorableInLine and its unstorable code added to
    // `unstorable`. False when input has ended.
    virtual bool read_script_line(std::string& line, std::vector<int>& unstorable) = 0;

    // Ends the display: a terminal is restored, with the last screen kept on it or (for a
    // run that ended before it began, such as a refusal) left clean; a script's screen is
    // printed as text either way. Safe to call more than once.
    enum class LastScreen { kept, not_kept };
    virtual void finish(const Screen& screen, LastScreen last) = 0;
};

}  // namespace zorfe
