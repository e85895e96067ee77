// The values of one run that every screen reads: the tournament and round numbers, the
// entrants, the nodes per level and the stored level field; and the fixed-size records of
// one level (colour assignment, frag matrix, row totals).
#pragma once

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

using ColourAssignment = std::array<int16_t, kMaxNodes>;
using FragRow = std::array<int16_t, kMaxNodes>;
using FragMatrix = std::array<FragRow, kMaxNodes>;
using RowTotals = std::array<int16_t, kMaxNodes>;

}  // namespace zorfe
