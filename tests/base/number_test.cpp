/*
 * Checks three readers of decimal text against tables of input and expected result. They differ in
 * strictness: scan_int16 takes a number off the front of a text and reports how much it used,
 * read_written_int16 judges a whole item, and read_digits takes bare digits up to a limit given by
 * the caller.
 */
#include "base/number.h"

#include <gtest/gtest.h>

#include <string>

namespace zorfe {
namespace {

TEST(Number, ScannedAsTheCLibraryReadsADecimal) {
    struct Case {
        std::string text;
        int value;
        std::size_t length;
        bool in_range = true;  // the number as written lies within 16 bits
    };
    // Length counts leading blanks and the sign: two spaces, a tab, a line feed and "12" make 6.
    // Values past 16 bits keep their low 16 bits, so 40000 gives 40000 - 65536 = -25536. The 600
    // nines are 10^600 - 1, and 65536 divides 10^600, which leaves -1.
    const Case cases[] = {
        {"12", 12, 2},
        {"  \t\n12abc", 12, 6},
        {"+7", 7, 2},
        {"-0", 0, 2},
        {"-32768", -32768, 6},
        {"32767", 32767, 5},
        {"-32769", 32767, 6, false},
        {"32768", -32768, 5, false},
        {"65536", 0, 5, false},
        {"40000", -25536, 5, false},
        {"-40000", 25536, 6, false},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"+ 1", 0, 0},
        {"", 0, 0},
        {"   ", 0, 0},
        {"0007", 7, 4},
        {"00000032767", 32767, 11},
        {std::string(600, '9'), -1, 600, false},
    };
    for (const Case& c : cases) {
        const ScannedNumber number = scan_int16(c.text);
        EXPECT_EQ(number.length, c.length) << c.text;
        // Length 0 means no number was found, so value and in_range are then left unchecked.
        if (c.length > 0) {
            EXPECT_EQ(number.value, c.value) << c.text;
            EXPECT_EQ(number.in_range, c.in_range) << c.text;
        }
    }
}

TEST(Number, ItemsAreNumbersOnlyAsZorfeWritesThem) {
    struct Case {
        const char* item;
        NumberForm form;
        int value;
    };
    // Size outranks spelling: 99999 behind leading zeros is out_of_range, while "05", which would
    // fit, is not_as_written.
    const Case cases[] = {
        {"0", NumberForm::written, 0},
        {"7", NumberForm::written, 7},
        {"-3", NumberForm::written, -3},
        {"32767", NumberForm::written, 32767},
        {"-32768", NumberForm::written, -32768},
        {"32768", NumberForm::out_of_range, 0},
        {"-32769", NumberForm::out_of_range, 0},
        {"000000000000099999", NumberForm::out_of_range, 0},
        {"1000000000000", NumberForm::out_of_range, 0},
        {"+5", NumberForm::not_as_written, 0},
        {"05", NumberForm::not_as_written, 0},
        {"-0", NumberForm::not_as_written, 0},
        {"00", NumberForm::not_as_written, 0},
        {"", NumberForm::not_a_number, 0},
        {"-", NumberForm::not_a_number, 0},
        {"1a", NumberForm::not_a_number, 0},
        {"--1", NumberForm::not_a_number, 0},
        {" 1", NumberForm::not_a_number, 0},
    };
    for (const Case& c : cases) {
        const WrittenNumber number = read_written_int16(c.item);
        EXPECT_EQ(number.form, c.form) << c.item;
        // The 0 in the other rows is only a filler.
        if (c.form == NumberForm::written) {
            EXPECT_EQ(number.value, c.value) << c.item;
        }
    }
}

TEST(Number, DigitsUpToALimit) {
    // The limit is inclusive, and leading zeros are accepted here.
    EXPECT_EQ(read_digits("012", 999), 12u);
    EXPECT_EQ(read_digits("999", 999), 999u);
    EXPECT_EQ(read_digits("1000", 999), std::nullopt);
    EXPECT_EQ(read_digits("5", 0), std::nullopt);
    EXPECT_EQ(read_digits("0", 0), 0u);
    EXPECT_EQ(read_digits("", 999), std::nullopt);
    EXPECT_EQ(read_digits("-1", 999), std::nullopt);
    EXPECT_EQ(read_digits("18446744073709551615", UINT64_MAX), UINT64_MAX);
    // This is 2^64, which would wrap to 0 in 64 bits and seem to be within the limit.
    EXPECT_EQ(read_digits("18446744073709551616", UINT64_MAX), std::nullopt);
}

}  // namespace
}  // namespace zorfe
