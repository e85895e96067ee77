// What the level screens work with: the console, the run's values, the open round file,
// and the way out when the operator abandons the level.
#pragma once

#include <functional>

#include "console/console.h"
#include "roundfile/round_file.h"
#include "roundfile/round_state.h"

namespace zorfe {

struct LevelContext {
    Console& console;
    const RoundState& state;
    RoundFile& file;
    // Abandons the level: clears the screen, reports it, waits for a key, closes the
    // round file and ends the run. It never returns (it throws).
    std::function<void()> abort_level;
};

// The screen colour of each colour slot: GREEN, INDIGO, BROWN, RED.
inline constexpr int kSlotColour[kMaxNodes] = {2, 9, 6, 4};

}  // namespace zorfe
