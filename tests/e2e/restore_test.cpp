// zorfe --restore through the built binary: a saved level goes back into the round file
// as it is now, as the run it was typed for, with the level field and the separators as
// that run would have written them; a file that has moved on so that the level's place is
// not plain is refused and left as it is.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

using namespace worked_example;

constexpr const char* kKept = "ROUND012-T03.bak";

std::string separators(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kSeparator;
    return text;
}
// Blocks of three and four nodes, for the rounds that play them.
const std::string kBlockOf3 = "10\r\n0 1 2 3 4 1 2\r\n1 0 0 5 5 2 3\r\n2 4 4 0 8 3 4\r\n\r\n";
const std::string kBlockOf4 =
    "11\r\n0 0 1 1 1 3 1 8\r\n1 2 0 2 2 6 2 6\r\n2 3 3 1 3 8 3 4\r\n3 0 0 0 2 -2 4 2\r\n\r\n";
const std::string& block_of(int nodes) {
    return nodes == 3 ? kBlockOf3 : nodes == 4 ? kBlockOf4 : kBlock2;
}
// Level `level` as a run saves it when it cannot write it: the round's header with the
// level's number, then run 2's block (or a block of the round's other count of nodes).
std::string saved(int level, int nodes = 2) { return header(level, nodes) + block_of(nodes); }
const std::string kOtherBlock = "21\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n";
constexpr const char* kEarlierKept = "the copy that an earlier change kept\r\n";

TEST(Restore, ASavedLevelGoesBackAsTheRunItWasTypedFor) {
    const struct {
        const char* what;
        std::string before;  // the round file when the level is put back
        int level;           // of the saved level
        std::string after;   // the round file afterwards
        int nodes = 2;
    } cases[] = {
        {"the file as it was before the run", kAfterRun1, 2, kAfterRun2},
        {"a final Ctrl-Z, which goes as a recording run takes it", kAfterRun1 + "\x1A", 2,
         kAfterRun2},
        {"the run still counted as an abandoned one", header(2) + kBlock1 + kSeparator, 2,
         kAfterRun2},
        {"the run's separator in, its count not", kAfterRun1 + kSeparator, 2, kAfterRun2},
        {"later runs abandoned meanwhile: the place of run 2 is taken by nothing",
         header(3) + kBlock1 + separators(2), 2, kAfterRun3},
        {"a later run recorded meanwhile: into run 2's place, before it",
         header(3) + kBlock1 + separators(2) + kBlock1, 2, kAfterRun3 + kBlock1},
        {"a Ctrl-Z after a later run stays at the end",
         header(3) + kBlock1 + separators(2) + kBlock1 + "\x1A", 2, kAfterRun3 + kBlock1 + "\x1A"},
        {"run 1 of a round whose first run left the header alone", header(1), 1,
         header(1) + kBlock2},
        {"a much later run", header(9) + kBlock1 + separators(8), 10,
         header(10) + kBlock1 + separators(9) + kBlock2},
        // What a kill leaves: the separators count runs that the level field does not yet.
        // The field after the restore counts every run, whichever level goes in.
        {"a field behind its separators, a level among the runs",
         header(1) + kBlock1 + separators(2), 2, kAfterRun3},
        {"a field behind its separators, the level after the runs",
         header(1) + kBlock1 + separators(2), 4, header(4) + kBlock1 + separators(3) + kBlock2},
        {"a field behind its separators, the level after the field",
         header(2) + kBlock1 + separators(3), 3,
         header(4) + kBlock1 + separators(2) + kBlock2 + kSeparator},
        {"a round of three nodes", header(1, 3) + kBlockOf3, 2,
         header(2, 3) + kBlockOf3 + kSeparator + kBlockOf3, 3},
        {"a round of four nodes", header(2, 4) + kBlockOf4 + kSeparator, 2,
         header(2, 4) + kBlockOf4 + kSeparator + kBlockOf4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = std::string(kFileName) + ".level" + std::to_string(c.level);
        write_file(dir.file(kFileName), c.before);
        write_file(dir.file(name), saved(c.level, c.nodes));
        write_file(dir.file(kKept), kEarlierKept);
        const RunResult run = run_zorfe(dir.path(), {"--restore", name}, "");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err,
                  "zorfe: ROUND012.T03: level " + std::to_string(c.level) + " restored from " +
                      name + ", which was removed; the file as it was is kept as " + kKept + "\n");
        EXPECT_EQ(read_file(dir.file(kFileName)), c.after);
        EXPECT_EQ(read_file(dir.file(kKept)), c.before);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{kKept, kFileName}));
        EXPECT_EQ(run_zorfe(dir.path(), {"--check", kFileName}, "").out, "");
        const RunResult levels = run_zorfe(dir.path(), {"--levels", kFileName}, "");
        const std::string minutes = block_of(c.nodes).substr(0, 2);
        EXPECT_NE(
            levels.out.find("\nLevel " + std::to_string(c.level) + ": " + minutes + " minutes\n"),
            std::string::npos)
            << levels.out;
    }
}

