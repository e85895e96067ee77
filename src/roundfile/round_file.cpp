#include "round_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "header.h"
#include "header_forms.h"
#include "level_block.h"
#include "round_file_open.h"
#include "round_file_replace.h"
#include "round_reader.h"
#include "text_mode.h"

namespace zorfe {
namespace {

using file_io::close_descriptor;
using file_io::pread_onto;
using file_io::pwrite_all;
using file_io::reason;
using file_io::write_all;

constexpr int kSaveAttempts = 100;

// The file's bytes with its stored header in another form taken out and `written`, the
// header as the writer writes it, read in its place.
class RewrittenHeadSource : public ByteSource {
public:
    RewrittenHeadSource(int fd, std::string_view written, std::size_t stored)
        : fd_(fd), written_(written), offset_(static_cast<off_t>(stored)) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        if (!written_.empty()) {
            const std::size_t n = std::min(size, written_.size());
            std::copy_n(written_.data(), n, buffer);
            written_.remove_prefix(n);
            return static_cast<std::ptrdiff_t>(n);
        }
        const ssize_t n = file_io::pread_some(fd_, buffer, size, offset_);
        if (n > 0) offset_ += n;
        return n;
    }

private:
    int fd_;
    std::string_view written_;
    off_t offset_;
};

}  // namespace

RoundFile::RoundFile(std::string path) : path_(std::move(path)) {}

RoundFile::~RoundFile() { close(); }

RoundFile::Found RoundFile::open_or_create() {
    if (fd_ >= 0 || lock_.get() >= 0) throw RoundFileError("is already open");
    OpenedRoundFile opened = open_round_file(path_, RoundAccess::update);
    if (opened.fd < 0 && opened.error_number != ENOENT) throw RoundFileError(opened.error);
    // With no file, the lock alone: write_new_header makes the file whole under it.
    lock_ = std::move(opened.lock);
    if (opened.fd < 0) return Found(NewFile());
    fd_ = opened.fd;
    as_left_ = opened.look;
    opened_size_ = as_left_.st_size;
    // An earlier version, killed while it registered the round, left the file empty;
    // under the lock nobody else is registering it, so this run does.
    found_empty_ = opened_size_ == 0;
    if (found_empty_) return Found(NewFile());
    return Found(ExistingFile());
}

// The file is read as the checker reads it, as far as a level appended to it depends on
// it (the header in full, the layout of every run), in one pass at the speed of looking at
// its bytes.
RoundFile::LayoutRead RoundFile::read_for_append(RoundState& state, const ExistingFile&) {
    if (fd_ < 0) throw RoundFileError("is not open");
    HeldFileSource source(fd_);
    RoundKeeper keeper;
    RoundScan scan = read_round(source, keeper, ReadOptions{ReadScope::layout});
    if (scan.read_error) throw RoundFileError("cannot be read: " + reason(scan.read_error));
    RoundRead layout = keeper.finish(scan);
    // A header that the checker refuses may still be one of the forms a run records onto:
    // the body is then read after the header as the writer writes it.
    std::size_t stored_lines = kHeaderLines;
    if (std::any_of(layout.problems.begin(), layout.problems.end(),
                    [](const RoundProblem& p) { return p.reach == ProblemReach::unreadable; })) {
        std::string start;
        if (const int error = pread_onto(fd_, start, kHeaderFormReach, 0))
            throw RoundFileError("cannot be read: " + reason(error));
        if (const std::optional<HeaderForm> form = read_header_form(start)) {
            const std::string written =
                to_file_text(format_header(form->header, form->header.level_number));
            RewrittenHeadSource rewritten(fd_, written, form->bytes);
            RoundKeeper again;
            const RoundScan body = read_round(rewritten, again, ReadOptions{ReadScope::layout});
            if (body.read_error) throw RoundFileError("cannot be read: " + reason(body.read_error));
            RoundRead read = again.finish(body);
            // Each problem at the file's own line.
            const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(form->lines) - kHeaderLines;
            for (RoundProblem& problem : read.problems)
                if (problem.line > static_cast<std::size_t>(kHeaderLines))
                    problem.line =
                        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(problem.line) + shift);
            scan = body;
            scan.header_bytes = form->bytes;
            scan.readable_bytes = body.readable_bytes - written.size() + form->bytes;
            layout = std::move(read);
            stored_lines = form->lines;
        }
    }
    refuse_damaged(layout.problems);
    const RoundState& read = layout.round.header;
    // Counted up, the field must stay within 16 bits.
    if (read.level_number >= INT16_MAX)
        throw RoundFileError(
            "level field " + std::to_string(read.level_number) + " cannot be counted up",
            stored_lines - 1);
    stored_length_ = scan.header_bytes;
    original_header_.clear();
    if (const int error = pread_onto(fd_, original_header_, stored_length_, 0))
        throw RoundFileError("cannot be read: " + reason(error));
    if (original_header_.size() != stored_length_)
        throw RoundFileError("changed while it was read (another program wrote to it)");
    canonical_ = original_header_ == to_file_text(format_header(read, read.level_number));
    readable_end_ = static_cast<off_t>(scan.readable_bytes);
    kept_problems_.clear();
    for (const RoundProblem& problem : layout.problems)
        if (problem.reach == ProblemReach::stays) kept_problems_.push_back(problem);
    state.tournament_number = read.tournament_number;
    state.entrant_count = read.entrant_count;
    state.entrants = read.entrants;
    state.level_number = read.level_number;
    state.nodes_per_level = read.nodes_per_level;
    runs_ = scan.runs;
    header_read_ = true;
    return {};
}

