// Breaking a text into lines for a terminal: at blanks, a character of UTF-8 one column, a
// word too long for a line cut, clauses kept whole where asked, continuation indented.
#include "base/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorfe {
namespace {

TEST(WordWrap, LinesFitTheirColumns) {
    struct Case {
        const char* what;
        std::string text;
        WrapRule rule;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits", "a short line", {20, {}, false}, {"a short line"}},
        {"exactly", "12345 7890", {10, {}, false}, {"12345 7890"}},
        {"at the last blank", "one two three four", {10, {}, false}, {"one two", "three four"}},
        {"blanks between lines dropped", "one   two", {4, {}, false}, {"one", "two"}},
        {"a word too long is cut", "abcdefghij xy", {4, {}, false}, {"abcd", "efgh", "ij", "xy"}},
        {"UTF-8 counts characters", "Frédéri Renée", {7, {}, false}, {"Frédéri", "Renée"}},
        {"continuation indented", "aa bb cc dd", {6, "  ", false}, {"aa bb", "  cc", "  dd"}},
        {"clause kept whole",
         "zorfe: level 2 not recorded: abandoned; the next run records level 3",
         {60, "  ", true},
         {"zorfe: level 2 not recorded: abandoned;", "  the next run records level 3"}},
        {"clause too early to break after",
         "a; bbbbbbbbbbbbbbbbbbbb cc",
         {24, {}, true},
         {"a; bbbbbbbbbbbbbbbbbbbb", "cc"}},
        {"empty", "", {10, {}, false}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_words(c.text, c.rule), c.lines) << c.what;
}

}  // namespace
}  // namespace zorfe
