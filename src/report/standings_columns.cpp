/*
 * Defines the column table, whose rows name either a member of the entrant or an index into its
 * places, and turns a rating into text independently of the locale.
 */
#include "standings_columns.h"

#include <charconv>

namespace zorfe {

// A row with a null field must give its place, because value_of then indexes placed with it and
// the default is -1.
const std::array<StandingsColumn, 11> kStandingsColumns = {{
    {"Levels", "levels", "levels played", &EntrantStanding::levels},
    {"Frags", "frags", "frags on others less self-frags", &EntrantStanding::frags},
    {"Others", "frags_on_others", "frags on others", &EntrantStanding::frags_on_others},
    {"Taken", "frags_suffered", "frags suffered from others", &EntrantStanding::frags_suffered},
    {"Self", "self_frags", "self-frags", &EntrantStanding::self_frags},
    {"1st", "placed_1st", "times placed first", nullptr, 0},
    {"2nd", "placed_2nd", "times placed second", nullptr, 1, 1},
    {"3rd", "placed_3rd", "times placed third", nullptr, 2, 1},
    {"4th", "placed_4th", "times placed fourth", nullptr, 3, 1},
    {"Points", "league_points", "league points: the bonuses added up",
     &EntrantStanding::league_points},
    {"Minutes", "minutes", "minutes of the levels played", &EntrantStanding::minutes},
}};

std::string rating_text(double shown) {
    char text[32];
    const char* end =
        std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, 1).ptr;
    std::string out(text, static_cast<std::size_t>(end - text));
    // A small negative such as -0.04 rounds to zero but keeps its sign; -0.06 becomes "-0.1" and
    // is left alone.
    if (out == "-0.0") out = "0.0";
    return out;
}

}  // namespace zorfe
