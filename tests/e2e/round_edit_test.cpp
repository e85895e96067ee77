// The built zorfe listing, correcting and removing the levels of a round file, driven
// through its standard input: the exact bytes of the round file and of the copy kept
// beside it, the exit status, and files that must be refused untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "three_run_round.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

// Drives the built command through whole listing, correction and removal runs on a small round
// file and compares bytes, messages and exit statuses. Each test makes a Round, which puts the
// file in a folder of its own, runs the command there with scripted keys as standard input, and
// then reads back the file and the copy kept beside it. The statuses form a scheme: 0 for done, 1
// for a user who backed out or whose input ended, 2 for a request or file refused at the start,
// 255 for a file that changed underneath the command. Whatever the outcome, a change that did not
// go through must leave the round file's bytes alone.
const char* const kName = "ROUND012.T03";
const char* const kKeptName = "ROUND012-T03.bak";

// Answers every prompt of a correction except the last one. Tests add a final Enter to save, or an
// Escape to back out there.
const std::string kKeepAll = worked_example::kKeepEveryAnswer;

// One folder with one round file in it. Tests that look for the kept copy need a new Round per
// case, since a copy left by an earlier change would pass for one made by the current run.
struct Round {
    // Declared first because members are initialised in declaration order, and the two paths below
    // are built from it.
    TempDir dir;
    std::string file = dir.file(kName);
    std::string kept = dir.file(kKeptName);
    explicit Round(const std::string& bytes = kRound) { write_file(file, bytes); }
    // With no input given the command meets the end of its input at the first prompt, which suits
    // the runs that ask nothing.
    RunResult run(const std::vector<std::string>& args, const std::string& input = {}) const {
        return run_zorfe(dir.path(), args, input);
    }
};

// A colour's total is its frags on the other nodes less those on its own: CHARLIE on GREEN has 7 -
// 1 = 6, DELTA on INDIGO 2 - 2 = 0. The file's two separators make three runs, and the third has
// nothing after its separator, so it is listed as abandoned while "levels recorded" stays at 2.
TEST(RoundEdit, LevelsListsEveryRun) {
    Round round;
    const RunResult text = round.run({"--levels", kName});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "ROUND012.T03: tournament 3, 4 entrants, 2 nodes per level, 3 runs, 2 levels "
              "recorded\n"
              "\n"
              "Level 1: 15 minutes\n"
              "  Colour  Entrant  GREEN INDIGO  Total  Place  Bonus\n"
              "  GREEN   CHARLIE      1      7      6      1      6\n"
              "  INDIGO  ALPHA        4      0      4      2      3\n"
              "\n"
              "Level 2: 20 minutes\n"
              "  Colour  Entrant  GREEN INDIGO  Total  Place  Bonus\n"
              "  GREEN   BRAVO        0      5      5      1      8\n"
              "  INDIGO  DELTA        2      2      0      2      2\n"
              "\n"
              "Level 3: abandoned, no results recorded\n");

    // In the JSON "entrant" is the index from 0 into "entrants", as the round file stores it: 2 is
    // CHARLIE. An abandoned run keeps its entry but carries neither minutes nor colours.
    const RunResult json = round.run({"--levels", "--format=json", kName});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              R"({
  "layout_version": 1,
  "tournament": 3,
  "entrants": ["ALPHA", "BRAVO", "CHARLIE", "DELTA"],
  "nodes_per_level": 2,
  "runs": 3,
  "levels": [
    {"level": 1, "abandoned": false, "minutes": 15, "colours": [
      {"colour": "GREEN", "entrant": 2, "name": "CHARLIE", "frags": [1, 7], "total": 6, "place": 1, "bonus": 6},
      {"colour": "INDIGO", "entrant": 0, "name": "ALPHA", "frags": [4, 0], "total": 4, "place": 2, "bonus": 3}
    ]},
    {"level": 2, "abandoned": false, "minutes": 20, "colours": [
      {"colour": "GREEN", "entrant": 1, "name": "BRAVO", "frags": [0, 5], "total": 5, "place": 1, "bonus": 8},
      {"colour": "INDIGO", "entrant": 3, "name": "DELTA", "frags": [2, 2], "total": 0, "place": 2, "bonus": 2}
    ]},
    {"level": 3, "abandoned": true}
  ]
}
)");
    // Neither form of the listing may write to the file.
    EXPECT_EQ(read_file(round.file), kRound);
}