TEST(Restore, TheFirstLevelOfARoundWithNoFileBecomesTheFile) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03.level1"), kAfterRun1);
    const RunResult run = run_zorfe(dir.path(), {"--restore", "ROUND012.T03.level1"}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "zorfe: ROUND012.T03: level 1 restored from ROUND012.T03.level1, which "
              "was removed\n");
    EXPECT_EQ(read_file(dir.file(kFileName)), kAfterRun1);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kFileName});
}

TEST(Restore, ALevelWhosePlaceIsNotPlainIsRefusedAndNothingChanges) {
    const std::string level2 = "ROUND012.T03.level2";
    const struct {
        const char* what;
        std::string saved_name;
        std::optional<std::string> before;
        std::string saved_bytes;
        int status;
        std::string err;
    } cases[] = {
        {"run 2 holds other results", level2, header(2) + kBlock1 + kSeparator + kOtherBlock,
         saved(2), 2,
         "ROUND012.T03: level 2 holds other results than ROUND012.T03.level2; nothing was "
         "changed (zorfe --levels ROUND012.T03 shows both)"},
        {"run 2 holds it already", level2, kAfterRun2, saved(2), 0,
         "ROUND012.T03: level 2 is in it already, as ROUND012.T03.level2 holds it; nothing "
         "was changed"},
        // One run past the runs is the next run; two and more have no known place.
        {"the file holds too few runs", "ROUND012.T03.level3", kAfterRun1, saved(3), 2,
         "ROUND012.T03: holds 1 run, so the place of level 3 in it is not known; nothing was "
         "changed"},
        {"the file holds far too few runs", "ROUND012.T03.level5", kAfterRun1, saved(5), 2,
         "ROUND012.T03: holds 1 run, so the place of level 5 in it is not known; nothing was "
         "changed"},
        {"too few runs behind a field that counts fewer", "ROUND012.T03.level5",
         header(1) + kBlock1 + separators(2), saved(5), 2,
         "ROUND012.T03: holds 3 runs, so the place of level 5 in it is not known; nothing was "
         "changed"},
        {"the highest level a name may give, far past the runs", "ROUND012.T03.level32767",
         kAfterRun1, saved(32767), 2,
         "ROUND012.T03: holds 1 run, so the place of level 32767 in it is not known; nothing "
         "was changed"},
        {"a level past the highest", "ROUND012.T03.level32768", kAfterRun1, saved(2), 2,
         "ROUND012.T03.level32768: is not the name of a saved level (such as "
         "ROUND012.T03.level5)"},
        {"a second name's number past the highest", "ROUND012.T03.level2-1000", kAfterRun1,
         saved(2), 2,
         "ROUND012.T03.level2-1000: is not the name of a saved level (such as "
         "ROUND012.T03.level5)"},
        {"level 0", "ROUND012.T03.level0", kAfterRun1, saved(2), 2,
         "ROUND012.T03.level0: is not the name of a saved level (such as ROUND012.T03.level5)"},
        {"a round of another count of nodes", level2, kAfterRun1, saved(2, 3), 2,
         "ROUND012.T03: is not the round that ROUND012.T03.level2 was saved from (its header "
         "differs); nothing was changed"},
        {"another round", level2, "3 4 ALPHA BRAVO CHARLIE ECHO \r\n1 2\r\n\r\n" + kBlock1,
         saved(2), 2,
         "ROUND012.T03: is not the round that ROUND012.T03.level2 was saved from (its header "
         "differs); nothing was changed"},
        {"no round file for a later level", level2, std::nullopt, saved(2), 2,
         "ROUND012.T03: no such file"},
        {"a saved file of another level", level2, kAfterRun1, saved(3), 2,
         "ROUND012.T03.level2: does not hold level 2 as zorfe saves a level it could not "
         "write"},
        {"a saved file as earlier versions saved it", level2, kAfterRun1, kSeparator + kBlock2, 2,
         "ROUND012.T03.level2: does not hold level 2 as zorfe saves a level it could not write "
         "(one saved by an earlier version is appended by hand, then checked with zorfe "
         "--check)"},
        {"a name that is no saved level's", "ROUND012.T03", kAfterRun1, kAfterRun1, 2,
         "ROUND012.T03: is not the name of a saved level (such as ROUND012.T03.level5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.before) {
            write_file(dir.file(kFileName), *c.before);
        }
        write_file(dir.file(c.saved_name), c.saved_bytes);
        const std::vector<std::string> names = dir.entries();
        const RunResult run = run_zorfe(dir.path(), {"--restore", c.saved_name}, "");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "zorfe: " + c.err + "\n");
        if (c.before) {
            EXPECT_EQ(read_file(dir.file(kFileName)), *c.before);
        }
        EXPECT_EQ(read_file(dir.file(c.saved_name)), c.saved_bytes);
        EXPECT_EQ(dir.entries(), names);
    }
}

