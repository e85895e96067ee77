// The operator abandoned the level: say so and wait for a key. No level block is written;
// the caller closes the round file and ends the run with "not recorded".
#pragma once

#include "console/console.h"

namespace zorfe {

void abort_level(Console& console);

}  // namespace zorfe