// The runs are counted by the level separators, in the listing's text, its JSON and the
// standings' JSON: a level field behind them (runs killed before they counted it up) or
// one ahead changes neither the count nor the levels listed.
TEST(RoundEdit, ListingsCountTheRunsByTheSeparators) {
    // One field lower and one higher than the three runs that the two separators make.
    for (const char* field : {"2 2\r\n", "4 2\r\n"}) {
        SCOPED_TRACE(field);
        std::string bytes = kRound;
        // The replacement has the same five bytes as "3 2\r\n", so the level field is the only
        // thing that differs from the usual round.
        bytes.replace(bytes.find("3 2\r\n"), 5, field);
        Round round(bytes);
        const RunResult text = round.run({"--levels", kName});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out.substr(0, text.out.find('\n')),
                  "ROUND012.T03: tournament 3, 4 entrants, 2 nodes per level, 3 runs, 2 levels "
                  "recorded");
        EXPECT_NE(text.out.find("\nLevel 3: abandoned, no results recorded\n"), std::string::npos);
        const RunResult json = round.run({"--levels", "--format=json", kName});
        EXPECT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find("\n  \"runs\": 3,\n"), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("{\"level\": 3, \"abandoned\": true}\n  ]"), std::string::npos)
            << json.out;
        // Here "runs" takes in the abandoned third run and "levels" does not, hence 3 and 2.
        const RunResult standings = round.run({"--standings", "--format=json", kName});
        EXPECT_EQ(standings.status, 0) << standings.err;
        EXPECT_NE(standings.out.find("\"runs\": 3, \"levels\": 2}"), std::string::npos)
            << standings.out;
    }
}

// Level 3 is left out because an abandoned run has no results to correct; that refusal is tested
// further down.
TEST(RoundEdit, KeepingEveryAnswerLeavesTheFileAsItWas) {
    for (const char* level : {"1", "2"}) {
        Round round;
        const RunResult run = round.run({"--correct", kName, level}, kKeepAll + "\n");
        EXPECT_EQ(run.status, 0) << level << run.err;
        EXPECT_EQ(read_file(round.file), kRound) << level;
        // Nothing changed, so the previous step of undo is not spent on it.
        EXPECT_FALSE(file_exists(round.kept)) << level;
    }
}

// A scripted correction and the block it must produce. The keys have to match the prompts one for
// one: a key too few ends the input early and gives status 1, and a key too many shifts every
// later answer.
struct Correction {
    const char* what;
    std::string keys;   // on level 1, up to and including the final Enter
    std::string block;  // level 1's block afterwards
};

