// The real zorfe in a pseudo-terminal, read back through libvterm: the welcome screen as a
// person sees it, refusing, keys as a terminal sends them (an arrow is never an Escape),
// and the terminal given back afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_description.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

constexpr const char* kQuestion = "Do you wish to continue?? -->";
constexpr const char* kTournamentPrompt = "Input Tournament Number -->";

bool folder_is_empty(const TempDir& dir) {
    return std::filesystem::is_empty(std::filesystem::path(dir.path()));
}

// The characters of columns first..last of a row (ASCII only).
std::string text_at(const PtySession& session, int first, int row, int last) {
    std::string out;
    for (int column = first; column <= last; ++column)
        out += static_cast<char>(session.cell(column, row).ch);
    return out;
}

// The whole welcome screen is up once the cursor waits after the question: curses moves
// it there after drawing every row.
bool welcome_shown(PtySession& session) {
    return session.wait_until([&] {
        return session.row_text(6).find(kQuestion) != std::string::npos &&
               session.row_text(23).find("╝") != std::string::npos && session.cursor_row() == 6 &&
               session.cursor_column() == 46;
    });
}

TEST(PtyConsole, WelcomeScreenInItsColours) {
    TempDir dir;
    PtySession session(dir.path(), {});
    ASSERT_TRUE(welcome_shown(session)) << session.screen_text();

    std::string border;
    for (int i = 0; i < 64; ++i) border += "═";
    EXPECT_EQ(session.row_text(1), "       ╔" + border + "╗");
    EXPECT_EQ(session.row_text(2), "       ║" + std::string(64, ' ') + "║");
    EXPECT_EQ(session.row_text(23), "       ╚" + border + "╝");
    for (const auto& [column, row] : {std::pair{8, 1}, {73, 1}, {8, 12}, {40, 23}, {73, 23}}) {
        EXPECT_EQ(session.cell(column, row).fg, 8) << column << "," << row;  // dark grey
        EXPECT_EQ(session.cell(column, row).bg, 0) << column << "," << row;
    }

    EXPECT_EQ(text_at(session, 9, 3, 14), std::string(6, ' '));
    EXPECT_EQ(text_at(session, 15, 3, 48), "Welcome to the ZOR GUI FRONT END!!");
    for (int column = 15; column <= 48; ++column)
        EXPECT_EQ(session.cell(column, 3).fg, ansi_index_of_pc_colour(1)) << column;  // blue

    EXPECT_EQ(text_at(session, 15, 6, 45), " Do you wish to continue?? --> ");
    for (int column = 16; column <= 44; ++column) {
        EXPECT_EQ(session.cell(column, 6).fg, ansi_index_of_pc_colour(4)) << column;  // red
        EXPECT_EQ(session.cell(column, 6).bg, 0) << column;
    }
    // The cursor waits after the question.
    EXPECT_EQ(session.cursor_row(), 6);
    EXPECT_EQ(session.cursor_column(), 15 + 31);
}

