// A round file held for reading it whole and, for a change, replacing it: opened for a
// change under the same writers' lock that a recording run takes (so neither can run while
// the other has the file), read in one piece, and replaced by new bytes in one rename
// after a last look that nobody changed it meanwhile, the file as it was kept beside it as
// one step of undo. Opened only to be read, it takes no lock, so that no reader holds up a
// writer.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "round_file.h"
#include "round_file_open.h"

namespace zorfe {

// The new file took the old one's place, but the folder could not be synced: after a
// crash either of the two may carry the name.
class ChangeNotDurable : public RoundFileError {
public:
    using RoundFileError::RoundFileError;
};

// Another program changed the file (replaced it, wrote to it, cut it short) while it was
// held: nothing was written, so that what the other program did stays as it left it.
class ChangedMeanwhile : public RoundFileError {
public:
    using RoundFileError::RoundFileError;
};

class HeldRoundFile {
public:
    explicit HeldRoundFile(std::string path) : path_(std::move(path)) {}
    ~HeldRoundFile();  // lets go of the lock
    HeldRoundFile(const HeldRoundFile&) = delete;
    HeldRoundFile& operator=(const HeldRoundFile&) = delete;

    enum class Use { read, update };

    // Opens and reads the file, for an update under the lock (see open_round_file for
    // what is refused). Throws RoundFileError; nothing on disk changes.
    void open(Use use);

    const std::string& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }

    // Puts `new_bytes` in the file's place (replace_round_file); the file as it was is
    // kept under kept_copy_name(). Returns the name it is kept under. Throws
    // ChangeNotDurable as told there, ChangedMeanwhile, or RoundFileError with the file as
    // it was.
    std::string replace(std::string_view new_bytes);

private:
    std::string still_as_read() const;

    std::string path_;
    Descriptor lock_{-1};  // the writers' lock, for an update
    int fd_ = -1;
    struct stat look_ {};
    std::string bytes_;
};

}  // namespace zorfe