// The prompts come in this order: an entrant per colour, the four cells row by row, an Enter to
// leave the frag matrix, the minutes, place and bonus for GREEN and then for INDIGO, and the final
// Enter. Enter keeps a stored value. An entrant, place or bonus is taken at its one digit and a
// cell at its second, without Enter, while minutes wait for Enter. So "054" at a place prompt
// ignores 0 and 5 and takes 4, and minutes of "327687" drop the 8, since 32768 is too high, and
// end as 32767.
TEST(RoundEdit, CorrectionsLandWhereTheyBelong) {
    const Correction corrections[] = {
        {"one cell: GREEN on INDIGO 07 becomes 70, and GREEN's total follows",
         "\n\n"
         "\n"
         "70"
         "\n\n"
         "\n"
         "\n"
         "\n\n\n\n"
         "\n",
         "15\r\n2 1 70 69 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"BRAVO on GREEN, GREEN placed 2nd and INDIGO 1st",
         "1\n"
         "\n\n\n\n"
         "\n"
         "\n"
         "2\n"
         "1\n"
         "\n",
         "15\r\n1 1 7 6 2 6\r\n0 4 0 4 1 3\r\n\r\n"},
        {"minutes typed; a self-frag for INDIGO; bonuses typed",
         "\n\n"
         "\n\n"
         "\n"
         "03"
         "\n"
         "21\n"
         "\n"
         "8"
         "\n"
         "2"
         "\n",
         "21\r\n2 1 7 6 1 8\r\n0 4 3 1 2 2\r\n\r\n"},
        {"Backspace takes back a digit, steps back a cell and leaves the save prompt; "
         "minutes typed and taken back keep the stored ones",
         "\n\n"
         "\n"
         "9\b\b"
         "11"
         "\n"
         "\n\n"
         "\b"
         "\n"
         "\n"
         "1\b\n"
         "\n\n\n\n"
         "\n",
         "15\r\n2 11 7 -4 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"keys outside what a prompt takes change nothing",
         "x\n\n"
         "\n\n\n\n"
         "\x1b\n"
         "a\n"
         "5\n\n\n9\n"
         "x\n",
         kBlock1},
        // Each stored value replaced at the ends of what it may hold.
        {"each colour's entrant replaced: DELTA on GREEN, CHARLIE on INDIGO",
         "32"
         "\n\n\n\n"
         "\n"
         "\n"
         "\n\n\n\n"
         "\n",
         "15\r\n3 1 7 6 1 6\r\n2 4 0 4 2 3\r\n\r\n"},
        {"every cell replaced by its lowest value",
         "\n\n"
         "00000000"
         "\n"
         "\n"
         "\n\n\n\n"
         "\n",
         "15\r\n2 0 0 0 1 6\r\n0 0 0 0 2 3\r\n\r\n"},
        {"every cell replaced by its highest value",
         "\n\n"
         "99999999"
         "\n"
         "\n"
         "\n\n\n\n"
         "\n",
         "15\r\n2 99 99 0 1 6\r\n0 99 99 0 2 3\r\n\r\n"},
        {"the highest minutes, the digit that would pass them ignored",
         "\n\n\n\n\n\n\n"
         "327687\n"
         "\n\n\n\n"
         "\n",
         "32767\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"the lowest minutes, the digits that would pass them ignored",
         "\n\n\n\n\n\n\n"
         "-327698"
         "9\n"
         "\n\n\n\n"
         "\n",
         "-32768\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"no minutes at all",
         "\n\n\n\n\n\n\n"
         "0\n"
         "\n\n\n\n"
         "\n",
         "0\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"a lone '-' is no answer: Enter waits for the digits",
         "\n\n\n\n\n\n\n"
         "-\n5\n"
         "\n\n\n\n"
         "\n",
         "-5\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"a '-' after digits is ignored",
         "\n\n\n\n\n\n\n"
         "1-2\n"
         "\n\n\n\n"
         "\n",
         "12\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"places and bonuses at each end, the digits just outside ignored",
         "\n\n\n\n\n\n\n"
         "\n"
         "054"
         "192"
         "51"
         "98"
         "\n",
         "15\r\n2 1 7 6 4 2\r\n0 4 0 4 1 8\r\n\r\n"},
    };
    // Each case starts from the untouched round, so the expected file differs from it in level 1's
    // block alone.
    for (const Correction& correction : corrections) {
        SCOPED_TRACE(correction.what);
        Round round;
        const RunResult run = round.run({"--correct", kName, "1"}, correction.keys);
        EXPECT_EQ(run.status, 0) << run.err;
        // The header keeps its level field: a correction is no new run.
        EXPECT_EQ(read_file(round.file),
                  kHeader + correction.block + kSeparator + kBlock2 + kSeparator);
        // A case that ends with the stored block has changed nothing, so there is no kept copy or
        // message of a correction to compare.
        if (correction.block != kBlock1) {
            EXPECT_EQ(read_file(round.kept), kRound);
            // What happened is a message, whatever the screen showed.
            EXPECT_EQ(run.err, std::string("zorfe: ") + kName +
                                   ": level 1 corrected; the file as it was is kept as " +
                                   kKeptName + "\n");
        }
        // Totals are recalculated from the cells, so a corrected file must still pass the
        // command's own check.
        EXPECT_EQ(round.run({"--check", kName}).status, 0);
    }
}

