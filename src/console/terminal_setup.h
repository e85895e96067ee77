// Taking over a terminal: the character set of the locale, the terminal type checked
// before anything is sent to it, and what the terminal can do (colours, bright colours,
// the line-drawing set, an alternate screen, whether our own ANSI update can drive it).
// Curses is told the colour pairs here; presenting the screen is terminal_present's.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "ansi_update.h"
#include "glyphs.h"

namespace zorfe {

// Refuses, before a byte is sent, a terminal type that is not set, not known, or cannot
// place the cursor (dumb, hard-copy): std::runtime_error with a message naming it.
void check_terminal_type(int output_fd);

// Ctrl-S and Ctrl-Q become plain keys (no screen uses them) while the run has the
// terminal: output stopped by Ctrl-S would hold every update, and the reading of keys that
// waits behind it, until the run was ended. Output already stopped that way goes on.
// Curses takes the modes as its own, so a stop and continue keeps them.
void keep_output_flowing(int input_fd);

// Throws away what was typed for the run and not read: it must not reach the shell (or
// whatever reads the terminal next) once the run gives the terminal back.
void discard_unread_input(int input_fd);

struct TerminalKind {
    bool utf8 = false;
    bool colour = false;            // eight colours or more, and NO_COLOR not set
    bool bright_colours = false;    // sixteen: the bright ones without bold
    bool alternate_screen = false;  // the program draws on a screen of its own
    LastColumn last_column;         // how the terminal's last column is written safely
    GlyphSet glyphs;
    // Set where the terminal takes the ECMA-48 sequences of our own update.
    std::optional<AnsiTerminal> ansi;
    // The window's title, where the description has one: its status line where that is the
    // title (tsl, fsl; dsl clears it), or xterm's (XT), whose title from before is kept on a
    // stack meanwhile and given back at the end.
    std::string title_start;
    std::string title_end;
    std::string title_clear;
    bool title_stack = false;
};

// After curses has the terminal: starts its colours (the screen's cells in their own
// colours, black included; the terminal's own background outside the screen) and finds
// out what the terminal can do.
TerminalKind set_up_terminal_kind(bool utf8);

// The curses colour pair and attributes that show a PC attribute on this terminal, and
// whether the character needs its own reversed blank. Pair 0 is the terminal's own colours,
// for what lies outside the screen; black on black shares the pair of light grey on black
// (and is shown as a blank), so that eight colours fit in 64 pairs.
short colour_pair(const TerminalKind& kind, int attribute);
bool shows_as_blank(const TerminalKind& kind, int attribute);
unsigned long curses_attributes(const TerminalKind& kind, int attribute, bool reverse_blank);

}  // namespace zorfe
