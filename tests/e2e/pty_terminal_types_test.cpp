// A whole level, a resize through the small-window notice and the end of the run, on the
// terminal types people open, each against xterm-256color at the same size: cell for cell
// at every step (through the stand-ins of fewer colours), the cursor in the same place, and
// never a delay of the description ("$<5>") sent as text. Among them: descriptions with
// delays in their cursor addressing and erases (vt100, vt420); ones whose cursor moves on
// at once after the last column (ansi, cons25, and two made here that only curses
// can drive, one of them with delays), while libvterm holds it there as xterm does; terminals
// without erase in the background colour (screen, vt220) or without an alternate screen (linux,
// vt100).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_colours.h"
#include "support/terminal_description.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

const std::string kHeader = worked_example::header(1);
const std::string& kBlock = worked_example::kBlock1;
const char* const kNotice = "press Esc to leave";

struct TerminalType {
    const char* term;
    Colours colours;
    bool exact;                       // 80 x 25, else 100 x 30
    const char* made_from = nullptr;  // made for the test from this one, with `changes`
    std::vector<Capability> changes{};
};

// Cursor addressing that our own update does not send (HVP), so that only curses can drive
// the terminal, margins that move the cursor on at once, and no erase in the background
// colour, so that blanks are written out to the last column.
const std::vector<Capability> kCursesWrap = {{"cup", std::string("\\E[%i%p1%d;%p2%df")},
                                             {"xenl", std::nullopt},
                                             {"bce", std::nullopt},
                                             {"smam", std::nullopt},
                                             {"rmam", std::nullopt}};
// The same on vt100, keeping its delays: curses pads its own output, and what zorfe sends
// itself (the last column, the end of the run) must not carry them as text.
const std::vector<Capability> kCursesDelays = {{"cup", std::string("\\E[%i%p1%d;%p2%df$<5>")},
                                               {"xenl", std::nullopt}};

void PrintTo(const TerminalType& type, std::ostream* out) { *out << type.term; }

// The cells where the terminal differs from how it should show xterm-256color's, as
// "column,row" (empty when none).
std::string differences(const PtySession& got, const PtySession& reference, Colours colours,
                        int rows, int columns) {
    std::string out;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const ScreenCell want = shown_with(colours, reference.cell(column, row));
            if (!looks_alike(got.cell(column, row), want, colours))
                out += std::to_string(column) + "," + std::to_string(row) + " ";
            if (out.size() > 200) return out;
        }
    }
    if (got.cursor_row() != reference.cursor_row() ||
        got.cursor_column() != reference.cursor_column())
        out += "cursor";
    return out;
}

struct Step {
    const char* keys;
    const char* shown;  // on the screen once the step is done
    int rows = 0;       // resize to this first, when set
    int columns = 0;
};

class TerminalTypes : public ::testing::TestWithParam<TerminalType> {};

TEST_P(TerminalTypes, AWholeLevelShowsAsOnXterm256color) {
    const TerminalType type = GetParam();
    const int rows = type.exact ? 25 : 30;
    const int columns = type.exact ? 80 : 100;
    TempDir dir, reference_dir;
    for (const TempDir* d : {&dir, &reference_dir})
        write_file(d->file("ROUND012.T03"), kHeader + kBlock);
    PtyOptions options{{}, {{"TERM", std::string(type.term)}}};
    if (type.made_from) {
        if (!make_terminal_description(dir.path(), type.made_from, type.term, type.changes))
            GTEST_SKIP() << "infocmp and tic are needed to make a terminal description";
        options.environment.push_back({"TERMINFO", dir.path()});
    }
    PtySession session(dir.path(), {"3", "12"}, rows, columns, options);
    PtySession reference(reference_dir.path(), {"3", "12"}, rows, columns);
    const std::vector<Step> steps = {
        {"", "Do you wish to continue??"},
        {"y", "[3] -> DELTA"},
        {"1", "(BRAVO"},
        {"3", "Insert Frag Values"},
        {"00", "Insert Frag Values"},
        {"", kNotice, 20, 60},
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
        for (PtySession* s : {&session, &reference}) {
            if (step.rows) s->resize(step.rows, step.columns);
            s->send(step.keys);
        }
        const int r = step.rows ? step.rows : rows;
        const int c = step.rows ? step.columns : columns;
        for (PtySession* s : {&session, &reference})
            ASSERT_TRUE(s->wait_for_text(step.shown)) << s->screen_text();
        // Both are up to date once they agree; a fault shows as a difference that stays.
        EXPECT_TRUE(session.wait_until(
            [&] {
                reference.pump_for(20);
                return differences(session, reference, type.colours, r, c).empty();
            },
            3000))
            << differences(session, reference, type.colours, r, c) << "\n"
            << type.term << ":\n"
            << session.screen_text() << "xterm-256color:\n"
            << reference.screen_text();
    }
    for (PtySession* s : {&session, &reference}) s->send("2");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(reference.wait_exit(), 0);
    EXPECT_EQ(differences(session, reference, type.colours, rows, columns), "")
        << type.term << ":\n"
        << session.screen_text() << "xterm-256color:\n"
        << reference.screen_text();
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")), read_file(reference_dir.file("ROUND012.T03")));
    EXPECT_EQ(session.output().find("$<"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Common, TerminalTypes,
    ::testing::Values(
        TerminalType{"xterm", Colours::Eight, true}, TerminalType{"screen", Colours::Eight, true},
        TerminalType{"tmux-256color", Colours::Sixteen, true},
        TerminalType{"linux", Colours::Eight, true}, TerminalType{"putty", Colours::Eight, true},
        TerminalType{"vt220", Colours::None, true}, TerminalType{"vt100", Colours::None, true},
        TerminalType{"vt100", Colours::None, false}, TerminalType{"vt420", Colours::None, true},
        TerminalType{"ansi", Colours::Eight, true}, TerminalType{"ansi", Colours::Eight, false},
        TerminalType{"cons25", Colours::Eight, true},
        TerminalType{"curses-wrap", Colours::Eight, true, "xterm", kCursesWrap},
        TerminalType{"curses-wrap", Colours::Eight, false, "xterm", kCursesWrap},
        TerminalType{"curses-delays", Colours::None, true, "vt100", kCursesDelays},
        TerminalType{"curses-delays", Colours::None, false, "vt100", kCursesDelays}),
    [](const ::testing::TestParamInfo<TerminalType>& param) {
        std::string name = param.param.term;
        for (char& c : name)
            if (c == '-') c = '_';
        return name + (param.param.exact ? "_80x25" : "_100x30");
    });

}  // namespace
}  // namespace zorfe::test
