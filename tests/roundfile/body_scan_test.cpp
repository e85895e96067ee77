// The quick look at a round file's body before a run appends: on files of many pieces, a
// problem is found at the line the full reader names, and a sound body is passed with
// every level block counted, whichever way the scan takes through it.
#include "roundfile/body_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "roundfile/round_reader.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

const std::string kBlock = "15\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n";
const std::string kSeparator = "\r\n\r\n";

std::string header(int level) {
    return "3 4 ALPHA BRAVO CHARLIE DELTA \r\n" + std::to_string(level) + " 2\r\n\r\n";
}

// The blocks of `count` runs, each after the first behind its separator: far more than
// one piece of the scan.
std::string blocks(int count) {
    std::string body = kBlock;
    for (int i = 1; i < count; ++i) body += kSeparator + kBlock;
    return body;
}

BodyScan scan_file(const TempDir& dir, const std::string& bytes, int level_field) {
    const std::string path = dir.file("ROUND012.T03");
    write_file(path, bytes);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const BodyScan scan = scan_body(fd, static_cast<off_t>(header(level_field).size()), 4, 2,
                                    level_field);
    close(fd);
    return scan;
}

TEST(BodyScan, ProblemsInLongFilesAreFoundWhereTheReaderNamesThem) {
    const std::string many = blocks(5000);  // about 180 KB
    const std::size_t many_lines = 3 + 6 * 5000 - 2;
    const struct {
        const char* what;
        std::string body;
        int level;
        std::size_t line;
    } cases[] = {
        {"the last block cut short", many + kSeparator + "20\r\n1 0 5 5 1 8\r\n", 5001,
         many_lines + 3},
        {"no closing empty line", many + kSeparator + "20\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n",
         5001, many_lines + 5},
        {"LF alone across a piece's end",
         many.substr(0, 65534) + "\n" + many.substr(65535), 5000, 0},
        {"Ctrl-Z in the third piece", many.substr(0, 140000) + "\x1A" + many.substr(140000), 5000,
         0},
        {"a block more than the level field counts", many, 4999, 2},
        {"blank lines and a block too many", many + kSeparator + " \r\n\t\r\n" + kBlock, 5000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string bytes = header(c.level) + c.body;
        const BodyScan scan = scan_file(dir, bytes, c.level);
        EXPECT_FALSE(scan.sound);
        if (c.line) {
            EXPECT_EQ(scan.line, c.line);
        }
        bool named = false;
        for (const RoundProblem& problem : read_round(bytes).problems)
            named = named || problem.line == scan.line;
        EXPECT_TRUE(named) << "line " << scan.line << ": " << scan.what;
    }
}

TEST(BodyScan, SoundBodiesPassWithEveryBlockCounted) {
    const std::string many = blocks(10000);
    const struct {
        const char* what;
        std::string body;
        int level;
        std::size_t blocks;
        std::size_t ctrl_zs;
    } cases[] = {
        {"ten thousand blocks", many, 10000, 10000, 0},
        {"and abandoned runs", many + kSeparator + kSeparator, 10002, 10000, 0},
        {"and Ctrl-Zs at the end", many + "\x1A\x1A\x1A", 10000, 10000, 3},
        // White space on an empty line: line by line, with the same count.
        {"separators of white space", many + " \r\n\t\r\n" + kBlock, 10001, 10001, 0},
        {"no block", kSeparator + kSeparator, 3, 0, 0},
        {"nothing after the header", "", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string bytes = header(c.level) + c.body;
        const BodyScan scan = scan_file(dir, bytes, c.level);
        EXPECT_TRUE(scan.sound) << scan.line << ": " << scan.what;
        EXPECT_EQ(scan.blocks, c.blocks);
        EXPECT_EQ(scan.readable_end, static_cast<off_t>(bytes.size() - c.ctrl_zs));
    }
}

}  // namespace
}  // namespace zorfe::test
