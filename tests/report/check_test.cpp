// zorfe --check: what a sound round file is, and the exact message of each damage.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

#include "round_text.h"
#include "roundfile/header.h"
#include "roundfile/level_block.h"
#include "roundfile/round_reader.h"
#include "roundfile/text_mode.h"
#include "support/round_states.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// Builds a level from one list per colour slot. The number of lists is also the number of cells in
// each, so every list must hold lines.size() + 3 items: 5 for two nodes, 7 for four. Nothing
// checks this, and a shorter list would be read past its end.
LevelResult level_of(int16_t minutes, const std::vector<std::vector<int16_t>>& lines) {
    LevelResult result;
    result.minutes = minutes;
    for (std::size_t slot = 0; slot < lines.size(); ++slot) {
        const auto& line = lines[slot];  // entrant, cells..., place, bonus
        result.entrant[slot] = line[0];
        // The total is not given by the caller but worked out by the rule the checker applies: the
        // cells added up, with the slot's own cell subtracted. For {2, 1, 7, 1, 6} in slot 0 that
        // is -1 + 7 = 6, which the file shows as "2 1 7 6 1 6".
        int total = 0;
        for (std::size_t column = 0; column < lines.size(); ++column) {
            result.frags[slot][column] = line[1 + column];
            total += column == slot ? -line[1 + column] : line[1 + column];
        }
        result.totals[slot] = static_cast<int16_t>(total);
        // Place and bonus follow the cells, so their index moves with the number of nodes: items 3
        // and 4 of a two-node line, items 5 and 6 of a four-node one.
        result.place[slot] = line[1 + lines.size()];
        result.bonus[slot] = line[2 + lines.size()];
    }
    return result;
}

// The file as the runs of zorfe leave it: the header counted up by every run, and each run
// after the first adding the separator and its block, or nothing when it was abandoned.
std::string written(const RoundState& state, const std::vector<std::optional<LevelResult>>& runs,
                    int16_t level_field = 0) {
    // A level_field of 0 stands for "as many as there are runs", the value an undisturbed file
    // has. Passing another value gives a header that disagrees with the separators; a field of 0
    // itself cannot be made this way.
    std::string text =
        format_header(state, level_field ? level_field : static_cast<int16_t>(runs.size()));
    for (std::size_t run = 0; run < runs.size(); ++run) {
        // The separator is added even when the run has no block, so the number of runs can be read
        // back from the file as the separators plus one. With {first, second, nullopt} there are
        // two separators, hence three runs but two levels.
        if (run > 0) text += kLevelSeparator;
        if (runs[run]) text += format_level_block(*runs[run], state.nodes_per_level);
    }
    return to_file_text(text);
}

