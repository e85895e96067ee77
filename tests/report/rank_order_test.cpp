// The order of the standings under each rank key and their combinations: which way each
// key goes, head to head within each group still tied, the countback of places, points
// per level compared exactly, the name last, and shared ranks.
#include "report/rank_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/standings.h"

namespace zorfe::test {
namespace {

struct Entrant {
    std::string name;
    int64_t points, frags, others, taken, self, levels;
    std::array<int64_t, 4> placed;
    double rating;  // mu; the spread is the same for all
};

// Figures chosen so that each key orders them differently.
const std::vector<Entrant> kEntrants = {
    //  name  pts frags oth taken self lvls placed          mu
    {"ALPHA", 10, 5, 9, 4, 4, 4, {1, 2, 0, 1}, 30},
    {"BRAVO", 10, 7, 8, 6, 1, 5, {1, 1, 2, 1}, 26},
    {"CHARLIE", 8, 9, 10, 3, 1, 3, {2, 0, 0, 1}, 28},
    {"DELTA", 10, 5, 6, 9, 1, 4, {0, 3, 1, 0}, 26},
    {"ECHO", 5, 0, 0, 0, 0, 2, {0, 0, 0, 2}, 25},
};

// What the first took from the second: ALPHA, BRAVO and DELTA tie on points; within
// them ALPHA takes 5 - 3 from BRAVO and 1 - 4 from DELTA (-1), BRAVO 3 - 5 and 6 - 2 (+2),
// DELTA 4 - 1 and 2 - 6 (-1). ECHO's frags on ALPHA count in no group of ALPHA's.
const std::vector<std::tuple<std::string, std::string, int64_t>> kPairs = {
    {"ALPHA", "BRAVO", 5}, {"BRAVO", "ALPHA", 3}, {"ALPHA", "DELTA", 1}, {"DELTA", "ALPHA", 4},
    {"BRAVO", "DELTA", 6}, {"DELTA", "BRAVO", 2}, {"ECHO", "ALPHA", 50},
};

std::vector<std::string> ranked(const RankOrder& order) {
    std::vector<EntrantStanding> entrants;
    for (const Entrant& e : kEntrants) {
        EntrantStanding& s = entrants.emplace_back();
        s.name = e.name;
        s.league_points = e.points;
        s.frags = e.frags;
        s.frags_on_others = e.others;
        s.frags_suffered = e.taken;
        s.self_frags = e.self;
        s.levels = e.levels;
        s.placed = e.placed;
        s.rating.mu = e.rating;
    }
    auto index = [&](const std::string& name) {
        for (std::size_t i = 0; i < kEntrants.size(); ++i)
            if (kEntrants[i].name == name) return static_cast<int>(i);
        return -1;
    };
    std::vector<HeadToHead> pairs;
    for (const auto& [fragger, fragged, frags] : kPairs)
        pairs.push_back({index(fragger), index(fragged), frags, 1});
    const Ranking ranking = rank_entrants(entrants, pairs, order);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < ranking.order.size(); ++i)
        out.push_back(std::to_string(ranking.rank[i]) + " " + kEntrants[ranking.order[i]].name);
    return out;
}

using K = RankKey;
using Names = std::vector<std::string>;

TEST(RankOrder, EachKeyAndItsTieBreaks) {
    const struct {
        RankOrder order;
        Names ranked;
    } cases[] = {
        // The default: ALPHA and DELTA level on points and frags share a rank.
        {default_rank_order(), {"1 BRAVO", "2 ALPHA", "2 DELTA", "4 CHARLIE", "5 ECHO"}},
        {{K::frags}, {"1 CHARLIE", "2 BRAVO", "3 ALPHA", "3 DELTA", "5 ECHO"}},
        {{K::others}, {"1 CHARLIE", "2 ALPHA", "3 BRAVO", "4 DELTA", "5 ECHO"}},
        // Fewest first.
        {{K::taken}, {"1 ECHO", "2 CHARLIE", "3 ALPHA", "4 BRAVO", "5 DELTA"}},
        {{K::self}, {"1 ECHO", "2 BRAVO", "2 CHARLIE", "2 DELTA", "5 ALPHA"}},
        {{K::firsts}, {"1 CHARLIE", "2 ALPHA", "2 BRAVO", "4 DELTA", "4 ECHO"}},
        // 1st places first, then 2nd: ALPHA's two seconds beat BRAVO's one.
        {{K::places}, {"1 CHARLIE", "2 ALPHA", "3 BRAVO", "4 DELTA", "5 ECHO"}},
        // 8/3 (CHARLIE) above 10/4 (ALPHA, DELTA) and 5/2 (ECHO), equal as fractions,
        // above 10/5 (BRAVO).
        {{K::average}, {"1 CHARLIE", "2 ALPHA", "2 DELTA", "2 ECHO", "5 BRAVO"}},
        {{K::average, K::points}, {"1 CHARLIE", "2 ALPHA", "2 DELTA", "4 ECHO", "5 BRAVO"}},
        {{K::rating}, {"1 ALPHA", "2 CHARLIE", "3 BRAVO", "3 DELTA", "5 ECHO"}},
        // Head to head among the three on 10 points: BRAVO +2, ALPHA and DELTA -1 each.
        {{K::points, K::h2h}, {"1 BRAVO", "2 ALPHA", "2 DELTA", "4 CHARLIE", "5 ECHO"}},
        // Over everyone, ECHO's 50 frags on ALPHA count: ECHO +50, ALPHA -51.
        {{K::h2h}, {"1 ECHO", "2 BRAVO", "3 CHARLIE", "4 DELTA", "5 ALPHA"}},
        // Worked out again within the group left tied: after frags, ALPHA and DELTA (5
        // frags each) meet only each other, ALPHA 1 - 4.
        {{K::points, K::frags, K::h2h}, {"1 BRAVO", "2 DELTA", "3 ALPHA", "4 CHARLIE", "5 ECHO"}},
        {{K::points, K::h2h, K::taken}, {"1 BRAVO", "2 ALPHA", "3 DELTA", "4 CHARLIE", "5 ECHO"}},
    };
    for (const auto& c : cases) {
        std::string keys;
        for (const RankKey key : c.order) keys += std::string(rank_key_name(key)) + ",";
        SCOPED_TRACE(keys);
        EXPECT_EQ(ranked(c.order), c.ranked);
    }
}

TEST(RankOrder, KeysByNameAndTheOrderInWords) {
    for (const RankKey key : {K::points, K::frags, K::others, K::taken, K::self, K::firsts,
                              K::places, K::average, K::h2h, K::rating})
        EXPECT_EQ(rank_key_named(rank_key_name(key)), key);
    EXPECT_EQ(rank_key_named("name"), std::nullopt);
    EXPECT_EQ(rank_key_named("Points"), std::nullopt);
    EXPECT_EQ(rank_key_names(),
              "points, frags, others, taken, self, firsts, places, average, h2h or rating");
    EXPECT_EQ(rank_order_sentence(default_rank_order()),
              "Ranked by league points, then frags, then name; entrants equal on all but the "
              "name share a rank.");
    EXPECT_EQ(rank_order_sentence({K::h2h, K::taken}),
              "Ranked by head to head, then fewest frags suffered, then name; entrants equal "
              "on all but the name share a rank.");
}

}  // namespace
}  // namespace zorfe::test
