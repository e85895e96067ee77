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

}  // namespace zorfe
