// A round file held for reading it whole and, for a change, replacing it: opened for a
// change under the same writers' lock that a recording run takes (so neither can run while
// the other has the file), read in one piece, and replaced by new bytes in one rename
// after a last look that nobody changed it meanwhile, the file as it was kept beside it as
// one step of undo. Opened only to be read, it takes no lock, so that no reader holds up a
// writer.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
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

    // Opens the file for an update under the lock without reading it: read() then streams
    // it through the one reader, and replace_block() writes the new file beside it from
    // the old one, so that nothing held grows with the file. Throws as open() does.
    void open_streamed();

    // The file through the one reader, as read_round reads it, to `handler`; a digest of
    // its bytes is kept, for the last look before the file is replaced. Throws
    // RoundFileError when the file was not opened with open_streamed().
    RoundScan read(RoundHandler& handler);

    const std::string& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }

    // Puts `new_bytes` in the file's place (replace_round_file); the file as it was is
    // kept under kept_copy_name(). Returns the name it is kept under. Throws
    // ChangeNotDurable as told there, ChangedMeanwhile, or RoundFileError with the file as
    // it was.
    std::string replace(std::string_view new_bytes);

    // The file opened with open_streamed() and read, with the stored block of `level` (as
    // the reading gave it) replaced by `block`, or taken out when `block` is empty, every
    // other byte as it was; put in the file's place as replace() puts new bytes. Throws
    // LevelEditError when the block is not where the reading put it, else as replace().
    std::string replace_block(const StoredLevel& level, int nodes, std::string_view block);

private:
    std::string still_as_read() const;
    std::string put_in_place(const std::function<int(int fd)>& write);

    std::string path_;
    Descriptor lock_{-1};  // the writers' lock, for an update
    int fd_ = -1;
    struct stat as_held_ {};  // the file as it was opened, or as replace() left it
    std::string bytes_;
    bool streamed_ = false;  // read() streams it; bytes_ holds nothing then
    uint64_t digest_ = 0;    // of the bytes read() read
    std::size_t read_size_ = 0;
};

}  // namespace zorfe
