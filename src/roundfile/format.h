// The round file's format said once: here the limits of every field, the colour labels
// and the rule that a colour line's row total follows; beside it the layout of the header
// and of a level block as the writer writes them (header.h, level_block.h), the text mode
// they are stored in (text_mode.h) and every problem a reader can find in a file, with what
// it means for a level appended to it (round_problems.h). The level screens, the one
// reader (round_reader.h), the writer and the reports take them from here.
#pragma once

#include <array>
#include <string_view>

namespace zorfe {

constexpr int kMaxEntrants = 14;   // slots of the entrant table
constexpr int kMaxNameLength = 7;  // characters of an entrant's name
constexpr int kMaxNodes = 4;       // colour slots of a level

// The values a field of a colour line may hold, both ends included.
struct FieldRange {
    int low;
    int high;
    constexpr bool holds(int value) const { return value >= low && value <= high; }
};
// The numbers a round file's name is made of: the tournament (16 bits, not negative) and
// the round, which the name holds in three digits.
inline constexpr FieldRange kTournamentRange{0, 32767};
inline constexpr FieldRange kRoundNumberRange{0, 999};
// The header's counts: entrants in the table, nodes (colour slots) a level uses.
inline constexpr FieldRange kEntrantCountRange{0, kMaxEntrants};
inline constexpr FieldRange kNodesRange{1, kMaxNodes};
inline constexpr FieldRange kCellRange{0, 99};
inline constexpr FieldRange kPlaceRange{1, 4};
inline constexpr FieldRange kBonusRange{2, 8};

// The colour slots in their fixed order: a level block's k-th colour line is slot k's.
inline constexpr std::array<std::string_view, kMaxNodes> kColourLabel = {"GREEN", "INDIGO", "BROWN",
                                                                         "RED"};

// A colour line's total frags: the first `nodes` cells of its frag row added up, its own
// cell (the self-frags, in the line's own column) subtracted instead of added.
template <typename Cells>
constexpr int row_total_of(const Cells& cells, int slot, int nodes) {
    int total = 0;
    for (int column = 0; column < nodes; ++column)
        total += column == slot ? -cells[column] : cells[column];
    return total;
}

}  // namespace zorfe
