#include "header.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "shown_bytes.h"
#include "text_mode.h"

namespace zorfe {
namespace {

constexpr int kMaxLevelField = 32766;  // so that counting up stays within 16 bits

std::string number_text(int value) { return std::to_string(value); }

// The white space that separates items. A CR is not among it: text mode drops every CR
// before anything is read, so one inside a word leaves the word whole.
bool is_separator(char c) { return c == ' ' || (c >= '\t' && c <= '\f'); }

struct ParsedNumber {
    bool is_number = false;
    bool fits = false;  // within 16 bits; the header is rewritten, so a wider one would change
    int16_t value = 0;
};

// An optional sign and decimal digits, the whole item.
ParsedNumber parse_number(std::string_view item) {
    ParsedNumber parsed;
    std::size_t i = 0;
    const bool negative = !item.empty() && item[0] == '-';
    if (!item.empty() && (item[0] == '-' || item[0] == '+')) i = 1;
    if (i == item.size()) return parsed;
    long value = 0;
    for (; i < item.size(); ++i) {
        if (item[i] < '0' || item[i] > '9') return parsed;
        value = std::min(value * 10 + (item[i] - '0'), 1000000L);
    }
    if (negative) value = -value;
    parsed.is_number = true;
    parsed.fits = value >= INT16_MIN && value <= INT16_MAX;
    if (parsed.fits) parsed.value = static_cast<int16_t>(value);
    return parsed;
}

// Reads the stored bytes item by item, as text mode hands them over.
class Items {
public:
    Items(std::string_view bytes, bool whole) : bytes_(bytes), whole_(whole) {}

    enum class Got { item, end, more };

    Got next(std::string& item) {
        item.clear();
        while (pos_ < bytes_.size() && (is_separator(bytes_[pos_]) || bytes_[pos_] == '\r')) ++pos_;
        if (pos_ == bytes_.size()) return whole_ ? Got::end : Got::more;
        if (bytes_[pos_] == kCtrlZ) return Got::end;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_];
            if (is_separator(c) || c == kCtrlZ) return Got::item;
            if (c != '\r') item += c;
            ++pos_;
        }
        return whole_ ? Got::item : Got::more;
    }

    // Where the header ends: the rest of the nodes line, then its closing empty line when
    // there is one. Empty when more bytes are needed to tell; the text that follows on
    // the nodes line (shown in `extra`) makes it fail.
    std::optional<std::size_t> header_end(std::string& extra, bool& more) {
        more = false;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n' &&
               (is_separator(bytes_[pos_]) || bytes_[pos_] == '\r'))
            ++pos_;
        if (pos_ == bytes_.size()) {
            more = !whole_;
            return more ? std::nullopt : std::optional(pos_);
        }
        if (bytes_[pos_] == kCtrlZ) return pos_;
        if (bytes_[pos_] != '\n') {
            next(extra);
            return std::nullopt;
        }
        ++pos_;
        std::size_t after = pos_;
        while (after < bytes_.size() && bytes_[after] == '\r') ++after;
        if (after == bytes_.size() && !whole_) {
            more = true;
            return std::nullopt;
        }
        if (after < bytes_.size() && bytes_[after] == '\n') pos_ = after + 1;
        return pos_;
    }

private:
    std::string_view bytes_;
    bool whole_;
    std::size_t pos_ = 0;
};

HeaderRead failed(std::string what) {
    HeaderRead read;
    read.error = std::move(what);
    return read;
}

HeaderRead needs_more() {
    HeaderRead read;
    read.needs_more = true;
    return read;
}

