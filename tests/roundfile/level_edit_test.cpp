// Replacing or removing one stored level in a round file, and where the file as it was is
// kept: names that a pattern for round files never takes for a round.
#include "roundfile/level_edit.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "roundfile/held_round_file.h"
#include "roundfile/text_mode.h"
#include "support/temp_dir.h"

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

// The file with one block replaced or taken out, as --correct and --remove write it: held
// and streamed through the reader, the new file written beside it from the old one.
std::string edited(const std::string& bytes, std::size_t level, const LevelResult* result) {
    test::TempDir dir;
    const std::string path = dir.file("ROUND012.T03");
    test::write_file(path, bytes);
    HeldRoundFile file(path);
    file.open_streamed();
    RoundKeeper keeper;
    const RoundRead read = keeper.finish(file.read(keeper));
    EXPECT_TRUE(read.ok());
    const StoredLevel& stored = read.round.levels.at(level);
    const std::string block = result ? to_file_text(format_level_block(*result, 4)) : "";
    EXPECT_EQ(file.replace_block(stored, 4, block), kept_copy_name(path));
    EXPECT_EQ(test::read_file(kept_copy_name(path)), bytes);
    return test::read_file(path);
}

TEST(LevelEdit, OnlyTheLevelsBlockChanges) {
    LevelResult changed = read_round(kRound).round.levels.at(1).result;
    changed.minutes = -12;
    changed.bonus[3] = 7;
    EXPECT_EQ(edited(kRound, 1, &changed),
              kHeader + kBlock1 + "\r\n\r\n" +
                  "-12\r\n1 0 5 0 0 5 1 8\r\n0 0 0 0 0 0 2 2\r\n1 0 0 0 0 0 3 3\r\n"
                  "0 0 0 0 0 0 4 7\r\n\r\n" +
                  "\x1a");
    EXPECT_EQ(edited(kRound, 0, nullptr), kHeader + "\r\n\r\n" + kBlock2 + "\x1a");
    EXPECT_EQ(edited(kRound, 1, nullptr), kHeader + kBlock1 + "\r\n\r\n" + "\x1a");
}

// A file that does not hold the block where it was read is never cut.
TEST(LevelEdit, ABlockNotWhereItWasReadIsNeverCut) {
    const RoundRead read = read_round(kRound);
    ASSERT_TRUE(read.ok());
    const StoredLevel& first = read.round.levels.at(0);
    test::TempDir dir;
    const std::string path = dir.file("ROUND012.T03");
    const struct {
        std::string bytes;
        int nodes;
    } cases[] = {{kHeader + kBlock2, 4}, {kRound, 3}, {kHeader, 4}};
    for (const auto& c : cases) {
        test::write_file(path, c.bytes);
        const int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_THROW(stored_block_span(fd, first, c.nodes), LevelEditError);
        close(fd);
    }
}

}  // namespace
}  // namespace zorfe
