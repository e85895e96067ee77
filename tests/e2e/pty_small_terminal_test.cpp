// Terminals of 24 rows, the size many open with: the 25-row screen through a view of 24
// rows, the rows from the top while the last row is empty and the rows from the second
// while it holds something (or the cursor stands on it), and the same round file as at
// 80 x 25, a resize between the two sizes included. Smaller ones: the notice, which keeps
// what is typed and which Escape leaves with nothing recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_description.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

// Six entrants: the colour choice lists the fifth and sixth on the screen's last row.
const std::string kHeader = "3 6 ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT \r\n1 2\r\n\r\n";
const std::string& kBlock = worked_example::kBlock1;
const std::string& kSeparator = worked_example::kSeparator;
const char* const kNotice = "press Esc to leave without recording anything.";

// The first row of the 25-row screen that a 24-row view shows: the second while its last
// row holds something or the cursor stands there, unless the cursor is on the first.
int view_top(const PtySession& full) {
    const bool below = !full.row_text(25).empty() || full.cursor_row() == 25;
    return below && full.cursor_row() != 1 ? 2 : 1;
}

// Where the 24-row terminal differs from the view of the 25-row one (empty when nowhere).
std::string view_differences(const PtySession& small, const PtySession& full) {
    const int top = view_top(full);
    std::string out;
    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const ScreenCell x = small.cell(column, row);
            const ScreenCell y = full.cell(column, row + top - 1);
            const bool blank = x.ch == U' ' && y.ch == U' ';
            if (!(x.ch == y.ch && x.bg == y.bg && x.blink == y.blink && (blank || x.fg == y.fg)))
                out += std::to_string(column) + "," + std::to_string(row) + " ";
            if (out.size() > 200) return out;
        }
    }
    if (small.cursor_column() != full.cursor_column() ||
        small.cursor_row() != full.cursor_row() - top + 1)
        out += "cursor";
    return out;
}

struct Step {
    const char* keys;
    const char* shown;  // on the 25-row screen once the step is done
    int top;            // the view's first row then
    int rows = 0;       // resize the small terminal to this first, when set
};

