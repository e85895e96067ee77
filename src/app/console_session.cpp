#include "console_session.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "base/exit_status.h"
#include "base/message.h"
#include "base/text_out.h"
#include "console/script_backend.h"
#include "console/signals.h"
#include "console/terminal_backend.h"

namespace zorfe {

int run_console_session(const std::function<SessionEnd(Console&)>& body) {
    install_signal_handlers();
    std::unique_ptr<Backend> backend;
    if (isatty(STDIN_FILENO)) {
        try {
            backend = std::make_unique<TerminalBackend>();
        } catch (const std::exception& error) {
            TextOut err(STDERR_FILENO);
            write_message(err, error.what());
            return exit_status::kRefused;
        }
    } else {
        backend = std::make_unique<ScriptBackend>(STDIN_FILENO, STDOUT_FILENO);
    }

    Console console(*backend);
    SessionEnd end;
    int signal = 0;
    try {
        end = body(console);
        signal = end.signal;
    } catch (const Interrupted& interrupted) {
        signal = interrupted.signal;
    } catch (const std::exception& error) {
        end = {exit_status::kRefused, Message(std::string("unexpected failure: ") + error.what())};
    }
    backend->finish(console.screen());
    backend.reset();
    // Whatever curses left in the C library's buffer goes before the closing line.
    std::fflush(stdout);
    if (!end.message.empty()) {
        TextOut err(STDERR_FILENO);
        write_message(err, end.message);
    }
    // Ended by a signal: the terminal is restored; end as that signal ends a process. A
    // signal that came after the body ended changes nothing: the body's end says what
    // the round file holds.
    if (signal != 0) {
        raise_default(signal);
        return exit_status::kSignalBase + signal;
    }
    return end.status;
}

}  // namespace zorfe
