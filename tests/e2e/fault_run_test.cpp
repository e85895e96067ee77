// The built zorfe against a hostile environment: a file size limit, the round file
// replaced, removed or cut short between two keys, bodies that a reader would reject,
// a run killed while it registers the round, failing syncs and closes, left-over copies
// and hard links. After each run the exit status and the message must say what the round
// file holds, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

// The expected messages spell this name out, so a different worked example means changing those
// texts too. The helper names here repeat the worked example's names one by one because kBlock2
// means something else in this file.
constexpr const char* kName = worked_example::kFileName;
// These two arguments lead the run to ROUND012.T03. The 3 is also the first number of the header,
// as the headers typed out below show.
const std::vector<std::string> kArgs = {"3", "12"};
const std::string& kFirstRun = worked_example::kRun1Input;
const std::string& kSecondLevel = worked_example::kRun2Input;
// The limits and sizes below rest on byte counts: header(1) takes 39 bytes, this block 32 and a
// separator 4. A round with one block is therefore 71 bytes, 75 once a second run is counted, and
// 107 with that run's block in. A header of two digits adds one byte.
const std::string& kBlock1 = worked_example::kBlock1;
const std::string& kSeparator = worked_example::kSeparator;
// Run 2's block with the separator before it, as a later run appends it.
const std::string kBlock2 = kSeparator + worked_example::kBlock2;
using worked_example::header;

// Standard error is compared whole with this text, so an extra line from the run fails a test as
// surely as a wrong word.
std::string message(const std::string& text) { return "zorfe: " + text + "\n"; }

std::string separators(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kSeparator;
    return text;
}
// The worked example's first level, then runs abandoned up to run `runs`.
std::string runs_after_level_1(int runs) { return header(runs) + kBlock1 + separators(runs - 1); }

// What a run saves beside the round file when it cannot write level 2 into it: a round of
// its own, the header with the level's number, and the block.
const std::string kSaved2 = header(2) + kBlock2.substr(kSeparator.size());
// The name appears twice because the hint holds a command that can be typed as it stands. The
// callers put their own joint before it, a semicolon and a blank.
std::string saved_hint(const std::string& saved) {
    return "the level is saved in " + saved + " (put it back with zorfe --restore " + saved +
           ", or type it again)";
}

TEST(FaultRun, FileSizeLimitIsAnOrdinaryWriteError) {
    const std::string saved = "; " + saved_hint("ROUND012.T03.level2");
    const struct {
        const char* what;
        std::optional<std::string> before;
        std::string input;
        rlim_t limit;
        int status;
        std::string err;
        std::optional<std::string> saved;  // ROUND012.T03.level2
    } cases[] = {
        {"the level block", header(1) + kBlock1, kSecondLevel, 100, 255,
         "ROUND012.T03: level 2 not recorded: it could not be written (File too large); the "
         "round file is as it was before the run" +
             saved,
         kSaved2},
        // The Ctrl-Z at the end is written over by the separator, and must come back.
        {"the level block after a final Ctrl-Z", header(1) + kBlock1 + "\x1A", kSecondLevel, 100,
         255,
         "ROUND012.T03: level 2 not recorded: it could not be written (File too large); the "
         "round file is as it was before the run" +
             saved,
         kSaved2},
        {"the level separator", header(1) + kBlock1, kSecondLevel, 73, 2,
         "ROUND012.T03: could not be updated: File too large", std::nullopt},
        {"the level separator over a final Ctrl-Z", header(1) + kBlock1 + "\x1A", kSecondLevel, 73,
         2, "ROUND012.T03: could not be updated: File too large", std::nullopt},
        // No room for a byte more: nothing at all goes in, and the status says so.
        {"a file size limit of 0", header(1) + kBlock1, kSecondLevel, 0, 2,
         "ROUND012.T03: could not be updated: File too large", std::nullopt},
        {"the header rewritten at 9 to 10", runs_after_level_1(9), kSecondLevel, 71, 2,
         "ROUND012.T03: could not be updated: File too large", std::nullopt},
        {"the header of a new round", std::nullopt, kFirstRun, 20, 2,
         "ROUND012.T03: cannot be created: File too large; no round file was "
         "left",
         std::nullopt},
        {"the first level of a new round", std::nullopt, kFirstRun, 50, 255,
         "ROUND012.T03: level 1 not recorded: it could not be written (File too large); the "
         "round file is as it was before the run; it could not be saved beside it either (File "
         "too large): type it again",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.before) write_file(dir.file(kName), *c.before);
        const RunResult run = run_launch({dir.path(), kArgs, ZORFE_BINARY, {}, c.limit}, c.input);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, message(c.err));
        std::vector<std::string> names;
        if (c.before) {
            names.push_back(kName);
            EXPECT_EQ(read_file(dir.file(kName)), *c.before);
        }
        if (c.saved) {
            names.push_back("ROUND012.T03.level2");
            EXPECT_EQ(read_file(dir.file("ROUND012.T03.level2")), *c.saved);
        }
        EXPECT_EQ(dir.entries(), names);
    }
}

