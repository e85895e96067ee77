// zorfe: records one level of a tournament round per run into the round file; the other
// commands read round files back and correct them.
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "base/file_io.h"
#include "base/shown_text.h"
#include "base/text_out.h"
#include "command_line.h"
#include "console_session.h"
#include "front_end.h"
#include "rename_entrant.h"
#include "report/check.h"
#include "report/standings_command.h"
#include "report/standings_format.h"
#include "restore_level.h"
#include "round_edit_command.h"
#include "zorfe_version.h"

namespace {

// Help and version go to standard output; a failed write of them is a failure too.
int print_and_flush(const std::string& text) {
    zorfe::TextOut out(STDOUT_FILENO);
    zorfe::TextOut err(STDERR_FILENO, out);
    out.write(text);
    return zorfe::finish_output(out, err) ? zorfe::exit_status::kDone
                                          : zorfe::exit_status::kRefused;
}

int run_recording(const std::vector<std::string>& operands) {
    return zorfe::run_console_session([&](zorfe::Console& console) {
        const zorfe::RunOutcome outcome = zorfe::run_front_end(console, operands);
        return zorfe::SessionEnd{outcome.status, outcome.message, outcome.signal, !outcome.refused,
                                 outcome.before};
    });
}

}  // namespace

int main(int argc, char** argv) {
    using zorfe::Command;
    const zorfe::CommandLine line =
        zorfe::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        zorfe::TextOut err(STDERR_FILENO);
        return zorfe::refuse_command_line(line.command, line.error, err);
    }
    if (line.help) return print_and_flush(zorfe::help_text());
    if (line.version) return print_and_flush(std::string("zorfe ") + ZORFE_VERSION + "\n");

    // The commands that change a round file: once the change is in, the exit status must
    // say so, whatever became of the outputs; a reader of a report that went away may end
    // a report, as it ends any filter.
    if (line.command == Command::record || line.command == Command::correct ||
        line.command == Command::remove || line.command == Command::restore ||
        line.command == Command::rename)
        zorfe::file_io::ignore_broken_pipe_signal();

    // Whatever either still holds is written out when they go, before the process ends.
    zorfe::TextOut out(STDOUT_FILENO);
    zorfe::TextOut err(STDERR_FILENO, out);
    switch (line.command) {
        case Command::check:
            return zorfe::check_round_files(line.operands, out, err);
        case Command::standings: {
            const auto format = line.format.empty() ? std::optional(zorfe::StandingsFormat::text)
                                                    : zorfe::standings_format_named(line.format);
            if (!format)
                return zorfe::refuse_command_line(Command::standings,
                                                  "unknown format " +
                                                      zorfe::quoted_text(line.format) +
                                                      " for --standings (text, csv, json or html)",
                                                  err);
            zorfe::StandingsOptions options;
            if (!line.rank_by.empty()) options.rank_by = line.rank_by;
            options.ratings = line.ratings;
            return zorfe::run_standings_command(*format, options, line.operands, out, err);
        }
        case Command::levels:
            return zorfe::run_levels_command(line.format, line.operands, out, err);
        case Command::correct:
            return zorfe::run_correct_command(line.operands, err);
        case Command::remove:
            return zorfe::run_remove_command(line.operands, out, err);
        case Command::restore:
            return zorfe::run_restore_command(line.operands, err);
        case Command::rename:
            return zorfe::run_rename_command(line.operands, err);
        case Command::record:
            break;
    }
    return run_recording(line.operands);
}
