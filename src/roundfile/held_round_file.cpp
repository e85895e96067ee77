#include "held_round_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/file_io.h"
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

// Nobody may write a held file, but another program can ignore the lock: the bytes must
// still be those that were read, even where its times would not tell.
std::string HeldRoundFile::still_as_read() const {
    std::string now;
    if (const int error = read_whole(fd_, now, look_.st_size))
        return "cannot be read: " + file_io::reason(error);
    if (now != bytes_) return "was rewritten by another program";
    return {};
}

std::string HeldRoundFile::replace(std::string_view new_bytes) {
    if (fd_ < 0) throw RoundFileError("is not open");
    file_io::ignore_file_size_signal();
    Replacement replacement;
    replacement.write = [&](int fd) { return file_io::write_all(fd, new_bytes); };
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
    bytes_.assign(new_bytes);
    if (::fstat(fd_, &look_) != 0) look_ = {};
    if (outcome.sync_error)
        throw ChangeNotDurable(
            "was changed (the file as it was is kept as " + outcome.kept +
            "), but the change could not be made durable: " + file_io::reason(outcome.sync_error));
    return outcome.kept;
}

}  // namespace zorfe
