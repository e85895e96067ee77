#include "round_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "descriptor.h"
#include "file_io.h"
#include "header.h"
#include "level_block.h"
#include "text_mode.h"

namespace zorfe {
namespace {

using file_io::create_beside;
using file_io::lock_now;
using file_io::names_same_file;
using file_io::pread_onto;
using file_io::pwrite_all;
using file_io::reason;
using file_io::sync_folder;
using file_io::TempName;
using file_io::write_all;

constexpr std::size_t kFirstRead = 4096;
// A header is a few hundred bytes at most; one that is not complete this far into the
// file is not a round file's, and the rest of the file need not be read to say so.
constexpr std::size_t kLongestHeader = 64 * 1024;
constexpr int kOpenAttempts = 100;

[[noreturn]] void update_failed(int error) {
    throw RoundFileError("could not be updated: " + reason(error));
}

// Why an existing name cannot be opened for update, in the words the organiser needs.
std::string open_failure(int error, const std::string& path) {
    if (error == ELOOP) return "is a symbolic link, not a regular file";
    if (error == EISDIR) return "is not a regular file";
    if (error == EACCES || error == EPERM) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) return "is not a regular file";
            if ((st.st_mode & 0222) == 0) return "is read-only";
        }
    }
    if (error == EWOULDBLOCK) return "is in use by another program";
    return "cannot be opened for update: " + reason(error);
}

}  // namespace

RoundFile::RoundFile(std::string path) : path_(std::move(path)) {}

RoundFile::~RoundFile() { close(); }

bool RoundFile::open_or_create() {
    if (fd_ >= 0) throw RoundFileError("is already open");
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // O_NONBLOCK keeps a FIFO of that name from holding the run up; it is refused below.
        Descriptor fd(
            ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        if (fd.get() < 0) {
            const int error = errno;
            if (error != ENOENT) throw RoundFileError(open_failure(error, path_));
            if (create_new()) return false;
            continue;  // another run created it first: open that one
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            throw RoundFileError("cannot be opened for update: " + reason(errno));
        if (!S_ISREG(st.st_mode)) throw RoundFileError("is not a regular file");
        // Even where the permissions do not bind (root), a file the organiser made
        // read-only is meant to stay as it is.
        if ((st.st_mode & 0222) == 0) throw RoundFileError("is read-only");
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            throw RoundFileError("cannot be opened for update: " + reason(errno));
        if (const int error = lock_now(fd.get())) {
            if (error == EWOULDBLOCK) throw RoundFileError("is in use by another run of zorfe");
            throw RoundFileError("cannot be locked: " + reason(error));
        }
        if (!names_same_file(fd.get(), path_)) continue;  // replaced while we waited
        fd_ = fd.release();
        created_ = false;
        return true;
    }
    throw RoundFileError("keeps being replaced while it is opened");
}

// Of two runs that create the file at the same moment exactly one succeeds: the new file
// is locked before its name appears, and the name appears at once or not at all. False
// when another run's file took the name first.
bool RoundFile::create_new() {
    std::string temp_path;
    Descriptor fd(create_beside(path_, 0666, temp_path));
    if (fd.get() < 0) throw RoundFileError("cannot be created: " + reason(errno));
    TempName temp(temp_path);
    if (const int error = lock_now(fd.get()))
        throw RoundFileError("cannot be locked: " + reason(error));

    if (::link(temp.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        if (error == EEXIST) return false;
        if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EMLINK &&
            error != ENOSYS)
            throw RoundFileError("cannot be created: " + reason(error));
        // A file system without hard links: create the name itself and wait for any run
        // that opened it in between to see that it is empty and let go.
        Descriptor direct(
            ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (direct.get() < 0) {
            if (errno == EEXIST) return false;
            throw RoundFileError("cannot be created: " + reason(errno));
        }
        while (::flock(direct.get(), LOCK_EX) != 0) {
            if (errno != EINTR) throw RoundFileError("cannot be locked: " + reason(errno));
        }
        fd_ = direct.release();
    } else {
        temp.remove_now();
        fd_ = fd.release();
    }
    created_ = true;
    header_read_ = false;
    if (sync_folder(path_) != 0) failed_ = true;
    return true;
}

void RoundFile::read_header(RoundState& state) {
    if (fd_ < 0) throw RoundFileError("is not open");
    std::string bytes;
    std::size_t wanted = kFirstRead;
    for (;;) {
        if (const int error =
                pread_onto(fd_, bytes, wanted - bytes.size(), static_cast<off_t>(bytes.size())))
            throw RoundFileError("cannot be read: " + reason(error));
        const bool whole = bytes.size() < wanted;
        const HeaderRead read =
            whole ? zorfe::read_header(bytes, state) : read_header_prefix(bytes, state);
        if (read.needs_more) {
            if (wanted >= kLongestHeader)
                throw RoundFileError("the header goes on past its first " +
                                     std::to_string(kLongestHeader / 1024) +
                                     " KiB; this is not a round file");
            wanted = std::min(wanted * 2, kLongestHeader);
            continue;
        }
        if (!read.ok) throw RoundFileError(read.error);
        header_read_ = true;
        stored_length_ = read.stored_length;
        canonical_ = read.canonical;
        return;
    }
}

void RoundFile::count_level_up(const RoundState& state) {
    if (fd_ < 0 || !header_read_) throw RoundFileError("has no header read to count up");
    if (state.level_number < 0 || state.level_number >= INT16_MAX)
        throw RoundFileError("the level field cannot be counted up");
    const std::string header =
        to_file_text(format_header(state, static_cast<int16_t>(state.level_number + 1)));
    if (canonical_ && header.size() == stored_length_) {
        if (int error = pwrite_all(fd_, header, 0); error != 0 || ::fdatasync(fd_) != 0)
            throw RoundFileError("could not be updated: " + reason(error ? error : errno));
    } else {
        rewrite_beside(header);
    }
    stored_length_ = header.size();
    canonical_ = true;
    drop_final_ctrl_z();
    if (!append(kLevelSeparator))
        throw RoundFileError("the level separator could not be written: " + write_error_);
}

// A Ctrl-Z that an editor left at the end marks the end of the readable data: whatever is
// appended behind it would be lost to every reader. It carries nothing, so it goes before
// this run appends.
void RoundFile::drop_final_ctrl_z() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) update_failed(errno);
    constexpr off_t kTail = 64;
    const off_t start = std::max<off_t>(static_cast<off_t>(stored_length_), st.st_size - kTail);
    std::string tail;
    if (const int error =
            pread_onto(fd_, tail, static_cast<std::size_t>(st.st_size - start), start))
        update_failed(error);
    std::size_t keep = tail.size();
    while (keep > 0 && tail[keep - 1] == kCtrlZ) --keep;
    if (keep == tail.size()) return;
    if (::ftruncate(fd_, start + static_cast<off_t>(keep)) != 0 || ::fdatasync(fd_) != 0)
        update_failed(errno);
}

