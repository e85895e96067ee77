// A round's state as registration leaves it, built one way for every test: the entrants'
// names in header order, the nodes per level and the tournament; and the worked example's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "roundfile/round_state.h"

namespace zorfe::test {

template <typename Names>
RoundState make_round_of(const Names& names, int nodes, int tournament) {
    RoundState state;
    state.tournament_number = static_cast<int16_t>(tournament);
    int i = 0;
    for (std::string_view name : names) set_name(state.entrants[i++], name);
    state.entrant_count = static_cast<int16_t>(i);
    state.nodes_per_level = static_cast<int16_t>(nodes);
    return state;
}
inline RoundState make_round(std::initializer_list<std::string_view> names, int nodes,
                             int tournament = 0) {
    return make_round_of(names, nodes, tournament);
}
inline RoundState make_round(const std::vector<std::string>& names, int nodes, int tournament = 0) {
    return make_round_of(names, nodes, tournament);
}

// Tournament 3, round 12, ALPHA, BRAVO, CHARLIE and DELTA, two nodes per level: the round
// of support/worked_example.h.
inline RoundState worked_example_state() {
    RoundState state = make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2, 3);
    state.round_number = 12;
    return state;
}

}  // namespace zorfe::test
