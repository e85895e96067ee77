#include "standings.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>

#include "base/number.h"

namespace zorfe {
namespace {

// The round number is kept only in the file's name; a file under another name has none.
int round_number_in(const std::string& path) {
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (name.size() != 12 || name.substr(0, 5) != "ROUND" || name.substr(8, 2) != ".T") return -1;
    const auto number = read_digits(name.substr(5, 3), 999);
    return number ? static_cast<int>(*number) : -1;
}

uint64_t pair_key(int fragger, int fragged) {
    return static_cast<uint64_t>(static_cast<uint32_t>(fragger)) << 32 |
           static_cast<uint32_t>(fragged);
}

// What one round adds up to, by header place: a level costs a few additions into small
// fixed tables, and the round is added to the tournament's figures once, at its end.
struct RoundFigures {
    struct Entrant {
        int64_t levels = 0;
        int64_t frags = 0;
        int64_t frags_on_others = 0;
        int64_t frags_suffered = 0;
        int64_t self_frags = 0;
        std::array<int64_t, 4> placed{};
        int64_t league_points = 0;
        int64_t minutes = 0;
    };
    std::array<Entrant, kMaxEntrants> entrants{};
    std::array<std::array<int64_t, kMaxEntrants>, kMaxEntrants> pair_frags{};
    std::array<std::array<int64_t, kMaxEntrants>, kMaxEntrants> pair_levels{};
};

// A level whose colours are all played by different entrants, the common case, with the
// count of nodes known to the compiler: no branch depends on the figures.
template <int kNodes>
void add_distinct(RoundFigures& figures, const LevelResult& result,
                  const std::array<int, kMaxNodes>& places) {
    for (int slot = 0; slot < kNodes; ++slot) {
        RoundFigures::Entrant& entrant = figures.entrants[places[slot]];
        auto& pair_frags = figures.pair_frags[places[slot]];
        auto& pair_levels = figures.pair_levels[places[slot]];
        int64_t row = 0;
        int64_t column_sum = 0;
        for (int other = 0; other < kNodes; ++other) {
            const int cell = result.frags[slot][other];
            pair_frags[places[other]] += cell;
            ++pair_levels[places[other]];
            row += cell;
            column_sum += result.frags[other][slot];
        }
        const int self = result.frags[slot][slot];
        ++entrant.levels;
        entrant.minutes += result.minutes;
        entrant.frags += result.totals[slot];
        entrant.self_frags += self;
        entrant.frags_on_others += row - self;
        entrant.frags_suffered += column_sum - self;
        const int place = result.place[slot];
        if (place >= 1 && place <= 4) ++entrant.placed[static_cast<std::size_t>(place - 1)];
        entrant.league_points += result.bonus[slot];
    }
}

}  // namespace

// Entrants are numbered in the order they first appear until finish() puts them in
// standings order; a round's header is turned into those numbers once, so that a level
// costs a few array look-ups however many entrants the tournament has.
struct StandingsBuilder::Tally {
    StandingsDetail detail = StandingsDetail::totals;
    Standings standings;
    std::map<std::string, int, std::less<>> id_of_name;
    std::array<int, kMaxEntrants> round_ids{};
    // The first header place with the same name, so that an entrant listed twice in one
    // header is still one player of a level.
    std::array<int, kMaxEntrants> round_first{};
    int entrant_count = 0;
    int nodes = 0;
    bool round_open = false;
    RoundFigures round;
    std::map<uint64_t, std::size_t> pair_at;

    HeadToHead& pair(int fragger, int fragged) {
        const auto [at, added] =
            pair_at.try_emplace(pair_key(fragger, fragged), standings.head_to_head.size());
        if (added) standings.head_to_head.push_back({fragger, fragged});
        return standings.head_to_head[at->second];
    }

