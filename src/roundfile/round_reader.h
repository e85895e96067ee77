// The one reader of round files. The checker, the reports, the level commands and a
// recording run all read a file through it: the header, every run that reached the file
// and the level block it left, and each way in which the bytes differ from what zorfe
// writes, in the words of round_problems.h. A file is accepted only when nothing at all is
// wrong with it, so whatever is accepted can be written again, byte for byte, by the
// writer.
//
// The reader streams: it holds one bounded buffer and the line it is on, hands each level
// to the caller as it is read, and keeps nothing that grows with the file. Stretches that
// are exactly as the writer writes them go through a fast path (round_reader_fast.h) that
// decides as the careful reading does; the rest goes through the careful reading, which
// names each problem.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "level_block.h"
#include "round_problems.h"
#include "round_state.h"

namespace zorfe {

struct RoundProblem {
    std::size_t line = 0;  // 1-based line of the file
    std::string what;      // printable ASCII only: bytes taken from the file are escaped
    ProblemReach reach = ProblemReach::stays;
};

struct StoredLevel {
    std::size_t line = 0;  // the line of its minutes
    int run = 0;           // the run that recorded it, counted from 1
    LevelResult result;
};

struct RoundContents {
    RoundState header;  // level_number holds the stored level field
    int runs = 0;       // runs that reached the file: one, plus one per level separator
    std::vector<StoredLevel> levels;
};

struct RoundRead {
    RoundContents round;
    std::vector<RoundProblem> problems;  // in line order; empty when the file is sound
    bool ok() const { return problems.empty(); }
};

// Past this many problems a file is plainly not a round file; the rest of it is skipped
// (with a last problem that says so) so that the report stays readable.
constexpr std::size_t kMaxProblems = 100;

// Largest file worth reading: far above what 32767 runs of four nodes can write.
constexpr std::size_t kMaxRoundFileBytes = 16u << 20;

// What a read looks for.
enum class ReadScope {
    // Every problem and every level: the checker, the reports and the level commands.
    everything,
    // What decides whether a level appended to the file would read as it should: the
    // header in full, what text mode hides, and where the runs and their blocks stand (a
    // block of nodes + 1 lines, the empty lines between blocks), but not the items of a
    // block's lines; no level is handed out. So a recording run reads a long file at the
    // speed of looking at its bytes.
    layout,
};

struct ReadOptions {
    ReadScope scope = ReadScope::everything;
    // Tests and the fuzzer set this to read everything the careful way, to compare.
    bool careful_only = false;
};

// Reads the stored bytes of a round file. Work grows linearly with the size.
RoundRead read_round(std::string_view bytes, const ReadOptions& options = {});

// Where a streamed read takes its bytes from, as read(2) gives them.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`: how many, 0 at the end, -1 with errno on an error.
    virtual std::ptrdiff_t read_some(char* buffer, std::size_t size) = 0;
};

// What a streamed read gives besides the levels themselves.
struct RoundScan {
    RoundState header;  // level_number holds the stored level field
    int runs = 0;
    std::size_t levels = 0;              // level blocks handed out (counted, in layout scope)
    std::vector<RoundProblem> problems;  // exactly as read_round gives them
    int read_error = 0;              // errno of a read that failed: the problems then mean nothing
    std::size_t header_bytes = 0;    // the stored header's bytes, its closing empty line included
    std::size_t readable_bytes = 0;  // the bytes before the first Ctrl-Z (all, without one)
    bool ok() const { return problems.empty() && read_error == 0; }
};

// Receives each level block as it is read, in file order. A damaged file may hand out a
// few levels past the point where its report stops; callers act only on a sound file.
using LevelSink = std::function<void(const StoredLevel&)>;

constexpr std::size_t kReadBufferBytes = 64u << 10;

// The same reading as read_round over bytes taken from `source` through one buffer of
// `buffer_bytes` (at least 16); a line longer than the buffer is read through a digest
// that keeps of it only what a message can show.
RoundScan read_round_from(ByteSource& source, const LevelSink& on_level,
                          std::size_t buffer_bytes = kReadBufferBytes);
RoundScan read_round_from(ByteSource& source, const LevelSink& on_level, const ReadOptions& options,
                          std::size_t buffer_bytes = kReadBufferBytes);

}  // namespace zorfe