// A sync tool or an editor that saves by rename can put another file in the place of the
// round file while a run is open: the level must not go into a file that nobody reads.
TEST(FaultRun, RoundFileReplacedRemovedOrChangedBetweenTwoKeys) {
    // The level field 5 fits neither the file before the run (1) nor the counted one (2), so the
    // bytes found at the end tell whose file stands under the name.
    const std::string other = header(5) + kBlock1;
    const struct {
        const char* what;
        // A plain function pointer takes just lambdas without captures, so the replacement bytes
        // come in as a parameter that most of these lambdas leave unnamed.
        void (*act)(const std::string& path, const std::string& other);
        const char* why;
        // The bytes expected under the round file's name afterwards; no value means that the name
        // must be gone.
        std::optional<std::string> after;
    } cases[] = {
        {"replaced by rename",
         [](const std::string& path, const std::string& bytes) {
             // Writing beside the file and renaming gives the name a new inode. The run still
             // holds the old one open, and a write through that descriptor would succeed without a
             // trace in the folder.
             write_file(path + ".new", bytes);
             // A failed ASSERT inside a lambda returns from the lambda alone, so the case goes on
             // and fails again at its later checks.
             ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
         },
         "was replaced by another file", other},
        {"removed", [](const std::string& path, const std::string&) { unlink(path.c_str()); },
         "was removed", std::nullopt},
        {"cut short",
         [](const std::string& path, const std::string&) {
             // The inode stays the same here, so comparing the open file with the name shows
             // nothing; the size gives the change away. The 75 in the message is 71 bytes plus the
             // separator of 4.
             ASSERT_EQ(truncate(path.c_str(), 0), 0);
         },
         "changed its size from 75 to 0 bytes (another program wrote to it or cut it short)", ""},
        {"written to",
         [](const std::string& path, const std::string&) {
             // O_APPEND puts the byte after the 75 already there. The expected content keeps the
             // header at 2 and the separator: once the file has changed, the run does not take
             // back its own count either.
             const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(write(fd, "x", 1), 1);
             close(fd);
         },
         "changed its size from 75 to 76 bytes (another program wrote to it or cut it short)",
         header(2) + kBlock1 + kSeparator + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file(kName);
        write_file(path, header(1) + kBlock1);
        ZorfeProcess run({dir.path(), kArgs, ZORFE_BINARY, {}, RLIM_INFINITY});
        // The first key alone makes the run count itself in the file; the rest is held back so
        // that the change falls between that update and the writing of the block.
        run.send(kSecondLevel.substr(0, 1));
        // Both conditions are needed. The content shows that the separator and the count are in,
        // and the wait for input that the run is not in the middle of a step when the file
        // changes.
        ASSERT_TRUE(wait_until([&] {
            // Counted up, and waiting for the next key.
            return read_file(path) == header(2) + kBlock1 + kSeparator && run.waiting_for_input();
        }));
        // The action runs in the test's own process, so it is complete before the remaining keys
        // are sent.
        c.act(path, other);
        run.send(kSecondLevel.substr(1));
        const RunResult result = run.finish();
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.err,
                  message(std::string("ROUND012.T03: level 2 not recorded: the round file ") +
                          c.why + " during the run, so nothing was written into it; " +
                          saved_hint("ROUND012.T03.level2")));
        if (c.after) {
            EXPECT_EQ(read_file(path), *c.after);
        } else {
            EXPECT_FALSE(file_exists(path));
        }
        // The saved level carries number 2 although the file under the round's name may hold
        // another field by now, or be gone.
        EXPECT_EQ(read_file(dir.file("ROUND012.T03.level2")), kSaved2);
    }
}

