#include "terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

// curses defines timeout() as a macro; the key decoder has a member of that name.
#undef timeout

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "ansi_update.h"
#include "cp437.h"
#include "signals.h"

namespace zorfe {
namespace {

constexpr int kNeededColumns = Screen::kColumns;
constexpr int kNeededRows = Screen::kRows;

// Keys typed while the notice is up wait for the screen; a flood beyond this (a paste
// into the notice) is not kept.
constexpr std::size_t kMaxQueuedKeys = 4096;

// Curses colour numbers in PC order: the PC's 1 is blue, 4 red and 6 brown, where the
// ANSI order has red at 1 and blue at 4. Brown is the terminal's (dark) yellow.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// The locale the environment names, for its character set. One that names UTF-8 but is
// not installed here (common over SSH, and a static program finds only the built-in
// ones) still means a UTF-8 terminal: the built-in C.UTF-8 stands in for it.
void take_character_set_from_environment() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && locale_is_utf8()) return;
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string text(value);
        if (text.find("UTF-8") != std::string::npos || text.find("utf8") != std::string::npos ||
            text.find("UTF8") != std::string::npos || text.find("utf-8") != std::string::npos)
            std::setlocale(LC_CTYPE, "C.UTF-8");
        return;  // the first one set decides, as it does for the C library
    }
}

std::string notice_text(int columns, int rows) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "zorfe needs a terminal of %d x %d; this one is %d x %d. Please enlarge it.",
                  kNeededColumns, kNeededRows, columns, rows);
    return text;
}

}  // namespace

struct TerminalBackend::State {
    SCREEN* terminal = nullptr;
    FILE* output = nullptr;
    bool own_output = false;
    int output_fd = -1;
    bool finished = false;

    bool utf8 = false;
    bool colour = false;
    bool bright_colours = false;  // 16 colours: the bright ones without bold

    int rows = 0;
    int columns = 0;
    bool too_small = false;
    bool notice_shown = false;

    std::optional<Screen> shown;  // what the terminal shows, once it shows the model
    // On an ANSI terminal the model is drawn by our own update, which sends far fewer
    // bytes than curses does; curses still owns the modes, the notice and the way out.
    std::optional<AnsiUpdate> ansi;
    KeyDecoder decoder;

    void set_up_colours();
    short pair_of(int foreground, int background) const;
    attr_t attributes_of(uint8_t attribute) const;
    void fill_cell(cchar_t& out, const Cell& cell) const;

    void detect_ansi();
    void write_out(const std::string& bytes);
    void query_size();
    void present(const Screen& screen);
    void present_notice();
    void handle_resize();
    void suspend();
    void feed_input();
};

void TerminalBackend::State::set_up_colours() {
    if (!has_colors() || start_color() == ERR) return;
    // Pair 0 stays light grey on black (never the terminal's own default colours): the PC
    // screen is black, whatever the terminal's background.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        bright_colours = true;
    } else if (COLORS < 8 || COLOR_PAIRS < 64) {
        return;
    }
    colour = true;
    const int foregrounds = bright_colours ? 16 : 8;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            const short pair = pair_of(foreground, background);
            if (pair == 0) continue;  // curses' own pair 0 is light grey on black
            const short curses_foreground = static_cast<short>(
                kCursesColour[static_cast<std::size_t>(foreground & 7)] + (foreground & 8));
            init_pair(pair, curses_foreground, kCursesColour[static_cast<std::size_t>(background)]);
        }
    }
}

short TerminalBackend::State::pair_of(int foreground, int background) const {
    if (!colour) return 0;
    const int foregrounds = bright_colours ? 16 : 8;
    // Light grey on black, the screen's usual colours, is curses' pair 0: text in it
    // needs no colour change after each update's reset. Black on black takes the number
    // it leaves free, so 64 pairs are enough for 8 colours.
    const int index = background * foregrounds + (foreground % foregrounds);
    if (index == 7) return 0;
    if (index == 0) return 7;
    return static_cast<short>(index);
}

attr_t TerminalBackend::State::attributes_of(uint8_t attribute) const {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    attr_t attributes = A_NORMAL;
    if (attribute & 0x80) attributes |= A_BLINK;
    if (foreground >= 8 && !bright_colours) attributes |= A_BOLD;
    if (!colour && background != 0) attributes |= A_REVERSE;
    return attributes;
}

