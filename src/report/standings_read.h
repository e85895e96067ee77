// A round file read for the standings, the one reading that --standings and the live
// standings share: its levels added up as they come under the header read before them,
// its problems kept (a hundred or so at most). Only the figures are kept, never the
// reading's own tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "load_file.h"
#include "round_identity.h"
#include "standings_tally.h"

namespace zorfe {

struct StandingsRead {
    ReadRoundFile file;
    std::vector<RoundProblem> problems;
    std::optional<RoundTally> tally;  // of a sound file
    RoundIdentity identity;           // the round it holds, told apart from the others
};

// Reads the file once, adding it up as it is read; only a sound file has a tally.
StandingsRead read_for_standings(const std::string& path, TallyNeeds needs);

}  // namespace zorfe