// What a reader would hide, tear or misplace is refused, named at its line in the words
// of zorfe --check, and the file is left as it was; so is a header that cannot be read in
// full, read line by line as the checker reads it, never with items of the lines after it.
TEST(FaultRun, DamagedBodiesAreRefusedAsTheCheckerNamesThem) {
    const std::string second = "\r\n\r\n20\r\n1 0 5 5 1 8\r\n";
    enum Where { kBody, kHeader, kHeaderOnlyForRuns };
    const struct {
        const char* what;
        std::string bytes;
        int line;
        std::string problem;
        Where where = kBody;
    } cases[] = {
        {"names that run short", "3 4 ALPHA BRAVO CHARLIE \r\n1 2\r\n\r\n" + kBlock1, 1,
         "4 entrants, but 3 names", kHeader},
        {"a level field that cannot be counted up", runs_after_level_1(32767), 2,
         "level field 32767 cannot be counted up", kHeaderOnlyForRuns},
        {"Ctrl-Z inside a block",
         header(2) + "15\r\n\x1A"
                     "2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n",
         5,
         "data after a Ctrl-Z, which ends the readable text: the rest of the file is lost to "
         "every reader"},
        {"Ctrl-Z between blocks", header(3) + kBlock1 + "\x1A" + kBlock2, 8,
         "data after a Ctrl-Z, which ends the readable text: the rest of the file is lost to "
         "every reader"},
        {"only the minutes", header(1) + "15\r\n", 4,
         "level block cut short: the file ends after 0 of its 2 colour lines"},
        {"a colour line missing", header(2) + kBlock1 + second, 10,
         "level block cut short: the file ends after 1 of its 2 colour lines"},
        {"cut inside a line", header(2) + kBlock1 + second + "3 2 2", 10,
         "level block cut short: the file ends after 1 of its 2 colour lines"},
        {"cut between CR and LF", header(2) + kBlock1 + second + "3 2 2 0 2 2\r", 10,
         "level block cut short: the file ends after 1 of its 2 colour lines"},
        {"no closing empty line", header(2) + kBlock1 + second + "3 2 2 0 2 2\r\n", 12,
         "the file ends without the empty line that closes the level block"},
        {"last line without its line end", header(2) + kBlock1 + "\r\n\r\n2", 10,
         "the last line has no line end"},
        {"the nodes field below the blocks' nodes", header(1, 1) + kBlock1, 6,
         "a level block ends with an empty line after its 1 colour line; this line is not empty"},
        {"the nodes field above the blocks' nodes", header(2, 3) + kBlock1 + kBlock2, 4,
         "level block cut short: an empty line after 2 of its 3 colour lines"},
        {"a block without its minutes line",
         header(2) + kBlock1 + "\r\n\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n", 10,
         "the level block has no minutes line"},
        {"a separator of one empty line between blocks",
         header(2) + kBlock1 + "\r\n" + kBlock2.substr(4), 7,
         "2 empty lines in a row; after the header or a level block there is an odd number: its "
         "own empty line and two for each level separator"},
        {"a stray CR", header(2) + "15\r\n2 1 7 6\r 1 6\r\n0 4 0 4 2 3\r\n\r\n", 5,
         "carriage return that is not part of a line end"},
        {"level field below the blocks", header(1) + kBlock1 + kBlock2, 2,
         "level field 1 is smaller than the number of level blocks in the file (2)"},
        // Runs are counted by their separators: a field two ahead of them would number the
        // next level as no reader numbers it.
        {"a level field two ahead of the runs", header(4) + kBlock1 + kSeparator, 2,
         "level field 4 counts more runs than the file holds (2, one more than its level "
         "separators); no run of zorfe leaves that"},
        {"an empty line too many", header(2) + kBlock1 + "\r\n", 7,
         "2 empty lines in a row; after the header or a level block there is an odd number: its "
         "own empty line and two for each level separator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir.file(kName), c.bytes);
        const RunResult run = run_zorfe(dir.path(), kArgs, kSecondLevel);
        EXPECT_EQ(run.status, 2);
        const std::string where = std::string(kName) + ":" + std::to_string(c.line) + ": ";
        const std::string after = c.where != kBody
                                      ? ""
                                      : "; a level appended to it would be lost or misplaced, "
                                        "so nothing was written (zorfe --check lists every "
                                        "problem)";
        EXPECT_EQ(run.err, message(where + c.problem + after));
        EXPECT_EQ(read_file(dir.file(kName)), c.bytes);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
        if (c.where == kHeaderOnlyForRuns) continue;
        const RunResult check = run_zorfe(dir.path(), {"--check", kName}, "");
        EXPECT_NE(check.out.find(where + c.problem + "\n"), std::string::npos) << check.out;
    }
}

// A header in another form than the one zorfe writes, read as its items: recorded onto,
// the header written again as zorfe writes it and the body kept byte for byte; or, where
// it could hide, tear or misplace the level, refused in the checker's words.
TEST(FaultRun, HeaderFormsAreRecordedOntoOrRefused) {
    const std::string names = "ALPHA BRAVO CHARLIE DELTA ";
    // Run 1 with a line end of LF alone, which a run keeps as it is, and run 2 abandoned.
    const std::string body = "15\n" + kBlock1.substr(4) + kSeparator;
    const std::string refused =
        "; a level appended to it would be lost or misplaced, so nothing was written (zorfe "
        "--check lists every problem)";
    const struct {
        const char* what;
        std::string header;
        std::string tail;          // after the header, kept as it stands
        std::string after_header;  // recorded: the header written again; else empty
        std::string refusal;       // refused: the message after "ROUND012.T03:"
    } cases[] = {
        {"the names over two lines", "3 4 ALPHA BRAVO \r\nCHARLIE DELTA \r\n2 2\r\n\r\n", body,
         header(3), ""},
        {"the whole header on one line", "3 4 " + names + "2 2\r\n\r\n", body, header(3), ""},
        {"a plus sign on the level field", "3 4 " + names + "\r\n+2 2\r\n\r\n", body, header(3),
         ""},
        {"a plus sign on the tournament", "+3 4 " + names + "\r\n2 2\r\n\r\n", body, header(3), ""},
        {"minus zero as the tournament", "-0 4 " + names + "\r\n2 2\r\n\r\n", body,
         "0 4 " + names + "\r\n3 2\r\n\r\n", ""},
        {"a leading zero on the level field", "3 4 " + names + "\r\n02 2\r\n\r\n", body, header(3),
         ""},
        {"the nodes on a line of their own", "3 4 " + names + "\r\n2\r\n2\r\n\r\n", body, header(3),
         ""},
        {"LF alone and tabs", "3\t4 " + names + "\n\t2 2\n\n", body, header(3), ""},
        {"names that run short", "3 4 ALPHA BRAVO CHARLIE \r\n2 2\r\n\r\n", body, "",
         "1: 4 entrants, but 3 names"},
        {"a nodes field that disagrees with the blocks", "3 4 " + names + "\r\n+2 3\r\n\r\n", body,
         "", "4: level block cut short: an empty line after 2 of its 3 colour lines" + refused},
        {"a Ctrl-Z inside the header", "3 4 ALPHA\x1a BRAVO CHARLIE DELTA \r\n+2 2\r\n\r\n", body,
         "",
         "1: data after a Ctrl-Z, which ends the readable text: the rest of the file is lost to "
         "every reader" +
             refused},
        {"a name beyond the limits", "3 4 ALPHA BRAVO CHARLIE DELTAFOX \r\n+2 2\r\n\r\n", body, "",
         "1: name 'DELTAFOX' is longer than 7 characters"},
        {"a level field that would wrap", "3 4 " + names + "\r\n+32767 2\r\n\r\n",
         body + separators(32765), "", "2: level field 32767 cannot be counted up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string before = c.header + c.tail;
        write_file(dir.file(kName), before);
        const RunResult run = run_zorfe(dir.path(), kArgs, kSecondLevel);
        if (!c.after_header.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(read_file(dir.file(kName)), c.after_header + c.tail + kBlock2);
        } else {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "zorfe: ROUND012.T03:" + c.refusal + "\n");
            EXPECT_EQ(read_file(dir.file(kName)), before);
        }
    }
}

// A problem that does not stand in the way of the level stays as it was: the run records,
// adds no problem, and says which ones the file already had.
TEST(FaultRun, ProblemsThatDoNotHideTheLevelAreKeptAndTold) {
    // This heading is expected where the run has problems to tell; the bonus case has none to tell
    // and goes without it.
    const std::string kept = "ROUND012.T03: problems it already had, left as they were:";
    const std::string lf_body = "15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n";
    const std::string white = kBlock1 + " \r\n\t\r\n" + kBlock1 + " \r\n \r\n";
    // The last number of the first colour line is 9 where block 1 has 6. The checker reports it,
    // but the run is expected to say nothing about it.
    const std::string wrong_bonus = "15\r\n2 1 7 6 1 9\r\n0 4 0 4 2 3\r\n\r\n";
    const struct {
        const char* what;
        std::string before, after;
        int level;
        std::vector<std::string> told;           // the lines before the closing one
        // Needed where the run itself removes a problem: writing the header again gives its lines
        // CR LF, so the checker has less to report afterwards than before.
        std::optional<std::string> check_after;  // when not what --check gave before
    } cases[] = {
        {"line ends of LF alone",
         header(1) + lf_body,
         header(2) + lf_body + kBlock2,
         2,
         {kept, "ROUND012.T03:4: line end of LF alone, not CR LF (3 more below)"},
         {}},
        {"one line end of LF alone",
         header(2) + kBlock1 + "\r\n\n",
         header(3) + kBlock1 + "\r\n\n" + kBlock2,
         3,
         {kept, "ROUND012.T03:9: line end of LF alone, not CR LF"},
         {}},
        {"LF alone in the header too, which is written again",
         "3 4 ALPHA BRAVO CHARLIE DELTA \n1 2\n\n" + lf_body,
         header(2) + lf_body + kBlock2,
         2,
         {kept, "ROUND012.T03:4: line end of LF alone, not CR LF (3 more below)"},
         "ROUND012.T03:4: line end of LF alone, not CR LF (3 more below)\n"},
        {"separators of white space",
         header(3) + white,
         header(4) + white + kBlock2,
         4,
         {kept, "ROUND012.T03:8: a line of white space where an empty line belongs",
          "ROUND012.T03:9: a line of white space where an empty line belongs",
          "ROUND012.T03:14: a line of white space where an empty line belongs",
          "ROUND012.T03: and 1 more (zorfe --check lists them)"},
         {}},
        // A run looks at where the runs and blocks stand, not at the values in them.
        {"a bonus out of range",
         header(1) + wrong_bonus,
         header(2) + wrong_bonus + kBlock2,
         2,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir.file(kName), c.before);
        const RunResult check_before = run_zorfe(dir.path(), {"--check", kName}, "");
        // Guards the case itself: with nothing to report beforehand, the comparison at the end
        // would prove nothing.
        EXPECT_NE(check_before.out, "");
        const RunResult run = run_zorfe(dir.path(), kArgs, kSecondLevel);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string told;
        // The program's name stands before each line that is told, not just before the first.
        for (const std::string& line : c.told) told += message(line);
        EXPECT_EQ(run.err,
                  told + message("ROUND012.T03: level " + std::to_string(c.level) + " recorded"));
        EXPECT_EQ(read_file(dir.file(kName)), c.after);
        const RunResult check_after = run_zorfe(dir.path(), {"--check", kName}, "");
        // The report can stay the same to the letter because the header keeps its three lines and
        // the new block goes in at the end, so no line number moves, and the appended lines bring
        // no problem of their own.
        EXPECT_EQ(check_after.out, c.check_after.value_or(check_before.out));
    }
}

TEST(FaultRun, SoundBodiesAreAppendedToAndMendedOnesMended) {
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"as written", header(1) + kBlock1, header(2) + kBlock1 + kBlock2},
        {"a final Ctrl-Z", header(1) + kBlock1 + "\x1A\x1A", header(2) + kBlock1 + kBlock2},
        {"a header with LF alone", "3 4 ALPHA BRAVO CHARLIE DELTA \n1 2\n\n" + kBlock1,
         header(2) + kBlock1 + kBlock2},
        {"abandoned runs after a block", header(2) + kBlock1 + kSeparator,
         header(3) + kBlock1 + kSeparator + kBlock2},
        // Left by a run killed after it counted the field up, before its separator: that
        // run's separator is added, so that every command numbers the runs alike.
        {"a level field counted up without its separator", header(3) + kBlock1 + kSeparator,
         header(4) + kBlock1 + kSeparator + kSeparator + kBlock2},
        // Left by a run killed after its separator, before it counted the field up.
        {"a separator that the level field does not count", header(1) + kBlock1 + kSeparator,
         header(3) + kBlock1 + kSeparator + kBlock2},
        // Left by runs killed there one after another: the separators hold.
        {"separators of three runs that the level field does not count",
         header(1) + kBlock1 + separators(3), header(5) + kBlock1 + separators(3) + kBlock2},
        {"abandoned runs and no block", header(2) + kSeparator, header(3) + kSeparator + kBlock2},
        {"the highest level field that can be counted up", runs_after_level_1(32766),
         runs_after_level_1(32767) + kBlock2.substr(kSeparator.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir.file(kName), c.before);
        const RunResult run = run_zorfe(dir.path(), kArgs, kSecondLevel);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_file(dir.file(kName)), c.after);
        const RunResult check = run_zorfe(dir.path(), {"--check", kName}, "");
        EXPECT_EQ(check.out, "");
    }
}

