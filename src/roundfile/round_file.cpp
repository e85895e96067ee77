#include "round_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "body_scan.h"
#include "file_refusal.h"
#include "header.h"
#include "level_block.h"
#include "round_reader.h"
#include "text_mode.h"

namespace zorfe {
namespace {

using file_io::close_descriptor;
using file_io::create_beside;
using file_io::lock_now;
using file_io::lock_wait;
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

constexpr int kSaveAttempts = 100;

// Why an existing name cannot be opened for update, in the words the organiser needs.
std::string open_failure(int error, const std::string& path) {
    if (error == EACCES || error == EPERM) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) return kind_refusal(st.st_mode);
            if ((st.st_mode & 0222) == 0) return "is read-only";
        }
    }
    if (error == EWOULDBLOCK) return "is in use by another program";
    return open_refusal(error, FileAccess::update);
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
        if (::fstat(fd.get(), &st) != 0) throw RoundFileError(read_refusal(errno));
        if (!S_ISREG(st.st_mode)) throw RoundFileError(kind_refusal(st.st_mode));
        // Even where the permissions do not bind (root), a file the organiser made
        // read-only is meant to stay as it is.
        if ((st.st_mode & 0222) == 0) throw RoundFileError("is read-only");
        // Of the flags a descriptor can change only O_NONBLOCK was set: clearing them all
        // clears it.
        if (::fcntl(fd.get(), F_SETFL, 0) != 0)
            throw RoundFileError(open_refusal(errno, FileAccess::update));
        if (const int error = lock_now(fd.get())) {
            if (error == EWOULDBLOCK) throw RoundFileError("is in use by another run of zorfe");
            throw RoundFileError("cannot be locked: " + reason(error));
        }
        if (!names_same_file(fd.get(), path_)) continue;  // replaced while we waited
        if (::fstat(fd.get(), &st) != 0) throw RoundFileError(read_refusal(errno));
        // Updated in place, the other names would change along with this one; rewritten by
        // rename, they would silently keep the old file.
        if (st.st_nlink > 1)
            throw RoundFileError("has " + std::to_string(st.st_nlink) +
                                 " names (hard links); zorfe writes only to a file with one "
                                 "name, so that no other name changes with it");
        file_io::remove_stale_beside(path_);
        fd_ = fd.release();
        left_size_ = opened_size_ = st.st_size;
        // A run killed while it registered the round leaves the file empty; under the lock
        // nobody else is registering it, so this run does.
        created_ = st.st_size == 0;
        return !created_;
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
        if (const int lock_error = lock_wait(direct.get()))
            throw RoundFileError("cannot be locked: " + reason(lock_error));
        fd_ = direct.release();
    } else {
        temp.remove_now();
        fd_ = fd.release();
    }
    created_ = true;
    header_read_ = false;
    left_size_ = opened_size_ = 0;
    file_io::remove_stale_beside(path_);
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
            throw RoundFileError(read_refusal(error));
        const bool whole = bytes.size() < wanted;
        RoundState read_state = state;
        const HeaderRead read = whole ? zorfe::read_header(bytes, read_state)
                                      : read_header_prefix(bytes, read_state);
        if (read.needs_more) {
            if (wanted >= kLongestHeader)
                throw RoundFileError("the header goes on past its first " +
                                     std::to_string(kLongestHeader / 1024) +
                                     " KiB; this is not a round file");
            wanted = std::min(wanted * 2, kLongestHeader);
            continue;
        }
        if (!read.ok) throw RoundFileError(read.error);
        stored_length_ = read.stored_length;
        canonical_ = read.canonical;
        original_header_ = bytes.substr(0, stored_length_);
        refuse_damaged_body(read_state);
        state = read_state;
        header_read_ = true;
        return;
    }
}

// What a later reader would make of a level appended here. The scan runs at the speed of
// reading the file; only a file it refuses is read whole, for the checker's own words.
void RoundFile::refuse_damaged_body(const RoundState& state) {
    const auto header_lines =
        static_cast<std::size_t>(std::count(original_header_.begin(), original_header_.end(), '\n'));
    const BodyScan scan = scan_body(fd_, static_cast<off_t>(stored_length_), header_lines + 1,
                                    state.nodes_per_level, state.level_number);
    if (scan.error) throw RoundFileError(read_refusal(scan.error));
    if (!scan.sound) {
        throw RoundFileError(named_problem(scan.line, scan.what) +
                             "; a level appended to it would be lost or misplaced, so nothing "
                             "was written (zorfe --check lists every problem)",
                             scan.line);
    }
    readable_end_ = scan.readable_end;
}

