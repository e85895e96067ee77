// zorfe: records one level of a tournament round per run into the round file; the other
// commands read round files back and correct them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "console/script_backend.h"
#include "console/signals.h"
#include "console/terminal_backend.h"
#include "exit_status.h"
#include "front_end.h"
#include "report/report_command.h"
#include "round_edit_command.h"

namespace {

// Help and version go to standard output; a failed write of them is a failure too.
int print_and_flush(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("zorfe: standard output: write error\n", stderr);
        return zorfe::exit_status::kCouldNotStart;
    }
    return EXIT_SUCCESS;
}

int run_recording(const std::vector<std::string>& operands) {
    zorfe::install_signal_handlers();
    std::unique_ptr<zorfe::Backend> backend;
    if (isatty(STDIN_FILENO)) {
        try {
            backend = std::make_unique<zorfe::TerminalBackend>();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zorfe: %s\n", error.what());
            return zorfe::exit_status::kCouldNotStart;
        }
    } else {
        backend = std::make_unique<zorfe::ScriptBackend>(STDIN_FILENO, STDOUT_FILENO);
    }

    zorfe::Console console(*backend);
    zorfe::RunOutcome outcome;
    try {
        outcome = zorfe::run_front_end(console, operands);
    } catch (const std::exception& error) {
        outcome = {zorfe::exit_status::kCouldNotStart,
                   std::string("unexpected failure: ") + error.what(), 0};
    }
    backend->finish(console.screen());
    backend.reset();
    if (!outcome.message.empty()) std::fprintf(stderr, "zorfe: %s\n", outcome.message.c_str());
    // Ended by a signal: the terminal is restored; end as that signal ends a process. A
    // signal that came after the level was written changes nothing: the outcome says
    // what the round file holds.
    if (outcome.signal != 0) zorfe::raise_default(outcome.signal);
    return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
    using zorfe::Command;
    const zorfe::CommandLine line =
        zorfe::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "zorfe: %s\n%s\n", line.error.c_str(),
                     zorfe::usage_hint(line.command).c_str());
        return zorfe::exit_status::kCouldNotStart;
    }
    if (line.help) return print_and_flush(zorfe::help_text());
    if (line.version) return print_and_flush(std::string("zorfe ") + ZORFE_VERSION + "\n");

    switch (line.command) {
        case Command::check:
        case Command::standings:
            return zorfe::run_report_command(line.command == Command::check
                                                 ? zorfe::ReportCommand::check
                                                 : zorfe::ReportCommand::standings,
                                             line.format, line.operands, std::cout, std::cerr);
        case Command::levels: return zorfe::run_levels_command(line.format, line.operands);
        case Command::correct: return zorfe::run_correct_command(line.operands);
        case Command::remove: return zorfe::run_remove_command(line.operands);
        case Command::record: break;
    }
    return run_recording(line.operands);
}
