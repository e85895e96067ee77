// The commands that read a round file's levels back and correct or remove one of them.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"

namespace zorfe {

// zorfe --levels [--format=text|json] FILE
int run_levels_command(const std::string& format, const std::vector<std::string>& operands,
                       TextOut& out, TextOut& err);
// zorfe --correct FILE LEVEL
int run_correct_command(const std::vector<std::string>& operands, TextOut& err);
// zorfe --remove FILE LEVEL
int run_remove_command(const std::vector<std::string>& operands, TextOut& out, TextOut& err);

}  // namespace zorfe
