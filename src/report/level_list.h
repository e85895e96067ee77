// The runs of one round file, numbered as the frag screen's title numbered them: for a
// recorded level its minutes and, per colour in use, the entrant, the frag row, the total,
// the place and the bonus; a run abandoned before its block as one line. An aligned text
// for a terminal (80 columns) or JSON for other tools. Names are written as UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/text_out.h"
#include "roundfile/round_reader.h"

namespace zorfe {

enum class LevelsFormat { text, json };

// Each format by the name that --format=NAME gives it; the first is the default.
inline constexpr std::array<std::pair<std::string_view, LevelsFormat>, 2> kLevelsFormats = {{
    {"text", LevelsFormat::text},
    {"json", LevelsFormat::json},
}};

// The round's line (file, tournament, entrants, nodes per level, runs), then every run.
void write_levels_text(const std::string& file, const RoundContents& round, TextOut& out);

// One run only, as the full list shows it.
void write_level_text(const RoundContents& round, int run, TextOut& out);

void write_levels_json(const RoundContents& round, TextOut& out);

}  // namespace zorfe
