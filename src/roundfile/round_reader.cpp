#include "round_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "shown_bytes.h"
#include "text_mode.h"

namespace zorfe {
namespace {

constexpr std::array<std::string_view, kMaxNodes> kColourLabel = {"GREEN", "INDIGO", "BROWN",
                                                                  "RED"};

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

class Problems {
public:
    void add(std::size_t line, std::string what) {
        if (!full()) list_.push_back({line, std::move(what)});
    }
    bool full() const { return list_.size() >= kMaxProblems; }
    std::vector<RoundProblem>& list() { return list_; }

private:
    std::vector<RoundProblem> list_;
};

// The complete lines of the readable text, one at a time, with their numbers in the file.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) { find_next(); }

    bool at_end() const { return !has_next_; }
    std::string_view peek() const { return next_; }
    std::size_t next_number() const { return taken_ + 1; }
    std::size_t last_number() const { return taken_; }
    std::string_view take() {
        const std::string_view line = next_;
        ++taken_;
        pos_ = next_end_ + 1;
        find_next();
        return line;
    }

private:
    void find_next() {
        const std::size_t end = text_.find('\n', pos_);
        has_next_ = end != std::string_view::npos;
        if (has_next_) {
            next_ = text_.substr(pos_, end - pos_);
            next_end_ = end;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t taken_ = 0;
    bool has_next_ = false;
    std::string_view next_;
    std::size_t next_end_ = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// A line that holds white space only: read as an empty line, reported all the same.
bool is_blank(std::string_view line) { return std::all_of(line.begin(), line.end(), is_space); }

// The items of a line. No line of a round file holds more than 16, so only the first few
// are kept, which bounds the work on a line of any length; all of them are counted.
struct Items {
    static constexpr std::size_t kKept = 32;
    std::vector<std::string_view> kept;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return kept[i]; }
};

Items items_of(std::string_view line) {
    Items items;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        if (i == start) continue;
        if (items.kept.size() < Items::kKept) items.kept.push_back(line.substr(start, i - start));
        ++items.count;
    }
    return items;
}

// The items of a line are read whatever the spacing, so that one stray blank does not hide
// the rest of the line; the spacing itself is reported once.
Items read_items(Problems& problems, std::size_t number, std::string_view line,
                 bool ends_with_blank) {
    const char* fault = nullptr;
    if (line.find_first_of("\t\v\f\r") != std::string_view::npos) {
        fault = "a tab or other white space where a single blank belongs";
    } else if (!line.empty() && line.front() == ' ') {
        fault = "the line begins with a blank";
    } else if (line.find("  ") != std::string_view::npos) {
        fault = "two blanks in a row; items are separated by one";
    } else if (ends_with_blank && (line.empty() || line.back() != ' ')) {
        fault = "the line must end with a blank";
    } else if (!ends_with_blank && !line.empty() && line.back() == ' ') {
        fault = "the line ends with a blank";
    }
    if (fault) problems.add(number, fault);
    return items_of(line);
}

// A number as the writer writes it: an optional minus sign and decimal digits, no leading
// zeros, no "-0", within 16 bits.
std::optional<int> read_number(Problems& problems, std::size_t number, std::string_view field,
                               std::string_view item) {
    const bool negative = !item.empty() && item.front() == '-';
    const bool signed_item = !item.empty() && (item.front() == '-' || item.front() == '+');
    const std::string_view digits = signed_item ? item.substr(1) : item;
    const bool all_digits =
        !digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!all_digits) {
        problems.add(number,
                     std::string(field) + " " + shown_bytes(item, '\'') + " is not a number");
        return std::nullopt;
    }
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    const std::string_view significant = digits.substr(first);
    long value = 0;
    if (significant.size() <= 6) {
        for (char c : significant) value = value * 10 + (c - '0');
    } else {
        value = 1000000;
    }
    if (negative) value = -value;
    if (value < -32768 || value > 32767) {
        problems.add(number, std::string(field) + " " + shown_bytes(item, '\'') +
                                 " is outside -32768..32767");
        return std::nullopt;
    }
    if (item.front() == '+' || (digits.size() > 1 && digits.front() == '0') ||
        (negative && value == 0)) {
        problems.add(number, std::string(field) + " " + shown_bytes(item, '\'') +
                                 " is not written as zorfe writes numbers (no plus sign, no "
                                 "leading zeros)");
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool within(Problems& problems, std::size_t number, std::string_view field, int value, int low,
            int high) {
    if (value >= low && value <= high) return true;
    problems.add(number, std::string(field) + " " + std::to_string(value) + " is outside " +
                             std::to_string(low) + ".." + std::to_string(high));
    return false;
}

class Reader {
public:
    Reader(std::string_view text, Problems& problems, RoundContents& round)
        : lines_(text), problems_(problems), round_(round) {}

    void read() {
        if (!read_header()) return;
        read_runs();
        if (level_field_ && !problems_.full() &&
            round_.levels.size() > static_cast<std::size_t>(*level_field_)) {
            problems_.add(2, "level field " + std::to_string(*level_field_) +
                                 " is smaller than the number of level blocks in the file (" +
                                 std::to_string(round_.levels.size()) + ")");
        }
    }

    std::size_t stopped_at() const { return lines_.next_number(); }

private:
    bool header_cut_short(int lines_read) {
        if (lines_read == 0) {
            problems_.add(1, "no header: the file holds no complete line");
        } else {
            problems_.add(lines_.last_number(), "the header is cut short: it has " +
                                                    std::to_string(lines_read) + " of its 3 lines");
        }
        return false;
    }

    // False when the nodes per level are not known, since no block can be read then.
    bool read_header() {
        if (lines_.at_end()) return header_cut_short(0);
        read_header_line_1(lines_.take());
        if (lines_.at_end()) return header_cut_short(1);
        const bool nodes_known = read_header_line_2(lines_.take());
        if (lines_.at_end()) return header_cut_short(2);
        if (lines_.peek().empty()) {
            lines_.take();
            closing_line_ = 3;
        } else if (is_blank(lines_.peek())) {
            problems_.add(3, "a line of white space where the header's empty line belongs");
            lines_.take();
            closing_line_ = 3;
        } else {
            // Left for the blocks: most likely the empty line is missing and a block begins.
            problems_.add(3, "the header ends with an empty line; this line is not empty");
        }
        return nodes_known;
    }

    void read_header_line_1(std::string_view line) {
        const auto items = read_items(problems_, 1, line, true);
        if (items.size() < 2) {
            problems_.add(1,
                          "header line 1 holds the tournament number, the entrant count and "
                          "the names; this one holds " +
                              plural(items.size(), "item", "items"));
            return;
        }
        if (auto tournament = read_number(problems_, 1, "tournament number", items[0])) {
            if (*tournament < 0) {
                problems_.add(1,
                              "tournament number " + std::to_string(*tournament) + " is negative");
            }
            round_.header.tournament_number = static_cast<int16_t>(*tournament);
        }
        const std::size_t names = items.size() - 2;
        if (auto count = read_number(problems_, 1, "entrant count", items[1])) {
            if (within(problems_, 1, "entrant count", *count, 0, kMaxEntrants)) {
                round_.header.entrant_count = static_cast<int16_t>(*count);
                entrant_count_ = *count;
                if (names != static_cast<std::size_t>(*count)) {
                    problems_.add(1,
                                  plural(static_cast<std::size_t>(*count), "entrant", "entrants") +
                                      ", but " + plural(names, "name", "names"));
                }
            }
        }
        for (std::size_t i = 0; 2 + i < items.kept.size() && !problems_.full(); ++i) {
            const std::string_view name = items[2 + i];
            if (name.size() > static_cast<std::size_t>(kMaxNameLength)) {
                problems_.add(1,
                              "name " + shown_bytes(name, '\'') + " is longer than 7 characters");
            } else if (name.find('\0') != std::string_view::npos) {
                problems_.add(1, "name " + shown_bytes(name, '\'') + " holds a zero byte");
            } else if (i < static_cast<std::size_t>(kMaxEntrants)) {
                set_name(round_.header.entrants[i], name);
            }
        }
    }

    bool read_header_line_2(std::string_view line) {
        const auto items = read_items(problems_, 2, line, false);
        if (items.size() != 2) {
            problems_.add(2,
                          "header line 2 holds 2 numbers (the level field and the nodes per "
                          "level); this one holds " +
                              plural(items.size(), "item", "items"));
            return false;
        }
        if (auto level = read_number(problems_, 2, "level field", items[0])) {
            if (*level < 1) {
                problems_.add(2, "level field " + std::to_string(*level) +
                                     " is not a count of runs (1 or more)");
            } else {
                level_field_ = *level;
            }
            round_.header.level_number = static_cast<int16_t>(*level);
        }
        auto nodes = read_number(problems_, 2, "nodes per level", items[1]);
        if (!nodes || !within(problems_, 2, "nodes per level", *nodes, 1, kMaxNodes)) return false;
        round_.header.nodes_per_level = static_cast<int16_t>(*nodes);
        nodes_ = *nodes;
        return true;
    }

    // After the header: the first run's block, or nothing; then for each later run the
    // level separator and its block, or nothing. So between two blocks stand the earlier
    // block's own empty line and two per separator: an odd number, never just one.
    void read_runs() {
        int run = 1;
        bool after_block = false;
        while (!problems_.full()) {
            const std::size_t first_empty = lines_.next_number();
            std::size_t empty = 0;
            while (!lines_.at_end() && is_blank(lines_.peek())) {
                if (!lines_.peek().empty()) {
                    problems_.add(lines_.next_number(),
                                  "a line of white space where an empty line belongs");
                }
                lines_.take();
                ++empty;
            }
            if (empty % 2 == 1) {
                const bool closed = closing_line_ != 0;
                problems_.add(closed ? closing_line_ : first_empty,
                              plural(empty + (closed ? 1 : 0), "empty line", "empty lines") +
                                  " in a row; after the header or a level block "
                                  "there is an odd number: its own empty line and two for "
                                  "each level separator");
            }
            run += static_cast<int>(empty / 2);
            if (lines_.at_end()) break;
            if (after_block && empty == 0) {
                problems_.add(lines_.next_number(),
                              "a level block follows the previous one without the level "
                              "separator (two empty lines) between them");
            }
            read_block(run);
            after_block = true;
        }
        round_.runs = run;
    }

    void read_block(int run) {
        StoredLevel level;
        level.line = lines_.next_number();
        level.run = run;
        closing_line_ = 0;
        const auto first = read_items(problems_, level.line, lines_.take(), false);
        int slot = 0;
        if (first.size() == static_cast<std::size_t>(nodes_) + 4) {
            problems_.add(level.line, "the level block has no minutes line");
            read_colour_line(level, slot++, level.line, first);
        } else if (first.size() != 1) {
            problems_.add(level.line, "a minutes line holds 1 number; this one holds " +
                                          plural(first.size(), "item", "items"));
        } else if (auto minutes = read_number(problems_, level.line, "minutes", first[0])) {
            level.result.minutes = static_cast<int16_t>(*minutes);
        }
        for (; slot < nodes_; ++slot) {
            if (lines_.at_end() || is_blank(lines_.peek())) {
                problems_.add(
                    level.line,
                    "level block cut short: " +
                        std::string(lines_.at_end() ? "the file ends" : "an empty line") +
                        " after " + std::to_string(slot) + " of its " +
                        plural(static_cast<std::size_t>(nodes_), "colour line", "colour lines"));
                if (!lines_.at_end()) take_closing_line();
                round_.levels.push_back(level);
                return;
            }
            const std::size_t number = lines_.next_number();
            read_colour_line(level, slot, number,
                             read_items(problems_, number, lines_.take(), false));
        }
        round_.levels.push_back(level);
        if (lines_.at_end()) {
            problems_.add(lines_.last_number(),
                          "the file ends without the empty line that closes the level block");
        } else if (is_blank(lines_.peek())) {
            take_closing_line();
        } else {
            problems_.add(lines_.next_number(), "a level block ends with an empty line after its " +
                                                    plural(static_cast<std::size_t>(nodes_),
                                                           "colour line", "colour lines") +
                                                    "; this line is not empty");
            while (!lines_.at_end() && !is_blank(lines_.peek())) lines_.take();
            if (!lines_.at_end()) take_closing_line();
        }
    }

    void take_closing_line() {
        if (!lines_.peek().empty()) {
            problems_.add(lines_.next_number(),
                          "a line of white space where an empty line belongs");
        }
        closing_line_ = lines_.next_number();
        lines_.take();
    }

    void read_colour_line(StoredLevel& level, int slot, std::size_t number, const Items& items) {
        const std::size_t expected = static_cast<std::size_t>(nodes_) + 4;
        if (items.size() != expected) {
            problems_.add(number, "a colour line holds " + std::to_string(expected) +
                                      " numbers (entrant, " +
                                      plural(static_cast<std::size_t>(nodes_), "cell", "cells") +
                                      ", total, place, bonus); this one holds " +
                                      plural(items.size(), "item", "items"));
            return;
        }
        LevelResult& result = level.result;
        if (auto entrant = read_number(problems_, number, "entrant index", items[0])) {
            result.entrant[slot] = static_cast<int16_t>(*entrant);
            if (entrant_count_ == 0) {
                problems_.add(number, "entrant index " + std::to_string(*entrant) +
                                          ", but the round has no entrants");
            } else if (entrant_count_ > 0 && (*entrant < 0 || *entrant >= entrant_count_)) {
                problems_.add(number, "entrant index " + std::to_string(*entrant) +
                                          " is outside the entrant table (0.." +
                                          std::to_string(entrant_count_ - 1) + ")");
            }
        }
        bool cells_read = true;
        int total = 0;
        for (int column = 0; column < nodes_; ++column) {
            const std::string field = std::string(kColourLabel[column]) + " cell";
            auto cell = read_number(problems_, number, field, items[1 + column]);
            if (!cell) {
                cells_read = false;
                continue;
            }
            within(problems_, number, field, *cell, 0, 99);
            result.frags[slot][column] = static_cast<int16_t>(*cell);
            total += column == slot ? -*cell : *cell;
        }
        const std::size_t at = static_cast<std::size_t>(nodes_) + 1;
        if (auto stored = read_number(problems_, number, "row total", items[at])) {
            result.totals[slot] = static_cast<int16_t>(*stored);
            if (cells_read && *stored != total) {
                problems_.add(number, "row total " + std::to_string(*stored) +
                                          " is not the row's cells added up with its own cell "
                                          "subtracted (" +
                                          std::to_string(total) + ")");
            }
        }
        if (auto place = read_number(problems_, number, "place", items[at + 1])) {
            within(problems_, number, "place", *place, 1, 4);
            result.place[slot] = static_cast<int16_t>(*place);
        }
        if (auto bonus = read_number(problems_, number, "bonus", items[at + 2])) {
            within(problems_, number, "bonus", *bonus, 2, 8);
            result.bonus[slot] = static_cast<int16_t>(*bonus);
        }
    }

    Lines lines_;
    Problems& problems_;
    RoundContents& round_;
    int entrant_count_ = -1;  // -1 while the entrant table is not known
    int nodes_ = 0;
    std::optional<int> level_field_;
    std::size_t closing_line_ = 0;  // the empty line that ended the header or the last block
};

// What text mode hides from a reader: line ends of LF alone, stray carriage returns, and
// everything after a Ctrl-Z. Each kind is reported once, where it first occurs.
void check_bytes(std::string_view bytes, Problems& problems) {
    const std::size_t readable = std::min(bytes.find(kCtrlZ), bytes.size());
    std::size_t line = 1;
    std::size_t lf_alone = 0, lf_alone_line = 0;
    std::size_t stray_cr = 0, stray_cr_line = 0;
    for (std::size_t i = 0; i < readable; ++i) {
        if (bytes[i] == '\n') {
            if (i == 0 || bytes[i - 1] != '\r') {
                if (lf_alone++ == 0) lf_alone_line = line;
            }
            ++line;
        } else if (bytes[i] == '\r' && (i + 1 >= readable || bytes[i + 1] != '\n')) {
            if (stray_cr++ == 0) stray_cr_line = line;
        }
    }
    if (lf_alone > 0) {
        problems.add(lf_alone_line,
                     "line end of LF alone, not CR LF" +
                         (lf_alone > 1 ? " (" + std::to_string(lf_alone - 1) + " more below)"
                                       : std::string()));
    }
    if (stray_cr > 0) {
        problems.add(stray_cr_line,
                     "carriage return that is not part of a line end" +
                         (stray_cr > 1 ? " (" + std::to_string(stray_cr - 1) + " more below)"
                                       : std::string()));
    }
    if (readable + 1 < bytes.size()) {
        problems.add(line,
                     "data after a Ctrl-Z, which ends the readable text: the rest of the file "
                     "is lost to every reader");
    }
}

}  // namespace

RoundRead read_round(std::string_view bytes) {
    RoundRead read;
    Problems problems;
    if (bytes.empty()) {
        problems.add(1, "the file is empty");
        read.problems = std::move(problems.list());
        return read;
    }
    check_bytes(bytes, problems);
    const std::string text = from_file_text(bytes);
    Reader reader(text, problems, read.round);
    reader.read();
    if (!text.empty() && text.back() != '\n') {
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        problems.add(lines + 1, "the last line has no line end");
    }
    auto& list = problems.list();
    std::stable_sort(list.begin(), list.end(),
                     [](const RoundProblem& a, const RoundProblem& b) { return a.line < b.line; });
    if (problems.full()) {
        list.push_back({reader.stopped_at(),
                        "too many problems; the rest of the file is not "
                        "checked"});
    }
    read.problems = std::move(list);
    return read;
}

}  // namespace zorfe
