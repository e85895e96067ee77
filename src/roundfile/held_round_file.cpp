#include "held_round_file.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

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

// A digest of the bytes, eight at a time (whole words across the pieces they come in, so
// that any split of the same bytes gives the same digest): enough to tell whether a
// program that ignores the lock wrote into the held file, without holding its bytes.
class Digest {
public:
    void add(std::string_view bytes) {
        std::size_t i = 0;
        for (; i < bytes.size() && filled_ != 0; ++i) add_byte(bytes[i]);
        for (; i + 8 <= bytes.size(); i += 8) {
            std::memcpy(&word_, bytes.data() + i, 8);
            if constexpr (std::endian::native == std::endian::big) word_ = __builtin_bswap64(word_);
            mix();
        }
        for (; i < bytes.size(); ++i) add_byte(bytes[i]);
    }
    uint64_t value() const {
        Digest last = *this;
        last.word_ ^= static_cast<uint64_t>(last.filled_) << 56;
        last.mix();
        return last.state_;
    }

private:
    void add_byte(char c) {
        word_ |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * filled_);
        if (++filled_ == 8) mix();
    }
    void mix() {
        state_ = (state_ ^ word_) * 0x9E3779B97F4A7C15ull;
        state_ ^= state_ >> 29;
        word_ = 0;
        filled_ = 0;
    }
    uint64_t state_ = 0x2545F4914F6CDD1Dull;
    uint64_t word_ = 0;
    int filled_ = 0;
};

// The held file's bytes for the reader, each one taken into the digest as it passes.
class DigestingSource : public ByteSource {
public:
    explicit DigestingSource(int fd) : file_(fd) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const std::ptrdiff_t n = file_.read_some(buffer, size);
        if (n > 0) {
            digest_.add(std::string_view(buffer, static_cast<std::size_t>(n)));
            size_ += static_cast<std::size_t>(n);
        }
        return n;
    }
    uint64_t digest() const { return digest_.value(); }
    std::size_t size() const { return size_; }

private:
    HeldFileSource file_;
    Digest digest_;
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
    as_held_ = opened.look;
    // Every change of a held file puts a new file in its place.
    if (update) {
        if (std::string why = why_owner_cannot_stay(as_held_); !why.empty())
            throw RoundFileError(why);
    }
    if (const int error = read_whole(fd_, bytes_, as_held_.st_size)) {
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
    as_held_ = opened.look;
    streamed_ = true;
    if (std::string why = why_owner_cannot_stay(as_held_); !why.empty()) throw RoundFileError(why);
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
        Digest digest;
        std::size_t size = 0;
        const int error = file_io::copy_range(fd_, 0, -1, [&](std::string_view piece) {
            digest.add(piece);
            size += piece.size();
            return size > kMaxRoundFileBytes ? EFBIG : 0;
        });
        if (error) return "cannot be read: " + file_io::reason(error);
        if (digest.value() != digest_ || size != read_size_)
            return "was rewritten by another program";
        return {};
    }
    std::string now;
    if (const int error = read_whole(fd_, now, as_held_.st_size))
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
    // The block is found in the file as it is now: where it is not as read, the file was
    // changed meanwhile, or the reading was wrong.
    const auto changed_meanwhile = [this](const std::string& changed) {
        return ChangedMeanwhile(changed + " while zorfe had it open; nothing was written into it");
    };
    if (std::string changed = changed_since(fd_, path_, as_held_); !changed.empty())
        throw changed_meanwhile(changed);
    BlockSpan span;
    try {
        span = stored_block_span(fd_, level, nodes);
    } catch (const LevelEditError&) {
        if (std::string changed = still_as_read(); !changed.empty())
            throw changed_meanwhile(changed);
        throw;
    }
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
    const ReplaceOutcome outcome = replace_round_file(path_, fd_, as_held_, replacement);
    if (!outcome.replaced()) {
        if (outcome.changed_meanwhile)
            throw ChangedMeanwhile(outcome.failed + "; nothing was written into it");
        throw RoundFileError(outcome.failed + "; the file was not changed");
    }
    ::close(fd_);
    fd_ = outcome.fd;
    if (::fstat(fd_, &as_held_) != 0) as_held_ = {};
    if (outcome.sync_error)
        throw ChangeNotDurable(
            "was changed (the file as it was is kept as " + outcome.kept +
            "), but the change could not be made durable: " + file_io::reason(outcome.sync_error));
    return outcome.kept;
}

}  // namespace zorfe
