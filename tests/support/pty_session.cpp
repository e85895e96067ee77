/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm terminal, so that
 * tests can ask what the screen shows. No thread reads in the background: output is taken when
 * pump runs, which send, wait_until, pump_for and wait_exit see to, and the screen queries show
 * the state as of the last pump. Output and exit are tracked apart, since the terminal's other
 * side may close before the child ends or stay open after it. Columns and rows count from 1 here
 * and from 0 in libvterm.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "base/cp437.h"

namespace zorfe::test {
namespace {

using Clock = std::chrono::steady_clock;

// Zero once the deadline has passed, because poll takes a negative timeout as waiting without end.
int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

struct PtySession::Impl {
    int master = -1;
    pid_t child = -1;
    bool output_ended = false;
    bool reaped = false;
    // Stays -1 until reap has collected the child.
    int exit_status = -1;
    std::size_t received = 0;
    std::string output;
    bool alternate_screen = false;
    std::string title;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    // libvterm keeps a pointer to this struct, so it has to live as long as the terminal does.
    VTermScreenCallbacks callbacks{};

    // Takes what the child wrote, waiting up to timeout_ms for the first byte. False once
    // the child's side of the terminal is closed.
    bool pump(int timeout_ms) {
        if (output_ended) return false;
        pollfd fd{master, POLLIN, 0};
        const int ready = poll(&fd, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) return true;
        // A timeout also returns true: the result says that the terminal is still open, not that
        // something was read.
        if (ready <= 0) return true;
        // Reads until nothing is left, which needs the non-blocking master the constructor sets
        // up; a blocking one would hang here after the last byte.
        for (;;) {
            char buffer[8192];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                received += static_cast<std::size_t>(n);
                output.append(buffer, static_cast<std::size_t>(n));
                // The parser keeps its state between calls, so an escape sequence cut in two by
                // the buffer is still understood.
                vterm_input_write(vt, buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) break;
            output_ended = true;  // EIO: every descriptor of the terminal's other side closed
            break;
        }
        vterm_screen_flush_damage(screen);
        return !output_ended;
    }

    // True once the child's end is known. The flag keeps later calls from waiting for a process
    // number that is no longer the child's. Without block, a child that still runs gives false.
    bool reap(bool block) {
        if (reaped) return true;
        int status = 0;
        pid_t done;
        do done = waitpid(child, &status, block ? 0 : WNOHANG);
        while (done < 0 && errno == EINTR);
        if (done != child) return false;
        reaped = true;
        // A child ended by SIGTERM, signal 15, counts as 143.
        exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    // libvterm calls this from within vterm_input_write; user is the Impl given along with the
    // callbacks.
    static int on_termprop(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_ALTSCREEN)
            static_cast<Impl*>(user)->alternate_screen = value->boolean != 0;
        if (prop == VTERM_PROP_TITLE)
            static_cast<Impl*>(user)->title = value->string ? value->string : "";
        return 1;
    }

