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
    std::array<double, kMaxNodes> omega{}, delta{};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t q = 0; q < n; ++q) {
            if (players[q].place > players[i].place) continue;
            const double p = strength[i] / field[q];
            // Divided by the players tied at q's place only where there are more than
            // one: a division by 1 changes nothing.
            if (tied[q] == 1) {
                omega[i] += (i == q ? 1.0 : 0.0) - p;
                delta[i] += p * (1 - p);
            } else {
                omega[i] += ((i == q ? 1.0 : 0.0) - p) / tied[q];
                delta[i] += p * (1 - p) / tied[q];
            }
        }
    }
    // The new ratings of all four places at once, the unused ones too (their figures are
    // thrown away): the same operations on each player, which the compiler can do two or
    // four at a time, each rounded as one at a time would round it.
    std::array<double, kMaxNodes> new_mu{}, new_sigma{};
    for (std::size_t i = n; i < kMaxNodes; ++i) variance[i] = 1;
    const double c_c = c * c;
    for (std::size_t i = 0; i < kMaxNodes; ++i) {
        const double sigma = std::sqrt(variance[i]);
        new_mu[i] = mu[i] + variance[i] / c * omega[i];
        const double kept = 1 - sigma / c * variance[i] / c_c * delta[i];
        new_sigma[i] = std::sqrt(variance[i] * (kept < kKappa ? kKappa : kept));
    }
    for (std::size_t i = 0; i < n; ++i) {
        players[i].rating->mu = new_mu[i];
        players[i].rating->sigma = new_sigma[i];
    }
}

}  // namespace zorfe
