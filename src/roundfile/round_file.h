// The round file on disk, for the length of one run: opened or created under an exclusive
// lock that no other run can share, its header read and counted up without losing or
// mixing a byte, its body looked over before anything is appended, appended to in whole
// pieces, and closed with an honest outcome. Every change this run makes before its level
// is written can be taken back, so that a failure leaves the file as it was.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    explicit RoundFile(std::string path);
    ~RoundFile();  // closes whatever is still open; a new file left unregistered is kept
    RoundFile(const RoundFile&) = delete;
    RoundFile& operator=(const RoundFile&) = delete;

    // Opens the existing file, or creates it empty when there is none, and takes the
    // run's lock; temporary copies that killed runs left beside it are removed. True when
    // the file existed with something in it: an empty one (a registration that was killed)
    // is taken as new. Throws RoundFileError when the file exists but cannot be used
    // (read-only, not a regular file, more than one name, in use by another run, ...) or
    // cannot be created; nothing on disk is changed then.
    bool open_or_create();

    // Existing file: reads the header into the state and the layout of the body, as the
    // checker reads them. Throws RoundFileError (with the line of the problem) when the
    // header cannot be read in full, when its level field cannot be counted up, or when
    // the file would hide, tear or misplace an appended level; nothing on disk is changed
    // then.
    void read_header(RoundState& state);

    // The problems that read_header found and that do not stand in the way of a level:
    // the file keeps them, and an appended level adds none.
    const std::vector<RoundProblem>& kept_problems() const { return kept_problems_; }

    // Existing file: writes the header again with the level field one higher, keeping
    // every byte after the stored header, complete on disk before it returns; then
    // appends the level separator. On a failure the file is put back and RoundFileError
    // thrown (changed() when putting it back failed too).
    void count_level_up(const RoundState& state);

    // New file: writes the header with level field 1; on a failure nothing of it stays.
    void write_new_header(const RoundState& state);

    // Why the level cannot go into the file any more: empty while the name still names
    // the file this run holds, at the size this run left it.
    std::string moved_away() const;

    // Appends the text (LF stored as CR LF) in one piece; when it cannot be written
    // whole, what went in is taken out again and false is returned (torn() when even that
    // failed).
    bool append(std::string_view text);
    bool torn() const { return torn_; }

    // Takes back what this run changed before its level: the level field counted up and
    // the separator, or the new file itself. False when that failed.
    bool put_back();

    // Closes the file; false when anything written could not be made durable or the
    // close failed (or an earlier write failed).
    bool close();

    // Why the last append, put_back or close failed.
    const std::string& last_error() const { return write_error_; }

    // A registration that did not complete: the new file (or the empty one taken as new)
    // is removed again.
    void remove_new_file();

    bool is_open() const { return fd_ >= 0; }
    bool created() const { return created_; }
    const std::string& path() const { return path_; }

private:
    bool create_new();
    int rewrite_beside(const std::string& header, bool& renamed);
    void refuse_damaged(const RoundScan& scan) const;
    bool fail(int error);
    off_t current_size() const;
    int set_appending(bool on);
    int write_at(std::string_view bytes, off_t offset);

    std::string path_;
    int fd_ = -1;  // the run's lock is held on this descriptor for as long as it is open
    bool appending_ = false;  // O_APPEND is set on fd_
    bool created_ = false;
    bool failed_ = false;
    bool torn_ = false;
    std::string write_error_;
    bool header_read_ = false;
    std::size_t stored_length_ = 0;  // of the header as it stands in the file now
    bool canonical_ = false;         // the stored header is exactly what the writer writes
    std::string original_header_;    // the header's bytes as this run found them
    std::vector<RoundProblem> kept_problems_;
    off_t readable_end_ = 0;         // the size without the Ctrl-Zs at its very end
    bool counted_up_ = false;
    off_t opened_size_ = 0;
    off_t left_size_ = -1;  // the size this run's last change left the file at
};

// Saves a level that could not go into the round file in a new file beside it
// ("<round file>.level<N>", or with "-2", "-3", ... when that exists), durable on disk.
// 0 or errno; the name goes to `saved_path`.
int save_level_beside(const std::string& round_path, int level, std::string_view text,
                      std::string& saved_path);

}  // namespace zorfe
