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

// One level of N players. N is known when compiling, so that every loop below is laid out
// in full and the figures stay in registers; the choices (who is placed below whom, who
// ties) are selections, not branches that the places of each level would mispredict.
template <std::size_t N>
void rate_players(const RatedPlayer* players) {
    std::array<double, kMaxNodes> mu{}, variance{};
    std::array<int, N> place{};
    double c_squared = 0;
    for (std::size_t i = 0; i < N; ++i) {
        place[i] = players[i].place;
        mu[i] = players[i].rating->mu;
        const double sigma = players[i].rating->sigma;
        variance[i] = sigma * sigma + kTau * kTau;
        c_squared += variance[i] + kBeta * kBeta;
    }
    const double c = std::sqrt(c_squared);
    // e^(mu/c) for every player, taken relative to the largest mean: the shares below are
    // ratios of these, and the exponentials stay in range whatever the means.
    const double top = *std::max_element(mu.begin(), mu.begin() + N);
    // The player with the largest mean has e^0, which is 1 exactly: one exponential less a
    // level, the same figures.
    std::array<double, N> strength{};
    for (std::size_t i = 0; i < N; ++i)
        strength[i] = mu[i] == top ? 1.0 : std::exp((mu[i] - top) / c);
    // Per player q: A_q, the players placed as q is, and C_q, the strength of those placed
    // as q is or below. A strength left out is a zero added: the sum, never a negative
    // zero, is the same to the last bit.
    std::array<int, N> tied{};
    std::array<double, N> field{};
    for (std::size_t q = 0; q < N; ++q) {
        for (std::size_t s = 0; s < N; ++s) {
            tied[q] += place[s] == place[q];
            field[q] += place[s] >= place[q] ? strength[s] : 0.0;
        }
    }
    // Likewise a term left out of omega or delta is a zero added to a sum that is never a
    // negative zero. Each player's sums take q in order; the players of one q side by side.
    std::array<double, kMaxNodes> omega{}, delta{};
    for (std::size_t q = 0; q < N; ++q) {
        std::array<double, N> towards{}, spread{};
        for (std::size_t i = 0; i < N; ++i) {
            const double p = strength[i] / field[q];
            towards[i] = (i == q ? 1.0 : 0.0) - p;
            spread[i] = p * (1 - p);
        }
        // Divided by the players tied at q's place only where there are more than one: a
        // division by 1 changes nothing.
        if (tied[q] != 1) {
            const double ties = tied[q];
            for (std::size_t i = 0; i < N; ++i) {
                towards[i] /= ties;
                spread[i] /= ties;
            }
        }
        for (std::size_t i = 0; i < N; ++i) {
            const bool counts = place[q] <= place[i];
            omega[i] += counts ? towards[i] : 0.0;
            delta[i] += counts ? spread[i] : 0.0;
        }
    }
    // The new ratings of all four places at once, the unused ones too (their figures are
    // thrown away): the same operations on each player, which the compiler can do two or
    // four at a time, each rounded as one at a time would round it.
    std::array<double, kMaxNodes> new_mu{}, new_sigma{};
    for (std::size_t i = N; i < kMaxNodes; ++i) variance[i] = 1;
    const double c_c = c * c;
    for (std::size_t i = 0; i < kMaxNodes; ++i) {
        const double sigma = std::sqrt(variance[i]);
        new_mu[i] = mu[i] + variance[i] / c * omega[i];
        const double kept = 1 - sigma / c * variance[i] / c_c * delta[i];
        new_sigma[i] = std::sqrt(variance[i] * (kept < kKappa ? kKappa : kept));
    }
    for (std::size_t i = 0; i < N; ++i) {
        players[i].rating->mu = new_mu[i];
        players[i].rating->sigma = new_sigma[i];
    }
}

}  // namespace

void rate_level(std::span<const RatedPlayer> players) {
    switch (std::min<std::size_t>(players.size(), kMaxNodes)) {
        case 1:
            rate_players<1>(players.data());
            break;
        case 2:
            rate_players<2>(players.data());
            break;
        case 3:
            rate_players<3>(players.data());
            break;
        case 4:
            rate_players<4>(players.data());
            break;
        default:
            break;  // no player: nothing to rate
    }
}

}  // namespace zorfe
