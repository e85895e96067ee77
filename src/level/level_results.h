// One level from start to end: frag screen, colours, frag matrix, then the summary with
// the minutes, places and bonuses. Nothing is written anywhere: the caller gets the
// level's results once the last bonus is in, or learns that the level was abandoned.
#pragma once

#include <cstdint>

#include "level_context.h"
#include "roundfile/level_block.h"

namespace zorfe {

struct LevelOutcome {
    bool abandoned = false;  // Escape at a level prompt; the result is then empty
    LevelResult result;
};

// Catches LevelAbandoned from the screens, and nowhere else is it caught: it becomes the
// abandoned outcome. InputEnded and Interrupted from the console pass through to the
// console session (app/console_session.h).
LevelOutcome record_level(LevelContext& context, int16_t level);

}  // namespace zorfe
