// What reads the terminal after zorfe, as a shell would: starts the program given on its
// command line in the same terminal, writes its process number to "child.pid", waits for
// it, then takes whatever is still queued on the terminal's input and says what it got:
//
//   next reader: status S, N bytes left: TEXT
//
// It ignores the interrupt that Ctrl-C sends to everything in the terminal's foreground,
// as a shell that waits for its command does.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (FILE* pid = std::fopen("child.pid", "w")) {
        std::fprintf(pid, "%d\n", static_cast<int>(child));
        std::fclose(pid);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    // Everything queued, whole lines or not.
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    std::string left;
    char buffer[4096];
    for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) left.append(buffer, n);
    std::string shown;
    for (char c : left) shown += c >= ' ' && c < 127 ? c : '.';
    std::printf("\r\nnext reader: status %d, %zu bytes left: %s\r\n", code, left.size(),
                shown.substr(0, 40).c_str());
    std::fflush(stdout);
    return 0;
}
