// zorfe --serve: a tournament's standings served over HTTP, live.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"
#include "report/standings.h"

namespace zorfe {

// operands: the tournament number and, if given, the folder (checked by the command
// line); listen: --listen as given, empty for the default. Runs until SIGINT or SIGTERM,
// which end it with status 0; a place to listen that cannot be taken ends it with 2.
int run_serve_command(const std::vector<std::string>& operands, const std::string& listen,
                      const StandingsOptions& options, TextOut& err);

}  // namespace zorfe