// Each case goes through the reader directly, which shows how many runs and levels it found, and
// then through the command line, which must be silent and give status 0.
TEST(RoundCheck, FilesThatZorfeWritesCheckClean) {
    const RoundState two = make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2, 3);
    const LevelResult first = level_of(15, {{2, 1, 7, 1, 6}, {0, 4, 0, 2, 3}});
    // All 10000 entries start out empty, that is abandoned, and only the first is given a level.
    // The file therefore holds one block and 9999 separators, and its level field is 10000, the
    // five-digit count the case is after.
    std::vector<std::optional<LevelResult>> five_digit_runs(10000);
    five_digit_runs.front() = first;
    const LevelResult second = level_of(20, {{1, 0, 5, 1, 8}, {3, 2, 2, 2, 2}});
    const LevelResult fourth = level_of(16, {{2, 1, 7, 1, 6}, {0, 4, 0, 2, 3}});
    const RoundState one = make_round({"SOLO"}, 1, 7);
    const RoundState four = make_round({"A", "B", "C", "D", "E"}, 4, 123);
    // Covers the signs: minutes are -5, and the first line's total is -9 because its only cell
    // that is not zero is its own. The third line has 99, the highest cell allowed, in its own
    // column and so a total of -99.
    const LevelResult of_four = level_of(-5, {{4, 9, 0, 0, 0, 1, 8},
                                              {0, 1, 2, 3, 4, 2, 2},
                                              {1, 0, 0, 99, 0, 3, 5},
                                              {0, 0, 0, 0, 0, 4, 2}});
    // The largest entrant table: fourteen names of seven characters, the longest a name may be.
    // The level played with it uses index 13, the last valid one.
    std::vector<std::string> fourteen;
    for (char c = 'A'; c < 'A' + kMaxEntrants; ++c) fourteen.push_back(std::string(7, c));

    // The two counts differ on purpose: runs includes the abandoned ones, levels counts only the
    // blocks stored in the file. A header alone is 1 run and 0 levels.
    struct Case {
        const char* what;
        std::string bytes;
        int runs;
        std::size_t levels;
    };
    const std::vector<Case> cases = {
        {"the worked example fixture", worked_example(), 2, 2},
        {"the worked example after its first run", written(two, {first}), 1, 1},
        {"... after an abandoned third run", written(two, {first, second, std::nullopt}), 3, 2},
        {"... and a fourth run", written(two, {first, second, std::nullopt, fourth}), 4, 3},
        {"a first run abandoned: the header alone", written(two, {std::nullopt}), 1, 0},
        {"a first run abandoned, then a level", written(two, {std::nullopt, second}), 2, 1},
        {"one node per level", written(one, {level_of(3, {{0, 4, 1, 2}})}), 1, 1},
        {"four nodes, a negative total and minutes",
         written(four, {of_four, std::nullopt,
                        level_of(-6, {{4, 9, 0, 0, 0, 1, 8},
                                      {0, 1, 2, 3, 4, 2, 2},
                                      {1, 0, 0, 99, 0, 3, 5},
                                      {0, 0, 0, 0, 0, 4, 2}})}),
         3, 2},
        {"no entrants, two runs abandoned",
         written(make_round({}, 2, 0), {std::nullopt, std::nullopt}), 2, 0},
        {"fourteen entrants of seven characters",
         written(make_round(fourteen, 1, 32767), {level_of(1, {{13, 0, 1, 2}})}), 1, 1},
        {"the same entrant on two colours",
         written(two, {level_of(9, {{1, 2, 3, 1, 2}, {1, 4, 5, 1, 2}})}), 1, 1},
        {"a level field one above the runs (an older version's update that went no further)",
         written(two, {first}, 2), 1, 1},
        {"a level field below the runs (runs killed before they counted it up)",
         written(two, {first, std::nullopt, std::nullopt}, 1), 3, 1},
        {"a level field of five digits", written(two, five_digit_runs), 10000, 1},
        {"a Ctrl-Z at the very end", written(two, {first, second}) + "\x1a", 2, 2},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RoundRead read = read_round(c.bytes);
        // Each problem found is reported as a failure of its own with its line, so a sound file
        // that is refused shows why; the status and output checked below would tell less.
        for (const RoundProblem& p : read.problems) ADD_FAILURE() << p.line << ": " << p.what;
        EXPECT_EQ(read.round.runs, c.runs);
        EXPECT_EQ(read.round.levels.size(), c.levels);
        const std::string path = dir.file("ROUND");
        write_file(path, c.bytes);
        const Outcome outcome = run({"--check", path});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
    }
}

