/*
 * Picks, for a format, the model detail to gather before the standings are built, and afterwards
 * the writer that prints them.
 */
#include "standings_format.h"

namespace zorfe {

StandingsDetail detail_for(StandingsFormat format) {
    return format == StandingsFormat::html ? StandingsDetail::levels : StandingsDetail::totals;
}

void write_standings(const Standings& standings, StandingsFormat format, TextOut& out) {
    // There is no default: a format without a case writes nothing and reports nothing.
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
            // The live argument stays null, so this page carries no script.
            write_standings_html(standings, out);
            break;
    }
}

}  // namespace zorfe
