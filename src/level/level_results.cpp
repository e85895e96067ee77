#include "level_results.h"

#include <algorithm>

#include "colour_assignment.h"
#include "entrant_label.h"
#include "frag_entry.h"
#include "frag_screen.h"
#include "keep_prompts.h"
#include "roundfile/level_block.h"
#include "screen_frame.h"
#include "stored_level_view.h"
#include "window_prompt.h"

namespace zorfe {
namespace {

constexpr int kSummaryColour = pc_colour::kGreen;
constexpr int kPromptColour = pc_colour::kBrown;

// A stored answer, when a level is corrected.
std::optional<int16_t> kept(const LevelResult* stored,
                            const std::array<int16_t, kMaxNodes> LevelResult::*answers, int slot) {
    if (!stored) return std::nullopt;
    return (stored->*answers)[static_cast<std::size_t>(slot)];
}

LevelResult enter_level(LevelContext& context, int16_t level) {
    Console& console = context.console;
    const RoundState& state = context.state;
    const int nodes = nodes_in_use(state);

    // Everything the block says is gathered here and handed back in one piece once the
    // last bonus is in, so that an abort, an interrupt or the end of the input on the way
    // leaves nothing half-recorded.
    LevelResult result;
    const LevelResult* stored = context.stored;
    if (stored) result = *stored;  // a correction starts from what stands

    console.set_window(kWholeScreen);
    console.clear_window();
    draw_frag_screen(console, level);
    if (stored) show_stored_level(console, state, *stored);
    for (int slot = 0; slot < nodes; ++slot)
        result.entrant[slot] = choose_entrant(context, static_cast<int16_t>(slot));
    enter_frag_matrix(context, result.frags, result.totals);

    console.clear_window();
    console.set_text_colour(kFrameColour);
    console.set_text_background(pc_colour::kBlack);
    draw_screen_frame(console);
    console.set_window(kFramedWindow);

    console.set_text_colour(kSummaryColour);
    for (int slot = 0; slot < nodes; ++slot)
        console.console_print("     %7s: %d\n\r", entrant_label(state, result.entrant[slot]).data(),
                              result.totals[slot]);

    console.set_text_colour(kPromptColour);
    if (stored) {
        console.console_print("\n\rEnter number of minutes --> ");
        result.minutes = ask_minutes_or_keep(console, stored->minutes);
    } else {
        // Minutes are not range-tested, but a line that is not a number is asked for again
        // rather than taken as 0 minutes with its text left to be read as place keys.
        result.minutes =
            ask_number(console, {"\n\rEnter number of minutes --> __\b\b", -32768, 32767,
                                 "Minutes, as a number --> __\b\b", "the minutes"});
    }
    console.console_print("\n\r");

    for (int slot = 0; slot < nodes; ++slot) {
        const EntrantName name = entrant_label(state, result.entrant[slot]);
        console.console_print("\rEnter Place Attained for %s --> ", name.data());
        result.place[slot] =
            read_digit_key(console, kPlaceRange, kept(stored, &LevelResult::place, slot));
        console.console_print("\r\nEnter League Points Bonus for %s --> ", name.data());
        result.bonus[slot] =
            read_digit_key(console, kBonusRange, kept(stored, &LevelResult::bonus, slot));
        console.stdout_print("\n\n");
    }

    return result;
}

}  // namespace

LevelOutcome record_level(LevelContext& context, int16_t level) {
    try {
        return {false, enter_level(context, level)};
    } catch (const LevelAbandoned&) {
        return {true, {}};
    }
}

}  // namespace zorfe
