#include "standings_read.h"

namespace zorfe {
namespace {

struct ReadForStandings : RoundTallier {
    explicit ReadForStandings(TallyNeeds needs) : RoundTallier(needs) {}
    void problem(const RoundProblem& problem) override { problems.push_back(problem); }
    std::vector<RoundProblem> problems;
};

}  // namespace

StandingsRead read_for_standings(const std::string& path, TallyNeeds needs) {
    ReadForStandings reading(needs);
    StandingsRead read;
    read.file = read_round_file(path, reading);
    if (read.file.readable && read.file.scan.ok()) read.tally = reading.finish(read.file.scan);
    read.problems = std::move(reading.problems);
    return read;
}

}  // namespace zorfe
