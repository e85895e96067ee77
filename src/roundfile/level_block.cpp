/*
 * Prints one level's result as text, each number followed by the blank or line feed that ends it.
 */
#include "level_block.h"

#include <algorithm>

namespace zorfe {
namespace {

void add_number(std::string& out, int value, char after) {
    out += std::to_string(value);
    out += after;
}

}  // namespace

std::string format_level_block(const LevelResult& result, int nodes) {
    // Never more slots than the records hold, whatever the caller asks for.
    const auto slots = static_cast<std::size_t>(std::clamp(nodes, 0, kMaxNodes));
    std::string out;
    add_number(out, result.minutes, '\n');
    for (std::size_t slot = 0; slot < slots; ++slot) {
        add_number(out, result.entrant[slot], ' ');
        // The same bound serves rows and columns: with two slots a line holds six numbers, namely
        // entrant, two cells, total, place and bonus.
        for (std::size_t column = 0; column < slots; ++column)
            add_number(out, result.frags[slot][column], ' ');
        add_number(out, result.totals[slot], ' ');
        add_number(out, result.place[slot], ' ');
        add_number(out, result.bonus[slot], '\n');
    }
    out += '\n';
    return out;
}

}  // namespace zorfe
