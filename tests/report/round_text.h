// Round files for the tests, written the way a person reads them: "\n" for each line end,
// stored as CR LF; and the worked example of the round file, tournament 3, round 12, after
// its second run, as a fixture.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace zorfe::test {

inline std::string crlf(std::string_view text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

inline std::string worked_example_path() { return ZORFE_TEST_DATA "/report/fixtures/ROUND012.T03"; }

inline std::string worked_example() { return read_file(worked_example_path()); }

}  // namespace zorfe::test
