// The one reader's layout pass: the header, then the runs, their level separators and
// where their blocks stand, taking each stretch that is exactly as the writer writes it
// through a fast path (round_reader_fast.h) and handing the rest to the careful block
// reader (round_block_reader.h); and the report put together at the end, in line order.
// The lines themselves come from round_lines.h, their items from round_items.h.
#include "round_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "round_block_reader.h"
#include "round_items.h"
#include "round_lines.h"
#include "round_problems.h"
#include "round_reader_fast.h"

namespace zorfe {
namespace {

using namespace round_read;

// The report stops at kMaxProblems in all, and the problems that text mode hides (up to
// five, known only at the end of the bytes) count among them. So the reader notes where
// it would have stopped with room for one, two, ... fewer of its own.
struct StopPoint {
    bool reached = false;
    int runs = 0;
    std::size_t levels = 0;
    std::size_t next_line = 0;
};
constexpr std::size_t kHiddenKinds = 5;

// With the whole file at hand a fast path is taken only with this many bytes of it: the
// rest of a buffer is first filled up, so that only the end of the file is left to the
// careful reading.
constexpr std::size_t kPlainReach = 4096;

class Reader {
public:
    Reader(Lines& lines, Problems& problems, RoundScan& scan, RoundHandler& handler,
           const ReadOptions& options)
        : state_{lines, problems, scan, handler, options.scope == ReadScope::everything},
          lines_(lines),
          problems_(problems),
          scan_(scan),
          handler_(handler),
          everything_(state_.everything),
          fast_(!options.careful_only),
          blocks_(state_) {}

    void read() {
        const bool nodes_known = read_header();
        handler_.header(header_);
        if (!nodes_known) return;
        read_runs();
        if (level_field_ && !problems_.full() &&
            scan_.levels > static_cast<std::size_t>(*level_field_)) {
            problems_.add(2, problem::level_field_below_blocks(*level_field_, scan_.levels),
                          ProblemReach::misplaces);
        }
        if (level_field_ && !problems_.full() && *level_field_ > scan_.runs + 1) {
            problems_.add(2, problem::level_field_ahead_of_runs(*level_field_, scan_.runs),
                          ProblemReach::misplaces);
        }
    }

    // Where the reader stopped with room for `fewer` problems less than its own limit.
    const StopPoint& stop_point(std::size_t fewer) const { return stops_[fewer]; }

    // The lines of the header: 3, or 2 when its closing empty line is missing.
    std::size_t header_lines() const { return header_lines_; }

private:
    bool header_cut_short(int lines_read) {
        if (lines_read == 0) {
            problems_.add(1, problem::no_header(), kHeader);
        } else {
            problems_.add(lines_.last_number(), problem::header_cut_short(lines_read), kHeader);
        }
        return false;
    }

    // False when the nodes per level are not known, since no block can be read then.
    bool read_header() {
        if (lines_.at_end()) return header_cut_short(0);
        read_header_line_1(lines_.take());
        if (lines_.at_end()) return header_cut_short(1);
        const bool nodes_known = read_header_line_2(lines_.take());
        header_lines_ = 2;
        if (lines_.at_end()) {
            // Only the closing empty line is missing, and the file ends: a run writes the
            // header again with it.
            scan_.header_bytes = lines_.next_offset();
            problems_.add(2, problem::header_cut_short(2), kMended);
            return false;
        }
        if (is_blank(lines_.peek().text)) {
            if (!lines_.peek().text.empty())
                problems_.add(3, problem::header_closing_line_blank(), kMended);
            lines_.take();
            state_.closing_line = 3;
            header_lines_ = 3;
        } else {
            // Left for the blocks: most likely the empty line is missing and a block begins.
            // A run writes the header again with it.
            problems_.add(3, problem::header_not_closed(), kMended);
        }
        scan_.header_bytes = lines_.next_offset();
        return nodes_known;
    }

