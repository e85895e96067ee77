// zorfe --standings: the worked example added up by hand, rounds combined, the formats, and
// the files it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include "report/report_command.h"
#include "round_text.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// Round 13 of the same tournament, three nodes: ECHO 0 3 1 (total 4), BRAVO 2 1 0 (total
// 1), ALPHA 0 0 2 (total -2).
const std::string kRound13 = crlf(
    "3 3 ECHO BRAVO ALPHA \n"
    "1 3\n"
    "\n"
    "10\n"
    "0 0 3 1 4 1 5\n"
    "1 2 1 0 1 2 4\n"
    "2 0 0 2 -2 3 2\n"
    "\n");

// By hand, level 1: CHARLIE (GREEN) 1 7, ALPHA (INDIGO) 4 0, 15 minutes; level 2: BRAVO
// (GREEN) 0 5, DELTA (INDIGO) 2 2, 20 minutes. BRAVO takes 2 from DELTA's row, CHARLIE 4
// from ALPHA's, ALPHA 7 from CHARLIE's, DELTA 5 from BRAVO's.
TEST(Standings, WorkedExampleAsATable) {
    const Outcome outcome = run({"--standings", worked_example_path()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out,
              "Tournament 3: 1 round, 2 levels\n"
              "\n"
              "Entrant  Levels  Frags  Others  Taken  Self  1st 2nd 3rd 4th  Points  Minutes\n"
              "BRAVO         1      5       5      2     0    1   0   0   0       8       20\n"
              "CHARLIE       1      6       7      4     1    1   0   0   0       6       15\n"
              "ALPHA         1      4       4      7     0    0   1   0   0       3       15\n"
              "DELTA         1      0       2      5     2    0   1   0   0       2       20\n"
              "\n"
              "Others: frags on others. Taken: frags suffered from others. Self: self-frags.\n"
              "Frags: Others less Self. Points: league points, the bonuses added up.\n");
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(Standings, WorkedExampleAsJson) {
    const std::string path = worked_example_path();
    const Outcome outcome = run({"--standings", "--format=json", path});
    EXPECT_EQ(outcome.status, 0);
    auto entrant = [](const char* name, const char* figures) {
        return std::string("    {\"name\": \"") + name + "\", " + figures + "}";
    };
    EXPECT_EQ(outcome.out,
              "{\n"
              "  \"tournament\": 3,\n"
              "  \"rounds\": [\n"
              "    {\"file\": \"" +
                  path +
                  "\", \"runs\": 2, \"levels\": 2}\n"
                  "  ],\n"
                  "  \"entrants\": [\n" +
                  entrant("BRAVO",
                          "\"levels\": 1, \"frags\": 5, \"frags_on_others\": 5, "
                          "\"frags_suffered\": 2, \"self_frags\": 0, \"placed_1st\": 1, "
                          "\"placed_2nd\": 0, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 8, \"minutes\": 20") +
                  ",\n" +
                  entrant("CHARLIE",
                          "\"levels\": 1, \"frags\": 6, \"frags_on_others\": 7, "
                          "\"frags_suffered\": 4, \"self_frags\": 1, \"placed_1st\": 1, "
                          "\"placed_2nd\": 0, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 6, \"minutes\": 15") +
                  ",\n" +
                  entrant("ALPHA",
                          "\"levels\": 1, \"frags\": 4, \"frags_on_others\": 4, "
                          "\"frags_suffered\": 7, \"self_frags\": 0, \"placed_1st\": 0, "
                          "\"placed_2nd\": 1, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 3, \"minutes\": 15") +
                  ",\n" +
                  entrant("DELTA",
                          "\"levels\": 1, \"frags\": 0, \"frags_on_others\": 2, "
                          "\"frags_suffered\": 5, \"self_frags\": 2, \"placed_1st\": 0, "
                          "\"placed_2nd\": 1, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 2, \"minutes\": 20") +
                  "\n"
                  "  ]\n"
                  "}\n");
}

// Round 12 adds to round 13: BRAVO 5 + 1 frags, 5 + 2 on others, 2 + 3 taken, 8 + 4
// points; ALPHA 4 - 2 frags, 7 + 1 taken, 3 + 2 points. ECHO and ALPHA tie on 5 points and
// ECHO has more frags.
TEST(Standings, TwoRoundsOfOneTournamentCombined) {
    TempDir dir;
    write_file(dir.file("ROUND013.T03"), kRound13);
    const Outcome outcome =
        run({"--standings", "--format=csv", worked_example_path(), dir.file("ROUND013.T03")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out,
              crlf("name,levels,frags,frags_on_others,frags_suffered,self_frags,placed_1st,"
                   "placed_2nd,placed_3rd,placed_4th,league_points,minutes\n"
                   "BRAVO,2,6,7,5,1,1,1,0,0,12,30\n"
                   "CHARLIE,1,6,7,4,1,1,0,0,0,6,15\n"
                   "ECHO,1,4,4,2,0,1,0,0,0,5,10\n"
                   "ALPHA,2,2,4,8,2,0,1,1,0,5,25\n"
                   "DELTA,1,0,2,5,2,0,1,0,0,2,20\n"));
}

// A tie on points and frags goes by name; a name with a comma or a quote is quoted, the
// quote doubled; a stored name is code page 437 and comes out as UTF-8; an entrant who
// played no level is listed with noughts.
TEST(Standings, CsvQuotesNamesAndWritesUtf8) {
    TempDir dir;
    write_file(dir.file("ROUND001.T09"), crlf("9 3 SMITH,J \"ACE\" J\x94RG \n"
                                              "1 2\n"
                                              "\n"
                                              "7\n"
                                              "0 0 2 2 1 5\n"
                                              "1 2 0 2 1 5\n"
                                              "\n"));
    const Outcome outcome = run({"--standings", "--format=csv", dir.file("ROUND001.T09")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              crlf("name,levels,frags,frags_on_others,frags_suffered,self_frags,placed_1st,"
                   "placed_2nd,placed_3rd,placed_4th,league_points,minutes\n"
                   "\"\"\"ACE\"\"\",1,2,2,2,0,1,0,0,0,5,7\n"
                   "\"SMITH,J\",1,2,2,2,0,1,0,0,0,5,7\n"
                   "J\xC3\xB6RG,0,0,0,0,0,0,0,0,0,0,0\n"));
}

TEST(Standings, RefusesWhatCannotBeAddedUp) {
    TempDir dir;
    write_file(dir.file("ROUND001.T04"), crlf("4 1 ECHO \n1 1\n\n"));
    write_file(dir.file("damaged"), crlf("3 1 ECHO \n1 1\n\n5\n0 1 -1 1 9\n\n"));
    const std::string example = worked_example_path();
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"another tournament",
         {example, dir.file("ROUND001.T04")},
         "zorfe: " + dir.file("ROUND001.T04") + ": tournament 4, but " + example +
             " is tournament 3; standings are over the rounds of one tournament\n"},
        {"a damaged file",
         {example, dir.file("damaged")},
         dir.file("damaged") + ":5: bonus 9 is outside 2..8\nzorfe: " + dir.file("damaged") +
             ": damaged; no standings made (see zorfe --check)\n"},
        {"a file given twice",
         {example, example},
         "zorfe: " + example + ": given twice; each round counts once\n"},
        {"a file that is not there",
         {dir.file("none")},
         "zorfe: " + dir.file("none") + ": cannot be read: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--standings"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
}

}  // namespace
}  // namespace zorfe::test
