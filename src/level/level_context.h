// What the level screens work with: the console and the run's values. The level layer
// owns no file and no exit status: it gives back what happened, and the caller decides
// what that means for the round file and the run.
#pragma once

#include "console/console.h"
#include "console/pc_colour.h"
#include "roundfile/level_block.h"
#include "roundfile/round_state.h"

namespace zorfe {

struct LevelContext {
    Console& console;
    const RoundState& state;
    // A stored level being corrected: the screens start filled with it and Enter keeps
    // what stands. nullptr while a level is recorded.
    const LevelResult* stored = nullptr;
};

// Escape at a level prompt: the level is left at once and nothing of it is kept.
// record_level turns it into its "abandoned" outcome; the screens that raise it are
// also called on their own by tests, which see it directly.
struct LevelAbandoned {};

[[noreturn]] inline void abandon_level() { throw LevelAbandoned{}; }

// The screen colour of each colour slot: GREEN, INDIGO, BROWN, RED.
inline constexpr int kSlotColour[kMaxNodes] = {pc_colour::kGreen, pc_colour::kLightBlue,
                                               pc_colour::kBrown, pc_colour::kRed};

}  // namespace zorfe
