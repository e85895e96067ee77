// zorfe --levels [--format=text|json] FILE: every run of a round file, its stored levels
// in full, as text for a terminal or as JSON for other tools.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"
#include "report/level_list.h"

namespace zorfe {

int run_levels_command(LevelsFormat format, const std::vector<std::string>& operands, TextOut& out,
                       TextOut& err);

}  // namespace zorfe