// A file that a level appended to it would not go into as it should is refused with the
// first such problem, in the checker's words and at its line; text after a Ctrl-Z comes
// first, since what the reader makes of the end of the readable text follows from it.
void RoundFile::refuse_damaged(const std::vector<RoundProblem>& problems) const {
    const RoundProblem* first = nullptr;
    for (const RoundProblem& problem : problems) {
        if (!refuses_append(problem.reach)) continue;
        if (!first) first = &problem;
        if (problem.reach == ProblemReach::hides) {
            first = &problem;
            break;
        }
    }
    if (!first) return;
    if (first->reach == ProblemReach::unreadable) throw RoundFileError(first->what, first->line);
    throw RoundFileError(first->what +
                             "; a level appended to it would be lost or misplaced, so nothing "
                             "was written (zorfe --check lists every problem)",
                         first->line);
}

RoundFile::RunInFile RoundFile::count_level_up(RoundState& state, LayoutRead) {
    if (fd_ < 0 || !header_read_) throw RoundFileError("has no header read to count up");
    const CountUp plan = plan_count_up(state);
    // Another program that ignores the lock may have written to the file since it was
    // read: nothing of what it wrote may be written over.
    if (std::string changed = changed_since(fd_, path_, as_left_); !changed.empty())
        throw RoundFileError("could not be updated: the file " + changed +
                             " while zorfe had it open");
    std::string why;
    int error = 0;
    if (canonical_ && plan.header.size() == stored_length_) {
        error = count_up_in_place(plan);
    } else {
        // The header changes its length: the whole file is written again beside the old
        // one, separator and all, and put in its place in one rename.
        if (std::string why_not = why_owner_cannot_stay(as_left_); !why_not.empty())
            throw RoundFileError(why_not +
                                 " (the header changes its length, so the whole file "
                                 "is written again)");
        bool renamed = false;
        error = replace_whole(plan.header, plan.tail, renamed, why);
        separator_in_ = counted_up_ = renamed;
    }
    if (error) {
        if (why.empty()) why = reason(error);
        const bool back = undo();
        throw RoundFileError("could not be updated: " + why, 0, !back);
    }
    state.level_number = static_cast<int16_t>(plan.runs_before);
    return {};
}

// A run killed between the two steps of count_up_in_place leaves a separator that the
// level field does not count yet, and runs killed there one after another leave one each:
// the field is then behind the separators by as many runs, each an abandoned run as every
// reader counts it, and this run comes after them all. One of an earlier version, which
// counted the field up first, leaves a count without its separator: that run gets its
// separator. The reader refuses a field further ahead as damage.
RoundFile::CountUp RoundFile::plan_count_up(const RoundState& state) const {
    CountUp plan;
    plan.runs_before = std::max<int>(state.level_number, runs_);
    const int separators = plan.runs_before + 1 - runs_;
    if (plan.runs_before < 0 || plan.runs_before >= INT16_MAX || separators > 2)
        throw RoundFileError("the level field cannot be counted up");
    for (int i = 0; i < separators; ++i) plan.tail += to_file_text(kLevelSeparator);
    plan.header = to_file_text(format_header(state, static_cast<int16_t>(plan.runs_before + 1)));
    return plan;
}

