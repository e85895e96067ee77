/*
 * Runs a program under callgrind and reads the total from the tool's log, which needs a file of
 * its own because run_process discards what the run prints.
 */
#include "instruction_count.h"

#include <unistd.h>

#include <cstdio>

#include "measure.h"
#include "support/temp_dir.h"

namespace zorfe::bench {
namespace {

constexpr const char* kValgrind = "/usr/bin/valgrind";

}  // namespace

bool can_count_instructions() { return ::access(kValgrind, X_OK) == 0; }

std::optional<long long> count_instructions(const std::string& program,
                                            const std::vector<std::string>& args,
                                            const std::string& folder,
                                            const std::string& input_path) {
    if (!can_count_instructions()) return std::nullopt;
    test::TempDir logs;
    const std::string log = logs.file("callgrind.log");
    // The profile goes to /dev/null because just the log's total is wanted. Valgrind's own options
    // must stand before the program; whatever follows it becomes the program's arguments.
    std::vector<std::string> all = {"--tool=callgrind", "--callgrind-out-file=/dev/null",
                                    "--log-file=" + log, program};
    all.insert(all.end(), args.begin(), args.end());
    run_process(kValgrind, all, folder, input_path);
    const std::string text = test::read_file(log);
    // "==PID== Collected : N"
    const std::size_t at = text.find("Collected :");
    if (at == std::string::npos) return std::nullopt;
    long long count = 0;
    // For "==7== Collected : 1234" the scan starts at the C and yields 1234.
    if (std::sscanf(text.c_str() + at, "Collected : %lld", &count) != 1) return std::nullopt;
    return count;
}

}  // namespace zorfe::bench
