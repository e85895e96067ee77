// Skill ratings of the entrants over the tournament's levels, in the order they were
// played: the Bayesian approximation of the Plackett-Luce model by Weng and Lin (each
// entrant a team of one, ranked by the place recorded for the level, equal places a tie).
// A rating is a belief about the entrant's skill, a mean and a spread; what is shown is
// the skill the entrant has with 99.7 % certainty, the mean less three spreads.
#pragma once

#include <span>

namespace zorfe {

struct SkillRating {
    static constexpr double kInitialMu = 25.0;
    static constexpr double kInitialSigma = 25.0 / 3.0;

    double mu = kInitialMu;
    double sigma = kInitialSigma;

    double shown() const { return mu - 3 * sigma; }
};

struct RatedPlayer {
    SkillRating* rating = nullptr;
    int place = 0;  // 1 is first; the same place for two players is a tie
};

// One level: the ratings of its players (each entrant once) updated together, from what
// they were before it.
void rate_level(std::span<const RatedPlayer> players);

}  // namespace zorfe
