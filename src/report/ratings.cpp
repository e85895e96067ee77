#include "ratings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "roundfile/round_state.h"

namespace zorfe {
namespace {

constexpr double kBeta = 25.0 / 6.0;   // the spread of one level's performance
constexpr double kKappa = 0.0001;      // the least share of the variance a level keeps
constexpr double kTau = 25.0 / 300.0;  // how much the skill may drift between levels

}  // namespace

void rate_level(std::span<const RatedPlayer> players) {
    const std::size_t n = std::min<std::size_t>(players.size(), kMaxNodes);
    if (n == 0) return;
    std::array<double, kMaxNodes> mu{}, variance{};
    double c_squared = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mu[i] = players[i].rating->mu;
        const double sigma = players[i].rating->sigma;
        variance[i] = sigma * sigma + kTau * kTau;
        c_squared += variance[i] + kBeta * kBeta;
    }
    const double c = std::sqrt(c_squared);
    // e^(mu/c) for every player, taken relative to the largest mean: the shares below are
    // ratios of these, and the exponentials stay in range whatever the means.
    const double top = *std::max_element(mu.begin(), mu.begin() + static_cast<std::ptrdiff_t>(n));
    // The player with the largest mean has e^0, which is 1 exactly: one exponential less a
    // level, the same figures.
    std::array<double, kMaxNodes> strength{};
    for (std::size_t i = 0; i < n; ++i)
        strength[i] = mu[i] == top ? 1.0 : std::exp((mu[i] - top) / c);
    // Per player q: A_q, the players placed as q is, and C_q, the strength of those placed
    // as q is or below.
    std::array<double, kMaxNodes> tied{}, field{};
    for (std::size_t q = 0; q < n; ++q) {
        for (std::size_t s = 0; s < n; ++s) {
            if (players[s].place == players[q].place) tied[q] += 1;
            if (players[s].place >= players[q].place) field[q] += strength[s];
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        double omega = 0;
        double delta = 0;
        for (std::size_t q = 0; q < n; ++q) {
            if (players[q].place > players[i].place) continue;
            const double p = strength[i] / field[q];
            // Divided by the players tied at q's place only where there are more than
            // one: a division by 1 changes nothing.
            if (tied[q] == 1) {
                omega += (i == q ? 1.0 : 0.0) - p;
                delta += p * (1 - p);
            } else {
                omega += ((i == q ? 1.0 : 0.0) - p) / tied[q];
                delta += p * (1 - p) / tied[q];
            }
        }
        const double sigma = std::sqrt(variance[i]);
        SkillRating& rating = *players[i].rating;
        rating.mu = mu[i] + variance[i] / c * omega;
        rating.sigma = std::sqrt(variance[i] *
                                 std::max(1 - sigma / c * variance[i] / (c * c) * delta, kKappa));
    }
}

}  // namespace zorfe
