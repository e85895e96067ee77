#include "check.h"

#include "load_file.h"

namespace zorfe {

void write_problems(const std::string& path, const std::vector<RoundProblem>& problems,
                    std::ostream& out) {
    for (const RoundProblem& problem : problems)
        out << path << ':' << problem.line << ": " << problem.what << '\n';
}

int check_round_files(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& path : paths) {
        const ReadRoundFile file = read_round_file(path, nullptr);
        if (!file.readable) {
            err << "zorfe: " << path << ": cannot be read: " << file.error << '\n';
            status = 2;
            continue;
        }
        write_problems(path, file.scan.problems, out);
        if (!file.scan.ok() && status == 0) status = 1;
    }
    out.flush();
    return status;
}

}  // namespace zorfe
