// Skill ratings against levels worked out by hand (the expected figures come from the
// update written out afresh in Python, apart from this code): a level of two players,
// of four, with ties, a player on two colours of one level, ratings carried from level to
// level in the order played, an abandoned run that counts for nothing, and a season of
// hundreds of levels, where the floor of the variance and its growth between levels show.
#include "report/ratings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "json_value.h"
#include "report/standings.h"
#include "round_text.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

constexpr double kClose = 1e-9;

struct Expected {
    double mu, sigma;
};

void expect_ratings(const std::vector<SkillRating>& got, const std::vector<Expected>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].mu, expected[i].mu, kClose);
        EXPECT_NEAR(got[i].sigma, expected[i].sigma, kClose);
        EXPECT_NEAR(got[i].shown(), expected[i].mu - 3 * expected[i].sigma, kClose);
    }
}

// One level of fresh entrants with these places.
std::vector<SkillRating> after_one_level(const std::vector<int>& places) {
    std::vector<SkillRating> ratings(places.size());
    std::vector<RatedPlayer> players;
    for (std::size_t i = 0; i < places.size(); ++i) players.push_back({&ratings[i], places[i]});
    rate_level(players);
    return ratings;
}

TEST(Ratings, OneLevelOfFreshEntrants) {
    const struct {
        const char* what;
        std::vector<int> places;
        std::vector<Expected> expected;
    } cases[] = {
        {"two players",
         {1, 2},
         {{27.635389493140497, 8.0659014135436813}, {22.364610506859503, 8.0659014135436813}}},
        {"two players, the winner given second",
         {2, 1},
         {{22.364610506859503, 8.0659014135436813}, {27.635389493140497, 8.0659014135436813}}},
        {"four players",
         {1, 2, 3, 4},
         {{27.795252672501135, 8.2635717912594178},
          {26.55291815138952, 8.1796179883726605},
          {24.689416369722096, 8.0841278801687864},
          {20.962412806387245, 8.0841278801687864}}},
        {"four players, two tied for second",
         {1, 2, 2, 4},
         {{27.795252672501135, 8.2635717912594178},
          {24.689416369722096, 8.1796179883726605},
          {24.689416369722096, 8.1796179883726605},
          {22.825914588054673, 8.1796179883726605}}},
        {"three players, all tied",
         {1, 1, 1},
         {{25, 8.2052433773979949}, {25, 8.2052433773979949}, {25, 8.2052433773979949}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_ratings(after_one_level(c.places), c.expected);
    }
}

// The ratings that --standings works out for a round file, by name.
std::vector<SkillRating> ratings_of(const std::string& round,
                                    const std::vector<std::string>& names) {
    TempDir dir;
    const std::string path = dir.file("ROUND001.T05");
    write_file(path, crlf(round));
    std::string err_text;
    TextOut err(err_text);
    const std::optional<Standings> read =
        read_standings(StandingsDetail::totals, {{}, true}, {path}, err);
    EXPECT_TRUE(read) << err_text;
    if (!read) return {};
    const Standings& standings = *read;
    EXPECT_TRUE(standings.rated);
    std::vector<SkillRating> out;
    for (const std::string& name : names) {
        for (const EntrantStanding& entrant : standings.entrants)
            if (entrant.name == name) out.push_back(entrant.rating);
    }
    EXPECT_EQ(out.size(), names.size());
    return out;
}

TEST(Ratings, LevelsOfARoundInTheOrderPlayed) {
    // X plays GREEN (third) and BROWN (first), Y INDIGO (second): X takes part once,
    // first, so the level is the two-player level with X the winner.
    EXPECT_NO_FATAL_FAILURE(expect_ratings(ratings_of("5 3 X Y Z \n1 3\n\n12\n"
                                                      "0 1 2 3 4 3 2\n"
                                                      "1 1 0 2 3 2 4\n"
                                                      "0 5 1 1 5 1 6\n\n",
                                                      {"X", "Y", "Z"}),
                                           {{27.635389493140497, 8.0659014135436813},
                                            {22.364610506859503, 8.0659014135436813},
                                            {25, 25.0 / 3}}));
    // A first, B second, C third; then an abandoned run, which counts for nothing; then B
    // first, C second and A third, each with what the first level left.
    EXPECT_NO_FATAL_FAILURE(expect_ratings(ratings_of("5 3 A B C \n3 3\n\n5\n"
                                                      "0 0 1 0 1 1 6\n"
                                                      "1 2 0 0 2 2 3\n"
                                                      "2 0 0 0 0 3 2\n\n\n\n\n\n"
                                                      "5\n"
                                                      "1 0 1 0 1 1 6\n"
                                                      "2 2 0 0 2 2 3\n"
                                                      "0 0 0 0 0 3 2\n\n",
                                                      {"A", "B", "C"}),
                                           {{23.625992936635932, 7.9252314922122062},
                                            {28.415642741044131, 7.9368512132587465},
                                            {22.807690405114197, 7.8231733148571339}}));
}

// Rounds of two, three and four nodes, 300, 200 and 200 levels, rated in that order through
// the built zorfe. Level L of a round: colour s played by entrant (5L + s k) mod 6, with k
// 1 for even L and 5 for odd (so the colours' entrants differ), placed (7L + 3s + L / 5)
// mod 4 + 1 (ties and 4th places, also where fewer play). The figures come from
// ratings_reference.py beside this file, which writes the same levels and the update
// afresh.
TEST(Ratings, ASeasonOfHundredsOfLevels) {
    const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
    const std::vector<Expected> expected = {
        {24.78697140392265, 1.6880638903668244}, {24.802285996087267, 1.689579507006025},
        {24.44559688106237, 1.6916560770278641}, {24.768312011319637, 1.6882754184740636},
        {25.01336535855061, 1.6877884523695095}, {25.701598710248707, 1.6929141039514286},
    };
    TempDir dir;
    std::vector<std::string> args = {"--standings", "--ratings", "--format=json"};
    int round = 0;
    for (const auto& [nodes, levels] : {std::pair{2, 300}, {3, 200}, {4, 200}}) {
        std::string text =
            "5 6 A B C D E F \n" + std::to_string(levels) + " " + std::to_string(nodes) + "\n\n";
        for (int level = 0; level < levels; ++level) {
            text += level ? "\n\n10\n" : "10\n";
            const int step = level % 2 == 0 ? 1 : 5;
            for (int slot = 0; slot < nodes; ++slot) {
                text += std::to_string((5 * level + slot * step) % 6);
                for (int cell = 0; cell <= nodes; ++cell) text += " 0";  // cells and total
                text += " " + std::to_string((7 * level + 3 * slot + level / 5) % 4 + 1) + " 2\n";
            }
            text += "\n";
        }
        const std::string name = "ROUND00" + std::to_string(++round) + ".T05";
        write_file(dir.file(name), crlf(text));
        args.push_back(name);
    }
    const RunResult run = run_zorfe(dir.path(), args, "");
    ASSERT_EQ(run.status, 0) << run.err;
    const JsonValue json = parse_json(run.out);
    std::vector<SkillRating> got(names.size());
    for (const JsonValue& entrant : json["entrants"].array) {
        const auto at = std::find(names.begin(), names.end(), entrant["name"].string);
        ASSERT_NE(at, names.end());
        got[static_cast<std::size_t>(at - names.begin())] = {entrant["mu"].number,
                                                             entrant["sigma"].number};
    }
    expect_ratings(got, expected);
}

}  // namespace
}  // namespace zorfe::test
