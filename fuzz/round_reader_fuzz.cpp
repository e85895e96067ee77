// Fuzzes the round-file reader. Any bytes: the reader must not crash, hang or read out of
// bounds, every problem must name a line of the file in printable text, its fast paths
// must read the file exactly as its careful reading does (in both of its scopes, and the
// layout masks of every processor alike), a read through a small buffer in small pieces
// must give exactly what a read of the whole gives, and a file it accepts must be exactly
// what the writer writes for the contents read, so that nothing --check would report gets
// through. Bytes after a leading 0xFF instead describe a round that the writer writes out;
// the reader must accept that file and read back the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "report/standings.h"
#include "report/standings_tally.h"
#include "roundfile/header.h"
#include "roundfile/level_block.h"
#include "roundfile/round_reader.h"
#include "roundfile/round_reader_fast.h"
#include "roundfile/text_mode.h"

namespace zorfe {
namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "round reader fuzz: %s\n", what);
    std::abort();
}

std::string rewritten(const RoundContents& round) {
    std::string text = format_header(round.header, round.header.level_number);
    std::size_t next = 0;
    for (int run = 1; run <= round.runs; ++run) {
        if (run > 1) text += kLevelSeparator;
        if (next < round.levels.size() && round.levels[next].run == run)
            text += format_level_block(round.levels[next++].result, round.header.nodes_per_level);
    }
    require(next == round.levels.size(), "two blocks in one run were accepted");
    return to_file_text(text);
}

bool same_header(const RoundState& a, const RoundState& b) {
    if (a.tournament_number != b.tournament_number || a.entrant_count != b.entrant_count ||
        a.level_number != b.level_number || a.nodes_per_level != b.nodes_per_level)
        return false;
    for (int i = 0; i < a.entrant_count; ++i)
        if (name_text(a.entrants[i]) != name_text(b.entrants[i])) return false;
    return true;
}

// The limits of the contents, restated here so that a reader that lets a value through
// is caught even though the value would be written back unchanged.
void require_within_limits(const RoundContents& round) {
    const RoundState& header = round.header;
    require(header.tournament_number >= 0, "a negative tournament number was accepted");
    require(header.entrant_count >= 0 && header.entrant_count <= kMaxEntrants,
            "an entrant count out of range was accepted");
    for (int i = 0; i < header.entrant_count; ++i) {
        const std::size_t length = name_text(header.entrants[i]).size();
        require(length >= 1 && length <= kMaxNameLength, "a name out of range was accepted");
    }
    require(header.nodes_per_level >= 1 && header.nodes_per_level <= kMaxNodes,
            "nodes per level out of range were accepted");
    require(header.level_number >= 1 &&
                round.levels.size() <= static_cast<std::size_t>(header.level_number),
            "a level field below the blocks was accepted");
    require(round.runs >= 1, "a file without a run was accepted");
    const int nodes = header.nodes_per_level;
    for (const StoredLevel& level : round.levels) {
        const LevelResult& result = level.result;
        require(level.run >= 1 && level.run <= round.runs, "a block outside the runs");
        for (int slot = 0; slot < nodes; ++slot) {
            require(result.entrant[slot] >= 0 && result.entrant[slot] < header.entrant_count,
                    "an entrant index outside the table was accepted");
            int total = 0;
            for (int column = 0; column < nodes; ++column) {
                const int cell = result.frags[slot][column];
                require(cell >= 0 && cell <= 99, "a cell out of range was accepted");
                total += column == slot ? -cell : cell;
            }
            require(result.totals[slot] == total, "a wrong row total was accepted");
            require(result.place[slot] >= 1 && result.place[slot] <= 4,
                    "a place out of range was accepted");
            require(result.bonus[slot] >= 2 && result.bonus[slot] <= 8,
                    "a bonus out of range was accepted");
        }
    }
}

// Hands out the bytes in pieces of changing sizes, as a pipe might.
class PieceSource : public ByteSource {
public:
    explicit PieceSource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const std::size_t piece = 1 + (pos_ * 7 + bytes_.size()) % 23;
        const std::size_t n = std::min({size, piece, bytes_.size() - pos_});
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Everything a streamed read hands out, the levels past its report's end included.
struct Handed : RoundHandler {
    void level(const StoredLevel& read) override { levels.push_back(read); }
    void problem(const RoundProblem& read) override { problems.push_back(read); }
    std::vector<StoredLevel> levels;
    std::vector<RoundProblem> problems;
};

bool same_level(const StoredLevel& a, const StoredLevel& b) {
    return a.line == b.line && a.run == b.run && a.result.minutes == b.result.minutes &&
           a.result.entrant == b.result.entrant && a.result.frags == b.result.frags &&
           a.result.totals == b.result.totals && a.result.place == b.result.place &&
           a.result.bonus == b.result.bonus;
}

bool same_problems(const std::vector<RoundProblem>& a, const std::vector<RoundProblem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].line != b[i].line || a[i].what != b[i].what || a[i].reach != b[i].reach)
            return false;
    return true;
}

