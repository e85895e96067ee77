// Terminal bytes to PC key codes: every cursor and function key in each form a terminal
// sends it, sequences swallowed whole, and Escape only once the wait for more ran out.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "support/test_locale.h"

namespace zorfe {
namespace {

// Feeds the chunks, telling the decoder after each chunk but the last that the wait ran
// out, as the terminal does when no byte follows within the wait. The last chunk is
// followed by a timeout only when time_out_at_end is set.
std::vector<int> decode(const std::vector<std::string_view>& chunks, bool time_out_at_end) {
    KeyDecoder decoder;
    std::vector<int> codes;
    auto collect = [&] {
        while (const auto key = decoder.next()) codes.push_back(*key);
    };
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        for (char c : chunks[i]) decoder.feed(static_cast<uint8_t>(c));
        collect();
        if (i + 1 < chunks.size() || time_out_at_end) {
            if (decoder.waiting()) decoder.timeout();
            collect();
        }
    }
    return codes;
}

std::vector<int> decode(std::string_view bytes) { return decode({bytes}, false); }

TEST(KeyDecoder, EveryCursorAndFunctionKeyInEachForm) {
    struct Case {
        std::string_view bytes;
        int scan_code;
    };
    const Case cases[] = {
        {"\x1b[A", 72},   {"\x1bOA", 72},   {"\x1b[B", 80},   {"\x1bOB", 80},   {"\x1b[D", 75},
        {"\x1bOD", 75},   {"\x1b[C", 77},   {"\x1bOC", 77},   {"\x1b[H", 71},   {"\x1bOH", 71},
        {"\x1b[1~", 71},  {"\x1b[7~", 71},  {"\x1b[F", 79},   {"\x1bOF", 79},   {"\x1b[4~", 79},
        {"\x1b[8~", 79},  {"\x1b[5~", 73},  {"\x1b[6~", 81},  {"\x1b[2~", 82},  {"\x1b[3~", 83},
        {"\x1bOP", 59},   {"\x1bOQ", 60},   {"\x1bOR", 61},   {"\x1bOS", 62},   {"\x1b[11~", 59},
        {"\x1b[12~", 60}, {"\x1b[13~", 61}, {"\x1b[14~", 62}, {"\x1b[15~", 63}, {"\x1b[17~", 64},
        {"\x1b[18~", 65}, {"\x1b[19~", 66}, {"\x1b[20~", 67}, {"\x1b[21~", 68}, {"\x1b[[A", 59},
        {"\x1b[[B", 60},  {"\x1b[[C", 61},  {"\x1b[[D", 62},  {"\x1b[[E", 63},
    };
    for (const Case& c : cases) {
        // Alone, between typed keys, and with a wait running out after it.
        EXPECT_EQ(decode(c.bytes), (std::vector<int>{0, c.scan_code})) << c.bytes.substr(1);
        const std::string framed = "a" + std::string(c.bytes) + "b";
        EXPECT_EQ(decode(framed), (std::vector<int>{'a', 0, c.scan_code, 'b'}))
            << c.bytes.substr(1);
        EXPECT_EQ(decode({c.bytes}, true), (std::vector<int>{0, c.scan_code})) << c.bytes.substr(1);
    }
}

TEST(KeyDecoder, SingleBytes) {
    struct Case {
        std::string_view bytes;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"az09 ~!", {'a', 'z', '0', '9', ' ', '~', '!'}},
        {"\b\x7f", {8, 8}},                         // Backspace and DEL are both Backspace
        {"\r\n", {13, 13}},                         // Enter, however the terminal sends it
        {"\t\x04\x1a", {9, 4, 26}},                 // other controls as themselves
        {std::string_view("a\0b", 3), {'a', 'b'}},  // a NUL would start an extended key
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.codes);
}