// A run killed while the names are typed leaves no round file: the file appears only with
// its header. An empty one that an earlier version left is taken as new, and never
// removed by a run that did not make it.
TEST(FaultRun, RunKilledDuringRegistrationLeavesTheRoundOpen) {
    TempDir dir;
    const std::string path = dir.file(kName);
    {
        ZorfeProcess run({dir.path(), kArgs, ZORFE_BINARY, {}, RLIM_INFINITY});
        run.send("y\n4\nALPHA\n");
        ASSERT_TRUE(wait_until([&] { return run.waiting_for_input(); }));
        run.kill(SIGKILL);
        EXPECT_EQ(run.finish().status, 128 + SIGKILL);
    }
    EXPECT_FALSE(file_exists(path));
    RunResult next = run_zorfe(dir.path(), kArgs, kFirstRun);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, message("ROUND012.T03: level 1 recorded"));
    EXPECT_EQ(read_file(path), header(1) + kBlock1);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});

    write_file(path, "");
    next = run_zorfe(dir.path(), kArgs, "y\n4\nALPHA\n");
    EXPECT_EQ(next.status, 2) << next.err;
    EXPECT_EQ(next.err, message("ROUND012.T03: input ended before the name of player #2 was "
                                "given; the empty round file was left as it was"));
    EXPECT_TRUE(file_exists(path));
    EXPECT_EQ(read_file(path), "");
    next = run_zorfe(dir.path(), kArgs, kFirstRun);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(read_file(path), header(1) + kBlock1);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
}