// The separator first, synced, then the header with the field counted up, synced: a kill
// before the header is counted up leaves a run that every command already counts (an
// abandoned one) and that the next run mends. The separator goes where any Ctrl-Z at the
// very end stood: one at the end would hide what is appended behind it from every reader,
// and it carries nothing. 0 or errno; a change by another program is thrown.
int RoundFile::count_up_in_place(const CountUp& plan) {
    bool wrote = false;
    const off_t with_tail = readable_end_ + static_cast<off_t>(plan.tail.size());
    int error = 0;
    if (opened_size_ == readable_end_) {
        error = write_at_end(plan.tail, wrote);
    } else {
        error = write_at(plan.tail, readable_end_, wrote);
        if (!error && opened_size_ > with_tail && ::ftruncate(fd_, with_tail) != 0) error = errno;
    }
    separator_in_ = wrote;
    if (error) return error;
    const Landing landing = check_landing(plan.tail, readable_end_);
    if (landing == Landing::taken_out) separator_in_ = false;
    if (landing != Landing::as_expected)
        throw RoundFileError(
            "could not be updated: the file " + write_error_ + " while zorfe had it open", 0,
            landing == Landing::mixed);
    if (::fdatasync(fd_) != 0) return errno;
    // Changed by another program between the two steps: the separator stays, since taking
    // it out could take what the other program wrote with it.
    const std::string after_separator =
        " while zorfe had it open, after this run's level separator went in";
    if (std::string changed = changed_since(fd_, path_, as_left_); !changed.empty())
        throw RoundFileError("could not be updated: the file " + changed + after_separator, 0,
                             true);
    error = write_at(plan.header, 0, wrote);
    counted_up_ = wrote;
    if (!error && ::fdatasync(fd_) != 0) error = errno;
    if (!error && check_landing({}, with_tail) != Landing::as_expected)
        throw RoundFileError("could not be updated: the file " + write_error_ + after_separator, 0,
                             true);
    return error;
}

// The file written again beside the old one with `header` in place of the stored one,
// then the body as it stands and `tail` in place of whatever came after it, and renamed
// over the old one: a crash leaves the old file or the new one, never a mixture. 0 or
// errno (`why` in words where they say more); `renamed` tells whether the new file took
// the name, which it may have done also on a failure (the folder could not be synced).
int RoundFile::replace_whole(const std::string& header, std::string_view tail, bool& renamed,
                             std::string& why) {
    renamed = false;
    const off_t body_start = static_cast<off_t>(stored_length_);
    const off_t body_end = body_start + body_length();
    Replacement replacement;
    replacement.write = [&](int fd) {
        if (const int error = write_all(fd, header)) return error;
        if (const int error = file_io::copy_to(fd_, body_start, body_end, fd)) return error;
        return write_all(fd, tail);
    };
    const ReplaceOutcome outcome = replace_round_file(path_, fd_, as_left_, replacement);
    if (!outcome.replaced()) {
        // Where the words say more than the error's own text.
        if (outcome.changed_meanwhile)
            why = "the file " + outcome.failed;
        else if (outcome.error == EPERM || outcome.error == 0)
            why = outcome.failed;
        return outcome.error != 0 ? outcome.error : EIO;
    }
    renamed = true;
    close_descriptor(fd_);
    fd_ = outcome.fd;
    appending_ = false;
    stored_length_ = header.size();
    canonical_ = true;
    if (const int error = note_change()) return error;
    // Renamed, but the new name may not survive a crash: the update is not complete.
    return outcome.sync_error;
}

off_t RoundFile::body_length() const {
    return readable_end_ - static_cast<off_t>(original_header_.size());
}

