/*
 * Builds the three header lines as one string with plain line feeds; the level field comes from
 * the caller, not from the state's own level number.
 */
#include "header.h"

#include <algorithm>

namespace zorfe {

std::string format_header(const RoundState& state, int16_t level_field) {
    std::string out =
        std::to_string(state.tournament_number) + ' ' + std::to_string(state.entrant_count) + ' ';
    const int names = entrants_in_use(state);
    for (int i = 0; i < names; ++i) {
        out += name_text(state.entrants[static_cast<std::size_t>(i)]);
        out += ' ';
    }
    out +=
        '\n' + std::to_string(level_field) + ' ' + std::to_string(state.nodes_per_level) + "\n\n";
    return out;
}

}  // namespace zorfe