// The checker's words for the problem on that line, or the scan's own when it names none.
std::string RoundFile::named_problem(std::size_t line, const std::string& fallback) const {
    const off_t size = current_size();
    if (size <= 0 || static_cast<std::size_t>(size) > kMaxRoundFileBytes) return fallback;
    std::string bytes;
    if (pread_onto(fd_, bytes, static_cast<std::size_t>(size), 0) != 0) return fallback;
    for (const RoundProblem& problem : read_round(bytes).problems)
        if (problem.line == line) return problem.what;
    return fallback;
}

off_t RoundFile::current_size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

void RoundFile::count_level_up(const RoundState& state) {
    if (fd_ < 0 || !header_read_) throw RoundFileError("has no header read to count up");
    if (state.level_number < 0 || state.level_number >= INT16_MAX)
        throw RoundFileError("the level field cannot be counted up");
    const std::string header =
        to_file_text(format_header(state, static_cast<int16_t>(state.level_number + 1)));
    const std::size_t old_length = stored_length_;
    int error = 0;
    if (canonical_ && header.size() == stored_length_) {
        error = write_at(header, 0);
        if (!error && ::fdatasync(fd_) != 0) error = errno;
        if (error) {
            // The same bytes as before went in at most in part: put the old ones back.
            const bool back = write_at(original_header_, 0) == 0 && ::fdatasync(fd_) == 0;
            throw RoundFileError("could not be updated: " + reason(error), 0, !back);
        }
    } else {
        bool renamed = false;
        error = rewrite_beside(header, renamed);
        // Not renamed: the old file is untouched. Renamed, but the folder could not be
        // synced: the new name may not survive a crash, so the update is not complete.
        if (error && !renamed) throw RoundFileError("could not be updated: " + reason(error));
    }
    stored_length_ = header.size();
    canonical_ = true;
    counted_up_ = true;
    const off_t body_end =
        static_cast<off_t>(stored_length_) + readable_end_ - static_cast<off_t>(old_length);
    left_size_ = body_end;
    if (!error && body_end != current_size()) {
        // A Ctrl-Z that an editor left at the end marks the end of the readable data:
        // whatever is appended behind it would be lost to every reader. It carries nothing,
        // so it goes before this run appends (and comes back if the run is undone).
        if (::ftruncate(fd_, body_end) != 0 || ::fdatasync(fd_) != 0) error = errno;
    }
    if (!error && !append(kLevelSeparator)) error = -1;
    if (error) {
        const std::string why = error > 0 ? reason(error) : write_error_;
        const bool back = put_back();
        throw RoundFileError("could not be updated: " + why, 0, !back);
    }
}

// The header changes its length: the file is written again beside the old one and put in
// its place in one rename, so that a crash leaves the old file or the new one, never a
// mixture, and every byte after the header is kept. 0 or errno; `renamed` tells whether
// the new file took the name.
int RoundFile::rewrite_beside(const std::string& header, bool& renamed) {
    renamed = false;
    struct stat old {};
    if (::fstat(fd_, &old) != 0) return errno;
    std::string temp_path;
    Descriptor fd(create_beside(path_, 0600, temp_path));
    if (fd.get() < 0) return errno;
    TempName temp(temp_path);

    if (const int error = write_all(fd.get(), header)) return error;
    constexpr std::size_t kChunk = 64 * 1024;
    std::string chunk;
    for (auto offset = static_cast<off_t>(stored_length_);;) {
        chunk.clear();
        if (const int error = pread_onto(fd_, chunk, kChunk, offset)) return error;
        if (chunk.empty()) break;
        if (const int error = write_all(fd.get(), chunk)) return error;
        offset += static_cast<off_t>(chunk.size());
    }
    if (const int error = file_io::keep_owner_and_mode(fd.get(), old)) return error;
    // The new file's bytes must be on disk before its name can replace the old one's.
    if (::fsync(fd.get()) != 0) return errno;
    if (const int error = lock_now(fd.get())) return error;
    if (::rename(temp.c_str(), path_.c_str()) != 0) return errno;
    temp.keep();
    renamed = true;
    close_descriptor(fd_);
    fd_ = fd.release();
    appending_ = false;
    return sync_folder(path_);
}

void RoundFile::write_new_header(const RoundState& state) {
    if (fd_ < 0 || !created_) throw RoundFileError("is not a new file");
    if (!append(format_header(state, 1)))
        throw RoundFileError("the header could not be written: " + write_error_);
}

