// The terminal backend in a real pseudo-terminal, read back through libvterm: colours,
// blink and glyphs as a person sees them, keys as a terminal sends them, the notice of a
// terminal too small, and the terminal given back on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

constexpr const char* kKeysRow = "keys:";

PtyOptions probe(std::vector<std::pair<std::string, std::optional<std::string>>> env = {}) {
    return PtyOptions{TERMINAL_PROBE, std::move(env)};
}

// The probe's screen, up and waiting for keys.
bool probe_ready(PtySession& session) {
    return session.wait_until(
        [&] { return session.row_text(6).rfind(kKeysRow, 0) == 0 && session.cursor_row() == 6; });
}

bool wait_for_row(PtySession& session, int row, const std::string& text) {
    return session.wait_until([&] { return session.row_text(row) == text; });
}

TEST(TerminalBackend, ShowsTheSixteenColoursBlinkAndGlyphs) {
    TempDir dir;
    PtySession session(dir.path(), {}, 25, 80, probe());
    ASSERT_TRUE(probe_ready(session)) << session.screen_text();

    EXPECT_EQ(session.row_text(1), "ABCDEFGHIJKLMNOP");
    for (int colour = 0; colour < 16; ++colour) {
        const ScreenCell cell = session.cell(colour + 1, 1);
        EXPECT_EQ(cell.fg, ansi_index_of_pc_colour(colour)) << "PC colour " << colour;
        EXPECT_EQ(cell.bg, 0) << "PC colour " << colour;  // black, not the default
        EXPECT_FALSE(cell.bold) << "PC colour " << colour;
        EXPECT_FALSE(cell.blink) << "PC colour " << colour;
    }
    // The PC order, spelled out: 1 blue, 4 red, 6 brown (dark yellow), 8 dark grey.
    EXPECT_EQ(session.cell(2, 1).fg, 4);
    EXPECT_EQ(session.cell(5, 1).fg, 1);
    EXPECT_EQ(session.cell(7, 1).fg, 3);
    EXPECT_EQ(session.cell(9, 1).fg, 8);
    for (int background = 0; background < 8; ++background) {
        EXPECT_EQ(session.cell(background + 1, 2).bg, ansi_index_of_pc_colour(background));
        EXPECT_EQ(session.cell(background + 1, 2).fg, 15);
    }
    EXPECT_TRUE(session.cell(1, 3).blink);
    EXPECT_EQ(session.cell(1, 3).fg, 9);  // light red
    EXPECT_FALSE(session.cell(2, 3).blink);
    EXPECT_EQ(session.row_text(4), "╔═╗║█░▒▓☺■");
    // Blank cells are painted black too, and the cursor stands where the model has it.
    EXPECT_EQ(session.cell(40, 20).bg, 0);
    EXPECT_EQ(session.cell(80, 25).bg, 0);
    EXPECT_EQ(session.cursor_row(), 6);
    EXPECT_EQ(session.cursor_column(), 6);
}

TEST(TerminalBackend, KeysArriveAsPcKeyCodes) {
    TempDir dir;
    PtySession session(dir.path(), {}, 25, 80, probe());
    ASSERT_TRUE(probe_ready(session));
    // Up in both forms, a letter, DEL as Backspace, Enter, Ctrl-Up (swallowed), F6,
    // Home in its rxvt form, a NUL (dropped), Alt+x (swallowed) and Ctrl-S (no key).
    std::string keys = "\x1b[A\x1bOAa\x7f\r\x1b[1;5A\x1b[17~\x1b[7~";
    keys += '\0';
    keys +=
        "\x1bx\x13"
        "b";
    session.send(keys);
    EXPECT_TRUE(wait_for_row(session, 6, "keys: 0 72 0 72 97 8 13 0 64 0 71 98"))
        << session.row_text(6);
    // A lone Escape is acted on once the short wait passes, with nothing typed after it.
    session.send("\x1b");
    EXPECT_TRUE(wait_for_row(session, 6, "keys: 0 72 0 72 97 8 13 0 64 0 71 98 27"))
        << session.row_text(6);
    session.send("q");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(session.alternate_screen());
}

TEST(TerminalBackend, TypedLinesAreEditedAndEchoed) {
    TempDir dir;
    PtySession session(dir.path(), {}, 25, 80, probe());
    ASSERT_TRUE(probe_ready(session));
    session.send(
        "l12\x7f"
        "5\x1b[D9\r");
    EXPECT_TRUE(session.wait_for_text("got 159")) << session.screen_text();
    EXPECT_EQ(session.row_text(7), "line: 159");
}