// A file that another program made under the round file's name while the entrants were
// typed is no part of the round: nothing is written into it or over it, and it stays.
TEST(FaultRun, AFileMadeUnderTheNameWhileTheRoundIsSetUpIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.file(kName);
    ZorfeProcess run({dir.path(), kArgs, ZORFE_BINARY, {}, RLIM_INFINITY});
    run.send("y\n4\nALPHA\n");
    ASSERT_TRUE(wait_until([&] { return run.waiting_for_input(); }));
    write_file(path, "junk\n");
    run.send(kFirstRun.substr(std::string("y\n4\nALPHA\n").size()));
    const RunResult result = run.finish();
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, message("ROUND012.T03: was created by another program meanwhile"));
    EXPECT_EQ(read_file(path), "junk\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
}

// A terminate signal during the level ends the run as an abandoned level ends it, and
// says so.
TEST(FaultRun, SignalDuringTheLevelSaysTheLevelIsNotRecorded) {
    TempDir dir;
    const std::string path = dir.file(kName);
    write_file(path, header(1) + kBlock1);
    ZorfeProcess run({dir.path(), kArgs, ZORFE_BINARY, {}, RLIM_INFINITY});
    // Part of a level: enough to have the run counted in the file, too little to finish the entry.
    run.send("y1");
    // A signal sent earlier could arrive before the separator and the count are in, and the file
    // would then not show an abandoned run.
    ASSERT_TRUE(wait_until([&] {
        return read_file(path) == header(2) + kBlock1 + kSeparator && run.waiting_for_input();
    }));
    run.kill(SIGTERM);
    const RunResult result = run.finish();
    // 128 plus the signal's number, 143 for SIGTERM, which is 15; the message gives the bare
    // number.
    EXPECT_EQ(result.status, 128 + SIGTERM);
    EXPECT_EQ(result.err, message("ROUND012.T03: level 2 not recorded: ended by signal 15; the "
                                  "next run records level 3"));
    // The separator and the count stay, so level 2 is used up and the next run records level 3, as
    // the message says.
    EXPECT_EQ(read_file(path), header(2) + kBlock1 + kSeparator);
}

