#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "base/plural.h"
#include "base/shown_text.h"
#include "standings_chart.h"
#include "standings_columns.h"
#include "standings_format.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

// The class that gives each colour slot's rows the frag screen's colour (see kStyle).
constexpr std::array<const char*, kMaxNodes> kColourClasses = {"c-green", "c-indigo", "c-brown",
                                                               "c-red"};

// Everything the page needs to look right is here: nothing is fetched, and the policy
// tells a browser to fetch nothing even where the page is put on a site.
constexpr const char* kHead = R"(<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline')";
// The live page's script, and the event stream and the page it fetches, come from the
// server that serves the page; nothing else is allowed.
constexpr const char* kLivePolicy = "; script-src 'self'; connect-src 'self'";
constexpr const char* kHeadEnd = R"(">
<meta name="generator" content="zorfe">
)";

// Every text stands at a contrast of 4.5:1 or more against what is behind it, on screen
// and in print: the frag tables keep the frag screen's hues, lighter on its black, darker
// on paper. On a narrow screen the page never scrolls sideways: wide tables scroll in
// their own boxes, the standings with rank, name, points (and rating) held at the left and
// the other columns snapping to the held ones' edge, so that a column shows whole or
// scrolls away whole behind them (room after the table lets the last ones come to rest
// there too); the charts shrink to the width. On paper nothing is
// held or scrolled: each wide table's type is as small as its widest figures need to fit
// the A4 page (set per table by the writer, --print-size).
constexpr const char* kStyle = R"(<style>
:root { color-scheme: light; }
body { font-family: system-ui, sans-serif; margin: 1.5rem auto; max-width: 62rem; padding: 0 1rem;
  color: #1a1a1a; background: #fff; line-height: 1.4; }
h1 { margin: 0 0 .25rem; font-size: 1.8rem; }
h2 { margin: 2rem 0 .5rem; font-size: 1.35rem; border-bottom: 2px solid #ccc; }
h3 { margin: 1.5rem 0 .4rem; font-size: 1.1rem; }
.file { font-family: ui-monospace, monospace; font-weight: normal; color: #555; }
.file, code { overflow-wrap: anywhere; }
.note { color: #444; font-size: .9rem; }
.warning { color: #8a1f00; border-left: 4px solid #8a1f00; padding-left: .5rem; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: .25rem .4rem; text-align: right; }
thead th { border-bottom: 2px solid #888; vertical-align: bottom; }
.standings tr, .h2h tr { background: #fff; }
.standings tbody tr:nth-child(even), .h2h tbody tr:nth-child(even) { background: #f2f2f2; }
th.name, td.name { text-align: left; }
.standings .rank, .standings .name, .standings .points, .standings .rating, .h2h th.name {
  position: sticky; background: inherit; z-index: 1; box-sizing: border-box; }
.standings .rank { left: 0; width: 2.6rem; min-width: 2.6rem; max-width: 2.6rem; }
.standings .name { left: 2.6rem; width: 6rem; min-width: 6rem; max-width: 6rem;
  font-family: ui-monospace, monospace; white-space: nowrap; }
.standings .points { left: 8.6rem; width: var(--points); min-width: var(--points);
  max-width: var(--points); }
.standings .rating { left: calc(8.6rem + var(--points)); width: var(--rating);
  min-width: var(--rating); max-width: var(--rating); border-right: 1px solid #888; }
.standings:not(.rated) .points { border-right: 1px solid #888; }
.standings th, .standings td { white-space: nowrap; scroll-snap-align: start; }
.scroll.held { scroll-snap-type: x mandatory; scroll-padding-left: var(--held); }
.h2h th.name { left: 0; }
.h2h td.self { background: #e3e3e3; font-style: italic; }
.h2h td.none { color: #6b6b6b; }
.h2h thead th.corner { text-align: left; font-weight: normal; font-size: .85rem; }
figure { margin: 0; }
svg.chart { width: 100%; height: auto; max-width: 48rem; display: block; font-size: 13px;
  background: #fff; }
svg.chart .grid { stroke: #ddd; }
svg.chart .round { stroke: #999; stroke-dasharray: 3 3; }
svg.chart .line { fill: none; stroke-width: 2; }
svg.chart .label { font-weight: bold; }
svg.chart .round-name { font-size: 11px; }
.legend { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: .3rem 1.2rem; }
.legend li { white-space: nowrap; }
.legend svg { vertical-align: middle; }
.levels { display: flex; flex-wrap: wrap; gap: 1rem; }
.levels > .scroll { max-width: 100%; }
table.level { background: #000; color: #aaa; font-family: ui-monospace, monospace;
  border: 3px double #555; }
table.level caption { caption-side: top; text-align: left; color: #1a1a1a; background: #fff;
  padding: .2rem 0; font-family: system-ui, sans-serif; }
table.level thead th { border-bottom: 1px solid #555; color: #aaa; background: #000; }
table.level td.self { text-decoration: underline dotted; }
table.level th.colour { text-align: left; }
.c-green { color: #00aa00 !important; }
.c-indigo { color: #7777ff !important; }
.c-brown { color: #d07020 !important; }
.c-red { color: #ff5555 !important; }
.left-out { border-left: 4px solid #a00; padding-left: .8rem; }
footer { margin-top: 2rem; color: #666; font-size: .85rem; }
@media (max-width: 56rem) {
  table { font-size: .9rem; }
}
@media (max-width: 40rem) {
  .scroll.held { padding-right: calc(100% - var(--held)); }
  body { margin: .5rem auto; padding: 0 .5rem; }
  h1 { font-size: 1.4rem; }
  th, td { padding: .2rem .3rem; }
  table { font-size: .85rem; }
}
@media print {
  @page { size: A4; margin: 15mm; }
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  .scroll { overflow: visible; }
  .standings .rank, .standings .name, .standings .points, .standings .rating, .h2h th.name {
    position: static; width: auto; min-width: 0; max-width: none; }
  table.standings, table.h2h { font-size: var(--print-size); }
  .standings th, .standings td, .h2h th, .h2h td { padding: .15em .3em; }
  .h2h thead th.corner { font-size: inherit; white-space: normal; }
  h2 { break-after: avoid; }
  table, figure { break-inside: avoid; }
  .standings tbody tr:nth-child(even), .h2h tbody tr:nth-child(even) { background: #fff; }
  table.level { background: #fff; color: #000; border: 1px solid #000; }
  table.level caption { color: #000; }
  table.level thead th { color: #000; background: #fff; }
  .c-green { color: #007a00 !important; }
  .c-indigo { color: #3333cc !important; }
  .c-brown { color: #8a4500 !important; }
  .c-red { color: #aa0000 !important; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
</style>
)";

// Every level's table names its entrants: each name is escaped once, not once a row.
std::vector<std::string> escaped_names(const Standings& standings) {
    std::vector<std::string> names;
    names.reserve(standings.entrants.size());
    for (const EntrantStanding& entrant : standings.entrants)
        names.push_back(html_escaped(name_utf8(entrant.name)));
    return names;
}

// Used both inside a link and inside a heading, so it returns inline markup only. The file name is
// escaped here, and callers put the result out as it is.
std::string round_title(const RoundSummary& round) {
    const std::string file = html_escaped(shown_text(round.file));
    // A negative number means there is none to show, and the file name stands alone. Zero counts
    // as a number and gives "Round 0".
    if (round.round_number < 0) return "<span class=\"file\">" + file + "</span>";
    return "Round " + std::to_string(round.round_number) + " <span class=\"file\">" + file +
           "</span>";
}

void write_header(const Standings& standings, TextOut& out) {
    out << "<header>\n<h1>Tournament " << standings.tournament << "</h1>\n<p>League standings over "
        << plural(static_cast<int64_t>(standings.rounds.size()), "round", "rounds") << " and "
        << plural(standings.levels, "level", "levels") << ":</p>\n<ul class=\"rounds\">\n";
    // The anchor is the place in the list plus one, not the round number, which may be negative.
    // The second file is #round-2 even if its round_number is 7. write_rounds has to form its ids
    // the same way, or these links lead nowhere.
    for (std::size_t r = 0; r < standings.rounds.size(); ++r) {
        const RoundSummary& round = standings.rounds[r];
        out << "<li><a href=\"#round-" << r + 1 << "\">" << round_title(round)
            << "</a>: " << plural(round.levels, "level", "levels") << ", "
            << plural(round.runs, "run", "runs") << "</li>\n";
    }
    out << "</ul>\n</header>\n";
}

// What a table's cells need in print: its type size in points, so that its widest row
// fits the width of an A4 page within its margins (180 mm, 510 pt, with some to spare).
// `chars`: the characters of the widest text of each column added up.
std::string print_size(std::size_t chars, std::size_t columns) {
    // A digit or a heading's letter takes at most 0.7 em (bold, tabular figures), a cell's
    // padding 0.6 em; the type is 10 pt at most, as the rest of the printed page.
    const double width_em = 0.7 * static_cast<double>(chars) + 0.6 * static_cast<double>(columns);
    const double points = std::min(10.0, 490.0 / width_em);
    char text[16];
    const char* end =
        std::to_chars(text, text + sizeof text, points, std::chars_format::fixed, 2).ptr;
    return std::string(text, static_cast<std::size_t>(end - text)) + "pt";
}

// The width a held column needs for its widest text, in rem: the table's type is 1 rem at
// most on screen (0.7 em a character, 0.8 em of padding).
std::string held_width(std::size_t chars) {
    const std::size_t tenths = 7 * chars + 8;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "rem";
}

// Said before the standings, so that nobody takes them for the whole tournament's.
void write_left_out(const Standings& standings, TextOut& out) {
    if (standings.left_out.empty()) return;
    out << "<section id=\"left-out\" class=\"left-out\">\n<h2>Left out</h2>\n<p>These round "
           "files count for nothing in the standings until they are mended:</p>\n<ul>\n";
    for (const Message& why : standings.left_out)
        out << "<li><code>" << html_escaped(valid_utf8(located_text(why))) << "</code></li>\n";
    out << "</ul>\n</section>\n";
}

void write_standings_table(const Standings& standings, const std::vector<std::string>& names,
                           TextOut& out) {
    // The points and the rating are held beside the name, the other columns after them.
    std::vector<StandingsColumn> columns;
    std::vector<std::vector<std::string>> cells(standings.entrants.size());
    auto is_points = [](const StandingsColumn& column) { return column.key == "league_points"; };
    for (const StandingsColumn& column : kStandingsColumns)
        if (is_points(column)) columns.push_back(column);
    if (standings.rated) columns.push_back(kRatingColumn);
    for (const StandingsColumn& column : kStandingsColumns)
        if (!is_points(column)) columns.push_back(column);
    std::vector<std::size_t> widest(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) widest[c] = columns[c].heading.size();
    std::size_t rank_chars = 4;
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        rank_chars = std::max(rank_chars, std::to_string(entrant.rank).size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cells[e].push_back(columns[c].key == kRatingColumn.key
                                   ? rating_text(entrant.rating.shown())
                                   : std::to_string(value_of(entrant, columns[c])));
            widest[c] = std::max(widest[c], cells[e][c].size());
        }
    }
    std::size_t chars = rank_chars + kMaxNameLength;
    for (std::size_t width : widest) chars += width;
    // The held columns' widths: the points, then the rating.
    const std::string points = held_width(widest[0]);
    const std::string rating = standings.rated ? held_width(widest[1]) : "0rem";
    out << "<section id=\"standings\">\n<h2>Standings</h2>\n<div class=\"scroll held\" "
           "style=\"--held: calc(8.6rem + "
        << points << " + " << rating << ")\">\n<table class=\"standings"
        << (standings.rated ? " rated" : "") << "\" style=\"--points: " << points
        << "; --rating: " << rating << "; --print-size: " << print_size(chars, columns.size() + 2)
        << "\">\n<thead><tr><th scope=\"col\" class=\"rank\">Rank</th>"
           "<th scope=\"col\" class=\"name\">Entrant</th>";
    auto held_class = [](const StandingsColumn& column) -> std::string {
        if (column.key == "league_points") return " class=\"points\"";
        if (column.key == kRatingColumn.key) return " class=\"rating\"";
        return "";
    };
    for (const StandingsColumn& column : columns)
        out << "<th scope=\"col\"" << held_class(column) << " title=\"" << column.meaning << "\">"
            << column.heading << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        out << "<tr><td class=\"rank\">" << entrant.rank << "</td><th scope=\"row\" class=\"name\">"
            << names[e] << "</th>";
        for (std::size_t c = 0; c < columns.size(); ++c)
            out << "<td" << held_class(columns[c]) << ">" << cells[e][c] << "</td>";
        out << "</tr>\n";
    }
    const std::string order = rank_order_sentence(standings.rank_by);
    out << "</tbody>\n</table>\n</div>\n<p class=\"note\">" << order.substr(0, order.size() - 1)
        << ", and the next rank is skipped. Frags: frags on others less self-frags. "
           "Others: frags on others. Taken: frags suffered from others. Self: self-frags. "
           "Points: league points, the bonuses added up.";
    if (standings.rated)
        out << " Rating: the mean of the entrant's skill less three deviations, the skill it "
               "has with 99.7&#160;% certainty, worked out level by level in the order played.";
    out << "</p>\n";
    for (const AlikeNames& alike : standings.alike_names)
        out << "<p class=\"warning\">Warning: " << html_escaped(alike_names_text(standings, alike))
            << ".</p>\n";
    out << "</section>\n";
}

// The head-to-head table's widest texts: the names (the corner's words wrap to a name's
// width) and, in each column, the most frags taken of its entrant.
std::string head_to_head_print_size(const Standings& standings) {
    std::size_t name_chars = 8;
    for (const EntrantStanding& entrant : standings.entrants)
        name_chars = std::max(name_chars, columns_of(name_utf8(entrant.name)));
    std::vector<std::size_t> widest(standings.entrants.size(), name_chars);
    for (const HeadToHead& pair : standings.head_to_head) {
        std::size_t& width = widest[static_cast<std::size_t>(pair.fragged)];
        width = std::max(width, std::to_string(pair.frags).size());
    }
    std::size_t chars = name_chars;
    for (std::size_t width : widest) chars += width;
    return print_size(chars, widest.size() + 1);
}

// The pairs come sorted by fragger, then fragged, so one walk fills the table.
void write_head_to_head(const Standings& standings, const std::vector<std::string>& names,
                        TextOut& out) {
    out << "<section id=\"head-to-head\">\n<h2>Head to head</h2>\n<p class=\"note\">What the "
           "entrant of the row fragged of the entrant of the column, summed over every level "
           "both played; the diagonal holds self-frags; a dash: they never met.</p>\n"
           "<div class=\"scroll\">\n<table class=\"h2h\" style=\"--print-size: "
        << head_to_head_print_size(standings)
        << "\">\n<thead><tr>"
           "<th scope=\"col\" class=\"corner\">fragger \\ fragged</th>";
    const int count = static_cast<int>(standings.entrants.size());
    for (int e = 0; e < count; ++e)
        out << "<th scope=\"col\">" << names[static_cast<std::size_t>(e)] << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    auto pair = standings.head_to_head.begin();
    for (int row = 0; row < count; ++row) {
        out << "<tr><th scope=\"row\" class=\"name\">" << names[static_cast<std::size_t>(row)]
            << "</th>";
        for (int column = 0; column < count; ++column) {
            const bool met = pair != standings.head_to_head.end() && pair->fragger == row &&
                             pair->fragged == column;
            out << "<td class=\"" << (row == column ? "self" : met ? "met" : "none") << "\">";
            if (met) {
                out << pair->frags;
                ++pair;
            } else {
                out << "\u2013";
            }
            out << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</tbody>\n</table>\n</div>\n</section>\n";
}

void append_number(std::string& text, int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. to_chars writes no terminating zero, hence the append up to the pointer it
    // returns.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A long season's page is mostly level tables: each is put together in one string, the
// part that only the round decides made once, and written in one go.
class LevelTables {
public:
    // The names are held by reference and have to outlive this object. The node count indexes the
    // colour tables, so it must not be above kMaxNodes.
    LevelTables(const std::vector<std::string>& names, int nodes) : names_(names), nodes_(nodes) {
        // Starts by closing the caption: the caption's text changes with each level, and
        // everything from its end tag to the opening of the body is the same for the whole round.
        head_ =
            "</caption>\n<thead><tr><th scope=\"col\" class=\"colour\">Colour</th>"
            "<th scope=\"col\" class=\"name\">Entrant</th>";
        // One column for each colour in play, in slot order, which is also the order of the rows
        // and of the cells in each row.
        for (int column = 0; column < nodes; ++column) {
            const std::string label(kColourLabel[column]);
            head_ += std::string("<th scope=\"col\" class=\"") + kColourClasses[column] +
                     "\" title=\"frags on " + label + "\">" + label + "</th>";
        }
        head_ +=
            "<th scope=\"col\">Total</th><th scope=\"col\">Place</th><th scope=\"col\">Bonus</th>"
            "</tr></thead>\n<tbody>\n";
    }

    void write(const LevelRow& level, TextOut& out) {
        text_.assign("<div class=\"scroll\">\n<table class=\"level\">\n<caption>Level ");
        // Named by its run, as --levels and --correct name it.
        append_number(text_, level.run);
        text_ += " \u00b7 ";
        append_number(text_, level.minutes);
        text_ += level.minutes == 1 ? " minute" : " minutes";
        text_ += head_;
        for (int slot = 0; slot < nodes_; ++slot) {
            const ColourRow& colour = level.colours[slot];
            text_ += "<tr class=\"";
            text_ += kColourClasses[slot];
            text_ += "\"><th scope=\"row\" class=\"colour\">";
            text_ += kColourLabel[slot];
            text_ += "</th><td class=\"name\">";
            text_ += names_[static_cast<std::size_t>(colour.entrant)];
            text_ += "</td>";
            for (int column = 0; column < nodes_; ++column) {
                text_ += column == slot ? "<td class=\"self\">" : "<td>";
                append_number(text_, colour.frags[column]);
                text_ += "</td>";
            }
            text_ += "<td class=\"total\">";
            append_number(text_, colour.total);
            text_ += "</td><td class=\"place\">";
            append_number(text_, colour.place);
            text_ += "</td><td class=\"bonus\">";
            append_number(text_, colour.bonus);
            text_ += "</td></tr>\n";
        }
        text_ += "</tbody>\n</table>\n</div>\n";
        out.write(text_);
    }

private:
    const std::vector<std::string>& names_;
    int nodes_;
    // Fixed once the constructor is done; write only reads it.
    std::string head_;
    // Scratch space for the level being written; it carries nothing over from one call to the
    // next.
    std::string text_;
};

void write_rounds(const Standings& standings, const std::vector<std::string>& names, TextOut& out) {
    out << "<section id=\"rounds\">\n<h2>Rounds</h2>\n";
    for (std::size_t r = 0; r < standings.rounds.size(); ++r) {
        const RoundSummary& round = standings.rounds[r];
        out << "<section class=\"round\" id=\"round-" << r + 1 << "\">\n<h3>" << round_title(round)
            << "</h3>\n<p>" << plural(round.levels, "level", "levels") << " recorded in "
            << plural(round.runs, "run", "runs") << ", " << plural(round.nodes, "node", "nodes")
            << " per level. Each row: the colour's "
            << "frags on every colour, its own cell being self-frags.</p>\n<div "
               "class=\"levels\">\n";
        // Made anew for each round, because the head depends on the number of nodes and that may
        // differ between rounds.
        LevelTables tables(names, round.nodes);
        for (const LevelRow& level : round.level_rows) tables.write(level, out);
        out << "</div>\n";
        // The model may hold fewer rows than the round has levels. With 50 rows of 300 levels the
        // note says that these are the first 50 and names the command that lists the rest; with
        // all 300 held there is no note.
        if (round.level_rows.size() < static_cast<std::size_t>(round.levels)) {
            out << "<p class=\"more\">These are the first " << round.level_rows.size()
                << " of the round's " << round.levels << " levels; <code>zorfe --levels "
                << html_escaped(shown_text(round.file))
                << "</code> lists every one of them (with <code>--format=json</code>, for "
                   "other programs).</p>\n";
        }
        out << "</section>\n";
    }
    out << "</section>\n";
}

}  // namespace

void write_standings_html(const Standings& standings, TextOut& out, const LivePage* live) {
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
        << kHead << (live ? kLivePolicy : "") << kHeadEnd << "<title>Tournament "
        << standings.tournament << ": league standings</title>\n"
        << kStyle << "</head>\n<body>\n";
    write_header(standings, out);
    write_left_out(standings, out);
    const std::vector<std::string> names = escaped_names(standings);
    out << "<main>\n";
    write_standings_table(standings, names, out);
    out << "<section id=\"points\">\n<h2>League points, level by level</h2>\n";
    write_chart(standings, ChartOf::points, out);
    out << "</section>\n";
    if (standings.rated) {
        out << "<section id=\"ratings\">\n<h2>Skill ratings, level by level</h2>\n";
        write_chart(standings, ChartOf::rating, out);
        out << "</section>\n";
    }
    write_head_to_head(standings, names, out);
    write_rounds(standings, names, out);
    out << "</main>\n<footer>Made by zorfe from the round files named above.</footer>\n";
    if (live)
        out << "<script src=\"" << html_escaped(live->script) << "\" data-version=\""
            << html_escaped(live->version) << "\"></script>\n";
    out << "</body>\n</html>\n";
}

}  // namespace zorfe
