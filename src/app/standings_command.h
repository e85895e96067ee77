// zorfe --standings [--format=F] [--rank-by=KEYS] [--ratings] FILE...: the standings of a
// tournament from its round files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text_out.h"
#include "report/standings_format.h"

namespace zorfe {

// files: the round files in the order given, at least one (the command line sees to
// that). Every file must read without a problem and belong to the same tournament: the
// standings are made only when all of them do (nullopt, each refusal's message given,
// otherwise), so that nothing partial reaches the output.
std::optional<Standings> read_standings(StandingsDetail detail, const StandingsOptions& options,
                                        const std::vector<std::string>& files, TextOut& err);

// The standings read, then written in the format. Returns the exit status.
int run_standings_command(StandingsFormat format, const StandingsOptions& options,
                          const std::vector<std::string>& files, TextOut& out, TextOut& err);

}  // namespace zorfe
