#include "load_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "roundfile/level_block.h"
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

// Bytes already in memory, handed out as read(2) would hand them out.
class BytesSource : public ByteSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size() - taken_);
        std::memcpy(buffer, bytes_.data() + taken_, n);
        taken_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t taken_ = 0;
};

// Takes nothing: for a reading that only wants what the scan says.
struct NothingKept : RoundHandler {};

// Where the first level block in `bytes` starts, `bytes` being a stretch of a round file's
// body from anywhere in it: the first line after an empty line (a block's lines are never
// empty, and only blocks and separators stand in the body), or npos.
std::size_t first_block_start(std::string_view bytes) {
    for (std::size_t at = bytes.find("\r\n\r\n"); at != std::string_view::npos;
         at = bytes.find("\r\n\r\n", at + 2)) {
        const std::size_t next = at + 4;
        if (next < bytes.size() && bytes[next] != '\r') return next;
    }
    return std::string_view::npos;
}

// A reader's buffer for `bytes` bytes held in memory: room for them all, within the usual.
std::size_t buffer_for(std::size_t bytes) {
    return std::clamp<std::size_t>(bytes + 1, 16, kReadBufferBytes);
}

std::string cannot_be_read(int error) { return "cannot be read: " + file_io::reason(error); }

// Opens the file as every reader opens a round file, without a lock, so that no report
// holds up a run, and hands it to `read(fd, look, file)`, which reads it into `file`.
template <typename Read>
ReadRoundFile read_opened(const std::string& path, Read&& read) {
    ReadRoundFile file;
    const OpenedRoundFile opened = open_round_file(path, RoundAccess::read);
    if (opened.fd < 0) {
        file.error = opened.error;
        return file;
    }
    const Descriptor fd(opened.fd);
    file.device = opened.look.st_dev;
    file.inode = opened.look.st_ino;
    read(fd.get(), opened.look, file);
    return file;
}

}  // namespace

ReadRoundFile read_round_file(const std::string& path, RoundHandler& handler) {
    return read_opened(path, [&](int fd, const struct stat&, ReadRoundFile& file) {
        FileSource source(fd);
        file.scan = read_round(source, handler);
        if (file.scan.read_error != 0) {
            file.error = source.too_large() ? too_large_for_a_round_file()
                                            : cannot_be_read(file.scan.read_error);
            return;
        }
        file.readable = true;
    });
}

ReadRoundFile read_round_file_end(const std::string& path, RoundHandler& handler, int runs) {
    bool whole = false;  // no header that ends where it should: the whole reading says why
    ReadRoundFile end_read = read_opened(path, [&](int fd, const struct stat& look,
                                                   ReadRoundFile& file) {
        const auto size = static_cast<std::size_t>(look.st_size);
        // The header first, through the reader, for where it ends: far shorter than this.
        constexpr std::size_t kHeaderRoom = 4096;
        std::string bytes;
        if (const int error = file_io::pread_onto(fd, bytes, std::min(size, kHeaderRoom), 0)) {
            file.error = cannot_be_read(error);
            return;
        }
        BytesSource start_of_file(bytes);
        NothingKept nothing;
        // Buffers no larger than the bytes: zeroing the reader's usual one would cost a short
        // file's run more than the reading.
        const std::size_t header_bytes =
            read_round(start_of_file, nothing, {}, buffer_for(bytes.size())).header_bytes;
        if (header_bytes == 0 || header_bytes > bytes.size()) {
            whole = true;
            return;
        }
        bytes.resize(header_bytes);
        const std::size_t wanted = static_cast<std::size_t>(std::max(runs, 0)) * kLongestRunBytes;
        const std::size_t from = size - header_bytes > wanted ? size - wanted : header_bytes;
        std::string end;
        if (const int error = file_io::pread_onto(fd, end, size - from, static_cast<off_t>(from))) {
            file.error = cannot_be_read(error);
            return;
        }
        std::size_t skip = 0;
        if (from > header_bytes) {
            skip = first_block_start(end);
            if (skip == std::string_view::npos) skip = end.size();
        }
        bytes.append(end, skip);
        BytesSource header_and_end(bytes);
        file.scan = read_round(header_and_end, handler, {}, buffer_for(bytes.size()));
        file.readable = true;
    });
    return whole ? read_round_file(path, handler) : end_read;
}

}  // namespace zorfe
