// A round file held for reading it whole and replacing it: opened under the same
// exclusive lock that a recording run takes (so neither can run while the other has the
// file), read in one piece, and replaced by new bytes in one rename, the file as it was
// kept beside it as one step of undo.
#pragma once

#include <string>
#include <string_view>

#include "round_file.h"

namespace zorfe {

// Where the file as it was is kept: its name with every full stop turned into a hyphen
// and ".bak" added (ROUND012.T03 becomes ROUND012-T03.bak), in the same folder. The name
// then holds no ".T", so a pattern for round files (ROUND*.T*) never takes the kept copy
// for a round.
std::string kept_copy_name(const std::string& path);

// The new file took the old one's place, but the folder could not be synced: after a
// crash either of the two may carry the name.
class ChangeNotDurable : public RoundFileError {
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

    // Opens, locks and reads the file. For an update a file that is read-only (or cannot
    // be written by us) is refused too. Throws RoundFileError; nothing on disk changes.
    void open(Use use);

    const std::string& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }

    // Puts `new_bytes` in the file's place: written beside it, synced, locked and renamed
    // over it, the folder synced; the file as it was is kept under kept_copy_name()
    // (with its permissions and times). Returns the name it is kept under. Throws
    // ChangeNotDurable as told there, or RoundFileError with the file as it was.
    std::string replace(std::string_view new_bytes);

private:
    std::string path_;
    int fd_ = -1;
    std::string bytes_;
};

}  // namespace zorfe
