// zorfe --check: every problem of each round file, one line each, as FILE:LINE: what.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"
#include "roundfile/round_reader.h"

namespace zorfe {

// Writes the file's problems, one "FILE:LINE: what is wrong" line each.
void write_problems(const std::string& path, const std::vector<RoundProblem>& problems,
                    TextOut& out);

// Problems go to out, files that cannot be read to err. Returns 0 when every file is
// sound, 1 when any has a problem, 2 when any cannot be read at all. The files are read
// side by side and streamed: nothing of their text is kept.
int check_round_files(const std::vector<std::string>& paths, TextOut& out, TextOut& err);

}  // namespace zorfe
