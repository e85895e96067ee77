// The writer behind every report: numbers as the streams wrote them, every byte in order
// across its blocks, and a failed write told to the caller.
#include "base/text_out.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

using Writes = std::function<void(TextOut&)>;

// What the writes leave in a file through a descriptor, and whether its flush succeeded.
std::string through_descriptor(const Writes& writes, bool* flushed = nullptr) {
    TempDir dir;
    const std::string path = dir.file("out");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_GE(fd, 0);
    {
        // The descriptor belongs to this function, not to the writer. The inner scope ends the
        // writer's life before the descriptor is closed.
        TextOut out(fd);
        writes(out);
        const bool ok = out.flush();
        if (flushed) *flushed = ok;
    }
    ::close(fd);
    return read_file(path);
}

std::string in_memory(const Writes& writes) {
    // No flush is called here, so the tests also require that writing to a string needs none.
    std::string text;
    TextOut out(text);
    writes(out);
    return text;
}

TEST(TextOut, NumbersAreWrittenInDecimalAtTheirLimits) {
    struct Case {
        Writes write;
        std::string expected;
    };
    // The minimums are the hard cases: 2147483648 does not fit an int, so -2147483648 cannot be
    // written by negating it in its own type. The limits of long and size_t are those of a
    // platform where both have 64 bits. In the last case the blank and the line feed must come out
    // as characters, not as the numbers 32 and 10.
    const std::vector<Case> cases = {
        {[](TextOut& o) { o << 0; }, "0"},
        {[](TextOut& o) { o << -1; }, "-1"},
        {[](TextOut& o) { o << std::numeric_limits<int>::min(); }, "-2147483648"},
        {[](TextOut& o) { o << std::numeric_limits<int>::max(); }, "2147483647"},
        {[](TextOut& o) { o << std::numeric_limits<short>::min(); }, "-32768"},
        {[](TextOut& o) { o << std::numeric_limits<unsigned short>::max(); }, "65535"},
        {[](TextOut& o) { o << std::numeric_limits<int64_t>::min(); }, "-9223372036854775808"},
        {[](TextOut& o) { o << std::numeric_limits<long>::max(); }, "9223372036854775807"},
        {[](TextOut& o) { o << std::numeric_limits<std::size_t>::max(); }, "18446744073709551615"},
        {[](TextOut& o) { o << std::numeric_limits<long long>::min(); }, "-9223372036854775808"},
        {[](TextOut& o) { o << 7u << ' ' << -3L << '\n'
                            << "x" << std::string("y"); }, "7 -3\nxy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in_memory(c.write), c.expected);
        EXPECT_EQ(through_descriptor(c.write), c.expected);
    }
}

TEST(TextOut, EveryByteArrivesInOrderAcrossBlocks) {
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    // A different byte at each offset, so that a lost, doubled or moved piece shows.
    auto text = [](std::size_t size, char seed) {
        std::string t(size, ' ');
        // The letters repeat every 26 bytes, but 65536 leaves 16 when divided by 26, so a piece
        // moved by a whole block still shows wrong letters. The seed makes neighbouring pieces
        // start differently: piece 0 with 'a', piece 1 with 'b'.
        for (std::size_t i = 0; i < size; ++i) t[i] = static_cast<char>('a' + (seed + i) % 26);
        return t;
    };
    // Each piece is followed by the two digits of 42, which count towards the offsets. After
    // kBlock - 1 bytes the 4 is byte 65536 and the 2 is the first byte past it, so a number is
    // split there. {10, kBlock, 10} brings a full block's worth when 12 bytes are already written.
    const std::vector<std::vector<std::size_t>> cases = {
        {},
        {0},
        {0, 0, 1, 0},
        {kBlock - 1, 1, 1},
        {kBlock},
        {kBlock + 1},
        {10, kBlock, 10},
        {kBlock - 5, 10, kBlock - 5, 10},
        {3 * kBlock + 17, 2, 5 * kBlock},
    };
    for (const std::vector<std::size_t>& sizes : cases) {
        std::string expected;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            expected += text(sizes[i], static_cast<char>(i)) + "42";
        const Writes writes = [&](TextOut& out) {
            for (std::size_t i = 0; i < sizes.size(); ++i)
                out << text(sizes[i], static_cast<char>(i)) << 42;
        };
        // Starts false, so true can only come from the flush itself.
        bool flushed = false;
        const std::string written = through_descriptor(writes, &flushed);
        EXPECT_TRUE(flushed);
        EXPECT_EQ(written.size(), expected.size());
        // Compared inside EXPECT_TRUE so that a failure does not print both texts, which reach
        // over 500 KB.
        EXPECT_TRUE(written == expected) << sizes.size() << " pieces";
        EXPECT_TRUE(in_memory(writes) == expected);
    }
}

TEST(TextOut, AFailedWriteIsReportedAndStaysReported) {
    // Every write to this Linux device fails as if the disk were full.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // Opened and closed at once to get a number that is no longer an open descriptor, so writing
    // to it fails in another way.
    const int closed = ::open("/dev/null", O_WRONLY);
    ::close(closed);
    for (int fd : {full, closed}) {
        // One byte and one MiB, so that the failure is met both with very little pending and with
        // far more than a block.
        for (std::size_t size : {std::size_t{1}, std::size_t{1} << 20}) {
            TextOut out(fd);
            out << std::string(size, 'x');
            EXPECT_FALSE(out.flush()) << fd << ", " << size;
            // A later write and flush must not clear the failure.
            out << "more";
            EXPECT_FALSE(out.flush());
            EXPECT_TRUE(out.failed());
        }
    }
    ::close(full);

    // The descriptor is closed by now, yet the flush succeeds: with nothing written there is
    // nothing that could fail.
    TextOut nothing_written(full);
    EXPECT_TRUE(nothing_written.flush());
}

// Standard error after standard output into one file, as `zorfe ... >log 2>&1` gives it.
TEST(TextOut, AMessageComesAfterWhatWasWrittenBeforeIt) {
    TempDir dir;
    const std::string path = dir.file("log");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    {
        TextOut out(fd);
        // The error writer is given the output writer, and the test never flushes either. The
        // expected order thus depends on err getting out's pending text into the file before its
        // own message.
        TextOut err(fd, out);
        out << "one:1: problem\n";
        // A message made of several pieces must stay in one run, with nothing of the other writer
        // between them.
        err << "zorfe: two: cannot be read"
            << ": " << 2 << '\n';
        out << "three:" << 3 << ": problem\n";
        err << "zorfe: four\n";
        // Messages of every length about a message channel's smaller block, in pieces.
        for (std::size_t length : {std::size_t{4095}, std::size_t{4096}, std::size_t{9000}}) {
            out << "before " << length << '\n';
            err << "zorfe: " << std::string(length, 'm') << " of " << length << '\n';
        }
    }
    ::close(fd);
    std::string expected =
        "one:1: problem\nzorfe: two: cannot be read: 2\nthree:3: problem\nzorfe: four\n";
    for (std::size_t length : {std::size_t{4095}, std::size_t{4096}, std::size_t{9000}})
        expected += "before " + std::to_string(length) + "\nzorfe: " + std::string(length, 'm') +
                    " of " + std::to_string(length) + "\n";
    EXPECT_EQ(read_file(path), expected);
}

}  // namespace
}  // namespace zorfe::test
