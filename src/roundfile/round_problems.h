// Every problem that reading a round file can find, worded once: the checker lists them,
// a recording run refuses a file with their words, and each carries what it means for a
// level that a run would append. The messages are printable ASCII only: bytes taken from
// the file are shown escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorfe {

// What a problem means for a level that a run would append to the file.
enum class ProblemReach {
    stays,       // a value or the spacing of a line: an appended level reads as it should
    mended,      // a run takes it away (it writes the header again, drops final Ctrl-Zs)
    unreadable,  // the header cannot be read in full: a run refuses the file
    hides,       // text after a Ctrl-Z: an appended level would be lost to every reader
    misplaces,   // an appended level would be torn or misplaced: a run refuses the file
};

inline bool refuses_append(ProblemReach reach) {
    return reach == ProblemReach::unreadable || reach == ProblemReach::hides ||
           reach == ProblemReach::misplaces;
}

namespace problem {

// The whole file and what text mode hides from a reader.
std::string empty_file();
std::string lf_alone(std::size_t count);
std::string stray_carriage_return(std::size_t count);
std::string data_after_ctrl_z();
std::string last_line_open();
std::string too_many();

// The header.
std::string no_header();
std::string header_cut_short(int lines_read);
std::string header_closing_line_blank();
std::string header_not_closed();
std::string header_line_1_items(std::size_t items);
std::string header_line_2_items(std::size_t items);
std::string tournament_negative(int tournament);
std::string names_for_entrants(std::size_t entrants, std::size_t names);
std::string name_too_long(std::string_view name);
std::string name_zero_byte(std::string_view name);
std::string level_field_not_a_count(int level_field);
std::string level_field_below_blocks(int level_field, std::size_t blocks);
// More than one ahead of the runs: an older version's kill leaves one ahead, nothing more.
std::string level_field_ahead_of_runs(int level_field, int runs);

// The spacing of a line's items.
std::string other_white_space();
std::string begins_with_blank();
std::string two_blanks();
std::string must_end_with_blank();
std::string ends_with_blank();

// A numbered field: its name ("bonus", "GREEN cell") and what is wrong with it.
std::string not_a_number(std::string_view field, std::string_view item);
std::string outside_16_bits(std::string_view field, std::string_view item);
std::string not_as_written(std::string_view field, std::string_view item);
std::string outside_range(std::string_view field, int value, int low, int high);

// The runs and their level blocks.
std::string blank_for_empty_line();
std::string empty_lines_in_a_row(std::size_t count);
std::string block_without_separator();
std::string no_minutes_line();
std::string minutes_line_items(std::size_t items);
std::string block_cut_short(bool at_file_end, int colour_lines_read, int nodes);
std::string block_not_closed_at_file_end();
std::string block_line_too_many(int nodes);
std::string colour_line_items(int nodes, std::size_t items);
std::string entrant_without_entrants(int entrant);
std::string entrant_outside_table(int entrant, int entrants);
std::string row_total_wrong(int stored, int total);

}  // namespace problem

// The names of the fields in those messages.
namespace field {
inline constexpr std::string_view kTournament = "tournament number";
inline constexpr std::string_view kEntrantCount = "entrant count";
inline constexpr std::string_view kLevelField = "level field";
inline constexpr std::string_view kNodes = "nodes per level";
inline constexpr std::string_view kMinutes = "minutes";
inline constexpr std::string_view kEntrant = "entrant index";
inline constexpr std::string_view kCellSuffix = " cell";  // after the colour's label
inline constexpr std::string_view kRowTotal = "row total";
inline constexpr std::string_view kPlace = "place";
inline constexpr std::string_view kBonus = "bonus";
}  // namespace field

}  // namespace zorfe
