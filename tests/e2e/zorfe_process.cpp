/*
 * Runs a program as a child process with pipes on its standard input, output and error, so that a
 * test can feed it, signal it and collect what it wrote. The constructor forks and prepares the
 * child's descriptors, user, folder, environment and limits before the exec. The parent keeps one
 * end of each pipe, and finish() closes the input, drains both outputs and reaps the child. The
 * process id, the input descriptor and any status already reaped are shared between the methods,
 * so finish() is called last, and once.
 */
#include "zorfe_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// A binary that another user is to run, copied where every user can reach it: the build
// folder may sit in a folder that only its owner may enter (a clone in root's home). The
// copies go when the tests end.
std::string reachable_by_everyone(const std::string& binary) {
    // Both statics live until the process exits, so a binary is copied once and later launches get
    // the same path.
    static TempDir folder;
    static std::vector<std::pair<std::string, std::string>> copies;
    for (const auto& [original, copy] : copies)
        if (original == binary) return copy;
    if (chmod(folder.path().c_str(), 0755) != 0) throw std::runtime_error("chmod " + folder.path());
    // The count in front keeps apart binaries with the same last name from different folders:
    // 0-zorfe, then 1-zorfe.
    const std::string copy = folder.file(std::to_string(copies.size()) + "-" +
                                         binary.substr(binary.find_last_of('/') + 1));
    write_file(copy, read_file(binary));
    if (chmod(copy.c_str(), 0755) != 0) throw std::runtime_error("chmod " + copy);
    copies.emplace_back(binary, copy);
    return copy;
}

}  // namespace

ZorfeProcess::ZorfeProcess(const Launch& launch) {
    const std::string binary = launch.uid ? reachable_by_everyone(launch.binary) : launch.binary;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec drops the child's spare pipe ends at the exec, while the dup2 copies on 0, 1
    // and 2 stay open. A child still holding the write end of its own input would never see that
    // input end.
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe");
    // With the signal ignored, writing to a child that has gone returns an error to send() instead
    // of killing the test.
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (const auto& [broken, fd] :
             {std::pair{launch.broken_stdout, 1}, std::pair{launch.broken_stderr, 2}}) {
            int unread[2];
            if (!broken) continue;
            if (pipe(unread) != 0) _exit(124);
            // Once both original ends are closed, the descriptor leads to a pipe without a reader,
            // so each write to it fails.
            dup2(unread[1], fd);
            close(unread[0]);
            close(unread[1]);
        }
        // An ignored signal stays ignored across an exec, so the default is put back for the
        // program.
        signal(SIGPIPE, SIG_DFL);
        // Groups go before the user: after setuid to an ordinary user the process may no longer
        // change them.
        if (launch.gid) {
            if (setgroups(launch.groups.size(), launch.groups.data()) != 0 ||
                setgid(*launch.gid) != 0)
                _exit(123);
        }
        if (launch.uid && setuid(*launch.uid) != 0) _exit(123);
        if (chdir(launch.folder.c_str()) != 0) _exit(126);
        setenv("LC_ALL", "C.UTF-8", 1);
        for (const auto& [name, value] : launch.env) setenv(name.c_str(), value.c_str(), 1);
        if (launch.file_size_limit != RLIM_INFINITY) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit changes; the hard one stays as getrlimit read it.
            limit.rlim_cur = launch.file_size_limit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    in_ = in_pipe[1];
    out_ = out_pipe[0];
    err_ = err_pipe[0];
}

ZorfeProcess::~ZorfeProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
}

// Repeats after short writes and interruptions, and gives up quietly on any other error, such as a
// child that no longer reads.
void ZorfeProcess::send(const std::string& bytes) {
    std::size_t written = 0;
    while (in_ >= 0 && written < bytes.size()) {
        const ssize_t n = write(in_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
}

void ZorfeProcess::kill(int signal) { ::kill(pid_, signal); }

bool ZorfeProcess::wait_stopped() {
    int status = 0;
    while (waitpid(pid_, &status, WUNTRACED) < 0) {
        if (errno != EINTR) return false;
    }
    if (WIFSTOPPED(status)) return true;
    // This waitpid has reaped the child, so the status is kept for finish(), which could not wait
    // for it again.
    ended_ = status;
    return false;
}

void ZorfeProcess::resume() { ::kill(pid_, SIGCONT); }

// Reads the name of the kernel function the child sleeps in; a poll or a pipe read counts as
// waiting.
bool ZorfeProcess::waiting_for_input() const {
    const std::string wchan = read_file("/proc/" + std::to_string(pid_) + "/wchan");
    return wchan.find("poll") != std::string::npos ||
           wchan.find("pipe_read") != std::string::npos ||
           wchan.find("pipe_wait") != std::string::npos;
}

bool ZorfeProcess::has_open(const std::string& path) const {
    char wanted[PATH_MAX];
    // The links under /proc hold resolved paths, so the wanted path is resolved too; one that does
    // not exist gives false.
    if (!realpath(path.c_str(), wanted)) return false;
    const std::string folder = "/proc/" + std::to_string(pid_) + "/fd";
    DIR* fds = opendir(folder.c_str());
    if (!fds) return false;
    bool found = false;
    while (const dirent* entry = readdir(fds)) {
        char target[PATH_MAX];
        const ssize_t n =
            readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == wanted) found = true;
    }
    closedir(fds);
    return found;
}

// Both outputs are read together, since a child blocked on one full pipe would never close the
// other.
RunResult ZorfeProcess::finish() {
    RunResult result;
    if (in_ >= 0) close(in_);
    in_ = -1;
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        // poll skips a negative descriptor, which leaves out a stream that has already ended.
        pollfd fds[2] = {{out_open ? out_ : -1, POLLIN, 0}, {err_open ? err_ : -1, POLLIN, 0}};
        // The 30 seconds run anew at each poll, so they limit silence, not the whole run.
        if (poll(fds, 2, 30000) <= 0) {
            ::kill(pid_, SIGKILL);
            break;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                (i == 0 ? out_open : err_open) = false;
            else
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(out_);
    close(err_);
    int status = ended_.value_or(0);
    while (!ended_ && waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Tells the destructor that nothing is left to kill or reap.
    pid_ = -1;
    // Death by a signal becomes 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The condition is tested before the clock, so it runs at least once even with a deadline of zero.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

RunResult run_launch(const Launch& launch, const std::string& input) {
    ZorfeProcess process(launch);
    process.send(input);
    return process.finish();
}

}  // namespace zorfe::test
