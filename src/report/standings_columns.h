// The figures of an entrant, in the order and under the names that every format uses, so
// that the text table, CSV, JSON and the page cannot disagree about a column.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "standings.h"

namespace zorfe {

struct StandingsColumn {
    std::string_view heading;  // of the text table and the page
    std::string_view key;      // of CSV and JSON
    std::string_view meaning;  // for the page's column headings
    int64_t EntrantStanding::*field = nullptr;
    int place = -1;  // the index into placed, for the place columns
    int gap = 2;     // blanks before the column in the text table
};

extern const std::array<StandingsColumn, 11> kStandingsColumns;

inline int64_t value_of(const EntrantStanding& entrant, const StandingsColumn& column) {
    return column.field ? entrant.*column.field : entrant.placed[column.place];
}

// The rating column, after the others: its heading, key and meaning.
inline constexpr StandingsColumn kRatingColumn = {
    "Rating", "rating", "skill rating: the skill the entrant has with 99.7 % certainty"};

// The rating shown with one decimal, as printf's "%.1f" writes it, but never as "-0.0".
std::string rating_text(double shown);

}  // namespace zorfe
