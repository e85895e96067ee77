/*
 * Asks the operator for a number or a word and returns only an answer within the given limits.
 * Both askers print the prompt once, then loop: note the cursor's row, read, and test the answer.
 * A refused answer has the rest of its line dropped and its row redrawn by show_refusal before the
 * next read. End of input leaves the loop through a thrown RunEnd, so callers have no failure
 * value to test.
 */
#include "prompt.h"

#include <algorithm>
#include <string_view>

#include "run_end.h"

namespace zorfe {
namespace {

constexpr int kPromptColour = 1;  // blue
constexpr int kNoteColour = 4;    // red

struct Place {
    int column, row;  // screen-absolute
};

Place cursor(const Console& console) {
    return {console.screen().cursor_column(), console.screen().cursor_row()};
}

// Rewrites the prompt's row with the prompt and a note right of its answer field, after
// blanking what the refused answer's echo left below it, and leaves the cursor on the
// answer field again.
void show_refusal(Console& console, std::string_view prompt_text, int prompt_row,
                  const char* note) {
    const Window window = console.screen().window();
    const int last_row = std::min(std::max(prompt_row, cursor(console).row), window.bottom);
    // Cursor rows are screen-absolute, while move_to counts from 1 inside the window: with the
    // window's top at row 5, screen row 7 becomes 3.
    for (int row = prompt_row; row <= last_row; ++row) {
        console.move_to(1, row - window.top + 1);
        console.clear_to_line_end();
    }
    console.move_to(1, prompt_row - window.top + 1);

    // Leading line breaks are dropped, or the redrawn prompt would land below the row just
    // blanked.
    std::string_view body = prompt_text;
    while (!body.empty() && (body.front() == '\r' || body.front() == '\n')) body.remove_prefix(1);
    // Each backspace in the prompt steps back over one place of the answer field, so their count
    // is its width. Seven of them put the note nine columns right of the field's start, leaving
    // two blank columns between.
    const auto field_width = static_cast<int>(std::count(body.begin(), body.end(), '\b'));
    console.console_print("%.*s", static_cast<int>(body.size()), body.data());
    const Place answer = cursor(console);
    console.move_to(answer.column - window.left + 1 + field_width + 2,
                    answer.row - window.top + 1);
    console.set_text_colour(kNoteColour);
    console.console_print("%s", note);
    console.set_text_colour(kPromptColour);
    console.move_to(answer.column - window.left + 1, answer.row - window.top + 1);
}

[[noreturn]] void input_ended(const char* what) {
    throw RunEnd{2, std::string("input ended before ") + what + " was given"};
}

}  // namespace

int16_t ask_number(Console& console, const NumberPrompt& prompt, int16_t value) {
    console.console_print("%s", prompt.text);
    for (;;) {
        const int prompt_row = cursor(console).row;
        // A refused number stays in value: after 99 against a limit of 14, text that is no number
        // leaves 99 there and is refused too.
        if (console.stdin_scan_int(value) == ScanResult::EndOfInput) input_ended(prompt.what);
        if (value >= prompt.low && value <= prompt.high) return value;
        console.discard_pending_line();
        show_refusal(console, prompt.text, prompt_row, prompt.note);
    }
}

std::string ask_word(Console& console, const WordPrompt& prompt) {
    console.console_print("%s", prompt.text);
    for (;;) {
        const int prompt_row = cursor(console).row;
        std::string word;
        if (console.stdin_scan_word(word) == ScanResult::EndOfInput) input_ended(prompt.what);
        if (word.size() <= prompt.max_length) return word;
        console.discard_pending_line();
        show_refusal(console, prompt.text, prompt_row, prompt.note);
    }
}

}  // namespace zorfe
