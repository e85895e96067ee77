// One level from start to end: frag screen, colours, frag matrix, then the summary with
// the minutes, places and bonuses; the level block reaches the round file whole when the
// last bonus is in.
#pragma once

#include <cstdint>

#include "level_context.h"

namespace zorfe {

// False when the level block could not be written to the round file.
bool record_level(LevelContext& context, int16_t level);

}  // namespace zorfe
