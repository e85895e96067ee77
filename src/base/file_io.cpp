#include "base/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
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

namespace {

// Writes all of `bytes` through `write_some` (a write(2) or a pwrite(2) at `done` bytes
// in), riding out interruptions.
template <typename WriteSome>
int write_fully(std::string_view bytes, std::size_t* written, WriteSome write_some) {
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = write_some(bytes.data() + done, bytes.size() - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written) *written = done;
    return error;
}

}  // namespace

int write_all(int fd, std::string_view bytes, std::size_t* written) {
    return write_fully(bytes, written, [fd](const char* data, std::size_t size, std::size_t) {
        return ::write(fd, data, size);
    });
}

int pwrite_all(int fd, std::string_view bytes, off_t offset, std::size_t* written) {
    return write_fully(bytes, written, [&](const char* data, std::size_t size, std::size_t done) {
        return ::pwrite(fd, data, size, offset + static_cast<off_t>(done));
    });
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

int copy_to(int from, off_t begin, off_t end, int to) {
    return copy_range(from, begin, end,
                      [to](std::string_view piece) { return write_all(to, piece); });
}

int write_new_file(const std::string& path, std::string_view bytes, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return errno;
    int error = write_all(fd, bytes);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (const int closed = close_descriptor(fd); !error) error = closed;
    if (!error) error = sync_folder(path);
    if (error) ::unlink(path.c_str());
    return error;
}

int remove_name(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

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

namespace {

void ignore_signal(int signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(signal, &ignore, nullptr);
}

}  // namespace

void ignore_file_size_signal() { ignore_signal(SIGXFSZ); }

void ignore_broken_pipe_signal() { ignore_signal(SIGPIPE); }

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

std::string next_temp_name(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + std::string(kTempMark) + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

}  // namespace

int create_beside(const std::string& path, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        name = next_temp_name(path);
        const int fd =
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int keep_owner_and_mode(int fd, const struct stat& like) {
    // The owner first: giving a file away clears its set-id bits, which the mode then sets.
    if (::fchown(fd, like.st_uid, like.st_gid) != 0) return errno;
    if (::fchmod(fd, like.st_mode & 07777) != 0) return errno;
    // Without the right to, the kernel drops a set-group-id bit instead of refusing it.
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if (now.st_uid != like.st_uid || now.st_gid != like.st_gid ||
        (now.st_mode & 07777) != (like.st_mode & 07777))
        return EPERM;
    return 0;
}

int link_beside(int fd, const std::string& path, std::string& name) {
    // Through the descriptor's name in /proc: the file we hold, whatever its own name now
    // names, and without the privilege that linking a descriptor directly asks for.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        name = next_temp_name(path);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int exchange_names(const std::string& a, const std::string& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) return errno;
    return 0;
}

int rename_over(const std::string& from, const std::string& to) {
    // With no flags the C library renames as rename(2) does, on every kernel.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return errno;
    return 0;
}

int rename_if_free(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return errno;
    return 0;
}

int sync_folder(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

int remove_stale_beside(const std::string& path, const struct stat* held, const std::string& also) {
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string also_base = also.substr(also.rfind('/') + 1);
    DIR* folder = ::opendir(folder_of(path).c_str());
    if (!folder) return 0;
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        pid_t owner = temp_owner(entry->d_name, base);
        if (owner == 0 && !also_base.empty()) owner = temp_owner(entry->d_name, also_base);
        if (owner <= 0 || owner == ::getpid()) continue;
        const std::string name = prefix + entry->d_name;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A second name of the very file whose lock we hold: whoever made it holds that
        // lock no more, so it is stale whatever became of its process id. Otherwise a live
        // owner (also one of another user, EPERM) may still be writing it.
        const bool ours_to_remove = held && same_file(st, *held);
        if (!ours_to_remove && (::kill(owner, 0) == 0 || errno != ESRCH)) continue;
        if (::unlink(name.c_str()) == 0) ++removed;
    }
    ::closedir(folder);
    return removed;
}

namespace {

int write_lock(int fd, int command) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    while (::fcntl(fd, command, &lock) != 0) {
        if (errno == EINTR) continue;
        return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
    }
    return 0;
}

// "lock:\t1: OFDLCK ADVISORY  WRITE -1 fe:00:10952897 0 EOF" in a descriptor's fdinfo:
// the descriptor holds a lock on the file of that device and inode.
bool fdinfo_holds_lock(const std::string& path, const struct stat& file) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char buffer[1024];
    for (ssize_t n; text.size() < 64 * 1024 && (n = read_some(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    char device[64];
    std::snprintf(device, sizeof device, " %02x:%02x:%llu ", major(file.st_dev), minor(file.st_dev),
                  static_cast<unsigned long long>(file.st_ino));
    for (std::size_t at = 0; (at = text.find("lock:", at)) != std::string::npos; ++at) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line = std::string_view(text).substr(at, end - at);
        if (line.find(device) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

int lock_now(int fd) { return write_lock(fd, F_OFD_SETLK); }

int lock_unless_read_locked(int fd, bool& taken) {
    taken = false;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int error = lock_now(fd);
        if (error == 0) {
            taken = true;
            return 0;
        }
        if (error != EWOULDBLOCK) return error;
        struct flock in_the_way {};
        in_the_way.l_type = F_WRLCK;
        in_the_way.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_GETLK, &in_the_way) != 0) return errno;
        // No write lock can stand beside another holder's read lock: this is the only kind
        // in the way. Let go of meanwhile: try again.
        if (in_the_way.l_type == F_RDLCK) return 0;
        if (in_the_way.l_type == F_WRLCK) return EWOULDBLOCK;
    }
    return EWOULDBLOCK;
}

int open_lock_file(const std::string& path) {
    // O_NONBLOCK keeps a FIFO of that name from holding the run up; it is refused below.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), kFlags);
    if (fd < 0) return -1;
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
    if (error) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

mode_t current_umask() {
    // Only a recording run or a level command asks, before it starts any thread.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

pid_t lock_holder(const struct stat& file) {
    // A lock of an open file description names no process (F_OFD_GETLK and /proc/locks
    // give -1): the holder is the process with a descriptor of the file whose fdinfo lists it.
    DIR* processes = ::opendir("/proc");
    if (!processes) return 0;
    pid_t holder = 0;
    while (holder == 0) {
        const dirent* entry = ::readdir(processes);
        if (!entry) break;
        const auto pid = read_digits(entry->d_name, 999999999);
        if (!pid) continue;
        const std::string process = std::string("/proc/") + entry->d_name;
        DIR* descriptors = ::opendir((process + "/fd").c_str());
        if (!descriptors) continue;  // gone, or another user's
        while (const dirent* fd = ::readdir(descriptors)) {
            if (fd->d_name[0] == '.') continue;
            // What the descriptor's link leads to, through open and fstat (stat itself
            // would be one more symbol for every run to bind, for this rare look).
            const std::string link = process + "/fd/" + fd->d_name;
            const int target = ::open(link.c_str(), O_PATH | O_CLOEXEC);
            if (target < 0) continue;
            struct stat st {};
            const bool same = ::fstat(target, &st) == 0 && same_file(st, file);
            ::close(target);
            if (!same) continue;
            if (fdinfo_holds_lock(process + "/fdinfo/" + fd->d_name, file)) {
                holder = static_cast<pid_t>(*pid);
                break;
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return holder;
}

std::string process_name(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[64];
    const ssize_t n = read_some(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0) return {};
    std::string name(buffer, static_cast<std::size_t>(n));
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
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
