// The operator abandoned the level: say so, wait for a key, close the round file. No
// level block is written; the run then ends with "not recorded".
#pragma once

#include "console/console.h"
#include "roundfile/round_file.h"

namespace zorfe {

// False when the round file could not be closed cleanly.
bool abort_level(Console& console, RoundFile& file);

}  // namespace zorfe