// What a failed run says and what --restore then makes of it, end to end.
TEST(Restore, TheMessageOfAFailedRunNamesTheCommandThatPutsItBack) {
    TempDir dir;
    write_file(dir.file(kFileName), kAfterRun1);
    // Room for the separator, none for the block.
    const RunResult failed =
        run_launch({dir.path(), {"3", "12"}, ZORFE_BINARY, {}, kAfterRun1.size() + 10}, kRun2Input);
    EXPECT_EQ(failed.status, 255);
    EXPECT_NE(failed.err.find("the level is saved in ROUND012.T03.level2 (put it back with "
                              "zorfe --restore ROUND012.T03.level2, or type it again)"),
              std::string::npos)
        << failed.err;
    const RunResult restore = run_zorfe(dir.path(), {"--restore", "ROUND012.T03.level2"}, "");
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(read_file(dir.file(kFileName)), kAfterRun2);
}

// Level 2 failing three times over, each time with the file as before the run: the first
// save takes the level's name, the next ones -2 and -3; any one of them goes back.
TEST(Restore, ALevelSavedAgainTakesTheNextFreeName) {
    TempDir dir;
    write_file(dir.file(kFileName), kAfterRun1);
    const std::vector<std::string> names = {"ROUND012.T03.level2", "ROUND012.T03.level2-2",
                                            "ROUND012.T03.level2-3"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const RunResult failed = run_launch(
            {dir.path(), {"3", "12"}, ZORFE_BINARY, {}, kAfterRun1.size() + 10}, kRun2Input);
        EXPECT_EQ(failed.status, 255);
        EXPECT_NE(failed.err.find("the level is saved in " + name +
                                  " (put it back with zorfe "
                                  "--restore " +
                                  name + ","),
                  std::string::npos)
            << failed.err;
        EXPECT_EQ(read_file(dir.file(name)), saved(2));
    }
    EXPECT_EQ(read_file(dir.file(kFileName)), kAfterRun1);
    const RunResult restore = run_zorfe(dir.path(), {"--restore", names[2]}, "");
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(read_file(dir.file(kFileName)), kAfterRun2);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{kKept, kFileName, names[0], names[1]}));
    // The other two hold what is in the file now.
    const RunResult again = run_zorfe(dir.path(), {"--restore", names[1]}, "");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "zorfe: ROUND012.T03: level 2 is in it already, as " + names[1] +
                             " holds it; nothing was changed\n");
}

// The names a failed run may save level 2 under run from ROUND012.T03.level2 to
// ROUND012.T03.level2-100; with all of them taken, it says the level was not saved.
TEST(Restore, TheSavedNamesRunOutAfterAHundred) {
    const std::string base = "ROUND012.T03.level2";
    const struct {
        int taken;  // names taken before the run: the base, then -2, -3, ...
        std::string saved_as;
    } cases[] = {{1, base + "-2"}, {99, base + "-100"}, {100, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        TempDir dir;
        write_file(dir.file(kFileName), kAfterRun1);
        for (int i = 1; i <= c.taken; ++i)
            write_file(dir.file(i == 1 ? base : base + "-" + std::to_string(i)), "");
        const RunResult failed = run_launch(
            {dir.path(), {"3", "12"}, ZORFE_BINARY, {}, kAfterRun1.size() + 10}, kRun2Input);
        EXPECT_EQ(failed.status, 255);
        EXPECT_EQ(read_file(dir.file(kFileName)), kAfterRun1);
        if (c.saved_as.empty()) {
            EXPECT_NE(failed.err.find("it could not be saved beside it either (File exists): "
                                      "type it again"),
                      std::string::npos)
                << failed.err;
            EXPECT_EQ(dir.entries().size(), 101u);
        } else {
            EXPECT_NE(failed.err.find("the level is saved in " + c.saved_as + " "),
                      std::string::npos)
                << failed.err;
            EXPECT_EQ(read_file(dir.file(c.saved_as)), saved(2));
        }
    }
}

}  // namespace
}  // namespace zorfe::test
