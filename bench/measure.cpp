/*
 * Times single runs of a program through a separate spawner process, and holds the small
 * statistics and file helpers around that. run_process starts the spawner with a pipe as its
 * standard output, reads its one-line report to the end, reaps it and turns the report into a
 * ProcessRun. Failures to start or to report are thrown, while the measured program's own failure
 * is just a status for the caller to judge.
 */
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace zorfe::bench {

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Sorts its own copy, so the caller's samples keep their order and stay paired: {1, 2, 3, 10}
// gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

ProcessRun run_process(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const std::string& input_path) {
    int pipe_fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the spawner; the copy that adddup2
    // makes on standard output stays open there.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);

    std::vector<std::string> argv_text{ZORFE_BENCH_SPAWN, folder, input_path, program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv_text, which must not change from here until the spawn.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t spawner = -1;
    const int error = posix_spawn(&spawner, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, even after a failed spawn: while it is open, the read
    // loop below could never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (error != 0) {
        ::close(pipe_fds[0]);
        throw std::runtime_error(std::string("cannot start the spawner: ") + std::strerror(error));
    }
    std::string report;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(spawner, &status, 0) < 0 && errno == EINTR) {
    }
    long long nanoseconds = 0;
    ProcessRun run;
    // A report of "2500000 3400 0" becomes 2.5 ms, 3400 KiB and status 0. Fewer than three numbers
    // count as a failed run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(report.c_str(), "%lld %ld %d", &nanoseconds, &run.max_rss_kib, &run.status) !=
            3)
        throw std::runtime_error("could not run " + program);
    run.wall_ms = static_cast<double>(nanoseconds) / 1e6;
    return run;
}

void write_file_synced(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    std::size_t done = 0;
    // A write may take just part of the bytes, so the loop goes on from `done`.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

std::string file_system_of(const std::string& folder) {
    struct statfs info {};
    // "unknown" means the query failed, "other" that the type is not listed here.
    if (statfs(folder.c_str(), &info) != 0) return "unknown";
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x01021994UL:
            return "tmpfs";
        case 0xEF53UL:
            return "ext2/3/4";
        case 0x58465342UL:
            return "xfs";
        case 0x9123683EUL:
            return "btrfs";
        case 0x794C7630UL:
            return "overlayfs";
        default:
            return "other";
    }
}

}  // namespace zorfe::bench

namespace zorfe::bench {

// Pairs by index up to the shorter length and skips a pair whose divisor is not positive: {2, 9,
// 4} over {1, 3, 2} gives 2, 3 and 2, so 2.
double median_ratio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    return median(ratios);
}

}  // namespace zorfe::bench
