// A row of a screen model as the program writes its final screen out (Screen::to_text).
#pragma once

#include <string>

#include "console/screen.h"

namespace zorfe::test {

// Row `row` (1-based) as UTF-8, trailing blanks removed.
inline std::string row_text(const Screen& screen, int row) {
    const std::string text = screen.to_text();
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace zorfe::test
