/*
 * Turns one round file into a tally for the standings, or into messages saying why it gives none.
 */
#include "standings_reading.h"

#include "base/file_io.h"
#include "report/load_file.h"

namespace zorfe {

StandingsReading read_for_standings(const std::string& path, const std::string& shown_name,
                                    TallyNeeds needs) {
    // Empty until the header has been read, since the tallier is built from it; it is declared out
    // here because finish() needs it after the read.
    std::optional<RoundTallier> tallier;
    const ReadRoundFile file = read_round_file_by_header(
        path, [&](const RoundState& header) { return tallier.emplace(header, needs).sink(); });
    StandingsReading reading;
    if (!file.readable) {
        reading.problems.emplace_back(shown_name, file.error);
        return reading;
    }
    // Set before the scan is judged, so a readable file with problems still carries its device and
    // inode.
    reading.device = file.device;
    reading.inode = file.inode;
    if (!file.scan.ok()) {
        for (const RoundProblem& problem : file.scan.problems)
            reading.problems.emplace_back(shown_name, problem.line, problem.what);
        if (file.scan.read_error != 0)
            reading.problems.emplace_back(
                shown_name, "cannot be read: " + file_io::reason(file.scan.read_error));
        return reading;
    }
    reading.tally = tallier->finish(file.scan);
    reading.tournament = reading.tally->header.tournament_number;
    return reading;
}

}  // namespace zorfe
