// The round header as the writer writes it: three lines, the tournament number, the
// entrant count and each name followed by a blank; the level field and the nodes per
// level; an empty line. The reader (round_reader.h) reads it back.
#pragma once

#include <cstdint>
#include <string>

#include "round_state.h"

namespace zorfe {

// Its lines, the closing empty one included.
inline constexpr int kHeaderLines = 3;

// The header's text (line feeds, before text mode) with the given level field.
std::string format_header(const RoundState& state, int16_t level_field);

}  // namespace zorfe
