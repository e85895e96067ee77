// The built zorfe driven through its standard input, as an unattended run would drive it:
// the round file's exact bytes and the exit status after each run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

// The worked example (tournament 3, round 12): its first run, registration and level 1,
// and its second level.
const std::string& kFirstRun = worked_example::kRun1Input;
const std::string& kSecondLevel = worked_example::kRun2Input;

using worked_example::header;
const std::string kHeader1 = header(1);
const std::string& kBlock1 = worked_example::kBlock1;
const std::string kBlock2 = worked_example::kSeparator + worked_example::kBlock2;

TEST(ScriptRun, WorkedExampleRunByRun) {
    TempDir dir;
    const std::string file = dir.file("ROUND012.T03");

    RunResult first = run_zorfe(dir.path(), {"3", "12"}, kFirstRun);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "zorfe: ROUND012.T03: level 1 recorded\n");
    EXPECT_EQ(read_file(file), kHeader1 + kBlock1);
    EXPECT_EQ(read_file(file).size(), 71u);
    EXPECT_EQ(kHeader1.size(), 39u);

    RunResult second = run_zorfe(dir.path(), {"3", "12"}, kSecondLevel);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "zorfe: ROUND012.T03: level 2 recorded\n");
    EXPECT_EQ(read_file(file), header(2) + kBlock1 + kBlock2);
    EXPECT_EQ(read_file(file).size(), 107u);

    // Escape at the first colour, then any key at the abort message.
    RunResult third = run_zorfe(dir.path(), {"3", "12"}, "y\x1bx");
    EXPECT_EQ(third.status, 1);
    EXPECT_EQ(third.err,
              "zorfe: ROUND012.T03: level 3 not recorded: abandoned; the next run records level "
              "4\n");
    EXPECT_EQ(read_file(file), header(3) + kBlock1 + kBlock2 + "\r\n\r\n");
    EXPECT_EQ(read_file(file).size(), 111u);
    EXPECT_EQ(third.screen().at(0), "<ESC> hit, aborting level...");

    RunResult fourth = run_zorfe(dir.path(), {"3", "12"}, kSecondLevel);
    EXPECT_EQ(fourth.status, 0) << fourth.err;
    EXPECT_EQ(read_file(file), header(4) + kBlock1 + kBlock2 + "\r\n\r\n" + "\r\n\r\n" +
                                   "20\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n");
}

// The text of a screen row from column 15, where the welcome window begins: seven blanks,
// the frame's side (three bytes of UTF-8) and six blanks come before it.
std::string window_text(const RunResult& run, int row) {
    const std::string line = run.screen().at(static_cast<std::size_t>(row - 1));
    std::string text = line.size() > 16 ? line.substr(16) : "";
    const std::size_t side = text.find("║");
    if (side != std::string::npos) text.erase(side);
    return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(ScriptRun, PromptsAsTheyStandInTheWelcomeWindow) {
    TempDir dir;
    RunResult run = run_zorfe(dir.path(), {}, "y123\n7\n2\nSOLO\n");
    EXPECT_EQ(run.status, 2);
    const char* rows[] = {
        "Welcome to the ZOR GUI FRONT END!!",  // row 3
        "",
        "",
        " Do you wish to continue?? -->",
        "  Input Tournament Number --> 123",
        "  Input Round Number for this tournament --> 7",
        "",
        " Creating new file \"ROUND007.T23\".",
        "  Input # of Entrants this round --> 2",
        "    Enter Player #1: SOLO___",
        "    Enter Player #2: _______",
    };
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
        EXPECT_EQ(window_text(run, i + 3), rows[i]) << "row " << i + 3;
    EXPECT_EQ(run.err,
              "zorfe: ROUND007.T23: input ended before the name of player #2 was given; no round "
              "file was left\n");
    EXPECT_FALSE(file_exists(dir.file("ROUND007.T23")));
}

TEST(ScriptRun, NumbersByPrompt) {
    TempDir dir;
    // Tournament 123 keeps its last two digits in the name and the whole number inside.
    RunResult run = run_zorfe(dir.path(), {},
                              "y\n123\n7\n1\nSOLO\n1\n"
                              "0"
                              "05"
                              "\n"
                              "15\n"
                              "12");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("ROUND007.T23")),
              "123 1 SOLO \r\n1 1\r\n\r\n15\r\n0 5 -5 1 2\r\n\r\n");
}