TEST(TerminalBackend, UpdatesSendOnlyWhatChanged) {
    TempDir dir;
    PtySession session(dir.path(), {}, 25, 80, probe());
    ASSERT_TRUE(probe_ready(session));
    session.pump_for(200);  // anything still on its way from the first screen
    const std::size_t before = session.bytes_received();
    session.send("a");
    ASSERT_TRUE(wait_for_row(session, 6, "keys: 97"));
    session.pump_for(200);
    // Three characters and a colour at most; a repaint would be thousands of bytes.
    EXPECT_LT(session.bytes_received() - before, 64u);
}

TEST(TerminalBackend, StopFromTheTerminalHandsItBackAndDrawsAgain) {
    TempDir dir;
    PtySession session(dir.path(), {}, 25, 80, probe());
    ASSERT_TRUE(probe_ready(session));
    session.send("a");
    ASSERT_TRUE(wait_for_row(session, 6, "keys: 97"));
    // No shell can continue this session's program, so the stop itself does not happen;
    // the terminal is still handed back and drawn again in full.
    const std::size_t before = session.bytes_received();
    session.signal(SIGTSTP);
    ASSERT_TRUE(session.wait_until([&] {
        return session.bytes_received() > before + 100 && session.alternate_screen() &&
               session.row_text(1) == "ABCDEFGHIJKLMNOP" && session.row_text(6) == "keys: 97";
    })) << session.screen_text();
    EXPECT_TRUE(session.cell(1, 3).blink);
    session.send("b");
    EXPECT_TRUE(wait_for_row(session, 6, "keys: 97 98")) << session.screen_text();
    EXPECT_TRUE(session.running());
}

