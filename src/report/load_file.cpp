#include "load_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "roundfile/descriptor.h"
#include "roundfile/file_io.h"

namespace zorfe {
namespace {

std::string too_large() {
    return "too large to be a round file (over " + std::to_string(kMaxRoundFileBytes >> 20) +
           " MiB)";
}

// An open regular file of a size worth reading, or why not.
struct Opened {
    int fd = -1;
    std::string error;
    dev_t device = 0;
    ino_t inode = 0;
};

Opened open_round_file(const std::string& path) {
    Opened opened;
    // Not blocking, so that a named pipe is refused instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        opened.error = std::strerror(errno);
        return opened;
    }
    Descriptor guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        opened.error = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        opened.error = "is a folder, not a round file";
    } else if (!S_ISREG(st.st_mode)) {
        opened.error = "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxRoundFileBytes) {
        opened.error = too_large();
    } else {
        opened.fd = guard.release();
        opened.device = st.st_dev;
        opened.inode = st.st_ino;
    }
    return opened;
}

// The file's bytes as read(2) gives them, refused once they pass the size limit (the
// file may grow while it is read).
class FileSource : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const ssize_t n = file_io::read_some(fd_, buffer, size);
        if (n > 0) {
            total_ += static_cast<std::size_t>(n);
            if (total_ > kMaxRoundFileBytes) {
                too_large_ = true;
                errno = EFBIG;
                return -1;
            }
        }
        return n;
    }
    bool too_large() const { return too_large_; }

private:
    int fd_;
    std::size_t total_ = 0;
    bool too_large_ = false;
};

}  // namespace

LoadedFile load_round_file(const std::string& path) {
    LoadedFile file;
    const Opened opened = open_round_file(path);
    if (opened.fd < 0) {
        file.error = opened.error;
        return file;
    }
    const Descriptor fd(opened.fd);
    file.device = opened.device;
    file.inode = opened.inode;
    FileSource source(fd.get());
    char buffer[65536];
    for (;;) {
        const std::ptrdiff_t n = source.read_some(buffer, sizeof buffer);
        if (n < 0) {
            file.error = source.too_large() ? too_large() : std::strerror(errno);
            file.bytes.clear();
            return file;
        }
        if (n == 0) break;
        file.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    file.ok = true;
    return file;
}

ReadRoundFile read_round_file(const std::string& path, const LevelSink& on_level) {
    ReadRoundFile file;
    const Opened opened = open_round_file(path);
    if (opened.fd < 0) {
        file.error = opened.error;
        return file;
    }
    const Descriptor fd(opened.fd);
    file.device = opened.device;
    file.inode = opened.inode;
    FileSource source(fd.get());
    file.scan = read_round_from(source, on_level);
    if (file.scan.read_error != 0) {
        file.error = source.too_large() ? too_large() : std::strerror(file.scan.read_error);
        return file;
    }
    file.readable = true;
    return file;
}

}  // namespace zorfe
