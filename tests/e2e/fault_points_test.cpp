// Every point of a scenario, in turn, through the fault probe: the scenario is run once to
// count its calls on the round file's names, then once per call with the process killed
// just before it, with that call failing, and with another program changing the file while
// the process is stopped there. After each, the status must say what the file holds, the
// file must be in one of the states the scenario may leave, every command must number its
// runs alike, and the next run must go on from there with no stale name in its way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

using namespace worked_example;

constexpr const char* kName = kFileName;
constexpr const char* kKept = "ROUND012-T03.bak";
const std::vector<std::string> kArgs = {"3", "12"};
const std::string& kSecondLevel = kRun2Input;
const std::string kHeader = header(3);
const std::string& kRound = kAfterRun3;

std::string separators(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kSeparator;
    return text;
}
// What a run saves beside the round file when it cannot write level `level` into it.
std::string saved(int level) { return header(level) + kBlock2; }

Launch probe(const TempDir& dir, std::vector<std::string> args,
             std::vector<std::pair<std::string, std::string>> env = {}) {
    return {dir.path(), std::move(args), ZORFE_FAULT_PROBE, std::move(env), RLIM_INFINITY};
}

// The calls of the scenario on the round file's names, as the probe counts them; with no
// round file before it unless `before` has bytes or `empty_file` is set.
int count_calls(const std::string& before, const std::vector<std::string>& args,
                const std::string& input, bool empty_file = false) {
    TempDir dir;
    TempDir logs;
    if (!before.empty() || empty_file) write_file(dir.file(kName), before);
    const RunResult run =
        run_launch(probe(dir, args, {{"ZORFE_PROBE_LOG", logs.file("calls")}}), input);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = read_file(logs.file("calls"));
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

// The level a recording run's closing message names ("level 3 recorded"), or 0.
int level_in(const std::string& message) {
    const std::size_t at = message.find(": level ");
    return at == std::string::npos ? 0 : std::atoi(message.c_str() + at + 8);
}

// One numbering: the level the run said it recorded is the one --levels lists under that
// number, its minutes the ones typed, and the last run of the file.
void expect_one_numbering(const TempDir& dir, int level, const std::string& minutes) {
    const RunResult levels = run_zorfe(dir.path(), {"--levels", kName}, "");
    ASSERT_EQ(levels.status, 0) << levels.err;
    EXPECT_NE(levels.out.find(std::to_string(level) + (level == 1 ? " run, " : " runs, ")),
              std::string::npos)
        << levels.out;
    EXPECT_NE(levels.out.find("\nLevel " + std::to_string(level) + ": " + minutes + " minutes\n"),
              std::string::npos)
        << levels.out;
    EXPECT_EQ(run_zorfe(dir.path(), {"--check", kName}, "").out, "");
}

// A later run's states: the file as it was, the separator in (the field not yet counted),
// the field counted (an abandoned run), the level in.
struct LaterRun {
    const char* what;
    std::string before;
    std::string separated, counted, recorded;  // the states after `before`
    int runs;                                  // that `before` holds
};

std::vector<LaterRun> later_runs() {
    const std::string one = header(1) + kBlock1;
    const std::string nine = header(9) + kBlock1 + separators(8);
    return {
        {"a header updated in place", one, one + kSeparator, header(2) + kBlock1 + kSeparator,
         header(2) + kBlock1 + kSeparator + kBlock2, 1},
        {"a file that ends in a Ctrl-Z", one + "\x1A", one + kSeparator,
         header(2) + kBlock1 + kSeparator, header(2) + kBlock1 + kSeparator + kBlock2, 1},
        {"a header that gains a digit", nine, "", header(10) + kBlock1 + separators(9),
         header(10) + kBlock1 + separators(9) + kBlock2, 9},
    };
}

TEST(FaultPoints, ALaterRunKilledAtAnyCallLeavesARunThatTheNextOneFollows) {
    for (const LaterRun& c : later_runs()) {
        SCOPED_TRACE(c.what);
        const int calls = count_calls(c.before, kArgs, kSecondLevel);
        ASSERT_GT(calls, 10);
        for (int point = 1; point <= calls + 1; ++point) {
            SCOPED_TRACE("killed before call " + std::to_string(point));
            TempDir dir;
            write_file(dir.file(kName), c.before);
            const RunResult killed = run_launch(
                probe(dir, kArgs, {{"ZORFE_PROBE_KILL", std::to_string(point)}}), kSecondLevel);
            const std::string left = read_file(dir.file(kName));
            // What the next run then records, and as which level.
            int level = 0;
            std::string after;
            std::string repeats;  // the next run enters the same sheet again
            if (left == c.before) {
                level = c.runs + 1;
                after = c.recorded;
            } else if (left == c.separated || left == c.counted) {
                level = c.runs + 2;
                after = header(level) + c.counted.substr(header(c.runs + 1).size()) + kSeparator +
                        kBlock2;
            } else if (left == c.recorded) {
                // Killed after its block went in: nothing can tell a kill what it left.
                level = c.runs + 2;
                after = header(level) + c.recorded.substr(header(c.runs + 1).size()) + kSeparator +
                        kBlock2;
                repeats = "; it has the results of level " + std::to_string(c.runs + 1) +
                          " (a sheet entered twice?)";
            } else {
                ADD_FAILURE() << "a state no run leaves:\n" << left;
                continue;
            }
            const RunResult next = run_zorfe(dir.path(), kArgs, kSecondLevel);
            EXPECT_EQ(next.status, 0) << next.err;
            EXPECT_EQ(next.err, "zorfe: ROUND012.T03: level " + std::to_string(level) +
                                    " recorded" + repeats + "\n");
            EXPECT_EQ(read_file(dir.file(kName)), after);
            EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
            expect_one_numbering(dir, level, "20");
        }
    }
}

// A first run killed or failing at any call: no round file, or a whole one (the header
// alone, or the header and the level), never an empty or a torn one; and the next run
// goes on from there.
TEST(FaultPoints, AFirstRunKilledOrFailingAtAnyCallLeavesNoRoundFileOrAWholeOne) {
    const std::string& input = kRun1Input;
    // No file, or the empty one that an earlier version's killed registration left, which
    // a run takes as new and never removes.
    for (const bool empty_before : {false, true}) {
        const std::string before_name = empty_before ? "an empty file" : "no file";
        const int calls = count_calls("", kArgs, input, empty_before);
        ASSERT_GT(calls, 5);
        for (const char* setting : {"ZORFE_PROBE_KILL", "ZORFE_PROBE_FAIL"})
            for (int point = 1; point <= calls + 1; ++point) {
                SCOPED_TRACE(before_name + ", " + setting + " at call " + std::to_string(point));
                TempDir dir;
                const std::string path = dir.file(kName);
                if (empty_before) write_file(path, "");
                const RunResult run =
                    run_launch(probe(dir, kArgs, {{setting, std::to_string(point)}}), input);
                const bool none = !file_exists(path);
                const std::string left = none ? "" : read_file(path);
                // Refused: the folder is as it was, apart from the lock file.
                if (run.status == 2) {
                    EXPECT_EQ(none, !empty_before) << run.err << left;
                    EXPECT_EQ(left, "") << run.err;
                }
                EXPECT_FALSE(empty_before && none) << "the empty file was removed: " << run.err;
                RunResult next;
                std::string after;
                if (left.empty()) {
                    next = run_zorfe(dir.path(), kArgs, input);
                    after = header(1) + kBlock1;
                } else if (left == header(1) || left == header(1) + kBlock1) {
                    next = run_zorfe(dir.path(), kArgs, kSecondLevel);
                    after = left + kSeparator + kBlock2;
                    after.replace(0, header(1).size(), header(2));
                } else {
                    ADD_FAILURE() << "a state no run leaves:\n" << left;
                    continue;
                }
                EXPECT_EQ(next.status, 0) << next.err;
                EXPECT_EQ(read_file(path), after);
                // The copy that a kill left as a second name of the new file is gone too; a
                // level that could not be written is saved beside it (status 255).
                std::vector<std::string> names = dir.entries();
                if (run.status == 255) std::erase(names, std::string(kName) + ".level1");
                EXPECT_EQ(names, std::vector<std::string>{kName});
                expect_one_numbering(dir, level_in(next.err), left.empty() ? "15" : "20");
            }
    }
}

// Runs killed between their separator and the count of the level field, any number of
// times in a row, and a run after such a kill that fails at a look at the file: whatever
// they left, the next run's title, its closing line and --levels name each level alike.
const std::string kAbandoning = "y13";  // input that ends at the frag matrix

// Kills a later run in the window: its separator in, the level field not counted up.
void kill_in_window(const TempDir& dir) {
    const std::string before = read_file(dir.file(kName));
    const int calls = count_calls(before, kArgs, kSecondLevel);
    for (int point = 1; point <= calls; ++point) {
        TempDir trial;
        write_file(trial.file(kName), before);
        run_launch(probe(trial, kArgs, {{"ZORFE_PROBE_KILL", std::to_string(point)}}),
                   kSecondLevel);
        if (read_file(trial.file(kName)) != before + kSeparator) continue;
        run_launch(probe(dir, kArgs, {{"ZORFE_PROBE_KILL", std::to_string(point)}}), kSecondLevel);
        ASSERT_EQ(read_file(dir.file(kName)), before + kSeparator);
        return;
    }
    FAIL() << "no call between the separator and the level field";
}

// The run that comes next names level `level` on its screen and in its closing line, and
// --levels counts it; the one after it records level + 1 as --levels lists it.
void expect_next_levels(const TempDir& dir, int level) {
    const std::string name = std::to_string(level);
    const RunResult abandoned = run_zorfe(dir.path(), kArgs, kAbandoning);
    EXPECT_EQ(abandoned.status, 1) << abandoned.err;
    EXPECT_NE(abandoned.out.find("Insert Frag Values for Level " + name + " "), std::string::npos)
        << abandoned.out;
    EXPECT_EQ(abandoned.err, "zorfe: ROUND012.T03: level " + name +
                                 " not recorded: input ended; the next run records level " +
                                 std::to_string(level + 1) + "\n");
    const RunResult levels = run_zorfe(dir.path(), {"--levels", kName}, "");
    EXPECT_NE(levels.out.find(name + " runs, "), std::string::npos) << levels.out;
    const RunResult recorded = run_zorfe(dir.path(), kArgs, kSecondLevel);
    // The same sheet as a run before it may have recorded: then the line names that level.
    const std::string said =
        "zorfe: ROUND012.T03: level " + std::to_string(level + 1) + " recorded";
    EXPECT_EQ(recorded.err.substr(0, said.size()), said);
    const std::string rest = recorded.err.substr(std::min(said.size(), recorded.err.size()));
    EXPECT_TRUE(rest == "\n" || rest.rfind("; it has the results of level ", 0) == 0) << rest;
    expect_one_numbering(dir, level + 1, "20");
}

TEST(FaultPoints, RunsKilledInTheWindowAnyNumberOfTimesLeaveOneNumbering) {
    for (int kills = 0; kills <= 3; ++kills) {
        SCOPED_TRACE(std::to_string(kills) + " runs killed in the window");
        TempDir dir;
        write_file(dir.file(kName), kAfterRun1);
        for (int kill = 0; kill < kills; ++kill) kill_in_window(dir);
        EXPECT_EQ(run_zorfe(dir.path(), {"--check", kName}, "").out, "");
        expect_next_levels(dir, 2 + kills);
    }
}

TEST(FaultPoints, AKillThenAFailedLookAtTheFileLeaveOneNumbering) {
    TempDir killed;
    write_file(killed.file(kName), kAfterRun1);
    kill_in_window(killed);
    const std::string after_kill = read_file(killed.file(kName));
    TempDir logs;
    run_launch(probe(killed, kArgs, {{"ZORFE_PROBE_LOG", logs.file("calls")}}), kAbandoning);
    const std::string log = read_file(logs.file("calls"));
    for (const char* call : {"fstat", "lstat"}) {
        int count = 0;
        for (std::size_t at = 0; (at = log.find(std::string(call) + " ", at)) != std::string::npos;
             ++at)
            if (at == 0 || log[at - 1] == '\n') ++count;
        ASSERT_GT(count, 0) << call;
        for (int n = 1; n <= count + 1; ++n) {
            const std::string fail = std::string(call) + ":" + std::to_string(n);
            SCOPED_TRACE(fail + " fails");
            TempDir dir;
            write_file(dir.file(kName), after_kill);
            const RunResult run =
                run_launch(probe(dir, kArgs, {{"ZORFE_PROBE_FAIL", fail}}), kSecondLevel);
            // The level went in, or did not: the runs that follow go on from what it left.
            const RunResult levels = run_zorfe(dir.path(), {"--levels", kName}, "");
            ASSERT_EQ(levels.status, 0) << run.err << levels.err;
            const int runs = std::atoi(levels.out.c_str() + levels.out.find("per level, ") + 11);
            EXPECT_EQ(run_zorfe(dir.path(), {"--check", kName}, "").out, "");
            expect_next_levels(dir, runs + 1);
        }
    }
}

// Every message that a failing call gives reads as a sentence: the cause (the probe fails a
// call with EIO) stands after a colon or in brackets, never run into the words around it
// ("the file Input/output error while ...").
void expect_sentences(const std::string& err) {
    const std::string cause = "Input/output error";
    for (std::size_t at = 0; (at = err.find(cause, at)) != std::string::npos; at += cause.size()) {
        const std::string before = err.substr(0, at);
        const std::string after = err.substr(at + cause.size(), 1);
        const bool opened = before.ends_with(": ") || before.ends_with("(");
        EXPECT_TRUE(opened && (after == ")" || after == ";" || after == "\n")) << err;
    }
    EXPECT_EQ(err.find("))"), std::string::npos) << err;
    EXPECT_EQ(err.find("  "), std::string::npos) << err;
    EXPECT_EQ(err.find(": :"), std::string::npos) << err;
}

// A failure at any call: the status says what the file holds in words that read as a
// sentence, and after a 255 the saved level goes back with zorfe --restore to give the file
// that the run would have left.
TEST(FaultPoints, ALaterRunFailingAtAnyCallSaysWhatTheFileHolds) {
    for (const LaterRun& c : later_runs()) {
        SCOPED_TRACE(c.what);
        const int level = c.runs + 1;
        const std::string saved_name = std::string(kName) + ".level" + std::to_string(level);
        const int calls = count_calls(c.before, kArgs, kSecondLevel);
        for (int point = 1; point <= calls; ++point) {
            SCOPED_TRACE("call " + std::to_string(point) + " fails");
            TempDir dir;
            write_file(dir.file(kName), c.before);
            const RunResult run = run_launch(
                probe(dir, kArgs, {{"ZORFE_PROBE_FAIL", std::to_string(point)}}), kSecondLevel);
            expect_sentences(run.err);
            const std::string left = read_file(dir.file(kName));
            switch (run.status) {
                case 0:
                    EXPECT_EQ(left, c.recorded);
                    break;
                case 2:
                    EXPECT_EQ(left, c.before) << run.err;
                    break;
                case 3:  // unknown: whatever a kill could have left, and the message says so
                    EXPECT_TRUE(left == c.recorded || left == c.before || left == c.counted ||
                                left == c.separated)
                        << left;
                    EXPECT_NE(run.err.find("run zorfe --check"), std::string::npos) << run.err;
                    break;
                case 255: {
                    EXPECT_TRUE(left == c.before || left == c.counted) << run.err << left;
                    EXPECT_NE(run.err.find("zorfe --restore " + saved_name), std::string::npos)
                        << run.err;
                    EXPECT_EQ(read_file(dir.file(saved_name)), saved(level));
                    const RunResult restore = run_zorfe(dir.path(), {"--restore", saved_name}, "");
                    EXPECT_EQ(restore.status, 0) << restore.err;
                    EXPECT_EQ(read_file(dir.file(kName)), c.recorded);
                    EXPECT_FALSE(file_exists(dir.file(saved_name)));
                    expect_one_numbering(dir, level, "20");
                    break;
                }
                default:
                    ADD_FAILURE() << "status " << run.status << ": " << run.err;
            }
            // A name that a failed unlink left is gone once the next run has the file (the
            // kept copy is the restoring's).
            EXPECT_EQ(run_zorfe(dir.path(), kArgs, kSecondLevel).status, 0);
            std::vector<std::string> names = dir.entries();
            std::erase(names, kKept);
            EXPECT_EQ(names, std::vector<std::string>{kName});
        }
    }
}

// A change that another program makes to the file while the run is stopped at any call:
// the level goes into the file only where the run can vouch for it, and nothing of the
// change is lost.
struct Change {
    const char* what;
    std::function<std::string(const std::string&)> applied;  // what it makes of the bytes
};

std::vector<Change> changes() {
    return {
        {"replaced", [](const std::string&) { return header(5) + kBlock1 + separators(4); }},
        {"appended to", [](const std::string& bytes) { return bytes + "x"; }},
        {"cut short", [](const std::string& bytes) { return bytes.substr(0, 44); }},
        // The minutes of level 1, in place: the same size, a sound file still.
        {"rewritten",
         [](const std::string& bytes) { return bytes.substr(0, 40) + "6" + bytes.substr(41); }},
        // The same, and its times put back as they were: only the bytes tell.
        {"rewritten, its times put back",
         [](const std::string& bytes) { return bytes.substr(0, 40) + "7" + bytes.substr(41); }},
    };
}

void make_change(const std::string& path, const Change& change) {
    const std::string bytes = change.applied(read_file(path));
    if (std::string(change.what) == "replaced") {
        write_file(path + ".new", bytes);
        ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    } else {
        // Written into the file itself, as a program that ignores the lock writes.
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        if (std::string(change.what).find("times put back") != std::string::npos) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(futimens(fd, times), 0);
        }
        close(fd);
    }
}

