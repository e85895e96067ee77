// Reading a whole round file back, as any later tool reads it: the header, every run that
// reached the file and the level block it left, and each way in which the bytes differ
// from what zorfe writes. A file is accepted only when nothing at all is wrong with it, so
// whatever is accepted can be written again, byte for byte, by the writer.
//
// The reader streams: it holds one bounded buffer and the line it is on, hands each level
// to the caller as it is read, and keeps nothing that grows with the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "level_block.h"
#include "round_state.h"

namespace zorfe {

struct RoundProblem {
    std::size_t line = 0;  // 1-based line of the file
    std::string what;      // printable ASCII only: bytes taken from the file are escaped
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

// Reads the stored bytes of a round file. Work grows linearly with the size.
RoundRead read_round(std::string_view bytes);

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
    std::size_t levels = 0;              // level blocks handed out
    std::vector<RoundProblem> problems;  // exactly as read_round gives them
    int read_error = 0;  // errno of a read that failed: the problems then mean nothing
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

}  // namespace zorfe
