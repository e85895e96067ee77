// Reading a season back when the system starts fewer threads than the reports ask for,
// through the fault probe (zorfe with pthread_create wrapped): the files are read on the
// threads there are, and every byte of the output, every message and the status are as
// when all of them start.
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/round_text.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

constexpr int kRounds = 12;

// The threads asked for, as the probe's log has them among its other calls.
std::size_t threads_asked_for(const std::string& log) {
    std::size_t count = 0;
    for (std::size_t at = log.find("pthread_create\n"); at != std::string::npos;
         at = log.find("pthread_create\n", at + 1))
        ++count;
    return count;
}

TEST(ReadThreadsFault, ThreadsThatCannotStartChangeNothingOfTheOutput) {
    TempDir dir;
    std::string damaged = worked_example();
    damaged.replace(damaged.find("1 0 5 5 1 8"), 11, "1 0 5 6 1 8");
    std::vector<std::string> sound, mixed;
    for (int round = 1; round <= kRounds; ++round) {
        const std::string name = "ROUND" + std::to_string(100 + round) + ".T03";
        write_file(dir.file(name), round == 5 ? damaged : worked_example());
        if (round != 5) sound.push_back(name);
        mixed.push_back(round == 9 ? "ROUND999.T03" : name);
    }
    auto with = [](std::vector<std::string> args, const std::vector<std::string>& files) {
        args.insert(args.end(), files.begin(), files.end());
        return args;
    };
    const std::vector<std::vector<std::string>> commands = {
        with({"--check"}, mixed),
        with({"--standings", "--format=json"}, sound),
        with({"--standings"}, mixed),
    };
    // The main thread reads too: one thread fewer than the files, the cores or 8 is asked for.
    const std::size_t helpers =
        std::min<std::size_t>({sound.size(), static_cast<std::size_t>(get_nprocs()), 8}) - 1;
    const std::string log = dir.file("log");
    for (const std::vector<std::string>& args : commands) {
        const RunResult all = run_zorfe(dir.path(), args, "");
        ASSERT_NE(all.out + all.err, "");
        for (std::size_t failing = 1; failing <= helpers; ++failing) {
            write_file(log, "");
            const RunResult fewer =
                run_launch({dir.path(),
                            args,
                            ZORFE_FAULT_PROBE,
                            {{"ZORFE_PROBE_FAIL", "pthread_create:" + std::to_string(failing)},
                             {"ZORFE_PROBE_LOG", log}},
                            RLIM_INFINITY},
                           "");
            EXPECT_EQ(fewer.status, all.status) << args[0] << ", thread " << failing;
            EXPECT_EQ(fewer.out, all.out) << args[0] << ", thread " << failing;
            EXPECT_EQ(fewer.err, all.err) << args[0] << ", thread " << failing;
            // No thread is asked for again once one is refused.
            EXPECT_EQ(threads_asked_for(read_file(log)), failing);
        }
    }
}

}  // namespace
}  // namespace zorfe::test
