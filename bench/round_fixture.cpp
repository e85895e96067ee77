#include "round_fixture.h"

namespace zorfe::bench {
namespace {

constexpr const char* kNames = "3 4 ALPHA BRAVO CHARLIE DELTA \r\n";
constexpr const char* kFirstBlock = "15\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n";
constexpr const char* kLaterBlock = "20\r\n1 0 5 5 1 8\r\n3 2 2 0 2 2\r\n\r\n";
constexpr const char* kSeparator = "\r\n\r\n";

std::string header(int level_field, int nodes) {
    return std::string(kNames) + std::to_string(level_field) + " " + std::to_string(nodes) +
           "\r\n\r\n";
}

}  // namespace

std::string first_run_input() {
    return "y\n4\nALPHA\nBRAVO\nCHARLIE\nDELTA\n2\n"
           "20"
           "01070400"
           "\n"
           "15\n"
           "16"
           "23";
}

std::string later_run_input() {
    return "y13"
           "00050202"
           "\n"
           "20\n"
           "18"
           "22";
}

std::string two_node_round(int blocks, int level_field) {
    std::string out = header(level_field, 2);
    const std::string block = kFirstBlock;
    out.reserve(out.size() + static_cast<std::size_t>(blocks) * (block.size() + 4));
    for (int i = 0; i < blocks; ++i) {
        if (i > 0) out += kSeparator;
        out += block;
    }
    return out;
}

std::string after_later_run(const std::string& before, int new_level_field) {
    const std::size_t old_header = before.find("\r\n\r\n") + 4;
    return header(new_level_field, 2) + before.substr(old_header) + kSeparator + kLaterBlock;
}

std::string four_node_header() { return header(1, 4); }

}  // namespace zorfe::bench
