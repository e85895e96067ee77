// A level recorded in a real terminal, as an organiser types it, read back through
// libvterm with its colours and blink; and interrupt, hang-up and terminate signals at
// every phase of a level, after which the round file must be exactly as an abort leaves
// it and the terminal given back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

const std::string& kLine1 = worked_example::kNamesLine;
const std::string& kBlock1 = worked_example::kBlock1;
const std::string& kSeparator = worked_example::kSeparator;

std::string header(int level) { return kLine1 + std::to_string(level) + " 2\r\n\r\n"; }

// ANSI palette indexes of the PC colours the level screens use.
const int kGreen = ansi_index_of_pc_colour(2);
const int kLightBlue = ansi_index_of_pc_colour(9);
const int kBrown = ansi_index_of_pc_colour(6);
const int kRed = ansi_index_of_pc_colour(4);
const int kLightGrey = ansi_index_of_pc_colour(7);

struct RoundInAFolder {
    TempDir dir;
    std::string file = dir.file("ROUND012.T03");
    RoundInAFolder() { write_file(file, header(1) + kBlock1); }
};

TEST(PtyLevel, WholeLevelTypedInATerminal) {
    RoundInAFolder round;
    PtySession session(round.dir.path(), {"3", "12"});
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
    session.send("y");

    // The entrant list blinks in red at the foot of the frag screen.
    ASSERT_TRUE(session.wait_for_text("[3] -> DELTA")) << session.screen_text();
    EXPECT_NE(session.row_text(2).find("Insert Frag Values for Level 2"), std::string::npos);
    EXPECT_EQ(session.row_text(24), "    [0] -> ALPHA  [1] -> BRAVO  [2] -> CHARLIE  [3] -> DELTA");
    EXPECT_TRUE(session.cell(5, 24).blink);
    EXPECT_EQ(session.cell(5, 24).fg, kRed);

    session.send("1");  // BRAVO on GREEN, written in green inside the block's parentheses
    ASSERT_TRUE(session.wait_until([&] { return session.cell(15, 8).ch == 'B'; }));
    EXPECT_EQ(session.cell(15, 8).fg, kGreen);
    EXPECT_FALSE(session.cell(15, 8).blink);
    session.send("3");  // DELTA on INDIGO
    ASSERT_TRUE(session.wait_until([&] { return session.cell(15, 12).ch == 'D'; }));
    EXPECT_EQ(session.cell(15, 12).fg, kLightBlue);
    ASSERT_TRUE(session.wait_until([&] { return session.row_text(24).empty(); }));

    // The cell marker: blinking full blocks in the row's colour, a black gap for the digits.
    // Curses places the cursor last, so once it waits on the first digit the update is whole.
    auto cursor_at = [&](int column, int row) {
        return session.wait_until(
            [&] { return session.cursor_column() == column && session.cursor_row() == row; });
    };
    ASSERT_TRUE(cursor_at(27, 7)) << session.screen_text();
    for (int column : {24, 26, 29, 31}) {
        EXPECT_TRUE(session.cell(column, 7).blink) << column;
        EXPECT_EQ(session.cell(column, 7).fg, kGreen) << column;
        EXPECT_EQ(session.cell(column, 8).ch, U'█') << column;
    }
    EXPECT_EQ(session.cell(27, 7).ch, U' ');

    // The first digit is echoed readable in the marker's gap, before the second comes.
    session.send("0");
    ASSERT_TRUE(session.wait_until([&] { return session.cell(27, 7).ch == U'0'; }));
    EXPECT_EQ(session.cell(27, 7).fg, kLightGrey);
    EXPECT_EQ(session.cell(27, 7).bg, 0);
    session.send("0");
    ASSERT_TRUE(cursor_at(36, 7)) << session.screen_text();
    EXPECT_EQ(session.cell(33, 8).ch, U'█');
    EXPECT_EQ(session.cell(27, 7).ch, U'0');
    EXPECT_EQ(session.cell(28, 7).ch, U'0');
    EXPECT_EQ(session.cell(27, 7).fg, kLightGrey);
    EXPECT_FALSE(session.cell(24, 7).blink);
    EXPECT_EQ(session.cell(24, 8).ch, U' ');

    // Backspace after one digit takes it back; the cell is then typed again.
    session.send(
        "9\x7f"
        "05");
    ASSERT_TRUE(cursor_at(27, 11)) << session.screen_text();
    EXPECT_EQ(session.cell(62, 7).ch, U' ');
    EXPECT_EQ(session.cell(63, 7).ch, U'0');
    EXPECT_EQ(session.cell(63, 7).fg, kGreen);  // a total keeps its block's colour

    session.send("0202");
    ASSERT_TRUE(session.wait_for_text("Backspace to make changes, ENTER to save"))
        << session.screen_text();
    EXPECT_EQ(session.cell(30, 24).ch, U'B');
    EXPECT_EQ(session.cell(63, 11).ch, U'0');
    EXPECT_EQ(session.cell(64, 11).ch, U'0');
    EXPECT_EQ(session.cell(64, 11).fg, kLightBlue);

    session.send("\r");
    ASSERT_TRUE(session.wait_for_text("Enter number of minutes -->")) << session.screen_text();
    EXPECT_NE(session.row_text(3).find("BRAVO: 5"), std::string::npos) << session.screen_text();
    EXPECT_NE(session.row_text(4).find("DELTA: 0"), std::string::npos);
    EXPECT_EQ(session.cell(20, 3).fg, kGreen);
    EXPECT_EQ(session.cell(15, 6).fg, kBrown);

    session.send("20\r");
    ASSERT_TRUE(session.wait_for_text("Enter Place Attained for BRAVO -->"));
    session.send(
        "x5"
        "1");  // keys outside 1 to 4 are ignored
    ASSERT_TRUE(session.wait_for_text("Enter League Points Bonus for BRAVO -->"));
    session.send(
        "9"
        "8");
    ASSERT_TRUE(session.wait_for_text("Enter Place Attained for DELTA -->"));
    session.send("2");
    ASSERT_TRUE(session.wait_for_text("Enter League Points Bonus for DELTA -->"));
    session.send("2");

    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_EQ(read_file(round.file),
              header(2) + kBlock1 + kSeparator + "20\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n");
}

