// The round file that the level commands' tests list, correct and remove levels of:
// tournament 3, round 12 after three runs, levels 1 and 2 recorded, run 3 abandoned.
#pragma once

#include <string>

#include "support/worked_example.h"

namespace zorfe::test {

inline const std::string kHeader = worked_example::header(3);
inline const std::string& kBlock1 = worked_example::kBlock1;
inline const std::string& kBlock2 = worked_example::kBlock2;
inline const std::string& kSeparator = worked_example::kSeparator;
inline const std::string& kRound = worked_example::kAfterRun3;

}  // namespace zorfe::test
