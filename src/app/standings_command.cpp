/*
 * Turns a list of round files into one set of standings and writes it in the chosen format. The
 * files are read through a callback that checks each one in turn: readable, not given before,
 * undamaged, of the same tournament and not a copy of an earlier round. Only a file that passes is
 * added to the builder. A refusal gives its message and leaves no standings, so the command ends
 * before it writes output.
 */
#include "standings_command.h"

#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/exit_status.h"
#include "base/message.h"
#include "report/load_file.h"
#include "report/round_identity.h"
#include "report/standings.h"
#include "report/standings_format.h"
#include "report/standings_read.h"
#include "report/text_encoding.h"

namespace zorfe {

// Each file is added up on the thread that reads it, and only its figures are kept.
std::optional<Standings> read_standings(StandingsDetail detail, const StandingsOptions& options,
                                        const std::vector<std::string>& files, TextOut& err) {
    StandingsBuilder builder(detail, options);
    const TallyNeeds needs = builder.needs();
    // Device and inode tell files apart, not paths, so one file reached by two names, such as a
    // hard link, is still caught.
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<std::pair<std::string, RoundIdentity>> rounds;
    std::string first_file;
    int tournament = 0;
    bool refused = false;
    read_round_files(
        files, [needs](const std::string& path) { return read_for_standings(path, needs); },
        [&](std::size_t i, StandingsRead& read) {
            const std::string& path = files[i];
            const ReadRoundFile& file = read.file;
            // Set ahead of the checks, so that each early return leaves it true; only a file that
            // gets through to the end clears it. A new check needs just its message and return
            // false.
            refused = true;
            if (!file.readable) {
                write_message(err, path, file.error);
                return false;
            }
            if (!seen.insert({file.device, file.inode}).second) {
                write_message(err, path, "given twice; each round counts once");
                return false;
            }
            if (!file.scan.ok()) {
                for (const RoundProblem& problem : read.problems)
                    write_message(err, path, problem.line, problem.what);
                write_message(err, path, "damaged; no standings made");
                return false;
            }
            const RoundState& header = read.tally->header;
            // An empty first_file means that no header has been taken yet. The first file to get
            // this far sets the number that later ones must match: after a file of tournament 12,
            // one of tournament 13 is refused, and the message names both.
            if (first_file.empty()) {
                first_file = path;
                tournament = header.tournament_number;
            } else if (header.tournament_number != tournament) {
                write_message(err, path,
                              "tournament " + std::to_string(header.tournament_number) + ", but " +
                                  first_file + " is tournament " + std::to_string(tournament) +
                                  "; standings are over the rounds of one tournament");
                return false;
            }
            // A copy of a file has an inode of its own and passes the check on seen, so the
            // identity of the round is compared with that of each one already added.
            for (const auto& [earlier, identity] : rounds) {
                if (!same_round(identity, read.identity)) continue;
                write_message(err, path, same_round_text(earlier, header.tournament_number));
                return false;
            }
            // The identity is moved from here, so the comparisons above must come first.
            rounds.emplace_back(path, std::move(read.identity));
            builder.add_round(path, *read.tally);
            refused = false;
            return true;
        });
    if (refused) return std::nullopt;
    return builder.finish();
}

int run_standings_command(StandingsFormat format, const StandingsOptions& options,
                          const std::vector<std::string>& files, TextOut& out, TextOut& err) {
    const std::optional<Standings> read = read_standings(detail_for(format), options, files, err);
    if (!read) return exit_status::kRefused;
    const Standings& standings = *read;
    // Alike names only warn: the standings are still written and the exit status is not affected.
    for (const AlikeNames& alike : standings.alike_names)
        write_message(err, "warning: " + alike_names_text(standings, alike));
    if (format == StandingsFormat::text) use_locale_charset(out);
    write_standings(standings, format, out);
    return finish_output(out, err) ? exit_status::kDone : exit_status::kRefused;
}

}  // namespace zorfe