void TerminalBackend::State::fill_cell(cchar_t& out, const Cell& cell) const {
    wchar_t text[2] = {0, 0};
    text[0] = utf8 ? static_cast<wchar_t>(cp437_to_unicode(cell.ch))
                   : static_cast<wchar_t>(cp437_to_ascii(cell.ch));
    const short pair = pair_of(cell.attr & 0x0F, (cell.attr >> 4) & 0x07);
    setcchar(&out, text, attributes_of(cell.attr), pair, nullptr);
}

// The terminal takes the ECMA-48 sequences that our own update sends: its cursor
// addressing and colours have the standard form.
void TerminalBackend::State::detect_ansi() {
    auto expands_to = [](const char* name, const char* expected, int a, int b) {
        char* cap = tigetstr(name);
        if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return false;
        const char* text = b >= 0 ? tiparm(cap, a, b) : tiparm(cap, a);
        return text != nullptr && std::string(text) == expected;
    };
    if (!expands_to("cup", "\x1b[3;5H", 2, 4)) return;
    // The update writes the last cell of the last row like any other; only a terminal
    // that holds the cursor there (or has no automatic margins) does not scroll.
    if (tigetflag("am") > 0 && tigetflag("xenl") <= 0) return;
    if (colour &&
        !(expands_to("setaf", "\x1b[31m", 1, -1) && expands_to("setab", "\x1b[41m", 1, -1)))
        return;
    if (bright_colours && !expands_to("setaf", "\x1b[91m", 9, -1)) return;
    AnsiTerminal kind;
    kind.colour = colour;
    kind.bright_colours = bright_colours;
    kind.utf8 = utf8;
    kind.erase_paints_background = tigetflag("bce") > 0;
    ansi.emplace(kind);
}

void TerminalBackend::State::write_out(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(output_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal went away: reading will say so
        done += static_cast<std::size_t>(n);
    }
}

void TerminalBackend::State::query_size() {
    winsize size{};
    if (ioctl(output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    } else {
        rows = LINES;
        columns = COLS;
    }
    if (rows != LINES || columns != COLS) resizeterm(rows, columns);
    too_small = rows < kNeededRows || columns < kNeededColumns;
}

void TerminalBackend::State::present(const Screen& screen) {
    if (too_small) {
        present_notice();
        return;
    }
    if (shown && *shown == screen) return;
    if (shown && screen.bells() != shown->bells()) beep();
    if (ansi) {
        write_out(ansi->render(screen));
        shown = screen;
        return;
    }
    if (!shown) {
        // After a resize or the notice, nothing on the terminal can be trusted.
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    std::array<cchar_t, Screen::kColumns> line{};
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (shown) {
            bool same = true;
            for (int column = 1; column <= Screen::kColumns && same; ++column)
                same = shown->at(column, row) == screen.at(column, row);
            if (same) continue;
        }
        for (int column = 1; column <= Screen::kColumns; ++column)
            fill_cell(line[static_cast<std::size_t>(column - 1)], screen.at(column, row));
        mvwadd_wchnstr(stdscr, row - 1, 0, line.data(), Screen::kColumns);
    }
    const int cursor_row = std::min(std::max(screen.cursor_row(), 1), Screen::kRows);
    const int cursor_column = std::min(std::max(screen.cursor_column(), 1), Screen::kColumns);
    wmove(stdscr, cursor_row - 1, cursor_column - 1);
    wrefresh(stdscr);
    shown = screen;
}

void TerminalBackend::State::present_notice() {
    if (notice_shown) return;
    notice_shown = true;
    shown.reset();
    if (ansi) {
        write_out(ansi->reset());
        ansi->forget();
    }
    werase(stdscr);
    // Word-wrapped to the width there is; what does not fit is cut.
    const std::string text = notice_text(columns, rows);
    int row = 0;
    int column = 0;
    std::size_t start = 0;
    while (start < text.size() && row < rows) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const int length = static_cast<int>(end - start);
        if (column > 0 && column + 1 + length > columns) {
            ++row;
            column = 0;
            if (row >= rows) break;
        }
        if (column > 0) ++column;
        mvwaddnstr(stdscr, row, column, text.c_str() + start, std::min(length, columns - column));
        column += length;
        start = end + 1;
    }
    clearok(curscr, TRUE);
    wrefresh(stdscr);
}

