// Opening round files for reading back, and what stops a file from being read at all. A
// file is streamed through the reader in one pass, what it holds handed to the caller's
// RoundHandler as it is read: nothing of its text is kept.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "roundfile/round_reader.h"
#include "side_by_side.h"

namespace zorfe {

struct ReadRoundFile {
    bool readable = false;  // false: `error` says why, and `scan` means nothing
    std::string error;      // as a message gives it after the file's name
    dev_t device = 0;
    ino_t inode = 0;  // with device: the same file under two names is the same file
    RoundScan scan;
};

// Refuses anything that is not a regular file, and files far larger than any round file,
// rather than reading them without end. The file is read through one bounded buffer, its
// header, levels and problems handed to `handler` in file order as they are read.
ReadRoundFile read_round_file(const std::string& path, RoundHandler& handler);

// The same reading, of the file's header and of its end only: from the first level block
// among the bytes that its last `runs` runs can take at most (kLongestRunBytes each), so
// that its cost does not grow with the file. What the scan and the handler are told is
// counted from that block, as if the file began with it: its runs are the runs read (the
// file's last ones), its levels numbered from 1. For a caller that wants the latest levels.
ReadRoundFile read_round_file_end(const std::string& path, RoundHandler& handler, int runs);

// A season is a few dozen files, each read through its own buffer: they are read side by
// side on up to this many threads.
constexpr unsigned kMaxReaders = 8;

// Reads the files side by side, on a few threads, with work of the caller's own for each
// file on the thread that reads it: `read_one(path)` reads the file (through
// read_round_file, with a handler of its own) and adds up whatever it needs of it,
// touching nothing that another file's reading touches; what it gives back is handed to
// `on_file(index, result)` in the order given, one at a time (so that it needs no lock of
// its own), then let go; false from on_file stops the reading. At most a few files'
// results are held at a time, however many files there are.
template <typename ReadOne, typename OnFile>
void read_round_files(const std::vector<std::string>& paths, ReadOne&& read_one, OnFile&& on_file) {
    using PerFile = decltype(read_one(paths.front()));
    // A slot for each file, a result only for those read and not yet handed on.
    std::vector<std::unique_ptr<PerFile>> results(paths.size());
    run_side_by_side(
        paths.size(),
        [&](std::size_t i) { results[i] = std::make_unique<PerFile>(read_one(paths[i])); },
        [&](std::size_t i) {
            const bool go_on = on_file(i, *results[i]);
            results[i].reset();
            return go_on;
        },
        kMaxReaders);
}

}  // namespace zorfe
