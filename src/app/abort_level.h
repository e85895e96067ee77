// The operator abandoned the level: say so, wait for a key, close the round file, end
// the run with status 1. No level block is written.
#pragma once

#include "console/console.h"
#include "roundfile/round_file.h"

namespace zorfe {

[[noreturn]] void abort_level(Console& console, RoundFile& file);

}  // namespace zorfe
