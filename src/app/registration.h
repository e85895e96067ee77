// A new round: the entrants and the number of nodes per level, asked for on the welcome
// window and kept in the run's state.
#pragma once

#include "console/console.h"
#include "roundfile/round_state.h"

namespace zorfe {

void register_round(Console& console, RoundState& state);

}  // namespace zorfe
