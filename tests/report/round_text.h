// Round files for the tests, written the way a person reads them: "\n" for each line end,
// stored as CR LF; the worked example of the round file, tournament 3, round 12, after its
// second run, as a fixture; and running a report command.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/check_command.h"
#include "app/command_line.h"
#include "app/format_option.h"
#include "app/standings_command.h"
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

// The first line of the standings as CSV, before the line ends are stored.
inline const std::string kCsvHeading =
    "rank,name,levels,frags,frags_on_others,frags_suffered,self_frags,placed_1st,placed_2nd,"
    "placed_3rd,placed_4th,league_points,minutes\n";

// A report command's status and what it wrote.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// args: the command first ("--check" or "--standings"), then its options and the files,
// read by the program's own command line.
inline Outcome run(const std::vector<std::string>& args) {
    std::string out_text, err_text;
    const CommandLine line = parse_command_line(args);
    if (!line.error.empty()) throw std::logic_error("the test's command line: " + line.error);
    TextOut out(out_text), err(err_text);
    int status = 0;
    if (line.command == Command::standings) {
        StandingsOptions options;
        if (!line.rank_by.empty()) options.rank_by = line.rank_by;
        options.ratings = line.ratings;
        if (const auto format = format_option(line, kStandingsFormats, err, status))
            status = run_standings_command(*format, options, line.operands, out, err);
    } else {
        status = run_check_command(line.operands, out, err);
    }
    return {status, out_text, err_text};
}

}  // namespace zorfe::test
