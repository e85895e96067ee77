/*
 * Fills in a new round from the operator's answers: the number of entrants, a name for each, then
 * the nodes per level. Answers go straight into the state, and the caller writes the header only
 * after this returns, so input ending midway leaves no half-answered header in the file.
 */
#include "registration.h"

#include "level/window_prompt.h"

namespace zorfe {

void register_round(Console& console, RoundState& state) {
    // Held in a local because the prompt takes a plain pointer, which must stay valid while the
    // question is asked.
    const std::string entrants_retry = format_text("  # of Entrants, %d to %d --> _\b",
                                                   kEntrantCountRange.low, kEntrantCountRange.high);
    state.entrant_count = ask_number(
        console, {"\r\n  Input # of Entrants this round --> _\b", kEntrantCountRange.low,
                  kEntrantCountRange.high, entrants_retry.c_str(), "the number of entrants"});
    for (int i = 0; i < state.entrant_count; ++i) {
        // Seven backspaces return the cursor to the first of seven underscores, so typing replaces
        // them.
        const std::string text =
            format_text("\r    Enter Player #%d: _______\b\b\b\b\b\b\b", i + 1);
        const std::string retry = format_text(
            "    Player #%d, up to %d characters: _______\b\b\b\b\b\b\b", i + 1, kMaxNameLength);
        const std::string control =
            format_text("    Player #%d, no control characters: _______\b\b\b\b\b\b\b", i + 1);
        const std::string what = format_text("the name of player #%d", i + 1);
        const std::string name = ask_word(console, {text.c_str(), kMaxNameLength, retry.c_str(),
                                                    what.c_str(), nullptr, control.c_str()});
        // Players are shown from 1 but stored from 0: player #1 goes into entrants[0].
        set_name(state.entrants[static_cast<std::size_t>(i)], name);
    }
    const std::string nodes_retry =
        format_text("  Number of Nodes, %d to %d --> ", kNodesRange.low, kNodesRange.high);
    state.nodes_per_level = ask_number(
        console, {"\r\n  Input Number of Nodes <per level> --> ", kNodesRange.low, kNodesRange.high,
                  nodes_retry.c_str(), "the number of nodes per level"});
}

}  // namespace zorfe