HeaderRead read_header_from(std::string_view stored, bool whole, RoundState& state) {
    Items items(stored, whole);
    RoundState read = state;
    std::string item;

    // Takes the next item; an empty outcome means it was taken.
    auto next_item = [&]() -> std::optional<HeaderRead> {
        switch (items.next(item)) {
            case Items::Got::more:
                return needs_more();
            case Items::Got::end:
                return failed("the header is cut short");
            case Items::Got::item:
                break;
        }
        return std::nullopt;
    };
    // Takes the next number into `field`; an empty outcome means it was taken.
    auto number = [&](const char* what, int16_t& field) -> std::optional<HeaderRead> {
        if (auto stop = next_item()) return stop;
        const ParsedNumber parsed = parse_number(item);
        if (!parsed.is_number)
            return failed(std::string(what) + " " + shown_bytes(item, '"') + " is not a number");
        if (!parsed.fits)
            return failed(std::string(what) + " " + shown_bytes(item, '"') +
                          " is outside -32768..32767");
        field = parsed.value;
        return std::nullopt;
    };

    if (auto stop = number("the tournament number", read.tournament_number)) return *stop;
    if (auto stop = number("the number of entrants", read.entrant_count)) return *stop;
    if (read.entrant_count > kMaxEntrants)
        return failed("the header holds " + number_text(read.entrant_count) +
                      " entrants; at most " + number_text(kMaxEntrants) + " are allowed");
    if (read.entrant_count < 0)
        return failed("the number of entrants is " + number_text(read.entrant_count) +
                      "; it must be 0 to " + number_text(kMaxEntrants));
    for (int i = 0; i < read.entrant_count; ++i) {
        if (auto stop = next_item()) return *stop;
        const std::string who =
            "entrant " + number_text(i + 1) + "'s name " + shown_bytes(item, '"');
        if (item.size() > kMaxNameLength)
            return failed(who + " is longer than " + number_text(kMaxNameLength) + " characters");
        // The name field ends at a zero byte: the rest of the name would be lost.
        if (item.find('\0') != std::string::npos) return failed(who + " holds a zero byte");
        set_name(read.entrants[static_cast<std::size_t>(i)], item);
    }
    for (int i = read.entrant_count; i < kMaxEntrants; ++i)
        read.entrants[static_cast<std::size_t>(i)].fill('\0');
    if (auto stop = number("the level field", read.level_number)) return *stop;
    // Every run that reaches the file counts it, the creating run included, so 0 was never
    // written by a run; the top stops short of 32767 so that counting up stays in 16 bits.
    if (read.level_number < 1 || read.level_number > kMaxLevelField)
        return failed("the level field is " + number_text(read.level_number) +
                      "; it must be 1 to " + number_text(kMaxLevelField) +
                      " so that it can be counted up");
    if (auto stop = number("the number of nodes per level", read.nodes_per_level)) return *stop;
    if (read.nodes_per_level < 1 || read.nodes_per_level > kMaxNodes)
        return failed("nodes per level is " + number_text(read.nodes_per_level) +
                      "; it must be 1 to " + number_text(kMaxNodes));

    std::string extra;
    bool more = false;
    const std::optional<std::size_t> end = items.header_end(extra, more);
    if (more) return needs_more();
    // Rewriting the header would drop whatever else stands on its last line.
    if (!end)
        return failed("the line of the nodes per level goes on with " + shown_bytes(extra, '"'));

    HeaderRead result;
    result.ok = true;
    result.stored_length = *end;
    result.canonical =
        stored.substr(0, *end) == to_file_text(format_header(read, read.level_number));
    state = read;
    return result;
}

}  // namespace

std::string format_header(const RoundState& state, int16_t level_field) {
    std::string out =
        number_text(state.tournament_number) + ' ' + number_text(state.entrant_count) + ' ';
    const int names = std::clamp<int>(state.entrant_count, 0, kMaxEntrants);
    for (int i = 0; i < names; ++i) {
        out += name_text(state.entrants[static_cast<std::size_t>(i)]);
        out += ' ';
    }
    out += '\n' + number_text(level_field) + ' ' + number_text(state.nodes_per_level) + "\n\n";
    return out;
}

HeaderRead read_header(std::string_view stored, RoundState& state) {
    return read_header_from(stored, true, state);
}

HeaderRead read_header_prefix(std::string_view first_bytes, RoundState& state) {
    return read_header_from(first_bytes, false, state);
}

}  // namespace zorfe
