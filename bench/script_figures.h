// The figures of whole runs in script mode: a level recorded from start to exit against
// a hello-world linked the same way and started the same way, and the header update on a
// season-long round file against the same run on a file with one level. Samples are kept
// in pairs (the same index ran back to back) for ratios of paired runs.
#pragma once

#include <string>
#include <vector>

namespace zorfe::bench {

struct WholeLevel {
    std::vector<double> zorfe_ms, hello_ms;
    std::vector<double> zorfe_rss_kib, hello_rss_kib;
};

struct HeaderUpdate {
    std::vector<double> one_block_ms;    // level field 1 -> 2
    std::vector<double> many_blocks_ms;  // 10,000 blocks, level field 10000 -> 10001
    std::vector<double> growth_ms;       // 9,999 blocks, level field 9999 -> 10000
    std::size_t many_blocks_bytes = 0;
};

// Each run of zorfe is checked: exit status 0 and the round file's exact bytes.
WholeLevel measure_whole_level(const std::string& binary, const std::string& hello,
                               const std::string& parent, int runs);
HeaderUpdate measure_header_update(const std::string& binary, const std::string& parent, int runs);

}  // namespace zorfe::bench
