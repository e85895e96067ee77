// Ending the run from deep inside it: carries the exit status (and a message for standard
// error) back to RecordingRun::run, which alone catches it, so every way out closes the file
// and restores the terminal.
#pragma once

#include "base/message.h"

namespace zorfe {

struct RunEnd {
    int status;
    Message message;  // what happened and what the round file holds now
};

}  // namespace zorfe