std::string RoundFile::moved_away() const {
    if (fd_ < 0) return "is not open";
    struct stat named {};
    if (::lstat(path_.c_str(), &named) != 0) {
        if (errno == ENOENT) return "was removed";
        return "cannot be looked at: " + reason(errno);
    }
    struct stat held {};
    if (::fstat(fd_, &held) != 0) return "cannot be looked at: " + reason(errno);
    if (!file_io::same_file(held, named)) return "was replaced by another file";
    if (held.st_size != left_size_) {
        return "changed its size from " + std::to_string(left_size_) + " to " +
               std::to_string(held.st_size) +
               " bytes (another program wrote to it or cut it short)";
    }
    return {};
}

// Linux lets a positional write on a descriptor opened for appending append all the same,
// so the descriptor is switched between the two, only when the kind of write changes.
int RoundFile::set_appending(bool on) {
    if (appending_ == on) return 0;
    // The descriptor has no other changeable flag set (see open_or_create).
    if (::fcntl(fd_, F_SETFL, on ? O_APPEND : 0) != 0) return errno;
    appending_ = on;
    return 0;
}

int RoundFile::write_at(std::string_view bytes, off_t offset) {
    if (const int error = set_appending(false)) return error;
    return pwrite_all(fd_, bytes, offset);
}

bool RoundFile::fail(int error) {
    failed_ = true;
    write_error_ = reason(error);
    return false;
}

bool RoundFile::append(std::string_view text) {
    if (fd_ < 0) {
        failed_ = true;
        write_error_ = "the file is not open";
        return false;
    }
    const std::string bytes = to_file_text(text);
    const off_t before = current_size();
    if (before < 0) return fail(errno);
    // Appending lands at the end the file has at the moment of the write; the run's lock
    // keeps any other run from moving that end while the piece goes in.
    if (const int error = set_appending(true)) return fail(error);
    const int error = write_all(fd_, bytes);
    if (error == 0) {
        left_size_ = before + static_cast<off_t>(bytes.size());
        return true;
    }
    // A piece that went in only in part is taken out again.
    if (::ftruncate(fd_, before) != 0) torn_ = true;
    return fail(error);
}

bool RoundFile::put_back() {
    if (fd_ < 0) return false;
    if (created_) {
        // Before this run there was no file (or an empty one, as good as none).
        remove_new_file();
        return true;
    }
    if (!counted_up_) return true;
    const off_t body_length = readable_end_ - static_cast<off_t>(original_header_.size());
    const off_t body_end = static_cast<off_t>(stored_length_) + body_length;
    // The separator goes, and the Ctrl-Zs that stood at the end come back.
    if (::ftruncate(fd_, body_end) != 0) return fail(errno);
    left_size_ = body_end;
    const std::string ctrl_zs(static_cast<std::size_t>(opened_size_ - readable_end_), kCtrlZ);
    if (const int error = write_at(ctrl_zs, body_end)) return fail(error);
    if (original_header_.size() == stored_length_) {
        if (const int error = write_at(original_header_, 0)) return fail(error);
    } else {
        bool renamed = false;
        if (const int error = rewrite_beside(original_header_, renamed)) {
            if (!renamed) left_size_ = body_end + static_cast<off_t>(ctrl_zs.size());
            return fail(error);
        }
        stored_length_ = original_header_.size();
    }
    if (::fdatasync(fd_) != 0) return fail(errno);
    counted_up_ = false;
    left_size_ = opened_size_;
    return true;
}

bool RoundFile::close() {
    if (fd_ < 0) return !failed_;
    if (::fdatasync(fd_) != 0) fail(errno);
    if (const int error = close_descriptor(fd_)) fail(error);
    fd_ = -1;
    appending_ = false;
    return !failed_;
}

void RoundFile::remove_new_file() {
    if (fd_ < 0) return;
    // An empty file taken as new goes too: it held nothing, and no file at all is what
    // the next run then finds, as after any registration that did not complete.
    if (created_ && names_same_file(fd_, path_)) ::unlink(path_.c_str());
    close_descriptor(fd_);
    fd_ = -1;
    appending_ = false;
}

int save_level_beside(const std::string& round_path, int level, std::string_view text,
                      std::string& saved_path) {
    const std::string bytes = to_file_text(text);
    const std::string base = round_path + ".level" + std::to_string(level);
    for (int attempt = 1; attempt <= kSaveAttempts; ++attempt) {
        saved_path = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        Descriptor fd(::open(saved_path.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        int error = write_all(fd.get(), bytes);
        if (!error && ::fsync(fd.get()) != 0) error = errno;
        if (!error) error = close_descriptor(fd.release());
        if (!error) error = sync_folder(saved_path);
        if (error) ::unlink(saved_path.c_str());
        return error;
    }
    return EEXIST;
}

}  // namespace zorfe
