/*
 * Writes the standings as plain text: a title line, the files left out, the table of entrants and
 * a paragraph of notes. Every cell is turned into text before any table line is written, because
 * the widest one sets its column's width. The widths then decide the gaps, and both together
 * decide where the table breaks into parts. Names, cells and columns are kept in parallel vectors,
 * indexed by entrant and by column, so they have to be filled in the same order.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "base/plural.h"
#include "standings_columns.h"
#include "standings_format.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

// The widest line of the text standings: a terminal's.
constexpr std::size_t kTableWidth = 80;

// The width is in terminal columns, so a name with multi-byte letters still lines up. The min
// keeps the unsigned subtraction from wrapping: a text wider than `width` gets no blanks and is
// not cut.
std::string padded_right(std::string_view text, std::size_t width) {
    std::string out(text);
    out.append(width - std::min(width, columns_of(text)), ' ');
    return out;
}

std::string padded_left(std::string_view text, std::size_t width) {
    return std::string(width - std::min(width, columns_of(text)), ' ') + std::string(text);
}

// The words in lines of at most `width` columns, each line ended.
std::string wrapped(std::string_view words, std::size_t width) {
    std::string out;
    // `line` counts the bytes on the current line, which are its columns as long as the words are
    // ASCII.
    std::size_t line = 0;
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, end);
        // The 1 is the blank before the word. With a width of 80 and 75 bytes on the line, a word
        // of 4 fills it exactly and one of 5 starts the next. A word longer than the width is not
        // broken but stands on a line of its own.
        if (line > 0 && line + 1 + word.size() > width) {
            out += '\n';
            line = 0;
        }
        if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
        // No blank follows the last word, so end + 1 would be past the end there; the min stops at
        // the end and empties `words`.
        words.remove_prefix(std::min(end + 1, words.size()));
    }
    return out + '\n';
}

}  // namespace

void write_standings_text(const Standings& standings, TextOut& out) {
    out << "Tournament " << standings.tournament << ": "
        << plural(standings.rounds.size(), "round", "rounds") << ", "
        << plural(static_cast<std::size_t>(standings.levels), "level", "levels") << "\n\n";
    if (!standings.left_out.empty()) {
        out << "Left out:\n";
        for (const Message& why : standings.left_out)
            write_located(out, why.file, why.line, why.text);
        out << '\n';
    }

    std::vector<std::string> names;
    std::size_t name_width = std::string_view("Entrant").size();
    // Room for two digits at least; a rank of 100 or more widens the column.
    std::size_t rank_width = 2;
    for (const EntrantStanding& entrant : standings.entrants) {
        names.push_back(name_utf8(entrant.name));
        name_width = std::max(name_width, columns_of(names.back()));
        rank_width = std::max(rank_width, std::to_string(entrant.rank).size());
    }
    // The columns' figures as written, the rating last when there is one.
    std::vector<StandingsColumn> columns(kStandingsColumns.begin(), kStandingsColumns.end());
    if (standings.rated) columns.push_back(kRatingColumn);
    std::vector<std::vector<std::string>> cells(standings.entrants.size());
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        for (const StandingsColumn& column : kStandingsColumns)
            cells[e].push_back(std::to_string(value_of(entrant, column)));
        // Pushed last, as kRatingColumn is above, so that cells[e][c] belongs to columns[c].
        if (standings.rated) cells[e].push_back(rating_text(entrant.rating.shown()));
    }
    std::vector<std::size_t> width(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        width[c] = columns[c].heading.size();
        for (const auto& row : cells) width[c] = std::max(width[c], row[c].size());
    }
    // Every column as wide as its widest figure. The columns stand apart as laid out (one
    // blank each when the rating makes a column more); a table that does not fit 80
    // columns so closes them up to one blank each, and one that does not fit even then is
    // written in parts, each within 80 columns, with the rank and name at the head of each.
    const std::size_t lead = rank_width + 1 + name_width;
    std::vector<std::size_t> gap(columns.size());
    // Sets `gap` as well as telling whether the whole table fits on one line, so the gaps of the
    // last call are the ones used. A rated table has gaps of 1 in either case.
    auto spaced = [&](bool close) {
        std::size_t line = lead;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            gap[c] = close || standings.rated ? 1 : static_cast<std::size_t>(columns[c].gap);
            line += gap[c] + width[c];
        }
        return line <= kTableWidth;
    };
    // The second result is not needed: the loop below splits whatever is still too wide.
    if (!spaced(false)) spaced(true);
    std::vector<std::size_t> part_starts = {0};
    for (std::size_t c = 0, line = lead; c < columns.size(); ++c) {
        // With a lead of 20 and columns of 7, gap included, eight columns reach 76; the ninth
        // would reach 83 and opens a new part, counted from 20 again. The second condition gives
        // each part at least one column, since a column too wide beside the lead would otherwise
        // leave an empty part before it.
        if (line + gap[c] + width[c] > kTableWidth && c > part_starts.back()) {
            part_starts.push_back(c);
            line = lead;
        }
        line += gap[c] + width[c];
    }
    // The end of the last part, so that part p always runs from part_starts[p] up to part_starts[p
    // + 1].
    part_starts.push_back(columns.size());
    for (std::size_t part = 0; part + 1 < part_starts.size(); ++part) {
        if (part > 0) out << '\n';
        const std::size_t from = part_starts[part];
        const std::size_t to = part_starts[part + 1];
        std::string line = padded_left("#", rank_width) + ' ' + padded_right("Entrant", name_width);
        for (std::size_t c = from; c < to; ++c)
            line += std::string(gap[c], ' ') + padded_left(columns[c].heading, width[c]);
        out << line << '\n';
        for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
            line = padded_left(std::to_string(standings.entrants[e].rank), rank_width) + ' ' +
                   padded_right(names[e], name_width);
            for (std::size_t c = from; c < to; ++c)
                line += std::string(gap[c], ' ') + padded_left(cells[e][c], width[c]);
            out << line << '\n';
        }
    }
    std::string notes = "#: rank. " + rank_order_sentence(standings.rank_by) +
                        " Others: frags on others. Taken: frags suffered from others. Self: "
                        "self-frags. Frags: Others less Self. Points: league points, the "
                        "bonuses added up.";
    if (standings.rated)
        notes +=
            " Rating: the mean of the entrant's skill less three deviations, the skill it "
            "has with 99.7% certainty.";
    out << '\n' << wrapped(notes, kTableWidth);
}

}  // namespace zorfe
