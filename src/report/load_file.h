// Opening round files for reading back, and what stops a file from being read at all. A
// file is streamed through the reader: nothing of its text is kept.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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
// rather than reading them without end. The file is read through one bounded buffer and
// its levels handed to `on_level` as they are read (it may be empty).
ReadRoundFile read_round_file(const std::string& path, const LevelSink& on_level);

// Gives the sink for a file's levels once its header is known: the header as the reader
// reads it, given before the first level (a damaged file's may be incomplete; its levels
// then count for nothing).
using SinkForHeader = LevelSink (*)(void* context, const RoundState& header);

// The same, the sink made for the file's header by `sink_for` (a null one: none). A
// sound file is readable only when the whole reading found that same header.
ReadRoundFile read_round_file(const std::string& path, void* context, SinkForHeader sink_for);

// The same with any callable `sink_for(header)` that gives a LevelSink.
template <typename SinkFor>
ReadRoundFile read_round_file_by_header(const std::string& path, SinkFor&& sink_for) {
    return read_round_file(path, &sink_for, [](void* context, const RoundState& header) {
        return LevelSink((*static_cast<std::remove_reference_t<SinkFor>*>(context))(header));
    });
}

// A season is a few dozen files, each read through its own buffer: they are read side by
// side on up to this many threads.
constexpr unsigned kMaxReaders = 8;

// Receives each file of read_round_files, in the order given; false stops the reading
// (the files not yet handed on are dropped).
using RoundFileHandler = std::function<bool(std::size_t index, const ReadRoundFile& file)>;

// Reads the files side by side, on a few threads, and hands them on one at a time in the
// order given, so that the handler needs no lock of its own. Nothing of a file is kept.
void read_round_files(const std::vector<std::string>& paths, const RoundFileHandler& on_file);

// The same, with work of the caller's own for each file on the thread that reads it:
// `read_one(path)` reads the file (through read_round_file, with a sink of its own) and
// adds up whatever it needs of it, touching nothing that another file's reading touches;
// what it gives back is handed to `on_file` in the order given, then let go. At most a
// few files' results are held at a time, however many files there are.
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
