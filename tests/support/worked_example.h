// The worked example round that the tests and the benchmark share, byte for byte:
// tournament 3, round 12 (ROUND012.T03), entrants ALPHA, BRAVO, CHARLIE and DELTA, two
// nodes per level. Run 1 records CHARLIE on GREEN and ALPHA on INDIGO, run 2 BRAVO and
// DELTA, run 3 is abandoned, and run 4 records again. Every line end is CR LF.
#pragma once

#include <string>

namespace zorfe::worked_example {

inline constexpr const char* kFileName = "ROUND012.T03";

// The header's first line: the tournament, the entrants and their names.
inline const std::string kNamesLine = "3 4 ALPHA BRAVO CHARLIE DELTA \r\n";

// The header with the given level field (and nodes per level: two in the example).
inline std::string header(int level_field, int nodes = 2) {
    return kNamesLine + std::to_string(level_field) + " " + std::to_string(nodes) + "\r\n\r\n";
}

inline const std::string kSeparator = "\r\n\r\n";
// Run 1: 15 minutes; GREEN CHARLIE 1 7 (total 6, 1st, bonus 6); INDIGO ALPHA 4 0 (total 4,
// 2nd, bonus 3).
inline const std::string kBlock1 = "15\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n";
// Run 2: 20 minutes; GREEN BRAVO 0 5 (total 5, 1st, bonus 8); INDIGO DELTA 2 2 (total 0,
// 2nd, bonus 2).
inline const std::string kBlock2 = "20\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n";

// The file after each run: 71, 107 and 111 bytes.
inline const std::string kAfterRun1 = header(1) + kBlock1;
inline const std::string kAfterRun2 = header(2) + kBlock1 + kSeparator + kBlock2;
inline const std::string kAfterRun3 = header(3) + kBlock1 + kSeparator + kBlock2 + kSeparator;

// What a script types for run 1 (the file is created) and for run 2, keys and lines as
// the run reads them from standard input.
inline const std::string kRun1Input =
    "y\n4\nALPHA\nBRAVO\nCHARLIE\nDELTA\n2\n"
    "20"        // CHARLIE on GREEN, ALPHA on INDIGO
    "01070400"  // the frag matrix, row by row
    "\n"        // save
    "15\n"      // minutes
    "16"        // GREEN: 1st, bonus 6
    "23";       // INDIGO: 2nd, bonus 3
inline const std::string kRun2Input =
    "y13"  // BRAVO on GREEN, DELTA on INDIGO
    "00050202"
    "\n"
    "20\n"
    "18"
    "22";

// What a script types for `zorfe --correct ROUND012.T03 1` to make GREEN's cell on INDIGO
// 70 (it was 07), every other stored answer kept; and run 1's block afterwards.
inline const std::string kCorrectionInput =
    "\n\n"      // the two entrants kept
    "\n"        // GREEN's own cell kept
    "70"        // GREEN on INDIGO typed
    "\n\n"      // INDIGO's row kept
    "\n"        // the matrix saved
    "\n"        // the minutes kept
    "\n\n\n\n"  // places and bonuses kept
    "\n";       // the correction written
inline const std::string kBlock1Corrected = "15\r\n2 1 70 69 1 6\r\n0 4 0 4 2 3\r\n\r\n";

// What --correct reads to keep every answer of one of its stored levels: two entrants,
// four cells, the save prompt, the minutes, two places and two bonuses (the last prompt,
// which writes or leaves the level, not included).
inline const std::string kKeepEveryAnswer =
    "\n\n"
    "\n\n\n\n"
    "\n"
    "\n"
    "\n\n\n\n";

}  // namespace zorfe::worked_example
