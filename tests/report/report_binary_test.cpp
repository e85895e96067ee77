// The built zorfe: round files that its own runs wrote, read back with --check and
// --standings, with exit statuses and exact output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "round_text.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

// The worked example's runs: registration and the first level, the second level, an
// abandoned third run and the second level again.
const std::string& kFirstRun = worked_example::kRun1Input;
const std::string& kSecondLevel = worked_example::kRun2Input;
const std::string kAbandoned = "y\x1bx";

// The built zorfe in `folder` with its standard output on `out` and its standard error on
// `err` (one file when they are the same name, as `>log 2>&1` makes it); its exit status.
// The worked example with one row total off by one (line 11).
std::string damaged_example() { return replaced(worked_example(), "1 0 5 5 1 8", "1 0 5 6 1 8"); }

int run_into(const std::string& folder, const std::vector<std::string>& args,
             const std::string& out, const std::string& err,
             const std::string& input = "/dev/null") {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err_fd =
            err == out ? out_fd : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out_fd < 0 || err_fd < 0 || dup2(in, 0) < 0 || dup2(out_fd, 1) < 0 ||
            dup2(err_fd, 2) < 0 || chdir(folder.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(ZORFE_BINARY)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(ZORFE_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ReportBinary, EveryRunOfZorfeLeavesAFileThatChecksClean) {
    TempDir dir;
    const std::vector<std::pair<std::string, int>> runs = {
        {kFirstRun, 0}, {kSecondLevel, 0}, {kAbandoned, 1}, {kSecondLevel, 0}};
    for (const auto& [input, status] : runs) {
        ASSERT_EQ(run_zorfe(dir.path(), {"3", "12"}, input).status, status);
        const RunResult check = run_zorfe(dir.path(), {"--check", "ROUND012.T03"}, "");
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_EQ(check.out, "");
    }
    // BRAVO's second level doubles his figures from the worked example.
    const RunResult standings =
        run_zorfe(dir.path(), {"--standings", "--format=csv", "ROUND012.T03"}, "");
    EXPECT_EQ(standings.status, 0) << standings.err;
    EXPECT_EQ(standings.out, crlf(kCsvHeading + "1,BRAVO,2,10,10,4,0,2,0,0,0,16,40\n"
                                                "2,CHARLIE,1,6,7,4,1,1,0,0,0,6,15\n"
                                                "3,DELTA,2,0,4,10,4,0,2,0,0,4,40\n"
                                                "4,ALPHA,1,4,4,7,0,0,1,0,0,3,15\n"));
    // Behind the abandoned third run, the page heads the last level by its run, as --levels
    // and --correct name it.
    const RunResult page =
        run_zorfe(dir.path(), {"--standings", "--format=html", "ROUND012.T03"}, "");
    EXPECT_NE(page.out.find("<caption>Level 4 \u00b7 20 minutes"), std::string::npos);
    EXPECT_EQ(page.out.find("<caption>Level 3 "), std::string::npos);
    EXPECT_NE(run_zorfe(dir.path(), {"--levels", "ROUND012.T03"}, "").out.find("\nLevel 4: 20 "),
              std::string::npos);
}

// Everything of a folder that a command could change: each name in it, dot-names too,
// with its inode, mode, times and bytes, and the folder's own modification time.
std::string state_of(const std::string& folder) {
    const auto stamp = [](const struct stat& st) {
        std::ostringstream out;
        out << st.st_ino << " " << std::oct << st.st_mode << std::dec << " " << st.st_size << " "
            << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << " " << st.st_ctim.tv_sec << "."
            << st.st_ctim.tv_nsec;
        return out.str();
    };
    struct stat st {};
    stat(folder.c_str(), &st);
    std::string out = ". " + stamp(st) + "\n";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        lstat(path.c_str(), &st);
        out += name + " " + stamp(st) + " " + read_file(path) + "\n";
    }
    return out;
}

// --check, --standings and --levels only read: whatever they find and however they end,
// the folder and every file in it are as they were, and no lock file is made.
TEST(ReportBinary, TheCommandsThatOnlyReadChangeNothingOnDisk) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), worked_example());
    write_file(dir.file("ROUND013.T03"), damaged_example());
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--check", "ROUND012.T03"}, 0},
        {{"--check", "ROUND012.T03", "ROUND013.T03"}, 1},
        {{"--standings", "ROUND012.T03"}, 0},
        {{"--standings", "--format=csv", "ROUND012.T03"}, 0},
        {{"--standings", "--format=json", "--ratings", "ROUND012.T03"}, 0},
        {{"--standings", "--format=html", "ROUND012.T03"}, 0},
        {{"--standings", "ROUND012.T03", "ROUND013.T03"}, 2},
        {{"--levels", "ROUND012.T03"}, 0},
        {{"--levels", "--format=json", "ROUND012.T03"}, 0},
        {{"--levels", "ROUND013.T03"}, 2},
    };
    const std::string before = state_of(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run_zorfe(dir.path(), c.args, "").status, c.status);
        EXPECT_EQ(state_of(dir.path()), before);
    }
}