// A level entered twice is told of, with the level it repeats, and changes no status; a
// level that differs from it in one figure anywhere is not.
TEST(RoundCheck, WarnsOfALevelThatRepeatsAnEarlierOne) {
    const RoundState two = make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2, 3);
    const LevelResult first = level_of(15, {{2, 1, 7, 1, 6}, {0, 4, 0, 2, 3}});
    const LevelResult second = level_of(20, {{1, 0, 5, 1, 8}, {3, 2, 2, 2, 2}});
    TempDir dir;
    const std::string path = dir.file("ROUND012.T03");
    // Level 1 comes back as run 4, after an abandoned run 3. The message numbers levels by run, so
    // it says level 4 although this is only the third block in the file.
    write_file(path, written(two, {first, second, std::nullopt, first}));
    Outcome outcome = run({"--check", path});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "zorfe: " + path +
                               ":18: warning: level 4 has the results of level 1 (a sheet "
                               "entered twice?)\n");
    // Against the first level these differ in the minutes, in an entrant, in a cell and in a
    // bonus. The changed cell also changes its row total, since level_of works that out, so the
    // file stays sound and only the comparison is tested.
    for (const LevelResult& near : {level_of(16, {{2, 1, 7, 1, 6}, {0, 4, 0, 2, 3}}),
                                    level_of(15, {{3, 1, 7, 1, 6}, {0, 4, 0, 2, 3}}),
                                    level_of(15, {{2, 1, 7, 1, 6}, {0, 4, 1, 2, 3}}),
                                    level_of(15, {{2, 1, 7, 1, 6}, {0, 4, 0, 2, 4}})}) {
        write_file(path, written(two, {first, second, near}));
        outcome = run({"--check", path});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
    }
}

// The levels compared with are those of the 256 runs before: a sheet entered again within
// them is found however many levels came and went before, one entered later is not.
TEST(RoundCheck, ALevelIsComparedWithTheLevelsOfThe256RunsBeforeIt) {
    // The same two-node round serves every case; only the list of levels changes.
    const RoundState two = make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2, 3);
    // Makes a level that no other k used here shares: the largest is 2000, so k % 30000 is k
    // itself and the minutes alone tell the levels apart. The remainders keep the minutes within
    // 16 bits and the cell within 0..99.
    auto level = [](int k) {
        return level_of(static_cast<int16_t>(k % 30000),
                        {{2, static_cast<int16_t>(k % 100), 7, 1, 6}, {0, 4, 0, 2, 3}});
    };
    // The repeat is run levels + 1, so the distance back is levels + 1 - again. For 300 and 45 it
    // is 301 - 45 = 256, just found; for 300 and 44 it is 257, just missed. The pairs with 2000
    // put the same edge (1745 and 1744) far into a longer file.
    const struct {
        int levels;  // distinct levels, runs 1 to levels
        int again;   // the run whose level the last one repeats
        bool found;
    } cases[] = {{300, 300 - 255, true}, {300, 300 - 256, false}, {2000, 1745, true},
                 {2000, 1744, false},    {2000, 1999, true},      {5, 1, true}};
    TempDir dir;
    const std::string path = dir.file("ROUND012.T03");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " then " + std::to_string(c.again));
        std::vector<std::optional<LevelResult>> levels;
        for (int k = 1; k <= c.levels; ++k) levels.push_back(level(k));
        levels.push_back(level(c.again));
        write_file(path, written(two, levels));
        const Outcome outcome = run({"--check", path});
        EXPECT_EQ(outcome.status, 0);
        const std::string said = "level " + std::to_string(c.levels + 1) +
                                 " has the results of level " + std::to_string(c.again);
        EXPECT_EQ(outcome.err.find(said) != std::string::npos, c.found) << outcome.err;
        // The search for the exact sentence could miss a warning that names another level. As all
        // the other levels are distinct, no warning of any kind may appear when the repeat is out
        // of reach.
        EXPECT_EQ(outcome.err.find("warning") != std::string::npos, c.found) << outcome.err;
    }
}

