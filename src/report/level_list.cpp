#include "level_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "base/cp437.h"
#include "base/plural.h"
#include "base/shown_text.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

int nodes_of(const RoundContents& round) { return nodes_in_use(round.header); }

int entrants_of(const RoundContents& round) { return entrants_in_use(round.header); }

// A piece of text made once and copied whole, all its room at once: a copy of a size
// known when compiled is a few moves, where one of the text's own size is a call. The
// bytes past the text are written over by whatever follows it.
template <std::size_t kRoom>
struct Piece {
    std::array<char, kRoom> bytes{};
    std::size_t size = 0;
    Piece() = default;
    explicit Piece(std::string_view text) : size(std::min(text.size(), kRoom)) {
        std::memcpy(bytes.data(), text.data(), size);
    }
};

// The room the pieces need: a name is at most seven stored bytes, each at most three in
// UTF-8 (and escaped for JSON as a \u escape of six at most).
constexpr std::size_t kNameRoom = kMaxNameLength * 6 + 2;
using RowStart = Piece<64>;    // "  INDIGO  " and a name of one column per stored byte
using Heading = Piece<96>;     // "  Colour  Entrant", four colours, "  Total  Place  Bonus\n"
using JsonStart = Piece<128>;  // ,\n  {"colour": "INDIGO", "entrant": 13, "name": ..., "frags": [
using PlaceAndBonus = Piece<32>;  // , "place": 4, "bonus": 8}
static_assert(10 + kMaxNameLength * kMaxCp437Utf8 <= 64);
static_assert(17 + 4 * 7 + 21 + 1 <= 96);
static_assert(8 + 46 + kNameRoom + 12 <= 128);

// A frag cell's digits in the JSON with what follows them: ", " before the next cell,
// or the end of the list and the total's name after the last.
struct FragPiece {
    std::array<char, 16> bytes;
    uint8_t size;
};
constexpr FragPiece frag_piece(int value, std::string_view after) {
    FragPiece out{};
    std::size_t at = 0;
    if (value >= 10) out.bytes[at++] = static_cast<char>('0' + value / 10);
    out.bytes[at++] = static_cast<char>('0' + value % 10);
    for (char c : after) out.bytes[at++] = c;
    out.size = static_cast<uint8_t>(at);
    return out;
}
constexpr auto kFragThenComma = [] {
    std::array<FragPiece, kCellRange.high + 1> table{};
    for (int v = 0; v <= kCellRange.high; ++v)
        table[static_cast<std::size_t>(v)] = frag_piece(v, ", ");
    return table;
}();
constexpr auto kLastFrag = [] {
    std::array<FragPiece, kCellRange.high + 1> table{};
    for (int v = 0; v <= kCellRange.high; ++v)
        table[static_cast<std::size_t>(v)] = frag_piece(v, "], \"total\": ");
    return table;
}();

// A long round's listing is mostly small numbers: each level is written straight into a
// block made for its part of the round, its figures from tables made once. The block is
// left uninitialised, so that only what is written costs anything.
class LevelText {
public:
    // Room for a part of `runs` runs.
    explicit LevelText(int runs)
        : size_(kRunMost * static_cast<std::size_t>(std::max(runs, 1))),
          block_(static_cast<char*>(::operator new(size_))),
          next_(block_) {}
    ~LevelText() { ::operator delete(block_); }
    LevelText(const LevelText&) = delete;
    LevelText& operator=(const LevelText&) = delete;

    std::string_view text() const { return {block_, static_cast<std::size_t>(next_ - block_)}; }
    void clear() { next_ = block_; }

