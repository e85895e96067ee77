/*
 * Runs the program once with pipes on its three standard streams, collects both outputs until they
 * end, then collects the exit status. A single poll loop writes the input and reads both outputs:
 * if one output were read to its end first, a child filling the other pipe would block for ever.
 */
#include "run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace zorfe::test {

// A final line feed adds no empty row, while text after the last one still counts as a row:
// "a\n\nb" gives a, an empty row and b.
std::vector<std::string> RunResult::screen() const {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        if (end == std::string::npos) {
            rows.push_back(out.substr(start));
            break;
        }
        rows.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

RunResult run_zorfe(const std::string& folder, const std::vector<std::string>& args,
                    const std::string& input) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe");
    // A child that ends before reading its input then makes write fail instead of killing the test
    // process. The setting stays in force after the return.
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // A leftover write end of in_pipe in the child would keep its own standard input from ever
        // ending.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ZORFE_BINARY));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        setenv("LC_ALL", "C.UTF-8", 1);
        execv(ZORFE_BINARY, argv.data());
        _exit(127);
    }
    // With the parent's copies of the write ends open, the reads below would never see the end of
    // the output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    RunResult result;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        // A finished stream becomes -1, which poll skips and reports with no events.
        pollfd fds[3] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                         {err_open ? err_pipe[0] : -1, POLLIN, 0},
                         {in_fd, POLLOUT, 0}};
        // The 30 seconds start anew with each event. A silent child is killed, the output so far
        // is kept, and the status is normally 128 + 9 = 137.
        if (poll(fds, 3, 30000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // The end of a pipe may come as POLLHUP without POLLIN; read then returns 0 and closes
            // the stream's turn.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                (i == 0 ? out_open : err_open) = false;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in_fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // Closing the pipe is what tells the child that its input has ended.
            if (n < 0 || written == input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace zorfe::test
