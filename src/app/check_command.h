// zorfe --check FILE...: every problem of each round file, one line each, as
// FILE:LINE: what is wrong.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"

namespace zorfe {

// Problems go to out, files that cannot be read to err. Returns 0 when every file is
// sound, 1 when any has a problem, 2 when any cannot be read at all. The files are read
// side by side and streamed: nothing of their text is kept.
int run_check_command(const std::vector<std::string>& paths, TextOut& out, TextOut& err);

}  // namespace zorfe
