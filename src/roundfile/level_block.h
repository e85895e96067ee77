// One recorded level as it is appended to the round file: the minutes line, a line per
// colour slot in use (entrant, the slot's frag row, row total, place, bonus) and an empty
// line.
#pragma once

#include <string>

#include "round_state.h"

namespace zorfe {

struct LevelResult {
    int16_t minutes = 0;
    ColourAssignment entrant{};
    FragMatrix frags{};
    RowTotals totals{};
    std::array<int16_t, kMaxNodes> place{};
    std::array<int16_t, kMaxNodes> bonus{};
};

// The block's text (line feeds, before text mode) for the first `nodes` colour slots.
std::string format_level_block(const LevelResult& result, int nodes);

// The two empty lines written before each later run's block.
inline constexpr std::string_view kLevelSeparator = "\n\n";

// The most bytes one run adds to the file as stored (CR LF line ends): its separator and
// the longest block, "-32768" minutes and four colour lines of eight items at their
// widest ("13 99 99 99 99 297 4 8"), with the block's closing empty line. A reader that
// wants only the last runs of a file reads this many bytes for each of them from its end.
inline constexpr std::size_t kLongestRunBytes = 4 + 8 + 4 * (2 + 4 * 2 + 3 + 1 + 1 + 7 + 2) + 2;

}  // namespace zorfe
