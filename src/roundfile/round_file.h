// The third piece of the round file's mechanism, beside opening (round_file_open) and
// replacing (round_file_replace), all over base/file_io: writing a round file in place for
// the length of one run, and undoing it. The file is held under the writers' lock from
// open_or_create to close, and every change this run makes before its level is written
// can be taken back, so that a failure leaves the file as it was. A run calls, in order:
//
//   open_or_create()                          the lock, and the file if there is one
//     existing():  read_for_append(state, existing)  the header, and the whole layout
//                  count_level_up(state, layout)     the separator, then the field
//     new_file():  write_new_header(state, new_file) the file made whole, or not at all
//   moved_away()                              before the block: still the file we hold?
//   append(block, started)                    the level block in one piece
//   put_back(started)                         only when the level cannot go in: undo
//   close()                                   durable, honestly reported; the lock goes
//
// remove_new_file() in place of the rest, when a registration does not complete. The types
// hold the order: what open_or_create found gives either the ExistingFile that only
// read_for_append takes or the NewFile that only write_new_header takes; count_level_up
// takes the LayoutRead that only read_for_append gives, and append and put_back the
// RunInFile that only count_level_up and write_new_header give. A step out of this order
// that the types let through (a token of another RoundFile) throws RoundFileError before
// it touches the file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/descriptor.h"
#include "round_reader.h"
#include "round_state.h"

namespace zorfe {

// A round file that cannot be used; the message says what is wrong and names no file
// (the caller adds the name, and the line when there is one).
class RoundFileError : public std::runtime_error {
public:
    explicit RoundFileError(const std::string& what, std::size_t line = 0, bool changed = false)
        : std::runtime_error(what), line_(line), changed_(changed) {}
    std::size_t line() const { return line_; }  // the file's line the problem is on, or 0
    // The file could not be put back as it was before the run: what it holds is unknown.
    bool changed() const { return changed_; }

private:
    std::size_t line_;
    bool changed_;
};

class RoundFile {
public:
    // That open_or_create found a file with something in it, as read_for_append needs it.
    class ExistingFile {
        friend class RoundFile;
        ExistingFile() = default;
    };
    // That open_or_create found no file (or an empty one), as write_new_header needs it.
    class NewFile {
        friend class RoundFile;
        NewFile() = default;
    };
    // What open_or_create found: one of the two, and with it the steps that follow.
    class Found {
    public:
        explicit operator bool() const { return existing() != nullptr; }  // an existing file
        const ExistingFile* existing() const { return std::get_if<ExistingFile>(&found_); }
        const NewFile* new_file() const { return std::get_if<NewFile>(&found_); }

    private:
        friend class RoundFile;
        explicit Found(std::variant<ExistingFile, NewFile> found) : found_(found) {}
        std::variant<ExistingFile, NewFile> found_;
    };
    // That the file's layout was read, as count_level_up needs it.
    class LayoutRead {
        friend class RoundFile;
        LayoutRead() = default;
    };
    // That this run's start is in the file (the level field counted up, or the new file's
    // header), as append and put_back need it.
    class RunInFile {
        friend class RoundFile;
        RunInFile() = default;
    };

    explicit RoundFile(std::string path);
    ~RoundFile();  // closes whatever is still open; a new file left unregistered is kept
    RoundFile(const RoundFile&) = delete;
    RoundFile& operator=(const RoundFile&) = delete;

    // Opens the existing file under the writers' lock, or, when there is none, takes the
    // lock alone, so that write_new_header can make the file; temporary names that killed
    // runs left beside it are removed first. An existing file when it had something in
    // it: an empty one (a registration of an earlier version that was killed) is taken as
    // new. Throws RoundFileError when the file exists but cannot be used (read-only, not a
    // regular file, more than one name, in use, writable by others, not the user's or
    // group's, ...) or cannot be locked; nothing on disk is changed then.
    Found open_or_create();

    // Existing file: reads the whole file, the header into the state (in the written form
    // or one of header_forms.h) and the layout of the body, as the checker reads them.
    // Throws RoundFileError (with the line of the problem) when the header cannot be read
    // in full, when its level field cannot be counted up, or when the file would hide,
    // tear or misplace an appended level; nothing on disk is changed then.
    LayoutRead read_for_append(RoundState& state, const ExistingFile& existing);

    // The problems that read_for_append found and that do not stand in the way of a level:
    // the file keeps them, and an appended level adds none.
    const std::vector<RoundProblem>& kept_problems() const { return kept_problems_; }

