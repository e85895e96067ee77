// One run from the welcome screen to the exit status: the round's numbers, the round file
// opened or created, one level recorded, the file closed.
#pragma once

#include <string>
#include <vector>

#include "base/message.h"
#include "console/console.h"

namespace zorfe {

struct RunOutcome {
    int status = 0;
    Message message;                // for standard error, once the terminal is restored
    int signal = 0;                 // the signal that ended the run, to be raised again
    bool refused = false;           // at the welcome screen: nothing of the run is kept on screen
    std::vector<Message> before{};  // told before `message`: what the file already had
};

RunOutcome run_front_end(Console& console, const std::vector<std::string>& arguments);

}  // namespace zorfe
