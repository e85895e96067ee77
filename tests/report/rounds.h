// Round files of tournament 3 besides the worked example, for the tests that combine
// rounds, and a round whose entrants' names look like markup.
#pragma once

#include <string>

#include "round_text.h"

namespace zorfe::test {

// Round 13, three nodes: ECHO 0 3 1 (total 4), BRAVO 2 1 0 (total 1), ALPHA 0 0 2
// (total -2).
inline const std::string kRound13 = crlf(
    "3 3 ECHO BRAVO ALPHA \n"
    "1 3\n"
    "\n"
    "10\n"
    "0 0 3 1 4 1 5\n"
    "1 2 1 0 1 2 4\n"
    "2 0 0 2 -2 3 2\n"
    "\n");

// Tournament 9: names that are HTML, a character reference, quotes and a letter of the PC
// character set (0x94, o with diaeresis).
inline const std::string kMarkupNames = crlf(
    "9 4 <b>ob &amp; J\x94RG \"q'<i> \n"
    "1 2\n"
    "\n"
    "7\n"
    "0 0 3 3 1 6\n"
    "1 1 0 1 2 3\n"
    "\n");

// Tournament 9 again, one level of four nodes among fourteen entrants, each name as long
// as a name goes (the last with a letter of the PC character set): the widest standings.
inline const std::string kFourteenEntrants = crlf(
    "9 14 AAAAAAA BBBBBBB CCCCCCC DDDDDDD EEEEEEE FFFFFFF GGGGGGG HHHHHHH IIIIIII JJJJJJJ "
    "KKKKKKK LLLLLLL MMMMMMM N\x94N\x94N\x94N \n"
    "1 4\n"
    "\n"
    "15\n"
    "0 9 45 63 27 126 1 8\n"
    "13 50 9 70 99 210 2 6\n"
    "5 17 28 0 33 78 3 4\n"
    "9 60 11 5 2 74 4 2\n"
    "\n");

// One round of the widest season: fourteen entrants with names as long as names go, four
// nodes, `levels` levels. In rounds 0 and 1 every level lasts -32768 minutes and AAAAAAA
// plays GREEN; in later rounds 32767 minutes with BBBBBBB on GREEN. CCCCCCC plays INDIGO
// on every level with every cell at 99 (a total of 297, bonus 8), and the other entrants
// take turns on BROWN (99 self-frags) and RED.
inline std::string widest_round(int round, int levels) {
    std::string text =
        "9 14 AAAAAAA BBBBBBB CCCCCCC DDDDDDD EEEEEEE FFFFFFF GGGGGGG HHHHHHH "
        "IIIIIII JJJJJJJ KKKKKKK LLLLLLL MMMMMMM NNNNNNN \n" +
        std::to_string(levels) + " 4\n\n";
    const std::string minutes = round < 2 ? "-32768" : "32767";
    const std::string green = round < 2 ? "0" : "1";
    for (int level = 0; level < levels; ++level) {
        if (level > 0) text += "\n\n";
        const int brown = 3 + level % 11;
        const int red = 3 + (level + 1) % 11;
        text += minutes + "\n" + green + " 0 99 0 0 99 2 6\n2 99 0 99 99 297 1 8\n" +
                std::to_string(brown) + " 0 0 99 0 -99 4 2\n" + std::to_string(red) +
                " 0 99 0 99 0 3 3\n\n";
    }
    return crlf(text);
}

}  // namespace zorfe::test
