/*
 * Builds the wording of each problem that a round file can have, as plain functions of the values
 * passed in, with no state and no checks of their own. The caller decides that a fault is present
 * and gives the numbers; bytes from the file are put in through shown(), and limits come from the
 * shared constants where there is one. Small helpers keep counts and plurals alike across the
 * messages.
 */
#include "round_problems.h"

#include "base/plural.h"
#include "format.h"
#include "header.h"
#include "shown_bytes.h"

namespace zorfe::problem {
namespace {

std::string number(long value) { return std::to_string(value); }

// A problem that text mode hides on many lines is told once, at its first line.
std::string more_below(std::size_t count) {
    // The first case is the one being told, so a count of 3 gives " (2 more below)" and a count of
    // 1 adds nothing. Testing first also keeps a count of 0 from wrapping round in the
    // subtraction.
    return count > 1 ? " (" + number(static_cast<long>(count - 1)) + " more below)" : std::string();
}

std::string items(std::size_t count) {
    return plural(static_cast<int64_t>(count), "item", "items");
}

// A level block has one colour line for each node, so the node count serves as the line count.
std::string colour_lines(int nodes) { return plural(nodes, "colour line", "colour lines"); }

// Names and items can hold any bytes, so they go through shown_bytes, with a single quote as the
// mark, before they join a message.
std::string shown(std::string_view item) { return shown_bytes(item, '\''); }

}  // namespace

std::string empty_file() { return "the file is empty"; }

// `count` covers the whole file, so this can be worded only after the lines have ended.
std::string lf_alone(std::size_t count) {
    return "line end of LF alone, not CR LF" + more_below(count);
}

std::string stray_carriage_return(std::size_t count) {
    return "carriage return that is not part of a line end" + more_below(count);
}

std::string data_after_ctrl_z() {
    return "data after a Ctrl-Z, which ends the readable text: the rest of the file is lost to "
           "every reader";
}

std::string last_line_open() { return "the last line has no line end"; }

std::string too_many() { return "too many problems; the rest of the file is not checked"; }

std::string no_header() { return "no header: the file holds no complete line"; }

// `lines_read` is how many header lines were there; the full number comes from kHeaderLines, so
// the words follow that constant.
std::string header_cut_short(int lines_read) {
    return "the header is cut short: it has " + number(lines_read) + " of its " +
           number(kHeaderLines) + " lines";
}

// Kept apart from header_not_closed(): here the line holds only white space, there it holds
// something else.
std::string header_closing_line_blank() {
    return "a line of white space where the header's empty line belongs";
}

std::string header_not_closed() {
    return "the header ends with an empty line; this line is not empty";
}

std::string header_line_1_items(std::size_t count) {
    return "header line 1 holds the tournament number, the entrant count and the names; this "
           "one holds " +
           items(count);
}

std::string header_line_2_items(std::size_t count) {
    return "header line 2 holds 2 numbers (the level field and the nodes per level); this one "
           "holds " +
           items(count);
}

std::string tournament_negative(int tournament) {
    return std::string(field::kTournament) + " " + number(tournament) + " is negative";
}

// Both counts are told, since either the entrant count or the list of names may be the wrong one.
std::string names_for_entrants(std::size_t entrants, std::size_t names) {
    return plural(static_cast<int64_t>(entrants), "entrant", "entrants") + ", but " +
           plural(static_cast<int64_t>(names), "name", "names");
}

std::string name_too_long(std::string_view name) {
    return "name " + shown(name) + " is longer than " + number(kMaxNameLength) + " characters";
}

// The view carries its own length, so a zero byte inside the name does not cut it short on the way
// to shown().
std::string name_zero_byte(std::string_view name) {
    return "name " + shown(name) + " holds a zero byte";
}

// For a field of 0 or less, which is wrong whatever the rest of the file holds; the next two
// messages compare the field with the blocks and runs found.
std::string level_field_not_a_count(int level_field) {
    return std::string(field::kLevelField) + " " + number(level_field) +
           " is not a count of runs (1 or more)";
}

// A field of 2 in a file with 3 level blocks is such a case: each block needs a run to have
// written it.
std::string level_field_below_blocks(int level_field, std::size_t blocks) {
    return std::string(field::kLevelField) + " " + number(level_field) +
           " is smaller than the number of level blocks in the file (" +
           number(static_cast<long>(blocks)) + ")";
}

// `runs` is already one more than the separators: a file with 2 separators holds 3 runs, and a
// field of 5 is then too high. The caller adds the one, not this function.
std::string level_field_ahead_of_runs(int level_field, int runs) {
    return std::string(field::kLevelField) + " " + number(level_field) +
           " counts more runs than the file holds (" + number(static_cast<long>(runs)) +
           ", one more than its level separators); no run of zorfe leaves that";
}

std::string other_white_space() {
    return "a tab or other white space where a single blank belongs";
}
std::string begins_with_blank() { return "the line begins with a blank"; }
std::string two_blanks() { return "two blanks in a row; items are separated by one"; }
std::string must_end_with_blank() { return "the line must end with a blank"; }
std::string ends_with_blank() { return "the line ends with a blank"; }

// `field` is the finished name, such as Field::text() gives, and the item is quoted as it stands
// because there is no value to print.
std::string not_a_number(std::string_view field, std::string_view item) {
    return std::string(field) + " " + shown(item) + " is not a number";
}

// The item is shown as text, since a number such as 40000 does not fit the 16 bits. The bounds are
// written out here and must agree with what read_written_int16 accepts.
std::string outside_16_bits(std::string_view field, std::string_view item) {
    return std::string(field) + " " + shown(item) + " is outside -32768..32767";
}

// For an item whose value is clear but whose form is not the writer's, such as "+7" or "007".
std::string not_as_written(std::string_view field, std::string_view item) {
    return std::string(field) + " " + shown(item) +
           " is not written as zorfe writes numbers (no plus sign, no leading zeros)";
}

// Here the item has been read as a number, so the value is printed plainly, with the bounds that
// its field has.
std::string outside_range(std::string_view field, int value, int low, int high) {
    return std::string(field) + " " + number(value) + " is outside " + number(low) + ".." +
           number(high);
}

std::string blank_for_empty_line() { return "a line of white space where an empty line belongs"; }

// One closing line and two for each separator give 1, 3, 5 and so on; a count of 2 or 4 therefore
// cannot be split up that way.
std::string empty_lines_in_a_row(std::size_t count) {
    return plural(static_cast<int64_t>(count), "empty line", "empty lines") +
           " in a row; after the header or a level block there is an odd number: its own empty "
           "line and two for each level separator";
}

// The block before has its own closing empty line, but the two further ones that make a separator
// are not there.
std::string block_without_separator() {
    return "a level block follows the previous one without the level separator (two empty "
           "lines) between them";
}

std::string no_minutes_line() { return "the level block has no minutes line"; }

std::string minutes_line_items(std::size_t count) {
    return "a minutes line holds 1 number; this one holds " + items(count);
}

// `nodes` is the number of colour lines expected and `colour_lines_read` the number found. The
// flag tells which of two things stopped the block early: the end of the file or an empty line.
std::string block_cut_short(bool at_file_end, int colour_lines_read, int nodes) {
    return "level block cut short: " +
           std::string(at_file_end ? "the file ends" : "an empty line") + " after " +
           number(colour_lines_read) + " of its " + colour_lines(nodes);
}

// Unlike block_cut_short(), this is for a block that lacks only its closing empty line.
std::string block_not_closed_at_file_end() {
    return "the file ends without the empty line that closes the level block";
}

std::string block_line_too_many(int nodes) {
    return "a level block ends with an empty line after its " + colour_lines(nodes) +
           "; this line is not empty";
}

// The 4 are the entrant, total, place and bonus around the cells, so with 5 nodes a line holds 9
// numbers. A change to the columns must change both the sum and the list in the words.
std::string colour_line_items(int nodes, std::size_t count) {
    return "a colour line holds " + number(nodes + 4) + " numbers (entrant, " +
           plural(nodes, "cell", "cells") + ", total, place, bonus); this one holds " +
           items(count);
}

// A message of its own, because entrant_outside_table() would give the range 0..-1 when there are
// no entrants.
std::string entrant_without_entrants(int entrant) {
    return std::string(field::kEntrant) + " " + number(entrant) + ", but the round has no entrants";
}

// Entrants are numbered from 0, so with 8 of them the last valid number is 7.
std::string entrant_outside_table(int entrant, int entrants) {
    return std::string(field::kEntrant) + " " + number(entrant) +
           " is outside the entrant table (0.." + number(entrants - 1) + ")";
}

// `stored` is the total the file gives and `total` the one worked out from the cells; the caller
// does the sum, and both are told so that they can be compared.
std::string row_total_wrong(int stored, int total) {
    return std::string(field::kRowTotal) + " " + number(stored) +
           " is not the row's cells added up with its own cell subtracted (" + number(total) + ")";
}

}  // namespace zorfe::problem
