// Choosing the entrant of a colour: the blinking list at the foot of the frag screen in
// its full and its compact form, which keys choose whom, and Escape.
#include "level/colour_assignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/frag_screen.h"
#include "level_fixture.h"

namespace zorfe::test {
namespace {

// Draws the frag screen and runs choose_entrant for the slot until the keys run out,
// leaving the screen as the operator saw it while the list was waiting.
Screen list_as_shown(const RoundState& round, int16_t slot, Screen* drawn = nullptr) {
    LevelRig rig(round);
    draw_frag_screen(rig.console, 1);
    if (drawn) *drawn = rig.console.screen();
    EXPECT_THROW(choose_entrant(rig.context, slot), InputEnded);
    return rig.console.screen();
}

TEST(ChooseEntrant, FullListForUpToEightEntrants) {
    struct Case {
        RoundState round;
        std::string row24, row25;
    };
    // clang-format off
    const Case cases[] = {
        {make_round({}, 1), "    [0] ->   [1] ->   [2] ->   [3] ->", ""},
        {make_round({"ALPHA"}, 1), "    [0] -> ALPHA  [1] ->   [2] ->   [3] ->", ""},
        {make_round({"ALPHA", "BRAVO", "CHARLIE"}, 2),
         "    [0] -> ALPHA  [1] -> BRAVO  [2] -> CHARLIE  [3] ->", ""},
        {make_round({"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, 2),
         "    [0] -> ALPHA  [1] -> BRAVO  [2] -> CHARLIE  [3] -> DELTA", ""},
        {make_round({"A", "B", "C", "D", "E", "F"}, 4),
         "    [0] -> A  [1] -> B  [2] -> C  [3] -> D", "    [4] -> E  [5] -> F"},
        // Entries 4 to 8 take 75 columns: the list still fits, ending in column 79.
        {make_round({"A", "B", "C", "D", "NAME04", "NAME05", "NAME06", "NAME07", "NAME08"}, 4),
         "    [0] -> A  [1] -> B  [2] -> C  [3] -> D",
         "    [4] -> NAME04  [5] -> NAME05  [6] -> NAME06  [7] -> NAME07  [8] -> NAME08"},
    };
    // clang-format on
    for (const Case& test : cases) {
        SCOPED_TRACE(test.row24);
        const Screen screen = list_as_shown(test.round, 1);
        EXPECT_EQ(row_text(screen, 24), test.row24);
        EXPECT_EQ(row_text(screen, 25), test.row25);
        for (int column = 5; column < 5 + static_cast<int>(test.row24.size()) - 4; ++column)
            EXPECT_EQ(screen.at(column, 24).attr, 132) << column;
        EXPECT_EQ(screen.at(80, 25), (Cell{' ', 7}));
        // The cursor waits inside INDIGO's parentheses, in INDIGO's colour.
        EXPECT_EQ(screen.cursor_column(), 15);
        EXPECT_EQ(screen.cursor_row(), 12);
        EXPECT_EQ(screen.attribute(), 9);
    }
}

TEST(ChooseEntrant, LongListsNeverScrollAndShowEveryEntrantWithItsKey) {
    struct Case {
        RoundState round;
        std::string row24, row25;
    };
    // clang-format off
    const Case cases[] = {
        {make_long_round(9, 2),
         "  [0]PLAYR00 [1]PLAYR01 [2]PLAYR02 [3]PLAYR03 [4]PLAYR04 [5]PLAYR05 [6]PLAYR06",
         "  [7]PLAYR07 [8]PLAYR08"},
        {make_long_round(14, 4),
         "  [0]PLAYR00 [1]PLAYR01 [2]PLAYR02 [3]PLAYR03 [4]PLAYR04 [5]PLAYR05 [6]PLAYR06",
         "  [7]PLAYR07 [8]PLAYR08 [9]PLAYR09 [:]PLAYR10 [;]PLAYR11 [<]PLAYR12 [=]PLAYR13"},
        // One column too many for the full list (76 from column 5) makes it compact.
        {make_round({"A", "B", "C", "D", "NAME04", "NAME05", "NAME06", "NAME07", "NAMEE08"}, 4),
         "  [0]A       [1]B       [2]C       [3]D       [4]NAME04  [5]NAME05  [6]NAME06",
         "  [7]NAME07  [8]NAMEE08"},
    };
    // clang-format on
    for (const Case& test : cases) {
        SCOPED_TRACE(test.row25);
        Screen drawn;
        const Screen screen = list_as_shown(test.round, 3, &drawn);
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(row_text(screen, row), row_text(drawn, row));
        EXPECT_EQ(row_text(screen, 24), test.row24);
        EXPECT_EQ(row_text(screen, 25), test.row25);
        EXPECT_EQ(screen.at(80, 24), (Cell{' ', 7}));
        EXPECT_EQ(screen.at(80, 25), (Cell{' ', 7}));
        EXPECT_EQ(screen.at(3, 24).attr, 132);
        EXPECT_EQ(screen.cursor_column(), 15);
        EXPECT_EQ(screen.cursor_row(), 20);
        EXPECT_EQ(screen.attribute(), 4);
    }
}

// Ten, eleven and fourteen entrants with names of every length, and eleven whose names
// make the full list exactly as wide as row 25 holds (75 columns, to column 79) or one
// column wider: whichever form the list takes, it never reaches column 80, the frag
// screen stays where it was drawn, and every entrant stands in it with the key that
// chooses it.
TEST(ChooseEntrant, ListsOfManyEntrantsNeverReachColumn80) {
    std::vector<std::vector<std::string>> rounds;
    for (int count : {10, 11, 14})
        for (std::size_t length = 1; length <= 7; ++length) {
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i)
                names.push_back(std::string(length - 1, 'N') + static_cast<char>('a' + i));
            rounds.push_back(names);
        }
    // Entries 4 to 10 take 64 columns and their names: 11 letters fit, 12 do not.
    rounds.push_back({"A", "B", "C", "D", "EE", "FF", "GG", "HH", "I", "J", "K"});
    rounds.push_back({"A", "B", "C", "D", "EE", "FF", "GG", "HH", "II", "J", "K"});
    rounds.push_back({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "KKKKK"});
    rounds.push_back({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "KKKKKK"});
    for (const std::vector<std::string>& names : rounds) {
        RoundState round;
        for (std::size_t i = 0; i < names.size(); ++i) set_name(round.entrants[i], names[i]);
        round.entrant_count = static_cast<int16_t>(names.size());
        round.nodes_per_level = 4;
        SCOPED_TRACE(std::to_string(names.size()) + " entrants, the last " + names.back());

        Screen drawn;
        const Screen screen = list_as_shown(round, 2, &drawn);
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(row_text(screen, row), row_text(drawn, row));
        EXPECT_EQ(screen.at(80, 24), (Cell{' ', 7}));
        EXPECT_EQ(screen.at(80, 25), (Cell{' ', 7}));
        const std::string list = row_text(screen, 24) + "  " + row_text(screen, 25) + "  ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string key(1, static_cast<char>('0' + i));
            const bool full =
                list.find("[" + std::to_string(i) + "] -> " + names[i] + "  ") != std::string::npos;
            const bool compact = list.find("[" + key + "]" + names[i]) != std::string::npos;
            EXPECT_TRUE(full || compact) << names[i] << " in\n" << list;
        }
        EXPECT_EQ(screen.cursor_row(), 16);
        EXPECT_EQ(screen.cursor_column(), 15);
    }
}

TEST(ChooseEntrant, AcceptsOnlyTheKeysOfEntrantsAndWritesTheName) {
    struct Case {
        RoundState round;
        int16_t slot;
        std::string keys;  // the choosing key is followed by 'Z', which must stay unread
        int16_t chosen;
    };
    // clang-format off
    const Case cases[] = {
        {make_round({"ALPHA"}, 1), 0, "1 9\r\b/0Z", 0},
        {make_round({"ALPHA", "BRAVO", "CHARLIE"}, 2), 1, "3\xB0\xB2" "2Z", 2},
        // An extended key is judged code by code: 0 is ignored, its second code chooses.
        {make_round({"ALPHA", "BRAVO", "CHARLIE"}, 2), 2, std::string("\0H\0", 3) + "1Z", 1},
        {make_long_round(14, 4), 3, ">?=Z", 13},
        {make_long_round(14, 4), 0, ":Z", 10},
    };
    // clang-format on
    for (const Case& test : cases) {
        SCOPED_TRACE(test.keys);
        LevelRig rig(test.round, test.keys);
        draw_frag_screen(rig.console, 1);
        const Screen drawn = rig.console.screen();
        const Screen& screen = rig.console.screen();
        EXPECT_EQ(choose_entrant(rig.context, test.slot), test.chosen);
        EXPECT_EQ(rig.console.read_key(), 'Z');

        const std::string name = name_text(test.round.entrants[test.chosen]).data();
        const int row = 4 * test.slot + 8;
        EXPECT_EQ(chars(screen, row, 14, 22), "(" + name + std::string(7 - name.size(), ' ') + ")");
        for (std::size_t i = 0; i < name.size(); ++i)
            EXPECT_EQ(screen.at(15 + static_cast<int>(i), row).attr, kSlotColour[test.slot]);
        // The list is gone and nothing else of the frag screen changed.
        for (int r = 1; r <= 23; ++r)
            if (r != row) {
                EXPECT_EQ(row_text(screen, r), row_text(drawn, r)) << r;
            }
        EXPECT_EQ(row_text(screen, 24), "");
        EXPECT_EQ(row_text(screen, 25), "");
        EXPECT_EQ(screen.attribute(), 7);
        EXPECT_EQ(screen.cursor_column(), 5);
        EXPECT_EQ(screen.cursor_row(), 25);
    }
}

TEST(ChooseEntrant, EscapeAbandonsTheLevelAndIsTheOnlyWayOutOfAnEmptyRound) {
    struct Case {
        RoundState round;
        std::string keys;
    };
    // clang-format off
    const Case cases[] = {
        {make_round({"ALPHA", "BRAVO"}, 2), "x\x1b" "0"},
        {make_round({}, 1), "0123x\x1b" "0"},
    };
    // clang-format on
    for (const Case& test : cases) {
        LevelRig rig(test.round, test.keys);
        draw_frag_screen(rig.console, 1);
        EXPECT_THROW(choose_entrant(rig.context, 0), LevelAbandoned);
        EXPECT_EQ(chars(rig.console.screen(), 8, 14, 22), "(       )");
    }
}

}  // namespace
}  // namespace zorfe::test
