#include "load_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "roundfile/round_file_open.h"

namespace zorfe {
namespace {

// An open regular file of a size worth reading, or why not.
struct Opened {
    int fd = -1;
    std::string error;
    dev_t device = 0;
    ino_t inode = 0;
};

// Read as every reader reads a round file: no lock, so that no report holds up a run.
Opened open_round_file(const std::string& path) {
    const OpenedRoundFile file = zorfe::open_round_file(path, RoundAccess::read);
    Opened opened;
    opened.fd = file.fd;
    opened.error = file.error;
    opened.device = file.look.st_dev;
    opened.inode = file.look.st_ino;
    return opened;
}

// The file's bytes as read(2) gives them, refused once they pass the size limit (the
// file may grow while it is read). Its first bytes may be looked at before the reader
// takes them: they are then handed out again, first.
class FileSource : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        if (given_ < first_.size()) {
            const std::size_t n = std::min(size, first_.size() - given_);
            std::memcpy(buffer, first_.data() + given_, n);
            given_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }
        if (first_error_ != 0) {
            errno = first_error_;
            return -1;
        }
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

    // Up to `size` bytes from the start (fewer at the end of the file or on an error,
    // which the reader then meets where it happened). Only before the reader reads.
    std::string_view first_bytes(std::size_t size) {
        first_.resize(size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = file_io::read_some(fd_, first_.data() + got, size - got);
            if (n < 0) first_error_ = errno;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        first_.resize(got);
        total_ = got;
        return first_;
    }

private:
    int fd_;
    std::size_t total_ = 0;
    bool too_large_ = false;
    std::string first_;
    std::size_t given_ = 0;
    int first_error_ = 0;
};

// Some bytes, then the end.
class BytesSource : public ByteSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size());
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
};

bool same_header(const RoundState& a, const RoundState& b) {
    return a.tournament_number == b.tournament_number && a.entrant_count == b.entrant_count &&
           a.nodes_per_level == b.nodes_per_level && a.level_number == b.level_number &&
           a.entrants == b.entrants;
}

// Far more than the header of any sound round file takes (fourteen names of seven
// letters make a first line of about 130 bytes), and little to read twice.
constexpr std::size_t kHeaderBytes = 512;

}  // namespace

ReadRoundFile read_round_file(const std::string& path, void* context, SinkForHeader sink_for) {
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
    LevelSink on_level;
    RoundState header;
    if (sink_for) {
        // The header is read from the first bytes by the reader itself, so that it is
        // the header the whole reading then finds.
        BytesSource first(source.first_bytes(kHeaderBytes));
        header = read_round_from(first, {}).header;
        on_level = sink_for(context, header);
    }
    file.scan = read_round_from(source, on_level);
    if (file.scan.read_error != 0) {
        file.error = source.too_large()
                         ? too_large_for_a_round_file()
                         : "cannot be read: " + file_io::reason(file.scan.read_error);
        return file;
    }
    // The same bytes give the same header: never otherwise, but the levels handed out
    // would then have been taken under another header.
    if (sink_for && file.scan.ok() && !same_header(header, file.scan.header)) {
        file.error = "its header read differently the second time";
        return file;
    }
    file.readable = true;
    return file;
}

ReadRoundFile read_round_file(const std::string& path, const LevelSink& on_level) {
    if (!on_level) return read_round_file(path, nullptr, nullptr);
    return read_round_file(
        path, const_cast<LevelSink*>(&on_level),
        [](void* context, const RoundState&) { return *static_cast<const LevelSink*>(context); });
}

void read_round_files(const std::vector<std::string>& paths, const RoundFileHandler& on_file) {
    read_round_files(
        paths, [](const std::string& path) { return read_round_file(path, LevelSink()); },
        [&on_file](std::size_t i, ReadRoundFile& file) { return on_file(i, file); });
}

}  // namespace zorfe
