// Runs the built zorfe in script mode: standard input from a string, in a given folder,
// with its standard output (the final screen as text), standard error and exit status.
#pragma once

#include <string>
#include <vector>

namespace zorfe::test {

struct RunResult {
    int status = -1;                          // exit status, or 128 + signal number
    std::string out;                          // standard output
    std::string err;                          // standard error
    std::vector<std::string> screen() const;  // the 25 rows of the printed screen
};

RunResult run_zorfe(const std::string& folder, const std::vector<std::string>& args,
                    const std::string& input);

}  // namespace zorfe::test
