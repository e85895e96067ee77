// The round file on disk, for the length of one run: opened or created under an exclusive
// lock that no other run can share, its header read and counted up without losing or
// mixing a byte, appended to in whole pieces, and closed with an honest outcome.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "round_state.h"

namespace zorfe {

// A round file that cannot be used; the message says what is wrong and names no file
// (the caller adds the name).
class RoundFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RoundFile {
public:
    explicit RoundFile(std::string path);
    ~RoundFile();  // closes whatever is still open; a new file left unregistered is kept
    RoundFile(const RoundFile&) = delete;
    RoundFile& operator=(const RoundFile&) = delete;

    // Opens the existing file, or creates it empty when there is none, and takes the
    // run's lock. True when the file existed. Throws RoundFileError when the file exists
    // but cannot be used (read-only, not a regular file, in use by another run, ...) or
    // cannot be created; nothing on disk is changed then.
    bool open_or_create();

    // Existing file: reads the header into the state. Throws RoundFileError when the
    // header is damaged or out of limits; nothing on disk is changed then.
    void read_header(RoundState& state);

    // Existing file: writes the header again with the level field one higher, keeping
    // every byte after the stored header, complete on disk before it returns; then
    // appends the level separator.
    void count_level_up(const RoundState& state);

    // New file: writes the header with level field 1.
    void write_new_header(const RoundState& state);

    // Appends the text (LF stored as CR LF) in one piece; when it cannot be written
    // whole, the file is put back as it was and false is returned.
    bool append(std::string_view text);

    // Closes the file; false when anything written could not be made durable or the
    // close failed (or an earlier write failed).
    bool close();

    // A registration that did not complete: the new file is removed again.
    void remove_new_file();

    bool is_open() const { return fd_ >= 0; }
    bool created() const { return created_; }
    const std::string& path() const { return path_; }

private:
    bool create_new();
    void rewrite_beside(const std::string& header);
    void drop_final_ctrl_z();

    std::string path_;
    int fd_ = -1;  // the run's lock is held on this descriptor for as long as it is open
    bool created_ = false;
    bool failed_ = false;
    std::string write_error_;  // why the last append failed
    bool header_read_ = false;
    std::size_t stored_length_ = 0;  // of the header as read
    bool canonical_ = false;         // the stored header is exactly what the writer writes
};

}  // namespace zorfe
