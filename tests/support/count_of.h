// How often a text holds a piece: for tests that count what an output repeats.
#pragma once

#include <cstddef>
#include <string>

namespace zorfe::test {

// Occurrences of `what` in `text`, overlapping ones included.
inline std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace zorfe::test