// Faults that no file system gives on demand, through the fault probe.
TEST(FaultRun, StatusesSayWhatIsOnDiskWhenASyncOrCloseFails) {
    const std::string unknown =
        "ROUND012.T03: level 2 unknown: it was written, but could not be made durable "
        "(Input/output error): run zorfe --check ROUND012.T03";
    const struct {
        const char* what;
        std::string before;
        std::string input;
        std::string fail;
        int status;
        std::string after;
        std::string err;
    } cases[] = {
        {"no fault", header(1) + kBlock1, kSecondLevel, "", 0, header(2) + kBlock1 + kBlock2,
         "ROUND012.T03: level 2 recorded"},
        {"sync after the block", header(1) + kBlock1, kSecondLevel, "fdatasync:3", 3,
         header(2) + kBlock1 + kBlock2, unknown},
        {"close after the block", header(1) + kBlock1, kSecondLevel, "close:1", 3,
         header(2) + kBlock1 + kBlock2, unknown},
        {"sync after the first level of a round", "", kFirstRun, "fdatasync:1", 3,
         header(1) + kBlock1,
         "ROUND012.T03: level 1 unknown: it was written, but could not be made durable "
         "(Input/output error): run zorfe --check ROUND012.T03"},
        {"sync after an abandoned level", header(1) + kBlock1, "y\x1bx", "fdatasync:3", 255,
         header(2) + kBlock1 + kSeparator,
         "ROUND012.T03: level 2 not recorded (abandoned), and the round file could not be made "
         "durable (Input/output error): run zorfe --check ROUND012.T03"},
        {"close when the input ends", header(1) + kBlock1, "y1", "close:1", 255,
         header(2) + kBlock1 + kSeparator,
         "ROUND012.T03: level 2 not recorded (input ended), and the round file could not be "
         "made durable (Input/output error): run zorfe --check ROUND012.T03"},
        {"sync of the separator", header(1) + kBlock1, kSecondLevel, "fdatasync:1", 2,
         header(1) + kBlock1, "ROUND012.T03: could not be updated: Input/output error"},
        {"sync of the header updated in place", header(1) + kBlock1, kSecondLevel, "fdatasync:2", 2,
         header(1) + kBlock1, "ROUND012.T03: could not be updated: Input/output error"},
        {"sync of the rewritten file", runs_after_level_1(9), kSecondLevel, "fsync:1", 2,
         runs_after_level_1(9), "ROUND012.T03: could not be updated: Input/output error"},
        {"the swap of the rewritten file for the old one", runs_after_level_1(9), kSecondLevel,
         "exchange:1", 2, runs_after_level_1(9),
         "ROUND012.T03: could not be updated: Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (!c.before.empty()) write_file(dir.file(kName), c.before);
        const RunResult run = run_launch(
            {dir.path(), kArgs, ZORFE_FAULT_PROBE, {{"ZORFE_PROBE_FAIL", c.fail}}, RLIM_INFINITY},
            c.input);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, message(c.err));
        EXPECT_EQ(read_file(dir.file(kName)), c.after);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
    }
}

