#include "standings_command.h"

#include <unistd.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/exit_status.h"
#include "base/message.h"
#include "check.h"
#include "load_file.h"
#include "standings.h"
#include "standings_format.h"
#include "text_encoding.h"

namespace zorfe {

// Every round file must read without a problem and belong to the same tournament; the
// report is written only when all of them do, so that nothing partial reaches the output.
// Each file's levels go into the model as soon as it is read, and its contents are let go.
int run_standings_command(StandingsFormat format, const std::vector<std::string>& files,
                          TextOut& out, TextOut& err) {
    StandingsBuilder builder(detail_for(format));
    std::set<std::pair<dev_t, ino_t>> seen;
    std::string first_file;
    int tournament = 0;
    // The files are read side by side and handed on in order, each with its levels; only
    // the levels are kept, never a file's text.
    bool refused = false;
    read_round_files(
        files, true,
        [&](std::size_t i, const ReadRoundFile& file, const std::vector<StoredLevel>& levels) {
            const std::string& path = files[i];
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
                for (const RoundProblem& problem : file.scan.problems)
                    write_message(err, path, problem.line, problem.what);
                write_message(err, path, "damaged; no standings made");
                return false;
            }
            const RoundState& header = file.scan.header;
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
            builder.begin_round(path, header);
            for (const StoredLevel& level : levels) builder.add_level(level);
            builder.end_round(file.scan.runs);
            refused = false;
            return true;
        });
    if (refused) return exit_status::kRefused;
    const Standings standings = builder.finish();
    if (format == StandingsFormat::text)
        write_for_terminal(out, STDOUT_FILENO,
                           [&](TextOut& to) { write_standings(standings, format, to); });
    else
        write_standings(standings, format, out);
    return finish_output(out, err) ? exit_status::kDone : exit_status::kRefused;
}

}  // namespace zorfe
