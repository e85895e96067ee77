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

}  // namespace zorfe::test
