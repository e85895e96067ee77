// Keys and lines through the console: from a script, where both share one byte stream,
// and from a terminal, where lines are typed into the console's own line editor.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/script_backend.h"
#include "support/screen_rows.h"
#include "support/script_input.h"

namespace zorfe {
namespace {

using test::row_text;
using test::ScriptFromBytes;

// A terminal that types the given keys and then reports that input has ended.
class TypedKeys : public Backend {
public:
    explicit TypedKeys(std::string keys) {
        for (char c : keys) keys_.push_back(static_cast<uint8_t>(c));
    }
    explicit TypedKeys(std::initializer_list<int> keys) : keys_(keys) {}
    bool interactive() const override { return true; }
    void show(const Screen&) override {}
    int read_key(const Screen&) override {
        if (keys_.empty()) throw InputEnded{};
        const int key = keys_.front();
        keys_.pop_front();
        return key;
    }
    bool read_script_line(std::string&, std::vector<int>&) override { return false; }
    void finish(const Screen&, LastScreen) override {}

private:
    std::deque<int> keys_;
};

TEST(ConsoleScript, KeyReadsTakeTheRestOfTheLineLastRead) {
    ScriptFromBytes backend("12 y\nn\n");
    Console console(backend);
    int16_t value = 0;
    ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(console.read_key(), ' ');
    EXPECT_EQ(console.read_key(), 'y');
    EXPECT_EQ(console.read_key(), 13);  // the line feed counts as Enter
    EXPECT_EQ(console.read_key(), 'n');
    EXPECT_EQ(console.read_key(), 13);
    EXPECT_THROW(console.read_key(), InputEnded);
}

TEST(ConsoleScript, CtrlZEndsTheInput) {
    {
        ScriptFromBytes backend("y\x1az");
        Console console(backend);
        EXPECT_EQ(console.read_key(), 'y');
        EXPECT_THROW(console.read_key(), InputEnded);
    }
    {
        ScriptFromBytes backend(
            "5\x1a"
            "6\n");
        Console console(backend);
        int16_t value = 0;
        ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(console.stdin_scan_int(value), ScanResult::EndOfInput);
        EXPECT_EQ(value, 5);
    }
}

TEST(ConsoleScript, LinesAreEchoedInTheCellsColoursAndEnterEndsTheScreenLine) {
    ScriptFromBytes backend("  alice\r\n");
    Console console(backend);
    console.set_window(15, 3, 75, 23);
    console.set_text_colour(4);
    console.console_print("Name --> ");
    std::string word;
    ASSERT_EQ(console.stdin_scan_word(word), ScanResult::Stored);
    EXPECT_EQ(word, "alice");
    const Screen& screen = console.screen();
    EXPECT_EQ(row_text(screen, 3), "              Name -->   alice");
    EXPECT_EQ(screen.at(26, 3), (Cell{'a', 7}));  // typed over blank cells: their colours
    EXPECT_EQ(screen.at(15, 3), (Cell{'N', 4}));
    EXPECT_EQ(screen.cursor_column(), 1);  // the start of the next screen line
    EXPECT_EQ(screen.cursor_row(), 4);
}

// A carriage return inside a script's line is dropped on reading, from the answer and
// from its echo alike.
TEST(ConsoleScript, CarriageReturnsInsideALineAreDropped) {
    ScriptFromBytes backend("1\r2\r\nA\rB\n");
    Console console(backend);
    int16_t value = 0;
    ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored);
    EXPECT_EQ(value, 12);
    std::string word;
    ASSERT_EQ(console.stdin_scan_word(word), ScanResult::Stored);
    EXPECT_EQ(word, "AB");
    EXPECT_EQ(row_text(console.screen(), 1), "12");
    EXPECT_EQ(row_text(console.screen(), 2), "AB");
}

TEST(ConsoleScript, OverlongLinesAreReadInPiecesOfTheLineLimit) {
    ScriptFromBytes backend(std::string(600, '7') + "\n3\n");
    Console console(backend);
    int16_t value = 0;
    // The 600 digits are one number (past 16 bits), not pieces of one.
    ASSERT_EQ(console.stdin_scan_int(value), ScanResult::OutOfRange);
    ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(console.read_key(), 13);
    EXPECT_THROW(console.read_key(), InputEnded);
}

TEST(ConsoleTerminal, LineEditorEchoesEditsAndEndsTheLineOnEnter) {
    // "13", Backspace, "5", an arrow key (ignored), DEL, "7", Enter.
    TypedKeys backend(
        std::string("13\b5\0\x48\x7f"
                    "7\r",
                    9));
    Console console(backend);
    console.move_to(10, 5);
    int16_t value = 0;
    ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored);
    EXPECT_EQ(value, 17);
    EXPECT_EQ(row_text(console.screen(), 5), "         17");
    EXPECT_EQ(console.screen().cursor_column(), 1);
    EXPECT_EQ(console.screen().cursor_row(), 6);
}

