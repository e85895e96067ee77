// A stored level opened for correction in the level screens: what stands is shown where the
// answer goes, Enter keeps it, typing replaces it, Backspace steps back as in recording,
// and the totals are worked out from the cells as they stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/level_results.h"
#include "level_fixture.h"
#include "roundfile/level_block.h"

namespace zorfe::test {
namespace {

// Level 1 of the worked example: CHARLIE on GREEN, ALPHA on INDIGO, rows 01 07 and 04 00,
// 15 minutes, places 1 and 2, bonuses 6 and 3.
LevelResult worked_example_level() {
    LevelResult level;
    level.minutes = 15;
    level.entrant = {2, 0};
    level.frags[0] = {1, 7};
    level.frags[1] = {4, 0};
    level.totals = {6, 4};
    level.place = {1, 2};
    level.bonus = {6, 3};
    return level;
}

struct Correction {
    std::vector<Screen> before_key;  // the screen as each key is read
    LevelOutcome outcome;
};

Correction correct(const std::string& keys) {
    Correction run;
    LevelRig rig(make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2), keys,
                 [&](const Screen& screen) { run.before_key.push_back(screen); });
    const LevelResult stored = worked_example_level();
    rig.context.stored = &stored;
    run.outcome = record_level(rig.context, 1);
    return run;
}

TEST(Correction, TheFragScreenOpensWithWhatIsStored) {
    const Correction run = correct(
        "\n\n"
        "\n"
        "7\b"
        "70"
        "\n\n"
        "\n"
        "\n"
        "\n\n\n\n");
    ASSERT_FALSE(run.outcome.abandoned);
    ASSERT_GE(run.before_key.size(), 8u);

    const Screen& opened = run.before_key[0];
    EXPECT_EQ(chars(opened, 8, 15, 21), "CHARLIE");
    EXPECT_EQ(chars(opened, 12, 15, 21), "ALPHA  ");
    EXPECT_EQ(chars(opened, 7, 24, 40), "   01   |   07   ");
    EXPECT_EQ(chars(opened, 11, 24, 40), "   04   |   00   ");
    EXPECT_EQ(chars(opened, 7, 62, 64), " 06");
    EXPECT_EQ(chars(opened, 11, 62, 64), " 04");
    EXPECT_EQ(opened.at(15, 8).attr, 2);  // the name in GREEN's colour

    // The cell under the marker shows its value in the marker's gap, the cursor on it.
    const Screen& first_cell = run.before_key[2];
    EXPECT_EQ(chars(first_cell, 7, 27, 28), "01");
    EXPECT_EQ(first_cell.cursor_column(), 27);
    EXPECT_EQ(chars(first_cell, 7, 36, 37), "07");
    // One digit typed replaces the value; Backspace brings it back.
    EXPECT_EQ(chars(run.before_key[4], 7, 36, 37), "7 ");
    EXPECT_EQ(chars(run.before_key[5], 7, 36, 37), "07");
    // The row's total follows the cell once it is answered.
    EXPECT_EQ(chars(run.before_key[7], 7, 33, 40), "   70   ");
    EXPECT_EQ(chars(run.before_key[7], 7, 62, 64), " 69");

    LevelResult expected = worked_example_level();
    expected.frags[0][1] = 70;
    expected.totals[0] = 69;
    EXPECT_EQ(format_level_block(run.outcome.result, 2), format_level_block(expected, 2));
}

TEST(Correction, SteppingBackKeepsEveryCellShown) {
    // (0,0) kept, Backspace at (0,1) back to (0,0), typed 11; (0,1) kept; Backspace at
    // (1,0) back into row 0, whose total stays shown.
    const Correction run = correct(
        "\n\n"
        "\n"
        "\b"
        "11"
        "\n"
        "\b"
        "\n"
        "\n\n"
        "\n"
        "\n"
        "\n\n\n\n");
    ASSERT_FALSE(run.outcome.abandoned);
    const Screen& back_in_row_0 = run.before_key[8];  // at (0,1) again, after the step back
    EXPECT_EQ(chars(back_in_row_0, 11, 24, 31), "   04   ");
    EXPECT_EQ(chars(back_in_row_0, 7, 62, 64), " -4");
    EXPECT_EQ(chars(back_in_row_0, 7, 36, 37), "07");
    EXPECT_EQ(run.outcome.result.frags[0][0], 11);
    EXPECT_EQ(run.outcome.result.totals[0], -4);
}

TEST(Correction, TheSummaryShowsTheStoredAnswers) {
    const Correction run = correct(
        "\n\n"
        "\n\n\n\n"
        "\n"
        "2\b\n"
        "3"
        "\n"
        "\n"
        "\n");
    ASSERT_FALSE(run.outcome.abandoned);
    const Screen& minutes = run.before_key[7];
    EXPECT_EQ(chars(minutes, 6, 15, 44), "Enter number of minutes --> 15");
    EXPECT_EQ(minutes.cursor_column(), 43);
    const Screen& place = run.before_key[10];
    EXPECT_EQ(chars(place, 8, 15, 52), "Enter Place Attained for CHARLIE --> 1");
    EXPECT_EQ(place.cursor_column(), 52);
    EXPECT_EQ(run.outcome.result.minutes, 15);
    EXPECT_EQ(run.outcome.result.place[0], 3);
    EXPECT_EQ(run.outcome.result.bonus[0], 6);
}

}  // namespace
}  // namespace zorfe::test
