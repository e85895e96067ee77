// Letters beyond ASCII as an organiser types them: one key each, stored as the one byte
// of the PC character set (code page 437) that the round file holds, counted as one
// character in a name, and shown again as themselves on every screen and in the reports;
// a letter the set cannot hold is refused by name. Tab is white space in a typed answer.
// The C locale reads UTF-8; a Latin-1 terminal gets the text listings in Latin-1.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_session.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/test_locale.h"
#include "zorfe_process.h"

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
    ASSERT_TRUE(session.wait_for_text("The name of player #1 cannot hold U+011B:"))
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

// In a script, read as UTF-8 whatever the locale, a byte that is no UTF-8 is named as such.
TEST(Characters, ScriptBytesThatAreNoUtf8AreNamed) {
    TempDir dir;
    const RunResult run = run_zorfe(dir.path(), {"3", "12"}, "y\n1\nJos\xe9\n");
    EXPECT_EQ(run.status, 2) << run.err;  // input ended before the name was given
    EXPECT_NE(run.out.find("Byte E9 is no letter in UTF-8: "), std::string::npos) << run.out;
    EXPECT_FALSE(file_exists(dir.file("ROUND012.T03")));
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

// LANG=C over a UTF-8 terminal, as over SSH: what is typed in UTF-8 is read as UTF-8; a
// letter the set lacks is named, and a byte that is no UTF-8 names the locale as the cause.
TEST(Characters, TheCLocaleReadsTypedUtf8AndNamesWhatItCannotTake) {
    TempDir dir;
    PtySession session(dir.path(), {"3", "12"}, 25, 80,
                       PtyOptions{{}, {{"LC_ALL", std::nullopt}, {"LANG", std::string("C")}}});
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
    session.send("y2\r");
    ASSERT_TRUE(session.wait_for_text("Enter Player #1")) << session.screen_text();
    session.send("Zdeněk\r");
    ASSERT_TRUE(session.wait_for_text("The name of player #1 cannot hold U+011B:"))
        << session.screen_text();
    session.send("Jos\xe9\r");  // Latin-1, where the terminal was said to be ASCII
    ASSERT_TRUE(session.wait_for_text("Byte E9 is no letter in the locale C:"))
        << session.screen_text();
    session.send("José\r");
    ASSERT_TRUE(session.wait_for_text("Enter Player #2")) << session.screen_text();
    session.send("Renée\r2\r");
    ASSERT_TRUE(session.wait_for_text("[1] -> Ren?e")) << session.screen_text();  // shown in ASCII
    session.signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")),
              "3 2 Jos\x82 Ren\x82"
              "e \r\n1 2\r\n\r\n");
}

// A round whose names hold é, ß (bytes C3 9F in UTF-8, 0x9F a control code in Latin-1) and
// α, which Latin-1 lacks.
const std::string kLatinRound =
    "3 3 Ren\x82"
    "e Stra\xe1"
    "e \xe0lpha \r\n1 3\r\n\r\n"
    "20\r\n0 0 1 2 3 1 8\r\n1 3 0 1 4 2 5\r\n2 0 0 2 -2 3 2\r\n\r\n";

// The formats a person reads (--remove's level among them) are in the locale's character
// set on a terminal, into a pipe (a pager) or a file alike; CSV, JSON and HTML are UTF-8
// wherever they go.
TEST(Characters, TextListingsAreInTheLocalesCharsetWhereverTheyGo) {
    std::string why;
    const std::optional<TestLocale> latin1 = latin1_locale(why);
    if (!latin1) GTEST_SKIP() << why;
    std::vector<std::pair<std::string, std::optional<std::string>>> env = {
        {"LC_ALL", std::string(kLatin1Locale)}};
    if (!latin1->locpath.empty()) env.push_back({"LOCPATH", latin1->locpath});
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), kLatinRound);
    // For --check: a round whose report names it, in a folder named in UTF-8.
    std::filesystem::create_directory(dir.file("J\xc3\xb6rg"));
    write_file(dir.file("J\xc3\xb6rg/ROUND012.T03"), "3 1 ABCDEFGHIJ \r\n1 2\r\n\r\n");

    struct Listing {
        std::vector<std::string> args;
        bool latin1;  // written in Latin-1, else UTF-8
        int status = 0;
        const char* answer = "";  // typed on the terminal
    };
    const Listing listings[] = {
        {{"--levels", "ROUND012.T03"}, true},
        {{"--standings", "--format=text", "ROUND012.T03"}, true},
        {{"--standings", "ROUND012.T03"}, true},
        {{"--check", "J\xc3\xb6rg/ROUND012.T03"}, true, 1},
        {{"--remove", "ROUND012.T03", "1"}, true, 1, "n\r"},  // the level, and no answer
        {{"--standings", "--format=csv", "ROUND012.T03"}, false},
        {{"--standings", "--format=json", "ROUND012.T03"}, false},
        {{"--standings", "--format=html", "ROUND012.T03"}, false},
        {{"--levels", "--format=json", "ROUND012.T03"}, false},
    };
    auto check = [](const Listing& listing, const std::string& out) {
        if (listing.args[0] == "--check") {
            EXPECT_NE(out.find(listing.latin1 ? "J\xf6rg/ROUND012.T03:" : "J\xc3\xb6rg/"),
                      std::string::npos)
                << out;
        } else if (listing.latin1) {
            EXPECT_NE(out.find("Ren\xe9"
                               "e"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("Stra\xdf"
                               "e"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("?lpha"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find("Ren\xc3\xa9"
                               "e"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("\xce\xb1lpha"), std::string::npos) << out;
        }
        if (listing.latin1) {
            EXPECT_EQ(out.find('\xc3'), std::string::npos) << out;
        }
    };
    for (const Listing& listing : listings) {
        SCOPED_TRACE(listing.args[0] + " " + listing.args[1]);
        {
            SCOPED_TRACE("on a terminal");
            PtySession session(dir.path(), listing.args, 25, 80, PtyOptions{{}, env});
            session.send(listing.answer);
            EXPECT_EQ(session.wait_exit(), listing.status) << session.screen_text();
            check(listing, session.output());
        }
        {
            SCOPED_TRACE("into a pipe");
            Launch launch;
            launch.folder = dir.path();
            launch.args = listing.args;
            for (const auto& [name, value] : env) launch.env.push_back({name, *value});
            const RunResult piped = run_launch(launch, "");
            EXPECT_EQ(piped.status, listing.status) << piped.err;
            check(listing, piped.out);
        }
    }
}

}  // namespace
}  // namespace zorfe::test
