// Writing the benchmark's figures into docs/performance.md, between two marker comments,
// so that no figure there is ever copied by hand.
#pragma once

#include <string>

namespace zorfe::bench {

inline constexpr const char* kFiguresBegin =
    "<!-- benchmark figures: begin (written by bench/run.sh) -->";
inline constexpr const char* kFiguresEnd = "<!-- benchmark figures: end -->";

// Replaces what stands between the markers in the file at `path` with `figures`.
// Throws std::runtime_error when the file or a marker is missing.
void write_figures_into(const std::string& path, const std::string& figures);

}  // namespace zorfe::bench
