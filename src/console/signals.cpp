#include "signals.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace zorfe {
namespace {

volatile sig_atomic_t g_pending_signal = 0;
volatile sig_atomic_t g_resize = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_terminal_fd = -1;
int g_pipe[2] = {-1, -1};

void wake() {
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        const int saved = errno;
        [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
        errno = saved;
    }
}

void on_ending_signal(int signal) {
    if (g_pending_signal == 0) g_pending_signal = signal;
    if (g_terminal_fd >= 0) {
        // Output stopped by Ctrl-S resumes once the start/stop keys are off (the terminal
        // is given its own modes back when it is restored); one stopped by a program, on
        // TCOON.
        const int saved = errno;
        termios modes{};
        if (tcgetattr(g_terminal_fd, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
            modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
            tcsetattr(g_terminal_fd, TCSANOW, &modes);
        }
        tcflow(g_terminal_fd, TCOON);
        errno = saved;
    }
    wake();
}

void open_missing_standard_descriptors() {
    // One look at all three: poll marks a descriptor that is not open POLLNVAL.
    pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    while (poll(standard, 3, 0) < 0)
        if (errno != EINTR) return;
    for (int fd = 0; fd <= 2; ++fd) {
        if ((standard[fd].revents & POLLNVAL) == 0) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void on_resize(int) {
    g_resize = 1;
    wake();
}

void on_suspend(int) {
    g_suspend = 1;
    wake();
}

}  // namespace

void set_signal_terminal(int fd) { g_terminal_fd = fd; }

void install_signal_handlers() {
    if (g_pipe[0] >= 0) return;
    open_missing_standard_descriptors();
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_ending_signal;
    for (int signal : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) sigaction(signal, &action, nullptr);
    action.sa_handler = on_resize;
    sigaction(SIGWINCH, &action, nullptr);
    // The terminal is handed back before the program stops and drawn again afterwards;
    // a stop that the shell ignores for us stays ignored.
    struct sigaction current {};
    if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
        action.sa_handler = on_suspend;
        sigaction(SIGTSTP, &action, nullptr);
    }
}

int pending_signal() { return g_pending_signal; }

bool take_resize() {
    if (!g_resize) return false;
    g_resize = 0;
    return true;
}

bool take_suspend() {
    if (!g_suspend) return false;
    g_suspend = 0;
    return true;
}

void stop_process() {
    struct sigaction ours {};
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

void drain_signal_wake_fd() {
    char buffer[64];
    while (g_pipe[0] >= 0 && read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

void raise_default(int signal) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
}

WaitResult wait_readable(int fd, int timeout_ms) {
    for (;;) {
        if (g_pending_signal) return WaitResult::Signal;
        if (g_resize) return WaitResult::Resize;
        if (g_suspend) return WaitResult::Suspend;
        pollfd fds[2] = {{fd, POLLIN, 0}, {g_pipe[0], POLLIN, 0}};
        const nfds_t count = g_pipe[0] >= 0 ? 2 : 1;
        const int ready = poll(fds, count, timeout_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return WaitResult::Ready;  // let the read report the failure
        }
        if (g_pending_signal) return WaitResult::Signal;
        if (g_resize) return WaitResult::Resize;
        if (g_suspend) return WaitResult::Suspend;
        if (ready == 0) return WaitResult::Timeout;
        if (fds[0].revents) return WaitResult::Ready;
        drain_signal_wake_fd();  // a stale wake-up: the flag it stood for was handled
    }
}

}  // namespace zorfe
