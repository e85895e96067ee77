#include "app/round_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "app/arguments.h"

namespace zorfe {
namespace {

TEST(RoundFileName, IsBuiltFromRoundAndTournamentDigits) {
    struct Case {
        int round, tournament;
        const char* name;
    } cases[] = {
        {12, 3, "ROUND012.T03"},
        {7, 123, "ROUND007.T23"},
        {0, 0, "ROUND000.T00"},
        {999, 99, "ROUND999.T99"},
        {0, 7, "ROUND000.T07"},
        {100, 100, "ROUND100.T00"},
        // Out of the limits the byte formulas give non-digits; the app never lets such
        // numbers through, but the formulas themselves are kept exact.
        {-1, 5, "ROUND00/.T05"},
    };
    for (const auto& c : cases) {
        const RoundFileName name =
            make_round_file_name(static_cast<int16_t>(c.round), static_cast<int16_t>(c.tournament));
        EXPECT_EQ(std::string(name.data()), c.name) << c.round << " " << c.tournament;
        EXPECT_EQ(name[12], '\0');
    }
}

TEST(ArgumentValue, TakesSignAndDigitsKeptTo16Bits) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},        {"12abc", 12},  {"abc", 0}, {"-0", 0},
        {"+5", 5},         {"  \t42", 42}, {"-3", -3}, {"65536", 0},
        {"40000", -25536}, {"", 0},        {"-", 0},   {"99999999999", -6145},  // 59391 as signed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argument_value(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace zorfe
