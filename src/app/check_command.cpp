#include "check_command.h"

#include "base/exit_status.h"
#include "base/message.h"
#include "report/load_file.h"
#include "report/text_encoding.h"

namespace zorfe {
namespace {

// A file as its reading thread leaves it: whether it could be read, and its problems (a
// hundred or so at most).
struct CheckedFile : RoundHandler {
    void problem(const RoundProblem& problem) override { problems.push_back(problem); }
    ReadRoundFile file;
    std::vector<RoundProblem> problems;
};

}  // namespace

int run_check_command(const std::vector<std::string>& paths, TextOut& out, TextOut& err) {
    use_locale_charset(out);
    int status = exit_status::kDone;
    read_round_files(
        paths,
        [](const std::string& path) {
            CheckedFile checked;
            checked.file = read_round_file(path, checked);
            return checked;
        },
        [&](std::size_t i, const CheckedFile& checked) {
            if (!checked.file.readable) {
                write_message(err, paths[i], checked.file.error);
                status = exit_status::kRefused;
                return true;
            }
            for (const RoundProblem& problem : checked.problems)
                write_located(out, paths[i], problem.line, problem.what);
            if (!checked.file.scan.ok() && status == exit_status::kDone)
                status = exit_status::kNotDone;
            return true;
        });
    // A report that did not arrive is not a clean bill of health.
    return finish_output(out, err) ? status : exit_status::kRefused;
}

}  // namespace zorfe