TEST(TerminalBackend, TooSmallTerminalShowsANoticeAndKeepsTheKeys) {
    TempDir dir;
    PtySession session(dir.path(), {}, 23, 80, probe());
    ASSERT_TRUE(session.wait_until([&] {
        return session.row_text(1) ==
                   "zorfe needs a terminal of at least 80 x 24; this one is 80 x 23. Enlarge it "
                   "to" &&
               session.row_text(2) == "go on, or press Esc to leave without recording anything.";
    })) << session.screen_text();
    session.send("ab");
    session.resize(20, 60);
    ASSERT_TRUE(session.wait_until([&] {
        return session.row_text(1) ==
                   "zorfe needs a terminal of at least 80 x 24; this one is 60 x" &&
               session.row_text(2) == "20. Enlarge it to go on, or press Esc to leave without" &&
               session.row_text(3) == "recording anything.";
    })) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("keys:"), std::string::npos);

    session.resize(25, 80);
    ASSERT_TRUE(wait_for_row(session, 6, "keys: 97 98")) << session.screen_text();
    EXPECT_EQ(session.row_text(1), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(session.screen_text().find("Esc to leave"), std::string::npos);
    EXPECT_EQ(session.cell(5, 1).fg, 1);

    // Larger than needed: the screen stands at the top left, the rest keeps the terminal's
    // own background.
    session.resize(30, 100);
    session.send("c");
    ASSERT_TRUE(wait_for_row(session, 6, "keys: 97 98 99")) << session.screen_text();
    EXPECT_EQ(session.row_text(1), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(session.row_text(28), "");
    EXPECT_EQ(session.cell(90, 28).bg, -1);
    EXPECT_EQ(session.cell(90, 3).bg, -1);
    EXPECT_EQ(session.cell(80, 25).bg, 0);
}

// Where bold is not always bright, bold black would vanish and bold blue stay dark: dark
// grey stands as light grey, light blue as bold cyan, the other bright ones as bold.
TEST(TerminalBackend, EightColourTerminalKeepsEveryColourVisibleOnBlack) {
    for (const char* term : {"xterm", "screen", "linux"}) {
        SCOPED_TRACE(term);
        TempDir dir;
        PtySession session(dir.path(), {}, 25, 80, probe({{"TERM", term}}));
        ASSERT_TRUE(probe_ready(session)) << session.screen_text();
        for (int colour = 0; colour < 16; ++colour) {
            const ScreenCell cell = session.cell(colour + 1, 1);
            const int expected = colour == 8   ? 7
                                 : colour == 9 ? 6
                                               : ansi_index_of_pc_colour(colour & 7);
            EXPECT_EQ(cell.fg, expected) << "PC colour " << colour;
            EXPECT_EQ(cell.bold, colour >= 9) << "PC colour " << colour;
            EXPECT_EQ(cell.bg, 0) << "PC colour " << colour;
        }
        for (int background = 0; background < 8; ++background)
            EXPECT_EQ(session.cell(background + 1, 2).bg, ansi_index_of_pc_colour(background));
        // Light grey on black and black on black share the 64 pairs there are.
        EXPECT_EQ(session.cell(2, 3).fg, 7);
        EXPECT_EQ(session.cell(2, 3).bg, 0);
        EXPECT_EQ(session.cell(40, 20).bg, 0);
    }
}

// NO_COLOR: the terminal's own colours, blink kept, a coloured background as reverse
// video, and the blocks still blocks.
TEST(TerminalBackend, NoColorDrawsWithoutColourKeepingBlinkAndBlocks) {
    TempDir dir;
    PtySession session(dir.path(), {}, 25, 80, probe({{"NO_COLOR", "1"}}));
    ASSERT_TRUE(probe_ready(session)) << session.screen_text();
    for (int column = 1; column <= 16; ++column) {
        EXPECT_EQ(session.cell(column, 1).fg, -1) << column;
        EXPECT_EQ(session.cell(column, 1).bg, -1) << column;
    }
    EXPECT_FALSE(session.cell(1, 2).reverse);  // on black
    EXPECT_TRUE(session.cell(2, 2).reverse);   // on blue
    EXPECT_TRUE(session.cell(1, 3).blink);
    EXPECT_EQ(session.cell(5, 4).ch, U'█');
}

// The line-drawing set has single lines only; a full block is a reversed blank.
TEST(TerminalBackend, WithoutUtf8TheTerminalsLineDrawingSetDrawsTheFrame) {
    for (const char* term : {"xterm-256color", "vt220", "linux", "screen"}) {
        SCOPED_TRACE(term);
        TempDir dir;
        PtySession session(dir.path(), {}, 25, 80, probe({{"LC_ALL", "C"}, {"TERM", term}}));
        ASSERT_TRUE(probe_ready(session)) << session.screen_text();
        EXPECT_EQ(session.row_text(4).rfind("┌─┐│ ", 0), 0u) << session.row_text(4);
        EXPECT_TRUE(session.cell(5, 4).reverse);
        EXPECT_EQ(session.cell(9, 4).ch, U'?');  // ☺: no stand-in
    }
}

// A UTF-8 locale that this machine does not have (common over SSH) still means a UTF-8
// terminal.
TEST(TerminalBackend, UninstalledUtf8LocaleStillShowsTheGlyphs) {
    for (const char* lang : {"xx_YY.UTF-8", "xx_YY.utf8"}) {
        TempDir dir;
        PtySession session(dir.path(), {}, 25, 80,
                           probe({{"LC_ALL", std::nullopt}, {"LANG", std::string(lang)}}));
        ASSERT_TRUE(probe_ready(session)) << session.screen_text();
        EXPECT_EQ(session.row_text(4), "╔═╗║█░▒▓☺■") << lang;
    }
}

TEST(TerminalBackend, UnknownTerminalTypeIsRefusedWithAMessage) {
    TempDir dir;
    PtySession session(dir.path(), {}, 25, 80, probe({{"TERM", "no-such-terminal"}}));
    EXPECT_EQ(session.wait_exit(), 2);
    EXPECT_NE(session.screen_text().find("no-such-terminal"), std::string::npos)
        << session.screen_text();
}

TEST(TerminalBackend, InterruptRestoresTheTerminalAndEndsBySignal) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        PtySession session(dir.path(), {}, 25, 80, probe());
        ASSERT_TRUE(probe_ready(session));
        ASSERT_TRUE(session.alternate_screen());
        if (signal_number == SIGINT)
            session.send("\x03");  // Ctrl-C, as typed
        else
            session.signal(signal_number);
        EXPECT_EQ(session.wait_exit(), 128 + signal_number) << signal_number;
        EXPECT_FALSE(session.alternate_screen()) << signal_number;
    }
}

TEST(TerminalBackend, TerminalGoingAwayIsAHangUpNotABusyLoop) {
    TempDir dir;
    // With the hang-up signal ignored, only the failing read can tell.
    PtySession session(dir.path(), {"--no-sighup"}, 25, 80, probe());
    ASSERT_TRUE(probe_ready(session));
    session.hang_up();
    EXPECT_EQ(session.wait_exit(), 128 + SIGHUP);
}

}  // namespace
}  // namespace zorfe::test
