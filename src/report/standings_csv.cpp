#include <string>

#include "standings_columns.h"
#include "standings_format.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

// A spreadsheet takes a cell that begins with one of these for a formula (a name such as
// "@SUM" or "-=X=-" would be evaluated); an apostrophe in front is how spreadsheets mark
// a cell as text. Only names get it: the figures are numbers, negative ones included.
bool read_as_formula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string csv_name(const std::string& utf8) {
    const bool formula = read_as_formula(utf8);
    if (!formula && utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string out = formula ? "\"'" : "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

void write_standings_csv(const Standings& standings, TextOut& out) {
    out << "rank,name";
    for (const StandingsColumn& column : kStandingsColumns) out << ',' << column.key;
    if (standings.rated) out << ',' << kRatingColumn.key;
    out << "\r\n";
    for (const EntrantStanding& entrant : standings.entrants) {
        out << entrant.rank << ',' << csv_name(name_utf8(entrant.name));
        for (const StandingsColumn& column : kStandingsColumns)
            out << ',' << value_of(entrant, column);
        if (standings.rated) out << ',' << rating_text(entrant.rating.shown());
        out << "\r\n";
    }
}

}  // namespace zorfe