struct Stopped {
    RunResult run;
    bool stopped = false;
};

Stopped run_changed_at(const TempDir& dir, const std::vector<std::string>& args,
                       const std::string& input, int point, const Change& change) {
    ZorfeProcess process(probe(dir, args, {{"ZORFE_PROBE_STOP", std::to_string(point)}}));
    process.send(input);
    Stopped stopped;
    stopped.stopped = process.wait_stopped();
    if (stopped.stopped) {
        make_change(dir.file(kName), change);
        process.resume();
    }
    stopped.run = process.finish();
    return stopped;
}

TEST(FaultPoints, ALaterRunNeverWritesIntoAFileChangedUnderIt) {
    const LaterRun c = later_runs().front();
    const int calls = count_calls(c.before, kArgs, kSecondLevel);
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.what);
        // The change made before the run opened the file: what the run makes of that file.
        TempDir first;
        write_file(first.file(kName), change.applied(c.before));
        const RunResult on_changed = run_zorfe(first.path(), kArgs, kSecondLevel);
        const std::string changed_first = read_file(first.file(kName));
        for (int point = 1; point <= calls; ++point) {
            SCOPED_TRACE("changed at call " + std::to_string(point));
            TempDir dir;
            write_file(dir.file(kName), c.before);
            const Stopped stopped = run_changed_at(dir, kArgs, kSecondLevel, point, change);
            ASSERT_TRUE(stopped.stopped);
            const RunResult& run = stopped.run;
            const std::string left = read_file(dir.file(kName));
            const bool before_open = run.status == on_changed.status && left == changed_first;
            const bool after_block = run.status == 0 && left == change.applied(c.recorded);
            const bool refused_as_it_is =
                (run.status == 2 || run.status == 3 || run.status == 255) &&
                (left == change.applied(c.before) || left == change.applied(c.separated) ||
                 left == change.applied(c.counted));
            // The level went in as the change was made: the run cannot tell what the file
            // holds, and says so.
            const bool unknown = run.status == 3 && left == change.applied(c.recorded) &&
                                 run.err.find("run zorfe --check") != std::string::npos;
            EXPECT_TRUE(before_open || after_block || refused_as_it_is || unknown)
                << "status " << run.status << ": " << run.err << left;
            if (run.status == 255) {
                EXPECT_EQ(read_file(dir.file(std::string(kName) + ".level2")), saved(2));
            }
        }
    }
}

