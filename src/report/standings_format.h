// The standings written out, one writer per format, each in its own file. Writers only
// format what the model holds; every figure is added up in standings.cpp. Names are
// stored in code page 437; every format writes them as UTF-8.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "base/text_out.h"
#include "standings.h"

namespace zorfe {

enum class StandingsFormat { text, csv, json, html };

// Each format by the name that --format=NAME gives it; the first is the default.
inline constexpr std::array<std::pair<std::string_view, StandingsFormat>, 4> kStandingsFormats = {{
    {"text", StandingsFormat::text},
    {"csv", StandingsFormat::csv},
    {"json", StandingsFormat::json},
    {"html", StandingsFormat::html},
}};

// What the format needs of the model: the page alone shows every level.
StandingsDetail detail_for(StandingsFormat format);

// A table within 80 columns, each column as wide as its widest figure; columns that do
// not fit are closed up, then written in parts, each with the rank and name.
void write_standings_text(const Standings& standings, TextOut& out);
// A header row, then one row per entrant; CR LF line ends and quoting as RFC 4180 has
// them; a name that a spreadsheet would take for a formula is marked as text.
void write_standings_csv(const Standings& standings, TextOut& out);
// One object: its layout version, the tournament number, the rounds read, the entrants in
// order and the head-to-head sums.
void write_standings_json(const Standings& standings, TextOut& out);
// What the live page adds to the page: a script from the same server that keeps it up to
// date, allowed by the page's policy, which otherwise lets nothing be fetched or run.
struct LivePage {
    std::string_view script;   // its address, relative to the page's
    std::string_view version;  // of the standings the page shows, for the script
};

// One self-contained HTML5 page: nothing fetched from anywhere and, unless it is live, no
// script.
void write_standings_html(const Standings& standings, TextOut& out, const LivePage* live = nullptr);

void write_standings(const Standings& standings, StandingsFormat format, TextOut& out);

}  // namespace zorfe
