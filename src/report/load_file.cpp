#include "load_file.h"

#include <cerrno>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "roundfile/round_file_open.h"

namespace zorfe {
namespace {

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

ReadRoundFile read_round_file(const std::string& path, RoundHandler& handler) {
    ReadRoundFile file;
    // Read as every reader reads a round file: no lock, so that no report holds up a run.
    const OpenedRoundFile opened = open_round_file(path, RoundAccess::read);
    if (opened.fd < 0) {
        file.error = opened.error;
        return file;
    }
    const Descriptor fd(opened.fd);
    file.device = opened.look.st_dev;
    file.inode = opened.look.st_ino;
    FileSource source(fd.get());
    file.scan = read_round(source, handler);
    if (file.scan.read_error != 0) {
        file.error = source.too_large()
                         ? too_large_for_a_round_file()
                         : "cannot be read: " + file_io::reason(file.scan.read_error);
        return file;
    }
    file.readable = true;
    return file;
}

}  // namespace zorfe
