/*
 * Breaks text greedily: each pass measures how many bytes fit in the columns left beside the
 * indent, moves the break back to a blank or a clause end, and removes what it used from the front
 * of the text.
 */
#include "base/word_wrap.h"

namespace zorfe {
namespace {

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offset after `columns` characters of `text` (or its end).
std::size_t after_columns(std::string_view text, std::size_t columns) {
    std::size_t at = 0;
    for (std::size_t taken = 0; at < text.size(); ++at) {
        if (continues_character(text[at])) continue;
        // Stops at the first byte of the character after the last that fits, so a cut never splits
        // a character: with 2 columns, "aéb" gives 3.
        if (taken++ == columns) break;
    }
    return at;
}

}  // namespace

std::vector<std::string> wrap_words(std::string_view text, const WrapRule& rule) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::string_view indent = lines.empty() ? std::string_view() : rule.indent;
        // At least one column, even under an indent as wide as the line, or the loop would never
        // end.
        const std::size_t room = rule.width > indent.size() ? rule.width - indent.size() : 1;
        const std::size_t fits = after_columns(text, room);
        std::size_t end = fits;
        std::size_t next = fits;
        if (fits < text.size()) {
            // The last blank within the room, the one just past it included.
            const std::size_t blank = text.rfind(' ', fits);
            if (blank != std::string_view::npos && blank > 0) {
                end = blank;
                next = blank + 1;
            }
            if (rule.keep_clauses) {
                const std::size_t clause =
                    fits > 0 ? text.rfind("; ", fits - 1) : std::string_view::npos;
                // Takes precedence over a later blank: with 80 bytes fitting, a semicolon at
                // offset 39 or beyond wins, one at 38 does not.
                if (clause != std::string_view::npos && clause + 1 >= fits / 2) {
                    end = clause + 1;
                    next = clause + 2;
                }
            }
        }
        std::string line(indent);
        line += text.substr(0, end);
        while (line.size() > indent.size() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        text.remove_prefix(next);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return lines;
}

}  // namespace zorfe
