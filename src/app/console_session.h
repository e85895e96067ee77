// The screens of a command on the terminal, or on a script when standard input is not a
// terminal, as a recording run has them: the console made, the body run, the terminal
// restored on every way out, and an ending signal raised again once it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/message.h"
#include "console/console.h"

namespace zorfe {

struct SessionEnd {
    int status = 0;
    Message message;  // for standard error, once the terminal is restored
    int signal = 0;   // the signal that ended the body, raised again at the end
    // False for a run that ended before it began (refused at the welcome screen): the
    // terminal is left clean instead of keeping the last screen.
    bool keep_screen = true;
    std::vector<Message> before{};  // told before `message`
};

// Returns the exit status (a signal is raised again before that, ending the process). On a
// terminal the message is broken into lines of 80 columns, so that at
// 80 x 25 nothing of the last screen above them scrolls away.
int run_console_session(const std::function<SessionEnd(Console&)>& body);

}  // namespace zorfe
