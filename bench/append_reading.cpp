#include "append_reading.h"

#include <stdexcept>

#include "instruction_count.h"
#include "measure.h"
#include "round_fixture.h"
#include "support/temp_dir.h"

namespace zorfe::bench {
namespace {

// The most levels a file can hold and still be counted up by a run.
constexpr int kLevels = 32766;
// The shorter file's: longer than the end of a file that a run reads back to tell of a
// repeated level (the bytes that 257 of the longest runs can take), so that that fixed cost
// falls out with start-up.
constexpr int kShortLevels = 1024;

struct Counts {
    long long run = 0, check = 0;
};

std::optional<Counts> count_on(const std::string& binary, const std::string& bytes,
                               int level_field) {
    test::TempDir folder;
    const std::string input = folder.file("input");
    write_file_synced(input, later_run_input());
    const std::string file = folder.file(kRoundFileName);
    write_file_synced(file, bytes);
    // The check is counted before the run because the run adds a level to the file, and both
    // counts must be of the same bytes.
    const auto check =
        count_instructions(binary, {"--check", kRoundFileName}, folder.path(), "/dev/null");
    const auto run = count_instructions(binary, {"3", "12"}, folder.path(), input);
    if (!check || !run) return std::nullopt;
    if (test::read_file(file) != after_later_run(bytes, level_field + 1))
        throw std::runtime_error("the later run under callgrind did not record its level");
    if (run_process(binary, {"--check", kRoundFileName}, folder.path(), "/dev/null").status != 0)
        throw std::runtime_error("--check does not find the file sound");
    return Counts{*run, *check};
}

}  // namespace

AppendReading measure_append_reading(const std::string& binary) {
    AppendReading out;
    out.levels = kLevels;
    const std::string long_file = two_node_round(kLevels, kLevels);
    const std::string short_file = two_node_round(kShortLevels, kShortLevels);
    out.bytes = long_file.size();
    const auto many = count_on(binary, long_file, kLevels);
    const auto one = count_on(binary, short_file, kShortLevels);
    if (!many || !one) return out;
    const auto bytes = static_cast<double>(long_file.size() - short_file.size());
    out.run_per_byte = static_cast<double>(many->run - one->run) / bytes;
    out.check_per_byte = static_cast<double>(many->check - one->check) / bytes;
    return out;
}

}  // namespace zorfe::bench