    // A pair met when both played one level; only those get a head-to-head entry.
    void close_round() {
        if (!round_open) return;
        round_open = false;
        for (int place = 0; place < entrant_count; ++place) {
            if (round_first[place] != place) continue;
            const RoundFigures::Entrant& from = round.entrants[place];
            EntrantStanding& to = standings.entrants[round_ids[place]];
            to.levels += from.levels;
            to.frags += from.frags;
            to.frags_on_others += from.frags_on_others;
            to.frags_suffered += from.frags_suffered;
            to.self_frags += from.self_frags;
            for (std::size_t i = 0; i < to.placed.size(); ++i) to.placed[i] += from.placed[i];
            to.league_points += from.league_points;
            to.minutes += from.minutes;
            for (int other = 0; other < entrant_count; ++other) {
                if (round.pair_levels[place][other] == 0) continue;
                HeadToHead& met = pair(round_ids[place], round_ids[other]);
                met.levels += round.pair_levels[place][other];
                met.frags += round.pair_frags[place][other];
            }
        }
    }
};

StandingsBuilder::StandingsBuilder(StandingsDetail detail) : tally_(std::make_unique<Tally>()) {
    tally_->detail = detail;
}

StandingsBuilder::~StandingsBuilder() = default;

void StandingsBuilder::begin_round(const std::string& file, const RoundState& header) {
    Tally& t = *tally_;
    t.close_round();
    if (t.standings.rounds.empty()) t.standings.tournament = header.tournament_number;
    t.entrant_count = std::clamp<int>(header.entrant_count, 0, kMaxEntrants);
    t.nodes = std::clamp<int>(header.nodes_per_level, 0, kMaxNodes);
    for (int i = 0; i < t.entrant_count; ++i) {
        std::string name(name_text(header.entrants[i]));
        const auto [at, added] =
            t.id_of_name.try_emplace(name, static_cast<int>(t.standings.entrants.size()));
        if (added) {
            t.standings.entrants.emplace_back();
            t.standings.entrants.back().name = std::move(name);
        }
        t.round_ids[i] = at->second;
        t.round_first[i] = i;
        for (int j = 0; j < i; ++j) {
            if (t.round_ids[j] == at->second) {
                t.round_first[i] = j;
                break;
            }
        }
    }
    t.round = RoundFigures{};
    t.round_open = true;
    RoundSummary& round = t.standings.rounds.emplace_back();
    round.file = file;
    round.round_number = round_number_in(file);
    round.nodes = t.nodes;
}

void StandingsBuilder::add_level(const StoredLevel& level) {
    Tally& t = *tally_;
    const LevelResult& result = level.result;
    const int nodes = t.nodes;
    std::array<int, kMaxNodes> places{};  // header places, one per name
    for (int slot = 0; slot < nodes; ++slot) {
        const int index = result.entrant[slot];
        if (index < 0 || index >= t.entrant_count) return;  // never in a sound file
        places[slot] = t.round_first[index];
    }
    RoundFigures& figures = t.round;
    unsigned seen = 0;
    int distinct = 0;
    for (int slot = 0; slot < nodes; ++slot) {
        const unsigned bit = 1u << places[slot];
        distinct += (seen & bit) == 0;
        seen |= bit;
    }
    std::array<int, kMaxNodes> players = places;
    int player_count = nodes;
    if (distinct == nodes) {
        switch (nodes) {
            case 1:
                add_distinct<1>(figures, result, places);
                break;
            case 2:
                add_distinct<2>(figures, result, places);
                break;
            case 3:
                add_distinct<3>(figures, result, places);
                break;
            case 4:
                add_distinct<4>(figures, result, places);
                break;
        }
    } else {
        // The same entrant may play two colours of one level: the level and its minutes
        // count once, everything of each row counts.
        player_count = 0;
        for (int slot = 0; slot < nodes; ++slot) {
            if (std::find(players.begin(), players.begin() + player_count, places[slot]) ==
                players.begin() + player_count)
                players[player_count++] = places[slot];
        }
        for (int p = 0; p < player_count; ++p) {
            RoundFigures::Entrant& entrant = figures.entrants[players[p]];
            ++entrant.levels;
            entrant.minutes += result.minutes;
            for (int q = 0; q < player_count; ++q) ++figures.pair_levels[players[p]][players[q]];
        }
        for (int slot = 0; slot < nodes; ++slot) {
            RoundFigures::Entrant& entrant = figures.entrants[places[slot]];
            auto& pair_frags = figures.pair_frags[places[slot]];
            entrant.frags += result.totals[slot];
            for (int column = 0; column < nodes; ++column) {
                const int cell = result.frags[slot][column];
                pair_frags[places[column]] += cell;
                if (column == slot) {
                    entrant.self_frags += cell;
                } else {
                    entrant.frags_on_others += cell;
                    figures.entrants[places[column]].frags_suffered += cell;
                }
            }
            const int place = result.place[slot];
            if (place >= 1 && place <= 4) ++entrant.placed[place - 1];
            entrant.league_points += result.bonus[slot];
        }
    }

    const int64_t ordinal = ++t.standings.levels;
    RoundSummary& round = t.standings.rounds.back();
    ++round.levels;
    if (t.detail != StandingsDetail::levels) return;
    // The tournament's figures stand at the round's start until the round closes.
    for (int p = 0; p < player_count; ++p) {
        EntrantStanding& standing = t.standings.entrants[t.round_ids[players[p]]];
        standing.points.push_back(
            {ordinal, standing.league_points + figures.entrants[players[p]].league_points});
    }
    LevelRow& row = round.level_rows.emplace_back();
    row.ordinal = ordinal;
    row.number = round.levels;
    row.run = level.run;
    row.minutes = result.minutes;
    for (int slot = 0; slot < nodes; ++slot) {
        row.colours[slot] = {t.round_ids[places[slot]], result.frags[slot], result.totals[slot],
                             result.place[slot], result.bonus[slot]};
    }
}

void StandingsBuilder::end_round(int runs) {
    tally_->close_round();
    tally_->standings.rounds.back().runs = runs;
}

Standings StandingsBuilder::finish() {
    tally_->close_round();
    Standings standings = std::move(tally_->standings);
    std::vector<EntrantStanding>& entrants = standings.entrants;
    std::vector<int> order(entrants.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&entrants](int a, int b) {
        const EntrantStanding& x = entrants[a];
        const EntrantStanding& y = entrants[b];
        if (x.league_points != y.league_points) return x.league_points > y.league_points;
        if (x.frags != y.frags) return x.frags > y.frags;
        return x.name < y.name;
    });
    std::vector<int> position(entrants.size());
    std::vector<EntrantStanding> ordered;
    ordered.reserve(entrants.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        position[order[i]] = static_cast<int>(i);
        ordered.push_back(std::move(entrants[order[i]]));
        EntrantStanding& entrant = ordered.back();
        const bool ties = i > 0 && ordered[i - 1].league_points == entrant.league_points &&
                          ordered[i - 1].frags == entrant.frags;
        entrant.rank = ties ? ordered[i - 1].rank : static_cast<int>(i) + 1;
    }
    entrants = std::move(ordered);

    for (HeadToHead& pair : standings.head_to_head) {
        pair.fragger = position[pair.fragger];
        pair.fragged = position[pair.fragged];
    }
    std::sort(standings.head_to_head.begin(), standings.head_to_head.end(),
              [](const HeadToHead& a, const HeadToHead& b) {
                  return a.fragger != b.fragger ? a.fragger < b.fragger : a.fragged < b.fragged;
              });
    for (RoundSummary& round : standings.rounds) {
        for (LevelRow& row : round.level_rows) {
            for (int slot = 0; slot < round.nodes; ++slot)
                row.colours[slot].entrant = position[row.colours[slot].entrant];
        }
    }
    const StandingsDetail detail = tally_->detail;
    tally_ = std::make_unique<Tally>();
    tally_->detail = detail;
    return standings;
}

Standings compute_standings(const std::vector<ReadRound>& rounds, StandingsDetail detail) {
    StandingsBuilder builder(detail);
    for (const ReadRound& read : rounds) {
        builder.begin_round(read.file, read.round.header);
        for (const StoredLevel& level : read.round.levels) builder.add_level(level);
        builder.end_round(read.round.runs);
    }
    return builder.finish();
}

}  // namespace zorfe