// Stored values at the ends of what they may hold are kept by Enter, byte for byte.
TEST(RoundEdit, StoredValuesAtTheirLimitsAreKept) {
    // The first block has the lowest minutes and totals of 0 - 99 = -99. The second has the
    // highest minutes, totals of 99 - 0 = 99 and the same entrant on both colours, which a
    // correction must accept as stored.
    const std::string blocks[] = {
        "-32768\r\n3 99 0 -99 4 8\r\n0 0 99 -99 1 2\r\n\r\n",
        "32767\r\n1 0 99 99 1 2\r\n1 99 0 99 4 8\r\n\r\n",
    };
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block);
        // A level field of 1 and a single block with no separator: a round of one run.
        Round round(worked_example::header(1) + block);
        const RunResult run = round.run({"--correct", kName, "1"}, kKeepAll + "\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_file(round.file), worked_example::header(1) + block);
    }
    // The frag screen shows them as they stand: 99 and 00 in their cells, totals of -99.
    Round round(worked_example::header(1) + blocks[0]);
    // The two Enters keep the entrants and the input then ends in the frag matrix, so the screen
    // printed is the one with the cells on it.
    const RunResult shown = round.run({"--correct", kName, "1"}, "\n\n");
    const std::vector<std::string> screen = shown.screen();
    ASSERT_EQ(screen.size(), 25u);
    // The solid blocks surround the first cell, where the next key would have gone. The two
    // columns after INDIGO stay empty because the round has two nodes.
    EXPECT_NE(screen[6].find("|  GREEN  |███99███|   00   |        |        |  -99   |"),
              std::string::npos)
        << screen[6];
    EXPECT_NE(screen[10].find("| INDIGO  |   00   |   99   |        |        |  -99   |"),
              std::string::npos)
        << screen[10];
}

