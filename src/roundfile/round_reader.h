// Reading a whole round file back, as any later tool reads it: the header, every run that
// reached the file and the level block it left, and each way in which the bytes differ
// from what zorfe writes. A file is accepted only when nothing at all is wrong with it, so
// whatever is accepted can be written again, byte for byte, by the writer.
#pragma once

#include <cstddef>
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

// Reads the stored bytes of a round file. Work and memory grow linearly with the size.
RoundRead read_round(std::string_view bytes);

}  // namespace zorfe
