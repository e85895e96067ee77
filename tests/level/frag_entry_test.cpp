// Entering the frag matrix: the two-key machine of a cell, row totals, walking the cells
// with its step-back rules, the save and abort prompts, and the promise that no sentinel
// or stale value ever reaches a total or the caller.
#include "level/frag_entry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "level/frag_screen.h"
#include "level_fixture.h"

namespace zorfe::test {
namespace {

using namespace std::string_literals;

TEST(ReadFragValue, TwoDigitsMakeAValueBackspaceAndEscapeMakeSentinels) {
    struct Case {
        std::string keys;  // what is left after the value must start with 'Z'
        int16_t value;
        uint8_t first, second;
        std::string shown;  // the cell's character columns afterwards
        int cursor_column;
    };
    // clang-format off
    const Case cases[] = {
        {"07Z", 7, '0', '7', "07", 29},
        {"99Z", 99, '9', '9', "99", 29},
        {"\bZ", FRAG_BACK, 8, 0, "  ", 27},
        {"\x1bZ", FRAG_ABORT, 27, 0, "  ", 27},
        {"4\x1bZ", FRAG_ABORT, '4', 27, "4 ", 28},
        // Backspace after one digit takes it back; a second one steps back.
        {"4\b\bZ", FRAG_BACK, 8, 8, "  ", 27},
        {"4\b7\b" "35Z", 35, '3', '5', "35", 29},
        // Enter, letters, codes above 127 and extended keys' zeros change nothing; the
        // second code of an extended key is judged like a typed character.
        {"\ra\xB5\0H"s + "3\r\xB3\0" + "5Z", 35, '3', '5', "35", 29},
    };
    // clang-format on
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.keys));
        LevelRig rig(make_round({"A"}, 1), test.keys);
        draw_frag_screen(rig.console, 1);
        show_cell_cursor(rig.console, 0, 0, 2);
        uint8_t first = 0, second = 0;
        EXPECT_EQ(read_frag_value(rig.console, first, second), test.value);
        EXPECT_EQ(first, test.first);
        if (test.second != 0) {
            EXPECT_EQ(second, test.second);
        }
        EXPECT_EQ(chars(rig.console.screen(), 7, 27, 28), test.shown);
        EXPECT_EQ(rig.console.screen().cursor_column(), test.cursor_column);
        EXPECT_EQ(rig.console.read_key(), 'Z');
    }
}

TEST(RowTotal, SelfFragsCountAgainstTheRow) {
    struct Case {
        int nodes;
        int16_t row;
        FragRow cells;
        int16_t total;
    };
    // clang-format off
    const Case cases[] = {
        {4, 2, {10, 20, 5, 7}, 32}, {4, 0, {99, 0, 0, 0}, -99}, {4, 3, {99, 99, 99, 0}, 297},
        {1, 0, {5, 40, 40, 40}, -5}, {2, 0, {1, 7, 50, 50}, 6},  {2, 1, {4, 0, 50, 50}, 4},
        {3, 1, {1, 2, 3, 50}, 2},    {0, 0, {9, 9, 9, 9}, 0},
        {9, 0, {1, 2, 3, 4}, 8},  // more nodes than there is room for: the four there are
    };
    // clang-format on
    for (const Case& test : cases) {
        RoundState state = make_round({}, test.nodes);
        EXPECT_EQ(row_total(state, test.row, test.cells), test.total)
            << test.nodes << " nodes, row " << test.row;
    }
}

// The matrix area as the operator sees it, one row per colour in use, joined by "/": each
// cell as " xy " (its two characters) or "[xy]" while it shows the marker, then "|" and
// the three columns of the row's total.
std::string matrix_view(const Screen& screen, int nodes) {
    std::string out;
    for (int r = 0; r < nodes; ++r) {
        if (r > 0) out += "/";
        for (int c = 0; c < nodes; ++c) {
            const bool marked = screen.at(9 * c + 24, 4 * r + 7).ch == 0xDB;
            const std::string digits = chars(screen, 4 * r + 7, 9 * c + 27, 9 * c + 28);
            out += marked ? "[" + digits + "]" : " " + digits + " ";
        }
        out += "|" + chars(screen, 4 * r + 7, 62, 64);
    }
    return out;
}