TEST(ReportBinary, ADamagedFileGivesItsProblemsAndStatusOne) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), damaged_example());
    const RunResult check = run_zorfe(dir.path(), {"--check", "ROUND012.T03"}, "");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out,
              "ROUND012.T03:11: row total 6 is not the row's cells added up with its own cell "
              "subtracted (5)\n");
    EXPECT_EQ(check.err, "");

    const RunResult standings = run_zorfe(dir.path(), {"--standings", "ROUND012.T03"}, "");
    EXPECT_EQ(standings.status, 2);
    EXPECT_EQ(standings.out, "");
    EXPECT_EQ(
        standings.err,
        "zorfe: ROUND012.T03:11: row total 6 is not the row's cells added up with its own cell "
        "subtracted (5)\n"
        "zorfe: ROUND012.T03: damaged; no standings made\n");
}

// The problems and the files that cannot be read, as one log shows them: in the order of
// the files, each message where its file comes.
TEST(ReportBinary, MessagesAndProblemsKeepTheirOrderInOneLog) {
    TempDir dir;
    write_file(dir.file("ROUND001.T03"), damaged_example());
    write_file(dir.file("ROUND003.T03"), damaged_example());
    const std::string problem =
        ":11: row total 6 is not the row's cells added up with its own cell subtracted (5)\n";
    const std::string log = dir.file("log");
    EXPECT_EQ(
        run_into(dir.path(), {"--check", "ROUND001.T03", "ROUND002.T03", "ROUND003.T03"}, log, log),
        2);
    EXPECT_EQ(read_file(log), "ROUND001.T03" + problem +
                                  "zorfe: ROUND002.T03: no such file\n"
                                  "ROUND003.T03" +
                                  problem);
}

// Output that cannot be written (a full disk) is a failed run that says so, for a short
// list and for a page of many blocks alike, for every command that writes to standard
// output; the round file is left as it was, and no level is removed on an answer to a
// question that could not be shown.
TEST(ReportBinary, OutputThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), worked_example());
    std::vector<std::string> season = {"--standings", "--format=html"};
    for (int round = 1; round <= 100; ++round) {
        const std::string name = "ROUND" + std::to_string(100 + round) + ".T03";
        write_file(dir.file(name), worked_example());
        season.push_back(name);
    }
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // A sound file gives --check nothing to write; a damaged one its problems.
    write_file(dir.file("ROUND013.T03"), damaged_example());
    const std::vector<Case> cases = {
        {{"--check", "ROUND013.T03"}, 2},
        {{"--standings", "ROUND012.T03"}, 2},
        {{"--standings", "--format=json", "ROUND012.T03"}, 2},
        {season, 2},
        {{"--levels", "ROUND012.T03"}, 2},
        {{"--levels", "--format=json", "ROUND012.T03"}, 2},
        {{"--remove", "ROUND012.T03", "1"}, 2},
        {{"--help"}, 2},
        {{"--version"}, 2},
    };
    const std::string err = dir.file("err");
    const std::string yes = dir.file("yes");
    write_file(yes, "y\n");
    const std::string said = "zorfe: standard output: write error\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(run_into(dir.path(), c.args, "/dev/full", err, yes), c.status);
        EXPECT_EQ(read_file(err).substr(0, said.size()), said);
        EXPECT_EQ(read_file(dir.file("ROUND012.T03")), worked_example());
    }
    // The same page written out is many blocks long, so the failure above was not the last
    // write alone.
    EXPECT_EQ(run_into(dir.path(), season, dir.file("page"), err), 0);
    EXPECT_GT(read_file(dir.file("page")).size(), std::size_t{3} << 16);
}