    // The palette number of a colour, or -1 for the terminal's default and for an RGB value that
    // none of the first 16 entries has. The default is tested first because such a colour also
    // carries an ordinary value that would pass for a chosen one.
    int palette_index(const VTermColor& colour, bool foreground) const {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
            return -1;
        if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
        // A colour given as RGB counts as the palette entry it equals.
        VTermState* state = vterm_obtain_state(vt);
        for (int i = 0; i < 16; ++i) {
            VTermColor entry;
            vterm_state_get_palette_color(state, i, &entry);
            if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
                entry.rgb.blue == colour.rgb.blue)
                return i;
        }
        return -1;
    }
};

PtySession::PtySession(const std::string& folder, const std::vector<std::string>& args, int rows,
                       int columns)
    : PtySession(folder, args, rows, columns, PtyOptions{}) {}

PtySession::PtySession(const std::string& folder, const std::vector<std::string>& args, int rows,
                       int columns, const PtyOptions& options)
    : impl_(new Impl) {
    Impl& im = *impl_;
    const std::string program = options.program.empty() ? ZORFE_BINARY : options.program;

    // O_NOCTTY here and on the slave keeps the terminal from becoming the test process's own
    // controlling terminal.
    im.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (im.master < 0 || grantpt(im.master) != 0 || unlockpt(im.master) != 0) {
        // A constructor that throws gets no destructor call, so the failing paths free what they
        // hold themselves.
        if (im.master >= 0) close(im.master);
        delete impl_;
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    // The slave is opened here, before the child runs, so that the master never sees a
    // terminal with nobody on the other side (that reads as the end of the output).
    const int slave = open(ptsname(im.master), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        close(im.master);
        delete impl_;
        throw std::runtime_error("cannot open the pseudo-terminal's slave side");
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // Set before the fork, so the child finds the right size from its first look.
    ioctl(im.master, TIOCSWINSZ, &size);

    im.vt = vterm_new(rows, columns);
    vterm_set_utf8(im.vt, 1);
    vterm_output_set_callback(
        im.vt, [](const char*, std::size_t, void*) {}, nullptr);  // answers nothing back
    im.screen = vterm_obtain_screen(im.vt);
    // Gives the screen the second buffer that a switch to the alternate screen needs.
    vterm_screen_enable_altscreen(im.screen, 1);
    im.callbacks.settermprop = &Impl::on_termprop;
    vterm_screen_set_callbacks(im.screen, &im.callbacks, &im);
    vterm_screen_reset(im.screen, 1);

    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argv_text, which must stay unchanged until execve.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child's environment, made here: after fork only async-signal-safe calls.
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // Later entries win: the test's own settings replace the inherited ones, and the options
    // replace both.
    environment["TERM"] = "xterm-256color";
    environment["LC_ALL"] = "C.UTF-8";
    // A curses program would take LINES and COLUMNS over the window size set above.
    for (const char* name : {"LINES", "COLUMNS", "ESCDELAY"}) environment.erase(name);
    // An option without a value removes the variable.
    for (const auto& [name, value] : options.environment) {
        if (value)
            environment[name] = *value;
        else
            environment.erase(name);
    }
    std::vector<std::string> envp_text;
    for (const auto& [name, value] : environment) envp_text.push_back(name + "=" + value);
    // Pointers are taken once envp_text is complete, since a growing vector moves its strings.
    std::vector<char*> envp;
    for (auto& e : envp_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    // For broken_stderr the child's standard error is a pipe whose read end gets closed on both
    // sides, so writing to it fails.
    int unread[2] = {-1, -1};
    if (options.broken_stderr && pipe(unread) != 0) throw std::runtime_error("pipe failed");
    im.child = fork();
    if (im.child < 0) {
        close(slave);
        close(im.master);
        vterm_free(im.vt);
        delete impl_;
        throw std::runtime_error("fork failed");
    }
    if (im.child == 0) {
        // Only a session leader can take a controlling terminal, so this comes before TIOCSCTTY.
        // The controlling terminal is what brings the child SIGWINCH on a resize and SIGHUP on a
        // hang-up.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(options.broken_stderr ? unread[1] : slave, 2);
        if (options.broken_stderr) {
            close(unread[0]);
            close(unread[1]);
        }
        // A slave that is itself 0, 1 or 2 must stay open as the child's standard stream.
        if (slave > 2) close(slave);
        // A copy of the master left in the child would keep hang_up from closing the terminal.
        close(im.master);
        if (chdir(folder.c_str()) != 0) _exit(126);
        sigset_t all;
        // The set is empty, so no signal stays blocked. Blocked and ignored signals both outlast
        // execve, and the test process may ignore SIGPIPE, as ServeProcess makes it do.
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        for (int s : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE, SIGWINCH}) ::signal(s, SIG_DFL);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // With the slave still open here, the child's end would never show as the end of the output.
    close(slave);
    if (options.broken_stderr) {
        close(unread[0]);
        close(unread[1]);
    }
    // The flag belongs to the master alone; the child's side goes on blocking as a terminal
    // normally does.
    fcntl(im.master, F_SETFL, fcntl(im.master, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
    Impl& im = *impl_;
    // A child still running is killed and then waited for, so no zombie is left behind.
    if (!im.reap(false)) {
        kill(im.child, SIGKILL);
        im.reap(true);
    }
    if (im.master >= 0) close(im.master);
    vterm_free(im.vt);
    delete impl_;
}

// Gives up silently at the deadline or on a write error, so a test learns of lost input only from
// what the screen shows.
void PtySession::send(std::string_view bytes) {
    if (impl_->master < 0) return;
    std::size_t done = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPtyDeadlineMs);
    while (done < bytes.size() && Clock::now() < deadline) {
        const ssize_t n = write(impl_->master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        } else {
            impl_->pump(10);  // let the child drain its input while it writes
        }
    }
}

// The predicate is tested before any waiting, so one that already holds succeeds even with a
// timeout of 0, and again after each pump.
bool PtySession::wait_until(const std::function<bool()>& predicate, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (predicate()) return true;
        const int left = remaining_ms(deadline);
        if (left == 0) return false;
        // The last pump may have brought output before the end, hence one more test.
        if (!impl_->pump(left)) return predicate();
    }
}

// Rows are joined by line breaks and lose their trailing blanks, so a text that wraps onto the
// next row, or that ends in blanks at the end of a row, is not found.
bool PtySession::wait_for_text(std::string_view text, int timeout_ms) {
    return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout_ms);
}

void PtySession::pump_for(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (int left = milliseconds; left > 0; left = remaining_ms(deadline))
        if (!impl_->pump(left)) return;
}

std::string PtySession::row_text(int row) const {
    int rows = 0, columns = 0;
    vterm_get_size(impl_->vt, &rows, &columns);
    std::string out;
    // Blanks are held back until another character follows: "A  B   " gives "A  B", and an empty
    // row gives an empty string.
    std::string blanks;
    for (int column = 1; column <= columns; ++column) {
        const char32_t c = cell(column, row).ch;
        if (c == ' ') {
            blanks += ' ';
            continue;
        }
        out += blanks;
        blanks.clear();
        append_utf8(out, c);
    }
    return out;
}

std::string PtySession::screen_text() const {
    int rows = 0, columns = 0;
    vterm_get_size(impl_->vt, &rows, &columns);
    std::string out;
    for (int row = 1; row <= rows; ++row) out += row_text(row) + '\n';
    return out;
}

ScreenCell PtySession::cell(int column, int row) const {
    VTermScreenCell raw{};
    ScreenCell out;
    // A position off the screen gives a default ScreenCell. Column 1, row 1 is libvterm's {0, 0}.
    if (!vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, column - 1}, &raw)) return out;
    // An empty cell reads as a space; of a character with combining marks only the base is kept.
    out.ch = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
    out.fg = impl_->palette_index(raw.fg, true);
    out.bg = impl_->palette_index(raw.bg, false);
    out.blink = raw.attrs.blink != 0;
    out.bold = raw.attrs.bold != 0;
    out.reverse = raw.attrs.reverse != 0;
    return out;
}

int PtySession::cursor_column() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
    return pos.col + 1;
}

