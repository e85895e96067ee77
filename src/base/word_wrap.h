// Text broken into lines for a terminal of a given width, between words: the notice of a
// terminal too small, and what zorfe says on a terminal (the closing line of a run, every
// message, the questions) within 80 columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorfe {

struct WrapRule {
    std::size_t width = 80;     // columns; a character of UTF-8 takes one
    std::string_view indent;    // in front of every line after the first
    bool keep_clauses = false;  // break after a "; " where that leaves the line half full
};

// How zorfe's own lines are broken on a terminal: 80 columns, each line after the first
// indented by two, a clause kept whole where that leaves the line half full.
inline constexpr WrapRule kTerminalLines{80, "  ", true};

// Lines of at most `rule.width` columns, broken at blanks; a word longer than a line is
// cut where the line ends.
std::vector<std::string> wrap_words(std::string_view text, const WrapRule& rule);

}  // namespace zorfe
