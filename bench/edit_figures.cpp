/*
 * Times a correction and a removal of level 1 in a very long round file beside a plain copy of it,
 * and repeats both edits on a file of one level for the peak memory. The expected bytes of each
 * result are built once before the loop. Each pass then writes the file afresh, runs one program
 * and compares what it left, so a figure comes only from edits that did their work. A wrong result
 * throws and ends the measurement.
 */
#include "edit_figures.h"

#include <unistd.h>

#include <stdexcept>

#include "measure.h"
#include "round_fixture.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::bench {
namespace {

// As many runs as a level field can count, each with level 1's block.
constexpr int kLevels = 32767;
// Passes made before the kept ones, so that caches and the like have settled.
constexpr int kWarmUpRuns = 3;
constexpr const char* kCopy = "/bin/cp";
constexpr const char* kKeptName = "ROUND012-T03.bak";

// Must follow each edit at once, while the round file and the kept copy are still as zorfe left
// them. It deletes the kept copy at the end, so the next edit has to make its own and cannot pass
// on an old one.
void check_edit(const ProcessRun& run, const std::string& folder, const std::string& round,
                const std::string& before, const std::string& expected, const char* what) {
    if (run.status != 0)
        throw std::runtime_error(std::string(what) + ": zorfe ended with status " +
                                 std::to_string(run.status));
    if (test::read_file(round) != expected)
        throw std::runtime_error(std::string(what) + ": the round file's bytes are not right");
    const std::string kept = folder + "/" + kKeptName;
    if (test::read_file(kept) != before)
        throw std::runtime_error(std::string(what) + ": the kept copy is not the file as it was");
    ::unlink(kept.c_str());
}

}  // namespace

LevelEdits measure_level_edits(const std::string& binary, const std::string& parent, int runs) {
    test::TempDir folder(parent);
    const std::string round = folder.file(kRoundFileName);
    const std::string copy = folder.file("copy");
    const std::string correct_input = folder.file("correct-input");
    const std::string remove_input = folder.file("remove-input");
    write_file_synced(correct_input, worked_example::kCorrectionInput);
    write_file_synced(remove_input, "y\n");
    const std::string before = two_node_round(kLevels, kLevels);
    // Each level has the same block, so the first match is level 1's and its offset is the length
    // of what stands before the levels.
    const std::size_t header = before.find(worked_example::kBlock1);
    const std::string& block = worked_example::kBlock1;
    // Only the first block is exchanged; the header and the other 32,766 blocks must come out byte
    // for byte as they were.
    const std::string corrected = before.substr(0, header) + worked_example::kBlock1Corrected +
                                  before.substr(header + block.size());
    // The removal is expected to close the gap and leave the header untouched.
    const std::string removed = before.substr(0, header) + before.substr(header + block.size());
    const std::string short_before = two_node_round(1, 1);
    const std::size_t short_header = short_before.find(block);
    const std::string short_corrected = short_before.substr(0, short_header) +
                                        worked_example::kBlock1Corrected +
                                        short_before.substr(short_header + block.size());
    const std::string short_removed =
        short_before.substr(0, short_header) + short_before.substr(short_header + block.size());
    const std::vector<std::string> correct = {"--correct", kRoundFileName, "1"};
    const std::vector<std::string> remove = {"--remove", kRoundFileName, "1"};

    LevelEdits out;
    out.bytes = before.size();
    // Counts up from -3, so the negative passes are the warm-up. Copy and edits share a pass,
    // which gives the paired samples that the ratios need.
    for (int i = -kWarmUpRuns; i < runs; ++i) {
        write_file_synced(round, before);
        ::unlink(copy.c_str());
        // The earlier copy is deleted first, so cp creates its target anew in each pass.
        const ProcessRun reference = run_process(kCopy, {round, copy}, folder.path(), "/dev/null");
        if (reference.status != 0 || test::read_file(copy) != before)
            throw std::runtime_error("cp of the round file did not copy it");
        const ProcessRun correction = run_process(binary, correct, folder.path(), correct_input);
        check_edit(correction, folder.path(), round, before, corrected, "zorfe --correct");
        // The correction has changed the file, so it is written back before the removal.
        write_file_synced(round, before);
        const ProcessRun removal = run_process(binary, remove, folder.path(), remove_input);
        check_edit(removal, folder.path(), round, before, removed, "zorfe --remove");
        write_file_synced(round, short_before);
        const ProcessRun short_correction =
            run_process(binary, correct, folder.path(), correct_input);
        check_edit(short_correction, folder.path(), round, short_before, short_corrected,
                   "zorfe --correct of one level");
        write_file_synced(round, short_before);
        const ProcessRun short_removal = run_process(binary, remove, folder.path(), remove_input);
        check_edit(short_removal, folder.path(), round, short_before, short_removed,
                   "zorfe --remove of one level");
        // Warm-up passes have been checked like the others; just their figures are dropped.
        if (i < 0) continue;
        out.cp_ms.push_back(reference.wall_ms);
        out.correct_ms.push_back(correction.wall_ms);
        out.remove_ms.push_back(removal.wall_ms);
        out.cp_rss_kib.push_back(static_cast<double>(reference.max_rss_kib));
        out.correct_rss_kib.push_back(static_cast<double>(correction.max_rss_kib));
        out.remove_rss_kib.push_back(static_cast<double>(removal.max_rss_kib));
        out.short_correct_rss_kib.push_back(static_cast<double>(short_correction.max_rss_kib));
        out.short_remove_rss_kib.push_back(static_cast<double>(short_removal.max_rss_kib));
    }
    return out;
}

}  // namespace zorfe::bench
