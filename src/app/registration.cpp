/*
 * Fills the round's state from the operator's answers: the number of entrants, then one name for
 * each, then the nodes per level. Each answer is stored before the next question, and the entrant
 * count sets how many names are asked for; with 0 the loop is skipped.
 */
#include "registration.h"

#include "level/window_prompt.h"

namespace zorfe {

void register_round(Console& console, RoundState& state) {
    state.entrant_count =
        ask_number(console, {"\r\n  Input # of Entrants this round --> _\b", 0, kMaxEntrants,
                             "  # of Entrants, 0 to 14 --> _\b", "the number of entrants"});
    for (int i = 0; i < state.entrant_count; ++i) {
        // Players are shown from 1 but stored from 0. Seven backspaces return the cursor to the
        // first of the seven underscores.
        const std::string text =
            format_text("\r    Enter Player #%d: _______\b\b\b\b\b\b\b", i + 1);
        const std::string retry =
            format_text("    Player #%d, up to 7 characters: _______\b\b\b\b\b\b\b", i + 1);
        const std::string control =
            format_text("    Player #%d, no control characters: _______\b\b\b\b\b\b\b", i + 1);
        const std::string what = format_text("the name of player #%d", i + 1);
        // The prompt holds bare pointers into these strings, so they must be named locals that
        // outlive the call.
        const std::string name = ask_word(console, {text.c_str(), kMaxNameLength, retry.c_str(),
                                                    what.c_str(), nullptr, control.c_str()});
        set_name(state.entrants[static_cast<std::size_t>(i)], name);
    }
    state.nodes_per_level =
        ask_number(console, {"\r\n  Input Number of Nodes <per level> --> ", 1, kMaxNodes,
                             "  Number of Nodes, 1 to 4 --> ", "the number of nodes per level"});
}

}  // namespace zorfe