void TerminalBackend::State::handle_resize() {
    query_size();
    shown.reset();
    if (ansi) ansi->forget();
    notice_shown = false;
}

// Curses moves the cursor from where it last left it; our own update has moved it since.
static void hand_back_to_curses(TerminalBackend::State& st) {
    if (!st.ansi) return;
    int row = 0, column = 0;
    getyx(curscr, row, column);
    st.write_out(st.ansi->reset() + "\x1b[" + std::to_string(row + 1) + ";" +
                 std::to_string(column + 1) + "H");
    st.ansi->forget();
}

// Ctrl-Z: the terminal goes back to the shell as it was, and once the program is
// continued everything is drawn again (the size may have changed meanwhile).
void TerminalBackend::State::suspend() {
    hand_back_to_curses(*this);
    endwin();
    stop_process();
    wrefresh(stdscr);  // program mode and the full-screen mode back
    handle_resize();
}

void TerminalBackend::State::feed_input() {
    unsigned char buffer[256];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The terminal went away: a hang-up, however it showed itself.
    if (count <= 0) throw Interrupted{SIGHUP};
    for (ssize_t i = 0; i < count; ++i)
        if (decoder.queued() < kMaxQueuedKeys) decoder.feed(buffer[i]);
}

TerminalBackend::TerminalBackend() : state_(std::make_unique<State>()) {
    // Our handlers must be in place before curses looks: it installs its own for
    // interrupt, terminate and resize only where it finds none.
    install_signal_handlers();
    // Only the character set matters here; numbers keep their plain formatting.
    take_character_set_from_environment();
    State& st = *state_;
    st.utf8 = locale_is_utf8();

    if (isatty(STDOUT_FILENO)) {
        st.output = stdout;
    } else {
        st.output = std::fopen("/dev/tty", "w");
        if (!st.output) throw std::runtime_error("cannot open the terminal /dev/tty");
        st.own_output = true;
    }
    st.output_fd = fileno(st.output);
    st.terminal = newterm(nullptr, st.output, stdin);
    if (!st.terminal) {
        if (st.own_output) std::fclose(st.output);
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal type \"") +
                                 (term ? term : "") + "\" (check TERM)");
    }
    set_term(st.terminal);
    cbreak();  // keeps ISIG: Ctrl-C still interrupts
    noecho();
    nonl();
    keypad(stdscr, FALSE);  // keys are decoded from the bytes, in one place
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    idlok(stdscr, TRUE);
    st.set_up_colours();
    wbkgdset(stdscr, static_cast<chtype>(' ') | COLOR_PAIR(st.pair_of(7, 0)));
    st.query_size();
    st.detect_ansi();
    // Whatever curses holds back (the switch to the full-screen mode) goes out before
    // our own bytes do.
    if (st.ansi) wrefresh(stdscr);
}

TerminalBackend::~TerminalBackend() {
    State& st = *state_;
    if (!st.finished) {
        st.finished = true;
        hand_back_to_curses(st);
        endwin();
    }
    delscreen(st.terminal);
    if (st.own_output) std::fclose(st.output);
}

void TerminalBackend::show(const Screen& screen) {
    if (state_->finished) return;
    state_->present(screen);
}

uint8_t TerminalBackend::read_key(const Screen& screen) {
    State& st = *state_;
    if (st.finished) throw InputEnded{};
    for (;;) {
        if (!st.too_small)
            if (const auto key = st.decoder.next()) return *key;
        st.present(screen);
        const int wait_ms = st.decoder.waiting() ? KeyDecoder::kEscapeWaitMs : -1;
        switch (wait_readable(STDIN_FILENO, wait_ms)) {
            case WaitResult::Signal:
                throw Interrupted{pending_signal()};
            case WaitResult::Resize:
                take_resize();
                st.handle_resize();
                break;
            case WaitResult::Suspend:
                take_suspend();
                st.suspend();
                break;
            case WaitResult::Timeout:
                st.decoder.timeout();
                break;
            case WaitResult::Ready:
                st.feed_input();
                break;
        }
    }
}

void TerminalBackend::finish(const Screen&) {
    State& st = *state_;
    if (st.finished) return;
    st.finished = true;
    hand_back_to_curses(st);
    endwin();
}

}  // namespace zorfe
