/*
 * Reads one level block, from its first line to its closing empty line, into a StoredLevel and
 * reports what does not fit the layout or the limits. With state_.everything set, the items are
 * parsed and checked one by one; without it only the count of lines is judged, and the level
 * handed out carries just its line and run. A problem does not stop the reading: the level is
 * handed out once on each path, also when the block is cut short. The caller must have a line
 * waiting, since the first is taken without asking for the end.
 */
#include "round_block_reader.h"

#include "format.h"
#include "round_problems.h"

namespace zorfe::round_read {

void BlockReader::read(int run) {
    StoredLevel level;
    level.line = lines_.next_number();
    level.run = run;
    state_.closing_line = 0;
    if (!state_.everything) {
        if (!read_block_lines(level)) return;
    } else {
        int slot = 0;
        const auto items = read_items(problems_, level.line, lines_.take(), false, kValue);
        // With four nodes, a first line of eight items is a colour line: it becomes slot 0, the
        // minutes stay 0 and the loop below goes on from slot 1.
        if (items.size() == static_cast<std::size_t>(state_.nodes) + 4) {
            problems_.add(level.line, problem::no_minutes_line(), kLayout);
            read_colour_line(level, slot++, level.line, items);
        } else if (items.size() != 1) {
            problems_.add(level.line, problem::minutes_line_items(items.size()), kValue);
        } else if (auto minutes =
                       number_at(problems_, level.line, {field::kMinutes}, items, 0, kValue)) {
            level.result.minutes = static_cast<int16_t>(*minutes);
        }
        for (; slot < state_.nodes; ++slot) {
            if (lines_.at_end() || is_blank(lines_.peek().text)) {
                cut_short(level, slot);
                return;
            }
            const std::size_t number = lines_.next_number();
            const Line line = lines_.take();
            read_colour_line(level, slot, number,
                             read_items(problems_, number, line, false, kValue));
        }
    }
    // A complete block is handed out before its end is looked at, so closing_line is still 0 at
    // this point.
    state_.hand_out(level);
    if (lines_.at_end()) {
        problems_.add(lines_.last_number(), problem::block_not_closed_at_file_end(), kLayout);
    } else if (is_blank(lines_.peek().text)) {
        take_closing_line();
    } else {
        // Surplus lines get one report, however many there are, and are skipped up to the blank
        // line so that they are not taken for the next block.
        problems_.add(lines_.next_number(), problem::block_line_too_many(state_.nodes), kLayout);
        while (!lines_.at_end() && !is_blank(lines_.peek().text)) lines_.take();
        if (!lines_.at_end()) take_closing_line();
    }
}

// The layout alone: the block's lines up to its nodes + 1, false when it is cut short.
// A first line of as many items as a colour line is taken for one, as above, only where
// that tells the lines apart: when the block has a line too few.
bool BlockReader::read_block_lines(const StoredLevel& level) {
    Items first;
    const Line line = lines_.take();
    split_items(line.text, first);
    const bool like_colour_line =
        first.count + line.hidden_items == static_cast<std::size_t>(state_.nodes) + 4;
    // The line already taken counts as the first, so a full block of four nodes gives five lines
    // here.
    int lines = 1;
    while (lines <= state_.nodes && !lines_.at_end() && !is_blank(lines_.peek().text)) {
        lines_.take();
        ++lines;
    }
    if (lines > state_.nodes) return true;
    if (like_colour_line && lines == state_.nodes) {
        problems_.add(level.line, problem::no_minutes_line(), kLayout);
        return true;
    }
    // After three lines, three colour lines were read if the first looks like one, but only two if
    // it stands for the minutes line.
    cut_short(level, like_colour_line ? lines : lines - 1);
    return false;
}

// Called only at the end of the input or before a blank line, so the line taken here is the
// closing one. It hands the level out itself; the caller must return without doing so again.
void BlockReader::cut_short(const StoredLevel& level, int colour_lines_read) {
    problems_.add(level.line,
                  problem::block_cut_short(lines_.at_end(), colour_lines_read, state_.nodes),
                  kLayout);
    if (!lines_.at_end()) take_closing_line();
    state_.hand_out(level);
}

void BlockReader::take_closing_line() {
    // A line of blanks still closes the block, but is reported as a problem of value, not of
    // layout.
    if (!lines_.peek().text.empty())
        problems_.add(lines_.next_number(), problem::blank_for_empty_line(), kValue);
    state_.closing_line = lines_.next_number();
    lines_.take();
}

void BlockReader::read_colour_line(StoredLevel& level, int slot, std::size_t number,
                                   const Items& items) {
    const std::size_t expected = static_cast<std::size_t>(state_.nodes) + 4;
    // Items are found by position alone, so with a wrong count none can be trusted to be its
    // field; the slot keeps its zeros.
    if (items.size() != expected) {
        problems_.add(number, problem::colour_line_items(state_.nodes, items.size()), kValue);
        return;
    }
    LevelResult& result = level.result;
    if (auto entrant = number_at(problems_, number, {field::kEntrant}, items, 0, kValue)) {
        result.entrant[slot] = static_cast<int16_t>(*entrant);
        // A negative entrant count passes both tests, so the entrant is then not checked against
        // the table.
        if (state_.entrant_count == 0) {
            problems_.add(number, problem::entrant_without_entrants(*entrant), kValue);
        } else if (state_.entrant_count > 0 && (*entrant < 0 || *entrant >= state_.entrant_count)) {
            problems_.add(number, problem::entrant_outside_table(*entrant, state_.entrant_count),
                          kValue);
        }
    }
    bool cells_read = true;
    for (int column = 0; column < state_.nodes; ++column) {
        const Field cell_field{kColourLabel[column], field::kCellSuffix};
        auto cell = number_at(problems_, number, cell_field, items, 1 + column, kValue);
        if (!cell) {
            // The unread cell stays 0 in the frag row, so a total worked out from the row would
            // prove nothing; the comparison below is left out.
            cells_read = false;
            continue;
        }
        // A cell out of range is reported and stored all the same, as are place and bonus below.
        within(problems_, number, cell_field, *cell, kCellRange, kValue);
        result.frags[slot][column] = static_cast<int16_t>(*cell);
    }
    // With four nodes the entrant is item 0, the cells are items 1 to 4, and total, place and
    // bonus are items 5, 6 and 7.
    const std::size_t at = static_cast<std::size_t>(state_.nodes) + 1;
    if (auto stored = number_at(problems_, number, {field::kRowTotal}, items, at, kValue)) {
        result.totals[slot] = static_cast<int16_t>(*stored);
        // The cells as read: a cell outside 0..99 is reported, and still counts here.
        const int total = row_total_of(result.frags[slot], slot, state_.nodes);
        // For slot 1 with the cells 3 2 5 0 the total must be 3 - 2 + 5 + 0 = 6.
        if (cells_read && *stored != total)
            problems_.add(number, problem::row_total_wrong(*stored, total), kValue);
    }
    if (auto place = number_at(problems_, number, {field::kPlace}, items, at + 1, kValue)) {
        within(problems_, number, {field::kPlace}, *place, kPlaceRange, kValue);
        result.place[slot] = static_cast<int16_t>(*place);
    }
    if (auto bonus = number_at(problems_, number, {field::kBonus}, items, at + 2, kValue)) {
        within(problems_, number, {field::kBonus}, *bonus, kBonusRange, kValue);
        result.bonus[slot] = static_cast<int16_t>(*bonus);
    }
}

}  // namespace zorfe::round_read