// A line longer than the buffer is read through the reader's digest of it, a stretch as
// the writer writes it by a fast path straight from the bytes: the outcome must depend on
// neither, in either scope.
void require_same_when_streamed(std::string_view bytes, const RoundRead& whole, ReadScope scope) {
    for (std::size_t buffer : {16u, 61u, 700u, 5000u}) {
        PieceSource source(bytes);
        Handed handed;
        const RoundScan scan = read_round(source, handed, ReadOptions{scope}, buffer);
        const std::vector<StoredLevel>& levels = handed.levels;
        require(same_problems(handed.problems, whole.problems),
                "a streamed read gives other problems");
        require(scan.runs == whole.round.runs, "a streamed read gives other runs");
        require(scope == ReadScope::layout ||
                    (scan.levels == whole.round.levels.size() && levels.size() >= scan.levels),
                "a streamed read gives other levels");
        for (std::size_t i = 0; i < std::min(scan.levels, levels.size()); ++i)
            require(same_level(levels[i], whole.round.levels[i]), "a streamed level differs");
    }
}

// The careful reading alone and the reading with its fast paths give the same, in both
// scopes; so does the layout's fast path with every way of looking at the bytes.
void require_paths_agree(std::string_view bytes) {
    for (ReadScope scope : {ReadScope::everything, ReadScope::layout}) {
        const RoundRead careful = read_round(bytes, ReadOptions{scope, true});
        const RoundRead fast = read_round(bytes, ReadOptions{scope, false});
        require(same_problems(careful.problems, fast.problems),
                "the fast paths give other problems than the careful reading");
        require(careful.round.runs == fast.round.runs &&
                    same_header(careful.round.header, fast.round.header),
                "the fast paths give other runs or another header");
        require(careful.round.levels.size() == fast.round.levels.size(),
                "the fast paths give other levels");
        for (std::size_t i = 0; i < careful.round.levels.size(); ++i)
            require(same_level(careful.round.levels[i], fast.round.levels[i]),
                    "the fast paths read a level otherwise");
        require_same_when_streamed(bytes, careful, scope);
    }
    for (int nodes = 1; nodes <= kMaxNodes; ++nodes) {
        for (bool after_block : {false, true}) {
            using fast_read::ByteMasks;
            const auto plain = fast_read::plain_runs(bytes.data(), bytes.size(), nodes, after_block,
                                                     ByteMasks::plain);
            for (ByteMasks masks : {ByteMasks::sse2, ByteMasks::avx2}) {
                const auto other =
                    fast_read::plain_runs(bytes.data(), bytes.size(), nodes, after_block, masks);
                require(other.bytes == plain.bytes && other.lines == plain.lines &&
                            other.blocks == plain.blocks && other.separators == plain.separators,
                        "the layout masks of two processors take other runs");
            }
        }
    }
}

void check_any_bytes(std::string_view bytes) {
    const RoundRead read = read_round(bytes);
    require_paths_agree(bytes);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    require(read.problems.size() <= kMaxProblems + 1, "too many problems");
    for (const RoundProblem& problem : read.problems) {
        require(problem.line >= 1 && problem.line <= lines, "a problem outside the file");
        require(!problem.what.empty(), "a problem without a message");
        for (char c : problem.what)
            require(c >= 0x20 && c < 0x7F, "a message with a byte that is not printable");
    }
    if (!read.ok()) return;

    require_within_limits(read.round);
    const std::string again = rewritten(read.round);
    const bool ends_in_ctrl_z = !bytes.empty() && bytes.back() == kCtrlZ;
    require(bytes == again || (ends_in_ctrl_z && bytes.substr(0, bytes.size() - 1) == again),
            "an accepted file is not what the writer writes");

    // What a recording run reads of an accepted file: the same header, and nothing that
    // stops it or that it would have to tell.
    const RoundRead layout = read_round(bytes, ReadOptions{ReadScope::layout});
    require(layout.problems.empty(), "a recording run finds a problem in an accepted file");
    require(same_header(layout.round.header, read.round.header),
            "a recording run reads another header");

    // Added up as --standings adds up each file, as its reader hands it out.
    StandingsBuilder builder(StandingsDetail::totals, {});
    RoundTallier tallier(builder.needs());
    PieceSource source(bytes);
    const RoundScan scan = read_round(source, tallier);
    require(scan.ok(), "a file read whole without a problem has one when streamed");
    builder.add_round("fuzz", tallier.finish(scan));
    const Standings standings = builder.finish();
    for (const EntrantStanding& entrant : standings.entrants)
        require(entrant.frags == entrant.frags_on_others - entrant.self_frags,
                "frags are not frags on others less self-frags");
}