// The entrant list of a round of many entrants in a real terminal: fourteen with names
// of seven characters (the compact list), eleven whose full list ends in column 79, and
// eleven whose full list would reach column 80.
// The frag screen stays where it was drawn, nothing reaches column 80, and the entrants
// from 10 on are chosen with the keys that follow 9.
TEST(PtyLevel, ListsOfManyEntrantsStayBelowTheFragScreen) {
    struct Case {
        std::string names;  // as the header stores them
        int count;
        std::string row24, row25;
        std::string keys;  // the choices of the four colours, the last ones past 9
        std::string chosen[4];
    };
    const Case cases[] = {
        {"PLAYR00 PLAYR01 PLAYR02 PLAYR03 PLAYR04 PLAYR05 PLAYR06 PLAYR07 PLAYR08 PLAYR09 "
         "PLAYR10 PLAYR11 PLAYR12 PLAYR13",
         14,
         "  [0]PLAYR00 [1]PLAYR01 [2]PLAYR02 [3]PLAYR03 [4]PLAYR04 [5]PLAYR05 [6]PLAYR06",
         "  [7]PLAYR07 [8]PLAYR08 [9]PLAYR09 [:]PLAYR10 [;]PLAYR11 [<]PLAYR12 [=]PLAYR13",
         ":;<=",
         {"PLAYR10", "PLAYR11", "PLAYR12", "PLAYR13"}},
        {"A B C D EE FF GG HH I J K",
         11,
         "    [0] -> A  [1] -> B  [2] -> C  [3] -> D",
         "    [4] -> EE  [5] -> FF  [6] -> GG  [7] -> HH  [8] -> I  [9] -> J  [10] -> K",
         "0:9:",
         {"A", "K", "J", "K"}},
        // One column more and the list takes its compact form.
        {"A B C D EE FF GG HH II J K",
         11,
         "  [0]A       [1]B       [2]C       [3]D       [4]EE      [5]FF      [6]GG",
         "  [7]HH      [8]II      [9]J       [:]K",
         ":908",
         {"K", "J", "A", "II"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row25);
        TempDir dir;
        write_file(dir.file("ROUND012.T03"),
                   "3 " + std::to_string(c.count) + " " + c.names + " \r\n1 4\r\n\r\n");
        PtySession session(dir.path(), {"3", "12"});
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
        session.send("y");
        ASSERT_TRUE(session.wait_until([&] { return session.row_text(25) == c.row25; }))
            << session.screen_text();
        EXPECT_EQ(session.row_text(24), c.row24);
        EXPECT_EQ(session.cell(8, 1).ch, U'╔');
        EXPECT_NE(session.row_text(2).find("Insert Frag Values for Level 2"), std::string::npos);
        EXPECT_EQ(session.cell(8, 23).ch, U'╚');
        for (int row : {24, 25}) {
            EXPECT_EQ(session.cell(80, row).ch, U' ') << row;
            EXPECT_FALSE(session.cell(80, row).blink) << row;
        }
        EXPECT_TRUE(session.cell(5, 25).blink);
        EXPECT_EQ(session.cell(5, 25).fg, kRed);

        const int colours[] = {kGreen, kLightBlue, kBrown, kRed};
        for (int slot = 0; slot < 4; ++slot) {
            session.send(c.keys.substr(static_cast<std::size_t>(slot), 1));
            const int row = 4 * slot + 8;
            const std::string& name = c.chosen[slot];
            ASSERT_TRUE(session.wait_until([&] {
                return session.row_text(row).find("|(" + name + std::string(7 - name.size(), ' ') +
                                                  ")|") != std::string::npos;
            })) << session.screen_text();
            EXPECT_EQ(session.cell(15, row).fg, colours[slot]);
        }
        ASSERT_TRUE(session.wait_until([&] {
            return session.row_text(24).empty() && session.row_text(25).empty();
        })) << session.screen_text();
        EXPECT_EQ(session.cell(8, 1).ch, U'╔');
        session.signal(SIGTERM);
        EXPECT_EQ(session.wait_exit(), 128 + SIGTERM);
    }
}

// Alt with a key comes as Escape and the key at once (tmux, xterm with metaSendsEscape):
// at every prompt of the level it is a key no screen uses, never the Escape that abandons,
// and the level typed around it is recorded whole.
TEST(PtyLevel, AltKeysAnywhereInTheLevelLoseNothing) {
    RoundInAFolder round;
    PtySession session(round.dir.path(), {"3", "12"});
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??"));
    session.send("\x1bn");  // Alt+n is no refusal
    session.send("y");
    ASSERT_TRUE(session.wait_for_text("[3] -> DELTA")) << session.screen_text();
    // At the colour choice: Alt+0, Alt+3, Alt+Backspace, Alt+Escape, Alt+é.
    for (const char* alt : {"\x1b"
                            "0",
                            "\x1b"
                            "3",
                            "\x1b\x7f", "\x1b\x1b", "\x1b\xc3\xa9"})
        session.send(alt);
    session.send("1");
    ASSERT_TRUE(session.wait_until([&] { return session.cell(15, 8).ch == 'B'; }))
        << session.screen_text();
    session.send("3");
    ASSERT_TRUE(session.wait_until([&] { return session.cell(15, 12).ch == 'D'; }))
        << session.screen_text();
    // In the matrix, between the digits of a cell and between cells.
    session.send(
        "0\x1b"
        "30\x1b"
        "a"
        "05\x1b\x7f"
        "02\x1b\r"
        "02");
    ASSERT_TRUE(session.wait_for_text("Backspace to make changes, ENTER to save"))
        << session.screen_text();
    session.send("\x1b\r");  // Alt+Enter at the save prompt saves nothing
    session.pump_for(100);
    EXPECT_NE(session.screen_text().find("ENTER to save"), std::string::npos);
    session.send("\r");
    ASSERT_TRUE(session.wait_for_text("Enter number of minutes -->")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("ABORTING"), std::string::npos);
    session.send(
        "2\x1b"
        "50\r");  // Alt+5 within the minutes is no digit
    ASSERT_TRUE(session.wait_for_text("Enter Place Attained for BRAVO -->"));
    session.send(
        "\x1b"
        "21"
        "\x1b"
        "88");
    ASSERT_TRUE(session.wait_for_text("Enter Place Attained for DELTA -->"));
    session.send(
        "2"
        "2");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(read_file(round.file),
              header(2) + kBlock1 + kSeparator + "20\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n");
}

// However the run ends, at exactly 80 x 25 what it says stays readable: the last screen
// (the last key echoed) without its empty rows at the bottom, the closing message right
// below it within 80 columns, and a row left for the shell's prompt after that. A refusal
// at the welcome screen leaves the terminal clean.
TEST(PtyLevel, TheEndOfARunStaysReadableAtExactly80x25) {
    struct Ending {
        const char* name;
        const char* keys;
        const char* text;  // on the last screen once the keys are in
        const char* then;  // what ends the run: a key, or nothing for a terminate signal
        int status;
        int first_row;  // where the last screen's first row stands afterwards
        std::vector<std::string> message;
        const char* term = "xterm-256color";
    };
    const Ending endings[] = {
        {"recorded",
         "y13"
         "00050202\r"
         "20\r"
         "182",
         "Enter League Points Bonus for DELTA -->",
         "2",
         0,
         1,
         {"zorfe: ROUND012.T03: level 2 recorded"}},
        // An Escape with nothing right behind it.
        {"abandoned",
         "y\x1b",
         "<ESC> hit, aborting level...",
         " ",
         1,
         1,
         {"zorfe: ROUND012.T03: level 2 not recorded: abandoned;",
          "  the next run records level 3"}},
        // The frame's 23 rows, two of message and the prompt's: the frame's top row goes.
        {"ended by a signal",
         "y13"
         "0",
         "Insert Frag Values",
         nullptr,
         128 + SIGTERM,
         0,
         {"zorfe: ROUND012.T03: level 2 not recorded: ended by signal 15;",
          "  the next run records level 3"}},
        {"refused", "", "Do you wish to continue??", "n", 1, 0, {}},
        // A terminal with no screen of its own for programs is cleared.
        {"refused on linux", "", "Do you wish to continue??", "n", 1, 0, {}, "linux"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        RoundInAFolder round;
        PtySession session(round.dir.path(), {"3", "12"}, 25, 80,
                           PtyOptions{{}, {{"TERM", std::string(ending.term)}}});
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??"));
        session.send(ending.keys);
        ASSERT_TRUE(session.wait_for_text(ending.text)) << session.screen_text();
        session.pump_for(100);
        if (ending.then)
            session.send(ending.then);
        else
            session.signal(SIGTERM);
        EXPECT_EQ(session.wait_exit(), ending.status);
        EXPECT_FALSE(session.alternate_screen());
        if (ending.message.empty()) {
            EXPECT_EQ(session.screen_text(), std::string(25, '\n')) << session.screen_text();
            continue;
        }
        int row = 1;
        if (ending.first_row == 1) {
            EXPECT_NE(session.row_text(1).find(ending.status == 0 ? "╔" : "<ESC> hit"),
                      std::string::npos)
                << session.screen_text();
            while (row <= 25 && session.row_text(row).rfind("zorfe: ", 0) != 0) ++row;
        } else {
            EXPECT_NE(session.row_text(1).find("Insert Frag Values for Level 2"), std::string::npos)
                << session.screen_text();
            row = 23;
        }
        for (const std::string& line : ending.message) {
            EXPECT_EQ(session.row_text(row), line) << session.screen_text();
            ++row;
        }
        EXPECT_EQ(session.cursor_row(), row);
        EXPECT_EQ(session.cursor_column(), 1);
        if (ending.status == 0) {
            EXPECT_NE(session.row_text(3).find("BRAVO: 5"), std::string::npos);
            EXPECT_EQ(session.row_text(1).find("╔"), 7u);
            EXPECT_EQ(session.cell(15, 3).fg, kGreen);
            EXPECT_EQ(session.row_text(23).find("╚"), 7u);
        }
    }
}

struct Phase {
    const char* name;
    const char* keys;   // typed after the welcome question is up
    const char* shown;  // on the screen once the phase is reached
    int signal;
};

TEST(PtyLevel, SignalAtAnyPhaseLeavesTheFileAsAnAbortWould) {
    const Phase phases[] = {
        {"colour choice", "y", "[0] -> ALPHA", SIGINT},
        {"frag entry",
         "y13"
         "0",
         "", SIGTERM},
        {"save prompt",
         "y13"
         "00050202",
         "Backspace to make changes, ENTER to save", SIGHUP},
        {"abort prompt",
         "y13"
         "0\x1b",
         "ABORTING FRAGLIST...PRESS <ENTER> TO CONTINUE...", SIGINT},
        {"abort message", "y\x1b", "<ESC> hit, aborting level...", SIGTERM},
        {"minutes",
         "y13"
         "00050202\r",
         "Enter number of minutes -->", SIGHUP},
        {"place",
         "y13"
         "00050202\r"
         "20\r",
         "Enter Place Attained for BRAVO", SIGINT},
        {"bonus",
         "y13"
         "00050202\r"
         "20\r"
         "1",
         "Enter League Points Bonus for BRAVO", SIGTERM},
        {"last bonus",
         "y13"
         "00050202\r"
         "20\r"
         "182",
         "Enter League Points Bonus for DELTA", SIGHUP},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        RoundInAFolder round;
        PtySession session(round.dir.path(), {"3", "12"});
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??"));
        session.send(phase.keys);
        if (*phase.shown) {
            ASSERT_TRUE(session.wait_for_text(phase.shown)) << session.screen_text();
        } else {  // one digit of the first cell echoed in the marker's gap
            ASSERT_TRUE(session.wait_until([&] { return session.cell(27, 7).ch == U'0'; }))
                << session.screen_text();
        }
        session.signal(phase.signal);
        EXPECT_EQ(session.wait_exit(), 128 + phase.signal);
        EXPECT_FALSE(session.alternate_screen());
        EXPECT_EQ(read_file(round.file), header(2) + kBlock1 + kSeparator);
    }
}

TEST(PtyLevel, SignalOnANewRoundKeepsTheHeaderOrNoFileAtAll) {
    {
        TempDir dir;
        PtySession session(dir.path(), {"3", "12"});
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??"));
        session.send("y2\r");
        ASSERT_TRUE(session.wait_for_text("Enter Player #1")) << session.screen_text();
        session.signal(SIGHUP);
        EXPECT_EQ(session.wait_exit(), 128 + SIGHUP);
        EXPECT_FALSE(file_exists(dir.file("ROUND012.T03")));
    }
    {
        TempDir dir;
        PtySession session(dir.path(), {"3", "12"});
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??"));
        session.send("y2\rALPHA BRAVO\r1\r");
        ASSERT_TRUE(session.wait_for_text("[1] -> BRAVO")) << session.screen_text();
        session.signal(SIGINT);
        EXPECT_EQ(session.wait_exit(), 128 + SIGINT);
        EXPECT_EQ(read_file(dir.file("ROUND012.T03")), "3 2 ALPHA BRAVO \r\n1 1\r\n\r\n");
    }
}

TEST(PtyLevel, CtrlDDuringRegistrationEndsTheRunAndLeavesNoFile) {
    TempDir dir;
    PtySession session(dir.path(), {"3", "12"});
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??"));
    session.send("y");
    ASSERT_TRUE(session.wait_for_text("Input # of Entrants"));
    session.send("\x04");
    EXPECT_EQ(session.wait_exit(), 2);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_FALSE(file_exists(dir.file("ROUND012.T03")));
}

}  // namespace
}  // namespace zorfe::test
