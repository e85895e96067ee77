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
#include "console/word_wrap.h"

namespace zorfe {
namespace {

// On a terminal, within its 80 columns; elsewhere (a log, a pipe) one line, as every other
// message.
void write_closing_line(TextOut& to, int fd, const std::string& line) {
    if (!isatty(fd)) {
        to.write(line).put('\n');
        return;
    }
    for (const std::string& part :
         wrap_words(line, {static_cast<std::size_t>(Screen::kColumns), "  ", true}))
        to.write(part).put('\n');
}

}  // namespace

int run_console_session(SessionBody& body) {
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
    try {
        end = body.run(console);
    } catch (const InputEnded& ended) {
        end = body.input_ended(ended);
    } catch (const Interrupted& interrupted) {
        end = body.interrupted(interrupted.signal);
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
        TextOut err(STDERR_FILENO);
        for (const Message& message : end.before)
            write_closing_line(err, STDERR_FILENO, message_line(message));
        if (!end.message.empty()) write_closing_line(err, STDERR_FILENO, message_line(end.message));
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
