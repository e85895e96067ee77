// zorfe --standings: the worked example added up by hand, rounds combined, ranks, the
// formats and their agreement, names that look like markup or formulas, and the files it
// refuses.
#include "report/standings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "json_value.h"
#include "report/standings_format.h"
#include "report/text_encoding.h"
#include "rounds.h"
#include "support/count_of.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// By hand, level 1: CHARLIE (GREEN) 1 7, ALPHA (INDIGO) 4 0, 15 minutes; level 2: BRAVO
// (GREEN) 0 5, DELTA (INDIGO) 2 2, 20 minutes. BRAVO takes 2 from DELTA's row, CHARLIE 4
// from ALPHA's, ALPHA 7 from CHARLIE's, DELTA 5 from BRAVO's.
TEST(Standings, WorkedExampleAsATable) {
    const Outcome outcome = run({"--standings", worked_example_path()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // Points decide before frags: BRAVO leads with 8 points although CHARLIE has 6 frags to its 5.
    // The Frags column is Others less Self, so CHARLIE has 7 - 1 = 6 and DELTA 2 - 2 = 0. The
    // comparison is of the whole text, so a changed column width or legend fails here too.
    EXPECT_EQ(outcome.out,
              "Tournament 3: 1 round, 2 levels\n"
              "\n"
              " # Entrant  Levels  Frags  Others  Taken  Self  1st 2nd 3rd 4th  Points  Minutes\n"
              " 1 BRAVO         1      5       5      2     0    1   0   0   0       8       20\n"
              " 2 CHARLIE       1      6       7      4     1    1   0   0   0       6       15\n"
              " 3 ALPHA         1      4       4      7     0    0   1   0   0       3       15\n"
              " 4 DELTA         1      0       2      5     2    0   1   0   0       2       20\n"
              "\n"
              "#: rank. Ranked by league points, then frags, then name; entrants equal on all\n"
              "but the name share a rank. Others: frags on others. Taken: frags suffered from\n"
              "others. Self: self-frags. Frags: Others less Self. Points: league points, the\n"
              "bonuses added up.\n");
    // The size in bytes serves as the width because the names in this example are plain ASCII; the
    // test with a non-ASCII name measures with columns_of instead.
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The same figures as the table above, in JSON. The text is compared byte for byte, so the order
// of keys, the indentation and the place of each comma are part of what is fixed here.
TEST(Standings, WorkedExampleAsJson) {
    // The path is set into the expected JSON just as it stands, so this holds only while the path
    // of the test data has no character that JSON must escape, such as a backslash.
    const std::string path = worked_example_path();
    const Outcome outcome = run({"--standings", "--format=json", path});
    EXPECT_EQ(outcome.status, 0);
    // One line of the "entrants" array without its comma or line end; the expectation below puts
    // those between the lines, since JSON allows no comma after the last one.
    auto entrant = [](const char* rank, const char* name, const char* figures) {
        return std::string("    {\"rank\": ") + rank + ", \"name\": \"" + name + "\", " + figures +
               "}";
    };
    // The level count is fixed at 1 because the two levels of the example share no entrant, so no
    // two of them can have met more than once.
    auto pair = [](const char* fragger, const char* fragged, const char* frags) {
        return std::string("    {\"fragger\": \"") + fragger + "\", \"fragged\": \"" + fragged +
               "\", \"levels\": 1, \"frags\": " + frags + "}";
    };
    // The head-to-head list follows the ranks, first of the fragger and then of the fragged. It
    // has 8 of the 16 possible pairs: BRAVO and CHARLIE never shared a level and are left out,
    // while BRAVO on itself is listed with 0 because BRAVO did play.
    EXPECT_EQ(outcome.out,
              "{\n"
              "  \"layout_version\": 2,\n"
              "  \"tournament\": 3,\n"
              "  \"rank_by\": [\"points\", \"frags\"],\n"
              "  \"rounds\": [\n"
              "    {\"file\": \"" +
                  path +
                  "\", \"runs\": 2, \"levels\": 2}\n"
                  "  ],\n"
                  "  \"entrants\": [\n" +
                  entrant("1", "BRAVO",
                          "\"levels\": 1, \"frags\": 5, \"frags_on_others\": 5, "
                          "\"frags_suffered\": 2, \"self_frags\": 0, \"placed_1st\": 1, "
                          "\"placed_2nd\": 0, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 8, \"minutes\": 20") +
                  ",\n" +
                  entrant("2", "CHARLIE",
                          "\"levels\": 1, \"frags\": 6, \"frags_on_others\": 7, "
                          "\"frags_suffered\": 4, \"self_frags\": 1, \"placed_1st\": 1, "
                          "\"placed_2nd\": 0, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 6, \"minutes\": 15") +
                  ",\n" +
                  entrant("3", "ALPHA",
                          "\"levels\": 1, \"frags\": 4, \"frags_on_others\": 4, "
                          "\"frags_suffered\": 7, \"self_frags\": 0, \"placed_1st\": 0, "
                          "\"placed_2nd\": 1, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 3, \"minutes\": 15") +
                  ",\n" +
                  entrant("4", "DELTA",
                          "\"levels\": 1, \"frags\": 0, \"frags_on_others\": 2, "
                          "\"frags_suffered\": 5, \"self_frags\": 2, \"placed_1st\": 0, "
                          "\"placed_2nd\": 1, \"placed_3rd\": 0, \"placed_4th\": 0, "
                          "\"league_points\": 2, \"minutes\": 20") +
                  "\n"
                  "  ],\n"
                  "  \"head_to_head\": [\n" +
                  pair("BRAVO", "BRAVO", "0") + ",\n" + pair("BRAVO", "DELTA", "5") + ",\n" +
                  pair("CHARLIE", "CHARLIE", "1") + ",\n" + pair("CHARLIE", "ALPHA", "7") + ",\n" +
                  pair("ALPHA", "CHARLIE", "4") + ",\n" + pair("ALPHA", "ALPHA", "0") + ",\n" +
                  pair("DELTA", "BRAVO", "2") + ",\n" + pair("DELTA", "DELTA", "2") +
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
    EXPECT_EQ(outcome.out, crlf(kCsvHeading + "1,BRAVO,2,6,7,5,1,1,1,0,0,12,30\n"
                                              "2,CHARLIE,1,6,7,4,1,1,0,0,0,6,15\n"
                                              "3,ECHO,1,4,4,2,0,1,0,0,0,5,10\n"
                                              "4,ALPHA,2,2,4,8,2,0,1,1,0,5,25\n"
                                              "5,DELTA,1,0,2,5,2,0,1,0,0,2,20\n"));
}

// A tie on points and frags goes by name and shares a rank; a name with a comma or a quote
// is quoted, the quote doubled; a stored name is code page 437 and comes out as UTF-8; an
// entrant who played no level is listed with noughts.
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
    EXPECT_EQ(outcome.out, crlf(kCsvHeading + "1,\"\"\"ACE\"\"\",1,2,2,2,0,1,0,0,0,5,7\n"
                                              "1,\"SMITH,J\",1,2,2,2,0,1,0,0,0,5,7\n"
                                              "3,J\xC3\xB6RG,0,0,0,0,0,0,0,0,0,0,0\n"));
}

// Minutes are added up as stored, below zero too.
TEST(Standings, MinutesAsStoredEvenBelowZero) {
    TempDir dir;
    // The line ends on both sides make the search match a line that is 15 and nothing else, not a
    // 15 inside a row of figures. Only the first match is replaced, so the 20 minutes of the other
    // level stay.
    write_file(dir.file("ROUND012.T03"), replaced(worked_example(), "\r\n15\r\n", "\r\n-5\r\n"));
    const Outcome outcome = run({"--standings", "--format=csv", dir.file("ROUND012.T03")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // With the line ends in the search the whole row has to match, so this also shows that the
    // other figures did not move. One level of -5 minutes gives a sum of -5, neither raised to 0
    // nor refused.
    EXPECT_NE(outcome.out.find("\r\n2,CHARLIE,1,6,7,4,1,1,0,0,0,6,-5\r\n"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("\r\n3,ALPHA,1,4,4,7,0,0,1,0,0,3,-5\r\n"), std::string::npos);
}

// The rank and name columns of the CSV for one round file.
std::vector<std::string> ranked_names(const std::string& round) {
    // The directory is made anew for each call, so the cases that share this file name cannot see
    // each other's rounds.
    TempDir dir;
    write_file(dir.file("ROUND001.T05"), crlf(round));
    const Outcome outcome = run({"--standings", "--format=csv", dir.file("ROUND001.T05")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> ranked;
    std::istringstream lines(outcome.out);
    std::string line;
    // The first line holds the column names and is no entrant.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // Cuts each row at its second comma: "1,A,1,3,..." becomes "1,A". The CR that getline
        // leaves at the end is cut off with the rest. A name that itself has a comma would be cut
        // in the middle, so the rounds passed in must use plain names.
        const std::size_t second = line.find(',', line.find(',') + 1);
        ranked.push_back(line.substr(0, second));
    }
    return ranked;
}

// Equal points and frags share a rank and the next rank is skipped; equal points with
// different frags do not share.
TEST(Standings, EqualFiguresShareARank) {
    struct Case {
        const char* what;
        std::string round;
        std::vector<std::string> ranked;
    };
    // In the first case A and B both have 3 frags and 6 points, so C, who did not play, is third.
    // In the second B has 2 frags for the same 6 points and falls to rank 2. In the third, entrant
    // 3 of the header, A, plays alone for 2 points; the others tie on noughts and are listed by
    // name, the reverse of their order in the header.
    const std::vector<Case> cases = {
        {"two level on points and frags, one behind",
         "5 3 A B C \n1 2\n\n5\n0 0 3 3 1 6\n1 3 0 3 1 6\n\n",
         {"1,A", "1,B", "3,C"}},
        {"level on points, apart on frags",
         "5 3 A B C \n1 2\n\n5\n0 0 3 3 1 6\n1 2 0 2 1 6\n\n",
         {"1,A", "2,B", "3,C"}},
        {"three who never played, after one who did",
         "5 4 D C B A \n1 1\n\n5\n3 0 0 1 2\n\n",
         {"1,A", "2,B", "2,C", "2,D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ranked_names(c.round), c.ranked);
    }
}

// A spreadsheet would run a name that begins with = + - @ as a formula: the CSV marks it
// as text with an apostrophe; negative figures stay numbers, and JSON keeps names as typed.
TEST(Standings, CsvKeepsFormulaLikeNamesAsText) {
    TempDir dir;
    write_file(dir.file("ROUND001.T05"), crlf("5 5 @SUM -=X=- =1+2 +A A-B \n"
                                              "1 2\n"
                                              "\n"
                                              "7\n"
                                              "1 2 0 -2 1 5\n"
                                              "0 0 1 -1 2 3\n"
                                              "\n"));
    const Outcome csv = run({"--standings", "--format=csv", dir.file("ROUND001.T05")});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, crlf(kCsvHeading + "1,\"'-=X=-\",1,-2,0,0,2,1,0,0,0,5,7\n"
                                          "2,\"'@SUM\",1,-1,0,0,1,0,1,0,0,3,7\n"
                                          "3,\"'+A\",0,0,0,0,0,0,0,0,0,0,0\n"
                                          "3,\"'=1+2\",0,0,0,0,0,0,0,0,0,0,0\n"
                                          "3,A-B,0,0,0,0,0,0,0,0,0,0,0\n"));
    const JsonValue json =
        parse_json(run({"--standings", "--format=json", dir.file("ROUND001.T05")}).out);
    EXPECT_EQ(json["entrants"][0]["name"].string, "-=X=-");
    EXPECT_EQ(json["entrants"][1]["name"].string, "@SUM");
}

// Planted fault: an entrant who plays GREEN and BROWN of one level has played one level of
// 12 minutes, not two levels of 24, while both rows' frags, places and bonuses count.
// What one of the entrant's colours took from the other lands on the head-to-head diagonal.
// The entrant is the same whether the two colours name one header place or two header
// places that hold the same name.
TEST(Standings, AnEntrantOnTwoColoursCountsTheLevelOnce) {
    const std::pair<const char*, const char*> headers[] = {
        {"5 2 X Y \n", "0 5 1 1 5 3 2\n"},
        {"5 3 X Y X \n", "2 5 1 1 5 3 2\n"},
    };
    for (const auto& [header, brown] : headers) {
        SCOPED_TRACE(header);
        const std::string round = crlf(std::string(header) +
                                       "1 3\n"
                                       "\n"
                                       "12\n"
                                       "0 1 2 3 4 1 6\n"
                                       "1 1 0 2 3 2 4\n" +
                                       brown + "\n");
        TempDir dir;
        write_file(dir.file("ROUND001.T05"), round);
        const JsonValue json =
            parse_json(run({"--standings", "--format=json", dir.file("ROUND001.T05")}).out);
        ASSERT_EQ(json["entrants"].array.size(), 2u);
        const JsonValue& x = json["entrants"][0];
        EXPECT_EQ(x["name"].string, "X");
        EXPECT_EQ(x["levels"].integer(), 1);
        EXPECT_EQ(x["minutes"].integer(), 12);
        EXPECT_EQ(x["frags"].integer(), 9);
        EXPECT_EQ(x["frags_on_others"].integer(), 11);
        EXPECT_EQ(x["frags_suffered"].integer(), 11);
        EXPECT_EQ(x["self_frags"].integer(), 2);
        EXPECT_EQ(x["league_points"].integer(), 8);
        EXPECT_EQ(x["placed_1st"].integer(), 1);
        EXPECT_EQ(x["placed_3rd"].integer(), 1);
        EXPECT_EQ(json["entrants"][1]["minutes"].integer(), 12);
        std::map<std::pair<std::string, std::string>, std::pair<long long, long long>> pairs;
        for (const JsonValue& pair : json["head_to_head"].array) {
            pairs[{pair["fragger"].string, pair["fragged"].string}] = {pair["levels"].integer(),
                                                                       pair["frags"].integer()};
        }
        using Sums = std::pair<long long, long long>;
        EXPECT_EQ(pairs.size(), 4u);
        EXPECT_EQ((pairs[{"X", "X"}]), Sums(1, 10));
        EXPECT_EQ((pairs[{"X", "Y"}]), Sums(1, 3));
        EXPECT_EQ((pairs[{"Y", "X"}]), Sums(1, 3));
        EXPECT_EQ((pairs[{"Y", "Y"}]), Sums(1, 0));

        // The page's series: one step for the one level.
        std::string err_text;
        TextOut err(err_text);
        const std::optional<Standings> standings =
            read_standings(StandingsDetail::levels, {}, {dir.file("ROUND001.T05")}, err);
        ASSERT_TRUE(standings) << err_text;
        EXPECT_EQ(standings->entrants[0].points_line.played(), 1);
        EXPECT_EQ(standings->entrants[0].points_line.last_value(), 8);
    }
}

// The text table, the CSV and the JSON of two rounds hold the same figures, and the
// head-to-head sums add up to each entrant's own figures.
TEST(Standings, EveryFormatHoldsTheSameFigures) {
    TempDir dir;
    write_file(dir.file("ROUND013.T03"), kRound13);
    const std::vector<std::string> files = {worked_example_path(), dir.file("ROUND013.T03")};
    // Both files go in the same order for each format, so the outputs differ in nothing but the
    // format asked for.
    auto standings_as = [&files](const char* format) {
        const Outcome outcome =
            run({"--standings", std::string("--format=") + format, files[0], files[1]});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return outcome.out;
    };
    const JsonValue json = parse_json(standings_as("json"));
    // The keys stand in the order of the CSV's and the table's columns after rank and name. The
    // rows are compared as joined text, so a column moved in one format shows up as a difference.
    const char* const kKeys[] = {"levels",     "frags",         "frags_on_others", "frags_suffered",
                                 "self_frags", "placed_1st",    "placed_2nd",      "placed_3rd",
                                 "placed_4th", "league_points", "minutes"};
    std::vector<std::string> from_json;
    for (const JsonValue& entrant : json["entrants"].array) {
        // Each entrant becomes one line of words parted by single spaces, such as "1 BRAVO 2 6 7 5
        // 1 1 1 0 0 12 30". The CSV and the table are brought to this same form below.
        std::string row = std::to_string(entrant["rank"].integer()) + " " + entrant["name"].string;
        for (const char* key : kKeys) row += " " + std::to_string(entrant[key].integer());
        from_json.push_back(row);
    }
    // Five entrants over the two rounds. Without this, three empty lists would agree with each
    // other and the comparisons would pass.
    ASSERT_EQ(from_json.size(), 5u);

    std::vector<std::string> from_csv;
    std::istringstream csv(standings_as("csv"));
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        line.pop_back();  // the CR of CR LF
        // A plain exchange of commas for spaces is enough because no name in these two rounds
        // needs quotes or an apostrophe in the CSV.
        for (char& c : line) c = c == ',' ? ' ' : c;
        from_csv.push_back(line);
    }
    EXPECT_EQ(from_csv, from_json);

    std::vector<std::string> from_text;
    std::istringstream text(standings_as("text"));
    // Skips the title, the blank line and the column heads, so that the loop starts at the first
    // entrant. It ends at the blank line before the legend.
    for (int skip = 0; skip < 3; ++skip) std::getline(text, line);
    while (std::getline(text, line) && !line.empty()) {
        // Reading word by word drops the padding that lines up the columns, which leaves the form
        // used for the JSON.
        std::istringstream words(line);
        std::string row, word;
        while (words >> word) row += (row.empty() ? "" : " ") + word;
        from_text.push_back(row);
    }
    EXPECT_EQ(from_text, from_json);

    // Adding along a fragger's row gives frags on others plus self-frags, and along a column frags
    // suffered plus self-frags. For BRAVO the row is 5 + 2 + 1 = 8, which is 7 + 1, and the column
    // 2 + 3 + 1 = 6, which is 5 + 1.
    std::map<std::string, long long> row_sum, column_sum, diagonal, diagonal_levels;
    for (const JsonValue& pair : json["head_to_head"].array) {
        row_sum[pair["fragger"].string] += pair["frags"].integer();
        column_sum[pair["fragged"].string] += pair["frags"].integer();
        if (pair["fragger"].string == pair["fragged"].string) {
            diagonal[pair["fragger"].string] = pair["frags"].integer();
            diagonal_levels[pair["fragger"].string] = pair["levels"].integer();
        }
    }
    for (const JsonValue& entrant : json["entrants"].array) {
        const std::string& name = entrant["name"].string;
        SCOPED_TRACE(name);
        EXPECT_EQ(row_sum[name],
                  entrant["frags_on_others"].integer() + entrant["self_frags"].integer());
        EXPECT_EQ(column_sum[name],
                  entrant["frags_suffered"].integer() + entrant["self_frags"].integer());
        // This holds because nobody in these rounds plays two colours of one level; otherwise the
        // diagonal would also hold the frags between the two.
        EXPECT_EQ(diagonal[name], entrant["self_frags"].integer());
        // An entrant shares each level it plays with itself, so the levels on the diagonal are the
        // levels played: 2 for BRAVO, who is in both rounds.
        EXPECT_EQ(diagonal_levels[name], entrant["levels"].integer());
    }
}

// The text table of the widest seasons the format allows, under every option: no line
// past 80 columns, and whatever does not fit is written in parts with the rank and name at
// the head of each, every column whole in one of them, the figures those of the CSV.
TEST(Standings, TextTableStaysWithin80ColumnsWhateverItsFigures) {
    TempDir dir;
    const struct { int rounds, levels; } seasons[] = {{1, 1}, {1, 40}, {4, 2000}};
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"--ratings"}, {"--rank-by=rating"}, {"--rank-by=h2h,taken"}};
    for (const auto& season : seasons) {
        std::vector<std::string> files;
        for (int round = 0; round < season.rounds; ++round) {
            files.push_back(dir.file("ROUND00" + std::to_string(round + 1) + ".T09"));
            write_file(files.back(), widest_round(round, season.levels));
        }
        for (const auto& options : option_sets) {
            SCOPED_TRACE(std::to_string(season.rounds) + " x " + std::to_string(season.levels) +
                         " " + ::testing::PrintToString(options));
            auto standings_as = [&](const char* format) {
                std::vector<std::string> args = {"--standings", std::string("--format=") + format};
                args.insert(args.end(), options.begin(), options.end());
                args.insert(args.end(), files.begin(), files.end());
                const Outcome outcome = run(args);
                EXPECT_EQ(outcome.status, 0) << outcome.err;
                return outcome.out;
            };
            std::istringstream csv(standings_as("csv"));
            std::string line;
            std::getline(csv, line);
            std::vector<std::string> from_csv;
            while (std::getline(csv, line)) {
                line.pop_back();
                std::replace(line.begin(), line.end(), ',', ' ');
                from_csv.push_back(line);
            }
            ASSERT_EQ(from_csv.size(), 14u);

            const std::string text = standings_as("text");
            std::istringstream lines(text);
            std::vector<std::string> headings(1, "# Entrant"), rows(14);
            std::size_t parts = 0;
            for (std::size_t row = 0; std::getline(lines, line);) {
                EXPECT_LE(columns_of(line), 80u) << line;
                std::istringstream words(line);
                std::string rank, name, word;
                words >> rank >> name;
                if (rank == "#" && name == "Entrant") {
                    ++parts;
                    row = 0;
                    while (words >> word) headings.back() += " " + word;
                } else if (parts > 0 && row < 14 && !line.empty()) {
                    if (rows[row].empty()) rows[row] = rank + " " + name;
                    EXPECT_EQ(rows[row].substr(0, rank.size() + name.size() + 1), rank + " " + name)
                        << "each part lists the entrants in one order";
                    while (words >> word) rows[row] += " " + word;
                    ++row;
                } else if (line.empty()) {
                    row = 14;
                }
            }
            EXPECT_GE(parts, 1u);
            EXPECT_EQ(rows, from_csv);
            const bool rated = options.size() == 1 && options[0] != "--rank-by=h2h,taken";
            EXPECT_EQ(headings[0],
                      std::string("# Entrant Levels Frags Others Taken Self 1st 2nd 3rd 4th "
                                  "Points Minutes") +
                          (rated ? " Rating" : ""));
        }
    }
}

// The writer alone, with figures at the ends of what the model holds: still within 80
// columns, each part a whole table.
TEST(Standings, TextTableOfTheLargestFiguresComesInParts) {
    Standings standings;
    standings.tournament = -32768;
    standings.rated = true;
    for (int e = 0; e < 14; ++e) {
        EntrantStanding entrant;
        entrant.name = "N\x94N\x94N\x94" + std::string(1, static_cast<char>('A' + e));
        entrant.rank = e + 1;
        const int64_t value = e % 2 ? INT64_MIN : INT64_MAX;
        for (int64_t* field :
             {&entrant.levels, &entrant.frags, &entrant.frags_on_others, &entrant.frags_suffered,
              &entrant.self_frags, &entrant.league_points, &entrant.minutes})
            *field = value;
        for (int64_t& placed : entrant.placed) placed = value;
        standings.entrants.push_back(entrant);
    }
    std::string text;
    TextOut out(text);
    write_standings(standings, StandingsFormat::text, out);
    std::istringstream lines(text);
    std::size_t parts = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(columns_of(line), 80u) << line;
        if (line.rfind(" # Entrant ", 0) == 0) ++parts;
    }
    EXPECT_EQ(parts, 4u) << text;
    EXPECT_NE(text.find(" 1 N\xC3\xB6N"), std::string::npos);
}

// Names that are one once case and accents are set aside are warned of in every format,
// on standard error and on the page; the standings still count them apart, as stored.
TEST(Standings, WarnsOfNamesThatDifferOnlyInCaseOrAccents) {
    TempDir dir;
    const std::string first = dir.file("ROUND001.T05");
    const std::string second = dir.file("ROUND002.T05");
    write_file(first, crlf("5 3 Bj\x94rn ANNA \x90mile \n1 2\n\n10\n0 0 3 3 1 6\n1 1 0 1 2 3\n\n"));
    write_file(second, crlf("5 3 Bjorn anna EMILE \n1 2\n\n10\n0 0 3 3 1 6\n1 1 0 1 2 3\n\n"));
    // In standings order, ties by name as stored.
    auto alike = [](const std::string& a, const std::string& b) {
        return "zorfe: warning: " + a + " and " + b +
               " may be one entrant: the names differ only in case or accents, and count as "
               "two entrants (zorfe --rename FILE OLD NEW makes them one)\n";
    };
    const std::string warned = alike("Bjorn (" + second + ")", "Bj\xC3\xB6rn (" + first + ")") +
                               alike("ANNA (" + first + ")", "anna (" + second + ")") +
                               alike("EMILE (" + second + ")", "\xC3\x89mile (" + first + ")");
    for (const char* format : {"text", "csv", "json", "html"}) {
        SCOPED_TRACE(format);
        const Outcome outcome =
            run({"--standings", std::string("--format=") + format, first, second});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, warned);
        EXPECT_NE(outcome.out.find("Bjorn"), std::string::npos);
        if (std::string(format) == "html") {
            EXPECT_NE(outcome.out.find("<p class=\"warning\">Warning: Bjorn (" +
                                       html_escaped(second) + ") and Bj\xC3\xB6rn ("),
                      std::string::npos);
        }
    }
    // One round alone has no other spelling to be warned of.
    EXPECT_EQ(run({"--standings", first}).err, "");
}

// The page's source: names escaped, nothing that would fetch or run anything.
TEST(Standings, PageKeepsNamesAsTextAndFetchesNothing) {
    TempDir dir;
    write_file(dir.file("ROUND001.T09"), kMarkupNames);
    const Outcome outcome = run({"--standings", "--format=html", dir.file("ROUND001.T09")});
    EXPECT_EQ(outcome.status, 0);
    const std::string& page = outcome.out;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // page begins with the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("<th scope=\"row\" class=\"name\">&lt;b&gt;ob</th>"), std::string::npos);
    // The stored name is itself the text "&amp;". Its ampersand must be escaped again, or a
    // browser would show a bare ampersand in place of the name as typed.
    EXPECT_NE(page.find("&amp;amp;"), std::string::npos);
    EXPECT_NE(page.find("&quot;q&#39;&lt;i&gt;"), std::string::npos);
    EXPECT_NE(page.find("J\xC3\xB6RG"), std::string::npos);
    // The first two would appear if a name got through as markup. The rest are ways for a page to
    // load or run something; "//" also covers an address written without its scheme. The check is
    // on the whole source, so a comment or a style rule with one of these in it fails as well.
    for (const char* never : {"<b>", "<i>", "<script", "<link", "<img", " src=", "url(", "@import",
                              "http:", "https:", "//"}) {
        EXPECT_EQ(page.find(never), std::string::npos) << never;
    }
}

// Every format but the CSV says the order in use (the CSV is its header row and a row per
// entrant, nothing else, as spreadsheets read it), and with ratings carries them; the text
// table stays within 80 columns whatever the options, with names as long as names go and a
// rank for every one of fourteen entrants.
TEST(Standings, EveryFormatButTheCsvSaysItsOrderAndCarriesTheRatings) {
    TempDir dir;
    write_file(dir.file("ROUND001.T09"), kFourteenEntrants);
    const std::string file = dir.file("ROUND001.T09");
    const std::vector<std::string> every_key = {
        "points,frags,others,taken,self,firsts,places,average,h2h,rating"};
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> rank_by;
        bool rated;
    };
    const std::vector<Case> cases = {
        {{}, {"points", "frags"}, false},
        {{"--ratings"}, {"points", "frags"}, true},
        {{"--rank-by=h2h,taken"}, {"h2h", "taken"}, false},
        // Ranked by rating, the ratings are worked out and shown.
        {{"--rank-by=rating"}, {"rating"}, true},
        {{"--rank-by=" + every_key[0]},
         {"points", "frags", "others", "taken", "self", "firsts", "places", "average", "h2h",
          "rating"},
         true},
        {{"--ratings", "--rank-by=" + every_key[0]},
         {"points", "frags", "others", "taken", "self", "firsts", "places", "average", "h2h",
          "rating"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        auto standings_as = [&](const char* format) {
            std::vector<std::string> args = {"--standings", std::string("--format=") + format};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(file);
            const Outcome outcome = run(args);
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            return outcome.out;
        };
        RankOrder order;
        for (const std::string& key : c.rank_by) order.push_back(rank_key_named(key).value());
        const std::string sentence = rank_order_sentence(order);

        const std::string text = standings_as("text");
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(columns_of(line), 80u) << line;
        // Under the table, its lines joined.
        std::string notes = text.substr(text.rfind("\n\n") + 2);
        std::replace(notes.begin(), notes.end(), '\n', ' ');
        EXPECT_NE(notes.find(sentence), std::string::npos) << notes;
        EXPECT_EQ(text.find(" Rating\n") != std::string::npos, c.rated);

        const JsonValue json = parse_json(standings_as("json"));
        std::vector<std::string> rank_by;
        for (const JsonValue& key : json["rank_by"].array) rank_by.push_back(key.string);
        EXPECT_EQ(rank_by, c.rank_by);
        const JsonValue& first = json["entrants"][0];
        EXPECT_EQ(first.has("mu"), c.rated);
        if (c.rated) {
            EXPECT_NEAR(first["rating"].number, first["mu"].number - 3 * first["sigma"].number,
                        1e-12);
        }

        const std::string csv = standings_as("csv");
        EXPECT_EQ(csv.find(",minutes,rating\r\n") != std::string::npos, c.rated);
        EXPECT_EQ(csv.rfind("rank,name,", 0), 0u);
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 15) << "a header row and 14 rows";
        const std::string page = standings_as("html");
        EXPECT_NE(page.find(html_escaped(sentence.substr(0, sentence.size() - 1))),
                  std::string::npos);
    }
}

// A round file of `runs` runs of four nodes among six entrants, each run recording a
// level (figures that vary from level to level, so that the lines rise unevenly).
std::string long_round(int tournament, int runs) {
    // The header names six entrants, then come the number of runs and the 4 nodes of each. With
    // tournament 5 and 100 runs it reads "5 6 A B C D E F", "100 4" and a blank line.
    std::string text =
        std::to_string(tournament) + " 6 A B C D E F \n" + std::to_string(runs) + " 4\n\n";
    for (int run = 1; run <= runs; ++run) {
        if (run > 1) text += "\n\n";
        text += std::to_string(10 + run % 40) + "\n";
        for (int slot = 0; slot < 4; ++slot) {
            // The step from one slot to the next is 1 to 5 and changes with the run. In run 1 it
            // is 2, which gives entrants 1, 3, 5 and 1 again, so some levels have one entrant on
            // two colours.
            const int entrant = (run + slot * (1 + run % 5)) % 6;
            text += std::to_string(entrant);
            int total = 0;
            for (int column = 0; column < 4; ++column) {
                const int cell = (run * 3 + slot * 7 + column * 11) % 50;
                text += " " + std::to_string(cell);
                // The slot's own column holds its self-frags and is taken off the total. Run 1,
                // slot 0 has the cells 3 14 25 36 and so the total -3 + 14 + 25 + 36 = 72.
                total += column == slot ? -cell : cell;
            }
            // The place is the slot's number from 1, whatever the total. The remainder by 7 keeps
            // the bonus within 2..8, outside which a file is refused as damaged. The first row of
            // run 1 is "1 3 14 25 36 72 1 3".
            text += " " + std::to_string(total) + " " + std::to_string(slot + 1) + " " +
                    std::to_string(2 + (run + slot) % 7) + "\n";
        }
        text += "\n";
    }
    return crlf(text);
}

// Each round shows its first hundred levels as tables and names the command that lists
// the rest; the page of a season of long rounds is as large whatever their length.
TEST(Standings, APageOfLongRoundsStaysAPage) {
    TempDir dir;
    // 100 and 101 levels lie on either side of the limit: both show 100 tables, but only the
    // second has levels left over. Seven shows that a short round is given in full.
    const struct {
        const char* file;
        int runs;
        std::size_t tables;
    } rounds[] = {{"ROUND001.T05", 100, 100}, {"ROUND002.T05", 101, 100}, {"ROUND003.T05", 7, 7}};
    std::vector<std::string> args = {"--standings", "--format=html"};
    for (const auto& round : rounds) {
        write_file(dir.file(round.file), long_round(5, round.runs));
        args.push_back(dir.file(round.file));
    }
    const Outcome outcome = run(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (std::size_t r = 0; r < std::size(rounds); ++r) {
        SCOPED_TRACE(rounds[r].file);
        // The sections are numbered from 1 in the order the files were given, hence r + 1. The
        // piece up to the next closing tag is this round's alone, so the tables of the other
        // rounds are not counted with it.
        const std::size_t from = outcome.out.find("<section class=\"round\" id=\"round-" +
                                                  std::to_string(r + 1) + "\">");
        const std::string section =
            outcome.out.substr(from, outcome.out.find("</section>", from) - from);
        EXPECT_EQ(count_of(section, "<table class=\"level\">"), rounds[r].tables);
        const bool more = rounds[r].runs > 100;
        // The sentence is expected for the round of 101 levels and for neither of the others. Its
        // command must name the round's own file, as it was given on the command line.
        EXPECT_EQ(section.find("These are the first 100 of the round's 101 levels; <code>zorfe "
                               "--levels " +
                               dir.file(rounds[r].file) + "</code> lists every one of them") !=
                      std::string::npos,
                  more);
    }

    // Each call writes over the same three files. The paths on the page are thus equally long both
    // times, and a difference in size can come only from the number of levels.
    auto page_of = [&](int runs) {
        std::vector<std::string> season = {"--standings", "--format=html"};
        for (int round = 1; round <= 3; ++round) {
            const std::string name = dir.file("ROUND01" + std::to_string(round) + ".T06");
            write_file(name, long_round(6, runs));
            season.push_back(name);
        }
        const Outcome page = run(season);
        EXPECT_EQ(page.status, 0) << page.err;
        return page.out.size();
    };
    const std::size_t shorter = page_of(2000);
    const std::size_t longer = page_of(20000);
    // Ten times the levels, 60000 in place of 6000, may add less than 5 percent. That leaves room
    // for longer sums and counts but not for anything written once per level.
    EXPECT_LT(static_cast<double>(longer), 1.05 * static_cast<double>(shorter));
}

// Places on rounds of two, three and four nodes, every colour's counted (place 4 also where
// fewer play, as the recording takes it), and the countback that goes on to the 4th places
// when the 1st to 3rd are equal. Each level: 10 minutes, no frags, every bonus 2; a row
// per colour of entrant and place.
TEST(Standings, PlacesOfEveryColourCountAndTheCountbackReachesTheFourth) {
    const struct {
        int nodes;
        const char* names;
        std::vector<std::vector<std::pair<int, int>>> levels;
        std::string csv;  // --rank-by=places
    } cases[] = {
        {2,
         "ALPHA BRAVO CHARLIE",
         {{{0, 1}, {1, 4}}, {{2, 2}, {0, 4}}},
         "1,ALPHA,2,0,0,0,0,1,0,0,1,4,20\r\n"
         "2,CHARLIE,1,0,0,0,0,0,1,0,0,2,10\r\n"
         "3,BRAVO,1,0,0,0,0,0,0,0,1,2,10\r\n"},
        {3,
         "ALPHA BRAVO CHARLIE DELTA",
         {{{0, 1}, {1, 4}, {2, 3}}, {{1, 1}, {0, 3}, {3, 4}}},
         "1,ALPHA,2,0,0,0,0,1,0,1,0,4,20\r\n"
         "2,BRAVO,2,0,0,0,0,1,0,0,1,4,20\r\n"
         "3,CHARLIE,1,0,0,0,0,0,0,1,0,2,10\r\n"
         "4,DELTA,1,0,0,0,0,0,0,0,1,2,10\r\n"},
        // ALPHA and BRAVO are equal on 1st to 3rd places; ALPHA's 4th place (on RED) puts
        // ALPHA first.
        {4,
         "ALPHA BRAVO CHARLIE DELTA ECHO",
         {{{0, 1}, {1, 2}, {2, 3}, {3, 4}},
          {{1, 1}, {0, 2}, {3, 3}, {2, 4}},
          {{2, 1}, {3, 2}, {4, 3}, {0, 4}}},
         "1,ALPHA,3,0,0,0,0,1,1,0,1,6,30\r\n"
         "2,BRAVO,2,0,0,0,0,1,1,0,0,4,20\r\n"
         "3,CHARLIE,3,0,0,0,0,1,0,1,1,6,30\r\n"
         "4,DELTA,3,0,0,0,0,0,1,1,1,6,30\r\n"
         "5,ECHO,1,0,0,0,0,0,0,1,0,2,10\r\n"},
    };
    const std::string heading =
        "rank,name,levels,frags,frags_on_others,frags_suffered,self_frags,placed_1st,"
        "placed_2nd,placed_3rd,placed_4th,league_points,minutes\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nodes);
        const std::string names = c.names;
        const auto entrants = std::count(names.begin(), names.end(), ' ') + 1;
        std::string text = "9 " + std::to_string(entrants) + " " + names + " \n" +
                           std::to_string(c.levels.size()) + " " + std::to_string(c.nodes) + "\n\n";
        for (std::size_t level = 0; level < c.levels.size(); ++level) {
            text += level ? "\n\n10\n" : "10\n";
            for (const auto& [entrant, place] : c.levels[level]) {
                text += std::to_string(entrant);
                for (int cell = 0; cell <= c.nodes; ++cell) text += " 0";  // cells and total
                text += " " + std::to_string(place) + " 2\n";
            }
            text += "\n";
        }
        TempDir dir;
        write_file(dir.file("ROUND001.T09"), crlf(text));
        const RunResult csv = run_zorfe(
            dir.path(), {"--standings", "--format=csv", "--rank-by=places", "ROUND001.T09"}, "");
        EXPECT_EQ(csv.status, 0) << csv.err;
        EXPECT_EQ(csv.out, heading + c.csv);
        // The text table's rows hold the same figures, the 1st to 4th columns included.
        const RunResult table =
            run_zorfe(dir.path(), {"--standings", "--rank-by=places", "ROUND001.T09"}, "");
        std::string rows_as_csv;
        std::istringstream lines(table.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string row, word;
            while (words >> word) row += (row.empty() ? "" : ",") + word;
            if (!row.empty() && std::isdigit(static_cast<unsigned char>(row[0])))
                rows_as_csv += row + "\r\n";
        }
        EXPECT_EQ(rows_as_csv, c.csv) << table.out;
    }
}

TEST(Standings, RefusesWhatCannotBeAddedUp) {
    TempDir dir;
    write_file(dir.file("ROUND001.T04"), crlf("4 1 ECHO \n1 1\n\n"));
    write_file(dir.file("damaged"), crlf("3 1 ECHO \n1 1\n\n5\n0 1 -1 1 9\n\n"));
    const std::string example = worked_example_path();
    // The round as it was before its second level (a kept copy), and the whole round under
    // a name of no round.
    write_file(dir.file("ROUND012-T03.bak"),
               replaced(worked_example().substr(0, 71), "\n2 2\r", "\n1 2\r"));
    write_file(dir.file("copy-of-12"), worked_example());
    const std::string counts_once =
        "; each round counts once: ROUND*.T03 takes the round files alone\n";
    // The example again under other names: a second hard link, a symbolic link to it, and
    // its own name reached through a symbolic link to its folder.
    write_file(dir.file("ROUND012.T03"), read_file(example));
    EXPECT_EQ(::link(dir.file("ROUND012.T03").c_str(), dir.file("ROUND013.T03").c_str()), 0);
    EXPECT_EQ(::symlink("ROUND012.T03", dir.file("ROUND014.T03").c_str()), 0);
    EXPECT_EQ(::symlink(".", dir.file("here").c_str()), 0);
    const std::string copy = dir.file("ROUND012.T03");
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string err;
    };
    write_file(dir.file("ROUND015.T03"), kRound13);
    const std::vector<Case> cases = {
        {"another tournament",
         {example, dir.file("ROUND001.T04")},
         "zorfe: " + dir.file("ROUND001.T04") + ": tournament 4, but " + example +
             " is tournament 3; standings are over the rounds of one tournament\n"},
        {"a damaged file",
         {example, dir.file("damaged")},
         "zorfe: " + dir.file("damaged") + ":5: bonus 9 is outside 2..8\nzorfe: " +
             dir.file("damaged") + ": damaged; no standings made\n"},
        {"a file given twice",
         {example, example},
         "zorfe: " + example + ": given twice; each round counts once\n"},
        {"a kept copy of a round given",
         {example, dir.file("ROUND015.T03"), dir.file("ROUND012-T03.bak")},
         "zorfe: " + dir.file("ROUND012-T03.bak") + ": the same round as " + example +
             " (a copy of it, or a kept copy)" + counts_once},
        {"a copy of a round under another name, given first",
         {dir.file("copy-of-12"), example},
         "zorfe: " + example + ": the same round as " + dir.file("copy-of-12") +
             " (a copy of it, or a kept copy)" + counts_once},
        {"a file given again under a second hard link",
         {copy, dir.file("ROUND013.T03")},
         "zorfe: " + dir.file("ROUND013.T03") + ": given twice; each round counts once\n"},
        {"a file given again through a symbolic link",
         {dir.file("ROUND014.T03"), copy},
         "zorfe: " + copy + ": given twice; each round counts once\n"},
        {"a file given again through a link to its folder",
         {copy, dir.file("here/ROUND012.T03")},
         "zorfe: " + dir.file("here/ROUND012.T03") + ": given twice; each round counts once\n"},
        {"a file that is not there",
         {dir.file("none")},
         "zorfe: " + dir.file("none") + ": no such file\n"},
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
    // The rounds themselves add up, and --check tells of the copies but passes them.
    EXPECT_EQ(run({"--standings", example, dir.file("ROUND015.T03")}).status, 0);
    const Outcome check = run({"--check", dir.file("ROUND012-T03.bak"), example,
                               dir.file("ROUND015.T03"), dir.file("copy-of-12")});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.err, "zorfe: " + example + ": warning: the same round as " +
                             dir.file("ROUND012-T03.bak") + " (a copy of it, or a kept copy)" +
                             counts_once + "zorfe: " + dir.file("copy-of-12") +
                             ": warning: the same round as " + dir.file("ROUND012-T03.bak") +
                             " (a copy of it, or a kept copy)" + counts_once);
}

}  // namespace
}  // namespace zorfe::test