// The header changes its length: the file is written again beside the old one and put in
// its place in one rename, so that a crash leaves the old file or the new one, never a
// mixture, and every byte after the header is kept.
void RoundFile::rewrite_beside(const std::string& header) {
    struct stat old {};
    if (::fstat(fd_, &old) != 0) update_failed(errno);
    std::string temp_path;
    Descriptor fd(create_beside(path_, 0600, temp_path));
    if (fd.get() < 0) update_failed(errno);
    TempName temp(temp_path);

    if (const int error = write_all(fd.get(), header)) update_failed(error);
    constexpr std::size_t kChunk = 64 * 1024;
    std::string chunk;
    for (auto offset = static_cast<off_t>(stored_length_);;) {
        chunk.clear();
        if (const int error = pread_onto(fd_, chunk, kChunk, offset)) update_failed(error);
        if (chunk.empty()) break;
        if (const int error = write_all(fd.get(), chunk)) update_failed(error);
        offset += static_cast<off_t>(chunk.size());
    }
    // The owner can be kept only with the right to give files away; the permissions always.
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM) update_failed(errno);
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) update_failed(errno);
    if (::fsync(fd.get()) != 0) update_failed(errno);
    if (const int error = lock_now(fd.get())) update_failed(error);
    if (::rename(temp.c_str(), path_.c_str()) != 0) update_failed(errno);
    temp.keep();
    ::close(fd_);
    fd_ = fd.release();
    if (const int error = sync_folder(path_))
        throw RoundFileError("was updated, but the update could not be made durable: " +
                             reason(error));
}

void RoundFile::write_new_header(const RoundState& state) {
    if (fd_ < 0 || !created_) throw RoundFileError("is not a new file");
    if (!append(format_header(state, 1)))
        throw RoundFileError("the header could not be written: " + write_error_);
}

bool RoundFile::append(std::string_view text) {
    if (fd_ < 0) {
        failed_ = true;
        write_error_ = "the file is not open";
        return false;
    }
    const std::string bytes = to_file_text(text);
    struct stat st {};
    int error = ::fstat(fd_, &st) != 0 ? errno : 0;
    // Appending lands at the end the file has at the moment of the write; the run's lock
    // keeps any other run from moving that end while the piece goes in.
    const int flags = error ? -1 : ::fcntl(fd_, F_GETFL);
    if (!error && (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_APPEND) != 0)) error = errno;
    if (!error) error = write_all(fd_, bytes);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags);
    if (error == 0) return true;
    // A piece that went in only in part is taken out again.
    if (flags >= 0 && ::ftruncate(fd_, st.st_size) != 0) error = errno;
    failed_ = true;
    write_error_ = reason(error);
    return false;
}

bool RoundFile::close() {
    if (fd_ < 0) return !failed_;
    if (::fdatasync(fd_) != 0) failed_ = true;
    // On Linux the descriptor is gone even when close reports an interruption.
    if (::close(fd_) != 0 && errno != EINTR) failed_ = true;
    fd_ = -1;
    return !failed_;
}

void RoundFile::remove_new_file() {
    if (fd_ < 0) return;
    if (created_ && names_same_file(fd_, path_)) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace zorfe
