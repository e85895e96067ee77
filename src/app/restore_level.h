// Putting back a level that a run could not write into its round file and saved beside it
// (ROUND012.T03.level5): into the round file as it is now, under its lock, as the run it
// was typed for, when that run's place in the file is plain; refused otherwise.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"

namespace zorfe {

// zorfe --restore FILE.levelN; the exit status.
int run_restore_command(const std::vector<std::string>& operands, TextOut& err);

}  // namespace zorfe
