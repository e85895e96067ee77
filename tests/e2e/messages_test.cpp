// What every command of the built zorfe says, through its standard streams: standard
// output only what the command was asked for, everything about what happened on
// standard error as "zorfe: FILE: what", the same words for the same cause whatever the
// command, and nothing from outside (a file name, an operand, a typed answer) reaching
// either stream as a control character.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

namespace example = worked_example;
using Words = std::vector<std::string>;

// The cases that start zorfe with the operands 3 and 12 expect messages about this same name, so
// it has to stay the name zorfe gives to round 12 of tournament 3.
const std::string kName = example::kFileName;
// The level numbers in the cases below depend on these three runs: 1 and 2 can be corrected or
// removed, 3 is refused as abandoned, 4 is the next to be recorded or restored, and 9 is out of
// reach.
const std::string kSound = example::kAfterRun3;  // levels 1 and 2, run 3 abandoned
// Run 2's GREEN row total is 6 where its cells give 5: line 11.
const std::string kDamaged = example::header(2) + example::kBlock1 + example::kSeparator +
                             "20\r\n1 0 5 6 1 8\r\n3 2 2 0 2 2\r\n\r\n";
// Begins at the colon and has no line end, so that it can follow a bare file name in the report of
// --check and a name after "zorfe: " in a message. The numbers come from the row 1 0 5 6 1 8 of
// kDamaged: its cells are 0 and 5, its own cell is the 0, so 5 is expected where the total says 6.
const std::string kRowTotal =
    ":11: row total 6 is not the row's cells added up with its own cell subtracted (5)";
// Answers to the questions of --correct that keep what is recorded. The case using it adds one
// more line end and expects the file not to be rewritten.
const std::string kKeepAll = example::kKeepEveryAnswer;

std::string usage(const std::string& command) {
    return "Usage: " + command + "  ('zorfe --help' lists every command)\n";
}
const std::string kRecordUsage = usage("zorfe [TOURNAMENT [ROUND]]");
const std::string kCheckUsage = usage("zorfe --check FILE...");
const std::string kStandingsUsage = usage(
    "zorfe --standings [--format=text|csv|json|html] [--rank-by=KEY,...]\n"
    "                       [--ratings] FILE...");
const std::string kLevelsUsage =
    "Usage: zorfe --levels [--format=text|json] FILE\n"
    "       ('zorfe --help' lists every command)\n";
const std::string kCorrectUsage = usage("zorfe --correct FILE LEVEL");
const std::string kRemoveUsage = usage("zorfe --remove FILE LEVEL");
const std::string kRestoreUsage = usage("zorfe --restore FILE.levelN");

// What a case finds in its folder before zorfe runs. Returns a descriptor to hold open
// while it runs (a lock), or -1.
using Planted = std::function<int(const TempDir&)>;