// Tab is white space, echoed to the next tab stop; Backspace takes back every cell a
// character's echo took, a Tab's blanks and an echo that wrapped onto the next row alike.
TEST(ConsoleTerminal, TabSeparatesAnswersAndBackspaceTakesBackWholeEchoes) {
    TypedKeys backend(std::string("3\t\b\t12\r"));
    Console console(backend);
    int16_t first = 0, second = 0;
    ASSERT_EQ(console.stdin_scan_int(first), ScanResult::Stored);
    ASSERT_EQ(console.stdin_scan_int(second), ScanResult::Stored);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 12);
    EXPECT_EQ(row_text(console.screen(), 1), "3       12");

    TypedKeys wrapping(std::string("abcd\b\b\b\r"));
    Console wrapped(wrapping);
    wrapped.move_to(78, 1);
    std::string word;
    ASSERT_EQ(wrapped.stdin_scan_word(word), ScanResult::Stored);
    EXPECT_EQ(word, "a");
    EXPECT_EQ(row_text(wrapped.screen(), 1), std::string(77, ' ') + "a");
    EXPECT_EQ(row_text(wrapped.screen(), 2), "");
}

// A typed character that code page 437 cannot hold stays in the line (so that a name can
// be refused for it), echoed as "?"; at a key prompt it is no key at all.
TEST(ConsoleTerminal, CharacterThePcSetCannotHoldIsMarkedInLinesAndSkippedAsAKey) {
    TypedKeys backend({'R', key::kUnstorable, 0x82, '\r', key::kUnstorable, 'y'});
    Console console(backend);
    std::string word;
    ASSERT_EQ(console.stdin_scan_word(word), ScanResult::Stored);
    EXPECT_EQ(word, std::string("R") + static_cast<char>(key::kUnstorableInLine) + "\x82");
    EXPECT_EQ(row_text(console.screen(), 1), "R?é");
    EXPECT_EQ(console.read_key(), 'y');
}

TEST(ConsoleTerminal, ScanCodeLeftByAKeyPromptIsNoPartOfTheNextLine) {
    // Up arrow (0, 72 = 'H') at a key prompt that reads one key, then a typed number.
    TypedKeys backend(
        std::string("\0\x48"
                    "12\r",
                    5));
    Console console(backend);
    EXPECT_EQ(console.read_key(), 0);
    int16_t value = 0;
    ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(row_text(console.screen(), 1), "12");

    // A prompt that reads both halves leaves nothing to drop.
    TypedKeys both(
        std::string("\0\x48"
                    "5\r",
                    4));
    Console second(both);
    EXPECT_EQ(second.read_key(), 0);
    EXPECT_EQ(second.read_key(), 72);
    ASSERT_EQ(second.stdin_scan_int(value), ScanResult::Stored);
    EXPECT_EQ(value, 5);
}

TEST(ConsoleTerminal, BackspaceOnAnEmptyLineErasesNothingBeforeIt) {
    TypedKeys backend("\b\bx\r");
    Console console(backend);
    console.console_print("Q> ");
    std::string word;
    ASSERT_EQ(console.stdin_scan_word(word), ScanResult::Stored);
    EXPECT_EQ(word, "x");
    EXPECT_EQ(row_text(console.screen(), 1), "Q> x");
}

TEST(ConsoleTerminal, CtrlDOnAnEmptyLineEndsTheInput) {
    for (const char* keys : {"\x04", "ab\x04\b\b\x04"}) {
        TypedKeys backend(keys);
        Console console(backend);
        int16_t value = 3;
        EXPECT_EQ(console.stdin_scan_int(value), ScanResult::EndOfInput) << keys;
        EXPECT_EQ(value, 3);
    }
}

// With text typed, Ctrl-D (and Ctrl-Z) is no key of the line: nothing echoed, nothing
// added, and the line goes on.
TEST(ConsoleTerminal, CtrlDWithTextTypedIsIgnored) {
    for (const char* keys : {"12\x04"
                             "3\r",
                             "1\x04\x1a"
                             "23\r",
                             "12\x04\b"
                             "23\r"}) {
        TypedKeys backend(keys);
        Console console(backend);
        int16_t value = 0;
        ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored) << keys;
        EXPECT_EQ(value, 123) << keys;
        EXPECT_EQ(row_text(console.screen(), 1), "123") << keys;
    }
}

// An echo that scrolled off the top has nothing left to take back: Backspace over it
// erases nothing else and never scrolls the screen, and what is typed next lands where
// the line's visible echo began.
TEST(ConsoleTerminal, BackspaceOverAnEchoThatScrolledOffErasesNothingElse) {
    // 500 Tabs from row 1 take 50 rows: the screen scrolls 26 times, and the first 260
    // scroll off the top.
    TypedKeys backend(std::string(500, '\t') + std::string(500, '\b') + "5\r");
    Console console(backend);
    int16_t value = 0;
    ASSERT_EQ(console.stdin_scan_int(value), ScanResult::Stored);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(console.screen().stream_scrolls(), 26u);
    EXPECT_EQ(row_text(console.screen(), 1), "5");
    for (int row = 2; row <= Screen::kRows; ++row)
        EXPECT_EQ(row_text(console.screen(), row), "") << row;
    EXPECT_EQ(console.screen().cursor_row(), 2);
}

TEST(ConsoleTerminal, LineStopsTakingCharactersAtTheLineLimit) {
    TypedKeys backend(std::string(Console::kMaxLine + 20, '9') + "\r");
    Console console(backend);
    std::string word;
    ASSERT_EQ(console.stdin_scan_word(word), ScanResult::Stored);
    EXPECT_EQ(word.size(), Console::kMaxLine - 1);
}

}  // namespace
}  // namespace zorfe
