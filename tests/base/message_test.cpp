#include "base/message.h"

#include <gtest/gtest.h>

#include <string>

#include "base/shown_text.h"

namespace zorfe {
namespace {

// Outside text as a terminal is shown it: nothing that a terminal takes as a command, and
// nothing that a terminal in a UTF-8 locale would read as more (or less) than the bytes
// that are there; printable characters as typed.
TEST(ShownText, EscapesWhatATerminalWouldObey) {
    struct Case {
        std::string text;
        std::string shown;   // ShownAs::utf8
        std::string quoted;  // quoted_text
    };
    const Case cases[] = {
        {"ROUND012.T03", "ROUND012.T03", "'ROUND012.T03'"},
        {"", "", "''"},
        {"x\x1b]0;pwned\a", "x\\x1B]0;pwned\\x07", "'x\\x1B]0;pwned\\x07'"},
        {"\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H", "'\\x1B[2J\\x1B[H'"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d", "'a\\x0Ab\\x0Dc\\x09d'"},
        {std::string("nul\0byte", 8), "nul\\x00byte", "'nul\\x00byte'"},
        {"del\x7f", "del\\x7F", "'del\\x7F'"},
        // The edges of the controls: U+001F and U+007F escaped, U+0020 and U+007E not;
        // U+0080 to U+009F escaped, U+00A0 (no-break space) and U+00A1 not.
        {"\x1f \x7e", "\\x1F ~", "'\\x1F ~'"},
        {"\xc2\x80|\xc2\x9f|\xc2\xa0|\xc2\xa1", "\\xC2\\x80|\\xC2\\x9F|\xc2\xa0|\xc2\xa1",
         "'\\xC2\\x80|\\xC2\\x9F|\xc2\xa0|\xc2\xa1'"},
        // Printable UTF-8 as it stands, in every length of sequence.
        {"M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x8e\xae",
         "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x8e\xae",
         "'M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x8e\xae'"},
        // The C1 controls: CSI (U+009B) in UTF-8, and the bare byte an 8-bit terminal obeys.
        {"\xc2\x9b"
         "2J",
         "\\xC2\\x9B2J", "'\\xC2\\x9B2J'"},
        {"\x9b"
         "2J",
         "\\x9B2J", "'\\x9B2J'"},
        // Not well formed: stray continuation, cut short, overlong, surrogate, too high.
        {"a\x80z", "a\\x80z", "'a\\x80z'"},
        {"a\xc3", "a\\xC3", "'a\\xC3'"},
        {"\xc0\xaf", "\\xC0\\xAF", "'\\xC0\\xAF'"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80", "'\\xED\\xA0\\x80'"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "'\\xF4\\x90\\x80\\x80'"},
        {"\xff\xfe", "\\xFF\\xFE", "'\\xFF\\xFE'"},
        // Only between quotes do the quote and the backslash need escaping.
        {"it's a\\b", "it's a\\b", "'it\\'s a\\\\b'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown_text(c.text), c.shown) << c.shown;
        EXPECT_EQ(quoted_text(c.text), c.quoted) << c.shown;
        // What was shown has nothing left to escape.
        EXPECT_EQ(shown_text(c.shown), c.shown) << c.shown;
    }
}

TEST(ShownText, AsciiShowsEveryOtherByte) {
    std::string out;
    append_shown(out,
                 "\x81"
                 "ber \xc3\xbc \"q\" \x1a",
                 ShownAs::ascii, '"');
    EXPECT_EQ(out, "\\x81ber \\xC3\\xBC \\\"q\\\" \\x1A");
}

TEST(Message, OneFormWithOrWithoutAFileAndALine) {
    std::string text;
    {
        TextOut err(text);
        write_message(err, "--check needs at least one round file");
        write_message(err, "ROUND012.T03", "level 3 recorded");
        write_message(err, "ROUND012.T03", 4, "the level field is not a number");
        write_message(err, Message{"a.T03", 0, "given twice"});
        write_message(err, Message{"", 7, "no file, so no line either"});
    }
    EXPECT_EQ(message_line({"ROUND\x1b.T03", 2, "bad"}), "zorfe: ROUND\\x1B.T03:2: bad");
    EXPECT_EQ(text,
              "zorfe: --check needs at least one round file\n"
              "zorfe: ROUND012.T03: level 3 recorded\n"
              "zorfe: ROUND012.T03:4: the level field is not a number\n"
              "zorfe: a.T03: given twice\n"
              "zorfe: no file, so no line either\n");
}

// The file name and the text both come from outside in part: the writer shows both, so
// that no call site can forget to.
TEST(Message, NothingFromOutsideReachesTheChannelRaw) {
    std::string text;
    {
        TextOut err(text);
        write_message(err, "x\x1b]0;pwned\a", 2, "name 'A\x1b[5m' is not\nknown");
        write_located(err,
                      "ROUND\x9b"
                      "1.T03",
                      3, "bad");
    }
    EXPECT_EQ(text,
              "zorfe: x\\x1B]0;pwned\\x07:2: name 'A\\x1B[5m' is not\\x0Aknown\n"
              "ROUND\\x9B1.T03:3: bad\n");
}

}  // namespace
}  // namespace zorfe