int nothing(const TempDir&) { return -1; }
Planted file(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    return [=](const TempDir& dir) {
        write_file(dir.file(name), bytes);
        chmod(dir.file(name).c_str(), mode);
        return -1;
    };
}
Planted sound = file(kName, kSound);
Planted damaged = file(kName, kDamaged);
int folder(const TempDir& dir) {
    mkdir(dir.file(kName).c_str(), 0755);
    return -1;
}
int fifo(const TempDir& dir) {
    mkfifo(dir.file(kName).c_str(), 0644);
    return -1;
}
int symbolic_link(const TempDir& dir) {
    write_file(dir.file("elsewhere"), kSound);
    symlink("elsewhere", dir.file(kName).c_str());
    return -1;
}
int two_names(const TempDir& dir) {
    sound(dir);
    link(dir.file(kName).c_str(), dir.file("other").c_str());
    return -1;
}
int too_large(const TempDir& dir) {
    sound(dir);
    truncate(dir.file(kName).c_str(), off_t{17} << 20);
    return -1;
}
// Held as another run holds it: the write lock of an open file description.
int locked(const TempDir& dir) {
    sound(dir);
    const int fd = ::open(dir.file(kName).c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    fcntl(fd, F_OFD_SETLK, &lock);
    return fd;
}
// What a file that this process holds is refused as.
std::string held_here() {
    std::string name = read_file("/proc/self/comm");
    name.pop_back();
    return "is in use by the program " + name + " (process " + std::to_string(getpid()) +
           ", user " + getpwuid(geteuid())->pw_name + "); try again once it has ended\n";
}
int read_only_folder(const TempDir& dir) {
    sound(dir);
    chmod(dir.path().c_str(), 0555);
    return -1;
}
// A level saved beside the round file by a run that could not write it, as --restore
// takes it back: a round of its own whose level field is the level's number.
Planted saved(int level, const std::string& round_bytes = kSound) {
    return [=](const TempDir& dir) {
        write_file(dir.file(kName), round_bytes);
        write_file(dir.file(kName + ".level" + std::to_string(level)),
                   example::header(level) + example::kBlock1);
        return -1;
    };
}
std::string saved_name(int level) { return kName + ".level" + std::to_string(level); }
// The same round in tournament 4.
Planted other_tournament = file("ROUND001.T04", "4" + kSound.substr(1));

struct Case {
    const char* what;
    Planted set_up;
    Words args;
    std::string input;
    int status;
    std::string err;
    // Standard output exactly, or nullopt where it holds what was asked for (a script
    // run's final screen, the level and the question of --remove): then it must not hold
    // the message.
    std::optional<std::string> out = std::string();
    // A refusal that the superuser is not given: as root, the case is run as another user,
    // who owns the folder and what it holds.
    bool needs_permissions = false;
};

constexpr uid_t kUser = 4101;
constexpr gid_t kUsersGroup = 4200;

RunResult run_as_whoever_is_refused(const Case& c, const TempDir& dir) {
    if (!c.needs_permissions || geteuid() != 0) return run_zorfe(dir.path(), c.args, c.input);
    EXPECT_EQ(::lchown(dir.path().c_str(), kUser, kUsersGroup), 0);
    for (const std::string& name : dir.entries())
        EXPECT_EQ(::lchown(dir.file(name).c_str(), kUser, kUsersGroup), 0) << name;
    Launch launch{dir.path(), c.args, ZORFE_BINARY, {}, RLIM_INFINITY};
    launch.uid = kUser;
    launch.gid = kUsersGroup;
    launch.groups = {kUsersGroup};
    return run_launch(launch, c.input);
}

// The folder's names and bytes, to show that a refusal changed nothing.
std::map<std::string, std::string> contents(const TempDir& dir) {
    // Keyed by name, so two snapshots differ when an entry appears, disappears or is renamed, as
    // well as when its value changes.
    std::map<std::string, std::string> found;
    for (const std::string& name : dir.entries()) {
        struct stat st {};
        // Looks at the link and not at its target, so a symbolic link that was replaced by a
        // regular file shows up as a change.
        lstat(dir.file(name).c_str(), &st);
        // Regular files under 1 MiB are compared by their bytes. Anything else is represented by
        // its type and permission bits as a decimal number, such as 16877 for a folder with mode
        // 0755. This avoids opening a FIFO, which would block, and loading the 17 MiB file.
        found[name] = S_ISREG(st.st_mode) && st.st_size < (1 << 20) ? read_file(dir.file(name))
                                                                    : std::to_string(st.st_mode);
    }
    return found;
}

void run_cases(const std::vector<Case>& cases, bool unchanged) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const int held = c.set_up(dir);
        const auto before = contents(dir);
        const RunResult run = run_as_whoever_is_refused(c, dir);
        if (held >= 0) ::close(held);
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, c.err);
        if (c.out) {
            EXPECT_EQ(run.out, *c.out);
        } else {
            EXPECT_EQ(run.out.find("zorfe:"), std::string::npos) << run.out;
        }
        if (unchanged) {
            EXPECT_EQ(contents(dir), before);
        }
    }
}

