/*
 * Times whole runs of the zorfe binary on files from the round fixture and accepts a sample only
 * if its run left the right result. Both measurements work in a temporary folder, put the round
 * file into its starting state before a zorfe run and compare exit status and bytes afterwards; a
 * mismatch throws and ends the measurement. Passes numbered below zero warm up: they are checked
 * like the rest, but their samples are dropped.
 */
#include "script_figures.h"

#include <unistd.h>

#include <stdexcept>

#include "measure.h"
#include "round_fixture.h"
#include "support/temp_dir.h"

namespace zorfe::bench {
namespace {

constexpr int kSeasonBlocks = 10000;
constexpr int kWarmUpRuns = 3;
// Tournament 3, round 12: these must agree with kRoundFileName, or check_run would read a file
// that the run never wrote.
const std::vector<std::string> kArguments = {"3", "12"};

void check_run(const ProcessRun& run, const std::string& path, const std::string& expected,
               const char* what) {
    if (run.status != 0)
        throw std::runtime_error(std::string(what) + ": zorfe ended with status " +
                                 std::to_string(run.status));
    if (test::read_file(path) != expected)
        throw std::runtime_error(std::string(what) + ": the round file's bytes are not right");
}

}  // namespace

WholeLevel measure_whole_level(const std::string& binary, const std::string& hello,
                               const std::string& parent, int runs) {
    test::TempDir folder(parent);
    const std::string input = folder.file("input");
    write_file_synced(input, first_run_input());
    const std::string round = folder.file(kRoundFileName);
    const std::string expected = two_node_round(1, 1);

    WholeLevel out;
    for (int i = -kWarmUpRuns; i < runs; ++i) {
        // Which of the pair goes first alternates, so that neither always finds the
        // caches as the other left them.
        ProcessRun zorfe, reference;
        for (int turn = 0; turn < 2; ++turn) {
            // An even i runs zorfe first, an odd one the reference; -3 % 2 is -1, so the first
            // warm-up pass counts as odd.
            if ((turn == 0) == (i % 2 == 0)) {
                ::unlink(round.c_str());
                // The round file has to be gone by now: a run on an existing one would append a
                // level and miss the expected bytes.
                zorfe = run_process(binary, kArguments, folder.path(), input);
                check_run(zorfe, round, expected, "the first run of round 12");
            } else {
                reference = run_process(hello, kArguments, folder.path(), input);
            }
        }
        if (i < 0) continue;
        out.zorfe_ms.push_back(zorfe.wall_ms);
        out.zorfe_rss_kib.push_back(static_cast<double>(zorfe.max_rss_kib));
        out.hello_ms.push_back(reference.wall_ms);
        out.hello_rss_kib.push_back(static_cast<double>(reference.max_rss_kib));
    }
    return out;
}

HeaderUpdate measure_header_update(const std::string& binary, const std::string& parent, int runs) {
    test::TempDir folder(parent);
    const std::string input = folder.file("input");
    write_file_synced(input, later_run_input());
    const std::string round = folder.file(kRoundFileName);

    struct Case {
        std::string before, after;
        std::vector<double>* samples;
        const char* what;
    };
    HeaderUpdate out;
    const std::string one = two_node_round(1, 1);
    const std::string many = two_node_round(kSeasonBlocks, kSeasonBlocks);
    // One block fewer, so that counting up takes the level field from four digits to five.
    const std::string growth = two_node_round(kSeasonBlocks - 1, kSeasonBlocks - 1);
    out.many_blocks_bytes = many.size();
    // The cases point into out, so out must stay in place while they are in use.
    const Case cases[] = {
        {one, after_later_run(one, 2), &out.one_block_ms, "one level block"},
        {many, after_later_run(many, kSeasonBlocks + 1), &out.many_blocks_ms,
         "10,000 level blocks"},
        {growth, after_later_run(growth, kSeasonBlocks), &out.growth_ms,
         "level field 9999 to 10000"},
    };
    for (int i = -kWarmUpRuns; i < runs; ++i) {
        for (const Case& c : cases) {
            // A run appends to the file, so each one starts again from the case's own bytes.
            write_file_synced(round, c.before);
            const ProcessRun run = run_process(binary, kArguments, folder.path(), input);
            check_run(run, round, c.after, c.what);
            if (i >= 0) c.samples->push_back(run.wall_ms);
        }
    }
    return out;
}

}  // namespace zorfe::bench
