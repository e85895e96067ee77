// Linked into the fault probe (zorfe built from the same sources) with the linker's
// --wrap, so that the program's own calls of fsync, fdatasync, close and rename pass
// through here: each call on a round file (or its folder) is logged, and one of them can
// be made to fail, as a failing disk would make it fail. pthread_create passes through
// too, so that a thread can be refused as a system out of threads refuses it.
//
//   ZORFE_PROBE_LOG=path      one line per call: "fsync ROUND012.T03.tmp-1-0",
//                             "fsync <folder>", "rename ROUND012.T03.tmp-1-0 ROUND012.T03",
//                             "pthread_create"
//   ZORFE_PROBE_FAIL=call:n   the n-th call (from 1) of that function on a round file
//                             fails with EIO (pthread_create: the n-th call fails with
//                             EAGAIN)
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);
int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                          void* arg);
}

namespace {

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the descriptor is, as the log shows it: a round file's name, "<folder>", or empty
// for anything else.
std::string subject(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return "<folder>";
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    const std::string name = base_name(std::string(target, static_cast<std::size_t>(n)));
    return name.rfind("ROUND", 0) == 0 ? name : std::string();
}

void log_line(const std::string& line) {
    const char* path = std::getenv("ZORFE_PROBE_LOG");
    if (!path) return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) < 0) {
    }
    __real_close(fd);
}

// Counts the calls of one function on round files; true for the one that is to fail.
bool fails(const char* call) {
    constexpr int kCallCount = 5;
    static int counts[kCallCount] = {};
    static const char* const kCalls[kCallCount] = {"fsync", "fdatasync", "close", "rename",
                                                   "pthread_create"};
    int index = 0;
    while (index < kCallCount - 1 && std::strcmp(kCalls[index], call) != 0) ++index;
    const int count = ++counts[index];
    const char* fail = std::getenv("ZORFE_PROBE_FAIL");
    if (!fail) return false;
    const std::string wanted = std::string(call) + ":" + std::to_string(count);
    return wanted == fail;
}

int sync_call(const char* call, int fd, int (*real)(int)) {
    const std::string what = subject(fd);
    if (what.empty()) return real(fd);
    log_line(std::string(call) + " " + what);
    if (what != "<folder>" && fails(call)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

}  // namespace

extern "C" {

int __wrap_fsync(int fd) { return sync_call("fsync", fd, __real_fsync); }

int __wrap_fdatasync(int fd) { return sync_call("fdatasync", fd, __real_fdatasync); }

int __wrap_close(int fd) {
    const std::string what = subject(fd);
    if (what.empty() || what == "<folder>") return __real_close(fd);
    log_line("close " + what);
    const bool fail = fails("close");
    const int result = __real_close(fd);
    if (!fail) return result;
    // As on Linux: the descriptor is gone, the error is reported all the same.
    errno = EIO;
    return -1;
}

int __wrap_rename(const char* from, const char* to) {
    log_line("rename " + base_name(from) + " " + base_name(to));
    if (fails("rename")) {
        errno = EIO;
        return -1;
    }
    return __real_rename(from, to);
}

// Only the reading threads of the reports call it, from the main thread, so the count
// needs no lock.
int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                          void* arg) {
    log_line("pthread_create");
    if (fails("pthread_create")) return EAGAIN;
    return __real_pthread_create(thread, attr, start, arg);
}
}