// A signal that arrives while the run is held at any of its calls on the round file: before
// the keys are read it ends the run as an abandoned level; once the level is written, the
// run says it is recorded (status 0), whatever the signal.
TEST(FaultPoints, ASignalAfterTheLevelIsWrittenLeavesItsStatusAlone) {
    const LaterRun c = later_runs().front();
    const int calls = count_calls(c.before, kArgs, kSecondLevel);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (int point = 1; point <= calls; ++point) {
            SCOPED_TRACE("signal " + std::to_string(signal) + " at call " + std::to_string(point));
            TempDir dir;
            write_file(dir.file(kName), c.before);
            ZorfeProcess process(probe(dir, kArgs, {{"ZORFE_PROBE_STOP", std::to_string(point)}}));
            process.send(kSecondLevel);
            ASSERT_TRUE(process.wait_stopped());
            process.kill(signal);
            process.resume();
            const RunResult run = process.finish();
            const std::string left = read_file(dir.file(kName));
            if (left == c.recorded) {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "zorfe: ROUND012.T03: level 2 recorded\n");
            } else {
                EXPECT_EQ(run.status, 128 + signal) << run.err;
                EXPECT_TRUE(left == c.before || left == c.separated || left == c.counted) << left;
            }
        }
    }
}

// The level commands. A correction of level 1 (one cell: 07 becomes 70), the removal of
// level 1, and the restoring of a saved level 4 into the three-run round.
const std::string& kCorrection = kCorrectionInput;
const std::string kCorrected = kHeader + kBlock1Corrected + kSeparator + kBlock2 + kSeparator;
const std::string kRemoved = kHeader + kSeparator + kBlock2 + kSeparator;
const std::string kRestored =
    header(4) + kBlock1 + kSeparator + kBlock2 + kSeparator + kSeparator + kBlock2;

