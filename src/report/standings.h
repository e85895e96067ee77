// League standings over the rounds of one tournament: per entrant, matched by name across
// the round files, what the level blocks add up to.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "roundfile/round_reader.h"

namespace zorfe {

struct EntrantStanding {
    std::string name;                 // as stored: code page 437 bytes
    int64_t levels = 0;               // levels played, a level counted once per entrant
    int64_t frags = 0;                // sum of the row totals
    int64_t frags_on_others = 0;      // cells of the entrant's rows off the diagonal
    int64_t frags_suffered = 0;       // cells of the entrant's columns off the diagonal
    int64_t self_frags = 0;           // the diagonal cells
    std::array<int64_t, 4> placed{};  // times placed 1st, 2nd, 3rd, 4th
    int64_t league_points = 0;        // sum of the bonuses
    int64_t minutes = 0;              // minutes of the levels played
};

struct RoundSummary {
    std::string file;
    int runs = 0;
    int levels = 0;
};

struct Standings {
    int tournament = 0;
    std::vector<RoundSummary> rounds;
    std::vector<EntrantStanding> entrants;  // by league points, then frags, then name
};

struct ReadRound {
    std::string file;
    RoundContents round;  // of a file that read without a problem
};

// The rounds are those of one tournament, each read without a problem.
Standings compute_standings(const std::vector<ReadRound>& rounds);

}  // namespace zorfe