TEST(RoundCheck, ReadsTheWorkedExampleField_by_field) {
    const std::string bytes = worked_example();
    // The damage cases below cut the same fixture at fixed byte offsets, so a change of its length
    // has to be noticed: 39 bytes of header, 32 for the first block, 4 for the separator and 32
    // for the second block.
    ASSERT_EQ(bytes.size(), 107u);
    const RoundRead read = read_round(bytes);
    ASSERT_TRUE(read.ok());
    const RoundState& header = read.round.header;
    EXPECT_EQ(header.tournament_number, 3);
    EXPECT_EQ(header.entrant_count, 4);
    EXPECT_EQ(name_text(header.entrants[2]), "CHARLIE");
    EXPECT_EQ(header.level_number, 2);
    EXPECT_EQ(header.nodes_per_level, 2);
    // This has to stop the test when it fails, because levels[1] is read next.
    ASSERT_EQ(read.round.levels.size(), 2u);
    const StoredLevel& second = read.round.levels[1];
    // The line number is that of the block's minutes line: 3 header lines, 4 lines of level 1 and
    // 2 of separator come before it.
    EXPECT_EQ(second.line, 10u);
    EXPECT_EQ(second.run, 2);
    EXPECT_EQ(second.result.minutes, 20);
    // Two nodes fill only the first two slots; the rest of each array is expected to be zero.
    EXPECT_EQ(second.result.entrant, (ColourAssignment{1, 3, 0, 0}));
    EXPECT_EQ(second.result.frags[1], (FragRow{2, 2, 0, 0}));
    // The second 0 is a real total, 2 - 2 for entrant 3, whose own cell cancels the other one. The
    // last two zeros belong to unused slots.
    EXPECT_EQ(second.result.totals, (RowTotals{5, 0, 0, 0}));
    EXPECT_EQ(second.result.place[0], 1);
    EXPECT_EQ(second.result.bonus[1], 2);
}

