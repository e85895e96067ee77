// zorfe --correct FILE LEVEL: the stored level of that run corrected on the level screens,
// each answer kept or replaced.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"

namespace zorfe {

int run_correct_command(const std::vector<std::string>& operands, TextOut& err);

}  // namespace zorfe