    void read_header_line_1(const Line& line) {
        const auto items = read_items(problems_, 1, line, true, kMended);
        RoundState& header = header_;
        if (items.size() < 2) {
            problems_.add(1, problem::header_line_1_items(items.size()), kHeader);
            return;
        }
        if (auto tournament = number_at(problems_, 1, {field::kTournament}, items, 0, kHeader)) {
            if (*tournament < 0)
                problems_.add(1, problem::tournament_negative(*tournament), kValue);
            header.tournament_number = static_cast<int16_t>(*tournament);
        }
        const std::size_t names = items.size() - 2;
        const Field count_field{field::kEntrantCount};
        if (auto count = number_at(problems_, 1, count_field, items, 1, kHeader)) {
            if (within(problems_, 1, count_field, *count, kEntrantCountRange, kHeader)) {
                header.entrant_count = static_cast<int16_t>(*count);
                state_.entrant_count = *count;
                if (names != static_cast<std::size_t>(*count)) {
                    problems_.add(
                        1, problem::names_for_entrants(static_cast<std::size_t>(*count), names),
                        kHeader);
                }
            }
        }
        for (std::size_t i = 0; 2 + i < items.kept_count && !problems_.full(); ++i) {
            const std::string_view name = items[2 + i];
            if (name.size() > static_cast<std::size_t>(kMaxNameLength)) {
                problems_.add(1, problem::name_too_long(name), kHeader);
            } else if (name.find('\0') != std::string_view::npos) {
                problems_.add(1, problem::name_zero_byte(name), kHeader);
            } else if (i < static_cast<std::size_t>(kMaxEntrants)) {
                set_name(header.entrants[i], name);
            }
        }
    }

    bool read_header_line_2(const Line& line) {
        const auto items = read_items(problems_, 2, line, false, kMended);
        if (items.size() != 2) {
            problems_.add(2, problem::header_line_2_items(items.size()), kHeader);
            return false;
        }
        RoundState& header = header_;
        if (auto level = number_at(problems_, 2, {field::kLevelField}, items, 0, kHeader)) {
            if (*level < 1) {
                problems_.add(2, problem::level_field_not_a_count(*level), kHeader);
            } else {
                level_field_ = *level;
            }
            header.level_number = static_cast<int16_t>(*level);
        }
        const Field nodes_field{field::kNodes};
        auto nodes = number_at(problems_, 2, nodes_field, items, 1, kHeader);
        if (!nodes || !within(problems_, 2, nodes_field, *nodes, kNodesRange, kHeader))
            return false;
        header.nodes_per_level = static_cast<int16_t>(*nodes);
        state_.nodes = *nodes;
        return true;
    }

    bool stops_here(int run) {
        if (problems_.size() + kHiddenKinds < kMaxProblems) return false;
        for (std::size_t fewer = 0; fewer <= kHiddenKinds; ++fewer) {
            StopPoint& stop = stops_[fewer];
            if (!stop.reached && problems_.size() + fewer >= kMaxProblems)
                stop = {true, run, scan_.levels, lines_.next_number()};
        }
        return problems_.full();
    }

    // After the header: the first run's block, or nothing; then for each later run the
    // level separator and its block, or nothing. So between two blocks stand the earlier
    // block's own empty line and two per separator: an odd number, never just one.
    void read_runs() {
        int run = 1;
        bool after_block = false;
        while (!stops_here(run)) {
            if (fast_ && (everything_ ? read_written_run(run, after_block)
                                      : read_plain_runs(run, after_block)))
                continue;
            const std::size_t first_empty = lines_.next_number();
            std::size_t empty = 0;
            while (!lines_.at_end() && is_blank(lines_.peek().text)) {
                if (!lines_.peek().text.empty())
                    problems_.add(lines_.next_number(), problem::blank_for_empty_line(), kValue);
                lines_.take();
                ++empty;
            }
            if (empty % 2 == 1) {
                const bool closed = state_.closing_line != 0;
                problems_.add(closed ? state_.closing_line : first_empty,
                              problem::empty_lines_in_a_row(empty + (closed ? 1 : 0)), kLayout);
            }
            run += static_cast<int>(empty / 2);
            if (lines_.at_end()) break;
            if (after_block && empty == 0)
                problems_.add(lines_.next_number(), problem::block_without_separator(), kLayout);
            blocks_.read(run);
            after_block = true;
        }
        scan_.runs = run;
    }