// A character of the terminal's UTF-8 is one key, its code page 437 byte; one the set
// cannot hold comes out by its code point, bytes that are no character by the first of
// them, and neither is ever a key of its own.
TEST(KeyDecoder, Utf8CharactersAreOneKeyInThePcCharacterSet) {
    struct Case {
        std::string_view bytes;
        std::vector<int> codes;
    };
    using key::not_a_character;
    using key::unstorable_letter;
    const Case cases[] = {
        {"Ren\xc3\xa9"
         "e",
         {'R', 'e', 'n', 0x82, 'e'}},                                    // é
        {"\xc3\xab\xc3\x89\xc3\x9f\xc2\xa3", {0x89, 0x90, 0xE1, 0x9C}},  // ë É ß £
        {"\xe2\x95\x94\xe2\x96\x88", {0xC9, 0xDB}},  // box drawing and the full block
        {"\xc5\x99"
         "a",
         {unstorable_letter(0x159), 'a'}},                   // ř: no such letter in the set
        {"\xf0\x9f\x98\x80", {unstorable_letter(0x1F600)}},  // four bytes, one character
        {"\xe2\x98\xba", {unstorable_letter(0x263A)}},       // ☺ is a control byte's glyph there
        {"\xc3"
         "a",
         {not_a_character(0xC3), 'a'}},                  // cut short by a letter
        {"\xc3\x1b[A", {not_a_character(0xC3), 0, 72}},  // ... or by an arrow
        // never valid, a stray, overlong, a surrogate
        {"\xff\x80\xc0\x80\xed\xa0\x80",
         {not_a_character(0xFF), not_a_character(0x80), not_a_character(0xC0),
          not_a_character(0x80), not_a_character(0xED)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.bytes;
}

std::vector<int> decoded_in_locale(std::string_view bytes) {
    KeyDecoder decoder(CharacterDecoder::from_locale());
    for (char c : bytes) decoder.feed(static_cast<uint8_t>(c));
    std::vector<int> codes;
    while (const auto code = decoder.next()) codes.push_back(*code);
    return codes;
}

// The C locale's set is ASCII alone: its input is read as UTF-8, a byte that is not UTF-8
// coming out by itself.
TEST(KeyDecoder, TheCLocaleReadsUtf8) {
    for (const char* name : {"C", "POSIX"}) {
        std::setlocale(LC_CTYPE, name);
        EXPECT_EQ(decoded_in_locale("\xe9"
                                    "a\xc3\xa9\xc5\x99"),
                  (std::vector<int>{key::not_a_character(0xE9), 'a', 0x82,
                                    key::unstorable_letter(0x159)}))
            << name;
    }
    std::setlocale(LC_CTYPE, "C");
}

// A single-byte locale has a character for every byte, in its own set.
TEST(KeyDecoder, ALatin1LocaleReadsItsOwnLetters) {
    std::string why;
    const std::optional<test::TestLocale> latin1 = test::latin1_locale(why);
    if (!latin1) GTEST_SKIP() << why;
    if (!latin1->locpath.empty()) setenv("LOCPATH", latin1->locpath.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_CTYPE, test::kLatin1Locale), nullptr);
    // é, ß, and ¤, which code page 437 lacks.
    EXPECT_EQ(decoded_in_locale("\xe9\xdf\xa4"),
              (std::vector<int>{0x82, 0xE1, key::unstorable_letter(0xA4)}));
    std::setlocale(LC_CTYPE, "C");
}

TEST(KeyDecoder, OtherCompleteSequencesAreSwallowedWhole) {
    const std::string_view sequences[] = {
        "\x1b[1;5A",                             // Ctrl-Up
        "\x1b[1;2P",                             // Shift-F1
        "\x1b[3;5~",                             // Ctrl-Del
        "\x1b[23~",                              // F11
        "\x1b[24~",                              // F12
        "\x1b[99~",                              // unknown
        "\x1b[Z",                                // Shift-Tab
        "\x1b[E",                                // keypad 5
        "\x1bOE",                                // keypad 5, application form
        "\x1bOM",                                // keypad Enter, application form
        "\x1bO5P",                               // an old modified F1
        "\x1b[200~",                             // bracketed paste start
        "\x1b[?1;2c",                            // a device report
        "\x1b[<0;12;5M",                         // a mouse report
        "\x1b[I",                                // focus in
        "\x1b[123456789012345678901234567890~",  // longer than anything kept
    };
    for (std::string_view sequence : sequences) {
        const std::string framed = "x" + std::string(sequence) + "y";
        EXPECT_EQ(decode({framed}, true), (std::vector<int>{'x', 'y'})) << sequence.substr(1);
    }
}

TEST(KeyDecoder, LoneEscapeOnlyOnceTheWaitRunsOut) {
    KeyDecoder decoder;
    decoder.feed(27);
    EXPECT_TRUE(decoder.waiting());
    EXPECT_FALSE(decoder.next());
    decoder.timeout();
    EXPECT_EQ(decoder.next(), 27);
    EXPECT_FALSE(decoder.next());
    EXPECT_FALSE(decoder.waiting());
    decoder.timeout();  // nothing held: nothing happens
    EXPECT_FALSE(decoder.next());

    EXPECT_EQ(decode({"\x1b", "\x1b"}, true), (std::vector<int>{27, 27}));
    // Without the wait running out, an Escape is not yet a key.
    EXPECT_EQ(decode("\x1b"), (std::vector<int>{}));
}

// The wait on a clock: 45 ms after the last byte the Escape acts. A byte 40 ms after the
// Escape joins it; at 50 ms the Escape has acted and the byte is a key of its own. Each
// step is a time in milliseconds and either the clock read with nothing come, or a byte.
TEST(KeyDecoder, TheWaitIsFortyFiveMillisecondsAfterTheLastByte) {
    struct Step {
        int64_t at;
        std::optional<uint8_t> byte;  // none: the clock read
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> keys;
    } cases[] = {
        {"a byte at 40 ms joins the Escape", {{0, 27}, {40, {}}, {40, '['}, {41, 'A'}}, {0, 72}},
        {"at 50 ms it does not", {{0, 27}, {50, {}}, {50, '['}, {51, 'A'}}, {27, '[', 'A'}},
        {"44 ms is still the wait", {{0, 27}, {44, {}}}, {}},
        {"45 ms is not", {{0, 27}, {44, {}}, {45, {}}}, {27}},
        {"each byte starts the wait afresh",
         {{0, 27}, {40, {}}, {40, '['}, {80, {}}, {84, {}}, {84, 'A'}},
         {0, 72}},
        {"the wait runs from the last byte, not the first", {{0, 27}, {40, '['}, {85, {}}}, {}},
        // Read late, a byte that came in time is no proof that the wait ran out.
        {"a byte read late with the clock not read between",
         {{0, 27}, {100, '['}, {100, 'A'}},
         {0, 72}},
        {"a plain key needs no wait", {{0, 'x'}, {0, {}}}, {'x'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyDecoder decoder;
        for (const Step& step : c.steps) {
            if (step.byte)
                decoder.feed(*step.byte, step.at);
            else
                decoder.clock(step.at);
        }
        std::vector<int> keys;
        while (const auto key = decoder.next()) keys.push_back(*key);
        EXPECT_EQ(keys, c.keys);
    }
    // How long the terminal is waited for: what is left of the 45 ms, and no wait with
    // nothing held.
    KeyDecoder decoder;
    EXPECT_EQ(decoder.wait_left(0), -1);
    decoder.feed(27, 1000);
    EXPECT_EQ(decoder.wait_left(1000), 45);
    EXPECT_EQ(decoder.wait_left(1040), 5);
    EXPECT_EQ(decoder.wait_left(1045), 0);
    EXPECT_EQ(decoder.wait_left(1090), 0);
    decoder.feed('[', 1040);
    EXPECT_EQ(decoder.wait_left(1040), 45);
    decoder.feed('A', 1041);
    EXPECT_EQ(decoder.wait_left(1041), -1);
}

// Escape with a byte right behind it is Alt with a key, as tmux and xterm send it: no key
// of any screen, swallowed whole (a character of several bytes, a modified cursor key)
// with nothing of it left to be typed, and never an Escape.
TEST(KeyDecoder, AltWithAKeyIsNeverAnEscape) {
    struct Case {
        const char* what;
        std::vector<std::string_view> chunks;  // the wait runs out after each
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"Alt+x", {"\x1bx"}, {}},
        {"Alt+0, then 1",
         {"\x1b"
          "0",
          "1"},
         {'1'}},
        {"Alt+Enter", {"\x1b\r"}, {}},
        {"Alt+Backspace", {"\x1b\x7f"}, {}},
        {"Alt+Backspace as BS", {"\x1b\b"}, {}},
        {"Alt+Tab", {"\x1b\t"}, {}},
        {"Alt+é",
         {"\x1b\xc3\xa9"
          "a"},
         {'a'}},
        {"Alt+é cut short", {"\x1b\xc3", "a"}, {'a'}},
        {"Alt+é cut short by a letter",
         {"\x1b\xc3"
          "a"},
         {'a'}},
        {"Alt+€, three bytes",
         {"\x1b\xe2\x82\xac"
          "b"},
         {'b'}},
        {"Alt+Escape", {"\x1b\x1b"}, {}},
        {"Alt+Escape, then a key",
         {"\x1b\x1b"
          "7"},
         {'7'}},
        {"Alt+Up as rxvt sends it",
         {"\x1b\x1b[A"
          "5"},
         {'5'}},
        {"Alt+F1 as rxvt sends it", {"\x1b\x1bOP"}, {}},
        {"Alt+x twice", {"\x1bx\x1by"}, {}},
        {"Alt+x, then a lone Escape", {"\x1bx\x1b"}, {27}},
        {"an arrow after Alt+x", {"\x1bx\x1b[B"}, {0, 80}},
        {"two lone Escapes", {"\x1b", "\x1b"}, {27, 27}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.chunks, true), c.codes) << c.what;
}

// The terminal's stop and start keys never reach a screen (at the welcome question any key
// goes on).
TEST(KeyDecoder, CtrlSAndCtrlQAreNoKeys) {
    EXPECT_EQ(decode("a\x13\x11"
                     "b"),
              (std::vector<int>{'a', 'b'}));
}

TEST(KeyDecoder, ArrowArrivingByteByByteWithoutTheWaitRunningOutIsStillTheArrow) {
    KeyDecoder decoder;
    for (char c : std::string_view("\x1bO")) {
        decoder.feed(static_cast<uint8_t>(c));
        EXPECT_FALSE(decoder.next());
        EXPECT_TRUE(decoder.waiting());
    }
    decoder.feed('A');
    EXPECT_EQ(decoder.next(), 0);
    EXPECT_EQ(decoder.next(), 72);
    EXPECT_FALSE(decoder.waiting());

    std::vector<int> codes;
    KeyDecoder slow;
    for (char c : std::string_view("\x1b[2")) slow.feed(static_cast<uint8_t>(c));
    slow.feed('1');
    slow.feed('~');
    while (const auto key = slow.next()) codes.push_back(*key);
    EXPECT_EQ(codes, (std::vector<int>{0, 68}));
}

TEST(KeyDecoder, SequenceCutShortIsDroppedNeverTakenAsEscape) {
    struct Case {
        std::vector<std::string_view> chunks;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {{"\x1b[", "A"}, {'A'}},  // the wait ran out inside an arrow
        {{"\x1bO", "A"}, {'A'}},  {{"\x1b[1;", "5A"}, {'5', 'A'}},
        {{"\x1b[1", "\r"}, {13}}, {{"\x1b[1\r"}, {13}},  // a control cannot be part of a sequence
        {{"\x1bO\x7f"}, {8}},     {{"\x1b[\xc3\xa9"}, {0x82}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.chunks, true), c.codes);
}

}  // namespace
}  // namespace zorfe