    void add(std::string_view text) {
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
    }
    void add(char c) { *next_++ = c; }
    template <std::size_t kRoom>
    [[gnu::always_inline]] void add(const Piece<kRoom>& piece) {
        std::memcpy(next_, piece.bytes.data(), kRoom);
        next_ += piece.size;
    }
    void blanks(std::size_t count) {
        std::memset(next_, ' ', count);
        next_ += count;
    }
    // As printf's "%d" writes it; a small value from the table of cells, as its digits
    // stand at the right of its cell.
    [[gnu::always_inline]] void number(int value) {
        if (value >= kTableLow && value <= kTableHigh) {
            const auto index = static_cast<std::size_t>(value - kTableLow);
            const std::size_t length = kCellLength[index];
            std::memcpy(next_, kCellTable[index].data() + kCellWidth - length, 8);
            next_ += length;
            return;
        }
        if (value > kTableHigh && value < 100000) {
            // A run number: its high digits from the table, its last three in place.
            const int high = value / 1000;
            const auto index = static_cast<std::size_t>(high - kTableLow);
            std::memcpy(next_, kCellTable[index].data() + kCellWidth - kCellLength[index], 8);
            next_ += kCellLength[index];
            const auto low = static_cast<std::size_t>(value - high * 1000 - kTableLow);
            std::memcpy(next_, kPadded[low].data(), 4);
            next_ += 3;
            return;
        }
        next_ = std::to_chars(next_, next_ + 16, value).ptr;
    }
    // Right-aligned in the seven columns of a table cell, as printf's "%7d" writes it:
    // never cut. The figures a level holds (frags, totals, places, bonuses, minutes) are
    // nearly all small: their cells are made once, and each is one copy; any other value
    // is written digit by digit.
    [[gnu::always_inline]] void cell(int value) {
        if (value >= kTableLow && value <= kTableHigh) {
            // Eight bytes for the speed of one copy; the eighth is written over next.
            std::memcpy(next_, kCellTable[static_cast<std::size_t>(value - kTableLow)].data(), 8);
            next_ += kCellWidth;
            return;
        }
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const auto length = static_cast<std::size_t>(end - digits);
        if (length < kCellWidth) blanks(kCellWidth - length);
        add(std::string_view(digits, length));
    }

    // A frag cell of the JSON and what follows it (see FragPiece).
    [[gnu::always_inline]] void frag(int value, bool last) {
        if (kCellRange.holds(value)) {
            const FragPiece& piece =
                (last ? kLastFrag : kFragThenComma)[static_cast<std::size_t>(value)];
            std::memcpy(next_, piece.bytes.data(), sizeof piece.bytes);
            next_ += piece.size;
            return;
        }
        number(value);
        add(last ? std::string_view("], \"total\": ") : std::string_view(", "));
    }

private:
    // Far above what one run takes: a line, four rows of seven figures and a name.
    static constexpr std::size_t kRunMost = 2048;
    static constexpr std::size_t kCellWidth = 7;
    static constexpr int kTableLow = -128;
    static constexpr int kTableHigh = 1023;
    static constexpr auto kCellTable = [] {
        // Sixteen bytes each, so that eight can be copied from any column of the seven.
        std::array<std::array<char, 16>, kTableHigh - kTableLow + 1> table{};
        for (int value = kTableLow; value <= kTableHigh; ++value) {
            auto& cell = table[static_cast<std::size_t>(value - kTableLow)];
            cell.fill(' ');
            int digit = static_cast<int>(kCellWidth);
            int rest = value < 0 ? -value : value;
            do {
                cell[static_cast<std::size_t>(--digit)] = static_cast<char>('0' + rest % 10);
                rest /= 10;
            } while (rest != 0);
            if (value < 0) cell[static_cast<std::size_t>(--digit)] = '-';
        }
        return table;
    }();
    // 0 to 999 as three digits with leading zeros, for the low digits of a larger number.
    static constexpr auto kPadded = [] {
        std::array<std::array<char, 4>, kTableHigh - kTableLow + 1> padded{};
        for (int value = 0; value < 1000; ++value)
            padded[static_cast<std::size_t>(value - kTableLow)] = {
                static_cast<char>('0' + value / 100), static_cast<char>('0' + value / 10 % 10),
                static_cast<char>('0' + value % 10), 0};
        return padded;
    }();
    // How many of a table cell's columns its figure takes.
    static constexpr auto kCellLength = [] {
        std::array<uint8_t, kTableHigh - kTableLow + 1> length{};
        for (std::size_t i = 0; i < length.size(); ++i) {
            std::size_t blanks = 0;
            while (kCellTable[i][blanks] == ' ') ++blanks;
            length[i] = static_cast<uint8_t>(kCellWidth - blanks);
        }
        return length;
    }();

private:
    std::size_t size_;
    char* block_;
    char* next_;
};

// Calls `write` with the count of nodes as a constant the compiler knows, so that each
// count gets loops of its own; a count outside 1..4 (never in a sound file) writes nothing.
template <typename Write>
void with_nodes(int nodes, Write&& write) {
    switch (nodes) {
        case 1:
            return write(std::integral_constant<int, 1>{});
        case 2:
            return write(std::integral_constant<int, 2>{});
        case 3:
            return write(std::integral_constant<int, 3>{});
        case 4:
            return write(std::integral_constant<int, 4>{});
        default:
            return;
    }
}

