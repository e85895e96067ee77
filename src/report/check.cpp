/*
 * Turns what the round file reader finds into located lines on one stream, messages about
 * unreadable files on the other, and a single exit status for the whole list.
 */
#include "check.h"

#include "base/exit_status.h"
#include "base/message.h"
#include "load_file.h"

namespace zorfe {
void write_problems(const std::string& path, const std::vector<RoundProblem>& problems,
                    TextOut& out) {
    for (const RoundProblem& problem : problems)
        write_located(out, path, problem.line, problem.what);
}

int check_round_files(const std::vector<std::string>& paths, TextOut& out, TextOut& err) {
    int status = exit_status::kDone;
    read_round_files(paths, [&](std::size_t i, const ReadRoundFile& file) {
        if (!file.readable) {
            write_message(err, paths[i], file.error);
            status = exit_status::kRefused;
            return true;
        }
        write_problems(paths[i], file.scan.problems, out);
        // Replaces kDone alone, so a file with problems cannot hide an earlier unreadable one; an
        // unreadable file overrides either status.
        if (!file.scan.ok() && status == exit_status::kDone) status = exit_status::kNotDone;
        return true;
    });
    // A report that did not arrive is not a clean bill of health.
    return finish_output(out, err) ? status : exit_status::kRefused;
}

}  // namespace zorfe
