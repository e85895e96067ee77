#include "window_prompt.h"

#include <algorithm>
#include <string_view>

#include "base/locale_charset.h"
#include "console/keys.h"
#include "console/pc_colour.h"

namespace zorfe {
namespace {

constexpr int kRetryColour = pc_colour::kRed;

// The last column inside the screen frame: the welcome window reaches over the frame's
// right side, which a cleared row must keep.
constexpr int kInsideRight = 72;

// Puts back every cell that the refused answer's echo touched (it may have run over the
// frame, or started at column 1 after empty lines), then rewrites the prompt's row with
// the retry text, which names the limits, in red; the answer is then typed behind it.
void show_refusal(Console& console, const Screen& before, int prompt_row, const char* retry) {
    console.screen().restore_cells(before);
    const Window window = console.screen().window();
    const int width = kInsideRight - window.left + 1;
    console.move_to(1, prompt_row - window.top + 1);
    console.console_print("%*s", width, "");
    console.move_to(1, prompt_row - window.top + 1);
    const int prompt_colour = console.screen().attribute();
    console.set_text_colour(kRetryColour);
    console.console_print("%s", retry);
    console.set_text_colour(prompt_colour);
}

bool has_unstorable_character(const std::string& word) {
    return word.find(static_cast<char>(key::kUnstorableInLine)) != std::string::npos;
}

// What kept the word out, named: the letter the round file's character set lacks (which
// the screen cannot show either, so by its number), or the byte that is no character at
// all, and then where the input was read in that set (the terminal's locale, or UTF-8).
//   "  The name of player #1 cannot hold U+0159: _______"
//   "  Byte E9 is no letter in the locale C: _______"
std::string unstorable_retry(const WordPrompt& prompt, int code, bool typed) {
    std::string text;
    if (code >= key::kNotACharacter) {
        const std::string in = typed ? "in the locale " + locale_name() : "in UTF-8";
        text = format_text("  Byte %02X is no letter %s", code - key::kNotACharacter, in.c_str());
        // The row inside the frame holds the text and the answer's places.
        const std::size_t room =
            static_cast<std::size_t>(kInsideRight - 15 + 1) - 2 - prompt.max_length - 1;
        if (text.size() > room) text.resize(room);
    } else {
        std::string what = prompt.what;
        if (!what.empty() && what[0] >= 'a' && what[0] <= 'z')
            what[0] = static_cast<char>(what[0] - 32);
        text = "  " + what + " cannot hold " +
               (code > key::kUnstorable ? format_text("U+%04X", code - key::kUnstorable)
                                        : std::string("that letter"));
    }
    return text + ": " + std::string(prompt.max_length, '_') + std::string(prompt.max_length, '\b');
}

// "  No control characters: _______", with the cursor on the first place.
std::string control_retry(const WordPrompt& prompt) {
    return "  No control characters: " + std::string(prompt.max_length, '_') +
           std::string(prompt.max_length, '\b');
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
        const Screen before = console.screen();
        int16_t value = 0;
        const ScanResult result = console.stdin_scan_int(value);
        if (result == ScanResult::EndOfInput) input_ended(prompt.what);
        if (result == ScanResult::Stored && value >= prompt.low && value <= prompt.high)
            return value;
        console.discard_pending_line();
        show_refusal(console, before, prompt_row, prompt.retry);
    }
}

std::string ask_word(Console& console, const WordPrompt& prompt) {
    console.console_print("%s", prompt.text);
    for (;;) {
        const int prompt_row = console.screen().cursor_row();
        const Screen before = console.screen();
        std::string word;
        if (console.stdin_scan_word(word) == ScanResult::EndOfInput) input_ended(prompt.what);
        // One byte per character: the length is counted in characters.
        const bool unstorable = has_unstorable_character(word);
        const bool control = has_control_byte(word);
        if (!unstorable && !control && word.size() <= prompt.max_length) return word;
        console.discard_pending_line();
        // The refusal names what is wrong with the answer, the first of these that is.
        std::string retry;
        if (unstorable)
            retry = prompt.unstorable ? prompt.unstorable
                                      : unstorable_retry(prompt, console.unstorable_in(word),
                                                         console.backend().interactive());
        else if (control)
            retry = prompt.control ? prompt.control : control_retry(prompt);
        else
            retry = prompt.retry;
        show_refusal(console, before, prompt_row, retry.c_str());
    }
}

}  // namespace zorfe
