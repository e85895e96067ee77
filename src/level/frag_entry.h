// Entering the frag matrix cell by cell: two digits per cell, Backspace to step back,
// Escape to abandon, each row's total shown as the row completes, and the save prompt.
#pragma once

#include <cstdint>
#include <optional>

#include "level_context.h"

namespace zorfe {

constexpr int16_t FRAG_BACK = -1;
constexpr int16_t FRAG_ABORT = -2;

// One cell's two digits, or the step back or the abort. A cell that holds a stored value
// (`kept`, when a level is corrected) shows it; Enter keeps it and two digits replace it.
int16_t read_frag_value(Console& console, uint8_t& first_digit, uint8_t& second_digit,
                        std::optional<int16_t> kept = std::nullopt);
int16_t row_total(const RoundState& state, int16_t row, const FragRow& cells);
void enter_frag_matrix(LevelContext& context, FragMatrix& frags, RowTotals& totals);

}  // namespace zorfe