TEST(ScriptRun, WelcomeScreenAndRegistrationPrompts) {
    TempDir dir;
    RunResult run = run_zorfe(dir.path(), {"3", "12"}, "y\n2\nALPHA BRAVO\n1\n");
    // The script ends in the colour assignment: the level is not recorded.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")), "3 2 ALPHA BRAVO \r\n1 1\r\n\r\n");
    EXPECT_EQ(run.err,
              "zorfe: ROUND012.T03: level 1 not recorded: input ended; the next run records "
              "level 2\n");
}

TEST(ScriptRun, RefusalTouchesNothing) {
    for (const char* key : {"n", "N"}) {
        TempDir dir;
        RunResult run = run_zorfe(dir.path(), {"3", "12"}, key);
        EXPECT_EQ(run.status, 1) << key;
        EXPECT_FALSE(file_exists(dir.file("ROUND012.T03")));
        EXPECT_EQ(run.err, "");
    }
}

TEST(ScriptRun, OutOfLimitArgumentsAreRefused) {
    // A number past 16 bits is refused as written, not read as its low 16 bits (65548 as
    // round 12), even when the input would record a whole level.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"3", "1000"}, "zorfe: round number 1000 is outside 0 to 999\n"},
        {{"-1"}, "zorfe: tournament number -1 is negative; it must be 0 or more\n"},
        {{"3", "-1"}, "zorfe: round number -1 is outside 0 to 999\n"},
        {{"3", "65548"}, "zorfe: round number 65548 is outside 0 to 999\n"},
        {{"65539", "12"}, "zorfe: tournament number 65539 is past 32767\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        RunResult run = run_zorfe(dir.path(), c.args, kFirstRun);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_FALSE(file_exists(dir.file("ROUND012.T03")));
    }
}

TEST(ScriptRun, OutOfLimitAnswersAreAskedAgain) {
    TempDir dir;
    // 15 entrants, no number, then 2; a name of eight characters, one with a control byte,
    // then one of seven; nodes
    // 5, 0 and no number, then 1. The level then records BRAVOOO on GREEN.
    RunResult run = run_zorfe(dir.path(), {"4", "1"},
                              "y\n15\nabc\n2\nALPHA\nBRAVOOOO\nBR\x01VO\nBRAVOOO\n5\n0\nx\n1\n1"
                              "03"
                              "\n"
                              "9\n"
                              "48");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("ROUND001.T04")),
              "4 2 ALPHA BRAVOOO \r\n1 1\r\n\r\n9\r\n1 3 -3 4 8\r\n\r\n");
}