// What every level of the round shares, made once: the names as they are written and the
// table's heading. A level then costs its own figures only, whatever the round's length.
class LevelWriter {
public:
    explicit LevelWriter(const RoundContents& round) : nodes_(nodes_of(round)) {
        const int entrants = entrants_of(round);
        for (int i = 0; i < entrants; ++i) {
            const std::string_view stored = name_text(round.header.entrants[i]);
            // One column per stored byte.
            names_[i] =
                name_utf8(stored) + std::string(stored.size() < 7 ? 7 - stored.size() : 0, ' ');
            json_names_[i] = json_string(name_utf8(stored));
        }
        for (int i = entrants; i <= kMaxEntrants; ++i) {
            names_[i] = std::string(7, ' ');
            json_names_[i] = "\"\"";
        }
        // Each row of the table begins with its colour and its entrant's name.
        for (int slot = 0; slot < nodes_; ++slot) {
            const std::string_view label = kColourLabel[slot];
            for (int i = 0; i <= kMaxEntrants; ++i)
                row_starts_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(i)] = RowStart(
                    "  " + std::string(label) + std::string(8 - label.size(), ' ') + names_[i]);
            // And in the JSON each colour with its entrant, up to the frags.
            for (int i = 0; i < kMaxEntrants; ++i)
                json_starts_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(i)] =
                    JsonStart(std::string(slot ? ",\n      " : "\n      ") + "{\"colour\": \"" +
                              std::string(label) + "\", \"entrant\": " + std::to_string(i) +
                              ", \"name\": " + json_names_[i] + ", \"frags\": [");
        }
        // A colour's place and bonus end its JSON: every pair of them, made once.
        for (int place = kPlaceRange.low; place <= kPlaceRange.high; ++place)
            for (int bonus = kBonusRange.low; bonus <= kBonusRange.high; ++bonus)
                place_and_bonus_[static_cast<std::size_t>(place - kPlaceRange.low)]
                                [static_cast<std::size_t>(bonus - kBonusRange.low)] =
                                    PlaceAndBonus(", \"place\": " + std::to_string(place) +
                                                  ", \"bonus\": " + std::to_string(bonus) + "}");
        std::string heading = "  Colour  Entrant";
        for (int column = 0; column < nodes_; ++column)
            heading.append(7 - kColourLabel[column].size(), ' ').append(kColourLabel[column]);
        heading_ = Heading(heading + "  Total  Place  Bonus\n");
    }

    void text(int run, const StoredLevel* level, LevelText& text) const {
        text.add("Level ");
        text.number(run);
        if (!level) {
            text.add(": abandoned, no results recorded\n");
            return;
        }
        const LevelResult& result = level->result;
        text.add(": ");
        text.number(result.minutes);
        text.add(result.minutes == 1 ? " minute\n" : " minutes\n");
        text.add(heading_);
        // With the count of nodes known to the compiler, a row is a run of copies.
        with_nodes(nodes_, [&](auto nodes) { rows<nodes()>(result, text); });
    }

    template <int kNodes>
    void rows(const LevelResult& result, LevelText& text) const {
        for (int slot = 0; slot < kNodes; ++slot) {
            text.add(row_starts_[static_cast<std::size_t>(slot)][entrant(result.entrant[slot])]);
            for (int column = 0; column < kNodes; ++column) text.cell(result.frags[slot][column]);
            text.cell(result.totals[slot]);
            text.cell(result.place[slot]);
            text.cell(result.bonus[slot]);
            text.add('\n');
        }
    }

    void json(int run, const StoredLevel* level, LevelText& text) const {
        text.add(run > 1 ? ",\n    {\"level\": " : "\n    {\"level\": ");
        text.number(run);
        if (!level) {
            text.add(", \"abandoned\": true}");
            return;
        }
        const LevelResult& result = level->result;
        text.add(", \"abandoned\": false, \"minutes\": ");
        text.number(result.minutes);
        text.add(", \"colours\": [");
        with_nodes(nodes_, [&](auto nodes) { colours<nodes()>(result, text); });
        text.add("\n    ]}");
    }

    template <int kNodes>
    void colours(const LevelResult& result, LevelText& text) const {
        for (int slot = 0; slot < kNodes; ++slot) {
            const int index = result.entrant[slot];
            if (index >= 0 && index < kMaxEntrants) {
                text.add(
                    json_starts_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(index)]);
            } else {
                text.add(slot ? ",\n      {\"colour\": \"" : "\n      {\"colour\": \"");
                text.add(kColourLabel[slot]);
                text.add("\", \"entrant\": ");
                text.number(index);
                text.add(", \"name\": ");
                text.add(json_names_[entrant(index)]);
                text.add(", \"frags\": [");
            }
            for (int column = 0; column < kNodes; ++column)
                text.frag(result.frags[slot][column], column == kNodes - 1);
            text.number(result.totals[slot]);
            const int place = result.place[slot];
            const int bonus = result.bonus[slot];
            if (kPlaceRange.holds(place) && kBonusRange.holds(bonus)) {
                text.add(place_and_bonus_[static_cast<std::size_t>(place - kPlaceRange.low)]
                                         [static_cast<std::size_t>(bonus - kBonusRange.low)]);
            } else {
                text.add(", \"place\": ");
                text.number(place);
                text.add(", \"bonus\": ");
                text.number(bonus);
                text.add('}');
            }
        }
    }

    const std::string& json_name(int index) const { return json_names_[entrant(index)]; }