// Outside a UTF-8 locale, on a terminal whose description has no line-drawing set (or no
// way to switch to it; a description with only the switch gets the VT100 set from tic),
// the frame is drawn in plain ASCII.
TEST(PtyConsole, WithoutALineDrawingSetTheFrameIsPlainAscii) {
    const struct {
        const char* what;
        std::vector<Capability> changes;
    } cases[] = {
        {"no way to switch to them", {{"smacs", std::nullopt}, {"rmacs", std::nullopt}}},
        {"no line-drawing set at all",
         {{"acsc", std::nullopt}, {"smacs", std::nullopt}, {"rmacs", std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TempDir terminfo;
        if (!make_terminal_description(terminfo.path(), "xterm-256color", "xterm-plain", c.changes))
            GTEST_SKIP() << "infocmp and tic are needed to make a terminal description";
        PtyOptions options;
        options.environment = {
            {"TERM", "xterm-plain"}, {"TERMINFO", terminfo.path()}, {"LC_ALL", "C"}};
        PtySession session(dir.path(), {}, 25, 80, options);
        ASSERT_TRUE(session.wait_until([&] {
            return session.row_text(6).find(kQuestion) != std::string::npos &&
                   session.row_text(23).size() == 73;
        })) << session.screen_text();
        EXPECT_EQ(session.row_text(1), "       +" + std::string(64, '-') + "+");
        EXPECT_EQ(session.row_text(2), "       |" + std::string(64, ' ') + "|");
        EXPECT_EQ(session.row_text(23), "       +" + std::string(64, '-') + "+");
        // Not drawn in the terminal's line-drawing set either: libvterm would show that.
        EXPECT_EQ(session.output().find("\x1b(0"), std::string::npos);
        session.send("n");
        EXPECT_EQ(session.wait_exit(), 1);
    }
}

// With its keys from a script, a run whose standard output and error are a terminal
// leaves that terminal alone: no mode, no alternate screen, no control sequence, only the
// final screen as lines of text and the closing line.
TEST(PtyConsole, AScriptOnStandardInputTouchesNoTerminal) {
    TempDir dir;
    write_file(dir.file("keys"), worked_example::kRun1Input);
    PtyOptions options;
    options.program = "/bin/sh";
    PtySession session(dir.path(), {"-c", std::string("exec '") + ZORFE_BINARY + "' 3 12 <keys"},
                       25, 80, options);
    EXPECT_EQ(session.wait_exit(), 0) << session.screen_text();
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << session.output();
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_NE(session.output().find("zorfe: ROUND012.T03: level 1 recorded"), std::string::npos)
        << session.output();
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")), worked_example::kAfterRun1);
}

TEST(PtyConsole, RefusingEndsWithStatusOneAndTouchesNoFile) {
    for (const char* key : {"n", "N"}) {
        TempDir dir;
        PtySession session(dir.path(), {"3", "12"});
        ASSERT_TRUE(welcome_shown(session)) << session.screen_text();
        ASSERT_TRUE(session.alternate_screen());
        session.send(key);
        EXPECT_EQ(session.wait_exit(), 1) << key;
        EXPECT_TRUE(folder_is_empty(dir)) << key;
        // The terminal is given back: curses has left the alternate screen.
        EXPECT_FALSE(session.alternate_screen()) << key;
    }
}

TEST(PtyConsole, LoneEscapeAtTheWelcomeIsAKeyThatGoesOn) {
    TempDir dir;
    PtySession session(dir.path(), {});
    ASSERT_TRUE(welcome_shown(session));
    session.send("\x1b");
    EXPECT_TRUE(session.wait_for_text(kTournamentPrompt)) << session.screen_text();
}

TEST(PtyConsole, ArrowAtTheWelcomeGoesOnAndLeavesNothingBehind) {
    for (const char* arrow : {"\x1b[A", "\x1bOA"}) {
        TempDir dir;
        PtySession session(dir.path(), {});
        ASSERT_TRUE(welcome_shown(session));
        session.send(arrow);
        ASSERT_TRUE(session.wait_for_text(kTournamentPrompt)) << session.screen_text();
        // Had the arrow been taken as Escape and letters, the letters would be typed here.
        session.send("12\r");
        ASSERT_TRUE(session.wait_for_text("Input Round Number")) << session.screen_text();
        EXPECT_NE(session.screen_text().find(std::string(kTournamentPrompt) + " 12 "),
                  std::string::npos)
            << session.screen_text();
    }
}

TEST(PtyConsole, ArrowDuringTheLevelNeverAbandonsIt) {
    TempDir dir;
    PtySession session(dir.path(), {"3", "12"});
    ASSERT_TRUE(welcome_shown(session));
    session.send("y");
    ASSERT_TRUE(session.wait_for_text("Input # of Entrants")) << session.screen_text();
    session.send("2\r");
    ASSERT_TRUE(session.wait_for_text("Enter Player #1")) << session.screen_text();
    session.send("alice\r");
    ASSERT_TRUE(session.wait_for_text("Enter Player #2")) << session.screen_text();
    session.send("bob\r");
    ASSERT_TRUE(session.wait_for_text("Input Number of Nodes")) << session.screen_text();
    session.send("2\r");
    // The entrant list of the colour assignment: Escape here abandons the level.
    ASSERT_TRUE(session.wait_for_text("[1] -> bob")) << session.screen_text();

    session.send("\x1b[A\x1bOA\x1b[B\x1bOD\x1b[1;5C");
    session.send("1");
    // The chosen name lands in GREEN's block, above the list.
    ASSERT_TRUE(session.wait_until([&] {
        for (int row = 1; row <= 23; ++row)
            if (session.row_text(row).find("bob") != std::string::npos) return true;
        return false;
    })) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("aborting"), std::string::npos);

    // A lone Escape does abandon it.
    session.send("\x1b");
    ASSERT_TRUE(session.wait_for_text("<ESC> hit, aborting level...")) << session.screen_text();
    session.send(" ");
    EXPECT_EQ(session.wait_exit(), 1);
    EXPECT_FALSE(session.alternate_screen());
}

TEST(PtyConsole, InterruptAtTheWelcomeRestoresTheTerminal) {
    TempDir dir;
    PtySession session(dir.path(), {"3", "12"});
    ASSERT_TRUE(welcome_shown(session));
    session.send("\x03");  // Ctrl-C
    EXPECT_EQ(session.wait_exit(), 128 + SIGINT);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_TRUE(folder_is_empty(dir));
}

// A terminal type that is unknown, not set, or cannot place the cursor is refused before
// anything is drawn, with a message that names the cause.
TEST(PtyConsole, TerminalTypesThatCannotWorkAreRefusedWithAMessage) {
    struct Case {
        std::optional<std::string> term;
        const char* message;
    };
    const Case cases[] = {
        {std::string("no-such-terminal"),
         "zorfe: cannot use the terminal type \"no-such-terminal\""},
        {std::string("dumb"), "zorfe: the terminal type \"dumb\" cannot place the cursor"},
        // From the environment, so shown escaped: it neither clears the screen nor moves the
        // message off its row.
        {std::string("x\x1b[2J\x1b[5;5Hy"),
         "zorfe: cannot use the terminal type \"x\\x1B[2J\\x1B[5;5Hy\""},
        {std::nullopt, "zorfe: TERM is not set"},
        {std::string(""), "zorfe: TERM is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        PtySession session(dir.path(), {"3", "12"}, 25, 80, PtyOptions{{}, {{"TERM", c.term}}});
        EXPECT_EQ(session.wait_exit(), 2);
        EXPECT_EQ(session.row_text(1).rfind(c.message, 0), 0u) << session.screen_text();
        EXPECT_EQ(session.row_text(2), "") << session.screen_text();
        EXPECT_TRUE(folder_is_empty(dir));
    }
}

// An answer refused after it ran over the frame and out of the window (a long number, or
// one typed at column 1 after empty lines) leaves no trace of itself: every cell it
// touched is as before, and only the prompt's row says what is wanted.
TEST(PtyConsole, RefusedAnswerLeavesNothingOverOrOutsideTheFrame) {
    for (const std::string& answer : {std::string(45, '9') + "\r", std::string("\r\r\rx\r")}) {
        SCOPED_TRACE(answer);
        TempDir dir;
        PtySession session(dir.path(), {});
        ASSERT_TRUE(welcome_shown(session));
        session.send("y");
        ASSERT_TRUE(session.wait_for_text(kTournamentPrompt)) << session.screen_text();
        session.send(answer);
        ASSERT_TRUE(session.wait_for_text("Tournament Number, 0 or more -->"))
            << session.screen_text();
        for (int row = 2; row <= 22; ++row) {
            const std::string text = session.row_text(row);
            EXPECT_EQ(text.rfind("       ║", 0), 0u) << row << "\n" << session.screen_text();
            EXPECT_EQ(session.cell(73, row).ch, U'║') << row << "\n" << session.screen_text();
            for (int column = 74; column <= 80; ++column)
                EXPECT_EQ(session.cell(column, row).ch, U' ') << column << "," << row;
        }
        EXPECT_EQ(session.row_text(24), "");
        EXPECT_EQ(session.row_text(25), "");
        EXPECT_EQ(session.screen_text().find('x'), std::string::npos) << session.screen_text();
        EXPECT_EQ(session.screen_text().find("99"), std::string::npos) << session.screen_text();
        // The answer typed again is taken.
        session.send("3\r");
        EXPECT_TRUE(session.wait_for_text("Input Round Number")) << session.screen_text();
    }
}

// The wait that tells a lone Escape from the start of a key's sequence, in time: an arrow
// whose bytes arrive 25 ms apart (a slow link) stays an arrow at the entrant list, where
// an Escape abandons the level; a lone Escape shows the abort message within a few
// hundred milliseconds.
TEST(PtyConsole, EscapeWaitTellsASlowArrowFromALoneEscape) {
    TempDir dir;
    PtySession session(dir.path(), {"3", "12"});
    ASSERT_TRUE(welcome_shown(session));
    session.send("y2\ralice bob\r2\r");
    ASSERT_TRUE(session.wait_for_text("[1] -> bob")) << session.screen_text();
    for (const char* byte : {"\x1b", "[", "A"}) {
        session.send(byte);
        session.pump_for(25);
    }
    session.send("1");
    ASSERT_TRUE(session.wait_until([&] { return session.cell(15, 8).ch == U'b'; }))
        << session.screen_text();
    EXPECT_EQ(session.screen_text().find("aborting"), std::string::npos);
    // The marker is up on the first cell once the second colour is chosen.
    session.send("0");
    ASSERT_TRUE(session.wait_until([&] { return session.cell(24, 7).ch == U'█'; }))
        << session.screen_text();
    session.send("\x1b");
    EXPECT_TRUE(session.wait_for_text("ABORTING FRAGLIST", 400)) << session.screen_text();
}

}  // namespace
}  // namespace zorfe::test
