#include "window_prompt.h"

#include <algorithm>
#include <string_view>


namespace zorfe {
namespace {

constexpr int kRetryColour = 4;   // red

// The last column inside the screen frame: the welcome window reaches over the frame's
// right side, which a cleared row must keep.
constexpr int kInsideRight = 72;

// Rewrites the prompt's row (and the rows the refused answer's echo went on to) with the
// retry text, which names the limits, in red; the answer is then typed behind it.
void show_refusal(Console& console, int prompt_row, const char* retry) {
    const Window window = console.screen().window();
    const int echo_row = std::max(prompt_row, console.screen().cursor_row());
    const int last_row = std::min(echo_row, window.bottom);
    const int width = kInsideRight - window.left + 1;
    for (int row = prompt_row; row <= last_row; ++row) {
        console.move_to(1, row - window.top + 1);
        console.console_print("%*s", width, "");
    }
    console.move_to(1, prompt_row - window.top + 1);
    const int prompt_colour = console.screen().attribute();
    console.set_text_colour(kRetryColour);
    console.console_print("%s", retry);
    console.set_text_colour(prompt_colour);
}

// A control byte in a name would break the header line it is stored on (a zero byte cuts
// the name, a Ctrl-Z ends what any reader reads of the file).
bool has_control_byte(const std::string& word) {
    return std::any_of(word.begin(), word.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

[[noreturn]] void input_ended(const char* what) { throw InputEnded{what}; }

}  // namespace

int16_t ask_number(Console& console, const NumberPrompt& prompt) {
    console.console_print("%s", prompt.text);
    for (;;) {
        const int prompt_row = console.screen().cursor_row();
        int16_t value = 0;
        const ScanResult result = console.stdin_scan_int(value);
        if (result == ScanResult::EndOfInput) input_ended(prompt.what);
        if (result == ScanResult::Stored && value >= prompt.low && value <= prompt.high)
            return value;
        console.discard_pending_line();
        show_refusal(console, prompt_row, prompt.retry);
    }
}

std::string ask_word(Console& console, const WordPrompt& prompt) {
    console.console_print("%s", prompt.text);
    for (;;) {
        const int prompt_row = console.screen().cursor_row();
        std::string word;
        if (console.stdin_scan_word(word) == ScanResult::EndOfInput) input_ended(prompt.what);
        if (word.size() <= prompt.max_length && !has_control_byte(word)) return word;
        console.discard_pending_line();
        show_refusal(console, prompt_row, prompt.retry);
    }
}

}  // namespace zorfe
