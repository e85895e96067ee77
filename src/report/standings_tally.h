// What one round file adds to the standings, added up on the thread that reads it, as it
// reads it: per entrant of its header the figures of its levels, the head-to-head sums of
// every pair, and, where they are asked for, who took part in each level (for the charts
// and the ratings, which need the levels in order) and the round's first levels whole
// (for the page). The standings then join each file's tally once, whatever its length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "roundfile/round_reader.h"

namespace zorfe {

struct TallyNeeds {
    bool takers = false;           // who took part in each level, in order
    std::size_t whole_levels = 0;  // the first this many levels kept as read
};

// An entrant's figures over some levels: the columns of the standings.
struct EntrantFigures {
    int64_t levels = 0;               // levels played, a level counted once per entrant
    int64_t frags = 0;                // sum of the row totals
    int64_t frags_on_others = 0;      // cells of the entrant's rows off the diagonal
    int64_t frags_suffered = 0;       // cells of the entrant's columns off the diagonal
    int64_t self_frags = 0;           // the diagonal cells
    std::array<int64_t, 4> placed{};  // times placed 1st, 2nd, 3rd, 4th
    int64_t league_points = 0;        // sum of the bonuses
    int64_t minutes = 0;              // minutes of the levels played, a level counted once

    void add(const EntrantFigures& more);
};

// The players of one level, each entrant once (an entrant on two colours is one player),
// in eight bytes, so that a round of any length can keep them in order: per player its
// header place (the first with its name), the better of its places (1 to 4) and its
// bonuses of the level added up.
class LevelTakers {
public:
    int count() const { return static_cast<int>(bits_ & 7u); }
    int entrant(int player) const { return field(player, 0, 4); }
    int place(int player) const { return field(player, 4, 3); }
    int points(int player) const { return field(player, 7, 6); }

    // Players are added first, then their colours.
    void add_player(int entrant) {
        const int player = count();
        bits_ = (bits_ & ~uint64_t{7}) | static_cast<uint64_t>(player + 1);
        set(player, 0, 4, entrant);
    }
    void add_colour(int player, int place, int bonus) {
        if (kPlaceRange.holds(place) && (this->place(player) == 0 || place < this->place(player)))
            set(player, 4, 3, place);
        set(player, 7, 6, points(player) + bonus);
    }

private:
    static constexpr int kPlayerBits = 13;
    int field(int player, int at, int width) const {
        return static_cast<int>(bits_ >> (3 + player * kPlayerBits + at) & ((1u << width) - 1));
    }
    void set(int player, int at, int width, int value) {
        const int shift = 3 + player * kPlayerBits + at;
        const uint64_t mask = ((uint64_t{1} << width) - 1) << shift;
        bits_ = (bits_ & ~mask) | (static_cast<uint64_t>(value) << shift & mask);
    }
    uint64_t bits_ = 0;
};

struct RoundTally {
    RoundState header;  // as read
    int runs = 0;
    int levels = 0;
    int nodes = 0;
    // An entrant listed twice in a header is one entrant: every figure below is kept at
    // the first header place with the name.
    std::array<int, kMaxEntrants> first_place{};
    std::array<EntrantFigures, kMaxEntrants> entrants{};
    // What the row's entrant took from the column's entrant, and on how many levels both
    // played (by first header places).
    std::array<std::array<int64_t, kMaxEntrants>, kMaxEntrants> pair_frags{};
    std::array<std::array<int64_t, kMaxEntrants>, kMaxEntrants> pair_levels{};
    std::vector<LevelTakers> takers;        // TallyNeeds::takers: one per level, in order
    std::vector<StoredLevel> whole_levels;  // TallyNeeds::whole_levels: the first levels
};

// Adds a file's levels up as its reader hands them out, under the header it hands out
// before them, in a few additions into small fixed tables each: nothing of a level is
// kept but what the needs ask for.
class RoundTallier : public RoundHandler {
public:
    explicit RoundTallier(TallyNeeds needs) : needs_(needs), whole_left_(needs.whole_levels) {}

    void header(const RoundState& header) override;
    void level(const StoredLevel& level) override;
    // Once the file is read without a problem: its tally, of the levels it counted.
    RoundTally finish(const RoundScan& scan);

private:
    // The levels played by each set of players (by first header places, a bit each) and
    // their minutes: what a level counts for each player and pair, gathered per set and
    // shared out once the file is read.
    // Added up modulo 2^32, so that a damaged file's levels past any count only wrap: a
    // sound file holds at most 32767 levels of -32768 to 32767 minutes, whose sum the
    // 32 bits hold as a signed number.
    struct PlayerSet {
        uint32_t levels = 0;
        uint32_t minutes = 0;
    };

    template <int kNodes>
    void add_level(const LevelResult& result);

    TallyNeeds needs_;
    RoundTally tally_;
    std::size_t whole_left_ = 0;  // levels still to keep whole
    std::vector<PlayerSet> sets_ = std::vector<PlayerSet>(std::size_t{1} << kMaxEntrants);
};

}  // namespace zorfe
