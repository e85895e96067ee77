// Argument vectors given to the built zorfe: a refused command line ends with status 2, a
// message and a usage hint on standard error, within 80 columns, and leaves the folder
// empty; an accepted one goes on to its command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "zorfe_version.h"

namespace zorfe::test {
namespace {

using Words = std::vector<std::string>;

const std::string kFixture = ZORFE_TEST_DATA "/report/fixtures/ROUND012.T03";

TEST(CommandLineBinary, RefusedCommandLinesTouchNothing) {
    const std::vector<Words> refused = {
        {"--bogus"},
        {"-x"},
        {"3", "12", "-q"},
        {"--help=1"},
        {"--check"},
        {"--check", "--standings", kFixture},
        {"--check", "--format=csv", kFixture},
        {"--standings", kFixture, "--format"},
        {"--standings", "--format=xml", kFixture},
        {"--levels", kFixture, kFixture},
        {"--correct", kFixture},
        {"--remove", kFixture, "one"},
        {"abc"},
        {"3", "x12"},
        {"-1"},
        {"3", "-1"},
        {"3", "1000"},
        {"--", "-5", "12"},
    };
    for (const Words& words : refused) {
        const std::string shown = ::testing::PrintToString(words);
        TempDir dir;
        // "y" would go on past the welcome screen if the arguments were taken.
        const RunResult run = run_zorfe(dir.path(), words, "y\n4\nA\nB\nC\nD\n2\n");
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(run.err.rfind("zorfe: ", 0), 0u) << shown << run.err;
        EXPECT_NE(run.err.find("sage: zorfe"), std::string::npos) << shown << run.err;
        EXPECT_EQ(dir.entries(), Words{}) << shown;
    }
}

// Text lines of the output, line ends (LF or CR LF) taken off.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Columns, a character of UTF-8 taking one.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Every line within 80 columns; of messages, the lines after a message's first, and a
// usage's, stand indented under it, so that no line starts a new message by mistake.
void expect_laid_out(const std::string& text, bool messages) {
    for (const std::string& line : lines_of(text)) {
        EXPECT_LE(columns(line), 80u) << line;
        const bool starts = line.rfind("zorfe:", 0) == 0 || line.rfind("Usage: ", 0) == 0;
        if (messages && !starts) {
            EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
        }
    }
}

// The usages and refusals of every command, into a pipe; long operands among them.
TEST(CommandLineBinary, EveryRefusalAndUsageFitsEightyColumns) {
    const std::string long_word(90, 'x');
    const std::vector<Words> refused = {
        {"--bogus"},
        {"--check"},
        {"--standings"},
        {"--standings", "--rank-by=points,wins", kFixture},
        {"--standings", "--rank-by=points,points", kFixture},
        {"--standings", "--format=" + long_word, kFixture},
        {"--levels"},
        {"--levels", "--format=csv", kFixture},
        {"--levels", kFixture, long_word},
        {"--correct", kFixture},
        {"--remove", kFixture, "one"},
        {"--restore"},
        {"3", "1000"},
        {"3", long_word},
        {"--" + long_word},
    };
    for (const Words& words : refused) {
        SCOPED_TRACE(::testing::PrintToString(words));
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), words, "");
        EXPECT_EQ(run.status, 2);
        expect_laid_out(run.err, true);
    }
}

// On a terminal every line that zorfe says is broken between words within 80 columns: a
// message with a long name in it, and --remove's question.
TEST(CommandLineBinary, WhatIsSaidOnATerminalFitsEightyColumns) {
    TempDir dir;
    const std::string folder = std::string(40, 'f') + "/" + std::string(30, 'g');
    std::filesystem::create_directories(dir.file(folder));
    const std::string round = folder + "/" + worked_example::kFileName;
    write_file(dir.file(round), worked_example::kAfterRun1);
    {
        PtySession session(dir.path(), {"--levels", round + "x"});
        EXPECT_EQ(session.wait_exit(), 2);
        EXPECT_NE(session.output().find("no such file"), std::string::npos) << session.output();
        expect_laid_out(session.output(), true);
    }
    {
        PtySession session(dir.path(), {"--remove", round, "1"});
        ASSERT_TRUE(session.wait_for_text("Type y to remove it:")) << session.screen_text();
        session.send("n\r");
        EXPECT_EQ(session.wait_exit(), 1);
        EXPECT_NE(session.output().find("level 1 left as it was"), std::string::npos)
            << session.output();
        expect_laid_out(session.output(), false);
    }
    EXPECT_EQ(read_file(dir.file(round)), worked_example::kAfterRun1);
}

