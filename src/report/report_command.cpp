#include "report_command.h"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "check.h"
#include "load_file.h"
#include "standings.h"
#include "standings_format.h"

namespace zorfe {
namespace {

constexpr const char* kUsage =
    "usage: zorfe --check FILE...\n"
    "       zorfe --standings [--format=text|csv|json|html] FILE...\n";

struct Request {
    bool standings = false;
    StandingsFormat format = StandingsFormat::text;
    std::vector<std::string> files;
};

int usage_error(std::ostream& err, const std::string& message) {
    err << "zorfe: " << message << '\n' << kUsage;
    return 2;
}

// Every round file must read without a problem and belong to the same tournament; the
// report is written only when all of them do, so that nothing partial reaches the output.
// Each file's levels go into the model as soon as it is read, and its contents are let go.
int report_standings(const Request& request, std::ostream& out, std::ostream& err) {
    StandingsBuilder builder(detail_for(request.format));
    std::set<std::pair<dev_t, ino_t>> seen;
    std::string first_file;
    int tournament = 0;
    for (const std::string& path : request.files) {
        // Only the levels are kept, never the file's text.
        RoundRead read;
        const ReadRoundFile file = read_round_file(
            path, [&read](const StoredLevel& level) { read.round.levels.push_back(level); });
        if (!file.readable) {
            err << "zorfe: " << path << ": cannot be read: " << file.error << '\n';
            return 2;
        }
        if (!seen.insert({file.device, file.inode}).second) {
            err << "zorfe: " << path << ": given twice; each round counts once\n";
            return 2;
        }
        read.round.header = file.scan.header;
        read.round.runs = file.scan.runs;
        read.problems = file.scan.problems;
        if (!read.ok()) {
            write_problems(path, read, err);
            err << "zorfe: " << path << ": damaged; no standings made (see zorfe --check)\n";
            return 2;
        }
        const RoundState& header = read.round.header;
        if (first_file.empty()) {
            first_file = path;
            tournament = header.tournament_number;
        } else if (header.tournament_number != tournament) {
            err << "zorfe: " << path << ": tournament " << header.tournament_number << ", but "
                << first_file << " is tournament " << tournament
                << "; standings are over the rounds of one tournament\n";
            return 2;
        }
        builder.begin_round(path, header);
        for (const StoredLevel& level : read.round.levels) builder.add_level(level);
        builder.end_round(read.round.runs);
    }
    write_standings(builder.finish(), request.format, out);
    out.flush();
    return out ? 0 : 2;
}

}  // namespace

int run_report_command(ReportCommand command, const std::string& format,
                       const std::vector<std::string>& files, std::ostream& out,
                       std::ostream& err) {
    Request request;
    request.standings = command == ReportCommand::standings;
    if (!format.empty()) {
        if (!request.standings) return usage_error(err, "--check takes no --format");
        const auto named = standings_format_named(format);
        if (!named) return usage_error(err, "unknown format '" + format + "'");
        request.format = *named;
    }
    request.files = files;
    if (request.files.empty())
        return usage_error(err, std::string(request.standings ? "--standings" : "--check") +
                                    " needs at least one round file");
    if (!request.standings) return check_round_files(request.files, out, err);
    return report_standings(request, out, err);
}

}  // namespace zorfe
