// The round file that the level commands' tests list, correct and remove levels of:
// tournament 3, round 12 after three runs, levels 1 and 2 recorded, run 3 abandoned.
#pragma once

#include <string>

namespace zorfe::test {

inline const std::string kHeader = "3 4 ALPHA BRAVO CHARLIE DELTA \r\n3 2\r\n\r\n";
inline const std::string kBlock1 = "15\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n";
inline const std::string kBlock2 = "20\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n";
inline const std::string kSeparator = "\r\n\r\n";
inline const std::string kRound = kHeader + kBlock1 + kSeparator + kBlock2 + kSeparator;

}  // namespace zorfe::test
