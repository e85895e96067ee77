#include "console_session.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "base/exit_status.h"
#include "base/message.h"
#include "base/shown_text.h"
#include "base/text_out.h"
#include "console/script_backend.h"
#include "console/signals.h"
#include "console/terminal_backend.h"

namespace zorfe {

std::string session_status(const std::string& file, const std::string& what,
                           const std::string& keys) {
    if (file.empty()) return "zorfe (" + keys + ")";
    return "zorfe: " + shown_text(file) + ", " + what + " (" + keys + ")";
}

int run_console_session(SessionBody& body) {
    install_signal_handlers();
    std::unique_ptr<Backend> backend;
    if (isatty(STDIN_FILENO)) {
        try {
            backend = std::make_unique<TerminalBackend>();
        } catch (const std::exception& error) {
            // The message channel: on a terminal within its 80 columns.
            TextOut nothing_before(STDOUT_FILENO);
            TextOut err(STDERR_FILENO, nothing_before);
            write_message(err, error.what());
            return exit_status::kRefused;
        }
    } else {
        backend = std::make_unique<ScriptBackend>(STDIN_FILENO, STDOUT_FILENO);
    }

    Console console(*backend);
    SessionEnd end;
    try {
        end = body.run(console);
    } catch (const InputEnded& ended) {
        end = body.input_ended(ended);
    } catch (const Interrupted& interrupted) {
        end = body.interrupted(interrupted.signal);
    } catch (const LeftAtNotice&) {
        end = body.left_at_notice();
    } catch (const std::exception& error) {
        end = {exit_status::kRefused, Message(std::string("unexpected failure: ") + error.what())};
    }
    const int signal = end.signal;
    backend->finish(console.screen(),
                    end.keep_screen ? Backend::LastScreen::kept : Backend::LastScreen::not_kept);
    backend.reset();
    // Whatever curses left in the C library's buffer goes before the closing line.
    std::fflush(stdout);
    {
        // The message channel, which on a terminal breaks each line within its 80 columns,
        // so that at 80 x 25 nothing of the last screen above them scrolls away.
        TextOut nothing_before(STDOUT_FILENO);
        TextOut err(STDERR_FILENO, nothing_before);
        for (const Message& message : end.before) write_message(err, message);
        if (!end.message.empty()) write_message(err, end.message);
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
