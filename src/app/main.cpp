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
#include "check_command.h"
#include "command_line.h"
#include "console_session.h"
#include "correct_command.h"
#include "format_option.h"
#include "front_end.h"
#include "levels_command.h"
#include "remove_command.h"
#include "rename_command.h"
#include "restore_level.h"
#include "serve_command.h"
#include "standings_command.h"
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

zorfe::StandingsOptions standings_options(const zorfe::CommandLine& line) {
    zorfe::StandingsOptions options;
    if (!line.rank_by.empty()) options.rank_by = line.rank_by;
    options.ratings = line.ratings;
    return options;
}

int run_recording(const std::vector<std::string>& operands) {
    zorfe::RecordingRun run(operands);
    return zorfe::run_console_session(run);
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
    int refused = 0;
    switch (line.command) {
        case Command::check:
            return zorfe::run_check_command(line.operands, out, err);
        case Command::standings: {
            const auto format = zorfe::format_option(line, zorfe::kStandingsFormats, err, refused);
            if (!format) return refused;
            return zorfe::run_standings_command(*format, standings_options(line), line.operands,
                                                out, err);
        }
        case Command::serve:
            return zorfe::run_serve_command(line.operands, line.listen, standings_options(line),
                                            err);
        case Command::levels: {
            const auto format = zorfe::format_option(line, zorfe::kLevelsFormats, err, refused);
            if (!format) return refused;
            return zorfe::run_levels_command(*format, line.operands, out, err);
        }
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