    // The level separators of the runs up to the next block and the block itself, when
    // they are exactly as the writer writes them: read in one go from the raw bytes, with
    // the same outcome as the careful reading below, which takes everything else.
    bool read_written_run(int& run, bool& after_block) {
        if (state_.entrant_count < 1) return false;
        const std::string_view raw = lines_.raw_ahead(kPlainReach);
        if (raw.size() < fast_read::kBlockReach) return false;
        const char* const begin = raw.data();
        const char* p = begin;
        fast_read::RawLineEnds ends;
        while (p[0] == '\n' || (p[0] == '\r' && p[1] == '\n')) {
            if (ends.lines == fast_read::kBlockReach / 4) return false;
            p = ends.end_line(p);
        }
        const std::size_t empty = ends.lines;
        if (empty % 2 != 0 || (after_block && empty == 0)) return false;
        StoredLevel level;
        const char* end =
            fast_read::written_block(p, state_.nodes, state_.entrant_count, level.result, ends);
        if (!end) return false;
        level.line = lines_.next_number() + empty;
        level.run = run + static_cast<int>(empty / 2);
        lines_.take_raw(static_cast<std::size_t>(end - begin), ends.lines, ends.lf_alone,
                        ends.first_lf_alone);
        run = level.run;
        state_.closing_line = lines_.last_number();
        after_block = true;
        state_.hand_out(level);
        return true;
    }

    // The layout alone: as many runs as are laid out exactly as the writer lays them out,
    // taken in one go, with the outcome that the careful reading below would give them.
    bool read_plain_runs(int& run, bool& after_block) {
        const std::string_view raw = lines_.raw_ahead(kPlainReach);
        const fast_read::PlainRuns plain =
            fast_read::plain_runs(raw.data(), raw.size(), state_.nodes, after_block);
        if (plain.blocks == 0) return false;
        lines_.take_raw(plain.bytes, plain.lines, 0, 0);
        run += plain.separators;
        scan_.levels += plain.blocks;
        state_.closing_line = lines_.last_number();
        after_block = true;
        return true;
    }

