// Opening a round file, the one way every command does it, and making a new one. What
// stops a file from being used is said here once per cause. For a change the file is
// opened for writing under the write lock, which only those who may write it can take;
// the temporary names that killed writers left beside it are cleared away before anything
// else is looked at; and the file must be one that nobody but its user (or group) can
// change. Appending (a recording run), replacing (--correct, --remove, --restore) and
// reading (the reports, --levels) are the callers' policies on top of this. The write lock
// is taken on a lock file beside the round file (lock_file_name), which only its writers
// can open, and also on the round file itself where no reader's read lock stands in the
// way, so that a writer of an earlier version, which locks only the round file, is kept
// out too.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "base/descriptor.h"
#include "round_reader.h"

namespace zorfe {

enum class RoundAccess {
    // No lock: a reader never holds up a writer. Writers change a round file in whole
    // writes and renames, so whatever a reader reads is a state the file was in.
    read,
    // Open for writing and under the write lock for as long as the descriptor is open.
    update,
};

struct OpenedRoundFile {
    int fd = -1;  // the caller's to close; -1 when `error` says why
    // For an update: the writers' lock (lock_file_name), held while this is open. Also
    // with `error_number` ENOENT: no file of the name, and nobody else may make one now.
    Descriptor lock{-1};
    int error_number = 0;  // errno of the cause where it has one (ENOENT: no file of the name)
    std::string error;     // what stops the file from being used, without its name
    struct stat look {};   // the open file, as it was once opened (and locked)
    int sync_error = 0;    // create_round_file: errno when the new name could not be synced
};

// `error` is the whole of what is wrong, in the same words for every command that meets
// it ("no such file", "is a folder, not a round file", "is in use by another run of zorfe
// (process 1234, user ann); try again once that run has ended"), for a message to put the
// file's name in front of.
OpenedRoundFile open_round_file(const std::string& path, RoundAccess access);

// A round file of that name that did not exist, made while `lock` (the writers' lock that
// open_round_file gave with ENOENT) is held: written beside it with `bytes` in it and
// synced, locked before its name appears, and given the name at once, whole, or not at
// all. error_number EEXIST when another file took the name first.
OpenedRoundFile create_round_file(const std::string& path, std::string_view bytes, Descriptor lock);

// The lock file beside a round file: ".ROUND012.T03.lock" for ROUND012.T03. A writer of the
// round file takes its write lock for as long as it works on the file; made with the
// round file's owner and group, readable and writable only by the classes of users who may
// write the round file, so that nobody who may only read it can hold a writer up; never
// removed. A dot-name, so that no pattern for round files (ROUND*, *.T03) matches it.
std::string lock_file_name(const std::string& path);

// Why the running user cannot put a new file in this one's place with exactly its owner,
// group and mode (a replaced file must not change hands): empty when they can.
std::string why_owner_cannot_stay(const struct stat& st);

// What a file far larger than any round file is refused as.
std::string too_large_for_a_round_file();

// Why the open file is not what `seen` saw at `path` any more: empty while the name still
// names it, unchanged.
std::string changed_since(int fd, const std::string& path, const struct stat& seen);

// The bytes of an open round file from its start, for the one reader, as pread(2) gives
// them: the descriptor's position is left alone.
class HeldFileSource : public ByteSource {
public:
    explicit HeldFileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override;

private:
    int fd_;
    off_t offset_ = 0;
};

// Where the file as it was is kept after a change: its name with every full stop turned
// into a hyphen and ".bak" added (ROUND012.T03 becomes ROUND012-T03.bak), in the same
// folder. The name then holds no ".T", so a pattern for round files (ROUND*.T*) never
// takes the kept copy for a round.
std::string kept_copy_name(const std::string& path);

// What every temporary file of a round file's writers is named after (the kept copy's
// name, so that no pattern for round files matches them either).
std::string temp_name_base(const std::string& path);

}  // namespace zorfe