// Every refusal of every command: the exact message, the status, nothing on standard
// output but what was asked for, and the folder as it was.
TEST(Messages, EveryRefusalOfEveryCommand) {
    const std::string round = "zorfe: " + kName + ": ";
    const std::string damaged_first =
        "zorfe: " + kName + kRowTotal + "\n" + round +
        "damaged; it is not used (zorfe --check lists every problem)\n";
    const std::string too_big = round + "too large to be a round file (over 16 MiB)\n";
    const std::string no_read = round + "cannot be read: Permission denied\n";
    const std::string other_round = "4" + kSound.substr(1);
    const std::string two_names_said =
        round + "has 2 names (hard links); zorfe writes only to a file with one name\n";
    const auto screen = std::nullopt;
    // clang-format off
    run_cases({
        // The command line, for each command.
        {"a word that is no number", nothing, {"abc"}, "y\n", 2,
         "zorfe: 'abc' is not a tournament number\n" + kRecordUsage},
        {"a round past 999", nothing, {"3", "1000"}, "y\n", 2,
         "zorfe: round number 1000 is outside 0 to 999\n" + kRecordUsage},
        {"an unknown option", nothing, {"--bogus"}, "", 2,
         "zorfe: unknown option '--bogus'\n" + kRecordUsage},
        {"--check without a file", nothing, {"--check"}, "", 2,
         "zorfe: --check needs at least one round file\n" + kCheckUsage},
        {"--standings in an unknown format", sound, {"--standings", "--format=xml", kName}, "", 2,
         "zorfe: unknown format 'xml' for --standings (text, csv, json or html)\n" +
             kStandingsUsage},
        {"--standings ranked by an unknown key", sound, {"--standings", "--rank-by=bogus", kName},
         "", 2,
         "zorfe: unknown key 'bogus' for --rank-by (points, frags, others, taken, self,\n"
         "  firsts, places, average, h2h or rating)\n" + kStandingsUsage},
        {"--standings ranked by one key twice", sound,
         {"--standings", "--rank-by=points,points", kName}, "", 2,
         "zorfe: key 'points' is given twice to --rank-by;\n"
         "  each key counts once (points, frags, others, taken, self, firsts, places,\n"
         "  average, h2h or rating)\n" + kStandingsUsage},
        {"--ratings without --standings", sound, {"--check", "--ratings", kName}, "", 2,
         "zorfe: --ratings goes with --standings or --serve\n" + kCheckUsage},
        {"--levels in an unknown format", sound, {"--levels", "--format=csv", kName}, "", 2,
         "zorfe: unknown format 'csv' for --levels (text or json)\n" + kLevelsUsage},
        {"--levels with two files", sound, {"--levels", kName, "x"}, "", 2,
         "zorfe: --levels takes one round file; 'x' is one too many\n" + kLevelsUsage},
        {"--correct without a level", sound, {"--correct", kName}, "", 2,
         "zorfe: --correct needs a level number after the round file\n" + kCorrectUsage},
        {"--correct with level 0", sound, {"--correct", kName, "0"}, "", 2,
         "zorfe: '0' is not a level number (1 or more)\n" + kCorrectUsage},
        {"--remove with a word for a level", sound, {"--remove", kName, "x"}, "y\n", 2,
         "zorfe: 'x' is not a level number (1 or more)\n" + kRemoveUsage},
        {"--restore without a file", nothing, {"--restore"}, "", 2,
         "zorfe: --restore needs a saved level's file\n" + kRestoreUsage},
        {"--restore with two files", nothing, {"--restore", "a", "b"}, "", 2,
         "zorfe: --restore takes one saved level's file; 'b' is one too many\n" + kRestoreUsage},

        // The input ends before the run has a round file.
        {"input ends at the welcome screen", nothing, {"3", "12"}, "", 2,
         "zorfe: input ended before the round was set up; nothing was changed\n", screen},
        {"input ends at the tournament number", nothing, {}, "y\n", 2,
         "zorfe: input ended before the tournament number was given; nothing was changed\n",
         screen},
        {"input ends at the number of entrants", nothing, {"3", "12"}, "y\n", 2,
         round + "input ended before the number of entrants was given; no round file was left\n",
         screen},

        // A round file that no command can use, in the same words for each.
        {"check: no file", nothing, {"--check", kName}, "", 2, round + "no such file\n"},
        {"standings: no file", nothing, {"--standings", kName}, "", 2, round + "no such file\n"},
        {"levels: no file", nothing, {"--levels", kName}, "", 2, round + "no such file\n"},
        {"correct: no file", nothing, {"--correct", kName, "1"}, "", 2, round + "no such file\n"},
        {"remove: no file", nothing, {"--remove", kName, "1"}, "y\n", 2, round + "no such file\n"},
        {"record: a folder", folder, {"3", "12"}, "y", 2,
         round + "is a folder, not a round file\n", screen},
        {"check: a folder", folder, {"--check", kName}, "", 2,
         round + "is a folder, not a round file\n"},
        {"standings: a folder", folder, {"--standings", kName}, "", 2,
         round + "is a folder, not a round file\n"},
        {"levels: a folder", folder, {"--levels", kName}, "", 2,
         round + "is a folder, not a round file\n"},
        {"correct: a folder", folder, {"--correct", kName, "1"}, "", 2,
         round + "is a folder, not a round file\n"},
        {"record: a FIFO", fifo, {"3", "12"}, "y", 2, round + "is not a regular file\n", screen},
        {"check: a FIFO", fifo, {"--check", kName}, "", 2, round + "is not a regular file\n"},
        {"levels: a FIFO", fifo, {"--levels", kName}, "", 2, round + "is not a regular file\n"},
        {"remove: a FIFO", fifo, {"--remove", kName, "1"}, "y\n", 2,
         round + "is not a regular file\n"},
        {"record: a symbolic link", symbolic_link, {"3", "12"}, "y", 2,
         round + "is a symbolic link, not a regular file\n", screen},
        {"correct: a symbolic link", symbolic_link, {"--correct", kName, "1"}, "", 2,
         round + "is a symbolic link, not a regular file\n"},
        {"check: too large", too_large, {"--check", kName}, "", 2, too_big},
        {"standings: too large", too_large, {"--standings", kName}, "", 2, too_big},
        {"levels: too large", too_large, {"--levels", kName}, "", 2, too_big},
        {"check: no permission to read", file(kName, kSound, 0), {"--check", kName}, "", 2,
         no_read, "", true},
        {"levels: no permission to read", file(kName, kSound, 0), {"--levels", kName}, "", 2,
         no_read, "", true},
        {"record: read-only", file(kName, kSound, 0444), {"3", "12"}, "y", 2,
         round + "is read-only\n", screen},
        {"correct: read-only", file(kName, kSound, 0444), {"--correct", kName, "1"}, "", 2,
         round + "is read-only\n"},
        {"remove: read-only", file(kName, kSound, 0444), {"--remove", kName, "1"}, "y\n", 2,
         round + "is read-only\n"},
        {"record: locked", locked, {"3", "12"}, "y", 2, round + held_here(), screen},
        {"correct: locked", locked, {"--correct", kName, "1"}, "", 2, round + held_here()},
        {"remove: locked", locked, {"--remove", kName, "1"}, "y\n", 2, round + held_here()},
        {"record: two names", two_names, {"3", "12"}, "y", 2, two_names_said, screen},
        {"remove: two names", two_names, {"--remove", kName, "1"}, "y\n", 2, two_names_said},

        // A damaged file: its problems as messages, where they are not the report.
        {"record: a header that is not a round file's", file(kName, "x\r\n"), {"3", "12"}, "y",
         2, "zorfe: " + kName + ":1: header line 1 holds the tournament number, the entrant "
                                "count and the names; this one holds 1 item\n", screen},
        {"check: the problems are the report", damaged, {"--check", kName}, "", 1, "",
         kName + kRowTotal + "\n"},
        {"standings: every problem, then what became of the file", damaged,
         {"--standings", kName}, "", 2,
         "zorfe: " + kName + kRowTotal + "\n" + round + "damaged; no standings made\n"},
        {"levels: the first problem, then what became of the file", damaged,
         {"--levels", kName}, "", 2, damaged_first},
        {"correct: the same", damaged, {"--correct", kName, "1"}, "", 2, damaged_first},
        {"remove: the same", damaged, {"--remove", kName, "1"}, "y\n", 2, damaged_first},

        // Files that do not go together, and levels that are not there.
        {"standings: a file given twice", sound, {"--standings", kName, "./" + kName}, "", 2,
         "zorfe: ./" + kName + ": given twice; each round counts once\n"},
        {"standings: two tournaments",
         [](const TempDir& dir) { return sound(dir), other_tournament(dir); },
         {"--standings", kName, "ROUND001.T04"}, "", 2,
         "zorfe: ROUND001.T04: tournament 4, but " + kName +
             " is tournament 3; standings are over the rounds of one tournament\n"},
        {"correct: past the last run", sound, {"--correct", kName, "4"}, "", 2,
         round + "there is no level 4; the file holds 3 runs\n"},
        {"remove: past the last run", sound, {"--remove", kName, "9"}, "y\n", 2,
         round + "there is no level 9; the file holds 3 runs\n"},
        {"restore: a name no run saves a level under", sound, {"--restore", kName}, "", 2,
         round + "is not the name of a saved level (such as ROUND012.T03.level5)\n"},
        {"restore: no saved file", sound, {"--restore", saved_name(4)}, "", 2,
         "zorfe: " + saved_name(4) + ": no such file\n"},
        {"restore: a saved file of another form", file(saved_name(4), "junk\r\n"),
         {"--restore", saved_name(4)}, "", 2,
         "zorfe: " + saved_name(4) +
             ": does not hold level 4 as zorfe saves a level it could not write\n"},
        {"restore: into another round", saved(4, other_round), {"--restore", saved_name(4)}, "",
         2, round + "is not the round that " + saved_name(4) +
                " was saved from (its header differs); nothing was changed\n"},
        {"restore: over other results", saved(2), {"--restore", saved_name(2)}, "", 2,
         round + "level 2 holds other results than " + saved_name(2) +
             "; nothing was changed (zorfe --levels " + kName + " shows both)\n"},
        {"restore: past the next run", saved(9), {"--restore", saved_name(9)}, "", 2,
         round + "holds 3 runs, so the place of level 9 in it is not known; nothing was "
                 "changed\n"},
        {"restore: into a damaged file", saved(3, kDamaged), {"--restore", saved_name(3)}, "", 2,
         damaged_first},
        {"restore: into a locked file",
         [](const TempDir& dir) { return saved(4)(dir), locked(dir); },
         {"--restore", saved_name(4)}, "", 2, round + held_here()},
        {"correct: an abandoned run", sound, {"--correct", kName, "3"}, "", 2,
         round + "level 3 was abandoned; it holds no results to correct\n"},
        {"remove: an abandoned run", sound, {"--remove", kName, "3"}, "y\n", 2,
         round + "level 3 was abandoned; it holds no results to remove\n"},

        // The change is not made: the operator's choice or the input's end.
        {"correct: Escape", sound, {"--correct", kName, "1"}, "\x1b", 1,
         round + "level 1 left as it was; the file was not changed\n", screen},
        {"correct: the input ends", sound, {"--correct", kName, "1"}, "\n", 1,
         round + "input ended; level 1 left as it was; the file was not changed\n", screen},
        {"remove: not a yes", sound, {"--remove", kName, "1"}, "n\n", 1,
         round + "level 1 left as it was; the file was not changed\n", screen},
        {"remove: the input ends", sound, {"--remove", kName, "1"}, "", 1,
         round + "input ended; level 1 left as it was; the file was not changed\n", screen},
        {"remove: no room beside the file", read_only_folder, {"--remove", kName, "1"}, "y\n", 255,
         round + "no file can be made beside it: Permission denied; the file was not changed\n",
         screen, true},
    }, true);
    // clang-format on
}

