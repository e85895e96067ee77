// Where the cursor goes after the last column differs between terminals (held there until
// the next character, or moved on at once), and a terminal description may say the one
// while the terminal does the other: `ansi` says "at once", and xterm, tmux and libvterm
// hold it. A whole level and a resize are run on such a description and on `xterm` (eight
// colours each), at the terminal's exact 80 x 25 and with room to spare, and the two must
// show the same, cell for cell, at every step and after the end. Besides `ansi`, which our
// own update draws, one is made here that only curses can drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_description.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

const std::string kHeader = worked_example::header(1);
const std::string& kBlock = worked_example::kBlock1;

// The cells where two terminals differ, as "column,row" (empty when none).
std::string differences(const PtySession& a, const PtySession& b, int rows, int columns) {
    std::string out;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const ScreenCell x = a.cell(column, row);
            const ScreenCell y = b.cell(column, row);
            const bool blank = x.ch == U' ' && y.ch == U' ' && !x.reverse && !y.reverse;
            const bool same = x.ch == y.ch && x.bg == y.bg && x.blink == y.blink &&
                              x.reverse == y.reverse &&
                              (blank || (x.fg == y.fg && x.bold == y.bold));
            if (!same) out += std::to_string(column) + "," + std::to_string(row) + " ";
            if (out.size() > 200) return out;
        }
    }
    if (a.cursor_row() != b.cursor_row() || a.cursor_column() != b.cursor_column()) out += "cursor";
    return out;
}

struct Step {
    const char* keys;
    const char* shown;  // on the screen once the step is done
    int rows = 0;       // resize to this first, when set
    int columns = 0;
};

struct WrapCase {
    const char* term;
    bool exact;  // 80 x 25, else 100 x 30
};

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, WholeLevelAndResizeShowTheSameAsOnXterm) {
    const int rows = GetParam().exact ? 25 : 30;
    const int columns = GetParam().exact ? 80 : 100;
    TempDir ansi_dir, xterm_dir;
    for (const TempDir* dir : {&ansi_dir, &xterm_dir})
        write_file(dir->file("ROUND012.T03"), kHeader + kBlock);
    PtyOptions options{{}, {{"TERM", std::string(GetParam().term)}}};
    if (std::string(GetParam().term) == "curses-wrap") {
        // Cursor addressing that our update does not send (HVP), margins that move the
        // cursor on at once and cannot be turned off, and no erase in the background
        // colour, so that blanks are written out to the last column.
        if (!make_terminal_description(ansi_dir.path(), "xterm", "curses-wrap",
                                       {{"cup", std::string("\\E[%i%p1%d;%p2%df")},
                                        {"xenl", std::nullopt},
                                        {"bce", std::nullopt},
                                        {"smam", std::nullopt},
                                        {"rmam", std::nullopt}}))
            GTEST_SKIP() << "infocmp and tic are needed to make a terminal description";
        options.environment.push_back({"TERMINFO", ansi_dir.path()});
    }
    PtySession ansi(ansi_dir.path(), {"3", "12"}, rows, columns, options);
    PtySession xterm(xterm_dir.path(), {"3", "12"}, rows, columns,
                     PtyOptions{{}, {{"TERM", std::string("xterm")}}});
    const std::vector<Step> steps = {
        {"", "Do you wish to continue??"},
        {"y", "[3] -> DELTA"},
        {"1", "(BRAVO"},
        {"3", "Insert Frag Values"},
        {"00", "Insert Frag Values"},
        {"", "Insert Frag Values", 20, 60},
        {"", "Insert Frag Values", rows, columns},
        {"05", "Insert Frag Values"},
        {"0202", "Backspace to make changes, ENTER to save"},
        {"\r", "Enter number of minutes -->"},
        {"20\r", "Enter Place Attained for BRAVO -->"},
        {"18", "Enter Place Attained for DELTA -->"},
        {"2", "Enter League Points Bonus for DELTA -->"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("after \"") + step.keys + "\", showing " + step.shown);
        for (PtySession* session : {&ansi, &xterm}) {
            if (step.rows) session->resize(step.rows, step.columns);
            session->send(step.keys);
        }
        const int r = step.rows ? step.rows : rows;
        const int c = step.rows ? step.columns : columns;
        if (r < 25 || c < 80) {
            for (PtySession* session : {&ansi, &xterm})
                ASSERT_TRUE(session->wait_for_text("Please enlarge it.")) << session->screen_text();
            continue;
        }
        for (PtySession* session : {&ansi, &xterm})
            ASSERT_TRUE(session->wait_for_text(step.shown)) << session->screen_text();
        // Both are up to date once they agree; a fault shows as a difference that stays.
        EXPECT_TRUE(ansi.wait_until(
            [&] {
                xterm.pump_for(20);
                return differences(ansi, xterm, r, c).empty();
            },
            3000))
            << differences(ansi, xterm, r, c) << "\nansi:\n"
            << ansi.screen_text() << "xterm:\n"
            << xterm.screen_text();
    }
    for (PtySession* session : {&ansi, &xterm}) session->send("2");
    EXPECT_EQ(ansi.wait_exit(), 0);
    EXPECT_EQ(xterm.wait_exit(), 0);
    EXPECT_EQ(differences(ansi, xterm, rows, columns), "") << "ansi:\n"
                                                           << ansi.screen_text() << "xterm:\n"
                                                           << xterm.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Descriptions, Wrap,
                         ::testing::Values(WrapCase{"ansi", true}, WrapCase{"ansi", false},
                                           WrapCase{"curses-wrap", true},
                                           WrapCase{"curses-wrap", false}),
                         [](const ::testing::TestParamInfo<WrapCase>& param) {
                             std::string name = param.param.term;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name + (param.param.exact ? "_80x25" : "_100x30");
                         });

}  // namespace
}  // namespace zorfe::test
