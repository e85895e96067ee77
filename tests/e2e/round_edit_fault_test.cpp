// A level change under a failing disk, through the fault probe (zorfe with its sync and
// rename calls wrapped): the order in which the new file and the kept copy reach the disk,
// and a failure at each step leaving the file whole, old or new, and nothing stray beside
// it.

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

TEST(RoundEditFault, NewFileAndKeptCopyAreSyncedBeforeTheRenamesThenTheFolder) {
    TempDir dir;
    TempDir logs;
    write_file(dir.file("ROUND012.T03"), kRound);
    const RunResult run = remove_under(dir, "ZORFE_PROBE_LOG", logs.file("calls"));
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> calls;
    const std::string log = read_file(logs.file("calls"));
    for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string call = log.substr(start, end - start);
        // The temporary names carry the process id; what matters is which one it is.
        for (std::size_t at; (at = call.find(".tmp-")) != std::string::npos;)
            call.replace(at, call.find_first_of(" \n", at) - at, "~");
        calls.push_back(call);
    }
    const std::vector<std::string> expected = {
        "fsync ROUND012-T03.bak~",  // the new file
        "fsync ROUND012-T03.bak~",  // the copy of the old one
        "rename ROUND012-T03.bak~ ROUND012.T03",
        "rename ROUND012-T03.bak~ ROUND012-T03.bak",
        "fsync <folder>",
    };
    std::vector<std::string> relevant;
    for (const std::string& call : calls)
        if (call.rfind("fsync", 0) == 0 || call.rfind("rename", 0) == 0) relevant.push_back(call);
    EXPECT_EQ(relevant, expected);
}

TEST(RoundEditFault, AFailureAtAnyStepLeavesAWholeFile) {
    // The new file's sync, the copy's sync, the rename of the new file over the old.
    for (const char* fail : {"fsync:1", "fsync:2", "rename:1"}) {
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

    // The change went in, but the copy could not take the kept name: it is named as it is.
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), kRound);
    const RunResult run = remove_under(dir, "ZORFE_PROBE_FAIL", "rename:2");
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
