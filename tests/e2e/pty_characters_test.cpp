// Letters beyond ASCII as an organiser types them: one key each, stored as the one byte
// of the PC character set (code page 437) that the round file holds, counted as one
// character in a name, and shown again as themselves on every screen and in the reports;
// a letter the set cannot hold is refused by name. Tab is white space in a typed answer.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// The header of tournament 3 with Renée, Chloë and Frédéri (seven letters, one of them
// accented) as the file holds them.
const std::string kHeader =
    "3 3 Ren\x82"
    "e Chlo\x89 Fr\x82"
    "d\x82ri \r\n1 2\r\n\r\n";

TEST(Characters, AccentedNamesTypedInATerminalRoundTripThroughTheFileAndTheReports) {
    TempDir dir;
    PtySession session(dir.path(), {});
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
    // é at a single-key prompt is one key: nothing of it reaches the next answer.
    session.send("é");
    ASSERT_TRUE(session.wait_for_text("Input Tournament Number -->")) << session.screen_text();
    session.send("3\t\r");
    ASSERT_TRUE(session.wait_for_text("Input Round Number")) << session.screen_text();
    session.send("12\r");
    ASSERT_TRUE(session.wait_for_text("Input # of Entrants")) << session.screen_text();
    session.send("3\r");
    ASSERT_TRUE(session.wait_for_text("Enter Player #1")) << session.screen_text();
    // ř is not in the set: the name is refused, saying why.
    session.send("Zdeněk\r");
    ASSERT_TRUE(session.wait_for_text("The name of player #1 cannot hold that letter:"))
        << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Zden?k"), std::string::npos) << session.screen_text();
    session.send("Renée\r");
    ASSERT_TRUE(session.wait_for_text("Enter Player #2")) << session.screen_text();
    EXPECT_NE(session.screen_text().find("Renée"), std::string::npos) << session.screen_text();
    session.send("Chloë\r");
    ASSERT_TRUE(session.wait_for_text("Enter Player #3")) << session.screen_text();
    session.send("Frédéri\r");  // seven characters, ten bytes
    ASSERT_TRUE(session.wait_for_text("Input Number of Nodes")) << session.screen_text();
    session.send("2\r");
    ASSERT_TRUE(session.wait_for_text("[2] -> Frédéri")) << session.screen_text();
    session.send(
        "02"
        "00050202"
        "\r");
    ASSERT_TRUE(session.wait_for_text("Enter number of minutes")) << session.screen_text();
    EXPECT_NE(session.screen_text().find("Renée: 5"), std::string::npos) << session.screen_text();
    session.send(
        "20\r"
        "18"
        "22");
    EXPECT_EQ(session.wait_exit(), 0) << session.screen_text();
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")),
              kHeader + "20\r\n0 0 5 5 1 8\r\n2 2 2 0 2 2\r\n\r\n");

    for (const char* format : {"--format=text", "--format=csv", "--format=json"}) {
        const RunResult report = run_zorfe(dir.path(), {"--standings", format, "ROUND012.T03"}, "");
        EXPECT_EQ(report.status, 0) << format << report.err;
        for (const char* name : {"Renée", "Frédéri"})
            EXPECT_NE(report.out.find(name), std::string::npos) << format << "\n" << report.out;
    }
}

// A script is read as UTF-8, whatever the locale: the file holds the same bytes as when
// typed; Tab separates answers as a blank does, in a script as in a terminal.
TEST(Characters, ScriptInputIsUtf8AndTabIsWhiteSpace) {
    TempDir dir;
    const RunResult run = run_zorfe(dir.path(), {"3", "12"},
                                    "y\n3\nZdeněk\nRenée\tChloë\nFrédéri\n2\n"
                                    "02"
                                    "00050202"
                                    "\n"
                                    "20\n"
                                    "18"
                                    "22");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")),
              kHeader + "20\r\n0 0 5 5 1 8\r\n2 2 2 0 2 2\r\n\r\n");
}

TEST(Characters, TabInATypedLineIsWhiteSpace) {
    TempDir dir;
    PtySession session(dir.path(), {});
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
    session.send("y");
    ASSERT_TRUE(session.wait_for_text("Input Tournament Number -->")) << session.screen_text();
    // 3 and 12, not 312: the second number answers the round's prompt.
    session.send("3\t12\r");
    ASSERT_TRUE(session.wait_for_text("Creating new file \"ROUND012.T03\""))
        << session.screen_text();
    // Backspace takes back a Tab's whole echo.
    session.send(
        "\t\x7f"
        "2\r");
    ASSERT_TRUE(session.wait_for_text("Input # of Entrants this round --> 2"))
        << session.screen_text();
}

}  // namespace
}  // namespace zorfe::test
