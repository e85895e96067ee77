// Starts one program and reports its wall time, peak resident memory and exit status on
// standard output as "<nanoseconds> <max rss KiB> <status>".
//
// The benchmark runs every timed program through this small, separate process because
// the kernel counts the memory that a child had before its exec into its peak: a child
// started straight from the benchmark would be charged for the benchmark's own memory.
// So this program stays tiny and allocates nothing before it starts the child.
//
// usage: zorfe_bench_spawn FOLDER INPUT PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zorfe_bench_spawn FOLDER INPUT PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, argv[2], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, argv[1]);

    timespec start{}, end{};
    pid_t child = -1;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int error = posix_spawn(&child, argv[3], &actions, nullptr, argv + 3, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "zorfe_bench_spawn: cannot start %s: %s\n", argv[3],
                     std::strerror(error));
        return 1;
    }
    int status = 0;
    rusage usage{};
    pid_t done;
    do done = wait4(child, &status, 0, &usage);
    while (done < 0 && errno == EINTR);
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (done != child) return 1;
    const long long nanoseconds =
        (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
    const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%lld %ld %d\n", nanoseconds, usage.ru_maxrss, exit_status);
    return 0;
}
