// Putting new bytes in a round file's place, the one way every writer does it: a new file
// written beside the old one with its owner and mode, synced, locked and renamed over it
// after a last look that nobody changed the old one meanwhile, then the folder synced. A
// crash leaves the old file or the new one under the name, never a mixture, and every
// temporary name it leaves is one that the next writer clears away.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

namespace zorfe {

struct Replacement {
    // Writes the new file's bytes into `fd`, a new empty file; 0 or errno.
    std::function<int(int fd)> write;
    // Keep the file as it was under kept_copy_name(): as a second name of it where the
    // file system has hard links (nothing is written twice), else as a synced copy with
    // its times.
    bool keep_old = false;
    // The last look before the rename: why the old file may not be replaced after all
    // (empty: it may). Besides it, changed_since() is always asked.
    std::function<std::string()> still_as_read;
};

struct ReplaceOutcome {
    std::string failed;  // what went wrong, in words, when the old file stayed; else empty
    int error = 0;       // and its errno, where it has one
    bool changed_meanwhile = false;  // failed because another program changed the old file
    int fd = -1;                     // the new file under the name, locked; the caller's to close
    std::string kept;                // where the old file is kept (keep_old): the kept name, or the
                                     // temporary one when that could not be renamed
    int sync_error = 0;              // errno when the folder could not be synced after the rename
    bool replaced() const { return fd >= 0; }
};

// `held`: the old file, open and locked, as `seen` saw it when it was read.
ReplaceOutcome replace_round_file(const std::string& path, int held, const struct stat& seen,
                                  const Replacement& replacement);

}  // namespace zorfe
