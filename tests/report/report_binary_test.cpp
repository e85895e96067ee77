// The built zorfe: round files that its own runs wrote, read back with --check and
// --standings, with exit statuses and exact output.
#include <gtest/gtest.h>

#include "round_text.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// The worked example's runs: registration and the first level, the second level, an
// abandoned third run and the second level again.
const std::string kFirstRun =
    "y\n4\nALPHA\nBRAVO\nCHARLIE\nDELTA\n2\n"
    "20"
    "01070400"
    "\n15\n16"
    "23";
const std::string kSecondLevel =
    "y13"
    "00050202"
    "\n"
    "20\n"
    "18"
    "22";
const std::string kAbandoned = "y\x1bx";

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
    EXPECT_EQ(standings.out,
              crlf("rank,name,levels,frags,frags_on_others,frags_suffered,self_frags,placed_1st,"
                   "placed_2nd,placed_3rd,placed_4th,league_points,minutes\n"
                   "1,BRAVO,2,10,10,4,0,2,0,0,0,16,40\n"
                   "2,CHARLIE,1,6,7,4,1,1,0,0,0,6,15\n"
                   "3,DELTA,2,0,4,10,4,0,2,0,0,4,40\n"
                   "4,ALPHA,1,4,4,7,0,0,1,0,0,3,15\n"));
}

TEST(ReportBinary, ADamagedFileGivesItsProblemsAndStatusOne) {
    TempDir dir;
    std::string bytes = worked_example();
    bytes.replace(bytes.find("1 0 5 5 1 8"), 11, "1 0 5 6 1 8");
    write_file(dir.file("ROUND012.T03"), bytes);
    const RunResult check = run_zorfe(dir.path(), {"--check", "ROUND012.T03"}, "");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out,
              "ROUND012.T03:11: row total 6 is not the row's cells added up with its own cell "
              "subtracted (5)\n");
    EXPECT_EQ(check.err, "");

    const RunResult standings = run_zorfe(dir.path(), {"--standings", "ROUND012.T03"}, "");
    EXPECT_EQ(standings.status, 2);
    EXPECT_EQ(standings.out, "");
    EXPECT_EQ(standings.err,
              "ROUND012.T03:11: row total 6 is not the row's cells added up with its own cell "
              "subtracted (5)\n"
              "zorfe: ROUND012.T03: damaged; no standings made (see zorfe --check)\n");
}

}  // namespace
}  // namespace zorfe::test
