// zorfe --check: every problem of each round file, one line each, as FILE:LINE: what.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "roundfile/round_reader.h"

namespace zorfe {

// Writes the file's problems, one "FILE:LINE: what is wrong" line each.
void write_problems(const std::string& path, const std::vector<RoundProblem>& problems,
                    std::ostream& out);
inline void write_problems(const std::string& path, const RoundRead& read, std::ostream& out) {
    write_problems(path, read.problems, out);
}

// Problems go to out, files that cannot be read to err. Returns 0 when every file is
// sound, 1 when any has a problem, 2 when any cannot be read at all. Each file is
// streamed: nothing of its text is kept.
int check_round_files(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);

}  // namespace zorfe
