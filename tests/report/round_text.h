// Round files for the tests, written the way a person reads them: "\n" for each line end,
// stored as CR LF; the worked example of the round file, tournament 3, round 12, after its
// second run, as a fixture; and running a report command.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/check.h"
#include "report/standings_command.h"
#include "support/temp_dir.h"

namespace zorfe::test {

inline std::string crlf(std::string_view text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

inline std::string worked_example_path() { return ZORFE_TEST_DATA "/report/fixtures/ROUND012.T03"; }

inline std::string worked_example() { return read_file(worked_example_path()); }

// The text with the first `from` in it replaced by `to`; a fixture without `from` is a
// mistake in the test.
inline std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no " + std::string(from) + " in the file");
    return text.replace(at, from.size(), to);
}

// The text with LF alone for each CR LF.
inline std::string lf_only(std::string text) {
    std::erase(text, '\r');
    return text;
}

// A report command's status and what it wrote.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// args: the command first ("--check" or "--standings"), then "--format=F",
// "--rank-by=KEY,...", "--ratings" and the files.
inline Outcome run(const std::vector<std::string>& args) {
    std::string out_text, err_text;
    std::string format;
    StandingsOptions options;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--format=", 0) == 0) {
            format = args[i].substr(9);
        } else if (args[i].rfind("--rank-by=", 0) == 0) {
            options.rank_by.clear();
            std::string keys = args[i].substr(10) + ",";
            for (std::size_t at = 0, comma; (comma = keys.find(',', at)) != std::string::npos;
                 at = comma + 1)
                options.rank_by.push_back(rank_key_named(keys.substr(at, comma - at)).value());
        } else if (args[i] == "--ratings") {
            options.ratings = true;
        } else {
            files.push_back(args[i]);
        }
    }
    TextOut out(out_text), err(err_text);
    const int status =
        args.at(0) == "--standings"
            ? run_standings_command(
                  format.empty() ? StandingsFormat::text : standings_format_named(format).value(),
                  options, files, out, err)
            : check_round_files(files, out, err);
    return {status, out_text, err_text};
}

}  // namespace zorfe::test
