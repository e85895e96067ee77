// Replacing or removing one stored level in a round file's bytes, and where the file as it
// was is kept: names that a pattern for round files never takes for a round.
#include "roundfile/level_edit.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>

#include "roundfile/held_round_file.h"

namespace zorfe {
namespace {

TEST(KeptCopyName, NeverMatchesTheRoundFilePattern) {
    const struct {
        const char* path;
        const char* kept;
    } cases[] = {
        {"ROUND012.T03", "ROUND012-T03.bak"},
        {"rounds.T1/ROUND012.T03", "rounds.T1/ROUND012-T03.bak"},
        {"./ROUND.T.T", "./ROUND-T-T.bak"},
        {"ROUND012-T03.bak", "ROUND012-T03-bak.bak"},
    };
    for (const auto& c : cases) {
        const std::string kept = kept_copy_name(c.path);
        EXPECT_EQ(kept, c.kept);
        const std::string base = kept.substr(kept.rfind('/') + 1);
        EXPECT_NE(fnmatch("ROUND*.T*", base.c_str(), 0), 0) << base;
        // Its temporary names are made by adding to it, and stay clear of the pattern too.
        EXPECT_NE(fnmatch("ROUND*.T*", (base + ".tmp-1-0").c_str(), 0), 0) << base;
    }
}

// Four nodes, two runs, and a Ctrl-Z an editor left at the end.
const std::string kHeader = "7 2 AB CD \r\n2 4\r\n\r\n";
const std::string kBlock1 =
    "9\r\n0 1 2 3 4 8 1 8\r\n1 0 0 0 0 0 2 2\r\n0 1 1 1 1 2 3 3\r\n1 0 0 0 99 -99 4 4\r\n\r\n";
const std::string kBlock2 =
    "3\r\n1 0 5 0 0 5 1 8\r\n0 0 0 0 0 0 2 2\r\n1 0 0 0 0 0 3 3\r\n0 0 0 0 0 0 4 4\r\n\r\n";
const std::string kRound = kHeader + kBlock1 + "\r\n\r\n" + kBlock2 + "\x1a";

TEST(LevelEdit, OnlyTheLevelsBlockChanges) {
    const RoundRead read = read_round(kRound);
    ASSERT_TRUE(read.ok()) << read.problems.front().what;
    ASSERT_EQ(read.round.levels.size(), 2u);
    const StoredLevel& first = read.round.levels[0];
    const StoredLevel& second = read.round.levels[1];

    LevelResult changed = second.result;
    changed.minutes = -12;
    changed.bonus[3] = 7;
    EXPECT_EQ(with_level_replaced(kRound, second, 4, changed),
              kHeader + kBlock1 + "\r\n\r\n" +
                  "-12\r\n1 0 5 0 0 5 1 8\r\n0 0 0 0 0 0 2 2\r\n1 0 0 0 0 0 3 3\r\n"
                  "0 0 0 0 0 0 4 7\r\n\r\n" +
                  "\x1a");
    EXPECT_EQ(with_level_removed(kRound, first, 4), kHeader + "\r\n\r\n" + kBlock2 + "\x1a");
    EXPECT_EQ(with_level_removed(kRound, second, 4), kHeader + kBlock1 + "\r\n\r\n" + "\x1a");

    // Bytes that do not hold the block where it was read are never cut.
    EXPECT_THROW(with_level_removed(kHeader + kBlock2, first, 4), LevelEditError);
    EXPECT_THROW(with_level_removed(kRound, first, 3), LevelEditError);
}

}  // namespace
}  // namespace zorfe
