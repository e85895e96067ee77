#include <algorithm>
#include <string>
#include <vector>

#include "base/plural.h"
#include "standings_columns.h"
#include "standings_format.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

std::string padded_right(std::string_view text, std::size_t width) {
    std::string out(text);
    out.append(width - std::min(width, columns_of(text)), ' ');
    return out;
}

std::string padded_left(std::string_view text, std::size_t width) {
    return std::string(width - std::min(width, columns_of(text)), ' ') + std::string(text);
}

}  // namespace

void write_standings_text(const Standings& standings, TextOut& out) {
    out << "Tournament " << standings.tournament << ": "
        << plural(standings.rounds.size(), "round", "rounds") << ", "
        << plural(static_cast<std::size_t>(standings.levels), "level", "levels") << "\n\n";

    std::vector<std::string> names;
    std::size_t name_width = std::string_view("Entrant").size();
    std::size_t rank_width = 2;
    for (const EntrantStanding& entrant : standings.entrants) {
        names.push_back(name_utf8(entrant.name));
        name_width = std::max(name_width, columns_of(names.back()));
        rank_width = std::max(rank_width, std::to_string(entrant.rank).size());
    }
    std::array<std::size_t, kStandingsColumns.size()> width{};
    for (std::size_t c = 0; c < kStandingsColumns.size(); ++c) {
        width[c] = kStandingsColumns[c].heading.size();
        for (const EntrantStanding& entrant : standings.entrants)
            width[c] =
                std::max(width[c], std::to_string(value_of(entrant, kStandingsColumns[c])).size());
    }
    auto gap = [](const StandingsColumn& column) {
        return std::string(static_cast<std::size_t>(column.gap), ' ');
    };
    std::string line = padded_left("#", rank_width) + ' ' + padded_right("Entrant", name_width);
    for (std::size_t c = 0; c < kStandingsColumns.size(); ++c)
        line += gap(kStandingsColumns[c]) + padded_left(kStandingsColumns[c].heading, width[c]);
    out << line << '\n';
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        line = padded_left(std::to_string(entrant.rank), rank_width) + ' ' +
               padded_right(names[e], name_width);
        for (std::size_t c = 0; c < kStandingsColumns.size(); ++c) {
            line += gap(kStandingsColumns[c]) +
                    padded_left(std::to_string(value_of(entrant, kStandingsColumns[c])), width[c]);
        }
        out << line << '\n';
    }
    out << "\n#: rank; equal points and frags share one. Others: frags on others.\n"
           "Taken: frags suffered from others. Self: self-frags. Frags: Others less Self.\n"
           "Points: league points, the bonuses added up.\n";
}

}  // namespace zorfe