// On our own update and on curses (a description made here that only curses can drive,
// whose cursor moves on after the last column), each against itself at 80 x 25.
class LevelAt80x24 : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelAt80x24, ShowsTheScreenThroughAViewAndWritesTheSameFileAsAt80x25) {
    TempDir small_dir, full_dir, descriptions;
    for (const TempDir* dir : {&small_dir, &full_dir})
        write_file(dir->file("ROUND012.T03"), kHeader + kBlock);
    PtyOptions options{{}, {{"TERM", std::string(GetParam())}}};
    if (std::string(GetParam()) == "curses-only") {
        if (!make_terminal_description(descriptions.path(), "xterm", "curses-only",
                                       {{"cup", std::string("\\E[%i%p1%d;%p2%df")},
                                        {"xenl", std::nullopt},
                                        {"bce", std::nullopt}}))
            GTEST_SKIP() << "infocmp and tic are needed to make a terminal description";
        options.environment.push_back({"TERMINFO", descriptions.path()});
    }
    PtySession small(small_dir.path(), {"3", "12"}, 24, 80, options);
    PtySession full(full_dir.path(), {"3", "12"}, 25, 80, options);
    const std::vector<Step> steps = {
        {"", "Do you wish to continue??", 1},
        {"y", "[5] -> FOXTROT", 2},  // the entrants on rows 24 and 25
        {"5", "(FOXTROT", 2},
        {"", "(FOXTROT", 1, 25},  // enlarged mid-level: the whole screen
        {"", "(FOXTROT", 2, 24},  // and back
        {"1", "Insert Frag Values", 1},
        {"00", "Insert Frag Values", 1},
        {"05", "Insert Frag Values", 1},
        {"0202", "Backspace to make changes, ENTER to save", 1},
        {"\r", "Enter number of minutes -->", 1},
        {"20\r", "Enter Place Attained for FOXTROT -->", 1},
        {"18", "Enter Place Attained for BRAVO -->", 1},
        {"2", "Enter League Points Bonus for BRAVO -->", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("after \"") + step.keys + "\", showing " + step.shown);
        if (step.rows) small.resize(step.rows, 80);
        for (PtySession* session : {&small, &full}) session->send(step.keys);
        ASSERT_TRUE(full.wait_for_text(step.shown)) << full.screen_text();
        if (step.rows == 25) {
            ASSERT_TRUE(small.wait_until([&] { return small.screen_text() == full.screen_text(); }))
                << small.screen_text() << full.screen_text();
            continue;
        }
        EXPECT_TRUE(small.wait_until(
            [&] {
                full.pump_for(20);
                return view_differences(small, full).empty();
            },
            3000))
            << view_differences(small, full) << "\n80 x 24:\n"
            << small.screen_text() << "80 x 25:\n"
            << full.screen_text();
        EXPECT_EQ(view_top(full), step.top) << full.screen_text();
    }
    for (PtySession* session : {&small, &full}) session->send("2");
    EXPECT_EQ(small.wait_exit(), 0);
    EXPECT_EQ(full.wait_exit(), 0);
    const std::string recorded = read_file(full_dir.file("ROUND012.T03"));
    EXPECT_EQ(recorded, "3 6 ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT \r\n2 2\r\n\r\n" + kBlock +
                            kSeparator + "20\r\n5 0 5 5 1 8\r\n1 2 2 0 2 2\r\n\r\n");
    EXPECT_EQ(read_file(small_dir.file("ROUND012.T03")), recorded);
    // The closing line below the last screen, in view.
    EXPECT_NE(small.screen_text().find("level 2 recorded"), std::string::npos)
        << small.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Updates, LevelAt80x24, ::testing::Values("xterm-256color", "curses-only"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(SmallTerminal, TheNoticeKeepsWhatIsTypedUntilEnlarged) {
    TempDir dir;
    PtySession session(dir.path(), {"3", "12"}, 23, 80);
    ASSERT_TRUE(session.wait_for_text(kNotice)) << session.screen_text();
    EXPECT_NE(session.row_text(1).find("at least 80 x 24; this one is 80 x 23."),
              std::string::npos);
    session.send("y");  // kept until the screen can be seen
    session.resize(24, 80);
    ASSERT_TRUE(session.wait_for_text("Input # of Entrants")) << session.screen_text();
    EXPECT_NE(session.row_text(3).find("Welcome to the ZOR GUI FRONT END!!"), std::string::npos);
    EXPECT_EQ(session.screen_text().find(kNotice), std::string::npos);
}

// Escape at the notice leaves as Escape leaves a level: at the welcome nothing is touched,
// during registration no file is left, during a level the file holds what an abandoned
// run leaves. Keys typed before it (an Escape's own among them, for a prompt) are not
// taken for the screen beneath.
TEST(SmallTerminal, EscapeAtTheNoticeLeavesWithNothingRecorded) {
    struct Case {
        const char* name;
        std::string file;  // the round file before, empty for none
        const char* keys;  // typed at 80 x 25 before the terminal shrinks
        const char* shown;
        std::string after;  // the round file afterwards, empty for none
        const char* said;
    };
    const std::vector<Case> cases = {
        {"welcome", kHeader + kBlock, "", "Do you wish to continue??", kHeader + kBlock,
         "left with Esc before the round was set up; nothing was changed"},
        {"registration", "", "y", "Input # of Entrants", "",
         "ROUND012.T03: left with Esc; no round file was left"},
        {"level", kHeader + kBlock, "y51", "Insert Frag Values",
         "3 6 ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT \r\n2 2\r\n\r\n" + kBlock + kSeparator,
         "level 2 not recorded: abandoned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.file("ROUND012.T03");
        if (!c.file.empty()) write_file(file, c.file);
        PtySession session(dir.path(), {"3", "12"});
        session.send(c.keys);
        ASSERT_TRUE(session.wait_for_text(c.shown)) << session.screen_text();
        session.resize(20, 70);
        ASSERT_TRUE(session.wait_for_text(kNotice)) << session.screen_text();
        session.send("0\x1b");
        EXPECT_EQ(session.wait_exit(), 1);
        EXPECT_FALSE(session.alternate_screen());
        EXPECT_NE(session.screen_text().find(c.said), std::string::npos) << session.screen_text();
        if (c.after.empty())
            EXPECT_FALSE(std::filesystem::exists(file));
        else
            EXPECT_EQ(read_file(file), c.after);
    }
}

}  // namespace
}  // namespace zorfe::test