    ReadState state_;
    Lines& lines_;
    Problems& problems_;
    RoundScan& scan_;
    RoundState header_;
    RoundHandler& handler_;
    const bool everything_;
    const bool fast_;
    BlockReader blocks_;
    std::optional<int> level_field_;
    std::size_t header_lines_ = 0;
    std::array<StopPoint, kHiddenKinds + 1> stops_{};
};

// What text mode hides, each told once at its first line. For a recording run (which
// writes the header again) the part of it in the header is told apart from the rest.
void add_hidden(std::vector<RoundProblem>& list, const Lines::Hidden& hidden,
                std::string (*what)(std::size_t), ProblemReach in_body, bool split,
                std::size_t header_lines) {
    if (hidden.count == 0) return;
    const std::size_t in_header = hidden.count_within(header_lines);
    const std::size_t after = hidden.count - in_header;
    if (!split) {
        list.push_back(
            {hidden.first_line, what(hidden.count), after > 0 ? in_body : ProblemReach::mended});
        return;
    }
    if (in_header > 0) list.push_back({hidden.first_line, what(in_header), ProblemReach::mended});
    if (after > 0) list.push_back({hidden.first_after(header_lines), what(after), in_body});
}

RoundScan read_lines(Lines& lines, RoundHandler& handler, const ReadOptions& options) {
    RoundScan scan;
    if (lines.empty_input()) {
        scan.read_error = lines.read_error();
        handler.header(RoundState{});
        handler.problem({1, problem::empty_file(), ProblemReach::unreadable});
        scan.problems = 1;
        return scan;
    }
    Problems own;
    Reader reader(lines, own, scan, handler, options);
    reader.read();
    const std::size_t reader_end = lines.next_number();
    lines.drain();
    scan.read_error = lines.read_error();
    scan.readable_bytes = lines.readable_end();

    // What text mode hides comes first on its line, then the reader's own problems as
    // far as the limit leaves room for them.
    std::vector<RoundProblem> list;
    const std::size_t line_after = lines.complete_lines() + 1;
    const bool split = options.scope == ReadScope::layout;
    add_hidden(list, lines.lf_alone(), problem::lf_alone, ProblemReach::stays, split,
               reader.header_lines());
    add_hidden(list, lines.stray_cr(), problem::stray_carriage_return, ProblemReach::misplaces,
               split, reader.header_lines());
    if (lines.data_after_ctrl_z()) {
        list.push_back({line_after, problem::data_after_ctrl_z(),
                        lines.only_ctrl_z_after() ? ProblemReach::mended : ProblemReach::hides});
    }
    const std::size_t room = kMaxProblems - list.size();
    const StopPoint& stop = reader.stop_point(list.size());
    std::vector<RoundProblem>& mine = own.list();
    if (mine.size() > room) mine.resize(room);
    for (RoundProblem& problem : mine) list.push_back(std::move(problem));
    std::size_t stopped_at = reader_end;
    if (stop.reached) {
        scan.runs = stop.runs;
        scan.levels = stop.levels;
        stopped_at = stop.next_line;
    }
    if (list.size() < kMaxProblems && lines.last_line_open())
        list.push_back({line_after, problem::last_line_open(), ProblemReach::misplaces});
    // In line order, problems of one line as they were found: a hundred at most, so each
    // is simply moved back past those that belong after it.
    for (std::size_t i = 1; i < list.size(); ++i)
        for (std::size_t j = i; j > 0 && list[j].line < list[j - 1].line; --j)
            std::swap(list[j], list[j - 1]);
    if (list.size() >= kMaxProblems)
        list.push_back({stopped_at, problem::too_many(), ProblemReach::misplaces});
    for (const RoundProblem& problem : list) handler.problem(problem);
    scan.problems = list.size();
    return scan;
}

}  // namespace

void RoundKeeper::header(const RoundState& header) {
    read_.round.header = header;
    // A sound file holds no more blocks than its level field counts.
    if (read_.round.levels.capacity() == 0)
        read_.round.levels.reserve(static_cast<std::size_t>(std::max<int>(header.level_number, 0)));
}

void RoundKeeper::level(const StoredLevel& level) { read_.round.levels.push_back(level); }

void RoundKeeper::problem(const RoundProblem& problem) { read_.problems.push_back(problem); }

RoundRead RoundKeeper::finish(const RoundScan& scan) {
    read_.round.runs = scan.runs;
    read_.round.levels.resize(std::min(read_.round.levels.size(), scan.levels));
    return std::move(read_);
}

RoundRead read_round(std::string_view bytes, const ReadOptions& options) {
    RoundKeeper keeper;
    // A level of two nodes or more takes over 32 bytes, a level of one node 20: room for
    // that many levels saves copying them over as the list grows.
    keeper.reserve_levels(bytes.size() / 32 + 1);
    Lines lines(bytes);
    return keeper.finish(read_lines(lines, keeper, options));
}

RoundScan read_round(ByteSource& source, RoundHandler& handler, const ReadOptions& options,
                     std::size_t buffer_bytes) {
    Lines lines(source, buffer_bytes);
    return read_lines(lines, handler, options);
}

}  // namespace zorfe
