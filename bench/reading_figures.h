// The figures of reading a season back: zorfe --check, --standings in every format and
// --levels on 28 big round files (or the first of them) against `wc -l` on the same
// files, --standings against --check, a damaged season against the sound one, the size
// of the standings page, and the peak memory of the reports on the season against one
// small file.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zorfe::bench {

inline constexpr std::array<const char*, 4> kStandingsFormats = {"text", "csv", "json", "html"};
inline constexpr std::array<const char*, 2> kLevelsFormats = {"text", "json"};

// Peak memory of one report, in KiB: on the season, on as many files of one level each
// (the levels told apart), and on fewer of the season's files (the number of files told
// apart; enough of them that every reading thread reads two, as in the season).
struct Memory {
    std::vector<double> season_kib, short_files_kib, few_files_kib;
};

struct SeasonReading {
    std::size_t bytes = 0, damaged_bytes = 0;
    std::size_t files = 0;
    std::size_t few_files = 0;  // of the memory reference
    // Paired samples: the same index ran back to back.
    std::vector<double> wc_ms, check_ms;
    std::array<std::vector<double>, kStandingsFormats.size()> standings_ms;
    std::vector<double> ratings_ms;            // --standings --ratings (text)
    std::vector<double> damaged_ms, clean_ms;  // --check on the damaged season and the sound one
    Memory check_memory;
    std::array<Memory, kStandingsFormats.size()> standings_memory;
    std::size_t page_bytes = 0;  // the standings page of the season
    std::size_t one_file_bytes = 0;
    int one_file_runs = 0;
    // The first file of the season alone: `wc -l`, --check (on one thread) and --levels.
    std::vector<double> one_wc_ms, one_check_ms;
    std::array<std::vector<double>, kLevelsFormats.size()> levels_ms;
};

// Every run is checked: --check finds the sound season sound (status 0) and the damaged
// one damaged (status 1), and --standings and --levels succeed.
SeasonReading measure_season_reading(const std::string& binary, const std::string& parent,
                                     int runs);

}  // namespace zorfe::bench