TEST(CommandLineBinary, HelpAndVersionStartNoRun) {
    // Whatever else the line holds: a word that would be refused on its own included.
    for (const Words& words :
         {Words{"-h"}, Words{"--help", "x"}, Words{"3", "12", "--help"}, Words{"--he"},
          Words{"--check", "-h"}, Words{"--help", "--bogus"}, Words{"--bogus", "--help"},
          Words{"-xh"}, Words{"--check", "--standings", "-h"}, Words{"abc", "--help"}}) {
        const std::string shown = ::testing::PrintToString(words);
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), words, "y\n");
        EXPECT_EQ(run.status, 0) << shown;
        EXPECT_EQ(run.out.rfind("Usage: zorfe [TOURNAMENT [ROUND]]\n", 0), 0u) << shown;
        EXPECT_EQ(run.err, "") << shown;
        EXPECT_EQ(dir.entries(), Words{}) << shown;
    }
    for (const Words& words : {Words{"-V"}, Words{"--version"}, Words{"--vers", "3"},
                               Words{"--version", "--bogus"}, Words{"-1", "-V"}}) {
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), words, "y\n");
        EXPECT_EQ(run.status, 0) << ::testing::PrintToString(words);
        EXPECT_EQ(run.out, "zorfe " ZORFE_VERSION "\n");
        EXPECT_EQ(dir.entries(), Words{});
    }
}

// Refused at the welcome screen, an accepted command line creates no file either; the
// status shows that the run got that far.
TEST(CommandLineBinary, AcceptedRoundNumbersReachTheWelcomeScreen) {
    for (const Words& words : {Words{"3", "0"}, Words{"3", "999"}, Words{"0"}, Words{"12abc"},
                               Words{"3", "12", "extra"}, Words{"--", "3", "12"}, Words{" +3"}}) {
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), words, "n");
        EXPECT_EQ(run.status, 1) << ::testing::PrintToString(words) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(dir.entries(), Words{});
    }
}

TEST(CommandLineBinary, RoundsAtBothLimitsAreRecorded) {
    const std::string run_input =
        "y\n1\nSOLO\n1\n"
        "0"
        "05"
        "\n"
        "15\n"
        "12";  // one entrant, one node, one level
    // One number alone is the tournament, and the round is 0.
    for (const auto& [words, name] : {std::pair{Words{"3", "0"}, "ROUND000.T03"},
                                      {Words{"3", "999"}, "ROUND999.T03"},
                                      {Words{"3"}, "ROUND000.T03"}}) {
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), words, run_input);
        EXPECT_EQ(run.status, 0) << ::testing::PrintToString(words) << run.err;
        EXPECT_EQ(dir.entries(), Words{name});
        EXPECT_EQ(read_file(dir.file(name)), "3 1 SOLO \r\n1 1\r\n\r\n15\r\n0 5 -5 1 2\r\n\r\n");
    }
}

// The file name keeps the tournament's last two digits only: a run for tournament 103
// records into the round file of tournament 3, without a word, and leaves the header's
// tournament number as it stands.
TEST(CommandLineBinary, TournamentsThatShareTheLastTwoDigitsShareTheRoundFile) {
    TempDir dir;
    ASSERT_EQ(run_zorfe(dir.path(), {"3", "12"}, worked_example::kRun1Input).status, 0);
    const RunResult run = run_zorfe(dir.path(), {"103", "12"}, worked_example::kRun2Input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "zorfe: ROUND012.T03: level 2 recorded\n");
    EXPECT_EQ(dir.entries(), Words{"ROUND012.T03"});
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")), worked_example::kAfterRun2);
}

TEST(CommandLineBinary, FormatTakesItsValueEitherWay) {
    TempDir dir;
    const RunResult joined = run_zorfe(dir.path(), {"--standings", "--format=csv", kFixture}, "");
    const RunResult apart = run_zorfe(dir.path(), {kFixture, "--format", "csv", "--standings"}, "");
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out.rfind("rank,name,", 0), 0u);
    EXPECT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(apart.out, joined.out);
}

}  // namespace
}  // namespace zorfe::test