    // Existing file: appends the level separator, then writes the header again with the
    // level field counted up, keeping every byte after the stored header, each step
    // complete on disk before the next, so that a kill between them leaves a run that every
    // reader counts alike. A file that an earlier run left half done this way (a
    // separator without its count, or a count without its separator) is mended first, and
    // state.level_number becomes the number of runs before this one, as every command
    // counts them: this run records level_number + 1. On a failure the file is put back
    // and RoundFileError thrown (changed() when putting it back failed too).
    RunInFile count_level_up(RoundState& state, LayoutRead layout);

    // New file: makes the round file with the header, level field 1, written beside the
    // name and linked into place (in place of an empty one, swapped for it), so that no
    // reader ever finds it empty or torn. On a failure no round file of this run stays.
    RunInFile write_new_header(const RoundState& state, const NewFile& new_file);

    // Why the level cannot go into the file any more: empty while the name still names
    // the file this run holds, as this run left it.
    std::string moved_away() const;

    // Appends the text (LF stored as CR LF) in one piece; when it cannot be written
    // whole, what went in is taken out again and false is returned (torn() when even that
    // failed).
    bool append(std::string_view text, const RunInFile& started);
    bool torn() const { return torn_; }
    // Torn, as far as this run can tell: the piece went in whole, but the file could not be
    // looked at afterwards (last_error() says why).
    bool unseen() const { return unseen_; }
    // The append failed because another program wrote to the file or cut it short at the
    // same moment; the piece was taken out again, and last_error() says how it changed.
    bool changed_meanwhile() const { return changed_meanwhile_; }

    // Takes back what this run changed before its level: the separator and the level
    // field counted up (and any Ctrl-Z at the end comes back), or the new file itself.
    // False when that failed.
    bool put_back(const RunInFile& started);

    // Closes the file; false when anything written could not be made durable or the
    // close failed (or an earlier write failed).
    bool close();

    // Why the last append, put_back or close failed.
    const std::string& last_error() const { return write_error_; }

    // A registration or a first level that did not complete: the file this run made is
    // removed again, unless another program wrote into it; an empty one that it found is
    // left empty, as it was. True when no round file is left under the name.
    bool remove_new_file();

    const std::string& path() const { return path_; }

private:
    bool undo();
    // What counting the level field up writes: the header with the field counted up, and
    // the separators that go after the body (this run's, and one that a kill left out).
    struct CountUp {
        int runs_before = 0;  // the runs before this one, as every reader counts them
        std::string header;
        std::string tail;
    };
    CountUp plan_count_up(const RoundState& state) const;
    int count_up_in_place(const CountUp& plan);
    void refuse_damaged(const std::vector<RoundProblem>& problems) const;
    bool fail(int error);
    enum class Landing { as_expected, taken_out, mixed };
    int write_at(std::string_view bytes, off_t offset, bool& wrote);
    int write_at_end(std::string_view bytes, bool& wrote);
    int set_appending(bool on);
    int note_change();
    Landing check_landing(std::string_view bytes, off_t end);
    int replace_whole(const std::string& header, std::string_view tail, bool& renamed,
                      std::string& why);
    off_t body_length() const;
    int undo_separator();
    int put_header_back();

    std::string path_;
    Descriptor lock_{-1};       // the writers' lock, held from open_or_create to close
    int fd_ = -1;               // the round file; locked too where no reader's lock is in the way
    struct stat as_left_ {};    // the file as this run last left it
    bool appending_ = false;    // O_APPEND is set on fd_
    bool created_ = false;      // this run made the file
    bool found_empty_ = false;  // the file was there, empty
    bool header_written_ = false;  // and this run put its header in its place
    bool failed_ = false;
    bool torn_ = false;
    bool unseen_ = false;
    bool look_failed_ = false;  // the last check_landing could not look at the file
    bool changed_meanwhile_ = false;
    std::string write_error_;
    bool header_read_ = false;
    std::size_t stored_length_ = 0;  // of the header as it stands in the file now
    bool canonical_ = false;         // the stored header is exactly what the writer writes
    std::string original_header_;    // the header's bytes as this run found them
    std::vector<RoundProblem> kept_problems_;
    off_t readable_end_ = 0;     // the size without the Ctrl-Zs at its very end
    int runs_ = 0;               // the runs the file holds, as the one reader counts them
    bool separator_in_ = false;  // this run's separator(s) are in the file
    bool counted_up_ = false;    // and the header with the level field counted up
    off_t opened_size_ = 0;
};

// Saves a level that could not go into the round file in a new file beside it
// ("<round file>.level<N>", or with "-2", "-3", ... when that exists), durable on disk:
// `text` is a round file's text of its own, the round's header with the level's number in
// the level field and the level block after it, which zorfe --restore puts back. 0 or
// errno; the name goes to `saved_path`.
int save_level_beside(const std::string& round_path, int level, std::string_view text,
                      std::string& saved_path);

}  // namespace zorfe
