// zorfe --standings [--format=F] [--rank-by=KEYS] [--ratings] FILE...: the standings of a
// tournament from its round files.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"
#include "report/standings_format.h"

namespace zorfe {

// files: the round files in the order given, at least one (the command line sees to
// that). Returns the exit status.
int run_standings_command(StandingsFormat format, const StandingsOptions& options,
                          const std::vector<std::string>& files, TextOut& out, TextOut& err);

}  // namespace zorfe
