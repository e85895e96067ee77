/*
 * Wraps the POSIX file calls so that callers see neither interrupted reads and writes nor short
 * writes. Functions that return a plain int status give 0 or the errno value itself, while
 * read_some and create_beside return -1 and leave the reason in errno.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace zorfe::file_io {
namespace {

constexpr int kCreateAttempts = 100;

}  // namespace

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// A write may take only part of the bytes, so the rest is offered again. After a failure, the
// bytes already taken stay written.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // Nothing written and no error would otherwise repeat without end.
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

// Appends to `out`, which is grown first and then cut to what arrived. The end of the file is no
// error: with 10 bytes in `out`, 100 asked for and 30 left in the file, it returns 0 and `out`
// holds 40. Callers must compare sizes to notice.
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

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a" gives ".", "/a" gives "/" and "d/a" gives "d".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int create_beside(const std::string& path, mode_t mode, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        // The process id keeps processes apart and the atomic counter keeps threads apart. The
        // file lies in the same folder as `path`, so a rename onto it stays within one file
        // system.
        name = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd =
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        // Only a name already taken is worth another try. On success the caller owns both the
        // descriptor and the file called `name`.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int sync_folder(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // EINVAL means that this descriptor cannot be synced, which counts as success. The result is
    // kept before close, which may change errno.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

// Does not wait: a lock held through another open of the file comes back at once as EWOULDBLOCK.
int lock_now(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool names_same_file(int fd, const std::string& path) {
    struct stat open_file {};
    struct stat named {};
    // lstat does not follow a last symbolic link, so a link put at `path` counts as a different
    // file even if it leads to the open one. A failed look also gives false.
    if (::fstat(fd, &open_file) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

TempName::~TempName() {
    if (!name_.empty()) ::unlink(name_.c_str());
}

void TempName::remove_now() {
    ::unlink(name_.c_str());
    // An empty name tells the destructor to leave the path alone, where another file may stand by
    // then.
    name_.clear();
}

}  // namespace zorfe::file_io