// Every answer of a recording run at both ends of what it takes and just outside them,
// where it is asked for again; a number past 16 bits is refused too, never taken as the
// number its low 16 bits make. Each row is a whole run and the file it leaves.
TEST(ScriptRun, EveryAnswerAtItsLimitsAndJustOutside) {
    std::string fourteen_names;
    for (int i = 0; i < 14; ++i)
        fourteen_names += "ENTRY" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    // A name with each control byte that a line can hold (white space ends the word and
    // Ctrl-Z ends the input), DEL included.
    std::string control_names;
    for (int byte = 0; byte <= 0x7F; ++byte)
        if ((byte < 0x20 && !(byte >= 9 && byte <= 13) && byte != 0x1A) || byte == 0x7F)
            control_names += std::string("A") + static_cast<char>(byte) + "B\n";
    struct Case {
        const char* what;
        std::string input;
        int status;
        std::string file;
    };
    const Case cases[] = {
        {"no entrants and one node, after -1, 15 and 65550 (14 in 16 bits) entrants and "
         "0, 5, 65537 (1 in 16 bits) and -1 nodes; no entrant to choose, so abandoned",
         "y\n-1\n15\n65550\n0\n"
         "0\n5\n65537\n-1\n1\n"
         "\x1bx",
         1, "4 0 \r\n1 1\r\n\r\n"},
        {"fourteen entrants and four nodes; entrants 10 to 13, cells 00 and 99, the highest "
         "minutes, places 1 to 4 and bonuses 2 and 8 with the digits just outside ignored",
         "y\n14\n" + fourteen_names + "4\n" +
             ":;<="
             "00990099"
             "99009900"
             "00009900"
             "99999900"
             "\n"
             "32767\n"
             "051"
             "192"  // GREEN: 0 and 5 ignored, 1st; 1 and 9 ignored, bonus 2
             "4"
             "8"  // INDIGO: 4th, bonus 8
             "582"
             "3"  // BROWN: 5 and 8 ignored, 2nd, bonus 3
             "3"
             "7",  // RED
         0,
         "4 14 ENTRY00 ENTRY01 ENTRY02 ENTRY03 ENTRY04 ENTRY05 ENTRY06 ENTRY07 ENTRY08 ENTRY09 "
         "ENTRY10 ENTRY11 ENTRY12 ENTRY13 \r\n1 4\r\n\r\n"
         "32767\r\n10 0 99 0 99 198 1 2\r\n11 99 0 99 0 198 4 8\r\n12 0 0 99 0 -99 2 3\r\n"
         "13 99 99 99 0 297 3 7\r\n\r\n"},
        {"a name of seven characters after one of eight and one with each control byte; "
         "the lowest minutes after -32769 and 32768",
         "y\n1\nEIGHTCHR\n" + control_names + "SEVENCH\n1\n" +
             "0"
             "05"
             "\n"
             "-32769\n32768\n-32768\n"
             "48",
         0, "4 1 SEVENCH \r\n1 1\r\n\r\n-32768\r\n0 5 -5 4 8\r\n\r\n"},
        {"a name of one character",
         "y\n1\nA\n1\n0"
         "99"
         "\n"
         "0\n"
         "12",
         0, "4 1 A \r\n1 1\r\n\r\n0\r\n0 99 -99 1 2\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), {"4", "1"}, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(read_file(dir.file("ROUND001.T04")), c.file);
    }
}

// An answer refused after its echo ran over the frame's side and out of the window leaves
// no trace of itself: the frame stands whole, nothing lies right of it, and the prompt's
// row says what is wanted. The run ends there, at the prompt asked again.
TEST(ScriptRun, RefusedAnswerLeavesTheFrameWhole) {
    const std::string long_number(50, '9');
    struct Case {
        std::string input;
        int row;  // the prompt's row, where the retry stands from column 15
        std::string retry;
    };
    // Each answer follows the key before it on the same line, so that no empty line moves
    // the echo to column 1 (where a line ended by Enter alone would leave it).
    const Case cases[] = {
        {"y" + long_number + "\n", 9, "  # of Entrants, 0 to 14 --> _"},
        {"y1\n" + std::string(50, 'N') + "\n", 10, "    Player #1, up to 7 characters: _______"},
        {"y1\nA\x01" + std::string(50, 'N') + "\n", 10,
         "    Player #1, no control characters: _______"},
        {"y0\n" + long_number + "\n", 11, "  Number of Nodes, 1 to 4 -->"},
        {"y1\nSOLO\n1\n005\n" + long_number + "\n", 5, "Minutes, as a number --> __"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retry);
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), {"4", "1"}, c.input);
        EXPECT_NE(run.status, 0);
        const std::vector<std::string> screen = run.screen();
        ASSERT_EQ(screen.size(), 25u);
        for (int row = 2; row <= 22; ++row) {
            const std::string& line = screen[static_cast<std::size_t>(row - 1)];
            EXPECT_EQ(line.rfind("       ║", 0), 0u) << row << ": " << line;
            // The frame's right side is the row's last character: nothing beyond it.
            EXPECT_EQ(line.size() - line.rfind("║"), std::string("║").size())
                << row << ": " << line;
            EXPECT_EQ(line.find("999"), std::string::npos) << row << ": " << line;
            EXPECT_EQ(line.find("NNN"), std::string::npos) << row << ": " << line;
        }
        EXPECT_EQ(window_text(run, c.row), c.retry);
    }
}

