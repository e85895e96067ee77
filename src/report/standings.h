// League standings over the rounds of one tournament, the one model that every format
// writes: per entrant (matched by name across the round files) what the level blocks add
// up to and the rank it gives, the head-to-head sums of every pair that met, and, for the
// page, every level's rows and each entrant's league points level by level. The model
// holds figures only, never a file's text, and is built level by level as a reader hands
// the levels over, in work linear in the levels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "roundfile/round_reader.h"

namespace zorfe {

// The league points of an entrant once the level with this ordinal was played.
struct PointsAfter {
    int64_t level = 0;  // the level's ordinal in the tournament, from 1
    int64_t points = 0;
};

struct EntrantStanding {
    std::string name;                 // as stored: code page 437 bytes
    int rank = 0;                     // equal points and frags share a rank; the next skips
    int64_t levels = 0;               // levels played, a level counted once per entrant
    int64_t frags = 0;                // sum of the row totals
    int64_t frags_on_others = 0;      // cells of the entrant's rows off the diagonal
    int64_t frags_suffered = 0;       // cells of the entrant's columns off the diagonal
    int64_t self_frags = 0;           // the diagonal cells
    std::array<int64_t, 4> placed{};  // times placed 1st, 2nd, 3rd, 4th
    int64_t league_points = 0;        // sum of the bonuses
    int64_t minutes = 0;              // minutes of the levels played, a level counted once
    std::vector<PointsAfter> points;  // after each level played, in order (levels detail)
};

// One colour of a recorded level, as stored, with its entrant as an index into
// Standings::entrants.
struct ColourRow {
    int entrant = 0;
    FragRow frags{};
    int16_t total = 0;
    int16_t place = 0;
    int16_t bonus = 0;
};

struct LevelRow {
    int64_t ordinal = 0;  // in the tournament, over the rounds in the order given, from 1
    int number = 0;       // the level block's place in its file, from 1
    int run = 0;          // the run that recorded it, from 1
    int16_t minutes = 0;
    std::array<ColourRow, kMaxNodes> colours{};  // the first `nodes` of its round
};

struct RoundSummary {
    std::string file;
    int round_number = -1;  // from a file name of the form ROUNDrrr.Ttt, else -1
    int runs = 0;
    int levels = 0;
    int nodes = 0;
    std::vector<LevelRow> level_rows;  // levels detail only
};

// What the row's entrant took from the column's entrant over every level both played,
// summed: every cell of every frag matrix lands in exactly one pair, so a row adds up to
// the entrant's frags on others plus self-frags, a column to frags suffered plus
// self-frags, and the diagonal holds the self-frags (and, for an entrant who played two
// colours of one level, what one of them took from the other).
struct HeadToHead {
    int fragger = 0;  // indices into Standings::entrants
    int fragged = 0;
    int64_t frags = 0;
    int64_t levels = 0;  // levels on which both played
};

struct Standings {
    int tournament = 0;
    int64_t levels = 0;
    std::vector<RoundSummary> rounds;
    std::vector<EntrantStanding> entrants;  // by league points, then frags, then name
    std::vector<HeadToHead> head_to_head;   // pairs that met, by fragger, then fragged
};

// Level rows and points series cost memory per level; only the page shows them.
enum class StandingsDetail { totals, levels };

// Takes the rounds of one tournament as a reader goes through them: a round's header,
// then its levels in file order, then the count of runs it found.
class StandingsBuilder {
public:
    explicit StandingsBuilder(StandingsDetail detail = StandingsDetail::totals);
    ~StandingsBuilder();
    StandingsBuilder(const StandingsBuilder&) = delete;
    StandingsBuilder& operator=(const StandingsBuilder&) = delete;

    void begin_round(const std::string& file, const RoundState& header);
    void add_level(const StoredLevel& level);
    void end_round(int runs);
    Standings finish();

private:
    struct Tally;
    std::unique_ptr<Tally> tally_;
};

struct ReadRound {
    std::string file;
    RoundContents round;  // of a file that read without a problem
};

// The rounds are those of one tournament, each read without a problem.
Standings compute_standings(const std::vector<ReadRound>& rounds,
                            StandingsDetail detail = StandingsDetail::totals);

}  // namespace zorfe
