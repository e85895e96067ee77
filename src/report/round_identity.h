// What tells one round from another when the files are read back, so that nothing counts
// twice: the round a file's name gives (a round file's or its kept copy's), the entrants it
// registers and what its first levels hold (which a copy under another name, or a kept
// copy from before a correction, shares); and, within a round, a level whose results are
// exactly those of one of the levels shortly before it (a sheet entered twice). What it
// keeps does not grow with the file: the first levels, and the recent ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "roundfile/round_reader.h"

namespace zorfe {

// The round number in a name of the form ROUNDrrr.Ttt, or in the kept copy's form
// ROUNDrrr-Ttt.bak; -1 for any other name.
int round_number_in_name(const std::string& path, bool kept_copy_too = false);

// The pattern that takes only a tournament's round files: "ROUND*.T05".
std::string round_files_pattern(int tournament);

// The same for two levels of a round exactly when their results are the same.
uint64_t level_fingerprint(const LevelResult& result, int nodes);

// A level whose results equal an earlier level's of its round.
struct RepeatedLevel {
    std::size_t line = 0;  // of the later level's minutes
    int level = 0;         // the later level's run
    int earlier = 0;       // the earlier level's run
};

// A sheet entered twice is entered soon after the first time: a level is compared with
// the levels of this many runs before it.
constexpr int kRecentRuns = 256;

// Gathered level by level on the thread that reads a file.
class RoundIdentity {
public:
    // How many of the first levels a file is known by.
    static constexpr std::size_t kKnownLevels = 16;

    RoundIdentity() = default;
    // repeats: look for levels that repeat a recent one's results too.
    RoundIdentity(const std::string& path, const RoundState& header, bool repeats);
    void add(const StoredLevel& level);
    // Lets go of what finding repeated levels took; the round stays known by the rest.
    void forget_levels();

    int round_number = -1;  // from the name, a kept copy's included
    int tournament = 0;
    uint64_t entrants = 0;  // the registered entrants and the nodes per level
    std::vector<uint64_t> first_levels;
    std::vector<RepeatedLevel> repeated;

private:
    // The recent levels, in a ring in the order kept (each with its number in that order),
    // and per slot of a small table the number of the last level kept whose fingerprint
    // falls there, each level pointing on to the one kept before it in its slot. A search
    // walks a slot's levels from the newest and stops at the first no longer kept: a level
    // leaves by the oldest's number moving on, with nothing to take out of the table.
    struct Recent {
        uint64_t print = 0;
        int run = 0;
        uint32_t before = 0;  // 1 + the number of the one kept before it in its slot, or 0
    };
    static constexpr std::size_t kSlots = 4 * kRecentRuns;  // 2^10
    static constexpr std::size_t kRing = 2 * kRecentRuns;   // room for the kept, and more
    static constexpr std::size_t kMostKept = kRecentRuns + 1;
    static std::size_t slot_of(uint64_t print);

    int nodes_ = 0;
    std::vector<uint32_t> newest_;  // the table: 1 + a level's number, or 0
    std::vector<Recent> ring_;
    uint32_t oldest_ = 0, next_ = 0;  // the numbers of the oldest level kept and the next
};

// Whether two files of one tournament hold the same round: the same round number in their
// names when both names give one; else the same entrants and a level in common among
// their first ones.
bool same_round(const RoundIdentity& a, const RoundIdentity& b);

// Why a file that holds the same round as `earlier` is not counted, and the pattern that
// takes the tournament's round files alone.
std::string same_round_text(const std::string& earlier, int tournament);

// The levels among the round file's last runs whose results equal an earlier level's
// within kRecentRuns runs before it, numbered as in the file, whose last run is
// `last_run`: read from the header and the end of the file only, so that a run's closing
// line costs the same on a file of any length. None when the file cannot be read.
std::vector<RepeatedLevel> repeated_levels_at_end(const std::string& path, int last_run);

// "the results of level 3 (a sheet entered twice?)".
std::string same_results_text(int earlier);
// "level 5 has the results of level 3 (a sheet entered twice?)".
std::string repeated_level_text(const RepeatedLevel& repeated);

}  // namespace zorfe
