/*
 * Fills the frag matrix from the keyboard, row by row. enter_frag_matrix walks the cells and
 * read_frag_value answers for each with a value from 0 to 99 or a negative code, which moves the
 * walk back or ends it through LevelAbandoned. Completing a row stores its total, and after the
 * last row the walk ends only when the save is confirmed.
 */
#include "frag_entry.h"

#include <algorithm>

#include "console/keys.h"
#include "frag_screen.h"
#include "stored_level_view.h"

namespace zorfe {
namespace {

using key::kBackspace;
using key::kEnter;
using key::kEscape;

constexpr int kPromptColumn = 30;
constexpr int kPromptRow = 24;

bool is_digit(uint8_t key) { return key >= '0' && key <= '9'; }

// Other keys are read and dropped, so typing ahead cannot skip the message.
void wait_for(Console& console, uint8_t wanted) {
    while (console.read_key() != wanted) {
    }
}

[[noreturn]] void abort_entry(LevelContext& context, int16_t column, int16_t row) {
    Console& console = context.console;
    show_cell(console, column, row, ' ', ' ');
    console.move_to(kPromptColumn, kPromptRow);
    console.stdout_print("ABORTING FRAGLIST...PRESS <ENTER> TO CONTINUE...");
    wait_for(console, kEnter);
    abandon_level();
}

// True for Enter (save), false for Backspace (go back into the last row).
bool confirm_save(Console& console) {
    console.move_to(kPromptColumn, kPromptRow);
    console.stdout_print("Backspace to make changes, ENTER to save");
    for (;;) {
        const uint8_t key = console.read_key();
        if (key == kEnter) return true;
        if (key == kBackspace) return false;
    }
}

}  // namespace

// The two digits go back as characters for the caller to redraw the cell. After FRAG_BACK or
// FRAG_ABORT they may hold some other key, so they count only when the result is not negative.
int16_t read_frag_value(Console& console, uint8_t& first_digit, uint8_t& second_digit,
                        std::optional<int16_t> kept) {
    // A stored value shows in the marker's gap, the cursor on its first digit.
    const bool keeping = kept.has_value();
    const CellDigits shown = cell_digits(kept.value_or(0));
    if (keeping) console.stdout_print("%c%c\b\b", shown.first, shown.second);
    for (;;) {
        first_digit = console.read_key();
        if (keeping && first_digit == kEnter) {
            first_digit = shown.first;
            second_digit = shown.second;
            return *kept;
        }
        if (first_digit == kBackspace) return FRAG_BACK;
        if (first_digit == kEscape) return FRAG_ABORT;
        if (!is_digit(first_digit)) continue;
        if (keeping)
            console.stdout_print("%c \b", first_digit);  // typing replaces both kept digits
        else
            console.stdout_putc(first_digit);
        for (;;) {
            second_digit = console.read_key();
            if (second_digit == kEscape) return FRAG_ABORT;
            // Unlike Backspace as the first key, this stays in the cell: break leaves only the
            // inner loop, and the outer one waits for a first digit again.
            if (second_digit == kBackspace) {
                // Takes back the first digit only: the cell is entered again from scratch,
                // or shows the kept value again.
                if (keeping)
                    console.stdout_print("\b%c%c\b\b", shown.first, shown.second);
                else
                    console.stdout_print("\b \b");
                break;
            }
            if (!is_digit(second_digit)) continue;
            console.stdout_putc(second_digit);
            // '4' then '2' gives 10 * 4 + 2 = 42, and 7 is typed as '0', '7'. No value can collide
            // with the negative codes.
            return static_cast<int16_t>(10 * (first_digit - '0') + (second_digit - '0'));
        }
    }
}

int16_t row_total(const RoundState& state, int16_t row, const FragRow& cells) {
    return static_cast<int16_t>(row_total_of(cells, row, nodes_in_use(state)));
}

void enter_frag_matrix(LevelContext& context, FragMatrix& frags, RowTotals& totals) {
    Console& console = context.console;
    const int16_t nodes = static_cast<int16_t>(nodes_in_use(context.state));

    // Correcting a stored level, the matrix holds what stands and Enter keeps it; every
    // cell and total stays shown, and a total follows each cell as it is answered.
    const bool correcting = context.stored != nullptr;

    // Nonzero only after a declined save: the column at which the last row is taken up again.
    int16_t resume_column = 0;
    for (int16_t row = 0; row < nodes; ++row) {
        for (int16_t column = resume_column; column < nodes; ++column) {
            // The first cell after a declined save wipes the prompt, then resets the column so
            // that later rows start at 0.
            if (resume_column != 0) {
                console.move_to(kPromptColumn, kPromptRow);
                console.clear_to_line_end();
                resume_column = 0;
            }
            show_cell_cursor(console, column, row, static_cast<int16_t>(kSlotColour[row]));
            uint8_t first = ' ';
            uint8_t second = ' ';
            int16_t& cell = frags[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const int16_t value = read_frag_value(
                console, first, second, correcting ? std::optional<int16_t>(cell) : std::nullopt);
            // While recording, a negative code may stand in the cell until it is entered again; a
            // stored value is never overwritten by one.
            if (!correcting || value >= 0) cell = value;

            if (value == FRAG_ABORT) abort_entry(context, column, row);
            if (value == FRAG_BACK) {
                if (correcting) {
                    const CellDigits kept = cell_digits(cell);
                    show_cell(console, column, row, kept.first, kept.second);
                } else {
                    show_cell(console, column, row, ' ', ' ');
                }
                // The column is set one short of the cell to go to: the loop adds one.
                if (column > 0) {
                    // From column 2 this sets 0, and the loop's increment makes it 1.
                    column = static_cast<int16_t>(column - 2);
                } else if (row > 0) {
                    if (!correcting) clear_row_total(console, static_cast<int16_t>(row - 1));
                    row = static_cast<int16_t>(row - 1);
                    // The inner loop carries on in the row above: with four nodes, column 2
                    // becomes 3, its last cell.
                    column = static_cast<int16_t>(nodes - 2);
                } else {
                    // The first cell of the matrix has nothing before it, so it is asked for
                    // again.
                    column = -1;
                }
                continue;
            }
            show_cell(console, column, row, first, second);
            if (correcting)
                show_row_total(console, row,
                               row_total(context.state, row, frags[static_cast<std::size_t>(row)]));
        }

        const auto r = static_cast<std::size_t>(row);
        // Stepping back into a finished row brings the walk through here again, so the stored
        // total follows the changed cells.
        totals[r] = row_total(context.state, row, frags[r]);
        show_row_total(console, row, totals[r]);

        if (row == nodes - 1 && !confirm_save(console)) {
            if (!correcting) clear_row_total(console, row);
            resume_column = static_cast<int16_t>(nodes - 1);
            // The outer loop adds one, so the last row comes round again, starting at its last
            // cell.
            row = static_cast<int16_t>(row - 1);
        }
    }
}

}  // namespace zorfe