// The rewritten file must be on disk before it takes the old one's name, and the new name
// must be made durable after that.
TEST(FaultRun, LevelFieldGainingADigitSyncsTheCopyThenRenamesThenSyncsTheFolder) {
    TempDir dir;
    TempDir logs;
    write_file(dir.file(kName), runs_after_level_1(9));
    const std::string log = logs.file("calls");
    const RunResult run = run_launch(
        {dir.path(), kArgs, ZORFE_FAULT_PROBE, {{"ZORFE_PROBE_LOG", log}}, RLIM_INFINITY},
        kSecondLevel);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file(kName)),
              runs_after_level_1(10) + kBlock2.substr(kSeparator.size()));

    std::vector<std::string> calls;
    for (std::size_t start = 0, end; (end = read_file(log).find('\n', start)) != std::string::npos;
         start = end + 1)
        calls.push_back(read_file(log).substr(start, end - start));
    const auto rename_at = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("exchange ROUND012-T03.bak.tmp-", 0) == 0;
    });
    ASSERT_NE(rename_at, calls.end());
    const std::string copy = rename_at->substr(9, rename_at->find(' ', 9) - 9);
    EXPECT_EQ(*rename_at, "exchange " + copy + " " + kName);
    EXPECT_NE(std::find(calls.begin(), rename_at, "fsync " + copy), rename_at)
        << "the copy was not synced before the rename";
    EXPECT_NE(std::find(rename_at, calls.end(), "fsync <folder>"), calls.end())
        << "the folder was not synced after the rename";
}

