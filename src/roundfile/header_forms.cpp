/*
 * Reads a header whose items may be spread over its lines in any way. A first pass splits the text
 * into items up to the first empty line; the items are then checked by position, numbers at both
 * ends and names between them. Whatever does not fit gives nullopt, so the caller gets a whole
 * header or none.
 */
#include "header_forms.h"

#include <string>
#include <vector>

#include "base/number.h"
#include "base/text_bytes.h"
#include "format.h"

namespace zorfe {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A whole item as a number, as "%d" reads it: a sign and digits, within 16 bits.
std::optional<int> item_number(std::string_view item, FieldRange range) {
    // The number must fill the item: in "12x" the scan stops after two of three characters, so the
    // item is refused.
    const ScannedNumber number = scan_int16(item);
    if (number.length != item.size() || !number.in_range || !range.holds(number.value))
        return std::nullopt;
    return number.value;
}

}  // namespace

std::optional<HeaderForm> read_header_form(std::string_view text) {
    // The items of every line up to the first empty one (or one of blanks only).
    std::vector<std::string_view> items;
    std::size_t at = 0;
    std::size_t lines = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;  // no end within reach
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lines;
        // One CR before the line feed belongs to the line end; a second one stays in the line and
        // is refused below.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool empty = true;
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (is_blank(c)) {
                ++i;
                continue;
            }
            // What text mode would read otherwise, and what no name may hold.
            if (c == '\r' || c == kCtrlZ || static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            // A refused byte also ends the item, so that the outer loop meets it next and returns
            // nullopt.
            std::size_t j = i;
            while (j < line.size() && !is_blank(line[j]) && line[j] != '\r' && line[j] != kCtrlZ &&
                   static_cast<unsigned char>(line[j]) >= 0x20)
                ++j;
            items.push_back(line.substr(i, j - i));
            empty = false;
            i = j;
        }
        if (empty) {
            if (lines == 1) return std::nullopt;
            break;
        }
    }
    if (items.size() < 4) return std::nullopt;
    HeaderForm form;
    RoundState& header = form.header;
    const auto tournament = item_number(items[0], {-32768, 32767});
    const auto count = item_number(items[1], kEntrantCountRange);
    // Three entrants need exactly seven items. This check comes before the names are indexed, so a
    // count larger than the list cannot reach past its end.
    if (!tournament || !count || items.size() != static_cast<std::size_t>(*count) + 4)
        return std::nullopt;
    header.tournament_number = static_cast<int16_t>(*tournament);
    header.entrant_count = static_cast<int16_t>(*count);
    for (int i = 0; i < *count; ++i)
        if (!set_name(header.entrants[static_cast<std::size_t>(i)], items[2 + i]))
            return std::nullopt;
    const auto level = item_number(items[items.size() - 2], {1, 32767});
    const auto nodes = item_number(items.back(), kNodesRange);
    if (!level || !nodes) return std::nullopt;
    header.level_number = static_cast<int16_t>(*level);
    header.nodes_per_level = static_cast<int16_t>(*nodes);
    // Here `at` is just past the empty line's line feed, where the body begins.
    form.bytes = at;
    form.lines = lines;
    return form;
}

}  // namespace zorfe
