// zorfe: records one level of a tournament round per run into the round file.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/script_backend.h"
#include "console/signals.h"
#include "console/terminal_backend.h"
#include "front_end.h"
#include "report/report_command.h"
#include "round_edit_command.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorfe [TOURNAMENT [ROUND]]\n"
    "       zorfe --check FILE...\n"
    "       zorfe --standings [--format=text|csv|json] FILE...\n"
    "\n"
    "Records one level of a tournament round into the round file ROUNDrrr.Ttt in the\n"
    "current folder, creating it (and registering the round's entrants) on the first run.\n"
    "With no numbers, both are asked for; with one, the round number is 0.\n"
    "When standard input is not a terminal, keys and answers are read from it and the\n"
    "final screen is written to standard output as text.\n"
    "\n"
    "  --check       report every problem in the round files, as FILE:LINE: message\n"
    "  --standings   league standings over the round files of one tournament\n"
    "  --help        show this help\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 level recorded, 1 refused or abandoned (not recorded), 2 could not\n"
    "start (nothing changed), 3 unknown whether the level is in the file (run\n"
    "zorfe --check FILE), 255 the level could not be written (not recorded), 128+n\n"
    "ended by signal n (not recorded).\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("zorfe %s\n", ZORFE_VERSION);
        return 0;
    }
    if (!arguments.empty() && (arguments[0] == "--check" || arguments[0] == "--standings"))
        return zorfe::run_report_command(arguments, std::cout, std::cerr);
    if (!arguments.empty() &&
        (arguments[0] == "--levels" || arguments[0] == "--correct" || arguments[0] == "--remove")) {
        std::vector<std::string> operands;
        std::string format;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            if (arguments[i].rfind("--format=", 0) == 0)
                format = arguments[i].substr(9);
            else
                operands.push_back(arguments[i]);
        }
        if (arguments[0] == "--levels") return zorfe::run_levels_command(format, operands);
        if (arguments[0] == "--correct") return zorfe::run_correct_command(operands);
        return zorfe::run_remove_command(operands);
    }

    zorfe::install_signal_handlers();
    std::unique_ptr<zorfe::Backend> backend;
    if (isatty(STDIN_FILENO)) {
        try {
            backend = std::make_unique<zorfe::TerminalBackend>();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zorfe: %s\n", error.what());
            return 2;
        }
    } else {
        backend = std::make_unique<zorfe::ScriptBackend>(STDIN_FILENO, STDOUT_FILENO);
    }

    zorfe::Console console(*backend);
    zorfe::RunOutcome outcome;
    try {
        outcome = zorfe::run_front_end(console, arguments);
    } catch (const std::exception& error) {
        outcome = {2, std::string("unexpected failure: ") + error.what(), 0};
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