std::string prompt_line(const Screen& screen) { return chars(screen, 24, 30, 80); }

std::string padded(const std::string& text) { return text + std::string(51 - text.size(), ' '); }

const std::string kSavePrompt = padded("Backspace to make changes, ENTER to save");
const std::string kAbortPrompt = padded("ABORTING FRAGLIST...PRESS <ENTER> TO CONTINUE...");
const std::string kNoPrompt = padded("");

enum class Outcome { Saved, Aborted, RanOut };

struct EntryCase {
    const char* what;
    int nodes;
    std::string keys;  // after saving or aborting, the next key must be 'Z'
    Outcome outcome;
    FragMatrix frags;  // Saved: the first nodes x nodes cells
    RowTotals totals;  // Saved
    std::string view;  // matrix_view at the end (when the keys ran out: while waiting)
    std::string prompt;
};

void run_entry_case(const EntryCase& test) {
    SCOPED_TRACE(test.what);
    LevelRig rig(make_round({"A", "B", "C", "D"}, test.nodes), test.keys);
    draw_frag_screen(rig.console, 1);
    FragMatrix frags{};
    RowTotals totals{};
    switch (test.outcome) {
        case Outcome::Saved:
            enter_frag_matrix(rig.context, frags, totals);
            for (int r = 0; r < test.nodes; ++r) {
                for (int c = 0; c < test.nodes; ++c)
                    EXPECT_EQ(frags[r][c], test.frags[r][c]) << r << "," << c;
                EXPECT_EQ(totals[r], test.totals[r]) << r;
            }
            EXPECT_EQ(rig.console.read_key(), 'Z');
            break;
        case Outcome::Aborted:
            EXPECT_THROW(enter_frag_matrix(rig.context, frags, totals), LevelAbandoned);
            EXPECT_EQ(rig.console.read_key(), 'Z');
            break;
        case Outcome::RanOut:
            EXPECT_THROW(enter_frag_matrix(rig.context, frags, totals), InputEnded);
            break;
    }
    EXPECT_EQ(matrix_view(rig.console.screen(), test.nodes), test.view);
    EXPECT_EQ(prompt_line(rig.console.screen()), test.prompt);
}

