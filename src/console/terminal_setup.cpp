#include "terminal_setup.h"

#include <curses.h>
#include <term.h>
#include <termios.h>

#include <array>
#include <clocale>
#include <cstdlib>

#include "char_decoder.h"
#include "terminfo_text.h"

namespace zorfe {
namespace {

// Curses colour numbers in PC order: the PC's 1 is blue, 4 red and 6 brown, where the
// ANSI order has red at 1 and blue at 4. Brown is the terminal's (dark) yellow.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

// Whether the capability sends exactly these bytes as tputs sends it: a terminal whose
// delays are kept (as padding) is drawn by curses, which keeps them.
bool expands_to(const char* name, const char* expected, int a, int b) {
    const std::string text = b >= 0 ? terminfo_output(name, a, b) : terminfo_output(name, a);
    return text == expected;
}

// The stand-in foreground and boldness on a terminal of eight colours, where bold is not
// always bright: every PC colour stays visible on black.
int eight_colour_foreground(int foreground, bool& bold) {
    bold = foreground > 9;
    if (foreground == 8) return 7;  // dark grey as light grey, never bold black
    if (foreground == 9) {          // light blue as cyan, never dark blue
        bold = true;
        return 3;
    }
    return foreground & 7;
}

int foregrounds_of(const TerminalKind& kind) { return kind.bright_colours ? 16 : 8; }

short pair_number(const TerminalKind& kind, int foreground, int background) {
    // Pair 0 is the terminal's own colours; black on black, which shows nothing but its
    // background, borrows light grey on black.
    const int index = background * foregrounds_of(kind) + foreground;
    return static_cast<short>(index == 0 ? 7 : index);
}

void set_up_colours(TerminalKind& kind) {
    const char* no_colour = std::getenv("NO_COLOR");
    if (no_colour != nullptr && *no_colour != '\0') return;
    if (!has_colors() || start_color() == ERR) return;
    // Pair 0 is the terminal's own colours, outside the screen; every cell of the screen
    // has a pair of its own colours, black included.
    use_default_colors();
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        kind.bright_colours = true;
    } else if (COLORS < 8 || COLOR_PAIRS < 64) {
        return;
    }
    kind.colour = true;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foregrounds_of(kind); ++foreground) {
            if (foreground == 0 && background == 0) continue;  // shares light grey's pair
            const short pair = pair_number(kind, foreground, background);
            const short curses_foreground = static_cast<short>(
                kCursesColour[static_cast<std::size_t>(foreground & 7)] + (foreground & 8));
            init_pair(pair, curses_foreground, kCursesColour[static_cast<std::size_t>(background)]);
        }
    }
}

GlyphSet glyphs_of(bool utf8) {
    if (utf8) return GlyphSet::unicode();
    return GlyphSet::legacy(terminfo_string("acsc"), terminfo_output("smacs"),
                            terminfo_output("rmacs"), terminfo_output("enacs"));
}

LastColumn last_column_of_terminal() {
    LastColumn last;
    last.automatic_margins = tigetflag("am") > 0;
    last.margins_off = terminfo_output("rmam");
    last.margins_on = terminfo_output("smam");
    last.insert_blank = terminfo_output("ich1");
    last.step_left = terminfo_output("cub1");
    if (last.insert_blank.empty()) last.insert_blank = terminfo_output("ich", 1);
    return last;
}

// The terminal takes the ECMA-48 sequences that our own update sends: its cursor
// addressing and colours have the standard form.
std::optional<AnsiTerminal> ansi_kind(const TerminalKind& kind) {
    if (!expands_to("cup", "\x1b[3;5H", 2, 4)) return std::nullopt;
    if (kind.colour &&
        !(expands_to("setaf", "\x1b[31m", 1, -1) && expands_to("setab", "\x1b[41m", 1, -1)))
        return std::nullopt;
    if (kind.bright_colours && !expands_to("setaf", "\x1b[91m", 9, -1)) return std::nullopt;
    AnsiTerminal ansi;
    ansi.colour = kind.colour;
    ansi.bright_colours = kind.bright_colours;
    // Without colours the erase leaves the terminal's own background, which is then the
    // background of every blank anyway.
    ansi.erase_paints_background =
        (!kind.colour || tigetflag("bce") > 0) && expands_to("ech", "\x1b[5X", 5, -1);
    // A terminal whose description ends underline or standout by a reset (ansi) may know
    // no code that ends one attribute alone.
    ansi.attributes_end_singly =
        terminfo_output("rmul") == "\x1b[24m" || terminfo_output("rmso") == "\x1b[27m";
    ansi.last_column = kind.last_column;
    ansi.glyphs = kind.glyphs;
    return ansi;
}