// What happened when it went as asked is said as a refusal is, on standard error; standard
// output holds only what was asked for.
TEST(Messages, WhatWasDoneIsAMessageToo) {
    const std::string round = "zorfe: " + kName + ": ";
    const std::string kept = "; the file as it was is kept as ROUND012-T03.bak\n";
    const auto screen = std::nullopt;
    // clang-format off
    run_cases({
        {"a level recorded", sound, {"3", "12"}, example::kRun2Input, 0,
         round + "level 4 recorded; it has the results of level 2 (a sheet entered twice?)\n",
         screen},
        {"a level abandoned", sound, {"3", "12"}, "y\x1b" "\n", 1,
         round + "level 4 not recorded: abandoned; the next run records level 5\n", screen},
        {"a correction that changes nothing", sound, {"--correct", kName, "1"}, kKeepAll + "\n",
         0, round + "level 1 is unchanged; the file was not rewritten\n", screen},
        {"a correction", sound, {"--correct", kName, "1"},
         "\n\n" "\n70\n\n" "\n\n" "\n\n\n\n" "\n", 0, round + "level 1 corrected" + kept, screen},
        {"a removal", sound, {"--remove", kName, "1"}, "y\n", 0,
         round + "level 1 removed" + kept, screen},
        {"a level put back", saved(4), {"--restore", saved_name(4)}, "", 0,
         round + "level 4 restored from " + saved_name(4) + ", which was removed" + kept},
        {"a sound file checked", sound, {"--check", kName}, "", 0, ""},
    }, false);
    // clang-format on
}

