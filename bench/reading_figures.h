// The figures of reading a season back: zorfe --check and --standings on 28 big round
// files against `wc -l` on the same files, a damaged season against the sound one, and
// the peak memory of --check on the season against one small file.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zorfe::bench {

inline constexpr std::array<const char*, 3> kStandingsFormats = {"text", "csv", "json"};

struct SeasonReading {
    std::size_t bytes = 0, damaged_bytes = 0;
    std::size_t files = 0;
    // Paired samples: the same index ran back to back.
    std::vector<double> wc_ms, check_ms;
    std::array<std::vector<double>, kStandingsFormats.size()> standings_ms;
    std::vector<double> damaged_ms, clean_ms;  // --check on the damaged season and the sound one
    std::vector<double> season_rss_kib, small_rss_kib;  // --check: the season, one small file
};

// Every run is checked: --check finds the sound season sound (status 0) and the damaged
// one damaged (status 1), and --standings succeeds.
SeasonReading measure_season_reading(const std::string& binary, const std::string& parent,
                                     int runs);

}  // namespace zorfe::bench