// Reads the describing bytes one at a time; zero once they run out.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned next() { return pos_ < size_ ? data_[pos_++] : 0u; }
    int below(int limit) { return static_cast<int>(next() % static_cast<unsigned>(limit)); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void check_written_round(Bytes in) {
    RoundState state;
    state.tournament_number = static_cast<int16_t>((in.next() << 8 | in.next()) & 0x7FFF);
    state.entrant_count = static_cast<int16_t>(in.below(kMaxEntrants + 1));
    for (int i = 0; i < state.entrant_count; ++i) {
        std::string name(static_cast<std::size_t>(1 + in.below(kMaxNameLength)), 'A');
        for (char& c : name) {
            const auto byte = static_cast<char>(in.next());
            // A name is a word; the writer takes no zero byte and no Ctrl-Z in it either.
            const bool usable =
                byte != '\0' && byte != kCtrlZ && byte != ' ' && !(byte >= '\t' && byte <= '\r');
            c = usable ? byte : static_cast<char>('A' + (static_cast<unsigned char>(byte) % 26));
        }
        set_name(state.entrants[i], name);
    }
    state.nodes_per_level = static_cast<int16_t>(1 + in.below(kMaxNodes));
    const int nodes = state.nodes_per_level;
    const int runs = 1 + in.below(24);
    std::vector<LevelResult> levels;
    std::string text;
    for (int run = 1; run <= runs; ++run) {
        if (run > 1) text += kLevelSeparator;
        if (state.entrant_count == 0 || in.below(3) == 0) continue;  // abandoned
        LevelResult result;
        result.minutes = static_cast<int16_t>(in.next() << 8 | in.next());
        for (int slot = 0; slot < nodes; ++slot) {
            result.entrant[slot] = static_cast<int16_t>(in.below(state.entrant_count));
            int total = 0;
            for (int column = 0; column < nodes; ++column) {
                const int cell = in.below(100);
                result.frags[slot][column] = static_cast<int16_t>(cell);
                total += column == slot ? -cell : cell;
            }
            result.totals[slot] = static_cast<int16_t>(total);
            result.place[slot] = static_cast<int16_t>(1 + in.below(4));
            result.bonus[slot] = static_cast<int16_t>(2 + in.below(7));
        }
        text += format_level_block(result, nodes);
        levels.push_back(result);
    }
    // A header update that went no further than the header leaves the field one ahead;
    // never more (the reader refuses a field further ahead, which no run leaves).
    const auto level_field = static_cast<int16_t>(runs + in.below(2));
    std::string bytes = to_file_text(format_header(state, level_field) + text);
    if (in.below(2)) bytes += kCtrlZ;

    const RoundRead read = read_round(bytes);
    for (const RoundProblem& problem : read.problems)
        std::fprintf(stderr, "%zu: %s\n", problem.line, problem.what.c_str());
    require(read.ok(), "a file that the writer writes has a problem");
    require_paths_agree(bytes);
    state.level_number = level_field;
    require(same_header(read.round.header, state), "the header read back differs");
    require(read.round.runs == runs, "the runs read back differ");
    require(read.round.levels.size() == levels.size(), "the levels read back differ");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelResult& a = levels[i];
        const LevelResult& b = read.round.levels[i].result;
        require(a.minutes == b.minutes && a.entrant == b.entrant && a.frags == b.frags &&
                    a.totals == b.totals && a.place == b.place && a.bonus == b.bonus,
                "a level read back differs");
    }
}

}  // namespace
}  // namespace zorfe

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == 0xFF) {
        zorfe::check_written_round(zorfe::Bytes(data + 1, size - 1));
    } else {
        zorfe::check_any_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
