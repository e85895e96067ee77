// A season of big round files for the reading figures: 28 rounds of one tournament, each
// a four-node round of 32,767 runs written by zorfe's own writer, so that every file
// checks clean and the standings have something to add up.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zorfe::bench {

inline constexpr int kSeasonRounds = 28;
inline constexpr int kSeasonRuns = 32767;  // runs of each round, the most a level field counts

struct Season {
    std::vector<std::string> files;  // absolute paths, in round order
    std::size_t bytes = 0;           // all files together
};

// Writes the season's files into `folder` (ROUND001.T07 ...). Deterministic: the same
// bytes every time.
Season write_season(const std::string& folder);

// The same files, of the same sizes, damaged throughout: a row total one off in every
// thousandth block and a tab for a blank in every thousandth block between them (a report
// of some 65 lines a file), into `folder`.
Season write_damaged_season(const std::string& folder);

}  // namespace zorfe::bench
