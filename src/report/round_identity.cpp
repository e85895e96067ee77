/*
 * Tells whether two files hold the same round, and whether a level repeats the results of a recent
 * one. level_fingerprint() boils a level down to 64 bits; RoundIdentity::add() stores the first
 * fingerprints for same_round() and, when asked to, looks for repeats in a window of recent runs.
 * The header must come before the levels, because the number of nodes it gives decides which cells
 * a fingerprint takes in. repeated_levels_at_end() runs that search over the end of a file and
 * then shifts the run numbers.
 */
#include "round_identity.h"

#include <algorithm>
#include <string_view>

#include "base/number.h"
#include "load_file.h"

namespace zorfe {
namespace {

uint64_t mixed(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    return hash ^ (hash >> 29);
}

// Each value passes through uint16_t before it is widened: a negative one would otherwise fill its
// neighbours' bits with ones. (1, -1, 0, 0) gives 0xFFFF0001.
uint64_t word_of(int16_t a, int16_t b, int16_t c, int16_t d) {
    return static_cast<uint64_t>(static_cast<uint16_t>(a)) |
           static_cast<uint64_t>(static_cast<uint16_t>(b)) << 16 |
           static_cast<uint64_t>(static_cast<uint16_t>(c)) << 32 |
           static_cast<uint64_t>(static_cast<uint16_t>(d)) << 48;
}

}  // namespace

int round_number_in_name(const std::string& path, bool kept_copy_too) {
    // Without a slash rfind() gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (name.size() < 12 || name.substr(0, 5) != "ROUND") return -1;
    // ROUND012.T05 leaves ".T05" here and ROUND012-T05.bak leaves "-T05.bak"; the number read is
    // 12 for both.
    const std::string_view rest = name.substr(8);
    const bool round_file = name.size() == 12 && rest.substr(0, 2) == ".T";
    const bool kept =
        kept_copy_too && name.size() == 16 && rest.substr(0, 2) == "-T" && rest.substr(4) == ".bak";
    if (!round_file && !kept) return -1;
    const auto number = read_digits(name.substr(5, 3), 999);
    return number ? static_cast<int>(*number) : -1;
}

std::string round_files_pattern(int tournament) {
    const int t = (tournament < 0 ? -tournament : tournament) % 100;
    return "ROUND*.T" +
           std::string{static_cast<char>('0' + t / 10), static_cast<char>('0' + t % 10)};
}

uint64_t level_fingerprint(const LevelResult& result, int nodes) {
    // Each word times a constant of its own, added up: the products do not wait on one
    // another, so a level costs a few cycles of a reading that takes a hundred and more.
    static constexpr uint64_t kOdd[9] = {
        0x9E3779B97F4A7C15u, 0xBF58476D1CE4E5B9u, 0x94D049BB133111EBu,
        0xD6E8FEB86659FD93u, 0xA0761D6478BD642Fu, 0xE7037ED1A0B428DBu,
        0x8EBC6AF09C88C6E3u, 0x589965CC75374CC3u, 0x1D8E4E27C47D124Fu};
    uint64_t sum = static_cast<uint64_t>(static_cast<uint16_t>(result.minutes)) * kOdd[8];
    for (int slot = 0; slot < nodes; ++slot) {
        const FragRow& row = result.frags[slot];
        // Columns past the nodes in use count as 0, so whatever the row holds there cannot make
        // two levels differ.
        auto cell = [&](int column) { return column < nodes ? row[column] : int16_t{0}; };
        sum += word_of(result.entrant[slot], cell(0), cell(1), cell(2)) * kOdd[2 * slot];
        sum += word_of(cell(3), result.totals[slot], result.place[slot], result.bonus[slot]) *
               kOdd[2 * slot + 1];
    }
    return mixed(sum, sum >> 31);
}

RoundIdentity::RoundIdentity(const std::string& path, const RoundState& header, bool repeats)
    : round_number(round_number_in_name(path, true)),
      tournament(header.tournament_number),
      nodes_(nodes_in_use(header)),
      newest_(repeats ? kSlots : 0),
      ring_(repeats ? kRing : 0) {
    entrants = mixed(0, static_cast<uint64_t>(header.nodes_per_level));
    for (int e = 0; e < entrants_in_use(header); ++e)
        for (char c : name_text(header.entrants[e]))
            entrants = mixed(entrants, static_cast<uint8_t>(c));
}

std::size_t RoundIdentity::slot_of(uint64_t print) {
    // The top bits of a multiple: every bit of the fingerprint has a say in them.
    return static_cast<std::size_t>((print * 0x9E3779B97F4A7C15u) >> 52) & (kSlots - 1);
}

void RoundIdentity::add(const StoredLevel& level) {
    const bool first = first_levels.size() < kKnownLevels;
    if (!first && newest_.empty()) return;
    const uint64_t print = level_fingerprint(level.result, nodes_);
    if (first) first_levels.push_back(print);
    if (newest_.empty() || level.run <= 0) return;
    // Levels of runs before the window leave first, oldest first.
    while (next_ - oldest_ == kMostKept ||
           (next_ != oldest_ && ring_[oldest_ % kRing].run < level.run - kRecentRuns))
        ++oldest_;
    const std::size_t slot = slot_of(print);
    // Table and links hold a level's number plus 1, so that 0 can mean none. With oldest_ at 5, at
    // = 6 is level 5 and is read; at = 5 is level 4, no longer kept, and ends the walk.
    for (uint32_t at = newest_[slot]; at > oldest_;) {
        const Recent& kept = ring_[(at - 1) % kRing];
        if (kept.print == print) {
            // A repeat is reported but not kept, so a third copy is matched with the first: equal
            // results in runs 3, 5 and 7 give 5 with 3 and 7 with 3.
            repeated.push_back({level.line, level.run, kept.run});
            return;
        }
        at = kept.before;
    }
    // The slot's former head is linked here before the next line replaces it. The ring has 512
    // places for at most 257 kept levels, so no kept level is overwritten.
    ring_[next_ % kRing] = {print, level.run, newest_[slot]};
    newest_[slot] = ++next_;
}

// An empty table also ends the search in add(), which from then on gathers only first levels, up
// to kKnownLevels.
void RoundIdentity::forget_levels() {
    newest_ = {};
    ring_ = {};
}

bool same_round(const RoundIdentity& a, const RoundIdentity& b) {
    if (a.tournament != b.tournament) return false;
    // Two numbers settle it either way: ROUND003.T05 and ROUND004.T05 stay two rounds even with
    // equal contents.
    if (a.round_number >= 0 && b.round_number >= 0) return a.round_number == b.round_number;
    if (a.entrants != b.entrants) return false;
    for (uint64_t print : a.first_levels)
        if (std::find(b.first_levels.begin(), b.first_levels.end(), print) != b.first_levels.end())
            return true;
    return false;
}

std::string same_round_text(const std::string& earlier, int tournament) {
    return "the same round as " + earlier +
           " (a copy of it, or a kept copy); each round "
           "counts once: " +
           round_files_pattern(tournament) + " takes the round files alone";
}

std::vector<RepeatedLevel> repeated_levels_at_end(const std::string& path, int last_run) {
    struct Finder : RoundHandler {
        explicit Finder(const std::string& path_of_file) : path(path_of_file) {}
        void header(const RoundState& header) override {
            identity = RoundIdentity(path, header, true);
        }
        void level(const StoredLevel& level) override { identity.add(level); }
        const std::string& path;
        RoundIdentity identity;
    } finder(path);
    // The last level, and the runs before it that it is compared with.
    const ReadRoundFile file = read_round_file_end(path, finder, kRecentRuns + 1);
    if (!file.readable || file.scan.read_error != 0) return {};
    // With last_run 1000 and 257 runs read, 743 is added to both numbers, so a repeat found in run
    // 257 is reported as level 1000.
    const int left_out = last_run - file.scan.runs;  // the runs ahead of those read
    std::vector<RepeatedLevel> repeated = finder.identity.repeated;
    for (RepeatedLevel& level : repeated) {
        level.level += left_out;
        level.earlier += left_out;
    }
    return repeated;
}

std::string same_results_text(int earlier) {
    return "the results of level " + std::to_string(earlier) + " (a sheet entered twice?)";
}

std::string repeated_level_text(const RepeatedLevel& repeated) {
    return "level " + std::to_string(repeated.level) + " has " +
           same_results_text(repeated.earlier);
}

}  // namespace zorfe
