// A round file read for the standings, the one reading that --standings and the live
// standings share: its levels added up as they come under the header read before them,
// its problems kept (a hundred or so at most).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "load_file.h"
#include "standings_tally.h"

namespace zorfe {

struct ReadForStandings : RoundHandler {
    explicit ReadForStandings(TallyNeeds needs_of_file) : needs(needs_of_file) {}
    void header(const RoundState& header) override { tallier.emplace(header, needs); }
    void level(const StoredLevel& level) override { tallier->add(level); }
    void problem(const RoundProblem& problem) override { problems.push_back(problem); }

    TallyNeeds needs;
    std::optional<RoundTallier> tallier;
    ReadRoundFile file;
    std::vector<RoundProblem> problems;
    std::optional<RoundTally> tally;  // of a sound file
};

// Reads the file once, adding it up as it is read; only a sound file has a tally.
ReadForStandings read_for_standings(const std::string& path, TallyNeeds needs);

}  // namespace zorfe