// Each damaged file is the worked example with one piece changed (written with "\n" for
// CR LF); the messages are the exact lines --check gives after "FILE:".
TEST(RoundCheck, EachDamageGivesItsLineAndMessage) {
    const std::string sound = worked_example();
    const std::string first_run = sound.substr(0, 71);
    struct Case {
        const char* what;
        std::string bytes;
        // One line for each problem expected, in the order reported; a case may have several. A
        // problem missing, added or out of order fails the comparison.
        std::string messages;
    };
    auto with = [&](std::string_view from, std::string_view to) {
        return replaced(sound, crlf(from), crlf(to));
    };
    // Most changes break a single rule so that one message is left. The cell of 107, for example,
    // comes with a total of 106, which is 107 - 1, so that only the range is reported. Where the
    // level field is too high, the gap matters: 4 against 2 runs is refused, whereas one above the
    // runs is accepted in the sound files.
    const std::vector<Case> cases = {
        {"a colour line one item short", with("2 1 7 6 1 6\n", "2 1 7 6 1\n"),
         "5: a colour line holds 6 numbers (entrant, 2 cells, total, place, bonus); this one "
         "holds 5 items\n"},
        {"a block without its minutes line", with("15\n", ""),
         "4: the level block has no minutes line\n"},
        {"a minutes line of two items", with("20\n", "20 1\n"),
         "10: a minutes line holds 1 number; this one holds 2 items\n"},
        {"a non-number", with("2 1 7 6 1 6\n", "2 1 x 6 1 6\n"),
         "5: INDIGO cell 'x' is not a number\n"},
        {"bytes of a non-number are shown escaped", with("15\n", "1\x1b[2J\n"),
         "4: minutes '1\\x1B[2J' is not a number\n"},
        {"a number not written as zorfe writes it", with("15\n", "015\n"),
         "4: minutes '015' is not written as zorfe writes numbers (no plus sign, no leading "
         "zeros)\n"},
        {"a number beyond 16 bits", with("15\n", "40000\n"),
         "4: minutes '40000' is outside -32768..32767\n"},
        {"an entrant index outside the table", with("3 2 2 0 2 2\n", "4 2 2 0 2 2\n"),
         "12: entrant index 4 is outside the entrant table (0..3)\n"},
        {"a cell outside 0..99", with("2 1 7 6 1 6\n", "2 1 107 106 1 6\n"),
         "5: INDIGO cell 107 is outside 0..99\n"},
        {"a row total that does not add up", with("2 1 7 6 1 6\n", "2 1 7 8 1 6\n"),
         "5: row total 8 is not the row's cells added up with its own cell subtracted (6)\n"},
        {"a place and a bonus out of range on one line", with("0 4 0 4 2 3\n", "0 4 0 4 5 9\n"),
         "6: place 5 is outside 1..4\n6: bonus 9 is outside 2..8\n"},
        {"place 0 and bonus 1", with("1 0 5 5 1 8\n", "1 0 5 5 0 1\n"),
         "11: place 0 is outside 1..4\n11: bonus 1 is outside 2..8\n"},
        {"a block cut short by an empty line", with("3 2 2 0 2 2\n", ""),
         "10: level block cut short: an empty line after 1 of its 2 colour lines\n"},
        {"a block cut short by the end of the file", sound.substr(0, sound.size() - 15),
         "10: level block cut short: the file ends after 1 of its 2 colour lines\n"},
        {"a last line without its line end", first_run.substr(0, first_run.size() - 4),
         "4: level block cut short: the file ends after 1 of its 2 colour lines\n"
         "6: the last line has no line end\n"},
        {"a block without its closing empty line", sound.substr(0, sound.size() - 2),
         "12: the file ends without the empty line that closes the level block\n"},
        {"a block with a line too many", with("0 4 0 4 2 3\n", "0 4 0 4 2 3\n0 4 0 4 2 3\n"),
         "7: a level block ends with an empty line after its 2 colour lines; this line is not "
         "empty\n"},
        {"LF-only line ends", lf_only(sound),
         "1: line end of LF alone, not CR LF (12 more below)\n"},
        {"a carriage return inside a line", with("15\n", "1\r5\n"),
         "4: carriage return that is not part of a line end\n"},
        {"data after a Ctrl-Z", first_run + "\x1a" + sound.substr(71),
         "8: data after a Ctrl-Z, which ends the readable text: the rest of the file is lost to "
         "every reader\n"},
        {"a level field smaller than the blocks", with("2 2\n", "1 2\n"),
         "2: level field 1 is smaller than the number of level blocks in the file (2)\n"},
        {"a level field of 0", with("2 2\n", "0 2\n"),
         "2: level field 0 is not a count of runs (1 or more)\n"},
        {"one empty line of the separator missing", with("\n\n\n20\n", "\n\n20\n"),
         "7: 2 empty lines in a row; after the header or a level block there is an odd number: "
         "its own empty line and two for each level separator\n"},
        {"the whole separator missing", with("\n\n\n20\n", "\n20\n"),
         "8: a level block follows the previous one without the level separator (two empty "
         "lines) between them\n"},
        {"a line of blanks for an empty line", with("\n\n\n20\n", "\n \n\n20\n"),
         "8: a line of white space where an empty line belongs\n"},
        {"the header's empty line missing", with("2 2\n\n", "2 2\n"),
         "3: the header ends with an empty line; this line is not empty\n"},
        {"a name too long", with("ALPHA", "ALPHABET"),
         "1: name 'ALPHABET' is longer than 7 characters\n"},
        {"fewer names than entrants", with("DELTA ", ""), "1: 4 entrants, but 3 names\n"},
        {"more than 14 entrants", with("3 4 ", "3 15 "), "1: entrant count 15 is outside 0..14\n"},
        {"a negative tournament number", with("3 4 ", "-3 4 "),
         "1: tournament number -3 is negative\n"},
        {"no blank at the end of header line 1", with("DELTA \n", "DELTA\n"),
         "1: the line must end with a blank\n"},
        {"two blanks between items", with("2 1 7 6 1 6\n", "2 1  7 6 1 6\n"),
         "5: two blanks in a row; items are separated by one\n"},
        {"a tab between items", with("2 2\n", "2\t2\n"),
         "2: a tab or other white space where a single blank belongs\n"},
        {"nodes outside 1..4: the blocks cannot be read", with("2 2\n", "2 5\n"),
         "2: nodes per level 5 is outside 1..4\n"},
        {"a header cut short", sound.substr(0, 32),
         "1: the header is cut short: it has 1 of its 3 lines\n"},
        {"an empty file", "", "1: the file is empty\n"},
        {"header line 1 of the tournament number alone",
         with("3 4 ALPHA BRAVO CHARLIE DELTA ", "3 "),
         "1: header line 1 holds the tournament number, the entrant count and the names; this "
         "one holds 1 item\n"},
        {"header line 2 of three items", with("2 2\n", "2 2 7\n"),
         "2: header line 2 holds 2 numbers (the level field and the nodes per level); this one "
         "holds 3 items\n"},
        {"a line that begins with a blank", with("2 1 7 6 1 6\n", " 2 1 7 6 1 6\n"),
         "5: the line begins with a blank\n"},
        {"entrant indices in a round of no entrants",
         with("3 4 ALPHA BRAVO CHARLIE DELTA ", "3 0 "),
         "5: entrant index 2, but the round has no entrants\n"
         "6: entrant index 0, but the round has no entrants\n"
         "11: entrant index 1, but the round has no entrants\n"
         "12: entrant index 3, but the round has no entrants\n"},
        {"a level field two runs ahead of the separators", with("2 2\n", "4 2\n"),
         "2: level field 4 counts more runs than the file holds (2, one more than its level "
         "separators); no run of zorfe leaves that\n"},
    };
    TempDir dir;
    const std::string path = dir.file("ROUND012.T03");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path, c.bytes);
        const Outcome outcome = run({"--check", path});
        std::string expected;
        std::istringstream lines(c.messages);
        // Puts the path and a colon before every expected line, not just the first, since a case
        // may hold more than one message.
        for (std::string line; std::getline(lines, line);) expected += path + ":" + line + "\n";
        // Problems found in a file that could be read are the normal output, with status 1, and
        // the error output stays empty. Warnings and files that cannot be read go to the error
        // output instead.
        EXPECT_EQ(outcome.out, expected);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "");
    }
}

