#include "colour_assignment.h"

#include <algorithm>
#include <cstring>

#include "console/keys.h"
#include "entrant_label.h"

namespace zorfe {
namespace {

using key::kEscape;

constexpr int kListColour = pc_colour::kRed + pc_colour::kBlink;
constexpr int kListColumn = 5;
constexpr int kFirstRow = 24;
constexpr int kSecondRow = 25;
constexpr int kLastSafeColumn = 79;  // a character in column 80 of row 25 scrolls the screen
constexpr int kFirstKey = '0';
constexpr int kFirstRowEntries = 4;

// The compact list: "[k]NAME" in fields eleven columns apart, seven to a row, from column
// 3, so that all fourteen entrants with seven-character names end by column 78.
constexpr int kCompactColumn = 3;
constexpr int kCompactPitch = 11;
constexpr int kCompactPerRow = 7;

int entrant_total(const RoundState& state) { return entrants_in_use(state); }

int name_length(const RoundState& state, int index) {
    return static_cast<int>(std::strlen(entrant_label(state, index).data()));
}

int digits(int value) { return value >= 10 ? 2 : 1; }

// Whether the entries from index 4 on fit on row 25 from column 5 without touching
// column 80, each entry being "[i] -> NAME  ".
bool full_list_fits(const RoundState& state) {
    int width = 0;
    for (int i = kFirstRowEntries; i < entrant_total(state); ++i)
        width += 8 + digits(i) + name_length(state, i);
    return kListColumn + width - 1 <= kLastSafeColumn;
}

void print_full_entry(Console& console, const RoundState& state, int index) {
    console.console_print("[%d] -> %s  ", index, entrant_label(state, index).data());
}

void show_full_list(Console& console, const RoundState& state) {
    console.move_to(kListColumn, kFirstRow);
    for (int i = 0; i < kFirstRowEntries; ++i) print_full_entry(console, state, i);
    console.move_to(kListColumn, kSecondRow);
    for (int i = kFirstRowEntries; i < entrant_total(state); ++i)
        print_full_entry(console, state, i);
}

void show_compact_list(Console& console, const RoundState& state) {
    for (int i = 0; i < entrant_total(state); ++i) {
        const int row = kFirstRow + i / kCompactPerRow;
        const int column = kCompactColumn + (i % kCompactPerRow) * kCompactPitch;
        console.move_to(column, row);
        console.console_print("[%c]%s", kFirstKey + i, entrant_label(state, i).data());
    }
}

void clear_list_rows(Console& console, int from_column) {
    console.move_to(from_column, kFirstRow);
    console.clear_to_line_end();
    console.move_to(from_column, kSecondRow);
    console.clear_to_line_end();
}

}  // namespace

int16_t choose_entrant(LevelContext& context, int16_t slot) {
    Console& console = context.console;
    const RoundState& state = context.state;
    const int colour_slot = std::clamp<int>(slot, 0, kMaxNodes - 1);

    console.set_text_colour(kListColour);
    const bool compact = !full_list_fits(state);
    if (compact)
        show_compact_list(console, state);
    else
        show_full_list(console, state);

    console.set_text_colour(kSlotColour[colour_slot]);
    console.move_to(15, 4 * colour_slot + 8);

    int index = -1;
    while (index < 0) {
        const uint8_t key = console.read_key();
        if (key == kEscape) abandon_level();
        if (key == key::kEnter && context.stored) {
            index = context.stored->entrant[static_cast<std::size_t>(colour_slot)];
            break;
        }
        // Codes above 127 are negative as signed bytes and never name an entrant.
        const int code = static_cast<int8_t>(key);
        if (code >= kFirstKey && code <= kFirstKey + entrant_total(state) - 1)
            index = code - kFirstKey;
    }

    if (context.stored)
        console.console_print("%-7s", entrant_label(state, index).data());  // over the stored name
    else
        console.console_print("%s", entrant_label(state, index).data());
    clear_list_rows(console, compact ? 1 : kListColumn);
    if (compact) console.move_to(kListColumn, kSecondRow);
    console.set_text_colour(pc_colour::kLightGrey);
    return static_cast<int16_t>(index);
}

}  // namespace zorfe
