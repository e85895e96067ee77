#include "report_command.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

int usage_error(TextOut& err, const std::string& message) {
    err << "zorfe: " << message << '\n' << kUsage;
    return 2;
}

// Every round file must read without a problem and belong to the same tournament; the
// report is written only when all of them do, so that nothing partial reaches the output.
// Each file's levels go into the model as soon as it is read, and its contents are let go.
int report_standings(const Request& request, TextOut& out, TextOut& err) {
    StandingsBuilder builder(detail_for(request.format));
    std::set<std::pair<dev_t, ino_t>> seen;
    std::string first_file;
    int tournament = 0;
    // The files are read side by side and handed on in order, each with its levels; only
    // the levels are kept, never a file's text.
    bool refused = false;
    read_round_files(request.files, true, [&](std::size_t i, const ReadRoundFile& file,
                                              const std::vector<StoredLevel>& levels) {
        const std::string& path = request.files[i];
        refused = true;
        if (!file.readable) {
            err << "zorfe: " << path << ": cannot be read: " << file.error << '\n';
            return false;
        }
        if (!seen.insert({file.device, file.inode}).second) {
            err << "zorfe: " << path << ": given twice; each round counts once\n";
            return false;
        }
        if (!file.scan.ok()) {
            write_problems(path, file.scan.problems, err);
            err << "zorfe: " << path << ": damaged; no standings made (see zorfe --check)\n";
            return false;
        }
        const RoundState& header = file.scan.header;
        if (first_file.empty()) {
            first_file = path;
            tournament = header.tournament_number;
        } else if (header.tournament_number != tournament) {
            err << "zorfe: " << path << ": tournament " << header.tournament_number << ", but "
                << first_file << " is tournament " << tournament
                << "; standings are over the rounds of one tournament\n";
            return false;
        }
        builder.begin_round(path, header);
        for (const StoredLevel& level : levels) builder.add_level(level);
        builder.end_round(file.scan.runs);
        refused = false;
        return true;
    });
    if (refused) return 2;
    write_standings(builder.finish(), request.format, out);
    return finish_output(out, err) ? 0 : 2;
}

}  // namespace

int run_report_command(ReportCommand command, const std::string& format,
                       const std::vector<std::string>& files, TextOut& out,
                       TextOut& err) {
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
