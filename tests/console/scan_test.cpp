// "%d" and "%s" over lines that arrive one at a time: white space across lines, the sign,
// the low 16 bits, and what stays pending for the next read.
#include "console/scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorfe {
namespace {

// Hands out the given lines one by one and counts how many were asked for.
struct Lines {
    explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    LineScanner::NextLine source() {
        return [this](std::string& line) {
            if (next_ >= lines_.size()) return false;
            line = lines_[next_++];
            return true;
        };
    }
    std::size_t taken() const { return next_; }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// A number outside 16 bits is taken and stored as its low 16 bits, and said to be out of
// range, so that no prompt takes it for the number it wraps to.
TEST(LineScanner, NumbersKeepTheLowSixteenBitsSigned) {
    constexpr ScanResult kOut = ScanResult::OutOfRange;
    struct Case {
        std::string line;
        int16_t value;
        std::string rest;
        ScanResult result = ScanResult::Stored;
    };
    const Case cases[] = {
        {"42\n", 42, "\n"},
        {"  -12\n", -12, "\n"},
        {"+7 apples\n", 7, " apples\n"},
        {"\t\v\f 5\n", 5, "\n"},
        {"007\n", 7, "\n"},
        {"32767\n", 32767, "\n"},
        {"32768\n", -32768, "\n", kOut},
        {"-32768\n", -32768, "\n"},
        {"40000\n", -25536, "\n", kOut},
        {"65535\n", -1, "\n", kOut},
        {"65536\n", 0, "\n", kOut},
        {"-32769\n", 32767, "\n", kOut},
        {"-65537\n", -1, "\n", kOut},
        {"99999999999999999999\n", -1, "\n", kOut},  // 10^20 - 1, past any machine word
        {"12abc\n", 12, "abc\n"},
        {"3 4\n", 3, " 4\n"},
        {"5\r\n", 5, "\n"},  // carriage returns are dropped
        {"8", 8, ""},        // the last line of a script need not end
    };
    for (const Case& c : cases) {
        Lines lines({c.line});
        LineScanner scanner;
        int16_t value = 99;
        EXPECT_EQ(scanner.scan_int(value, lines.source()), c.result) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(scanner.pending(), c.rest) << c.line;
    }
}

TEST(LineScanner, NothingConvertibleStoresNothingAndLeavesTheText) {
    const std::string lines_given[] = {"abc\n", "-\n", "- 5\n", "+x\n", "--3\n"};
    for (const std::string& line : lines_given) {
        Lines lines({line});
        LineScanner scanner;
        int16_t value = 99;
        EXPECT_EQ(scanner.scan_int(value, lines.source()), ScanResult::NoMatch) << line;
        EXPECT_EQ(value, 99) << line;
        EXPECT_EQ(scanner.pending(), line) << line;
        // Asked again, it still sees the same text and reads no further line.
        EXPECT_EQ(scanner.scan_int(value, lines.source()), ScanResult::NoMatch) << line;
        EXPECT_EQ(lines.taken(), 1u);
    }
}

TEST(LineScanner, WhiteSpaceAndEmptyLinesAreSkippedAcrossLines) {
    Lines lines({"\n", "   \t\n", "\r\n", "  42  17\n", "x\n"});
    LineScanner scanner;
    int16_t value = 0;
    ASSERT_EQ(scanner.scan_int(value, lines.source()), ScanResult::Stored);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(lines.taken(), 4u);
    // The second number comes from the rest of the same line.
    ASSERT_EQ(scanner.scan_int(value, lines.source()), ScanResult::Stored);
    EXPECT_EQ(value, 17);
    EXPECT_EQ(lines.taken(), 4u);
    EXPECT_EQ(scanner.pending(), "\n");
    EXPECT_EQ(scanner.scan_int(value, lines.source()), ScanResult::NoMatch);
    EXPECT_EQ(scanner.pending(), "x\n");
    scanner.discard_line();
    EXPECT_EQ(scanner.scan_int(value, lines.source()), ScanResult::EndOfInput);
    EXPECT_EQ(value, 17);
}

TEST(LineScanner, EndOfInputWhenOnlyWhiteSpaceIsLeft) {
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{}, std::vector<std::string>{"  \n", "\t"}}) {
        Lines lines(given);
        LineScanner scanner;
        int16_t value = 5;
        std::string word = "kept";
        EXPECT_EQ(scanner.scan_int(value, lines.source()), ScanResult::EndOfInput);
        EXPECT_EQ(scanner.scan_word(word, lines.source()), ScanResult::EndOfInput);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(word, "kept");
    }
}

TEST(LineScanner, WordsStopAtWhiteSpace) {
    Lines lines({"  alice\tbob  \n", "\n", "carol-7!\r\n"});
    LineScanner scanner;
    std::string word;
    ASSERT_EQ(scanner.scan_word(word, lines.source()), ScanResult::Stored);
    EXPECT_EQ(word, "alice");
    EXPECT_EQ(scanner.pending(), "\tbob  \n");
    ASSERT_EQ(scanner.scan_word(word, lines.source()), ScanResult::Stored);
    EXPECT_EQ(word, "bob");
    EXPECT_EQ(lines.taken(), 1u);
    ASSERT_EQ(scanner.scan_word(word, lines.source()), ScanResult::Stored);
    EXPECT_EQ(word, "carol-7!");
    EXPECT_EQ(scanner.pending(), "\n");

    // A word and a number share a line.
    Lines mixed({"dave 12\n"});
    LineScanner second;
    int16_t value = 0;
    ASSERT_EQ(second.scan_word(word, mixed.source()), ScanResult::Stored);
    ASSERT_EQ(second.scan_int(value, mixed.source()), ScanResult::Stored);
    EXPECT_EQ(word, "dave");
    EXPECT_EQ(value, 12);
}

}  // namespace
}  // namespace zorfe
