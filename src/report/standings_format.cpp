/*
 * Turns a format's name into its enumerator, tells how much of the model that format needs, and
 * hands a finished model to the writer for it.
 */
#include "standings_format.h"

namespace zorfe {

// The match is exact, case included: "csv" is found, while "CSV" or an empty name gives nullopt.
std::optional<StandingsFormat> standings_format_named(std::string_view name) {
    if (name == "text") return StandingsFormat::text;
    if (name == "csv") return StandingsFormat::csv;
    if (name == "json") return StandingsFormat::json;
    if (name == "html") return StandingsFormat::html;
    return std::nullopt;
}

StandingsDetail detail_for(StandingsFormat format) {
    return format == StandingsFormat::html ? StandingsDetail::levels : StandingsDetail::totals;
}

void write_standings(const Standings& standings, StandingsFormat format, TextOut& out) {
    // No default case: a compiler that checks switches over enums can then point out a format
    // without a writer.
    switch (format) {
        case StandingsFormat::text:
            write_standings_text(standings, out);
            break;
        case StandingsFormat::csv:
            write_standings_csv(standings, out);
            break;
        case StandingsFormat::json:
            write_standings_json(standings, out);
            break;
        case StandingsFormat::html:
            write_standings_html(standings, out);
            break;
    }
}

}  // namespace zorfe
