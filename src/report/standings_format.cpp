#include "standings_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace zorfe {
namespace {

// The columns of every format, in order, after the entrant's name.
struct Column {
    std::string_view heading;  // of the text table
    std::string_view key;      // of CSV and JSON
    int64_t EntrantStanding::*field = nullptr;
    int place = -1;  // the index into placed, for the place columns
    int gap = 2;     // blanks before the column in the text table
};

const std::array<Column, 11> kColumns = {{
    {"Levels", "levels", &EntrantStanding::levels},
    {"Frags", "frags", &EntrantStanding::frags},
    {"Others", "frags_on_others", &EntrantStanding::frags_on_others},
    {"Taken", "frags_suffered", &EntrantStanding::frags_suffered},
    {"Self", "self_frags", &EntrantStanding::self_frags},
    {"1st", "placed_1st", nullptr, 0},
    {"2nd", "placed_2nd", nullptr, 1, 1},
    {"3rd", "placed_3rd", nullptr, 2, 1},
    {"4th", "placed_4th", nullptr, 3, 1},
    {"Points", "league_points", &EntrantStanding::league_points},
    {"Minutes", "minutes", &EntrantStanding::minutes},
}};

int64_t value_of(const EntrantStanding& entrant, const Column& column) {
    return column.field ? entrant.*column.field : entrant.placed[column.place];
}

// Code points, not bytes: every glyph of code page 437 takes one column.
std::size_t columns_of(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded_right(std::string_view text, std::size_t width) {
    std::string out(text);
    out.append(width - std::min(width, columns_of(text)), ' ');
    return out;
}

std::string padded_left(std::string_view text, std::size_t width) {
    return std::string(width - std::min(width, columns_of(text)), ' ') + std::string(text);
}

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// File names come from the command line and need not be UTF-8; a byte that does not
// belong to a well-formed sequence becomes U+FFFD so that the JSON stays valid.
std::string valid_utf8(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        bool good = length > 0 && i + length <= text.size();
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
        good =
            good && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (good) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            append_utf8(out, 0xFFFD);
            ++i;
        }
    }
    return out;
}

std::string json_string(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string name_utf8(const std::string& stored) {
    std::string out;
    for (char c : stored) append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(c)));
    return out;
}

void write_standings_text(const Standings& standings, std::ostream& out) {
    std::size_t levels = 0;
    for (const RoundSummary& round : standings.rounds)
        levels += static_cast<std::size_t>(round.levels);
    out << "Tournament " << standings.tournament << ": "
        << plural(standings.rounds.size(), "round", "rounds") << ", "
        << plural(levels, "level", "levels") << "\n\n";

    std::vector<std::string> names;
    std::size_t name_width = std::string_view("Entrant").size();
    for (const EntrantStanding& entrant : standings.entrants) {
        names.push_back(name_utf8(entrant.name));
        name_width = std::max(name_width, columns_of(names.back()));
    }
    std::array<std::size_t, kColumns.size()> width{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        width[c] = kColumns[c].heading.size();
        for (const EntrantStanding& entrant : standings.entrants)
            width[c] = std::max(width[c], std::to_string(value_of(entrant, kColumns[c])).size());
    }
    std::string line = padded_right("Entrant", name_width);
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        line += std::string(static_cast<std::size_t>(kColumns[c].gap), ' ') +
                padded_left(kColumns[c].heading, width[c]);
    out << line << '\n';
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        line = padded_right(names[e], name_width);
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            line +=
                std::string(static_cast<std::size_t>(kColumns[c].gap), ' ') +
                padded_left(std::to_string(value_of(standings.entrants[e], kColumns[c])), width[c]);
        }
        out << line << '\n';
    }
    out << "\nOthers: frags on others. Taken: frags suffered from others. Self: self-frags.\n"
           "Frags: Others less Self. Points: league points, the bonuses added up.\n";
}

void write_standings_csv(const Standings& standings, std::ostream& out) {
    out << "name";
    for (const Column& column : kColumns) out << ',' << column.key;
    out << "\r\n";
    for (const EntrantStanding& entrant : standings.entrants) {
        out << csv_field(name_utf8(entrant.name));
        for (const Column& column : kColumns) out << ',' << value_of(entrant, column);
        out << "\r\n";
    }
}

void write_standings_json(const Standings& standings, std::ostream& out) {
    out << "{\n  \"tournament\": " << standings.tournament << ",\n  \"rounds\": [";
    for (std::size_t r = 0; r < standings.rounds.size(); ++r) {
        const RoundSummary& round = standings.rounds[r];
        out << (r ? ",\n" : "\n") << "    {\"file\": " << json_string(valid_utf8(round.file))
            << ", \"runs\": " << round.runs << ", \"levels\": " << round.levels << '}';
    }
    out << (standings.rounds.empty() ? "]" : "\n  ]") << ",\n  \"entrants\": [";
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        out << (e ? ",\n" : "\n") << "    {\"name\": " << json_string(name_utf8(entrant.name));
        for (const Column& column : kColumns)
            out << ", \"" << column.key << "\": " << value_of(entrant, column);
        out << '}';
    }
    out << (standings.entrants.empty() ? "]" : "\n  ]") << "\n}\n";
}

void write_standings(const Standings& standings, StandingsFormat format, std::ostream& out) {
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
    }
}

}  // namespace zorfe
