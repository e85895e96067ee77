// Opening round files for reading back, and what stops a file from being read at all. A
// file is streamed through the reader: nothing of its text is kept.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "roundfile/round_reader.h"

namespace zorfe {

struct ReadRoundFile {
    bool readable = false;  // false: `error` says why, and `scan` means nothing
    std::string error;      // as a message gives it after the file's name
    dev_t device = 0;
    ino_t inode = 0;  // with device: the same file under two names is the same file
    RoundScan scan;
};

// Refuses anything that is not a regular file, and files far larger than any round file,
// rather than reading them without end. The file is read through one bounded buffer and
// its levels handed to `on_level` as they are read (it may be empty).
ReadRoundFile read_round_file(const std::string& path, const LevelSink& on_level);

// Receives each file of read_round_files, in the order given, with its levels when they
// were asked for; false stops the reading (the files not yet handed on are dropped).
using RoundFileHandler = std::function<bool(std::size_t index, const ReadRoundFile& file,
                                            const std::vector<StoredLevel>& levels)>;

// Reads the files side by side, on a few threads, and hands them on one at a time in the
// order given, so that the handler needs no lock of its own. At most one file's levels
// per thread are held at a time, never a file's text.
void read_round_files(const std::vector<std::string>& paths, bool with_levels,
                      const RoundFileHandler& on_file);

}  // namespace zorfe
