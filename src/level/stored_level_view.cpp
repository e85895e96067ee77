/*
 * Draws a stored level on the console: first each slot's entrant label in that slot's colour, then
 * the frag grid row by row, each row's total after its cells. The node count bounds both passes,
 * so slots not in use are left undrawn.
 */
#include "stored_level_view.h"

#include <algorithm>

#include "entrant_label.h"
#include "frag_entry.h"
#include "frag_screen.h"

namespace zorfe {

CellDigits cell_digits(int16_t value) {
    // A value outside kCellRange shows as the nearest limit; within it, 42 gives '4' and '2'.
    const int v = std::clamp<int>(value, kCellRange.low, kCellRange.high);
    return {static_cast<uint8_t>('0' + v / 10), static_cast<uint8_t>('0' + v % 10)};
}

void show_stored_level(Console& console, const RoundState& state, const LevelResult& stored) {
    const int nodes = nodes_in_use(state);
    for (int slot = 0; slot < nodes; ++slot) {
        console.set_text_colour(kSlotColour[slot]);
        // Column first, then row: slots 0, 1 and 2 land on rows 8, 12 and 16.
        console.move_to(15, 4 * slot + 8);
        console.console_print("%s", entrant_label(state, stored.entrant[slot]).data());
    }
    for (int row = 0; row < nodes; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (int column = 0; column < nodes; ++column) {
            const CellDigits digits =
                cell_digits(stored.frags[r][static_cast<std::size_t>(column)]);
            // show_cell takes the column before the row, the reverse of the frags index.
            show_cell(console, static_cast<int16_t>(column), static_cast<int16_t>(row),
                      digits.first, digits.second);
        }
        // Worked out from the cells, as the entry will: the file's total is no authority.
        show_row_total(console, static_cast<int16_t>(row),
                       row_total(state, static_cast<int16_t>(row), stored.frags[r]));
    }
}

}  // namespace zorfe