RoundFile::RunInFile RoundFile::write_new_header(const RoundState& state, const NewFile&) {
    if (lock_.get() < 0 || (fd_ >= 0 && !found_empty_)) throw RoundFileError("is not a new file");
    const std::string header = to_file_text(format_header(state, 1));
    if (fd_ < 0) {
        // Written beside the name and linked into place: a round file whole, or none.
        OpenedRoundFile made = create_round_file(path_, header, std::move(lock_));
        if (made.fd < 0) throw RoundFileError(made.error);
        fd_ = made.fd;
        lock_ = std::move(made.lock);
        as_left_ = made.look;
        created_ = true;
        // The new name may not survive a crash: nothing written into it is durable then.
        if (made.sync_error) fail(made.sync_error);
        return {};
    }
    // The empty file that an earlier version left: the header must be its first bytes,
    // and whatever another program wrote into it meanwhile is no part of this round.
    if (const std::string why = changed_since(fd_, path_, as_left_); !why.empty())
        throw RoundFileError(why + " while the round was set up, so nothing was written into it");
    if (std::string why_not = why_owner_cannot_stay(as_left_); !why_not.empty())
        throw RoundFileError(why_not + " (the header is written beside it and put in its place)");
    Replacement replacement;
    replacement.write = [&](int fd) { return write_all(fd, header); };
    const ReplaceOutcome outcome = replace_round_file(path_, fd_, as_left_, replacement);
    if (!outcome.replaced())
        throw RoundFileError("the header could not be written: " + outcome.failed);
    close_descriptor(fd_);
    fd_ = outcome.fd;
    header_written_ = true;
    if (const int error = note_change()) fail(error);
    if (outcome.sync_error) fail(outcome.sync_error);
    return {};
}

std::string RoundFile::moved_away() const {
    if (fd_ < 0) return "is not open";
    return changed_since(fd_, path_, as_left_);
}

int RoundFile::write_at(std::string_view bytes, off_t offset, bool& wrote) {
    wrote = false;
    if (const int error = set_appending(false)) return error;
    std::size_t written = 0;
    const int error = pwrite_all(fd_, bytes, offset, &written);
    wrote = written > 0;
    return error;
}

int RoundFile::write_at_end(std::string_view bytes, bool& wrote) {
    wrote = false;
    if (const int error = set_appending(true)) return error;
    std::size_t written = 0;
    const int error = write_all(fd_, bytes, &written);
    wrote = written > 0;
    return error;
}

// Linux lets a positional write on a descriptor opened for appending append all the same,
// so the descriptor is switched between the two, only when the kind of write changes.
int RoundFile::set_appending(bool on) {
    if (appending_ == on) return 0;
    // The descriptor has no other changeable flag set (see open_round_file).
    if (::fcntl(fd_, F_SETFL, on ? O_APPEND : 0) != 0) return errno;
    appending_ = on;
    return 0;
}

// What this run last did to the file is what a later look must find.
int RoundFile::note_change() {
    if (::fstat(fd_, &as_left_) != 0) return errno;
    return 0;
}

// After `bytes` went in at the end, which stood at `end`: whether the file ends there
// now. Another program may have written to it meanwhile: the bytes are then taken out
// again where they are still the file's last ones (taken_out), and otherwise are mixed
// with what it wrote; write_error_ says how the file changed.
RoundFile::Landing RoundFile::check_landing(std::string_view bytes, off_t end) {
    look_failed_ = false;
    if (const int error = note_change()) {
        failed_ = true;
        look_failed_ = true;
        write_error_ = "could not be looked at (" + reason(error) + ")";
        return Landing::mixed;
    }
    const off_t expected = end + static_cast<off_t>(bytes.size());
    if (as_left_.st_size == expected) return Landing::as_expected;
    write_error_ = "changed its size from " + std::to_string(end) + " to " +
                   std::to_string(as_left_.st_size - static_cast<off_t>(bytes.size())) +
                   " bytes (another program wrote to it or cut it short)";
    failed_ = true;
    if (bytes.empty() || as_left_.st_size < static_cast<off_t>(bytes.size())) return Landing::mixed;
    const off_t ours = as_left_.st_size - static_cast<off_t>(bytes.size());
    std::string last;
    if (pread_onto(fd_, last, bytes.size(), ours) != 0 || last != bytes) return Landing::mixed;
    if (::ftruncate(fd_, ours) != 0 || note_change() != 0) return Landing::mixed;
    return Landing::taken_out;
}

bool RoundFile::fail(int error) {
    failed_ = true;
    write_error_ = reason(error);
    return false;
}

