// Round files and inputs for the benchmark runs, built from one small round
// (tournament 3, round 12, entrants ALPHA BRAVO CHARLIE DELTA) so that their bytes are
// known exactly and a run's result can be checked, not just timed.
#pragma once

#include <string>

namespace zorfe::bench {

inline constexpr const char* kRoundFileName = "ROUND012.T03";

// Script input of the run that creates the file and records level 1 (two nodes).
std::string first_run_input();
// Script input of a later run on that file (BRAVO on GREEN, DELTA on INDIGO).
std::string later_run_input();

// A two-node round file holding `blocks` copies of the first run's level block, with the
// given level field.
std::string two_node_round(int blocks, int level_field);
// The file that a later run leaves behind when it starts from `before` (the level field
// counted up, the separator and the later run's block appended).
std::string after_later_run(const std::string& before, int new_level_field);

// A four-node round whose header was written by an abandoned first run: ready for a level
// to be typed in a terminal.
std::string four_node_header();

}  // namespace zorfe::bench
