// Which entrant played a colour: the blinking entrant list at the foot of the frag screen,
// one key to choose, the name written into the colour's block.
#pragma once

#include <cstdint>

#include "level_context.h"

namespace zorfe {

int16_t choose_entrant(LevelContext& context, int16_t slot);

}  // namespace zorfe
