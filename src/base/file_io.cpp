#include "base/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "base/number.h"

namespace zorfe::file_io {
namespace {

constexpr int kCreateAttempts = 100;
constexpr std::string_view kTempMark = ".tmp-";

// The owner's process id of a temporary name beside `base` ("<base>.tmp-PID-N"), or 0 when
// the name is not one of them.
pid_t temp_owner(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() + kTempMark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), kTempMark.size()) != kTempMark)
        return 0;
    name.remove_prefix(base.size() + kTempMark.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    const auto pid = read_digits(name.substr(0, dash), 999999999);
    const std::string_view count = name.substr(dash + 1);
    if (!pid || count.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    return static_cast<pid_t>(*pid);
}

}  // namespace

std::string reason(int error) { return std::strerror(error); }

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int pwrite_all(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

int pread_onto(int fd, std::string& out, std::size_t count, off_t offset) {
    const std::size_t start = out.size();
    out.resize(start + count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n =
            ::pread(fd, out.data() + start + got, count - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            out.resize(start + got);
            return error;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(start + got);
    return 0;
}

ssize_t read_some(int fd, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

ssize_t pread_some(int fd, void* buffer, std::size_t size, off_t offset) {
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, size, offset);
        if (n >= 0 || errno != EINTR) return n;
    }
}

int close_descriptor(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

void ignore_file_size_signal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int create_beside(const std::string& path, mode_t mode, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        name = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd =
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int keep_owner_and_mode(int fd, const struct stat& like) {
    if (::fchown(fd, like.st_uid, like.st_gid) != 0 && errno != EPERM) return errno;
    if (::fchmod(fd, like.st_mode & 07777) != 0) return errno;
    return 0;
}

int sync_folder(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

int remove_stale_beside(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* folder = ::opendir(folder_of(path).c_str());
    if (!folder) return 0;
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t owner = temp_owner(entry->d_name, base);
        if (owner <= 0 || owner == ::getpid()) continue;
        // A live owner (also one of another user, EPERM) may still be writing it.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string name = prefix + entry->d_name;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(name.c_str()) == 0) ++removed;
    }
    ::closedir(folder);
    return removed;
}

int lock_wait(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int lock_now(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool names_same_file(int fd, const std::string& path) {
    struct stat open_file {};
    struct stat named {};
    if (::fstat(fd, &open_file) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return same_file(open_file, named);
}

TempName::~TempName() {
    if (!name_.empty()) ::unlink(name_.c_str());
}

void TempName::remove_now() {
    ::unlink(name_.c_str());
    name_.clear();
}

}  // namespace zorfe::file_io
