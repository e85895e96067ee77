// The values of one run that every screen reads: the tournament and round numbers, the
// entrants, the nodes per level and the stored level field; and the fixed-size records of
// one level (colour assignment, frag matrix, row totals).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "format.h"

namespace zorfe {

// One word of up to seven characters and a terminating zero byte.
using EntrantName = std::array<char, kMaxNameLength + 1>;
using EntrantTable = std::array<EntrantName, kMaxEntrants>;

inline std::string_view name_text(const EntrantName& name) { return name.data(); }

// Stores a word of at most seven characters; false (and nothing stored) when it is longer.
inline bool set_name(EntrantName& name, std::string_view word) {
    if (word.size() > kMaxNameLength) return false;
    name.fill('\0');
    for (std::size_t i = 0; i < word.size(); ++i) name[i] = word[i];
    return true;
}

struct RoundState {
    int16_t tournament_number = 0;
    int16_t round_number = 0;
    int16_t entrant_count = 0;
    int16_t nodes_per_level = 0;
    int16_t level_number = 0;  // the level field as read; 0 for a new file
    EntrantTable entrants{};
};

// The colour slots a level of the round uses and the entrants of its table: the header's
// counts, kept within the slots there are, since a damaged header's may be anything.
inline int nodes_in_use(const RoundState& round) {
    return std::clamp<int>(round.nodes_per_level, 0, kMaxNodes);
}
inline int entrants_in_use(const RoundState& round) {
    return std::clamp<int>(round.entrant_count, 0, kMaxEntrants);
}

using ColourAssignment = std::array<int16_t, kMaxNodes>;
using FragRow = std::array<int16_t, kMaxNodes>;
using FragMatrix = std::array<FragRow, kMaxNodes>;
using RowTotals = std::array<int16_t, kMaxNodes>;

}  // namespace zorfe
