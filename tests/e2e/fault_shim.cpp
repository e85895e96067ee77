// Linked into the fault probe (zorfe built from the same sources) with the linker's
// --wrap, so that the program's own file calls pass through here: each call on a round
// file's names (the round file, its lock file, its temporary names, the kept copy, a saved
// level) or an fsync of a folder is counted and logged, and any one of them can be made to
// fail, as a failing disk would make it fail, or to be the point where the process is
// killed or stopped. pthread_create passes through too, so that a thread can be refused as a system
// out of threads refuses it.
//
//   ZORFE_PROBE_LOG=path      one line per counted call: "fsync ROUND012-T03.bak.tmp-1-0",
//                             "fsync <folder>", "rename ROUND012-T03.bak.tmp-1-0
//                             ROUND012.T03", "pthread_create"
//   ZORFE_PROBE_FAIL=call:n   the n-th call (from 1) of that function on a round file's
//                             names fails with EIO (pthread_create: the n-th call fails
//                             with EAGAIN)
//   ZORFE_PROBE_FAIL=n        the n-th counted call, whichever it is, fails with EIO
//   ZORFE_PROBE_KILL=n        the process kills itself (SIGKILL) just before the n-th
//                             counted call
//   ZORFE_PROBE_STOP=n        the process stops itself (SIGSTOP) just before the n-th
//                             counted call, and makes it once it is continued
//   ZORFE_PROBE_NO_EXCHANGE=1 renameat2 fails with EINVAL, as on a file system that cannot
//                             swap two names
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real___open_2(const char* path, int flags);
ssize_t __real_read(int fd, void* buffer, size_t size);
ssize_t __real_pread(int fd, void* buffer, size_t size, off_t offset);
ssize_t __real_write(int fd, const void* buffer, size_t size);
ssize_t __real_pwrite(int fd, const void* buffer, size_t size, off_t offset);
int __real_ftruncate(int fd, off_t length);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);
int __real_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
int __real_link(const char* from, const char* to);
int __real_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags);
int __real_unlink(const char* path);
int __real_fcntl(int fd, int command, ...);
int __real_fstat(int fd, struct stat* st);
int __real_lstat(const char* path, struct stat* st);
int __real_fchown(int fd, uid_t owner, gid_t group);
int __real_fchmod(int fd, mode_t mode);
int __real_futimens(int fd, const struct timespec times[2]);
int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                          void* arg);
}

namespace {

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A round file's names, and the lock file beside it (".ROUND012.T03.lock").
bool round_name(const std::string& name) {
    return name.rfind("ROUND", 0) == 0 || name.rfind(".ROUND", 0) == 0;
}

// What a path names, as the log shows it: a round file's name, or empty for anything else.
std::string path_subject(const char* path) {
    if (!path) return {};
    std::string name = base_name(path);
    // A descriptor's name in /proc, as a link to an open file is made from.
    if (std::strncmp(path, "/proc/self/fd/", 14) == 0) {
        char target[4096];
        const ssize_t n = readlink(path, target, sizeof target - 1);
        if (n <= 0) return {};
        name = base_name(std::string(target, static_cast<std::size_t>(n)));
    }
    return round_name(name) ? name : std::string();
}

// What the descriptor is, as the log shows it: a round file's name, "<folder>", or empty
// for anything else.
std::string fd_subject(int fd) {
    struct stat st {};
    if (__real_fstat(fd, &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return "<folder>";
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    const std::string name = base_name(std::string(target, static_cast<std::size_t>(n)));
    return round_name(name) ? name : std::string();
}

int setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

void log_line(const std::string& line) {
    const char* path = std::getenv("ZORFE_PROBE_LOG");
    if (!path) return;
    const int fd = __real_open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    if (__real_write(fd, text.data(), text.size()) < 0) {
    }
    __real_close(fd);
}

// One counted call: logged, and perhaps the point to stop or be killed at. True for the
// one that is to fail.
bool counted(const char* call, const std::string& subject) {
    static std::atomic<int> calls{0};
    constexpr int kCallKinds = 32;
    static std::atomic<int> per_call[kCallKinds] = {};
    static const char* kinds[kCallKinds] = {};

    const int number = ++calls;
    log_line(subject.empty() ? std::string(call) : std::string(call) + " " + subject);
    if (number == setting("ZORFE_PROBE_KILL")) raise(SIGKILL);
    if (number == setting("ZORFE_PROBE_STOP")) raise(SIGSTOP);

    int kind = 0;
    while (kind < kCallKinds - 1 && kinds[kind] && std::strcmp(kinds[kind], call) != 0) ++kind;
    kinds[kind] = call;
    const int count = subject == "<folder>" ? 0 : ++per_call[kind];
    const char* fail = std::getenv("ZORFE_PROBE_FAIL");
    if (!fail) return false;
    if (std::strchr(fail, ':') == nullptr) return number == std::atoi(fail);
    // By the name of a call: a call on a round file's own names, not on the folder.
    return subject != "<folder>" && std::string(call) + ":" + std::to_string(count) == fail;
}

bool fd_call(const char* call, int fd) {
    const std::string what = fd_subject(fd);
    if (what.empty() || (what == "<folder>" && std::strncmp(call, "fsync", 5) != 0)) return false;
    return counted(call, what);
}

bool path_call(const char* call, const char* path) {
    const std::string what = path_subject(path);
    return !what.empty() && counted(call, what);
}

bool two_path_call(const char* call, const char* from, const char* to) {
    std::string what = path_subject(from);
    const std::string other = path_subject(to);
    if (what.empty() && other.empty()) return false;
    if (what.empty()) what = base_name(from);
    return counted(call, what + " " + (other.empty() ? base_name(to) : other));
}

template <typename Result>
Result failing(Result result) {
    errno = EIO;
    return result;
}

}  // namespace

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (path_call("open", path)) return failing(-1);
    return __real_open(path, flags, mode);
}

int __wrap___open_2(const char* path, int flags) {
    if (path_call("open", path)) return failing(-1);
    return __real___open_2(path, flags);
}

ssize_t __wrap_read(int fd, void* buffer, size_t size) {
    if (fd_call("read", fd)) return failing<ssize_t>(-1);
    return __real_read(fd, buffer, size);
}

ssize_t __wrap_pread(int fd, void* buffer, size_t size, off_t offset) {
    if (fd_call("pread", fd)) return failing<ssize_t>(-1);
    return __real_pread(fd, buffer, size, offset);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t size) {
    if (fd_call("write", fd)) return failing<ssize_t>(-1);
    return __real_write(fd, buffer, size);
}

ssize_t __wrap_pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    if (fd_call("pwrite", fd)) return failing<ssize_t>(-1);
    return __real_pwrite(fd, buffer, size, offset);
}