// A name chosen over a longer stored one leaves nothing of the longer one in its block,
// for each colour of a four-node round.
TEST(RoundEdit, AShorterNameReplacesTheStoredOneWhole) {
    // LONGEST fills the whole seven-character name field, so X written over it without clearing
    // the rest would read XONGEST. Each of the four colours starts with a different entrant, which
    // gives stored names of several lengths.
    Round round(
        "3 4 LONGEST MIDDLE SHORT X \r\n1 4\r\n\r\n"
        "15\r\n0 0 0 0 0 0 1 2\r\n1 0 0 0 0 0 2 2\r\n2 0 0 0 0 0 3 2\r\n"
        "0 0 0 0 0 0 4 2\r\n\r\n");
    // X on every colour; the input ends in the frag matrix and the screen is printed.
    const RunResult run = round.run({"--correct", kName, "1"}, "3333");
    // The input ran out before the last prompt, so this is status 1, as for any correction not
    // carried through.
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> screen = run.screen();
    ASSERT_EQ(screen.size(), 25u);
    // Screen rows counted from 1, four apart, one for each colour; the index below takes off 1.
    // The eleven characters compared are the two borders, the two brackets and the seven-character
    // field.
    for (int row : {8, 12, 16, 20}) {
        const std::string& line = screen[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(line.substr(line.find('|'), 11), "|(X      )|") << row << ": " << line;
    }
}

// Undo goes back one step only: the second change replaces the copy that the first one kept. The
// kept file must also have the mode and modification time that the round file had just before that
// second change.
TEST(RoundEdit, TheKeptCopyIsTheFileBeforeTheLastChange) {
    Round round;
    const std::string& one_cell = worked_example::kCorrectionInput;
    ASSERT_EQ(round.run({"--correct", kName, "1"}, one_cell).status, 0);
    // What the second change must keep, with level 1 already corrected. The original round would
    // be the wrong copy here.
    const std::string after_first = read_file(round.file);
    struct stat before {};
    ASSERT_EQ(stat(round.file.c_str(), &before), 0);
    // Corrects level 2 this time: GREEN's own cell goes from 0 to 11, so its total becomes 5 - 11
    // = -6.
    ASSERT_EQ(round
                  .run({"--correct", kName, "2"},
                       "\n\n"
                       "11"
                       "\n\n\n"
                       "\n"
                       "\n"
                       "\n\n\n\n"
                       "\n")
                  .status,
              0);
    EXPECT_EQ(read_file(round.kept), after_first);
    EXPECT_EQ(read_file(round.file), kHeader + "15\r\n2 1 70 69 1 6\r\n0 4 0 4 2 3\r\n\r\n" +
                                         kSeparator + "20\r\n1 11 5 -6 1 8\r\n3 2 2 0 2 2\r\n\r\n" +
                                         kSeparator);
    struct stat kept {};
    ASSERT_EQ(stat(round.kept.c_str(), &kept), 0);
    // The times are compared in whole seconds. A copy made by writing the bytes anew would
    // normally carry the time of the change instead.
    EXPECT_EQ(kept.st_mode, before.st_mode);
    EXPECT_EQ(kept.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// Backing out at each kind of prompt, and running out of input, must come to the same thing:
// status 1, no change and no kept copy. In the frag matrix Escape leads to an abort prompt that
// needs an Enter; at the other prompts listed it ends the run at once. Cases with "70" typed show
// that a changed answer is dropped too when the final Enter never comes.
TEST(RoundEdit, EscapeOrTheEndOfInputLeavesTheFileUntouched) {
    const struct {
        const char* where;
        std::string keys;
    } cases[] = {
        {"first entrant", "\x1b"},
        {"second entrant", "\n\x1b"},
        {"a cell's first key (then Enter at the abort prompt)", "\n\n\x1b\n"},
        {"a cell's second key",
         "\n\n"
         "\n7\x1b\n"},
        {"the minutes",
         "\n\n\n\n\n\n\n"
         "\x1b"},
        {"the minutes, after typing",
         "\n\n\n\n\n\n\n"
         "3\x1b"},
        {"a place",
         "\n\n\n\n\n\n\n\n"
         "\n\n\x1b"},
        {"a bonus",
         "\n\n\n\n\n\n\n\n"
         "\n\n\n\x1b"},
        {"the last prompt", kKeepAll + "\x1b"},
        {"the last prompt, after a change",
         "\n\n"
         "\n70\n\n"
         "\n\n"
         "\n\n\n\n"
         "\x1b"},
        {"input ending in the frag matrix",
         "\n\n"
         "70"},
        {"input ending at the last prompt",
         "\n\n"
         "\n70\n\n"
         "\n\n"
         "\n\n\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Round round;
        const RunResult run = round.run({"--correct", kName, "1"}, c.keys);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(read_file(round.file), kRound);
        EXPECT_FALSE(file_exists(round.kept));
        EXPECT_NE(run.err.find("level 1 left as it was; the file was not changed"),
                  std::string::npos)
            << run.err;
        // An Escape that were ignored would leave the run waiting until the input ends.
        const bool escaped = c.keys.find('\x1b') != std::string::npos;
        // Compares two truths, so it checks both directions: a run ended by Escape must not say
        // that the input ended, and one without an Escape must say so.
        EXPECT_EQ(run.err.find("input ended") == std::string::npos, escaped) << run.err;
    }
}

// Removal takes out the block and leaves the separators, so later levels keep their numbers and
// the level field stays as it was.
TEST(RoundEdit, RemovedLevelReadsAsAnAbandonedRun) {
    Round round;
    const RunResult run = round.run({"--remove", kName, "1"}, "y\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the level about to be removed.
    EXPECT_EQ(run.out.rfind("Level 1: 15 minutes\n", 0), 0u) << run.out;
    // The level and the question are what was asked for; what happened is a message.
    EXPECT_EQ(run.out.find("removed"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, std::string("zorfe: ") + kName +
                           ": level 1 removed; the file as it was is kept as " + kKeptName + "\n");
    // With level 1's block gone the first separator follows the header directly, which is how a
    // run without results reads.
    EXPECT_EQ(read_file(round.file), kHeader + kSeparator + kBlock2 + kSeparator);
    EXPECT_EQ(read_file(round.kept), kRound);

    EXPECT_EQ(round.run({"--check", kName}).out, "");
    const RunResult levels = round.run({"--levels", kName});
    EXPECT_NE(levels.out.find("\nLevel 1: abandoned, no results recorded\n\nLevel 2: 20 minutes\n"),
              std::string::npos)
        << levels.out;

    // The last level goes the same way, and nothing else is left to remove.
    EXPECT_EQ(round.run({"--remove", kName, "2"}, "y").status, 0);
    // Two separators with no blocks still stand for three runs, all of them abandoned.
    EXPECT_EQ(read_file(round.file), kHeader + kSeparator + kSeparator);
    EXPECT_EQ(round.run({"--check", kName}).status, 0);
    // A level that is already empty is refused with status 2, unlike a removal declined at the
    // question, which gives 1.
    const RunResult again = round.run({"--remove", kName, "2"}, "y\n");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("level 2 was abandoned"), std::string::npos) << again.err;
}

// Another program changes the file between the command's opening it and the last key: the
// change is refused (status 255), and what the other program made of the file stays.
TEST(RoundEdit, AFileChangedBeforeTheLastKeyIsLeftAsTheOtherProgramLeftIt) {
    // Ends with the Enter that saves, which the test holds back until the file has been changed.
    const std::string& one_cell = worked_example::kCorrectionInput;
    // The cases separate three ways of noticing a change: another file under the name, another
    // size, and other contents at the same size. "rewritten" changes only the minutes from 15 to
    // 16 and stays at 111 bytes, so comparing sizes would miss it.
    const struct {
        const char* what;
        std::string bytes;  // what the other program leaves
        bool by_rename;
        const char* why;
    } changes[] = {
        {"replaced", kHeader + kBlock2 + kSeparator + kSeparator, true,
         "was replaced by another file"},
        {"appended to", kRound + "x", false, "changed its size from 111 to 112 bytes"},
        {"cut short", kRound.substr(0, 60), false, "changed its size from 111 to 60 bytes"},
        {"rewritten", kHeader + "16" + kRound.substr(kHeader.size() + 2), false,
         "was rewritten by another program"},
    };
    for (const auto& change : changes) {
        for (const auto& [args, input] :
             {std::pair{std::vector<std::string>{"--correct", kName, "1"}, one_cell},
              std::pair{std::vector<std::string>{"--remove", kName, "1"}, std::string("y\n")}}) {
            SCOPED_TRACE(std::string(change.what) + ", " + args[0]);
            Round round;
            // Started as a live process, because the test has to act between two keys of the same
            // run.
            ZorfeProcess run({round.dir.path(), args, ZORFE_BINARY, {}, RLIM_INFINITY});
            // All but the last key, so the command has its answers and stands just before the
            // change.
            run.send(input.substr(0, input.size() - 1));
            // The file is open and read once the command waits for the last key.
            ASSERT_TRUE(
                wait_until([&] { return run.has_open(round.file) && run.waiting_for_input(); }));
            if (change.by_rename) {
                // Written under another name and renamed over the round file, so the command still
                // has the old file open while the name leads to a new one.
                write_file(round.file + ".new", change.bytes);
                ASSERT_EQ(rename((round.file + ".new").c_str(), round.file.c_str()), 0);
            } else {
                // Truncates and rewrites the same file in place, so the command's open descriptor
                // sees the new size and bytes.
                const int fd = open(round.file.c_str(), O_WRONLY | O_TRUNC);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(write(fd, change.bytes.data(), change.bytes.size()),
                          static_cast<ssize_t>(change.bytes.size()));
                close(fd);
            }
            run.send(input.substr(input.size() - 1));
            const RunResult result = run.finish();
            EXPECT_EQ(result.status, 255);
            EXPECT_NE(result.err.find(std::string("ROUND012.T03: ") + change.why),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(read_file(round.file), change.bytes);
            // Neither a kept copy nor a temporary file may remain after the refusal.
            EXPECT_EQ(round.dir.entries(), std::vector<std::string>{kName});
        }
    }
}

// A "y" alone is a yes. A plain Enter, the end of input and even "yes" count as a no, so a slip at
// the keyboard removes nothing.
TEST(RoundEdit, RemovalNeedsAYes) {
    for (const char* answer : {"n\n", "\n", "yes\n", ""}) {
        Round round;
        const RunResult run = round.run({"--remove", kName, "2"}, answer);
        EXPECT_EQ(run.status, 1) << answer;
        EXPECT_EQ(read_file(round.file), kRound) << answer;
        EXPECT_FALSE(file_exists(round.kept)) << answer;
    }
}

// Shared by the tests of refusals. Those tests skip or treat --levels apart where only a change is
// held up, since it just reads the file.
const std::vector<std::vector<std::string>> kEveryCommand = {
    {"--levels", kName}, {"--correct", kName, "1"}, {"--remove", kName, "1"}};

// Only a writer's lock holds a change up, and the refusal names the process that holds
// it; a reader's lock (which needs read access only) holds up nobody, and --levels takes
// no lock, so that it never holds up a writer or waits for one.
TEST(RoundEdit, OnlyAWritersLockHoldsAChangeUp) {
    {
        Round round;
        const int fd = open(round.file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // flock grants even an exclusive lock on a descriptor opened for reading, so any reader
        // could hold one. The fcntl write lock used below needs a descriptor open for writing,
        // which is why that one is opened O_RDWR.
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        EXPECT_EQ(round.run({"--remove", kName, "2"}, "y\n").status, 0);
        EXPECT_EQ(read_file(round.file), kHeader + kBlock1 + kSeparator + kSeparator);
        close(fd);
    }
    Round round;
    // The lock belongs to the open file description, which a child process would share through an
    // inherited descriptor. O_CLOEXEC keeps it out of the commands started below, so this test
    // process stays the only holder.
    const int fd = open(round.file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Zeroed, the range starts at offset 0 with length 0, which means the whole file however long
    // it grows. Open file description locks also require l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    // The kernel's own name for this process, cut to 15 characters if longer, so it can differ
    // from the name of the test binary. The file ends in a newline, which the next line drops.
    std::string name = read_file("/proc/self/comm");
    name.pop_back();
    const std::string held = "zorfe: ROUND012.T03: is in use by the program " + name +
                             " (process " + std::to_string(getpid()) + ", user " +
                             getpwuid(geteuid())->pw_name + "); try again once it has ended\n";
    for (const auto& args : kEveryCommand) {
        // The answers would carry a correction through to status 0, so status 2 shows that the
        // lock stopped it and not a lack of input.
        const RunResult run = round.run(args, kKeepAll + "\ny\n");
        if (args[0] == "--levels") {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err, held) << args[0];
        EXPECT_EQ(read_file(round.file), kRound);
    }
    // Closing the only descriptor also releases the lock.
    close(fd);
    EXPECT_FALSE(file_exists(round.kept));
}

// The file has two faults, a wrong row total and text after the last run, and the message must
// name the earlier one. Listing is refused as well, with nothing on standard output.
TEST(RoundEdit, ADamagedFileIsRefusedWithItsFirstProblem) {
    std::string damaged = kRound;
    // Both strings are 11 characters long, so nothing after them moves. The cells give 7 - 1 = 6,
    // so a stored total of 8 is wrong.
    damaged.replace(damaged.find("2 1 7 6 1 6"), 11, "2 1 7 8 1 6");
    damaged += "junk\r\n";
    Round round(damaged);
    for (const auto& args : kEveryCommand) {
        const RunResult run = round.run(args, kKeepAll + "\ny\n");
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err.rfind("zorfe: ROUND012.T03:5: row total 8 is not the row's cells", 0), 0u)
            << run.err;
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_EQ(read_file(round.file), damaged);
    }
}

// Level 4 lies past the three runs, while level 3 is a run that holds no results, and the two get
// different messages. "1x" shows that the whole argument must be a number, not just its beginning.
TEST(RoundEdit, RequestsThatCannotBeMetAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--correct", kName, "4"}, "there is no level 4; the file holds 3 runs"},
        {{"--correct", kName, "3"}, "level 3 was abandoned; it holds no results to correct"},
        {{"--remove", kName, "0"}, "'0' is not a level number"},
        {{"--remove", kName, "1x"}, "'1x' is not a level number"},
        {{"--correct", kName}, "level number"},
        {{"--levels", kName, kName}, "one round file"},
        {{"--levels", "--format=csv", kName}, "'csv'"},
        {{"--levels", "ROUND099.T03"}, "ROUND099.T03: no such file"},
        {{"--correct", "ROUND099.T03", "1"}, "ROUND099.T03: no such file"},
    };
    for (const auto& c : cases) {
        Round round;
        // Each case supplies the answers a correction would need, so status 2 comes from the
        // request itself and not from input that ran out.
        const RunResult run = round.run(c.args, kKeepAll + "\ny\n");
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(read_file(round.file), kRound);
    }

    Round read_only;
    chmod(read_only.file.c_str(), 0444);
    for (const auto& args : kEveryCommand) {
        // Listing needs no write access and is checked on its own after the loop.
        if (args[0] == "--levels") continue;
        const RunResult run = read_only.run(args, kKeepAll + "\ny\n");
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("is read-only"), std::string::npos) << run.err;
    }
    EXPECT_EQ(read_only.run({"--levels", kName}).status, 0);
    EXPECT_FALSE(file_exists(read_only.kept));

    // A second name would be left with the old file.
    Round linked;
    ASSERT_EQ(link(linked.file.c_str(), linked.dir.file("other").c_str()), 0);
    // The yes is given, so a refusal has to come from the second name; a missing answer would give
    // status 1.
    const RunResult run = linked.run({"--remove", kName, "1"}, "y\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("names (hard links)"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(linked.file), kRound);
}

}  // namespace
}  // namespace zorfe::test
