// The screens of a command on the terminal, or on a script when standard input is not a
// terminal, as a recording run has them: the console made, the body run, the terminal
// restored on every way out, and an ending signal raised again once it is.
#pragma once

#include <string>
#include <vector>

#include "base/message.h"
#include "console/backend.h"
#include "console/console.h"

namespace zorfe {

// How a command on the console ended: what run_console_session needs to end the process.
struct SessionEnd {
    int status = 0;
    Message message;  // for standard error, once the terminal is restored
    int signal = 0;   // the signal that ended the body, raised again at the end
    // False for a run that ended before it began (refused at the welcome screen): the
    // terminal is left clean instead of keeping the last screen.
    bool keep_screen = true;
    std::vector<Message> before{};  // told before `message`
};

// What a command runs on the console. The input may end (InputEnded) and a signal may
// come (Interrupted) at any read of a key or a line, however deep in the screens: the
// session catches both, there alone, and asks the body what that ending leaves at the
// point its run has reached.
class SessionBody {
public:
    virtual SessionEnd run(Console& console) = 0;
    // The input ended before the body did.
    virtual SessionEnd input_ended(const InputEnded& ended) = 0;
    // A signal came; it is raised again once the terminal is restored.
    virtual SessionEnd interrupted(int signal) = 0;
    // The operator pressed Escape at the notice of a terminal too small for the screen
    // (LeftAtNotice): left as an abandoned level is.
    virtual SessionEnd left_at_notice() = 0;

protected:
    ~SessionBody() = default;
};

// What the terminal's title and the line below the screen say while a command has the
// console (Console::set_status): "zorfe: FILE, WHAT (KEYS)", the file's name shown as
// every message shows it; without a file "zorfe (KEYS)".
std::string session_status(const std::string& file, const std::string& what,
                           const std::string& keys);

// Returns the exit status (a signal is raised again before that, ending the process). On a
// terminal the message is broken into lines of 80 columns, so that at
// 80 x 25 nothing of the last screen above them scrolls away. Catches InputEnded,
// Interrupted and LeftAtNotice from the body (see SessionBody) and any other
// std::exception, which ends the command as an unexpected failure.
int run_console_session(SessionBody& body);

}  // namespace zorfe