int __wrap_ftruncate(int fd, off_t length) {
    if (fd_call("ftruncate", fd)) return failing(-1);
    return __real_ftruncate(fd, length);
}

int __wrap_fsync(int fd) {
    if (fd_call("fsync", fd)) return failing(-1);
    return __real_fsync(fd);
}

int __wrap_fdatasync(int fd) {
    if (fd_call("fdatasync", fd)) return failing(-1);
    return __real_fdatasync(fd);
}

int __wrap_close(int fd) {
    const bool fail = fd_call("close", fd);
    const int result = __real_close(fd);
    // As on Linux: the descriptor is gone, the error is reported all the same.
    return fail ? failing(-1) : result;
}

int __wrap_rename(const char* from, const char* to) {
    if (two_path_call("rename", from, to)) return failing(-1);
    return __real_rename(from, to);
}

// ZORFE_PROBE_NO_EXCHANGE=1: a file system that cannot swap two names.
// With no flags renameat2 is a plain rename, and is logged and failed as one.
int __wrap_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    if (flags == 0) {
        if (two_path_call("rename", from, to)) return failing(-1);
        return __real_renameat2(from_dir, from, to_dir, to, flags);
    }
    if (two_path_call("exchange", from, to)) return failing(-1);
    if (std::getenv("ZORFE_PROBE_NO_EXCHANGE")) {
        errno = EINVAL;
        return -1;
    }
    return __real_renameat2(from_dir, from, to_dir, to, flags);
}

int __wrap_link(const char* from, const char* to) {
    if (two_path_call("link", from, to)) return failing(-1);
    return __real_link(from, to);
}

int __wrap_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
    if (two_path_call("link", from, to)) return failing(-1);
    return __real_linkat(from_dir, from, to_dir, to, flags);
}

int __wrap_unlink(const char* path) {
    if (path_call("unlink", path)) return failing(-1);
    return __real_unlink(path);
}

int __wrap_fcntl(int fd, int command, ...) {
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (fd_call("fcntl", fd)) return failing(-1);
    return __real_fcntl(fd, command, argument);
}

int __wrap_fstat(int fd, struct stat* st) {
    if (fd_call("fstat", fd)) return failing(-1);
    return __real_fstat(fd, st);
}

int __wrap_lstat(const char* path, struct stat* st) {
    if (path_call("lstat", path)) return failing(-1);
    return __real_lstat(path, st);
}

int __wrap_fchown(int fd, uid_t owner, gid_t group) {
    if (fd_call("fchown", fd)) return failing(-1);
    return __real_fchown(fd, owner, group);
}

int __wrap_fchmod(int fd, mode_t mode) {
    if (fd_call("fchmod", fd)) return failing(-1);
    return __real_fchmod(fd, mode);
}

int __wrap_futimens(int fd, const struct timespec times[2]) {
    if (fd_call("futimens", fd)) return failing(-1);
    return __real_futimens(fd, times);
}

// Only the reading threads of the reports call it, from the main thread.
int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                          void* arg) {
    if (counted("pthread_create", "")) return EAGAIN;
    return __real_pthread_create(thread, attr, start, arg);
}
}
