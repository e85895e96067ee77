#include "terminal_backend.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

// curses defines timeout() as a macro; the key decoder has a member of that name.
#undef timeout

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <stdexcept>

#include "base/file_io.h"
#include "base/locale_charset.h"
#include "char_decoder.h"
#include "key_decoder.h"
#include "keys.h"
#include "signals.h"
#include "terminal_present.h"
#include "terminal_setup.h"

namespace zorfe {
namespace {

// Keys typed while the notice is up wait for the screen; a flood beyond this (a paste
// into the notice) is not kept.
constexpr std::size_t kMaxQueuedKeys = 4096;

// The clock the key decoder's wait for the rest of an escape sequence runs on.
int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct TerminalBackend::State {
    SCREEN* terminal = nullptr;
    FILE* output = nullptr;
    bool own_output = false;
    int output_fd = -1;
    bool finished = false;

    TerminalKind kind;
    std::optional<TerminalPresenter> presenter;
    KeyDecoder decoder;
    // Keys typed while the notice is up, taken from the decoder to look for an Escape,
    // that wait for the screen; and whether the last of them began an extended key (its
    // scan code is no key of its own).
    std::deque<int> held;
    bool scan_code_next = false;

    explicit State(bool utf8) : decoder(CharacterDecoder::from_locale()) { kind.utf8 = utf8; }

    void query_size();
    void suspend();
    void feed_input();
    void give_back();
    // While the notice is up: true once an Escape was typed (the way out it offers).
    bool escape_at_notice();
    std::optional<int> next_key();
};

bool TerminalBackend::State::escape_at_notice() {
    while (const auto key = decoder.next()) {
        const bool escape = !scan_code_next && *key == key::kEscape;
        scan_code_next = !scan_code_next && *key == key::kExtended;
        if (escape) return true;
        if (held.size() < kMaxQueuedKeys) held.push_back(*key);
    }
    return false;
}

std::optional<int> TerminalBackend::State::next_key() {
    if (held.empty()) {
        const auto key = decoder.next();
        if (key) scan_code_next = !scan_code_next && *key == key::kExtended;
        return key;
    }
    const int key = held.front();
    held.pop_front();
    return key;
}

void TerminalBackend::State::query_size() {
    winsize size{};
    int rows = LINES;
    int columns = COLS;
    if (ioctl(output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    }
    if (rows != LINES || columns != COLS) resizeterm(rows, columns);
    presenter->resized(rows, columns);
}

// Ctrl-Z: the terminal goes back to the shell as it was, and once the program is
// continued everything is drawn again (the size may have changed meanwhile).
void TerminalBackend::State::suspend() {
    presenter->give_back_title();
    presenter->hand_back();
    // Keys typed before the stop would otherwise go to the shell.
    discard_unread_input(STDIN_FILENO);
    endwin();
    stop_process();
    wrefresh(stdscr);  // program mode and the full-screen mode back
    query_size();
}

void TerminalBackend::State::feed_input() {
    unsigned char buffer[256];
    const ssize_t count = file_io::read_some(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EAGAIN) return;
    // The terminal went away: a hang-up, however it showed itself.
    if (count <= 0) throw Interrupted{SIGHUP};
    const int64_t now = steady_ms();
    for (ssize_t i = 0; i < count; ++i)
        if (decoder.queued() + held.size() < kMaxQueuedKeys) decoder.feed(buffer[i], now);
}

void TerminalBackend::State::give_back() {
    finished = true;
    presenter->give_back_title();
    presenter->hand_back();
    // Before the terminal's own modes come back, which would echo them.
    discard_unread_input(STDIN_FILENO);
    endwin();
    set_signal_terminal(-1);
}

TerminalBackend::TerminalBackend() {
    // Our handlers must be in place before curses looks: it installs its own for
    // interrupt, terminate and resize only where it finds none.
    install_signal_handlers();
    const bool utf8 = take_character_set_from_environment();
    state_ = std::make_unique<State>(utf8);
    State& st = *state_;

    if (isatty(STDOUT_FILENO)) {
        st.output = stdout;
    } else {
        st.output = std::fopen("/dev/tty", "w");
        if (!st.output) throw std::runtime_error("cannot open the terminal /dev/tty");
        st.own_output = true;
    }
    st.output_fd = fileno(st.output);
    try {
        check_terminal_type(st.output_fd);
    } catch (...) {
        if (st.own_output) std::fclose(st.output);
        throw;
    }
    st.terminal = newterm(nullptr, st.output, stdin);
    if (!st.terminal) {
        if (st.own_output) std::fclose(st.output);
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal type \"") +
                                 (term ? term : "") + "\" (check TERM)");
    }
    set_term(st.terminal);
    set_signal_terminal(st.output_fd);
    cbreak();  // keeps ISIG: Ctrl-C still interrupts
    noecho();
    nonl();
    keypad(stdscr, FALSE);  // keys are decoded from the bytes, in one place
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    keep_output_flowing(STDIN_FILENO);
    idlok(stdscr, TRUE);
    st.kind = set_up_terminal_kind(utf8);
    st.presenter.emplace(st.kind, st.output_fd);
    st.query_size();
    // Whatever curses holds back (the switch to the full-screen mode) goes out before
    // our own bytes do.
    if (st.kind.ansi) wrefresh(stdscr);
}

TerminalBackend::~TerminalBackend() {
    State& st = *state_;
    if (!st.finished) st.give_back();
    delscreen(st.terminal);
    if (st.own_output) std::fclose(st.output);
}

void TerminalBackend::set_status(const std::string& text) {
    if (!state_->finished) state_->presenter->set_status(text);
}

void TerminalBackend::show(const Screen& screen) {
    if (state_->finished) return;
    state_->presenter->present(screen);
}

int TerminalBackend::read_key(const Screen& screen) {
    State& st = *state_;
    if (st.finished) throw InputEnded{};
    for (;;) {
        if (st.presenter->too_small()) {
            if (st.escape_at_notice()) throw LeftAtNotice{};
        } else if (const auto key = st.next_key()) {
            return *key;
        }
        st.presenter->present(screen);
        const int wait_ms = st.decoder.wait_left(steady_ms());
        switch (wait_readable(STDIN_FILENO, wait_ms)) {
            case WaitResult::Signal:
                throw Interrupted{pending_signal()};
            case WaitResult::Resize:
                take_resize();
                st.query_size();
                break;
            case WaitResult::Suspend:
                take_suspend();
                st.suspend();
                break;
            case WaitResult::Timeout:
                st.decoder.clock(steady_ms());
                break;
            case WaitResult::Ready:
                st.feed_input();
                break;
        }
    }
}

void TerminalBackend::finish(const Screen& screen, LastScreen last) {
    State& st = *state_;
    if (st.finished) return;
    // The last key typed is echoed before the terminal is given back.
    st.presenter->present(screen);
    st.give_back();
    st.presenter->keep_last_screen(screen, last == LastScreen::kept);
}

}  // namespace zorfe