// The entrant list of a round of many entrants, as the run leaves it on the screen when
// the input ends there: the frag screen where it was drawn (nothing scrolled it up), and
// the list in rows 24 and 25, short of column 80, with every entrant in it.
TEST(ScriptRun, EntrantListOfManyEntrantsKeepsTheFragScreenInPlace) {
    const auto all_of_length = [](int count, std::size_t length) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(std::string(length - 1, 'N') + static_cast<char>('A' + i));
        return names;
    };
    const std::vector<std::string> cases[] = {
        all_of_length(10, 7),
        // Entries 4 to 10 of the full list take 75 columns (to column 79), then 76.
        {"A", "B", "C", "D", "EE", "FF", "GG", "HH", "I", "J", "K"},
        {"A", "B", "C", "D", "EE", "FF", "GG", "HH", "II", "J", "K"},
        all_of_length(14, 1),
        all_of_length(14, 7),
    };
    for (const std::vector<std::string>& names : cases) {
        SCOPED_TRACE(std::to_string(names.size()) + " entrants, the last " + names.back());
        std::string input = "y\n" + std::to_string(names.size()) + "\n";
        for (const std::string& name : names) input += name + "\n";
        input += "4\n";
        TempDir dir;
        const RunResult run = run_zorfe(dir.path(), {"4", "1"}, input);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::vector<std::string> screen = run.screen();
        ASSERT_EQ(screen.size(), 25u);
        EXPECT_EQ(screen[0].rfind("       ╔", 0), 0u) << screen[0];
        EXPECT_NE(screen[1].find("Insert Frag Values for Level 1"), std::string::npos);
        EXPECT_EQ(screen[22].rfind("       ╚", 0), 0u) << screen[22];
        const std::string list = screen[23] + "  " + screen[24] + "  ";
        EXPECT_LT(screen[23].size(), 80u);
        EXPECT_LT(screen[24].size(), 80u);
        for (const std::string& name : names)
            EXPECT_NE(list.find(name + " "), std::string::npos) << name << " in\n" << list;
    }
}

TEST(ScriptRun, InputEndingDuringRegistrationLeavesNoFile) {
    for (const char* input : {"y\n", "y\n3\nALPHA\n", "y\n1\nALPHA\n"}) {
        TempDir dir;
        RunResult run = run_zorfe(dir.path(), {"3", "12"}, input);
        EXPECT_EQ(run.status, 2) << input;
        EXPECT_FALSE(file_exists(dir.file("ROUND012.T03"))) << input;
        EXPECT_NE(run.err.find("input ended"), std::string::npos) << run.err;
    }
}

TEST(ScriptRun, UnusableRoundFilesAreLeftAsTheyWere) {
    const std::string damaged[] = {
        "3 4 ALPHA BRAVO\r\n",                                 // cut short
        "3 4 ALPHA BRAVO CHARLIE \r\n1 2\r\n\r\n15\r\n",       // a name short
        "3 15 A B C D E F G H I J K L M N O \r\n1 2\r\n\r\n",  // too many entrants
        "3 1 TOOLONGNAME \r\n1 2\r\n\r\n",                     // name too long
        "3 1 ALPHA \r\n1 5\r\n\r\n",                           // nodes out of range
        "3 1 ALPHA \r\n1 x\r\n\r\n",                           // not a number
        "3 1 ALPHA \r\n0 2\r\n\r\n",                           // a level field no run writes
        "3 1 ALPHA \r\n65537 2\r\n\r\n",                       // would be rewritten as 2
    };
    for (const auto& bytes : damaged) {
        TempDir dir;
        write_file(dir.file("ROUND012.T03"), bytes);
        RunResult run = run_zorfe(dir.path(), {"3", "12"}, "y\n");
        EXPECT_EQ(run.status, 2) << bytes;
        EXPECT_EQ(read_file(dir.file("ROUND012.T03")), bytes);
        EXPECT_EQ(run.err.rfind("zorfe: ROUND012.T03:", 0), 0u) << run.err;
    }
}

