#include "check.h"

#include "load_file.h"

namespace zorfe {
void write_problems(const std::string& path, const std::vector<RoundProblem>& problems,
                    TextOut& out) {
    for (const RoundProblem& problem : problems)
        out << path << ':' << problem.line << ": " << problem.what << '\n';
}

int check_round_files(const std::vector<std::string>& paths, TextOut& out, TextOut& err) {
    int status = 0;
    read_round_files(paths, [&](std::size_t i, const ReadRoundFile& file) {
        if (!file.readable) {
            err << "zorfe: " << paths[i] << ": cannot be read: " << file.error << '\n';
            status = 2;
            return true;
        }
        write_problems(paths[i], file.scan.problems, out);
        if (!file.scan.ok() && status == 0) status = 1;
        return true;
    });
    // A report that did not arrive is not a clean bill of health.
    return finish_output(out, err) ? status : 2;
}

}  // namespace zorfe
