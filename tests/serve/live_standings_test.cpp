// The live standings over a folder: a change reads the changed file again and no other,
// names that are no round file of the tournament are never read, and the documents get a
// new version only when what they say changed.
#include "serve/live_standings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

namespace example = worked_example;

TEST(LiveStandings, AChangeReadsTheChangedFileAloneAndOnlyNewFiguresMakeANewVersion) {
    TempDir dir;
    write_file(dir.file("ROUND001.T03"), example::kAfterRun1);
    write_file(dir.file("ROUND002.T03"), example::kAfterRun2);
    write_file(dir.file("ROUND003.T03"), example::kAfterRun2);
    write_file(dir.file(".ROUND001.T03.lock"), "");
    write_file(dir.file("ROUND001-T03.bak"), example::kAfterRun2);
    LiveStandings live({dir.path(), 3, ".T03", {}});
    std::string error;
    ASSERT_TRUE(live.read_folder(error)) << error;
    EXPECT_EQ(live.readings(), 3);
    ASSERT_TRUE(live.remake());
    const std::string first = live.documents()->version;
    EXPECT_NE(live.documents()->text.body.find("3 rounds, 5 levels"), std::string::npos);

    // Nothing that is no round file is read, and without new figures no new version.
    live.read_again(
        {".ROUND001.T03.lock", "ROUND001-T03.bak", "ROUND001.T03.level2", "ROUND001.T03.tmp-1-1"});
    EXPECT_EQ(live.readings(), 3);
    EXPECT_FALSE(live.remake());
    live.read_again({"ROUND002.T03"});  // written again as it was
    EXPECT_EQ(live.readings(), 4);
    EXPECT_FALSE(live.remake());
    EXPECT_EQ(live.documents()->version, first);

    // A recorded level: one reading of its file, a new version.
    write_file(dir.file("ROUND001.T03"), example::kAfterRun2);
    live.read_again({"ROUND001.T03"});
    EXPECT_EQ(live.readings(), 5);
    ASSERT_TRUE(live.remake());
    EXPECT_NE(live.documents()->version, first);
    EXPECT_NE(live.documents()->text.body.find("3 rounds, 6 levels"), std::string::npos);

    // A file that goes away drops out without a reading.
    ASSERT_EQ(unlink(dir.file("ROUND003.T03").c_str()), 0);
    live.read_again({"ROUND003.T03"});
    EXPECT_EQ(live.readings(), 5);
    ASSERT_TRUE(live.remake());
    EXPECT_NE(live.documents()->text.body.find("2 rounds, 4 levels"), std::string::npos);
}

}  // namespace
}  // namespace zorfe::test
