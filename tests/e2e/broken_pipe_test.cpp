// Outputs that nobody reads any more: standard output or standard error a pipe whose
// reader has gone. A run or a change whose level is in the file ends with the status that
// says so (never killed by SIGPIPE, never made a failure by a final screen or message that
// could not be written), and a terminal is given back as on any other ending.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

using namespace worked_example;

const std::string& kCorrection = kCorrectionInput;
const std::string kCorrected = header(3) + kBlock1Corrected + kSeparator + kBlock2 + kSeparator;

struct Scenario {
    const char* what;
    std::optional<std::string> before;
    std::vector<std::string> args;
    std::string input;
    std::string after;
};

const Scenario kScenarios[] = {
    {"the first run of a round", std::nullopt, {"3", "12"}, kRun1Input, kAfterRun1},
    {"a later run", kAfterRun1, {"3", "12"}, kRun2Input, kAfterRun2},
    {"a correction", kAfterRun3, {"--correct", kFileName, "1"}, kCorrection, kCorrected},
    {"a removal",
     kAfterRun3,
     {"--remove", kFileName, "1"},
     "y\n",
     header(3) + kSeparator + kBlock2 + kSeparator},
    {"a level put back", kAfterRun1, {"--restore", "ROUND012.T03.level2"}, "", kAfterRun2},
};

TEST(BrokenPipe, AStatusSaysWhatTheFileHoldsWhateverBecameOfTheOutputs) {
    for (const Scenario& s : kScenarios) {
        for (const auto& [out, err] : {std::pair{true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(std::string(s.what) + (out ? ", standard output gone" : "") +
                         (err ? ", standard error gone" : ""));
            TempDir dir;
            if (s.before) write_file(dir.file(kFileName), *s.before);
            if (s.args[0] == "--restore")
                write_file(dir.file("ROUND012.T03.level2"), header(2) + kBlock2);
            Launch launch{dir.path(), s.args, ZORFE_BINARY, {}, RLIM_INFINITY};
            launch.broken_stdout = out;
            launch.broken_stderr = err;
            const RunResult run = run_launch(launch, s.input);
            // The removal's question goes to standard output: with nobody to read it, no
            // answer can be to it, and nothing is removed.
            if (s.args[0] == "--remove" && out) {
                EXPECT_EQ(run.status, 2);
                EXPECT_EQ(read_file(dir.file(kFileName)), *s.before);
                continue;
            }
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(read_file(dir.file(kFileName)), s.after);
        }
    }
}

TEST(BrokenPipe, ATerminalIsGivenBackWhenStandardErrorIsGone) {
    for (const Scenario& s : {kScenarios[1], kScenarios[2]}) {
        SCOPED_TRACE(s.what);
        TempDir dir;
        write_file(dir.file(kFileName), *s.before);
        PtyOptions options;
        options.broken_stderr = true;
        PtySession session(dir.path(), s.args, 25, 80, options);
        const std::string first = s.args[0] == "3" ? "Do you wish to continue??" : "[3] -> DELTA";
        ASSERT_TRUE(session.wait_for_text(first)) << session.screen_text();
        session.send(s.input);
        EXPECT_EQ(session.wait_exit(), 0);
        EXPECT_FALSE(session.alternate_screen());
        EXPECT_EQ(read_file(dir.file(kFileName)), s.after);
    }
}

}  // namespace
}  // namespace zorfe::test