private:
    // A name the header does not hold (never in a sound file) is written as an empty one.
    static std::size_t entrant(int index) {
        return index >= 0 && index < kMaxEntrants ? static_cast<std::size_t>(index) : kMaxEntrants;
    }

    int nodes_;
    std::array<std::string, kMaxEntrants + 1> names_;
    std::array<std::string, kMaxEntrants + 1> json_names_;
    std::array<std::array<RowStart, kMaxEntrants + 1>, kMaxNodes> row_starts_;
    std::array<std::array<JsonStart, kMaxEntrants>, kMaxNodes> json_starts_;
    std::array<std::array<PlaceAndBonus, kBonusRange.high - kBonusRange.low + 1>,
               kPlaceRange.high - kPlaceRange.low + 1>
        place_and_bonus_;
    Heading heading_;
};

// A round is written a part of this many runs at a time into one block that each part
// uses again: the block's pages are touched once, and a part of even a one-node round
// (some 80 KB) is longer than the writer's own block, so it goes out without being copied.
constexpr int kRunsPerPart = 512;

// Writes each run in order, with its level or none for a run that was abandoned (the
// levels are in run order).
template <typename Write>
void write_runs(const RoundContents& round, TextOut& out, Write write) {
    LevelText text(std::min(round.runs, kRunsPerPart));
    auto next = round.levels.begin();
    for (int first = 1; first <= round.runs; first += kRunsPerPart) {
        const int last = std::min(round.runs, first + kRunsPerPart - 1);
        text.clear();
        for (int run = first; run <= last; ++run) {
            while (next != round.levels.end() && next->run < run) ++next;
            const bool recorded = next != round.levels.end() && next->run == run;
            write(run, recorded ? &*next : nullptr, text);
        }
        out << text.text();
    }
}

}  // namespace

void write_level_text(const RoundContents& round, int run, TextOut& out) {
    const auto level = std::find_if(round.levels.begin(), round.levels.end(),
                                    [run](const StoredLevel& l) { return l.run == run; });
    LevelText text(1);
    LevelWriter(round).text(run, level == round.levels.end() ? nullptr : &*level, text);
    out << text.text();
}

void write_levels_text(const std::string& file, const RoundContents& round, TextOut& out) {
    const int levels = static_cast<int>(round.levels.size());
    out << shown_text(file) << ": tournament " << round.header.tournament_number << ", "
        << plural(round.header.entrant_count, "entrant", "entrants") << ", "
        << plural(round.header.nodes_per_level, "node", "nodes") << " per level, "
        << plural(round.runs, "run", "runs") << ", " << plural(levels, "level", "levels")
        << " recorded\n";
    const LevelWriter writer(round);
    write_runs(round, out, [&](int run, const StoredLevel* level, LevelText& text) {
        text.add('\n');
        writer.text(run, level, text);
    });
}

// The JSON listing's layout (docs/json-layouts.md): it goes up whenever a key changes
// meaning or goes away; a key added leaves it as it is.
constexpr int kLevelsJsonLayoutVersion = 1;

void write_levels_json(const RoundContents& round, TextOut& out) {
    const LevelWriter writer(round);
    out << "{\n  \"layout_version\": " << kLevelsJsonLayoutVersion
        << ",\n  \"tournament\": " << round.header.tournament_number << ",\n  \"entrants\": [";
    for (int i = 0; i < entrants_of(round); ++i) out << (i ? ", " : "") << writer.json_name(i);
    out << "],\n  \"nodes_per_level\": " << round.header.nodes_per_level
        << ",\n  \"runs\": " << round.runs << ",\n  \"levels\": [";
    write_runs(round, out, [&](int run, const StoredLevel* level, LevelText& text) {
        writer.json(run, level, text);
    });
    out << (round.runs > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

}  // namespace zorfe
