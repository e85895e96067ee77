// A stored level on the frag screen, as a correction opens it: every entrant in its
// block, every cell and every row total shown, so the operator sees what stands before
// deciding what to keep.
#pragma once

#include <cstdint>

#include "level_context.h"

namespace zorfe {

// The two characters a cell shows for a value: 7 as '0' '7', as it was typed.
struct CellDigits {
    uint8_t first;
    uint8_t second;
};
CellDigits cell_digits(int16_t value);

void show_stored_level(Console& console, const RoundState& state, const LevelResult& stored);

}  // namespace zorfe