struct Edit {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string after;                                    // the round file once the edit is in
    std::function<std::string(const std::string&)> redo;  // the edit applied to other bytes
};

std::vector<Edit> edits() {
    return {
        {"--correct",
         {"--correct", kName, "1"},
         kCorrection,
         kCorrected,
         [](const std::string& bytes) {
             std::string out = bytes;
             const std::size_t at = out.find("2 1 7 6 1 6");
             if (at != std::string::npos) out.replace(at, 11, "2 1 70 69 1 6");
             return out;
         }},
        {"--remove",
         {"--remove", kName, "1"},
         "y\n",
         kRemoved,
         [](const std::string& bytes) {
             // Level 1's block stands right after the header.
             if (bytes.size() < kHeader.size() + kBlock1.size()) return bytes;
             return bytes.substr(0, kHeader.size()) + bytes.substr(kHeader.size() + kBlock1.size());
         }},
        {"--restore", {"--restore", std::string(kName) + ".level4"}, "", kRestored, nullptr},
    };
}

void set_up(const TempDir& dir, const Edit& edit) {
    write_file(dir.file(kName), kRound);
    if (std::string(edit.what) == "--restore")
        write_file(dir.file(std::string(kName) + ".level4"), saved(4));
}

// The probe on an edit, on a file system that can swap two names in one step or on one
// that cannot (the old file is then kept under a second name before the rename).
Launch edit_probe(const TempDir& dir, const Edit& edit, bool swaps, const char* setting,
                  const std::string& value) {
    std::vector<std::pair<std::string, std::string>> env = {{setting, value}};
    if (!swaps) env.emplace_back("ZORFE_PROBE_NO_EXCHANGE", "1");
    return probe(dir, edit.args, env);
}

