// The standings written out: an aligned table for a terminal, CSV, or JSON. Names are
// stored in code page 437; every format writes them as UTF-8.
#pragma once

#include <ostream>
#include <string>

#include "standings.h"

namespace zorfe {

enum class StandingsFormat { text, csv, json };

// A table that fits 80 columns as long as no figure has more digits than its heading.
void write_standings_text(const Standings& standings, std::ostream& out);
// A header row, then one row per entrant; CR LF line ends and quoting as RFC 4180 has them.
void write_standings_csv(const Standings& standings, std::ostream& out);
// One object: the tournament number, the rounds read and the entrants in order.
void write_standings_json(const Standings& standings, std::ostream& out);

void write_standings(const Standings& standings, StandingsFormat format, std::ostream& out);

// A stored name as UTF-8: each byte as the code page 437 glyph it shows.
std::string name_utf8(const std::string& stored);

}  // namespace zorfe
