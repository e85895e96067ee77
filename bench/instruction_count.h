// Instructions that a run executes, counted by valgrind's callgrind tool: exact and the
// same on every run, unlike a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorfe::bench {

// True when valgrind can be started.
bool can_count_instructions();

// The instructions of one run of `program` with `args` in `folder`, standard input from
// `input_path`; nothing when valgrind is missing or the count cannot be read.
std::optional<long long> count_instructions(const std::string& program,
                                            const std::vector<std::string>& args,
                                            const std::string& folder,
                                            const std::string& input_path);

}  // namespace zorfe::bench