// Each line is printable UTF-8: no control character but the line end, no C1 control,
// nothing that is not well formed. Written here on its own rather than with the program's
// escaper, which is what is under test.
::testing::AssertionResult printable(const std::string& text) {
    // Moves on by whole characters, so i is at a lead byte at the start of each pass. An empty
    // text has nothing to object to and passes.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length of the character by its first byte. 0x80 to 0xBF can only continue a
        // character, 0xC0 and 0xC1 would only start overlong forms, and lead bytes from 0xF5 go
        // past U+10FFFF; these get length 0 and are refused.
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        // The second half catches a character cut off by the end of the text, and has to come
        // before the loop that reads its remaining bytes.
        if (length == 0 || i + length > text.size())
            return ::testing::AssertionFailure() << "byte " << i << " starts no character";
        // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // A continuation byte has 10 as its top two bits; the other six are its share of the
            // code.
            if ((next & 0xC0) != 0x80)
                return ::testing::AssertionFailure() << "byte " << i << " starts no character";
            // For the bytes C2 9B the lead leaves 2, and 2 * 64 + 0x1B is 0x9B, a C1 control. That
            // is how a control written as a well-formed UTF-8 character is still found below.
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses tab and carriage return as well as escape; from 0x7F to 0x9F are DEL and the C1
        // controls. The test is on the decoded code and not on bytes, since bytes from 0x80 to
        // 0x9F are ordinary inside a longer character such as U+0141, which is C5 81.
        if ((code < 0x20 && code != '\n') || (code >= 0x7F && code <= 0x9F))
            return ::testing::AssertionFailure()
                   << "control character " << static_cast<unsigned>(code) << " at byte " << i;
        i += length;
    }
    return ::testing::AssertionSuccess();
}

