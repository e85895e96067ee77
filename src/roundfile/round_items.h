// The items and numbers of a round file's lines as the careful reading takes them, each
// fault named in the words of round_problems.h, and the list of problems that the reading
// keeps up to its limit. Only the reader uses this.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format.h"
#include "round_lines.h"
#include "round_reader.h"

namespace zorfe::round_read {

// What a problem found in each part of a file means for a level appended to it.
inline constexpr ProblemReach kHeader = ProblemReach::unreadable;
inline constexpr ProblemReach kMended = ProblemReach::mended;
inline constexpr ProblemReach kLayout = ProblemReach::misplaces;
inline constexpr ProblemReach kValue = ProblemReach::stays;

class Problems {
public:
    void add(std::size_t line, std::string what, ProblemReach reach) {
        if (!full()) list_.push_back({line, std::move(what), reach});
    }
    bool full() const { return list_.size() >= kMaxProblems; }
    std::size_t size() const { return list_.size(); }
    std::vector<RoundProblem>& list() { return list_; }

private:
    std::vector<RoundProblem> list_;
};

// The name of a field in messages, put together only when a message needs it.
struct Field {
    std::string_view name;
    std::string_view suffix = {};
    std::string text() const { return std::string(name) + std::string(suffix); }
};

struct Items {
    // Left uninitialised: only the first `kept_count` are ever looked at.
    struct View {
        const char* data;
        std::size_t size;
    };
    View kept[kKeptItems];
    std::size_t kept_count = 0;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return {kept[i].data, kept[i].size}; }
};

void split_items(std::string_view line, Items& items);

// A line that holds white space only: read as an empty line, reported all the same.
inline bool is_blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), is_space);
}

// The items of a line are read whatever the spacing, so that one stray blank does not hide
// the rest of the line; the spacing itself is reported once, with `reach`.
Items read_items(Problems& problems, std::size_t number, const Line& line, bool ends_with_blank,
                 ProblemReach reach);

// A number as the writer writes it, or nothing (and the problem told, with `reach`).
std::optional<int> number_at(Problems& problems, std::size_t number, const Field& field,
                             const Items& items, std::size_t i, ProblemReach reach);

// True when `range` holds the value; else the problem is told, with `reach`.
bool within(Problems& problems, std::size_t number, const Field& field, int value, FieldRange range,
            ProblemReach reach);

}  // namespace zorfe::round_read
