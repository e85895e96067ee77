// The value of a command-line number: leading white space skipped, an optional sign and
// the digits that follow, the low 16 bits read as signed; anything else gives 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorfe {

int16_t argument_value(const char* text);

// Whether a digit follows the leading white space and the sign: a word without one is
// no number at all, although argument_value would read it as 0.
bool starts_with_number(const char* text);

// Why a tournament and a round number cannot name a round file (they would put something
// other than digits into its name); empty when they can.
std::string round_numbers_problem(int tournament, int round);

// The same for the command line's words (the round's null when there is none), both
// starting with a number: one past 16 bits is refused as it was written, since its low
// 16 bits would name another round file (round 65548 would be round 12).
std::string round_arguments_problem(const char* tournament, const char* round);

// The level operand of --correct and --remove, as the frag screen's title shows a level:
// decimal digits only, 1 or more.
std::optional<int> level_operand(std::string_view text);

}  // namespace zorfe