// Hostile names and operands: whatever reaches standard output or standard error shows
// their control characters escaped, and printable UTF-8 as it is.

// Hostile names and operands: whatever reaches standard output or standard error shows
// their control characters escaped, and printable UTF-8 as it is.
TEST(Messages, NothingFromOutsideReachesTheTerminalAsAControl) {
    const std::string title = "x\x1b]0;pwned\a";  // sets the terminal's title
    const std::string title_shown = "x\\x1B]0;pwned\\x07";
    const std::string planted =
        "ROUND\x1b[2J\x9b"
        "1.T03";  // clears the screen; a raw CSI
    const std::string planted_shown = "ROUND\\x1B[2J\\x9B1.T03";
    const std::string c1 =
        "ROUND\xc2\x9b"
        "31m.T03";  // CSI as a UTF-8 character
    const std::string umlaut = "M\xc3\xbcller.T03";
    const std::string forged = "a\nzorfe: forged";
    const struct {
        const char* what;
        Planted set_up;
        Words args;
        std::string input;
        int status;
        std::string err;        // exactly
        std::string out_holds;  // standard output holds this (the name as shown)
    } cases[] = {
        // clang-format off
        {"check: a name that sets the title", nothing, {"--check", title}, "", 2,
         "zorfe: " + title_shown + ": no such file\n", ""},
        {"check: a name that forges a second message", nothing, {"--check", forged}, "", 2,
         "zorfe: a\\x0Azorfe: forged: no such file\n", ""},
        {"check: a C1 control in UTF-8", nothing, {"--check", c1}, "", 2,
         "zorfe: ROUND\\xC2\\x9B31m.T03: no such file\n", ""},
        {"check: printable UTF-8 as it is", nothing, {"--check", umlaut}, "", 2,
         "zorfe: " + umlaut + ": no such file\n", ""},
        // The edges of the controls, in a name and in an operand.
        {"check: DEL, U+0080 and U+009F escaped, U+00A0 not", nothing,
         {"--check", "a\x7f\xc2\x80\xc2\x9f\xc2\xa0z"}, "", 2,
         "zorfe: a\\x7F\\xC2\\x80\\xC2\\x9F\xc2\xa0z: no such file\n", ""},
        {"a round number at the edges of the controls", nothing,
         {"3", "\x7f\xc2\x80\xc2\x9f\xc2\xa0"}, "", 2,
         "zorfe: '\\x7F\\xC2\\x80\\xC2\\x9F\xc2\xa0' is not a round number\n" + kRecordUsage,
         ""},
        {"check: a planted damaged file, in the report", file(planted, kDamaged),
         {"--check", planted}, "", 1, "", planted_shown + kRowTotal},
        {"standings: a planted damaged file", file(planted, kDamaged), {"--standings", planted},
         "", 2,
         "zorfe: " + planted_shown + kRowTotal + "\nzorfe: " + planted_shown +
             ": damaged; no standings made\n", ""},
        {"standings: a planted file's name in the page", file(planted, kSound),
         {"--standings", "--format=html", planted}, "", 0, "", planted_shown},
        {"standings: and the text", file(planted, kSound), {"--standings", planted}, "", 0, "",
         "Tournament 3"},
        {"levels: a planted file's listing", file(planted, kSound), {"--levels", planted}, "", 0,
         "", planted_shown + ": tournament 3"},
        {"correct: a name that sets the title", nothing, {"--correct", title, "1"}, "", 2,
         "zorfe: " + title_shown + ": no such file\n", ""},
        {"remove: a planted file, and a typed answer", file(planted, kSound),
         {"--remove", planted, "1"}, "\x1b[2J\n", 1,
         "zorfe: " + planted_shown + ": level 1 left as it was; the file was not changed\n",
         "Remove level 1 from " + planted_shown +
             "? It then reads as an abandoned run.\nType y to remove it: \\x1B[2J\n"},
        {"restore: a name that sets the title", nothing, {"--restore", title + ".level4"}, "", 2,
         "zorfe: " + title_shown + ".level4: no such file\n", ""},
        {"an unknown option", nothing, {"--" + title}, "", 2,
         "zorfe: unknown option '--" + title_shown + "'\n" + kRecordUsage, ""},
        {"an unknown format", nothing, {"--standings", "--format=" + title, kName}, "", 2,
         "zorfe: unknown format '" + title_shown + "' for --standings (text, csv, json or\n"
         "  html)\n" + kStandingsUsage, ""},
        {"a rank key", nothing, {"--standings", "--rank-by=" + title, kName}, "", 2,
         "zorfe: unknown key '" + title_shown + "' for --rank-by (points, frags, others,\n"
         "  taken, self, firsts, places, average, h2h or rating)\n" + kStandingsUsage, ""},
        {"a round number", nothing, {"3", title}, "", 2,
         "zorfe: '" + title_shown + "' is not a round number\n" + kRecordUsage, ""},
        {"a level number", nothing, {"--remove", kName, title}, "", 2,
         "zorfe: '" + title_shown + "' is not a level number (1 or more)\n" + kRemoveUsage, ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.set_up(dir);
        const RunResult run = run_zorfe(dir.path(), c.args, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(printable(run.err)) << run.err;
        EXPECT_TRUE(printable(run.out)) << run.out;
        EXPECT_NE(run.out.find(c.out_holds), std::string::npos) << run.out;
    }
}

// A name typed into a script run's registration that the round file cannot hold is
// refused with what is wrong with it, and asked for again.
TEST(Messages, ARefusedNameSaysWhatIsWrongWithIt) {
    // In the first name the literal is split because C is a hex digit and would be taken into
    // \x01. The third has 8 characters, one over the limit. In the last, C5 81 decodes to 5 * 64 +
    // 1 = 321, which is the U+0141 in its prompt.
    const struct {
        const char* what;
        std::string name;
        // The prompt with which zorfe asks again; its wording tells which rule the name broke.
        std::string retry;
    } cases[] = {
        {"a control byte",
         "AB\x01"
         "C",
         "Player #1, no control characters: "},
        {"an escape", "\x1b[2J", "Player #1, no control characters: "},
        {"too long", "ABCDEFGH", "Player #1, up to 7 characters: "},
        {"a letter code page 437 lacks",
         "\xc5\x81"
         "ODZ",
         "The name of player #1 cannot hold U+0141: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The input answers the welcome screen with y and the number of entrants with 1, gives the
        // name, and ends. Because the name is refused, zorfe asks again and meets the end of
        // input, so the four cases share one status and one message and differ in the prompt.
        const RunResult run = run_zorfe(dir.path(), {"3", "12"}, "y\n1\n" + c.name + "\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "zorfe: " + kName +
                               ": input ended before the name of player #1 was given; no round "
                               "file was left\n");
        EXPECT_NE(run.out.find(c.retry), std::string::npos) << run.out;
        EXPECT_TRUE(printable(run.out)) << run.out;
        // The folder must be completely empty, which rules out a part-made round file as well as
        // any other file left by the registration.
        EXPECT_EQ(dir.entries(), Words{});
    }
}

}  // namespace
}  // namespace zorfe::test