// The child leaves through _exit, so it does not run the test program's exit handlers or flush its
// buffers a second time. Waiting for it matters as well: until then it stays in the process table
// as a zombie, and its number still counts as taken.
pid_t a_process_that_is_gone() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(FaultRun, CopiesLeftByKilledRunsAreRemovedAndHardLinksRefused) {
    TempDir dir;
    const std::string path = dir.file(kName);
    write_file(path, header(1) + kBlock1);
    const std::string gone = std::to_string(a_process_that_is_gone());
    // The test's own process outlives the run, so a copy with this number looks like one that is
    // still in use.
    const std::string live = std::to_string(getpid());
    // Two of the five names must go: those of this round whose number belongs to no process,
    // whatever their last part. The others stay because the process lives, the round is another
    // one, or x is no process number.
    for (const std::string& name :
         {"ROUND012.T03.tmp-" + gone + "-0", "ROUND012.T03.tmp-" + gone + "-17",
          "ROUND012.T03.tmp-" + live + "-0", "ROUND013.T03.tmp-" + gone + "-0",
          std::string("ROUND012.T03.tmp-x-0")})
        write_file(dir.file(name), "copy");
    const RunResult run = run_zorfe(dir.path(), kArgs, kSecondLevel);
    EXPECT_EQ(run.status, 0) << run.err;
    // The names are listed in byte order, where digits come before the x.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{kName, "ROUND012.T03.tmp-" + live + "-0",
                                                       "ROUND012.T03.tmp-x-0",
                                                       "ROUND013.T03.tmp-" + gone + "-0"}));

    // The second name belongs to the same file. A rewrite that swaps in a new file would change
    // one name and leave the other with the old content.
    ASSERT_EQ(link(path.c_str(), dir.file("copy").c_str()), 0);
    const std::string bytes = read_file(path);
    const RunResult linked = run_zorfe(dir.path(), kArgs, kSecondLevel);
    EXPECT_EQ(linked.status, 2);
    EXPECT_EQ(linked.err, message("ROUND012.T03: has 2 names (hard links); zorfe writes only to "
                                  "a file with one name"));
    // The refusal comes before the separator and the count, so the level recorded by the run above
    // is still the last thing in the file.
    EXPECT_EQ(read_file(path), bytes);
}

// A run killed between making a second name of the round file and removing it again leaves
// a temporary that is the round file itself; its process id may meanwhile belong to a live
// process (here this test). Whoever holds the round file's lock knows that name is stale:
// every command that takes the lock removes it, and the file has one name again. A live
// process's temporary that is another file stays.
TEST(FaultRun, AStaleSecondNameOfTheRoundFileGoesWhateverBecameOfItsProcess) {
    const std::string live = std::to_string(getpid());
    const std::string linked = "ROUND012-T03.bak.tmp-" + live + "-0";
    const std::string other = "ROUND012-T03.bak.tmp-" + live + "-1";
    const struct {
        std::vector<std::string> args;
        std::string input;
    } commands[] = {
        {kArgs, kSecondLevel},
        {{"--correct", kName, "1"}, worked_example::kCorrectionInput},
        {{"--remove", kName, "1"}, "y\n"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.args[0]);
        TempDir dir;
        const std::string path = dir.file(kName);
        write_file(path, header(1) + kBlock1);
        ASSERT_EQ(link(path.c_str(), dir.file(linked).c_str()), 0);
        write_file(dir.file(other), "being written");
        const RunResult run = run_zorfe(dir.path(), c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> left = dir.entries();
        left.erase(std::remove(left.begin(), left.end(), std::string("ROUND012-T03.bak")),
                   left.end());
        EXPECT_EQ(left, (std::vector<std::string>{other, kName}));
        EXPECT_EQ(read_file(dir.file(other)), "being written");
    }
}

}  // namespace
}  // namespace zorfe::test