int count_edit_calls(const Edit& edit, bool swaps) {
    TempDir counting;
    set_up(counting, edit);
    TempDir logs;
    const RunResult run = run_launch(
        edit_probe(counting, edit, swaps, "ZORFE_PROBE_LOG", logs.file("calls")), edit.input);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = read_file(logs.file("calls"));
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

bool only_round_and_kept(const TempDir& dir) {
    for (const std::string& name : dir.entries())
        if (name != kName && name != kKept && name != std::string(kName) + ".level4") return false;
    return true;
}

TEST(FaultPoints, AnEditKilledAtAnyCallLeavesTheOldFileOrTheNewOne) {
    for (const bool swaps : {true, false})
        for (const Edit& edit : edits()) {
            SCOPED_TRACE(std::string(edit.what) + (swaps ? "" : ", no swap of two names"));
            const int calls = count_edit_calls(edit, swaps);
            for (int point = 1; point <= calls + 1; ++point) {
                SCOPED_TRACE("killed before call " + std::to_string(point));
                TempDir dir;
                set_up(dir, edit);
                run_launch(edit_probe(dir, edit, swaps, "ZORFE_PROBE_KILL", std::to_string(point)),
                           edit.input);
                const std::string left = read_file(dir.file(kName));
                EXPECT_TRUE(left == kRound || left == edit.after) << left;
                if (file_exists(dir.file(kKept))) {
                    EXPECT_EQ(read_file(dir.file(kKept)), kRound);
                }
                // Done again, the edit goes in, whatever the kill left beside the file; and a
                // recording run after it finds nothing in its way.
                if (left == kRound) {
                    const RunResult again = run_zorfe(dir.path(), edit.args, edit.input);
                    EXPECT_EQ(again.status, 0) << again.err;
                    EXPECT_EQ(read_file(dir.file(kName)), edit.after);
                }
                const RunResult next = run_zorfe(dir.path(), kArgs, kSecondLevel);
                EXPECT_EQ(next.status, 0) << next.err;
                EXPECT_TRUE(only_round_and_kept(dir)) << testing::PrintToString(dir.entries());
                EXPECT_EQ(run_zorfe(dir.path(), {"--check", kName}, "").out, "");
            }
        }
}

TEST(FaultPoints, AnEditFailingAtAnyCallChangesAllOrNothing) {
    for (const bool swaps : {true, false})
        for (const Edit& edit : edits()) {
            SCOPED_TRACE(std::string(edit.what) + (swaps ? "" : ", no swap of two names"));
            const int calls = count_edit_calls(edit, swaps);
            for (int point = 1; point <= calls; ++point) {
                SCOPED_TRACE("call " + std::to_string(point) + " fails");
                TempDir dir;
                set_up(dir, edit);
                const RunResult run = run_launch(
                    edit_probe(dir, edit, swaps, "ZORFE_PROBE_FAIL", std::to_string(point)),
                    edit.input);
                const std::string left = read_file(dir.file(kName));
                if (run.status == 0 || run.status == 3) {
                    EXPECT_EQ(left, edit.after) << run.err;
                } else {
                    EXPECT_TRUE(run.status == 2 || run.status == 255) << run.status << run.err;
                    EXPECT_EQ(left, kRound) << run.err;
                    EXPECT_FALSE(file_exists(dir.file(kKept))) << run.err;
                }
                // A name that a failed unlink left is gone once the next run has the file.
                EXPECT_EQ(run_zorfe(dir.path(), kArgs, kSecondLevel).status, 0);
                EXPECT_TRUE(only_round_and_kept(dir)) << testing::PrintToString(dir.entries());
            }
        }
}

// Where two names can be swapped in one step: a file system that cannot leaves a moment
// between the last look and the rename that no look can close.
TEST(FaultPoints, AnEditNoticesAnyChangeToTheFileAndLeavesItAsChanged) {
    for (const Edit& edit : edits()) {
        if (!edit.redo) continue;
        SCOPED_TRACE(edit.what);
        const int calls = count_edit_calls(edit, true);
        for (const Change& change : changes()) {
            SCOPED_TRACE(change.what);
            const std::string changed = change.applied(kRound);
            for (int point = 1; point <= calls; ++point) {
                SCOPED_TRACE("changed at call " + std::to_string(point));
                TempDir dir;
                set_up(dir, edit);
                const Stopped stopped = run_changed_at(dir, edit.args, edit.input, point, change);
                ASSERT_TRUE(stopped.stopped);
                const RunResult& run = stopped.run;
                const std::string left = read_file(dir.file(kName));
                switch (run.status) {
                    case 0:  // changed before the file was read, or after the edit was in
                        EXPECT_TRUE(left == edit.redo(changed) ||
                                    left == change.applied(edit.after))
                            << left;
                        break;
                    case 2:  // changed before the file was read into something it refuses
                    case 255:
                        EXPECT_EQ(left, changed) << run.err;
                        EXPECT_FALSE(file_exists(dir.file(kKept))) << run.err;
                        break;
                    default:
                        ADD_FAILURE() << "status " << run.status << ": " << run.err;
                }
                EXPECT_TRUE(only_round_and_kept(dir)) << testing::PrintToString(dir.entries());
            }
        }
    }
}

}  // namespace
}  // namespace zorfe::test
