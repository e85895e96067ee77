// The careful reading of one level block, line by line and item by item: every value
// checked against format.h and every fault named, for the blocks that the reader's fast
// paths leave to it (a block not as the writer writes it, or at the end of the bytes);
// with the layout alone, only where its lines stand. Only the reader uses this.
#pragma once

#include <cstddef>

#include "round_items.h"
#include "round_lines.h"
#include "round_reader.h"

namespace zorfe::round_read {

// What the layout pass and the block reader share as they read one file.
struct ReadState {
    Lines& lines;
    Problems& problems;
    RoundScan& scan;
    RoundHandler& handler;
    const bool everything;         // every value and every level; else the layout alone
    int entrant_count = -1;        // -1 while the entrant table is not known
    int nodes = 0;                 // from the header; blocks are read only once it is known
    std::size_t closing_line = 0;  // the empty line that ended the header or the last block

    // A level block read: counted, and handed to the caller when it wants levels.
    void hand_out(const StoredLevel& level) {
        ++scan.levels;
        if (everything) handler.level(level);
    }
};

class BlockReader {
public:
    explicit BlockReader(ReadState& state)
        : state_(state), lines_(state.lines), problems_(state.problems) {}

    // The block that begins at the next line, as run `run`'s, with its closing empty line
    // (or the problem of its absence); the level is handed out even when it is cut short.
    void read(int run);

private:
    // The layout alone: the block's lines up to its nodes + 1, false when it is cut short.
    // A first line of as many items as a colour line is taken for one, as above, only where
    // that tells the lines apart: when the block has a line too few.
    bool read_block_lines(const StoredLevel& level);
    void cut_short(const StoredLevel& level, int colour_lines_read);
    void take_closing_line();
    void read_colour_line(StoredLevel& level, int slot, std::size_t number, const Items& items);

    ReadState& state_;
    Lines& lines_;
    Problems& problems_;
};

}  // namespace zorfe::round_read
