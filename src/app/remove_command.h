// zorfe --remove FILE LEVEL: a stored level taken out of the file, its run left as an
// abandoned one.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"

namespace zorfe {

int run_remove_command(const std::vector<std::string>& operands, TextOut& out, TextOut& err);

}  // namespace zorfe
