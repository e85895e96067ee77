// What the level screens work with: the console, the run's values, the open round file,
// and the way out when the operator abandons the level.
#pragma once

#include <functional>
#include <stdexcept>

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

// Escape at a level prompt. abort_level is bound never to come back; if it ever did, the
// level must still not go on with what was typed.
[[noreturn]] inline void abandon_level(LevelContext& context) {
    context.abort_level();
    throw std::logic_error("abort_level returned");
}

// The screen colour of each colour slot: GREEN, INDIGO, BROWN, RED.
inline constexpr int kSlotColour[kMaxNodes] = {2, 9, 6, 4};

}  // namespace zorfe
