#include "level_list.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "base/plural.h"
#include "base/shown_text.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

int nodes_of(const RoundContents& round) {
    return std::clamp<int>(round.header.nodes_per_level, 0, kMaxNodes);
}

std::string_view stored_name(const RoundContents& round, int index) {
    if (index < 0 || index >= std::min<int>(round.header.entrant_count, kMaxEntrants)) return {};
    return name_text(round.header.entrants[static_cast<std::size_t>(index)]);
}

// A stored name left-aligned in `width` columns: one column per stored byte.
std::string padded_name(std::string_view stored, std::size_t width) {
    return name_utf8(stored) + std::string(width > stored.size() ? width - stored.size() : 0, ' ');
}

const StoredLevel* level_of_run(const RoundContents& round, int run) {
    for (const StoredLevel& level : round.levels)
        if (level.run == run) return &level;
    return nullptr;
}

std::string cell(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

}  // namespace

void write_level_text(const RoundContents& round, int run, TextOut& out) {
    const StoredLevel* level = level_of_run(round, run);
    if (!level) {
        out << "Level " << run << ": abandoned, no results recorded\n";
        return;
    }
    const int nodes = nodes_of(round);
    const LevelResult& result = level->result;
    out << "Level " << run << ": " << plural(result.minutes, "minute", "minutes") << '\n';
    out << "  Colour  Entrant";
    for (int column = 0; column < nodes; ++column)
        out << std::string(7 - kColourLabel[column].size(), ' ') << kColourLabel[column];
    out << "  Total  Place  Bonus\n";
    for (int slot = 0; slot < nodes; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        out << "  " << kColourLabel[s] << std::string(8 - kColourLabel[s].size(), ' ')
            << padded_name(stored_name(round, result.entrant[s]), 7);
        for (int column = 0; column < nodes; ++column)
            out << cell(result.frags[s][static_cast<std::size_t>(column)], 7);
        out << cell(result.totals[s], 7) << cell(result.place[s], 7) << cell(result.bonus[s], 7)
            << '\n';
    }
}

void write_levels_text(const std::string& file, const RoundContents& round, TextOut& out) {
    const int levels = static_cast<int>(round.levels.size());
    out << shown_text(file) << ": tournament " << round.header.tournament_number << ", "
        << plural(round.header.entrant_count, "entrant", "entrants") << ", "
        << plural(round.header.nodes_per_level, "node", "nodes") << " per level, "
        << plural(round.runs, "run", "runs") << ", " << plural(levels, "level", "levels")
        << " recorded\n";
    for (int run = 1; run <= round.runs; ++run) {
        out << '\n';
        write_level_text(round, run, out);
    }
}

void write_levels_json(const RoundContents& round, TextOut& out) {
    const int nodes = nodes_of(round);
    out << "{\n  \"tournament\": " << round.header.tournament_number << ",\n  \"entrants\": [";
    for (int i = 0; i < std::min<int>(round.header.entrant_count, kMaxEntrants); ++i)
        out << (i ? ", " : "") << json_string(name_utf8(stored_name(round, i)));
    out << "],\n  \"nodes_per_level\": " << round.header.nodes_per_level
        << ",\n  \"runs\": " << round.runs << ",\n  \"levels\": [";
    for (int run = 1; run <= round.runs; ++run) {
        out << (run > 1 ? ",\n" : "\n") << "    {\"level\": " << run;
        const StoredLevel* level = level_of_run(round, run);
        if (!level) {
            out << ", \"abandoned\": true}";
            continue;
        }
        const LevelResult& result = level->result;
        out << ", \"abandoned\": false, \"minutes\": " << result.minutes << ", \"colours\": [";
        for (int slot = 0; slot < nodes; ++slot) {
            const auto s = static_cast<std::size_t>(slot);
            out << (slot ? ",\n" : "\n") << "      {\"colour\": \"" << kColourLabel[s]
                << "\", \"entrant\": " << result.entrant[s]
                << ", \"name\": " << json_string(name_utf8(stored_name(round, result.entrant[s])))
                << ", \"frags\": [";
            for (int column = 0; column < nodes; ++column)
                out << (column ? ", " : "") << result.frags[s][static_cast<std::size_t>(column)];
            out << "], \"total\": " << result.totals[s] << ", \"place\": " << result.place[s]
                << ", \"bonus\": " << result.bonus[s] << "}";
        }
        out << "\n    ]}";
    }
    out << (round.runs > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

}  // namespace zorfe