TEST(ScriptRun, ReadOnlyLockedAndFolderRoundFilesAreRefused) {
    TempDir dir;
    const std::string file = dir.file("ROUND012.T03");
    write_file(file, kHeader1 + kBlock1);

    chmod(file.c_str(), 0444);
    RunResult read_only = run_zorfe(dir.path(), {"3", "12"}, kSecondLevel);
    EXPECT_EQ(read_only.status, 2);
    EXPECT_EQ(read_file(file), kHeader1 + kBlock1);
    chmod(file.c_str(), 0644);

    // The lock that a writer takes: only a descriptor open for writing can hold it.
    const int fd = open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    RunResult locked = run_zorfe(dir.path(), {"3", "12"}, kSecondLevel);
    EXPECT_EQ(locked.status, 2);
    EXPECT_NE(locked.err.find("in use"), std::string::npos) << locked.err;
    EXPECT_EQ(read_file(file), kHeader1 + kBlock1);
    close(fd);

    TempDir other;
    mkdir(other.file("ROUND012.T03").c_str(), 0755);
    RunResult folder = run_zorfe(other.path(), {"3", "12"}, kFirstRun);
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("ROUND012.T03"), std::string::npos);
}

TEST(ScriptRun, HelpAndVersion) {
    TempDir dir;
    RunResult help = run_zorfe(dir.path(), {"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: zorfe", 0), 0u);
    RunResult version = run_zorfe(dir.path(), {"--version"}, "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("zorfe ", 0), 0u);
}

// A run that records the results of a level of the 256 runs before it says so in its
// closing line, with that level's number, however long the file (it reads only the file's
// end for this) and whatever abandoned runs stand between; one further back is not named.
TEST(ScriptRun, TheClosingLineNamesTheRecentLevelWhoseResultsItRepeats) {
    // Levels that differ from each other and from the worked example's second level,
    // which the run records again.
    auto other_level = [](int run) {
        return std::to_string(100 + run % 30000) + "\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n";
    };
    const struct {
        int runs;       // in the file before the run
        int again;      // the run whose level it repeats
        int abandoned;  // every this many runs one is abandoned (0: none)
        bool named;
    } cases[] = {
        {4, 2, 0, true},       {300, 45, 0, true},     {300, 44, 0, false},
        {2000, 1745, 7, true}, {2000, 1744, 7, false}, {2000, 1999, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.runs) + " runs, again " + std::to_string(c.again));
        TempDir dir;
        std::string bytes = header(c.runs);
        for (int run = 1; run <= c.runs; ++run) {
            if (run > 1) bytes += worked_example::kSeparator;
            if (run == c.again)
                bytes += worked_example::kBlock2;
            else if (c.abandoned == 0 || run % c.abandoned != 0)
                bytes += other_level(run);
        }
        write_file(dir.file("ROUND012.T03"), bytes);
        const RunResult run = run_zorfe(dir.path(), {"3", "12"}, kSecondLevel);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string recorded =
            "zorfe: ROUND012.T03: level " + std::to_string(c.runs + 1) + " recorded";
        EXPECT_EQ(run.err, c.named ? recorded + "; it has the results of level " +
                                         std::to_string(c.again) + " (a sheet entered twice?)\n"
                                   : recorded + "\n");
    }
}

}  // namespace
}  // namespace zorfe::test
