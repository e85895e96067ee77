// Opening a round file for reading back, and what stops a file from being read at all:
// read whole into memory, or streamed through the reader with nothing kept of its text.
#pragma once

#include <sys/types.h>

#include <string>

#include "roundfile/round_reader.h"

namespace zorfe {

struct LoadedFile {
    bool ok = false;
    std::string bytes;
    std::string error;  // why it cannot be read, when not ok
    dev_t device = 0;   // with inode: the same file under two names is the same file
    ino_t inode = 0;
};

// Refuses anything that is not a regular file, and files far larger than any round file,
// rather than reading them without end.
LoadedFile load_round_file(const std::string& path);

struct ReadRoundFile {
    bool readable = false;  // false: `error` says why, and `scan` means nothing
    std::string error;
    dev_t device = 0;
    ino_t inode = 0;
    RoundScan scan;
};

// The same refusals as load_round_file; the file is read through one bounded buffer and
// its levels handed to `on_level` as they are read (it may be empty).
ReadRoundFile read_round_file(const std::string& path, const LevelSink& on_level);

}  // namespace zorfe
