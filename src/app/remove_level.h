// Removing one stored level: it is shown, the operator answers y to remove it, and it then
// reads back as an abandoned run (its block goes; its separator and the level field stay,
// so every later level keeps its number).
#pragma once

#include "base/text_out.h"
#include "roundfile/held_round_file.h"
#include "roundfile/round_reader.h"

namespace zorfe {

// The level and the question go to out, the answer is read from standard input, a line.
// Returns the exit status.
int remove_level(HeldRoundFile& file, const RoundContents& round, const StoredLevel& level,
                 TextOut& out, TextOut& err);

}  // namespace zorfe
