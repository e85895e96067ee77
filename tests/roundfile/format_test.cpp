// The bytes the writer produces: text mode, the header and the level block.
#include <gtest/gtest.h>

#include "roundfile/header.h"
#include "roundfile/level_block.h"
#include "roundfile/text_mode.h"
#include "support/round_states.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

// Each LF gets its own CR, also when two stand together, so the 5 characters here become 8 bytes.
TEST(TextMode, LineFeedsAreStoredAsCrLf) {
    EXPECT_EQ(to_file_text("a\nb\n\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(to_file_text("\r\x1A"), "\r\x1A");  // nothing but LF changes
}

TEST(HeaderFormat, WorkedExampleHeaderIs39Bytes) {
    const std::string bytes = to_file_text(format_header(worked_example_state(), 1));
    EXPECT_EQ(bytes, worked_example::header(1));
    EXPECT_EQ(bytes.size(), 39u);
    EXPECT_EQ(to_file_text(format_header(worked_example_state(), 10)), worked_example::header(10));
}

// With no entrants the blank after the count stays. The level comes from the argument, not from
// the state.
TEST(HeaderFormat, NoEntrantsAndNegativeNumbers) {
    RoundState state;
    state.tournament_number = 3;
    state.nodes_per_level = 4;
    EXPECT_EQ(format_header(state, 1), "3 0 \n1 4\n\n");
    state.tournament_number = -32768;
    EXPECT_EQ(format_header(state, 32767), "-32768 0 \n32767 4\n\n");
}

// The arrays have four slots, but the node count of 2 limits both rows and columns. Row 0 reads
// entrant 2, frags 1 and 7, total 6, place 1, bonus 6.
TEST(LevelBlockFormat, WorkedExampleBlock) {
    LevelResult result;
    result.minutes = 15;
    result.entrant = {2, 0, 0, 0};
    result.frags[0] = {1, 7, 0, 0};
    result.frags[1] = {4, 0, 0, 0};
    result.totals = {6, 4, 0, 0};
    result.place = {1, 2, 0, 0};
    result.bonus = {6, 3, 0, 0};
    EXPECT_EQ(to_file_text(format_level_block(result, 2)), worked_example::kBlock1);
}

// A row holds the node count plus four numbers: entrant, total, place and bonus surround the
// frags.
TEST(LevelBlockFormat, OneNodeHasFiveNumbersFourNodesEightAndNegativesKeepTheirSign) {
    LevelResult one;
    one.minutes = 9;
    one.entrant = {1};
    one.frags[0] = {3};
    one.totals = {-3};
    one.place = {4};
    one.bonus = {8};
    EXPECT_EQ(format_level_block(one, 1), "9\n1 3 -3 4 8\n\n");

    LevelResult four;
    four.minutes = 30;
    four.entrant = {3, 2, 1, 0};
    // Distinct frags would expose swapped rows and columns.
    four.frags = {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 99}}};
    four.totals = {6, 12, 17, -60};
    four.place = {4, 3, 2, 1};
    four.bonus = {2, 4, 6, 8};
    EXPECT_EQ(format_level_block(four, 4),
              "30\n"
              "3 0 1 2 3 6 4 2\n"
              "2 4 5 6 7 12 3 4\n"
              "1 8 9 10 11 17 2 6\n"
              "0 12 13 14 99 -60 1 8\n"
              "\n");
}

}  // namespace
}  // namespace zorfe::test
