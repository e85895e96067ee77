#!/usr/bin/env python3
"""Reference figures for the long series of rated levels in ratings_test.cpp.

Written from the published update (Weng and Lin, 2011, the Plackett-Luce model; every
player a team of one), not from zorfe's code: each level's players are ranked by their
places, equal places a tie. Before a level every variance grows by tau^2; after it no
variance falls below kappa times what it was. Run it to print the figures the test keeps.
"""
import math

MU, SIGMA = 25.0, 25.0 / 3.0
BETA = 25.0 / 6.0
KAPPA = 0.0001
TAU = 25.0 / 300.0
ENTRANTS = 6


def rate(players, ratings):
    """players: list of (entrant, place); updates ratings[entrant] = [mu, sigma]."""
    mu = [ratings[e][0] for e, _ in players]
    var = [ratings[e][1] ** 2 + TAU ** 2 for e, _ in players]
    rank = [p for _, p in players]
    n = len(players)
    c = math.sqrt(sum(v + BETA ** 2 for v in var))
    e = [math.exp(m / c) for m in mu]
    C = [sum(e[s] for s in range(n) if rank[s] >= rank[q]) for q in range(n)]
    A = [sum(1 for s in range(n) if rank[s] == rank[q]) for q in range(n)]
    new = []
    for i in range(n):
        omega = delta = 0.0
        for q in range(n):
            if rank[q] <= rank[i]:
                p = e[i] / C[q]
                omega += ((1.0 if i == q else 0.0) - p) / A[q]
                delta += p * (1 - p) / A[q]
        gamma = math.sqrt(var[i]) / c
        eta = gamma * var[i] / c ** 2 * delta
        new.append((mu[i] + var[i] / c * omega, math.sqrt(var[i] * max(1 - eta, KAPPA))))
    for (entrant, _), value in zip(players, new):
        ratings[entrant] = list(value)


# The series, as the test writes it: rounds of two, three and four nodes in that order, the
# levels of each as below (the test builds the same ones).
def level_players(level, nodes):
    first = (level * 5) % ENTRANTS
    step = 1 if level % 2 == 0 else 5  # coprime with 6: the colours' entrants differ
    players = []
    for slot in range(nodes):
        entrant = (first + slot * step) % ENTRANTS
        place = (level * 7 + slot * 3 + level // 5) % 4 + 1
        players.append((entrant, place))
    return players


SERIES = [(2, 300), (3, 200), (4, 200)]

if __name__ == "__main__":
    ratings = [[MU, SIGMA] for _ in range(ENTRANTS)]
    for nodes, levels in SERIES:
        for level in range(levels):
            rate(level_players(level, nodes), ratings)
    for entrant, (mu, sigma) in enumerate(ratings):
        print(f"{{{mu!r}, {sigma!r}}},  // {entrant}")
