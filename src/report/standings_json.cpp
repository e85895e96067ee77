#include <charconv>
#include <cstdio>
#include <string>

#include "standings_columns.h"
#include "standings_format.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

// The layout of the object, counted up whenever a key changes meaning or goes away, so
// that a program reading it can tell. 1 had no ranks and no head-to-head.
constexpr int kJsonLayoutVersion = 2;

// Items of a JSON array, one a line, closing the array where it opened.
template <typename Items, typename Write>
void write_array(TextOut& out, const Items& items, Write write) {
    out << '[';
    bool first = true;
    for (const auto& item : items) {
        out << (first ? "\n    " : ",\n    ");
        write(item);
        first = false;
    }
    out << (first ? "]" : "\n  ]");
}

// The shortest decimal that reads back as exactly this double.
std::string shortest(double value) {
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, static_cast<std::size_t>(end - text));
}

}  // namespace

void write_standings_json(const Standings& standings, TextOut& out) {
    std::vector<std::string> names;
    names.reserve(standings.entrants.size());
    for (const EntrantStanding& entrant : standings.entrants)
        names.push_back(json_string(name_utf8(entrant.name)));

    out << "{\n  \"layout_version\": " << kJsonLayoutVersion
        << ",\n  \"tournament\": " << standings.tournament << ",\n  \"rank_by\": [";
    for (std::size_t k = 0; k < standings.rank_by.size(); ++k)
        out << (k ? ", \"" : "\"") << rank_key_name(standings.rank_by[k]) << '"';
    out << "],\n  \"rounds\": ";
    write_array(out, standings.rounds, [&out](const RoundSummary& round) {
        out << "{\"file\": " << json_string(valid_utf8(round.file)) << ", \"runs\": " << round.runs
            << ", \"levels\": " << round.levels << '}';
    });
    out << ",\n  \"entrants\": ";
    std::size_t e = 0;
    write_array(out, standings.entrants, [&](const EntrantStanding& entrant) {
        out << "{\"rank\": " << entrant.rank << ", \"name\": " << names[e++];
        for (const StandingsColumn& column : kStandingsColumns)
            out << ", \"" << column.key << "\": " << value_of(entrant, column);
        if (standings.rated) {
            out << ", \"mu\": " << shortest(entrant.rating.mu)
                << ", \"sigma\": " << shortest(entrant.rating.sigma) << ", \"" << kRatingColumn.key
                << "\": " << shortest(entrant.rating.shown());
        }
        out << '}';
    });
    out << ",\n  \"head_to_head\": ";
    write_array(out, standings.head_to_head, [&](const HeadToHead& pair) {
        out << "{\"fragger\": " << names[pair.fragger] << ", \"fragged\": " << names[pair.fragged]
            << ", \"levels\": " << pair.levels << ", \"frags\": " << pair.frags << '}';
    });
    // Only where there are any, so that the standings of sound files read as they always
    // did; each in the checker's words, and its parts apart for a program.
    if (!standings.left_out.empty()) {
        out << ",\n  \"left_out\": ";
        write_array(out, standings.left_out, [&out](const Message& why) {
            out << "{\"file\": " << json_string(valid_utf8(why.file));
            if (why.line != 0) out << ", \"line\": " << why.line;
            out << ", \"problem\": " << json_string(valid_utf8(why.text))
                << ", \"message\": " << json_string(valid_utf8(located_text(why))) << '}';
        });
    }
    out << "\n}\n";
}

}  // namespace zorfe