// "After 100 problems in one file the rest of it is skipped": a file of `count` runs whose
// minutes are not a number, one problem each, after a sound first run.
std::string file_of_problems(int count) {
    std::string text = worked_example::header(count + 1) + worked_example::kBlock1;
    for (int i = 0; i < count; ++i)
        text += worked_example::kSeparator + replaced(worked_example::kBlock1, "15\r\n", "x\r\n");
    return text;
}

TEST(ReportBinary, TheReportOfAFileStopsAfterAHundredProblems) {
    TempDir dir;
    const std::string kTooMany = ": too many problems; the rest of the file is not checked\n";
    // Each problem's line: run n's minutes stand on line 4 + 6 (n - 1).
    auto problem = [](const std::string& file, int run) {
        return file + ":" + std::to_string(4 + 6 * (run - 1)) + ": minutes 'x' is not a number\n";
    };
    for (const int count : {99, 100, 101, 150}) {
        SCOPED_TRACE(count);
        write_file(dir.file("f"), file_of_problems(count));
        write_file(dir.file("g"), file_of_problems(3));
        const RunResult check = run_zorfe(dir.path(), {"--check", "f", "g"}, "");
        EXPECT_EQ(check.status, 1);
        std::string expected;
        for (int run = 2; run <= std::min(count, 100) + 1; ++run) expected += problem("f", run);
        // Where the reading stopped: after run 101's block, the 100th with a problem.
        if (count >= 100) expected += "f:608" + kTooMany;
        // The limit is for each file: the next one is checked whole.
        for (int run = 2; run <= 4; ++run) expected += problem("g", run);
        EXPECT_EQ(check.out, expected);
    }
}

// Refused as every refused command line is: why, then how the command is written.
TEST(ReportBinary, RefusesBadArguments) {
    const std::string kStandingsUsage =
        "Usage: zorfe --standings [--format=text|csv|json|html] [--rank-by=KEY,...]\n"
        "                       [--ratings] FILE...  ('zorfe --help' lists every command)\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--check"},
         "zorfe: --check needs at least one round file\n"
         "Usage: zorfe --check FILE...  ('zorfe --help' lists every command)\n"},
        {{"--check", "--format=csv", "f"},
         "zorfe: --format goes with --standings or --levels\n"
         "Usage: zorfe --check FILE...  ('zorfe --help' lists every command)\n"},
        {{"--standings", "--format=xml", "f"},
         "zorfe: unknown format 'xml' for --standings (text, csv, json or html)\n" +
             kStandingsUsage},
        // Every key refused by name, with the keys there are.
        {{"--standings", "--rank-by=points,wins", "f"},
         "zorfe: unknown key 'wins' for --rank-by (points, frags, others, taken, self,\n"
         "  firsts, places, average, h2h or rating)\n" +
             kStandingsUsage},
        {{"--standings", "--rank-by", "h2h,points,h2h", "f"},
         "zorfe: key 'h2h' is given twice to --rank-by;\n"
         "  each key counts once (points, frags, others, taken, self, firsts, places,\n"
         "  average, h2h or rating)\n" +
             kStandingsUsage},
        {{"--standings", "--rank-by=points,", "f"},
         "zorfe: unknown key '' for --rank-by (points, frags, others, taken, self, firsts,\n"
         "  places, average, h2h or rating)\n" +
             kStandingsUsage},
        {{"--rank-by=name", "--standings", "f"},
         "zorfe: unknown key 'name' for --rank-by (points, frags, others, taken, self,\n"
         "  firsts, places, average, h2h or rating)\n" +
             kStandingsUsage},
        {{"--standings", "f", "--rank-by="},
         "zorfe: option '--rank-by' needs its keys\n" + kStandingsUsage},
        {{"--check", "--ratings", "f"},
         "zorfe: --ratings goes with --standings or --serve\n"
         "Usage: zorfe --check FILE...  ('zorfe --help' lists every command)\n"},
        {{"--levels", "--rank-by=points", "f"},
         "zorfe: --rank-by goes with --standings or --serve\n"
         "Usage: zorfe --levels [--format=text|json] FILE\n"
         "       ('zorfe --help' lists every command)\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const RunResult outcome = run_zorfe(dir.path(), c.args, "");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
}

}  // namespace
}  // namespace zorfe::test
