#include "held_round_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/file_io.h"
#include "level_edit.h"
#include "round_file_replace.h"
#include "round_reader.h"

namespace zorfe {
namespace {

// The whole file into `bytes`, read to its real end: 0 or errno (EFBIG past the limit).
int read_whole(int fd, std::string& bytes, off_t size) {
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(size, 0)));
    return file_io::copy_range(fd, 0, -1, [&bytes](std::string_view piece) {
        bytes.append(piece);
        return bytes.size() > kMaxRoundFileBytes ? EFBIG : 0;
    });
}

// FNV-1a over the bytes: enough to tell whether a program that ignores the lock wrote
// into the held file, without holding its bytes.
constexpr uint64_t kDigestStart = 14695981039346656037ull;
uint64_t digest_of(uint64_t digest, std::string_view bytes) {
    for (const char c : bytes) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return digest;
}

// The held file's bytes for the reader, each one taken into the digest as it passes.
class DigestingSource : public ByteSource {
public:
    explicit DigestingSource(int fd) : file_(fd) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const std::ptrdiff_t n = file_.read_some(buffer, size);
        if (n > 0) {
            digest_ = digest_of(digest_, std::string_view(buffer, static_cast<std::size_t>(n)));
            size_ += static_cast<std::size_t>(n);
        }
        return n;
    }
    uint64_t digest() const { return digest_; }
    std::size_t size() const { return size_; }

private:
    HeldFileSource file_;
    uint64_t digest_ = kDigestStart;
    std::size_t size_ = 0;
};

}  // namespace

HeldRoundFile::~HeldRoundFile() {
    if (fd_ >= 0) ::close(fd_);
}

void HeldRoundFile::open(Use use) {
    if (fd_ >= 0) throw RoundFileError("is already open");
    const bool update = use == Use::update;
    OpenedRoundFile opened =
        open_round_file(path_, update ? RoundAccess::update : RoundAccess::read);
    if (opened.fd < 0) throw RoundFileError(opened.error);
    fd_ = opened.fd;
    lock_ = std::move(opened.lock);
    look_ = opened.look;
    // Every change of a held file puts a new file in its place.
    if (update) {
        if (std::string why = why_owner_cannot_stay(look_); !why.empty()) throw RoundFileError(why);
    }
    if (const int error = read_whole(fd_, bytes_, look_.st_size)) {
        throw RoundFileError(error == EFBIG ? too_large_for_a_round_file()
                                            : "cannot be read: " + file_io::reason(error));
    }
}

void HeldRoundFile::open_streamed() {
    if (fd_ >= 0) throw RoundFileError("is already open");
    OpenedRoundFile opened = open_round_file(path_, RoundAccess::update);
    if (opened.fd < 0) throw RoundFileError(opened.error);
    fd_ = opened.fd;
    lock_ = std::move(opened.lock);
    look_ = opened.look;
    streamed_ = true;
    if (std::string why = why_owner_cannot_stay(look_); !why.empty()) throw RoundFileError(why);
}

RoundScan HeldRoundFile::read(RoundHandler& handler) {
    if (fd_ < 0 || !streamed_) throw RoundFileError("is not open to be streamed");
    DigestingSource source(fd_);
    const RoundScan scan = read_round(source, handler);
    digest_ = source.digest();
    read_size_ = source.size();
    return scan;
}

// Nobody may write a held file, but another program can ignore the lock: the bytes must
// still be those that were read, even where its times would not tell.
std::string HeldRoundFile::still_as_read() const {
    if (streamed_) {
        uint64_t digest = kDigestStart;
        std::size_t size = 0;
        const int error = file_io::copy_range(fd_, 0, -1, [&](std::string_view piece) {
            digest = digest_of(digest, piece);
            size += piece.size();
            return size > kMaxRoundFileBytes ? EFBIG : 0;
        });
        if (error) return "cannot be read: " + file_io::reason(error);
        if (digest != digest_ || size != read_size_) return "was rewritten by another program";
        return {};
    }
    std::string now;
    if (const int error = read_whole(fd_, now, look_.st_size))
        return "cannot be read: " + file_io::reason(error);
    if (now != bytes_) return "was rewritten by another program";
    return {};
}

std::string HeldRoundFile::replace(std::string_view new_bytes) {
    if (fd_ < 0) throw RoundFileError("is not open");
    const std::string kept =
        put_in_place([&](int fd) { return file_io::write_all(fd, new_bytes); });
    if (!streamed_) bytes_.assign(new_bytes);
    return kept;
}

std::string HeldRoundFile::replace_block(const StoredLevel& level, int nodes,
                                         std::string_view block) {
    if (fd_ < 0 || !streamed_) throw RoundFileError("is not open to be streamed");
    // The block is found in the file as it is now: it must still be the file as read.
    std::string changed = changed_since(fd_, path_, look_);
    if (changed.empty()) changed = still_as_read();
    if (!changed.empty())
        throw ChangedMeanwhile(changed + " while zorfe had it open; nothing was written into it");
    const BlockSpan span = stored_block_span(fd_, level, nodes);
    return put_in_place([&](int fd) {
        if (const int error = file_io::copy_to(fd_, 0, span.begin, fd)) return error;
        if (const int error = file_io::write_all(fd, block)) return error;
        return file_io::copy_to(fd_, span.end, -1, fd);
    });
}

// The new file, written by `write`, in the file's place; the file as it was kept.
std::string HeldRoundFile::put_in_place(const std::function<int(int fd)>& write) {
    file_io::ignore_file_size_signal();
    Replacement replacement;
    replacement.write = write;
    replacement.keep_old = true;
    replacement.still_as_read = [this] { return still_as_read(); };
    const ReplaceOutcome outcome = replace_round_file(path_, fd_, look_, replacement);
    if (!outcome.replaced()) {
        if (outcome.changed_meanwhile)
            throw ChangedMeanwhile(outcome.failed + "; nothing was written into it");
        throw RoundFileError(outcome.failed + "; the file was not changed");
    }
    ::close(fd_);
    fd_ = outcome.fd;
    if (::fstat(fd_, &look_) != 0) look_ = {};
    if (outcome.sync_error)
        throw ChangeNotDurable(
            "was changed (the file as it was is kept as " + outcome.kept +
            "), but the change could not be made durable: " + file_io::reason(outcome.sync_error));
    return outcome.kept;
}

}  // namespace zorfe
