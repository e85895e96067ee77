/*
 * Puts together round files and program input from the worked example's pieces: a header, then
 * blocks with separators between them.
 */
#include "round_fixture.h"

#include "support/worked_example.h"

namespace zorfe::bench {
namespace {

using worked_example::header;
const std::string& kFirstBlock = worked_example::kBlock1;
const std::string& kLaterBlock = worked_example::kBlock2;
const std::string& kSeparator = worked_example::kSeparator;

}  // namespace

std::string first_run_input() { return worked_example::kRun1Input; }

std::string later_run_input() { return worked_example::kRun2Input; }

std::string two_node_round(int blocks, int level_field) {
    std::string out = header(level_field, 2);
    const std::string block = kFirstBlock;
    // The reserve saves regrowing the string for many blocks; the result does not depend on it.
    out.reserve(out.size() + static_cast<std::size_t>(blocks) * (block.size() + 4));
    for (int i = 0; i < blocks; ++i) {
        if (i > 0) out += kSeparator;
        out += block;
    }
    return out;
}

std::string after_later_run(const std::string& before, int new_level_field) {
    // Replaces the header up to and including its blank line, which `before` must contain: in
    // "A\r\n\r\nB" the old blocks start at 1 + 4 = 5.
    const std::size_t old_header = before.find("\r\n\r\n") + 4;
    return header(new_level_field, 2) + before.substr(old_header) + kSeparator + kLaterBlock;
}

std::string four_node_header() { return header(1, 4); }

}  // namespace zorfe::bench
