// A level change under a failing disk, through the fault probe (zorfe with its file calls
// wrapped): the order in which the new file and the kept copy reach the disk, and a
// failure at each of those steps leaving the file whole, old or new, and nothing stray
// beside it. (fault_points_test fails every call in turn.)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "three_run_round.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

const std::string kRemoved = kHeader + kSeparator + kBlock2 + kSeparator;
const std::vector<std::string> kRemove = {"--remove", "ROUND012.T03", "1"};

RunResult remove_under(const TempDir& dir, const std::string& env, const std::string& value) {
    return run_launch({dir.path(), kRemove, ZORFE_FAULT_PROBE, {{env, value}}, RLIM_INFINITY},
                      "y\n");
}

// The writes, syncs and names of a removal, with the temporary names as "~".
std::vector<std::string> steps_of_removal(bool swaps) {
    TempDir dir;
    TempDir logs;
    write_file(dir.file("ROUND012.T03"), kRound);
    std::vector<std::pair<std::string, std::string>> env = {
        {"ZORFE_PROBE_LOG", logs.file("calls")}};
    if (!swaps) env.emplace_back("ZORFE_PROBE_NO_EXCHANGE", "1");
    const RunResult run =
        run_launch({dir.path(), kRemove, ZORFE_FAULT_PROBE, env, RLIM_INFINITY}, "y\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")), kRemoved);
    EXPECT_EQ(read_file(dir.file("ROUND012-T03.bak")), kRound);

    std::vector<std::string> steps;
    const std::string log = read_file(logs.file("calls"));
    for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string call = log.substr(start, end - start);
        // The temporary names carry the process id; what matters is which one it is.
        for (std::size_t at; (at = call.find(".tmp-")) != std::string::npos;)
            call.replace(at, call.find_first_of(" \n", at) - at, "~");
        // The new file is written from the old one piece by piece: its writes count as one.
        if (call.rfind("write", 0) == 0 && !steps.empty() && steps.back() == call) continue;
        for (const char* kind : {"write", "fsync", "link", "rename", "exchange"})
            if (call.rfind(kind, 0) == 0) steps.push_back(call);
    }
    return steps;
}

// The new file is written (from the old one) and synced before it takes the name, the folder after;
// the old file is not written again: swapped out for the new one, it is the kept copy, or, where
// the file system cannot swap two names, it gets a second name before the rename.
TEST(RoundEditFault, NewFileIsSyncedBeforeItTakesTheNameAndTheOldOneIsNotWrittenAgain) {
    EXPECT_EQ(steps_of_removal(true), (std::vector<std::string>{
                                          "write ROUND012-T03.bak~",
                                          "fsync ROUND012-T03.bak~",
                                          "exchange ROUND012-T03.bak~ ROUND012.T03",
                                          "rename ROUND012-T03.bak~ ROUND012-T03.bak",
                                          "fsync <folder>",
                                      }));
    EXPECT_EQ(steps_of_removal(false), (std::vector<std::string>{
                                           "write ROUND012-T03.bak~",
                                           "fsync ROUND012-T03.bak~",
                                           "exchange ROUND012-T03.bak~ ROUND012.T03",
                                           "link ROUND012.T03 ROUND012-T03.bak~",
                                           "rename ROUND012-T03.bak~ ROUND012.T03",
                                           "rename ROUND012-T03.bak~ ROUND012-T03.bak",
                                           "fsync <folder>",
                                       }));
}

TEST(RoundEditFault, AFailureAtAnyStepLeavesAWholeFile) {
    // The new file's sync, the swap of the new file for the old one.
    for (const char* fail : {"fsync:1", "exchange:1"}) {
        SCOPED_TRACE(fail);
        TempDir dir;
        write_file(dir.file("ROUND012.T03"), kRound);
        const RunResult run = remove_under(dir, "ZORFE_PROBE_FAIL", fail);
        EXPECT_EQ(run.status, 255);
        EXPECT_NE(run.err.find("Input/output error; the file was not changed"), std::string::npos)
            << run.err;
        EXPECT_EQ(read_file(dir.file("ROUND012.T03")), kRound);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"ROUND012.T03"});
    }

    // The change went in, but the old file could not take the kept name: it is named as it
    // is.
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), kRound);
    const RunResult run = remove_under(dir, "ZORFE_PROBE_FAIL", "rename:1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("ROUND012.T03")), kRemoved);
    const std::vector<std::string> entries = dir.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].rfind("ROUND012-T03.bak.tmp-", 0), 0u) << entries[0];
    EXPECT_EQ(read_file(dir.file(entries[0])), kRound);
    EXPECT_EQ(run.err, "zorfe: ROUND012.T03: level 1 removed; the file as it was is kept as " +
                           entries[0] + "\n");
}

}  // namespace
}  // namespace zorfe::test
