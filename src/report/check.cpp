#include "check.h"

#include "base/exit_status.h"
#include "base/message.h"
#include "load_file.h"
#include "round_identity.h"

namespace zorfe {
void write_problems(const std::string& path, const std::vector<RoundProblem>& problems,
                    TextOut& out) {
    for (const RoundProblem& problem : problems)
        write_located(out, path, problem.line, problem.what);
}

namespace {

// A file as its reading thread leaves it for the check: read, and known by its round.
struct ReadForCheck {
    ReadRoundFile file;
    RoundIdentity identity;
};

}  // namespace

// Besides each file's problems, warnings on standard error that change no status: a level
// that repeats an earlier one's results, and a file that holds a round already given.
int check_round_files(const std::vector<std::string>& paths, TextOut& out, TextOut& err) {
    int status = exit_status::kDone;
    std::vector<std::pair<std::string, RoundIdentity>> rounds;
    read_round_files(
        paths,
        [](const std::string& path) {
            ReadForCheck read;
            read.file = read_round_file_by_header(path, [&](const RoundState& header) {
                read.identity = RoundIdentity(path, header);
                return [&read](const StoredLevel& level) { read.identity.add(level); };
            });
            read.identity.forget_levels();
            return read;
        },
        [&](std::size_t i, ReadForCheck& read) {
            const ReadRoundFile& file = read.file;
            if (!file.readable) {
                write_message(err, paths[i], file.error);
                status = exit_status::kRefused;
                return true;
            }
            write_problems(paths[i], file.scan.problems, out);
            if (!file.scan.ok()) {
                if (status == exit_status::kDone) status = exit_status::kNotDone;
                return true;
            }
            for (const RepeatedLevel& repeated : read.identity.repeated)
                write_message(err, paths[i], repeated.line,
                              "warning: " + repeated_level_text(repeated));
            for (const auto& [earlier, identity] : rounds) {
                if (!same_round(identity, read.identity)) continue;
                write_message(
                    err, paths[i],
                    "warning: " + same_round_text(earlier, file.scan.header.tournament_number));
                break;
            }
            rounds.emplace_back(paths[i], std::move(read.identity));
            return true;
        });
    // A report that did not arrive is not a clean bill of health.
    return finish_output(out, err) ? status : exit_status::kRefused;
}

}  // namespace zorfe