TEST(EnterFragMatrix, KeySequences) {
    // clang-format off
    const EntryCase cases[] = {
        {"worked example", 2, "01070400\rZ", Outcome::Saved, {{{1, 7}, {4, 0}}}, {6, 4},
         " 01  07 | 06/ 04  00 | 04", kSavePrompt},
        {"one node: the diagonal only", 1, "05\rZ", Outcome::Saved, {{{5}}}, {-5},
         " 05 | -5", kSavePrompt},
        {"keys other than Enter and Backspace are ignored at the save prompt", 2,
         "01070400\x1bx5\0H\r"s + "Z", Outcome::Saved, {{{1, 7}, {4, 0}}}, {6, 4},
         " 01  07 | 06/ 04  00 | 04", kSavePrompt},
        {"Backspace on the very first cell enters it again", 2, "\b\b01070400\rZ",
         Outcome::Saved, {{{1, 7}, {4, 0}}}, {6, 4}, " 01  07 | 06/ 04  00 | 04", kSavePrompt},
        {"Backspace on a later column steps left and the old digits must be typed again", 2,
         "01\b0307" "0400\rZ", Outcome::Saved, {{{3, 7}, {4, 0}}}, {4, 4},
         " 03  07 | 04/ 04  00 | 04", kSavePrompt},
        {"Backspace on column 0 goes back into the previous row and its total", 2,
         "0107\b08" "0400\rZ", Outcome::Saved, {{{1, 8}, {4, 0}}}, {7, 4},
         " 01  08 | 07/ 04  00 | 04", kSavePrompt},
        {"a step back overwrites every cell after it", 3,
         "010203" "040506" "\b\b\b\b" "09" "111213" "141516\rZ", Outcome::Saved,
         {{{1, 2, 9}, {11, 12, 13}, {14, 15, 16}}}, {10, 12, 13},
         " 01  02  09 | 10/ 11  12  13 | 12/ 14  15  16 | 13", kSavePrompt},
        {"Backspace at the save prompt re-enters the last cell, and further back", 2,
         "01070400\b\b" "09" "02\rZ", Outcome::Saved, {{{1, 7}, {9, 2}}}, {6, 7},
         " 01  07 | 06/ 09  02 | 07", kSavePrompt},
        {"one node: Backspace at the save prompt enters the cell again", 1,
         "05\b12\rZ", Outcome::Saved, {{{12}}}, {-12}, " 12 |-12", kSavePrompt},
        {"four nodes, totals from -99 to 297", 4,
         "99000000" "01020304" "10200507" "99999900\rZ", Outcome::Saved,
         {{{99, 0, 0, 0}, {1, 2, 3, 4}, {10, 20, 5, 7}, {99, 99, 99, 0}}}, {-99, 6, 32, 297},
         " 99  00  00  00 |-99/ 01  02  03  04 | 06/ 10  20  05  07 | 32/ 99  99  99  00 |297",
         kSavePrompt},

        // Where the keys run out, the screen shows what the operator was looking at.
        {"waiting on the second cell", 2, "01", Outcome::RanOut, {}, {},
         " 01 [  ]|   /        |   ", kNoPrompt},
        {"the first digit is echoed in the marker's gap", 2, "014", Outcome::RanOut, {}, {},
         " 01 [4 ]|   /        |   ", kNoPrompt},
        {"Backspace after a digit erases the echo", 2, "014\b", Outcome::RanOut, {}, {},
         " 01 [  ]|   /        |   ", kNoPrompt},
        {"back into the previous row: its total is blanked", 2, "0107\b", Outcome::RanOut,
         {}, {}, " 01 [  ]|   /        |   ", kNoPrompt},
        {"Backspace at the save prompt clears the total and the prompt line", 2,
         "01070400\b", Outcome::RanOut, {}, {}, " 01  07 | 06/ 04 [  ]|   ", kNoPrompt},
        {"one node: the save prompt stays while the cell is entered again", 1, "05\b",
         Outcome::RanOut, {}, {}, "[  ]|   ", kSavePrompt},
        {"Escape at the save prompt does nothing", 2, "01070400\x1b", Outcome::RanOut, {}, {},
         " 01  07 | 06/ 04  00 | 04", kSavePrompt},
        {"the abort prompt waits for Enter alone", 2, "01\x1b\b\x1b" "05", Outcome::RanOut,
         {}, {}, " 01     |   /        |   ", kAbortPrompt},

        {"Escape as a first key", 2, "0107\x1b\r" "Z", Outcome::Aborted, {}, {},
         " 01  07 | 06/        |   ", kAbortPrompt},
        {"Escape as a second key, one digit typed", 2, "01074\x1bx\b\x1b\r" "Z",
         Outcome::Aborted, {}, {}, " 01  07 | 06/        |   ", kAbortPrompt},
        {"Escape on the cell re-entered from the save prompt", 2, "01070400\b\x1b\r" "Z",
         Outcome::Aborted, {}, {}, " 01  07 | 06/ 04     |   ", kAbortPrompt},
    };
    // clang-format on
    for (const EntryCase& test : cases) run_entry_case(test);
}

TEST(EnterFragMatrix, NoNodesEntersNothing) {
    LevelRig rig(make_round({"A"}, 0), "Z");
    draw_frag_screen(rig.console, 1);
    const Screen drawn = rig.console.screen();
    FragMatrix frags{};
    RowTotals totals{};
    enter_frag_matrix(rig.context, frags, totals);
    EXPECT_EQ(rig.console.read_key(), 'Z');
    EXPECT_EQ(rig.console.screen().to_text(), drawn.to_text());
}