bool RoundFile::append(std::string_view text, const RunInFile&) {
    if (fd_ < 0) {
        failed_ = true;
        write_error_ = "the file is not open";
        return false;
    }
    // At the end the file has at the moment of the write, so that nothing another program
    // appended is written over; the end this run left it at, which moved_away() has just
    // found unchanged, is where it must land.
    const std::string bytes = to_file_text(text);
    const off_t end = as_left_.st_size;
    bool wrote = false;
    const int error = write_at_end(bytes, wrote);
    if (error) {
        // A piece that went in only in part is taken out again.
        if (wrote) {
            struct stat now {};
            if (::fstat(fd_, &now) != 0 || now.st_size <= end || ::ftruncate(fd_, end) != 0)
                torn_ = true;
        }
        note_change();
        return fail(error);
    }
    switch (check_landing(bytes, end)) {
        case Landing::as_expected:
            return true;
        case Landing::taken_out:
            changed_meanwhile_ = true;
            return false;
        case Landing::mixed:
            torn_ = true;
            unseen_ = look_failed_;
            return false;
    }
    return false;
}

// The header as this run found it. 0 or errno.
int RoundFile::put_header_back() {
    if (original_header_.size() == stored_length_) {
        bool wrote = false;
        if (const int error = write_at(original_header_, 0, wrote)) return error;
        if (::fdatasync(fd_) != 0) return errno;
        return note_change();
    }
    // The header changed its length, so the body moved: the old file comes back whole,
    // separator out and Ctrl-Zs back, in one rename.
    const std::string ctrl_zs(static_cast<std::size_t>(opened_size_ - readable_end_), kCtrlZ);
    bool renamed = false;
    std::string why;
    if (const int error = replace_whole(original_header_, ctrl_zs, renamed, why)) {
        if (renamed) separator_in_ = false;
        return error;
    }
    separator_in_ = false;
    return 0;
}

// The separator out, and the Ctrl-Zs that stood at the end back. 0 or errno.
int RoundFile::undo_separator() {
    const off_t body_end = static_cast<off_t>(stored_length_) + body_length();
    if (::ftruncate(fd_, body_end) != 0) return errno;
    const std::string ctrl_zs(static_cast<std::size_t>(opened_size_ - readable_end_), kCtrlZ);
    bool wrote = false;
    if (const int error = write_at(ctrl_zs, body_end, wrote)) return error;
    if (::fdatasync(fd_) != 0) return errno;
    return note_change();
}

bool RoundFile::put_back(const RunInFile&) { return undo(); }

bool RoundFile::undo() {
    if (fd_ < 0) return lock_.get() >= 0;  // no file was made
    if (created_ || found_empty_) {
        // Before this run there was no file (or an empty one, as good as none).
        remove_new_file();
        return true;
    }
    // The header first: a kill between the two steps leaves a separator that the next run
    // counts as an abandoned run, as every reader does.
    if (counted_up_) {
        if (const int error = put_header_back()) return fail(error);
        counted_up_ = false;
    }
    if (separator_in_) {
        if (const int error = undo_separator()) return fail(error);
        separator_in_ = false;
    }
    return true;
}

bool RoundFile::close() {
    if (fd_ >= 0) {
        if (::fdatasync(fd_) != 0) fail(errno);
        if (const int error = close_descriptor(fd_)) fail(error);
        fd_ = -1;
        appending_ = false;
    }
    // The lock goes last: until the file is closed, no other writer may have it.
    lock_.reset(-1);
    return !failed_;
}

bool RoundFile::remove_new_file() {
    if (fd_ >= 0 && changed_since(fd_, path_, as_left_).empty()) {
        // The file this run made goes again; the empty one that it found stays, emptied of
        // the header again, since this run did not make it. A file that another program
        // wrote into meanwhile is theirs to keep.
        if (created_) {
            ::unlink(path_.c_str());
        } else if (header_written_ && ::ftruncate(fd_, 0) == 0 && ::fdatasync(fd_) != 0) {
            failed_ = true;
        }
    }
    if (fd_ >= 0) close_descriptor(fd_);
    fd_ = -1;
    lock_.reset(-1);
    struct stat named {};
    return ::lstat(path_.c_str(), &named) != 0 && errno == ENOENT;
}

int save_level_beside(const std::string& round_path, int level, std::string_view text,
                      std::string& saved_path) {
    const std::string bytes = to_file_text(text);
    const std::string base = round_path + ".level" + std::to_string(level);
    for (int attempt = 1; attempt <= kSaveAttempts; ++attempt) {
        saved_path = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        const int error = file_io::write_new_file(saved_path, bytes, 0664);
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

}  // namespace zorfe
