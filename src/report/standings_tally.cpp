#include "standings_tally.h"

#include <algorithm>
#include <bit>

namespace zorfe {
namespace {

// The rows of one level, with the count of nodes known to the compiler: no branch
// depends on the figures, and an entrant on two colours needs none either, since all of
// this belongs to a colour, not to a player. Each cell is added to its pair once; the
// row and column sums follow from the pairs when the file is read (see finish).
template <int kNodes>
void add_rows(RoundTally& tally, const LevelResult& level, const std::array<int, kMaxNodes>& at) {
    for (int slot = 0; slot < kNodes; ++slot) {
        const int player = at[slot];
        auto& pair_frags = tally.pair_frags[player];
        for (int other = 0; other < kNodes; ++other)
            pair_frags[at[other]] += level.frags[slot][other];
        EntrantFigures& entrant = tally.entrants[player];
        entrant.self_frags += level.frags[slot][slot];
        const int place = level.place[slot];
        if (kPlaceRange.holds(place))
            ++entrant.placed[static_cast<std::size_t>(place - kPlaceRange.low)];
        entrant.league_points += level.bonus[slot];
    }
}

void keep_takers(RoundTally& tally, const LevelResult& level, const std::array<int, kMaxNodes>& at,
                 unsigned players) {
    LevelTakers& takers = tally.takers.emplace_back();
    for (unsigned rest = players; rest != 0; rest &= rest - 1)
        takers.add_player(std::countr_zero(rest));
    for (int slot = 0; slot < tally.nodes; ++slot) {
        int p = 0;
        while (takers.entrant(p) != at[slot]) ++p;
        takers.add_colour(p, level.place[slot], level.bonus[slot]);
    }
}

RoundTally begin_tally(const RoundState& header) {
    RoundTally tally;
    tally.header = header;
    tally.header.entrant_count = static_cast<int16_t>(entrants_in_use(header));
    tally.nodes = nodes_in_use(header);
    for (int i = 0; i < tally.header.entrant_count; ++i) {
        tally.first_place[i] = i;
        for (int j = 0; j < i; ++j) {
            if (name_text(header.entrants[j]) == name_text(header.entrants[i])) {
                tally.first_place[i] = j;
                break;
            }
        }
    }
    return tally;
}

}  // namespace

void EntrantFigures::add(const EntrantFigures& more) {
    levels += more.levels;
    frags += more.frags;
    frags_on_others += more.frags_on_others;
    frags_suffered += more.frags_suffered;
    self_frags += more.self_frags;
    for (std::size_t i = 0; i < placed.size(); ++i) placed[i] += more.placed[i];
    league_points += more.league_points;
    minutes += more.minutes;
}

void RoundTallier::header(const RoundState& header) {
    tally_ = begin_tally(header);
    // The level field counts the runs: room for a level each, once.
    if (needs_.takers && header.level_number > 0)
        tally_.takers.reserve(static_cast<std::size_t>(header.level_number));
}

void RoundTallier::level(const StoredLevel& level) {
    if (whole_left_ > 0) {
        tally_.whole_levels.push_back(level);
        --whole_left_;
    }
    ++tally_.levels;
    switch (tally_.nodes) {
        case 1:
            add_level<1>(level.result);
            break;
        case 2:
            add_level<2>(level.result);
            break;
        case 3:
            add_level<3>(level.result);
            break;
        case 4:
            add_level<4>(level.result);
            break;
    }
}

template <int kNodes>
void RoundTallier::add_level(const LevelResult& result) {
    std::array<int, kMaxNodes> at{};  // first header places, one per name
    unsigned players = 0;
    for (int slot = 0; slot < kNodes; ++slot) {
        const auto index = static_cast<unsigned>(result.entrant[slot]);
        if (index >= static_cast<unsigned>(tally_.header.entrant_count))
            return;  // never in a sound file
        at[slot] = tally_.first_place[index];
        players |= 1u << at[slot];
    }
    PlayerSet& set = sets_[players];
    ++set.levels;
    set.minutes += static_cast<uint32_t>(result.minutes);
    add_rows<kNodes>(tally_, result, at);
    if (needs_.takers) keep_takers(tally_, result, at, players);
}

// Each player of a level has played it once, for its minutes, and met each other player
// (and themselves) on it once.
RoundTally RoundTallier::finish(const RoundScan& scan) {
    tally_.runs = scan.runs;
    for (unsigned players = 1; players < sets_.size(); ++players) {
        const PlayerSet& set = sets_[players];
        if (set.levels == 0) continue;
        for (unsigned ps = players; ps != 0; ps &= ps - 1) {
            const int p = std::countr_zero(ps);
            tally_.entrants[p].levels += set.levels;
            tally_.entrants[p].minutes += static_cast<int32_t>(set.minutes);
            for (unsigned qs = players; qs != 0; qs &= qs - 1)
                tally_.pair_levels[p][std::countr_zero(qs)] += set.levels;
        }
    }
    // Every cell of a row is in the row player's pairs, every cell of a column in the
    // column player's; a row total is the row less twice its own cell, as a sound file
    // holds it.
    for (int p = 0; p < tally_.header.entrant_count; ++p) {
        int64_t row = 0;
        int64_t column = 0;
        for (int q = 0; q < kMaxEntrants; ++q) {
            row += tally_.pair_frags[p][q];
            column += tally_.pair_frags[q][p];
        }
        EntrantFigures& entrant = tally_.entrants[p];
        entrant.frags_on_others = row - entrant.self_frags;
        entrant.frags_suffered = column - entrant.self_frags;
        entrant.frags = entrant.frags_on_others - entrant.self_frags;
    }
    // Shared out: the sets are let go at once, not when the tallier goes.
    sets_ = {};
    return std::move(tally_);
}

}  // namespace zorfe
