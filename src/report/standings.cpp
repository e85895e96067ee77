#include "standings.h"

#include <algorithm>
#include <map>

namespace zorfe {
namespace {

void add_level(const StoredLevel& level, int nodes, const RoundState& header,
               std::map<std::string, EntrantStanding>& by_name) {
    const LevelResult& result = level.result;
    std::array<std::string, kMaxNodes> names;
    for (int slot = 0; slot < nodes; ++slot) {
        const int entrant = result.entrant[slot];
        if (entrant < 0 || entrant >= header.entrant_count) return;  // never in a sound file
        names[slot] = std::string(name_text(header.entrants[entrant]));
    }
    for (int slot = 0; slot < nodes; ++slot) {
        EntrantStanding& standing = by_name[names[slot]];
        // The same entrant may play two colours of one level: the level and its minutes
        // count once, everything of each row counts.
        const auto before = names.begin() + slot;
        if (std::find(names.begin(), before, names[slot]) == before) {
            ++standing.levels;
            standing.minutes += result.minutes;
        }
        standing.frags += result.totals[slot];
        for (int column = 0; column < nodes; ++column) {
            const int cell = result.frags[slot][column];
            if (column == slot) {
                standing.self_frags += cell;
            } else {
                standing.frags_on_others += cell;
                by_name[names[column]].frags_suffered += cell;
            }
        }
        const int place = result.place[slot];
        if (place >= 1 && place <= 4) ++standing.placed[place - 1];
        standing.league_points += result.bonus[slot];
    }
}

}  // namespace

Standings compute_standings(const std::vector<ReadRound>& rounds) {
    Standings standings;
    std::map<std::string, EntrantStanding> by_name;
    for (const ReadRound& read : rounds) {
        const RoundContents& round = read.round;
        if (standings.rounds.empty()) standings.tournament = round.header.tournament_number;
        standings.rounds.push_back({read.file, round.runs, static_cast<int>(round.levels.size())});
        for (int i = 0; i < round.header.entrant_count; ++i) {
            const std::string name(name_text(round.header.entrants[i]));
            by_name[name].name = name;
        }
        for (const StoredLevel& level : round.levels)
            add_level(level, round.header.nodes_per_level, round.header, by_name);
    }
    for (auto& [name, standing] : by_name) standings.entrants.push_back(std::move(standing));
    std::sort(standings.entrants.begin(), standings.entrants.end(),
              [](const EntrantStanding& a, const EntrantStanding& b) {
                  if (a.league_points != b.league_points) return a.league_points > b.league_points;
                  if (a.frags != b.frags) return a.frags > b.frags;
                  return a.name < b.name;
              });
    return standings;
}

}  // namespace zorfe
