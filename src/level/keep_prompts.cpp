#include "keep_prompts.h"

#include <string>

#include "base/number.h"
#include "console/keys.h"
#include "level_context.h"

namespace zorfe {
namespace {

using key::kBackspace;
using key::kEnter;
using key::kEscape;

constexpr int kFieldWidth = 6;  // "-32768"

// The field's text from its start, blanks over whatever stood there before, and the
// cursor left at `cursor` characters into it.
void draw_field(Console& console, int column, int row, const std::string& text,
                std::size_t cursor) {
    console.move_to(column, row);
    console.console_print("%-*s", kFieldWidth, text.c_str());
    console.move_to(column + static_cast<int>(cursor), row);
}

// The typed text is a '-' at most and then at most six digits, far inside a long.
long value_of(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const auto digits = read_digits(std::string_view(text).substr(negative ? 1 : 0), 999999);
    const long value = digits ? static_cast<long>(*digits) : 0;
    return negative ? -value : value;
}

bool fits_16_bits(const std::string& text) {
    if (text.empty() || text == "-") return true;
    const long value = value_of(text);
    return value >= -32768 && value <= 32767;
}

}  // namespace

int16_t ask_minutes_or_keep(Console& console, int16_t stored) {
    const Window window = console.screen().window();
    const int column = console.screen().cursor_column() - window.left + 1;
    const int row = console.screen().cursor_row() - window.top + 1;
    const std::string kept = std::to_string(stored);
    std::string typed;
    draw_field(console, column, row, kept, 0);
    for (;;) {
        const uint8_t key = console.read_key();
        if (key == kEscape) abandon_level();
        if (key == kEnter) {
            if (typed == "-") continue;
            if (typed.empty()) draw_field(console, column, row, kept, kept.size());
            // The Enter that ends a typed line moves to the next screen line.
            console.stdout_putc('\n');
            return typed.empty() ? stored : static_cast<int16_t>(value_of(typed));
        }
        if (key == kBackspace) {
            if (!typed.empty()) typed.pop_back();
        } else if ((key >= '0' && key <= '9') || (key == '-' && typed.empty())) {
            const std::string longer = typed + static_cast<char>(key);
            if (longer.size() > static_cast<std::size_t>(kFieldWidth) || !fits_16_bits(longer))
                continue;
            typed = longer;
        } else {
            continue;
        }
        // With nothing typed the stored value stands again, and Enter keeps it.
        if (typed.empty())
            draw_field(console, column, row, kept, 0);
        else
            draw_field(console, column, row, typed, typed.size());
    }
}

int16_t read_digit_key(Console& console, FieldRange range, std::optional<int16_t> stored) {
    const auto lowest = static_cast<uint8_t>('0' + range.low);
    const auto highest = static_cast<uint8_t>('0' + range.high);
    const auto kept = static_cast<uint8_t>('0' + stored.value_or(0));
    if (stored) {
        console.console_putc(kept);
        console.console_putc('\b');
    }
    for (;;) {
        const uint8_t key = console.read_key();
        if (stored && key == kEscape) abandon_level();
        if ((stored && key == kEnter) || (key >= lowest && key <= highest)) {
            const uint8_t answer = key == kEnter ? kept : key;
            console.console_putc(answer);
            return static_cast<int16_t>(answer - '0');
        }
    }
}

}  // namespace zorfe
