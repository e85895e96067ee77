/*
 * Turns command-line words into numbers and into refusal messages, where an empty string means no
 * objection. The checks on words look at whether each number fitted 16 bits, then hand the values
 * to the check on plain ints, so both share one set of ranges.
 */
#include "arguments.h"

#include "base/number.h"
#include "roundfile/format.h"

namespace zorfe {

int16_t argument_value(const char* text) { return scan_int16(text).value; }

bool starts_with_number(const char* text) { return scan_int16(text).length > 0; }

namespace {

std::string round_outside(const std::string& round) {
    return "round number " + round + " is outside " + std::to_string(kRoundNumberRange.low) +
           " to " + std::to_string(kRoundNumberRange.high);
}

// The number as it was written: its sign and digits, without the white space before them.
std::string as_written(const char* text, const ScannedNumber& number) {
    // The scanned length counts leading white space, so " 70000" has length 6 and yields "70000".
    // The scan must have taken a digit or sign: with blanks alone, substr would get npos and
    // throw.
    std::string_view taken(text, number.length);
    return std::string(taken.substr(taken.find_first_not_of(" \t\n\v\f\r")));
}

}  // namespace

std::string round_numbers_problem(int tournament, int round) {
    if (tournament < kTournamentRange.low)
        return "tournament number " + std::to_string(tournament) +
               " is negative; it must be 0 or more";
    if (!kRoundNumberRange.holds(round)) return round_outside(std::to_string(round));
    return {};
}

std::string round_arguments_problem(const char* tournament, const char* round) {
    const ScannedNumber first = scan_int16(tournament);
    // A missing round keeps the default value, which still goes through the range check below.
    const ScannedNumber second = round ? scan_int16(round) : ScannedNumber{};
    if (!first.in_range)
        return "tournament number " + as_written(tournament, first) + " is past " +
               std::to_string(kTournamentRange.high);
    if (!second.in_range) return round_outside(as_written(round, second));
    return round_numbers_problem(first.value, second.value);
}

std::optional<int> level_operand(std::string_view text) {
    // The cap counts leading zeros too, so "000012" is refused.
    if (text.size() > 5) return std::nullopt;
    const auto value = read_digits(text, 99999);
    if (!value || *value < 1) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace zorfe
