// What reads the terminal after zorfe, as a shell would: starts the program given on its
// command line in the same terminal, writes its process number to "child.pid", waits for
// it, then takes whatever is still queued on the terminal's input and says what it got:
//
//   next reader: status S, N bytes left: TEXT
//
// and the same each time the program stops itself (Ctrl-Z, which it re-raises as SIGTSTP),
// before continuing it as `fg` does:
//
//   next reader: stopped, N bytes left: TEXT
//
// It ignores the interrupt and the stop that Ctrl-C and Ctrl-Z send to everything in the
// terminal's foreground, as a shell that waits for its command does.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

// Everything queued on the terminal, whole lines or not.
std::string take_queued() {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    std::string left;
    char buffer[4096];
    for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) left.append(buffer, n);
    return left;
}

std::string shown(const std::string& bytes) {
    std::string text;
    for (char c : bytes) text += c >= ' ' && c < 127 ? c : '.';
    return text.substr(0, 40);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    std::signal(SIGTSTP, SIG_IGN);
    // Handing the terminal to and fro from outside its foreground.
    std::signal(SIGTTOU, SIG_IGN);
    // The program runs as a job of its own in the terminal's foreground, as a shell starts
    // it: a stop is then a stop (a process group whose parent is in the same group would be
    // orphaned, and its stops thrown away).
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGTSTP, SIG_DFL);
        std::signal(SIGTTOU, SIG_DFL);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    setpgid(child, child);
    tcsetpgrp(STDIN_FILENO, child);
    if (FILE* pid = std::fopen("child.pid", "w")) {
        std::fprintf(pid, "%d\n", static_cast<int>(child));
        std::fclose(pid);
    }
    int status = 0;
    for (;;) {
        if (waitpid(child, &status, WUNTRACED) < 0) continue;
        if (!WIFSTOPPED(status)) break;
        if (WSTOPSIG(status) != SIGTSTP) continue;  // held by the test, not stopped by itself
        // Stopped (Ctrl-Z): the shell has the terminal, then `fg` continues the program.
        tcsetpgrp(STDIN_FILENO, getpgrp());
        termios modes{};
        tcgetattr(STDIN_FILENO, &modes);
        const std::string left = take_queued();
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        std::printf("\r\nnext reader: stopped, %zu bytes left: %s\r\n", left.size(),
                    shown(left).c_str());
        std::fflush(stdout);
        tcsetpgrp(STDIN_FILENO, child);
        kill(-child, SIGCONT);
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::string left = take_queued();
    std::printf("\r\nnext reader: status %d, %zu bytes left: %s\r\n", code, left.size(),
                shown(left).c_str());
    std::fflush(stdout);
    return 0;
}
