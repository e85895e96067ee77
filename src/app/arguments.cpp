#include "arguments.h"

#include "base/number.h"
#include "roundfile/format.h"

namespace zorfe {

int16_t argument_value(const char* text) { return scan_int16(text).value; }

bool starts_with_number(const char* text) { return scan_int16(text).length > 0; }

std::string round_numbers_problem(int tournament, int round) {
    if (tournament < kTournamentRange.low)
        return "tournament number " + std::to_string(tournament) +
               " is negative; it must be 0 or more";
    if (!kRoundNumberRange.holds(round))
        return "round number " + std::to_string(round) + " is outside " +
               std::to_string(kRoundNumberRange.low) + " to " +
               std::to_string(kRoundNumberRange.high);
    return {};
}

std::optional<int> level_operand(std::string_view text) {
    if (text.size() > 5) return std::nullopt;
    const auto value = read_digits(text, 99999);
    if (!value || *value < 1) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace zorfe
