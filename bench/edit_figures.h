// The figures of changing a stored level of a long round file: zorfe --correct and
// --remove on the file of 32,767 levels against `cp` of the same file, in paired runs, and
// their peak memory beside that of the same edits of a file of one level.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zorfe::bench {

struct LevelEdits {
    std::size_t bytes = 0;  // of the round file
    // Paired samples: the same index ran back to back.
    std::vector<double> cp_ms, correct_ms, remove_ms;
    // The peak memory of each (ru_maxrss of the reaped process).
    std::vector<double> cp_rss_kib, correct_rss_kib, remove_rss_kib;
    // The peak memory of the same edits of a round file of one level: the long file's may
    // exceed it only by what does not grow with the file.
    std::vector<double> short_correct_rss_kib, short_remove_rss_kib;
};

// Each run of zorfe is checked: exit status 0 and the round file's exact bytes, the kept
// copy the file as it was.
LevelEdits measure_level_edits(const std::string& binary, const std::string& parent, int runs);

}  // namespace zorfe::bench