int PtySession::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
    return pos.row + 1;
}

bool PtySession::alternate_screen() const { return impl_->alternate_screen; }

std::string PtySession::title() const { return impl_->title; }

void PtySession::resize(int rows, int columns) {
    if (impl_->master < 0) return;
    // The emulator changes size before the child hears of it, so that what the child redraws meets
    // a screen of the new size.
    vterm_set_size(impl_->vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(impl_->master, TIOCSWINSZ, &size);  // the kernel tells the child (SIGWINCH)
}

// Closing the master makes the kernel send SIGHUP to the child as session leader. output_ended
// keeps pump off the closed descriptor, while wait_exit can still collect the status.
void PtySession::hang_up() {
    if (impl_->master < 0) return;
    close(impl_->master);
    impl_->master = -1;
    impl_->output_ended = true;
}

void PtySession::signal(int signal_number) {
    if (!impl_->reaped) kill(impl_->child, signal_number);
}

// The exit status as reap works it out, or -1 when the time runs out first.
int PtySession::wait_exit(int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (impl_->reap(false)) {
            impl_->pump(0);  // what it wrote last
            return impl_->exit_status;
        }
        const int left = remaining_ms(deadline);
        if (left == 0) return -1;
        // Keep reading so that the child never blocks on a full terminal; once its side
        // is closed, poll the child at short intervals.
        if (!impl_->pump(std::min(left, 50))) {
            pollfd none{-1, 0, 0};
            // poll skips a negative descriptor, so this is a plain sleep; without it the loop
            // would spin, as pump now returns at once.
            poll(&none, 1, std::min(left, 10));
        }
    }
}

// Collects the child as a side effect when it has ended; the status stays available to wait_exit.
bool PtySession::running() { return !impl_->reap(false); }

std::size_t PtySession::bytes_received() const { return impl_->received; }

const std::string& PtySession::output() const { return impl_->output; }

pid_t PtySession::pid() const { return impl_->child; }

// PC colours have blue in bit 0 and red in bit 2, ANSI the other way round; bit 3, the bright
// half, is kept. PC 1, blue, becomes 4, and PC 12 becomes 1 + 8 = 9, bright red.
int ansi_index_of_pc_colour(int pc_colour) {
    static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[static_cast<std::size_t>(pc_colour & 7)] + (pc_colour & 8);
}

}  // namespace zorfe::test