// The status is the highest any file earns: 0 for a sound file, 1 for problems, 2 for a file that
// cannot be read. A sound file adds no line to the report.
TEST(RoundCheck, ManyFilesOneReportAndTheWorstStatus) {
    TempDir dir;
    write_file(dir.file("good"), worked_example());
    // The piece is given with CR LF in full here because the text is searched as it stands,
    // without the conversion the damage cases use.
    write_file(dir.file("bad"), replaced(worked_example(), "15\r\n", "x\r\n"));
    const Outcome problems = run({"--check", dir.file("good"), dir.file("bad")});
    EXPECT_EQ(problems.status, 1);
    EXPECT_EQ(problems.out, dir.file("bad") + ":4: minutes 'x' is not a number\n");

    const Outcome unreadable =
        run({"--check", dir.file("bad"), dir.file("none"), dir.path(), dir.file("good")});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, dir.file("bad") + ":4: minutes 'x' is not a number\n");
    EXPECT_EQ(unreadable.err, "zorfe: " + dir.file("none") + ": no such file\nzorfe: " +
                                  dir.path() + ": is a folder, not a round file\n");
}

TEST(RoundCheck, AFileOfGarbageGivesABoundedReport) {
    std::string garbage = crlf("3 1 A \n1 1\n\n");
    // Every block has minutes that are not a number and a bonus of 9, outside 2..8, while its
    // total of -1 is right for a lone own cell of 1. With 5000 such blocks there are far more
    // problems than the report may hold.
    for (int i = 0; i < 5000; ++i) garbage += crlf("x\n0 1 -1 1 9\n\n\n\n");
    const RoundRead read = read_round(garbage);
    // Stops the test on a wrong count, so that back() below is not called on an empty list.
    ASSERT_EQ(read.problems.size(), 101u) << "100 problems, then the line that stops the report";
    EXPECT_EQ(read.problems.back().what, "too many problems; the rest of the file is not checked");
}

}  // namespace
}  // namespace zorfe::test
