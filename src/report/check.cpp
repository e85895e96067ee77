#include "check.h"

#include "load_file.h"

namespace zorfe {

void write_problems(const std::string& path, const RoundRead& read, std::ostream& out) {
    for (const RoundProblem& problem : read.problems)
        out << path << ':' << problem.line << ": " << problem.what << '\n';
}

int check_round_files(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& path : paths) {
        const LoadedFile file = load_round_file(path);
        if (!file.ok) {
            err << "zorfe: " << path << ": cannot be read: " << file.error << '\n';
            status = 2;
            continue;
        }
        const RoundRead read = read_round(file.bytes);
        write_problems(path, read, out);
        if (!read.ok() && status == 0) status = 1;
    }
    out.flush();
    return status;
}

}  // namespace zorfe
