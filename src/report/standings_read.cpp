/*
 * Feeds one pass over a round file to both the tally and the round's identity, collecting problems
 * on the way, then moves the results into one StandingsRead.
 */
#include "standings_read.h"

namespace zorfe {
namespace {

struct ReadForStandings : RoundTallier {
    ReadForStandings(const std::string& path_of_file, TallyNeeds needs)
        : RoundTallier(needs), path(path_of_file) {}
    void header(const RoundState& header) override {
        RoundTallier::header(header);
        identity = RoundIdentity(path, header, false);
    }
    void level(const StoredLevel& level) override {
        RoundTallier::level(level);
        identity.add(level);
    }
    void problem(const RoundProblem& problem) override { problems.push_back(problem); }
    // Held by reference, so the caller's string must outlive this object.
    const std::string& path;
    std::vector<RoundProblem> problems;
    RoundIdentity identity;
};

}  // namespace

StandingsRead read_for_standings(const std::string& path, TallyNeeds needs) {
    ReadForStandings reading(path, needs);
    StandingsRead read;
    read.file = read_round_file(path, reading);
    // finish moves the tally out, so it is called once; otherwise the tally stays empty, while
    // problems and identity are still handed over.
    if (read.file.readable && read.file.scan.ok()) read.tally = reading.finish(read.file.scan);
    read.problems = std::move(reading.problems);
    read.identity = std::move(reading.identity);
    return read;
}

}  // namespace zorfe
