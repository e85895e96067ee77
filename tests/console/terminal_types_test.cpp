// Every terminal type in common use, through every event that makes the program draw
// again: the emulated terminal must show the screen model, cell for cell, after each, and
// nothing but its own background outside it. Terminals without background-colour erase
// (screen, tmux, vt220) and without an alternate screen (linux, vt220) are where a repaint
// that assumes anything goes wrong; descriptions that say the cursor moves on after the
// last column (ansi, and two made here that only curses can drive) are where output that
// depends on it goes wrong, libvterm holding the cursor there as xterm does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "console/script_backend.h"
#include "probe_screen.h"
#include "support/pty_session.h"
#include "support/script_input.h"
#include "support/temp_dir.h"
#include "support/terminal_colours.h"
#include "support/terminal_description.h"

namespace zorfe::test {
namespace {

struct TerminalType {
    const char* term;
    Colours colours;
    const char* made_from = nullptr;  // made for the test from this one, see made_changes
    bool margins = true;              // keeps the capabilities to turn automatic margins off
};

// Cursor addressing in a form our own update does not send (HVP), automatic margins that
// move the cursor on at once, and no erase in the background colour (blanks are written
// out to the last column).
std::vector<Capability> made_changes(const TerminalType& type) {
    std::vector<Capability> changes = {
        {"cup", std::string("\\E[%i%p1%d;%p2%df")}, {"xenl", std::nullopt}, {"bce", std::nullopt}};
    if (!type.margins) {
        changes.push_back({"smam", std::nullopt});
        changes.push_back({"rmam", std::nullopt});
    }
    return changes;
}

void PrintTo(const TerminalType& type, std::ostream* out) { *out << type.term; }

// How the terminal shows a cell of the model.
ScreenCell expected_cell(const Cell& cell, Colours colours) {
    ScreenCell sixteen;
    sixteen.ch = cp437_to_unicode(cell.ch);
    sixteen.blink = (cell.attr & 0x80) != 0;
    sixteen.fg = ansi_index_of_pc_colour(cell.attr & 0x0F);
    sixteen.bg = ansi_index_of_pc_colour((cell.attr >> 4) & 0x07);
    return shown_with(colours, sixteen);
}

// What differs between the terminal and the model, from the terminal's row `top`; empty
// when nothing. Whatever lies beyond the model's 80 x 25 must be blank.
std::string differences(const PtySession& session, const Screen& model, Colours colours, int rows,
                        int columns, int top = 1) {
    std::string out;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const ScreenCell got = session.cell(column, row);
            const int model_row = row - top + 1;
            const bool inside =
                model_row >= 1 && model_row <= Screen::kRows && column <= Screen::kColumns;
            bool same = true;
            if (!inside) {
                same = got.ch == U' ' && got.bg == -1;
            } else {
                same =
                    looks_alike(got, expected_cell(model.at(column, model_row), colours), colours);
            }
            if (!same) {
                out += std::to_string(column) + "," + std::to_string(row) + " ";
                if (out.size() > 300) return out;
            }
        }
    }
    return out;
}

class TerminalTypes : public ::testing::TestWithParam<TerminalType> {};

TEST_P(TerminalTypes, TheTerminalShowsTheModelAfterEveryEvent) {
    const TerminalType type = GetParam();
    TempDir dir;
    PtyOptions options{TERMINAL_PROBE, {{"TERM", std::string(type.term)}}};
    if (type.made_from) {
        if (!make_terminal_description(dir.path(), type.made_from, type.term, made_changes(type)))
            GTEST_SKIP() << "infocmp and tic are needed to make a terminal description";
        options.environment.push_back({"TERMINFO", dir.path()});
    }
    PtySession session(dir.path(), {}, 25, 80, options);
    ScriptFromBytes nowhere{""};
    Console model(nowhere);
    draw_probe_screen(model);
    auto shows_model = [&](int rows, int columns) {
        return session.wait_until([&] {
            return differences(session, model.screen(), type.colours, rows, columns).empty() &&
                   session.cursor_row() == model.screen().cursor_row() &&
                   session.cursor_column() == model.screen().cursor_column();
        });
    };

    // Start.
    ASSERT_TRUE(shows_model(25, 80))
        << differences(session, model.screen(), type.colours, 25, 80) << session.screen_text();
    session.send("a");
    model.console_print(" %d", 'a');
    ASSERT_TRUE(shows_model(25, 80)) << session.screen_text();

    // At exactly 80 x 25: a change in the last column and one left of it on the same row,
    // then one in the bottom-right cell, which must scroll nothing.
    session.send("e");
    change_last_column_then_left_of_it(model);
    ASSERT_TRUE(shows_model(25, 80))
        << differences(session, model.screen(), type.colours, 25, 80) << session.screen_text();
    session.send("z");
    change_bottom_right_cell(model);
    ASSERT_TRUE(shows_model(25, 80))
        << differences(session, model.screen(), type.colours, 25, 80) << session.screen_text();

    // Shrink, then enlarge past the model.
    session.resize(20, 60);
    ASSERT_TRUE(session.wait_for_text("press Esc to leave")) << session.screen_text();
    session.resize(30, 100);
    ASSERT_TRUE(shows_model(30, 100))
        << differences(session, model.screen(), type.colours, 30, 100) << session.screen_text();

    // Ctrl-Z: the terminal handed back, then drawn again in full (no shell can stop this
    // session's program for good, so it is continued at once).
    const std::size_t before = session.bytes_received();
    session.send("\x1a");
    ASSERT_TRUE(session.wait_until([&] { return session.bytes_received() > before + 200; }));
    session.send("b");
    model.console_print(" %d", 'b');
    ASSERT_TRUE(shows_model(30, 100))
        << differences(session, model.screen(), type.colours, 30, 100) << session.screen_text();

    // End of run: the last screen stays, without its empty rows at the bottom, the cursor
    // on the line below it, where the closing message goes.
    session.send("q");
    ASSERT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(session.alternate_screen());
    const int kept = model.screen().rows_in_use();
    EXPECT_EQ(differences(session, model.screen(), type.colours, kept, 80), "")
        << session.screen_text();
    EXPECT_EQ(session.row_text(kept + 1), "terminal_probe: ended") << session.screen_text();
    EXPECT_EQ(session.cursor_row(), kept + 2);
    EXPECT_EQ(session.cursor_column(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Common, TerminalTypes,
    ::testing::Values(TerminalType{"xterm-256color", Colours::Sixteen},
                      TerminalType{"xterm", Colours::Eight},
                      TerminalType{"xterm-16color", Colours::Sixteen},
                      TerminalType{"screen", Colours::Eight},
                      TerminalType{"screen-256color", Colours::Sixteen},
                      TerminalType{"tmux-256color", Colours::Sixteen},
                      TerminalType{"linux", Colours::Eight}, TerminalType{"vt220", Colours::None},
                      TerminalType{"vt100", Colours::None}, TerminalType{"ansi", Colours::Eight},
                      TerminalType{"curses-wrap", Colours::Eight, "xterm", false},
                      TerminalType{"curses-margins", Colours::Eight, "xterm", true}),
    [](const ::testing::TestParamInfo<TerminalType>& param) {
        std::string name = param.param.term;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace
}  // namespace zorfe::test
