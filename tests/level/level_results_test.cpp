// One level from the frag screen to the level block: the summary screen row by row, the
// block's exact bytes, and a round file left untouched by every way out before the last
// bonus.
#include "level/level_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "roundfile/text_mode.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

using namespace std::string_literals;

// A summary window row (1-based within the window), up to the frame's right side.
std::string window_row(const Screen& screen, int row) {
    std::string text = chars(screen, row + 2, 15, 72);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

struct LevelCase {
    const char* what;
    RoundState round;
    std::string keys;  // after the last bonus, 'Z' must be left unread
    std::string block;
    std::vector<std::string> summary;  // window rows from 1; later rows must be empty
};

TEST(RecordLevel, SummaryScreenAndBlock) {
    // clang-format off
    const LevelCase cases[] = {
        {"the worked example, with ignored keys at the place and bonus prompts",
         make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2),
         "20" "01070400\r" "15\n" "\x1b\b\r0591" "0196" "2" "3Z",
         worked_example::kBlock1,
         {"     CHARLIE: 6", "       ALPHA: 4", "", "Enter number of minutes --> 15", "",
          "Enter Place Attained for CHARLIE --> 1", "Enter League Points Bonus for CHARLIE --> 6",
          "", "Enter Place Attained for ALPHA --> 2", "Enter League Points Bonus for ALPHA --> 3"}},
        {"one node", make_round({"ALPHA"}, 1), "0" "05\r" "15\n" "2" "4Z",
         "15\r\n0 5 -5 2 4\r\n\r\n",
         {"       ALPHA: -5", "", "Enter number of minutes --> 15", "",
          "Enter Place Attained for ALPHA --> 2", "Enter League Points Bonus for ALPHA --> 4"}},
        {"four nodes, one entrant twice, extended keys judged code by code",
         make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA", "FOXTROT"}, 4),
         "4200" "01020304" "10000000" "00009900" "05050509\r" "7\n" + "\0" "1" "8" "1" "2"
         "4" "5" "3" "\0H\0"s + "7Z",
         "7\r\n4 1 2 3 4 8 1 8\r\n2 10 0 0 0 10 1 2\r\n0 0 0 99 0 -99 4 5\r\n"
         "0 5 5 5 9 6 3 7\r\n\r\n",
         {"     FOXTROT: 8", "     CHARLIE: 10", "       ALPHA: -99", "       ALPHA: 6", "",
          "Enter number of minutes --> 7_", "", "Enter Place Attained for FOXTROT --> 1",
          "Enter League Points Bonus for FOXTROT --> 8", "",
          "Enter Place Attained for CHARLIE --> 1", "Enter League Points Bonus for CHARLIE --> 2",
          "", "Enter Place Attained for ALPHA --> 4", "Enter League Points Bonus for ALPHA --> 5",
          "", "Enter Place Attained for ALPHA --> 3", "Enter League Points Bonus for ALPHA --> 7"}},
        {"no nodes: only the minutes", make_round({"ALPHA"}, 0), "-5\nZ", "-5\r\n\r\n",
         {"", "Enter number of minutes --> -5"}},
        {"minutes that are no number are asked for again", make_round({"ALPHA"}, 1),
         "0" "00\r" "none\n" "12\n" "1" "2Z", "12\r\n0 0 0 1 2\r\n\r\n",
         {"       ALPHA: 0", "", "Minutes, as a number --> 12", "",
          "Enter Place Attained for ALPHA --> 1", "Enter League Points Bonus for ALPHA --> 2"}},
    };
    // clang-format on
    for (const LevelCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::string first_title;  // the frag screen's title when the first key is asked for
        auto probe = [&](const Screen& screen) {
            if (first_title.empty()) first_title = row_text(screen, 2);
        };
        LevelRig rig(test.round, test.keys, probe);

        const LevelOutcome outcome = record_level(rig.context, 7);
        ASSERT_FALSE(outcome.abandoned);
        if (test.round.nodes_per_level > 0) {
            EXPECT_EQ(first_title,
                      "       \u2551                  Insert Frag Values for Level 7"
                      "                \u2551");
        }
        uint8_t next = rig.console.read_key();
        if (next == 13) next = rig.console.read_key();  // the end of the minutes line
        EXPECT_EQ(next, 'Z');
        EXPECT_EQ(to_file_text(format_level_block(outcome.result, test.round.nodes_per_level)),
                  test.block);

        const Screen& screen = rig.console.screen();
        EXPECT_EQ(screen.at(8, 1).ch, 0xC9);
        EXPECT_EQ(screen.at(73, 23).ch, 0xBC);
        EXPECT_EQ(screen.at(8, 1).attr, 8);
        for (int row = 1; row <= 20; ++row) {  // row 21 is the frame's bottom line
            const std::string expected =
                row <= static_cast<int>(test.summary.size()) ? test.summary[row - 1] : "";
            EXPECT_EQ(window_row(screen, row), expected) << "window row " << row;
            if (expected.empty()) continue;
            const bool summary_line = row <= test.round.nodes_per_level;
            const bool retry_line = expected.rfind("Minutes, as a number", 0) == 0;
            EXPECT_EQ(screen.at(15, row + 2).attr, summary_line ? 2 : retry_line ? 4 : 6) << row;
        }
        // The summary window and brown stay in force; the last gap put the cursor in
        // column 1, three rows below the last prompt.
        EXPECT_EQ(screen.window(), (Window{15, 3, 75, 23}));
        EXPECT_EQ(screen.attribute(), 6);
        if (test.round.nodes_per_level > 0) {
            EXPECT_EQ(screen.cursor_column(), 1);
            EXPECT_EQ(screen.cursor_row(), static_cast<int>(test.summary.size()) + 4);
        }
    }
}

// Escape anywhere before the summary abandons the level; input that ends at any of the
// summary's prompts is no result at all. Either way nothing of the level comes back.
TEST(RecordLevel, EscapeAbandonsAndInputEndIsNoResult) {
    struct Case {
        const char* what;
        std::string keys;
        bool aborted;  // else the input ends
    };
    // clang-format off
    const Case cases[] = {
        {"Escape at the colour assignment", "2\x1b", true},
        {"Escape in the frag matrix", "20" "0107\x1b\r", true},
        {"input ends at the minutes", "20" "01070400\r", false},
        {"input ends at a place prompt", "20" "01070400\r" "15\n" "16", false},
        {"input ends at the last bonus prompt", "20" "01070400\r" "15\n" "16" "2", false},
    };
    // clang-format on
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LevelRig rig(make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2), test.keys);
        if (test.aborted)
            EXPECT_TRUE(record_level(rig.context, 1).abandoned);
        else
            EXPECT_THROW(record_level(rig.context, 1), InputEnded);
    }
}

}  // namespace
}  // namespace zorfe::test
