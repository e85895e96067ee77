// A round file read for the live standings: the one place where serving uses the reader.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "report/standings_tally.h"

namespace zorfe {

struct StandingsReading {
    int tournament = 0;               // as its header says; of a sound file only
    std::optional<RoundTally> tally;  // of a sound file
    std::vector<Message> problems;    // why it counts for nothing, in the checker's words
    dev_t device = 0;
    ino_t inode = 0;
};

// Reads the file once, adding it up as it is read; a file that cannot be read, or that
// has problems, gives no tally and says why.
StandingsReading read_for_standings(const std::string& path, const std::string& shown_name,
                                    TallyNeeds needs);

}  // namespace zorfe
