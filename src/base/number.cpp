/*
 * Reads decimal numbers with three separate scanners that keep no state between calls and report
 * failure in their result. scan_int16 takes a prefix of the text and says how much it used, while
 * the other two accept the whole text or refuse it. Each keeps its running value bounded, so
 * digits may go on for any length.
 */
#include "number.h"

namespace zorfe {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_scan_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

ScannedNumber scan_int16(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_scan_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size() || !is_digit(text[i])) return {};
    uint16_t magnitude = 0;  // only the low 16 bits are kept
    uint32_t whole = 0;      // the number as written, held at 32769 once past 16 bits
    for (; i < text.size() && is_digit(text[i]); ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        magnitude = static_cast<uint16_t>(magnitude * 10u + digit);
        // Sticks at 32769, which is outside both ranges; the largest value formed on the way is
        // 32768 * 10 + 9 = 327689, well within 32 bits.
        whole = whole > 32768u ? 32769u : whole * 10u + digit;
    }
    if (negative) magnitude = static_cast<uint16_t>(0u - magnitude);
    const bool in_range = whole <= (negative ? 32768u : 32767u);
    return {static_cast<int16_t>(magnitude), i, in_range};
}

WrittenNumber read_written_int16(std::string_view item) {
    const bool signed_item = !item.empty() && (item.front() == '-' || item.front() == '+');
    const bool negative = signed_item && item.front() == '-';
    const std::string_view digits = signed_item ? item.substr(1) : item;
    if (digits.empty()) return {};
    // Past six significant digits the value is outside 16 bits whatever they are.
    long value = 0;
    std::size_t significant = 0;
    for (char c : digits) {
        if (!is_digit(c)) return {};
        // Leading zeros do not count, so "0000000005" still reads as 5 and is refused for its
        // spelling, not its range.
        if (significant > 0 || c != '0') ++significant;
        if (significant <= 6) value = value * 10 + (c - '0');
    }
    if (significant > 6) value = 1000000;
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return {NumberForm::out_of_range, 0};
    if (item.front() == '+' || (digits.size() > 1 && digits.front() == '0') ||
        (negative && value == 0))
        return {NumberForm::not_as_written, 0};
    return {NumberForm::written, static_cast<int>(value)};
}

std::optional<uint64_t> read_digits(std::string_view digits, uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        if (!is_digit(c)) return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying so that nothing wraps: with limit 255 and value 25, digit 5
        // gives (255 - 5) / 10 = 25 and passes, digit 6 gives 24 and is refused. The first test
        // keeps limit - digit from wrapping below zero.
        if (digit > limit || value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace zorfe
