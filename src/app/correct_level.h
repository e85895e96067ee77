// Correcting one stored level: the level screens open filled with what is stored, the
// operator keeps or replaces each answer, and a last prompt asks before the file changes.
#pragma once

#include "roundfile/held_round_file.h"
#include "roundfile/round_reader.h"

namespace zorfe {

// The file is held (locked) and read clean; the level is one of its stored levels.
// Returns the exit status.
int correct_level(HeldRoundFile& file, const RoundContents& round, const StoredLevel& level);

}  // namespace zorfe
