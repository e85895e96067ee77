#include "check_command.h"

#include "base/exit_status.h"
#include "base/message.h"
#include "report/load_file.h"
#include "report/round_identity.h"
#include "report/text_encoding.h"

namespace zorfe {
namespace {

// A file as its reading thread leaves it: whether it could be read, its problems (a
// hundred or so at most), and the round it holds.
struct CheckedFile : RoundHandler {
    explicit CheckedFile(const std::string& path_of_file) : path(path_of_file) {}
    void header(const RoundState& header) override { identity = RoundIdentity(path, header, true); }
    void level(const StoredLevel& level) override { identity.add(level); }
    void problem(const RoundProblem& problem) override { problems.push_back(problem); }
    std::string path;
    ReadRoundFile file;
    std::vector<RoundProblem> problems;
    RoundIdentity identity;
};

}  // namespace

// Besides each file's problems, warnings on standard error that change no status: a level
// that repeats an earlier one's results, and a file that holds a round already given.
int run_check_command(const std::vector<std::string>& paths, TextOut& out, TextOut& err) {
    use_locale_charset(out);
    int status = exit_status::kDone;
    std::vector<std::pair<std::string, RoundIdentity>> rounds;
    read_round_files(
        paths,
        [](const std::string& path) {
            CheckedFile checked(path);
            checked.file = read_round_file(path, checked);
            checked.identity.forget_levels();
            return checked;
        },
        [&](std::size_t i, CheckedFile& checked) {
            if (!checked.file.readable) {
                write_message(err, paths[i], checked.file.error);
                status = exit_status::kRefused;
                return true;
            }
            for (const RoundProblem& problem : checked.problems)
                write_located(out, paths[i], problem.line, problem.what);
            if (!checked.file.scan.ok()) {
                if (status == exit_status::kDone) status = exit_status::kNotDone;
                return true;
            }
            for (const RepeatedLevel& repeated : checked.identity.repeated)
                write_message(err, paths[i], repeated.line,
                              "warning: " + repeated_level_text(repeated));
            for (const auto& [earlier, identity] : rounds) {
                if (!same_round(identity, checked.identity)) continue;
                write_message(err, paths[i],
                              "warning: " + same_round_text(earlier, checked.identity.tournament));
                break;
            }
            rounds.emplace_back(paths[i], std::move(checked.identity));
            return true;
        });
    // A report that did not arrive is not a clean bill of health.
    return finish_output(out, err) ? status : exit_status::kRefused;
}

}  // namespace zorfe