// The title: the status line of the description where that is the window's title (an
// operating system command, as tmux, PuTTY and rxvt have it), otherwise xterm's where it
// says it is xterm-like. A status line of the terminal's own (vt420's 25th line) is left
// alone: the emulators that take such a description rarely have one, and would show it on
// the screen.
void set_up_title(TerminalKind& kind) {
    if (tigetflag("hs") > 0 && terminfo_string("tsl").rfind("\x1b]", 0) == 0 &&
        !terminfo_string("fsl").empty()) {
        kind.title_start = terminfo_output("tsl", 0);
        kind.title_end = terminfo_output("fsl");
        kind.title_clear = terminfo_output("dsl");
    } else if (tigetflag("XT") > 0) {
        kind.title_start = "\x1b]2;";
        kind.title_end = "\a";
    }
    // xterm's stack of titles, where xterm-like: the title from before comes back at the end.
    kind.title_stack = tigetflag("XT") > 0 && !kind.title_start.empty();
}

}  // namespace

void check_terminal_type(int output_fd) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        throw std::runtime_error("TERM is not set; the terminal's type is needed to draw on it");
    int error = 0;
    if (setupterm(term, output_fd, &error) != OK)
        throw std::runtime_error(std::string("cannot use the terminal type \"") + term +
                                 "\" (check TERM)");
    const bool addressable = !terminfo_string("cup").empty() && tigetflag("hc") <= 0;
    del_curterm(cur_term);
    if (!addressable)
        throw std::runtime_error(std::string("the terminal type \"") + term +
                                 "\" cannot place the cursor (check TERM)");
}

void keep_output_flowing(int input_fd) {
    termios modes{};
    if (tcgetattr(input_fd, &modes) != 0 || (modes.c_iflag & IXON) == 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    if (tcsetattr(input_fd, TCSANOW, &modes) == 0) def_prog_mode();
}

void discard_unread_input(int input_fd) { tcflush(input_fd, TCIFLUSH); }

TerminalKind set_up_terminal_kind(bool utf8) {
    TerminalKind kind;
    kind.utf8 = utf8;
    set_up_colours(kind);
    kind.alternate_screen = !terminfo_string("smcup").empty();
    kind.last_column = last_column_of_terminal();
    kind.glyphs = glyphs_of(utf8);
    kind.ansi = ansi_kind(kind);
    set_up_title(kind);
    return kind;
}

bool shows_as_blank(const TerminalKind& kind, int attribute) {
    return kind.colour && (attribute & 0x7F) == 0;
}

short colour_pair(const TerminalKind& kind, int attribute) {
    if (!kind.colour) return 0;
    int foreground = attribute & 0x0F;
    bool bold = false;
    if (!kind.bright_colours) foreground = eight_colour_foreground(foreground, bold);
    return pair_number(kind, foreground, (attribute >> 4) & 0x07);
}

unsigned long curses_attributes(const TerminalKind& kind, int attribute, bool reverse_blank) {
    attr_t attributes = A_NORMAL;
    if (attribute & 0x80) attributes |= A_BLINK;
    bool bold = false;
    if (!kind.bright_colours) eight_colour_foreground(attribute & 0x0F, bold);
    if (bold && kind.colour) attributes |= A_BOLD;
    const bool reverse = !kind.colour && ((attribute >> 4) & 0x07) != 0;
    if (reverse != reverse_blank) attributes |= A_REVERSE;
    return attributes;
}

}  // namespace zorfe
