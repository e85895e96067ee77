// League standings over the rounds of one tournament, the one model that every format
// writes: per entrant (matched by name across the round files) what the level blocks add
// up to and the rank it gives, the head-to-head sums of every pair that met, and, for the
// page, each entrant's league points level by level and every round's first levels. The
// model holds figures only, never a file's text, and is built a round file at a time from
// what the thread that read it added up (standings_tally.h), so that its size depends on
// the entrants and the files, never on the levels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/message.h"
#include "rank_order.h"
#include "ratings.h"
#include "roundfile/round_reader.h"
#include "standings_chart_line.h"
#include "standings_tally.h"

namespace zorfe {

struct EntrantStanding : EntrantFigures {
    std::string name;       // as stored: code page 437 bytes
    int first_round = 0;    // the index into Standings::rounds of the first that registers it
    int rank = 0;           // entrants equal on every key of the order share a rank
    ChartLine points_line;  // league points after each level played (levels detail)
    SkillRating rating;     // after the last level played (when rated)
    ChartLine rating_line;  // the rating shown after each level played (levels detail, rated)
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
    std::vector<LevelRow> level_rows;  // levels detail only: the first kLevelRowsPerRound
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

// Entrants whose names are the same once case and accents are set aside ("Bjorn" and
// "Bj\x94rn"): most likely one entrant spelt two ways, counted as two.
struct AlikeNames {
    std::vector<int> entrants;  // indices into Standings::entrants, in standings order
};

struct Standings {
    int tournament = 0;
    int64_t levels = 0;
    RankOrder rank_by;   // the order of `entrants`, the name last
    bool rated = false;  // the entrants' skill ratings were worked out
    std::vector<RoundSummary> rounds;
    std::vector<EntrantStanding> entrants;  // in the order rank_by gives
    std::vector<HeadToHead> head_to_head;   // pairs that met, by fragger, then fragged
    std::vector<AlikeNames> alike_names;    // by their first entrant's place
    // Round files left out, each with why, in the checker's words (FILE:LINE: what): the
    // live standings follow a folder in which a file may be damaged while the others
    // still count. --standings refuses such files instead, and so never has any.
    std::vector<Message> left_out;
};

// "Bjorn (ROUND002.T05) and Bj\x94rn (ROUND001.T05) may be one entrant ...", as UTF-8.
std::string alike_names_text(const Standings& standings, const AlikeNames& alike);

// Level rows and points lines are kept for the page only.
enum class StandingsDetail { totals, levels };

// What the organiser asks of the standings besides their format.
struct StandingsOptions {
    RankOrder rank_by = default_rank_order();
    bool ratings = false;  // also when rank_by holds the rating
};

// The page shows a round's levels one table each; a round longer than this shows its
// first levels only and leaves the rest to `zorfe --levels`, so that the page of any
// season stays a page.
constexpr std::size_t kLevelRowsPerRound = 100;

// Takes the rounds of one tournament in the order given, each as its reader added it up.
class StandingsBuilder {
public:
    explicit StandingsBuilder(StandingsDetail detail = StandingsDetail::totals,
                              StandingsOptions options = {});
    ~StandingsBuilder();
    StandingsBuilder(const StandingsBuilder&) = delete;
    StandingsBuilder& operator=(const StandingsBuilder&) = delete;

    // What a round's tally must hold for the model this builder makes.
    TallyNeeds needs() const;
    void add_round(const std::string& file, const RoundTally& round);
    Standings finish();

private:
    struct Joined;
    std::unique_ptr<Joined> joined_;
};

}  // namespace zorfe
