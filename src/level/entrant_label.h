// An entrant's name as the level screens print it: never more than seven characters and
// always terminated, whatever the slot holds; an index outside the table gives "".
#pragma once

#include "roundfile/round_state.h"

namespace zorfe {

inline EntrantName entrant_label(const RoundState& state, int index) {
    EntrantName name{};
    if (index < 0 || index >= kMaxEntrants) return name;
    name = state.entrants[static_cast<std::size_t>(index)];
    name[kMaxNameLength] = '\0';
    return name;
}

}  // namespace zorfe
