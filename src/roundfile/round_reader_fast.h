// The round reader's fast paths, for the stretches of a file that are exactly as the
// writer writes them. Each reads straight from the bytes at hand and either takes a
// stretch whole, with the outcome the careful reading would give it, or leaves it to the
// careful reading; tests/roundfile/round_reader_test.cpp runs one table of cases through
// both. Only round_reader.cpp (and those tests) use this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "level_block.h"

namespace zorfe::fast_read {

// ---------------------------------------------------------------------------------------
// Level blocks as the writer writes them, values and all (for readers that need every
// level and every problem).

// Enough bytes for any block of four nodes with numbers of five digits, and more: a
// block is read this way only with that many bytes at hand, so that a number's bytes can
// always be looked at without a bounds check.
constexpr std::size_t kBlockReach = 512;

// A number as the writer writes it (base/number.h: read_written_int16 says which those
// are), from `p`: the byte after it, or nullptr when the bytes there do not begin with one.
// The item may go on after the returned byte; the caller looks at what follows.
const char* written_number_slowly(const char* p, int& value);

// Nearly every number of a block has one to three digits and no sign: those are read
// here in a few steps, everything else by the loop above.
[[gnu::always_inline]] inline const char* written_number(const char* p, int& value) {
    const auto first = static_cast<unsigned>(p[0] - '0');
    const auto second = static_cast<unsigned>(p[1] - '0');
    if (first <= 9 && second > 9) {
        value = static_cast<int>(first);
        return p + 1;
    }
    if (first - 1 <= 8 && second <= 9) {
        const auto third = static_cast<unsigned>(p[2] - '0');
        if (third > 9) {
            value = static_cast<int>(first * 10 + second);
            return p + 2;
        }
        if (static_cast<unsigned>(p[3] - '0') > 9) {
            value = static_cast<int>(first * 100 + second * 10 + third);
            return p + 3;
        }
    }
    return written_number_slowly(p, value);
}

// Line ends read from the raw bytes: CR LF, or LF alone (which the reader reports once,
// with a count, and which reads the same).
struct RawLineEnds {
    std::size_t lines = 0;  // lines ended so far
    std::size_t lf_alone = 0;
    std::size_t first_lf_alone = 0;  // counted from 0, among `lines`

    [[gnu::always_inline]] const char* end_line(const char* p) {
        if (p[0] == '\r' && p[1] == '\n') {
            ++lines;
            return p + 2;
        }
        if (p[0] != '\n') return nullptr;
        if (lf_alone++ == 0) first_lf_alone = lines;
        ++lines;
        return p + 1;
    }
};

// One level block exactly as the writer writes it, every value within its limits, from
// `p` (with kBlockReach bytes at hand): the byte after its closing empty line, or nullptr.
const char* written_block(const char* p, int nodes, int entrants, LevelResult& result,
                          RawLineEnds& ends);

// ---------------------------------------------------------------------------------------
// The layout alone: where the runs and their level blocks stand, not what the blocks say
// (for a run that is about to append a level).

// What a stretch of plain runs holds. A run here is the level separators before a block
// (none right after the header), the block's nodes + 1 lines and its closing empty line.
struct PlainRuns {
    std::size_t bytes = 0;
    std::size_t lines = 0;
    std::size_t blocks = 0;
    int separators = 0;  // level separators before the blocks, each the start of a run
};

// How the bytes are looked at: all give the same answer; the vector ones are faster.
enum class ByteMasks { plain, sse2, avx2, best };

// Takes whole runs from `begin` (the line after the header's or a block's closing empty
// line; `after_block` tells which) as long as they are exactly as the writer lays them
// out: every line end CR LF, no other CR, no Ctrl-Z, no line that begins with white space,
// 2 empty lines per separator (at least one separator after a block), nodes + 1 lines of
// a block, one empty line after it. The last run at hand is left to the careful reading.
PlainRuns plain_runs(const char* begin, std::size_t size, int nodes, bool after_block,
                     ByteMasks masks = ByteMasks::best);

}  // namespace zorfe::fast_read