// At every key the entry waits for, the screen keeps the entry's promises: the cells before
// the marker show two digits, those after it are blank, totals are shown for exactly the
// rows before the marker's (all rows at the save prompt), and every shown total is the
// total of the digits shown in its row; so no sentinel or stale value reached a total.
void check_entry_screen(const Screen& screen, int nodes, std::string& failures) {
    auto digit_at = [&](int r, int c, int offset) {
        return screen.at(9 * c + 27 + offset, 4 * r + 7).ch;
    };
    int marker = nodes * nodes;  // position of the marker in reading order; none: saving
    for (int p = 0; p < nodes * nodes; ++p)
        if (screen.at(9 * (p % nodes) + 24, 4 * (p / nodes) + 7).ch == 0xDB) marker = p;
    for (int p = 0; p < nodes * nodes; ++p) {
        const int r = p / nodes, c = p % nodes;
        const bool digits = std::isdigit(digit_at(r, c, 0)) && std::isdigit(digit_at(r, c, 1));
        const bool blank = digit_at(r, c, 0) == ' ' && digit_at(r, c, 1) == ' ';
        if (p < marker && !digits) failures += "cell " + std::to_string(p) + " not filled; ";
        if (p > marker && !blank) failures += "cell " + std::to_string(p) + " not blank; ";
    }
    const int marker_row = marker / nodes;
    for (int r = 0; r < nodes; ++r) {
        const std::string shown = chars(screen, 4 * r + 7, 62, 64);
        if (r >= marker_row) {
            if (shown != "   ") failures += "row " + std::to_string(r) + " shows a total; ";
            continue;
        }
        int total = 0;
        for (int c = 0; c < nodes; ++c) {
            const int value = 10 * (digit_at(r, c, 0) - '0') + (digit_at(r, c, 1) - '0');
            total += c == r ? -value : value;
        }
        std::string expected = std::to_string(total);
        if (total >= 0 && total <= 9) expected = "0" + expected;
        expected = std::string(3 - expected.size(), ' ') + expected;
        if (shown != expected)
            failures += "row " + std::to_string(r) + " shows '" + shown + "', not " + expected;
    }
}

TEST(EnterFragMatrix, RandomKeysNeverLetASentinelOrStaleValueThrough) {
    std::mt19937 random(20240611);
    const std::string alphabet =
        "0123456789"
        "0123456789"
        "\b\b\b\b\b"
        "\rx\xB5"s +
        '\0';
    for (int run = 0; run < 400; ++run) {
        const int nodes = 1 + run % 4;
        std::string keys;
        const int length = std::uniform_int_distribution<int>(0, 60)(random);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        for (int i = 0; i < length; ++i) keys += alphabet[pick(random)];
        keys += std::string(2 * nodes * nodes, '0') + "\r";

        std::string failures;
        auto probe = [&](const Screen& screen) { check_entry_screen(screen, nodes, failures); };
        LevelRig rig(make_round({"A", "B", "C", "D"}, nodes), keys, probe);
        draw_frag_screen(rig.console, 1);
        FragMatrix frags{};
        RowTotals totals{};
        enter_frag_matrix(rig.context, frags, totals);

        const Screen& screen = rig.console.screen();
        for (int r = 0; r < nodes; ++r) {
            for (int c = 0; c < nodes; ++c) {
                const int16_t value = frags[r][c];
                ASSERT_TRUE(value >= 0 && value <= 99) << testing::PrintToString(keys);
                const char shown[] = {static_cast<char>('0' + value / 10),
                                      static_cast<char>('0' + value % 10), '\0'};
                EXPECT_EQ(chars(screen, 4 * r + 7, 9 * c + 27, 9 * c + 28), shown);
            }
            EXPECT_EQ(totals[r], row_total(rig.state, static_cast<int16_t>(r), frags[r]));
        }
        EXPECT_EQ(failures, "") << testing::PrintToString(keys);
        EXPECT_EQ(prompt_line(screen), kSavePrompt);
    }
}

}  // namespace
}  // namespace zorfe::test
