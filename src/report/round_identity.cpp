#include "round_identity.h"

#include <algorithm>
#include <string_view>

#include "base/number.h"
#include "load_file.h"

namespace zorfe {
namespace {

uint64_t mixed(uint64_t hash, int64_t value) {
    hash ^= static_cast<uint64_t>(value) + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
    return hash * 0xBF58476D1CE4E5B9u;
}

}  // namespace

int round_number_in_name(const std::string& path, bool kept_copy_too) {
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (name.size() < 12 || name.substr(0, 5) != "ROUND") return -1;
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
    uint64_t hash = mixed(0, result.minutes);
    for (int slot = 0; slot < nodes; ++slot) {
        hash = mixed(hash, result.entrant[slot]);
        for (int column = 0; column < nodes; ++column)
            hash = mixed(hash, result.frags[slot][column]);
        hash = mixed(hash, result.totals[slot]);
        hash = mixed(hash, result.place[slot]);
        hash = mixed(hash, result.bonus[slot]);
    }
    return hash;
}

RoundIdentity::RoundIdentity(const std::string& path, const RoundState& header)
    : round_number(round_number_in_name(path, true)),
      tournament(header.tournament_number),
      nodes_(std::clamp<int>(header.nodes_per_level, 0, kMaxNodes)) {
    entrants = mixed(0, header.nodes_per_level);
    for (int e = 0; e < std::clamp<int>(header.entrant_count, 0, kMaxEntrants); ++e)
        for (char c : name_text(header.entrants[e])) entrants = mixed(entrants, c);
}

void RoundIdentity::add(const StoredLevel& level) {
    const uint64_t print = level_fingerprint(level.result, nodes_);
    if (first_levels.size() < kKnownLevels) first_levels.push_back(print);
    const auto [at, added] = run_of_.try_emplace(print, level.run);
    if (!added) repeated.push_back({level.line, level.run, at->second});
}

void RoundIdentity::forget_levels() { run_of_ = {}; }

bool same_round(const RoundIdentity& a, const RoundIdentity& b) {
    if (a.tournament != b.tournament) return false;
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

std::vector<RepeatedLevel> repeated_levels(const std::string& path) {
    struct Finder : RoundHandler {
        explicit Finder(const std::string& path_of_file) : path(path_of_file) {}
        void header(const RoundState& header) override { identity = RoundIdentity(path, header); }
        void level(const StoredLevel& level) override { identity.add(level); }
        const std::string& path;
        RoundIdentity identity;
    } finder(path);
    const ReadRoundFile file = read_round_file(path, finder);
    if (!file.readable || !file.scan.ok()) return {};
    return finder.identity.repeated;
}

std::string same_results_text(int earlier) {
    return "the results of level " + std::to_string(earlier) + " (a sheet entered twice?)";
}

std::string repeated_level_text(const RepeatedLevel& repeated) {
    return "level " + std::to_string(repeated.level) + " has " +
           same_results_text(repeated.earlier);
}

}  // namespace zorfe
