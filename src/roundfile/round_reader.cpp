#include "round_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/number.h"
#include "header.h"
#include "round_reader_fast.h"
#include "text_mode.h"

namespace zorfe {
namespace {

// No line of a round file holds more than 16 items, so only the first few are looked at,
// which bounds the work on a line of any length; all of them are counted.
constexpr std::size_t kKeptItems = 32;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------------------
// Lines: the complete lines of the readable text (carriage returns dropped, nothing from a
// Ctrl-Z on), one at a time, together with what text mode hides from a reader: line ends
// of LF alone, stray carriage returns and data after a Ctrl-Z.

struct Line {
    std::string_view text;         // valid until the next line is looked at
    std::size_t hidden_items = 0;  // items of a long line beyond those its text keeps
};

// A line too long for the buffer, read a piece at a time. It keeps what a message about
// the line can depend on: the first items (a long one shortened so that it reads as a
// number, a name or a shown item just as the whole would), the count of all items and the
// spacing faults. From those it writes a short line that reads exactly like the long one.
class LongLine {
public:
    void clear() { *this = LongLine(); }

    void add(std::string_view clean) {
        for (char c : clean) push(c);
    }

    void push(char c) {
        if (!any_) leading_blank_ = c == ' ';
        any_ = true;
        if (c == ' ' && last_ == ' ') double_blank_ = true;
        if (c == '\t' || c == '\v' || c == '\f') other_space_ = true;
        last_ = c;
        if (is_space(c)) {
            if (in_item_) end_item();
            return;
        }
        if (!in_item_) {
            in_item_ = true;
            ++count_;
            item_.clear();
            folded_ = false;
            middle_digits_only_ = true;
            middle_nonzero_ = false;
        }
        if (count_ > kKeptItems) return;
        item_ += c;
        // Past the head, only the last few bytes are kept; those in between are folded
        // into what they are (digits, zeros) as they leave.
        if (item_.size() == kHead + 2 * kTail) {
            fold(item_.substr(kHead, kTail));
            item_.erase(kHead, kTail);
            folded_ = true;
        }
    }

    // The short line that reads like the long one; its items beyond the kept ones go to
    // `hidden`.
    std::string_view surrogate(std::string& out, std::size_t& hidden) {
        if (in_item_) end_item();
        out.clear();
        const char separator = other_space_ ? '\t' : ' ';
        if (!other_space_ && leading_blank_) out += ' ';
        for (std::size_t i = 0; i < kept_; ++i) {
            if (i > 0) out += separator;
            out += items_[i];
        }
        if (other_space_) {
            out += '\t';
        } else if (!leading_blank_ && double_blank_) {
            out += "  ";
        } else if (!leading_blank_ && last_ == ' ') {
            out += ' ';
        }
        hidden = count_ - kept_;
        return out;
    }

private:
    static constexpr std::size_t kHead = 32;
    static constexpr std::size_t kTail = 31;

    void fold(std::string_view middle) {
        for (char c : middle) {
            if (!is_digit(c)) middle_digits_only_ = false;
            if (c != '0') middle_nonzero_ = true;
        }
    }

    void end_item() {
        in_item_ = false;
        if (count_ > kKeptItems) return;
        std::string& kept = items_[kept_++];
        if (!folded_ && item_.size() <= kHead + 1 + kTail) {
            kept = item_;
            return;
        }
        fold(std::string_view(item_).substr(kHead, item_.size() - kHead - kTail));
        // One byte stands for the middle: a non-digit keeps the item from being a number,
        // a non-zero digit keeps it beyond 16 bits, zeros keep the digits after them.
        const char middle = !middle_digits_only_ ? 'x' : middle_nonzero_ ? '1' : '0';
        kept = item_.substr(0, kHead) + middle + item_.substr(item_.size() - kTail);
    }

    bool any_ = false;
    bool leading_blank_ = false;
    bool double_blank_ = false;
    bool other_space_ = false;
    char last_ = 0;
    bool in_item_ = false;
    std::size_t count_ = 0;
    std::string item_;
    bool folded_ = false;
    bool middle_digits_only_ = true;
    bool middle_nonzero_ = false;
    std::array<std::string, kKeptItems> items_;
    std::size_t kept_ = 0;
};

// The first LF, CR or Ctrl-Z in [p, end), or end: sixteen bytes at a time where the
// processor compares them at once, else eight at a time where the bytes are in
// little-endian order (the lowest flagged byte of the usual zero-byte test is exact).
bool is_special(char c) { return c == '\n' || c == '\r' || c == kCtrlZ; }

uint64_t bytes_equal(uint64_t word, uint8_t byte) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t x = word ^ (kOnes * byte);
    return (x - kOnes) & ~x & (kOnes * 0x80);
}

const char* find_special(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                         _mm_cmpeq_epi8(bytes, ctrl_z));
        const int mask = _mm_movemask_epi8(found);
        if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const uint64_t found = bytes_equal(word, '\n') | bytes_equal(word, '\r') |
                                   bytes_equal(word, static_cast<uint8_t>(kCtrlZ));
            if (found) return p + (std::countr_zero(found) >> 3);
            p += 8;
        }
    }
    while (p < end && !is_special(*p)) ++p;
    return p;
}

class Lines {
public:
    explicit Lines(std::string_view whole)
        : data_(whole.data()), size_(whole.size()), line_limit_(whole.size()) {}

    Lines(ByteSource& source, std::size_t buffer_bytes)
        : source_(&source), storage_(std::max<std::size_t>(buffer_bytes, 16)) {
        data_ = storage_.data();
        line_limit_ = storage_.size();
    }

    bool at_end() {
        scan();
        return !has_next_;
    }
    const Line& peek() {
        scan();
        return next_;
    }
    // The line stays valid until the next line is looked at.
    Line take() {
        scan();
        scanned_ = false;
        ++taken_;
        return next_;
    }
    std::size_t next_number() const { return taken_ + 1; }
    std::size_t last_number() const { return taken_; }

    // True when the source holds no byte at all.
    bool empty_input() {
        if (size_ == 0 && source_ && !source_done_) refill(0);
        return size_ == 0 && pos_ == 0 && !ended_ && taken_ == 0;
    }

    // Where the next line begins in the file: the line looked at, or else the one after
    // the last line taken.
    std::size_t next_offset() const { return scanned_ ? next_start_ : dropped_ + pos_; }

    // The raw bytes from the next line on, as far as they are at hand, and at least
    // `wanted` of them while the source has more (the buffer allowing); empty while a line
    // that was looked at is not taken yet, or once the text has ended.
    std::string_view raw_ahead(std::size_t wanted) {
        if (scanned_ || ended_) return {};
        while (size_ - pos_ < wanted && refill(pos_) == Refill::More) {
        }
        return {data_ + pos_, size_ - pos_};
    }
    // Takes `count` lines of the raw bytes, which `bytes` end exactly: each ended by CR LF
    // or (`lf_alone` of them, the first `first_lf_alone` lines on) LF alone, and holding
    // no other CR and no Ctrl-Z.
    void take_raw(std::size_t bytes, std::size_t count, std::size_t lf_alone,
                  std::size_t first_lf_alone) {
        if (lf_alone > 0) lf_alone_.note(complete_lines_ + 1 + first_lf_alone, lf_alone);
        pos_ += bytes;
        complete_lines_ += count;
        taken_ += count;
    }

    // Past the lines a reader wants: what the rest of the bytes hold.
    void drain() {
        while (!at_end()) take();
    }

    // What text mode hides on many lines, known once the lines have ended: how often,
    // from which line on, and how much of it on the first lines (where the header stands,
    // which a recording run writes again).
    struct Hidden {
        static constexpr std::size_t kEarlyLines = kHeaderLines;
        std::size_t count = 0, first_line = 0;
        std::array<std::size_t, kEarlyLines> on_early_line{};
        std::size_t first_later_line = 0;  // the first line past the early ones with it

        void note(std::size_t line, std::size_t times = 1) {
            if (count == 0) first_line = line;
            count += times;
            if (line <= kEarlyLines) {
                on_early_line[line - 1] += times;
            } else if (first_later_line == 0) {
                first_later_line = line;
            }
        }
        // On the first `lines` lines.
        std::size_t count_within(std::size_t lines) const {
            std::size_t n = 0;
            for (std::size_t i = 0; i < std::min(lines, kEarlyLines); ++i) n += on_early_line[i];
            return n;
        }
        // The first line after the first `lines` lines with it, or 0.
        std::size_t first_after(std::size_t lines) const {
            for (std::size_t i = lines; i < kEarlyLines; ++i)
                if (on_early_line[i] > 0) return i + 1;
            return first_later_line;
        }
    };
    const Hidden& lf_alone() const { return lf_alone_; }
    const Hidden& stray_cr() const { return stray_cr_; }
    bool data_after_ctrl_z() const { return after_ctrl_z_; }
    // All that stands after the first Ctrl-Z is more Ctrl-Zs.
    bool only_ctrl_z_after() const { return only_ctrl_z_after_; }
    bool last_line_open() const { return last_line_open_; }
    std::size_t complete_lines() const { return complete_lines_; }
    std::size_t readable_end() const { return readable_end_; }
    int read_error() const { return read_error_; }

private:
    enum class Refill { More, End, Full };

    // Keeps the bytes from `keep_from` on (moved to the front) and reads more behind them.
    Refill refill(std::size_t keep_from) {
        if (!source_ || source_done_) return Refill::End;
        const std::size_t keep = size_ - keep_from;
        if (keep == storage_.size()) return Refill::Full;
        std::memmove(storage_.data(), storage_.data() + keep_from, keep);
        size_ = keep;
        pos_ -= std::min(pos_, keep_from);
        dropped_ += keep_from;
        const std::ptrdiff_t n = source_->read_some(storage_.data() + keep, storage_.size() - keep);
        if (n <= 0) {
            if (n < 0) read_error_ = errno ? errno : EIO;
            source_done_ = true;
            return Refill::End;
        }
        size_ += static_cast<std::size_t>(n);
        return Refill::More;
    }

    void note(Hidden& hidden) { hidden.note(complete_lines_ + 1); }

    void complete(std::string_view text, std::size_t hidden_items) {
        next_ = {text, hidden_items};
        has_next_ = true;
        ++complete_lines_;
    }

    // The readable text ends (at a Ctrl-Z, or with the bytes) inside a line.
    void end_readable(bool open_line, bool at_ctrl_z) {
        ended_ = true;
        last_line_open_ = open_line;
        if (!at_ctrl_z) {
            readable_end_ = dropped_ + size_;
            return;
        }
        readable_end_ = dropped_ + pos_;
        // Anything at all behind the Ctrl-Z is lost to a reader. Whether it is only more
        // Ctrl-Zs (which a run may simply take away) needs the rest of the bytes.
        ++pos_;
        for (;;) {
            for (; pos_ < size_; ++pos_) {
                after_ctrl_z_ = true;
                if (data_[pos_] != kCtrlZ) only_ctrl_z_after_ = false;
            }
            if (refill(pos_) != Refill::More) break;
        }
    }

    void scan() {
        if (scanned_) return;
        scanned_ = true;
        has_next_ = false;
        next_start_ = dropped_ + pos_;
        if (ended_) return;
        for (;;) {
            const char* begin = data_ + pos_;
            const char* end = data_ + size_;
            const char* s = find_special(begin, end);
            if (s < end && (*s != '\r' || s + 1 < end)) {
                if (*s == '\n') {
                    note(lf_alone_);
                    pos_ = static_cast<std::size_t>(s + 1 - data_);
                    complete({begin, static_cast<std::size_t>(s - begin)}, 0);
                } else if (*s == '\r' && s[1] == '\n') {
                    pos_ = static_cast<std::size_t>(s + 2 - data_);
                    complete({begin, static_cast<std::size_t>(s - begin)}, 0);
                } else if (*s == kCtrlZ) {
                    pos_ = static_cast<std::size_t>(s - data_);
                    end_readable(s > begin, true);
                } else {
                    read_slowly({begin, static_cast<std::size_t>(s - begin)},
                                static_cast<std::size_t>(s - data_));
                }
                return;
            }
            // The line goes on past the bytes at hand.
            const std::size_t line_start = pos_;
            switch (refill(line_start)) {
                case Refill::More:
                    continue;
                case Refill::Full:
                    read_slowly({begin, static_cast<std::size_t>(s - begin)},
                                static_cast<std::size_t>(s - data_));
                    return;
                case Refill::End:
                    break;
            }
            begin = data_ + pos_;
            end = data_ + size_;
            if (begin < end && end[-1] == '\r') {
                // A carriage return that ends the file is no part of a line end.
                pos_ = size_ - 1;
                read_slowly({begin, static_cast<std::size_t>(end - 1 - begin)}, pos_);
                return;
            }
            pos_ = size_;
            end_readable(begin < end, false);
            return;
        }
    }

    // A line with a stray carriage return, or longer than the buffer: its bytes are taken
    // one at a time from `at` on, after the clean bytes `so_far`.
    void read_slowly(std::string_view so_far, std::size_t at) {
        scratch_.assign(so_far);
        long_mode_ = false;
        pos_ = at;
        for (;;) {
            if (pos_ >= size_) {
                if (refill(pos_) != Refill::More) {
                    end_readable(!long_mode_ ? !scratch_.empty() : true, false);
                    return;
                }
                continue;
            }
            const char c = data_[pos_];
            if (c == '\n') {
                note(lf_alone_);
                ++pos_;
                break;
            }
            if (c == '\r') {
                if (pos_ + 1 >= size_ && refill(pos_) != Refill::More) {
                    note(stray_cr_);
                    pos_ = size_;
                    end_readable(!long_mode_ ? !scratch_.empty() : true, false);
                    return;
                }
                if (data_[pos_ + 1] == '\n') {
                    pos_ += 2;
                    break;
                }
                note(stray_cr_);
                ++pos_;
                continue;
            }
            if (c == kCtrlZ) {
                end_readable(!long_mode_ ? !scratch_.empty() : true, true);
                return;
            }
            ++pos_;
            if (long_mode_) {
                long_.push(c);
            } else if (scratch_.size() < line_limit_) {
                scratch_ += c;
            } else {
                long_.clear();
                long_.add(scratch_);
                long_.push(c);
                long_mode_ = true;
            }
        }
        if (!long_mode_) {
            complete(scratch_, 0);
            return;
        }
        std::size_t hidden = 0;
        const std::string_view text = long_.surrogate(scratch_, hidden);
        complete(text, hidden);
    }

    ByteSource* source_ = nullptr;
    std::vector<char> storage_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::size_t line_limit_ = 0;
    std::size_t dropped_ = 0;     // bytes of the file before data_[0]
    std::size_t next_start_ = 0;  // where the line looked at begins in the file
    bool source_done_ = false;
    int read_error_ = 0;

    bool scanned_ = false;
    bool has_next_ = false;
    bool ended_ = false;
    Line next_;
    std::size_t taken_ = 0;

    std::string scratch_;
    bool long_mode_ = false;
    LongLine long_;

    std::size_t complete_lines_ = 0;
    Hidden lf_alone_, stray_cr_;
    bool after_ctrl_z_ = false;
    bool only_ctrl_z_after_ = true;
    bool last_line_open_ = false;
    std::size_t readable_end_ = 0;
};

// ---------------------------------------------------------------------------------------
// Items and numbers.

class Problems {
public:
    void add(std::size_t line, std::string what, ProblemReach reach) {
        if (!full()) list_.push_back({line, std::move(what), reach});
    }
    bool full() const { return list_.size() >= kMaxProblems; }
    std::size_t size() const { return list_.size(); }
    std::vector<RoundProblem>& list() { return list_; }

private:
    std::vector<RoundProblem> list_;
};

// The name of a field in messages, put together only when a message needs it.
struct Field {
    std::string_view name;
    std::string_view suffix = {};
    std::string text() const { return std::string(name) + std::string(suffix); }
};

struct Items {
    // Left uninitialised: only the first `kept_count` are ever looked at.
    struct View {
        const char* data;
        std::size_t size;
    };
    View kept[kKeptItems];
    std::size_t kept_count = 0;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return {kept[i].data, kept[i].size}; }
};

void split_items(std::string_view line, Items& items) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        if (i == start) continue;
        if (items.kept_count < kKeptItems)
            items.kept[items.kept_count++] = {line.data() + start, i - start};
        ++items.count;
    }
}

// A line that holds white space only: read as an empty line, reported all the same.
bool is_blank(std::string_view line) { return std::all_of(line.begin(), line.end(), is_space); }

// The items of a line are read whatever the spacing, so that one stray blank does not hide
// the rest of the line; the spacing itself is reported once, with `reach`.
Items read_items(Problems& problems, std::size_t number, const Line& line, bool ends_with_blank,
                 ProblemReach reach) {
    Items items;
    const std::string_view text = line.text;
    std::string fault;
    if (text.find_first_of("\t\v\f\r") != std::string_view::npos) {
        fault = problem::other_white_space();
    } else if (!text.empty() && text.front() == ' ') {
        fault = problem::begins_with_blank();
    } else if (text.find("  ") != std::string_view::npos) {
        fault = problem::two_blanks();
    } else if (ends_with_blank && (text.empty() || text.back() != ' ')) {
        fault = problem::must_end_with_blank();
    } else if (!ends_with_blank && !text.empty() && text.back() == ' ') {
        fault = problem::ends_with_blank();
    }
    if (!fault.empty()) problems.add(number, std::move(fault), reach);
    split_items(text, items);
    items.count += line.hidden_items;
    return items;
}

// A number as the writer writes it, or nothing (and the problem told, with `reach`).
std::optional<int> number_at(Problems& problems, std::size_t number, const Field& field,
                             const Items& items, std::size_t i, ProblemReach reach) {
    const std::string_view item = items[i];
    const WrittenNumber read = read_written_int16(item);
    switch (read.form) {
        case NumberForm::written:
            return read.value;
        case NumberForm::not_a_number:
            problems.add(number, problem::not_a_number(field.text(), item), reach);
            break;
        case NumberForm::out_of_range:
            problems.add(number, problem::outside_16_bits(field.text(), item), reach);
            break;
        case NumberForm::not_as_written:
            problems.add(number, problem::not_as_written(field.text(), item), reach);
            break;
    }
    return std::nullopt;
}

bool within(Problems& problems, std::size_t number, const Field& field, int value, FieldRange range,
            ProblemReach reach) {
    if (range.holds(value)) return true;
    problems.add(number, problem::outside_range(field.text(), value, range.low, range.high), reach);
    return false;
}

// ---------------------------------------------------------------------------------------
// The layout: header, runs and level blocks.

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
        : lines_(lines),
          problems_(problems),
          scan_(scan),
          handler_(handler),
          everything_(options.scope == ReadScope::everything),
          fast_(!options.careful_only) {}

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
    static constexpr ProblemReach kHeader = ProblemReach::unreadable;
    static constexpr ProblemReach kMended = ProblemReach::mended;
    static constexpr ProblemReach kLayout = ProblemReach::misplaces;
    static constexpr ProblemReach kValue = ProblemReach::stays;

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
            closing_line_ = 3;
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
                entrant_count_ = *count;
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
        nodes_ = *nodes;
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
                const bool closed = closing_line_ != 0;
                problems_.add(closed ? closing_line_ : first_empty,
                              problem::empty_lines_in_a_row(empty + (closed ? 1 : 0)), kLayout);
            }
            run += static_cast<int>(empty / 2);
            if (lines_.at_end()) break;
            if (after_block && empty == 0)
                problems_.add(lines_.next_number(), problem::block_without_separator(), kLayout);
            read_block(run);
            after_block = true;
        }
        scan_.runs = run;
    }

    // The level separators of the runs up to the next block and the block itself, when
    // they are exactly as the writer writes them: read in one go from the raw bytes, with
    // the same outcome as the careful reading below, which takes everything else.
    bool read_written_run(int& run, bool& after_block) {
        if (entrant_count_ < 1) return false;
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
        const char* end = fast_read::written_block(p, nodes_, entrant_count_, level.result, ends);
        if (!end) return false;
        level.line = lines_.next_number() + empty;
        level.run = run + static_cast<int>(empty / 2);
        lines_.take_raw(static_cast<std::size_t>(end - begin), ends.lines, ends.lf_alone,
                        ends.first_lf_alone);
        run = level.run;
        closing_line_ = lines_.last_number();
        after_block = true;
        hand_out(level);
        return true;
    }

    // The layout alone: as many runs as are laid out exactly as the writer lays them out,
    // taken in one go, with the outcome that the careful reading below would give them.
    bool read_plain_runs(int& run, bool& after_block) {
        const std::string_view raw = lines_.raw_ahead(kPlainReach);
        const fast_read::PlainRuns plain =
            fast_read::plain_runs(raw.data(), raw.size(), nodes_, after_block);
        if (plain.blocks == 0) return false;
        lines_.take_raw(plain.bytes, plain.lines, 0, 0);
        run += plain.separators;
        scan_.levels += plain.blocks;
        closing_line_ = lines_.last_number();
        after_block = true;
        return true;
    }

    void hand_out(const StoredLevel& level) {
        ++scan_.levels;
        if (everything_) handler_.level(level);
    }

    void read_block(int run) {
        StoredLevel level;
        level.line = lines_.next_number();
        level.run = run;
        closing_line_ = 0;
        if (!everything_) {
            if (!read_block_lines(level)) return;
        } else {
            int slot = 0;
            const auto items = read_items(problems_, level.line, lines_.take(), false, kValue);
            if (items.size() == static_cast<std::size_t>(nodes_) + 4) {
                problems_.add(level.line, problem::no_minutes_line(), kLayout);
                read_colour_line(level, slot++, level.line, items);
            } else if (items.size() != 1) {
                problems_.add(level.line, problem::minutes_line_items(items.size()), kValue);
            } else if (auto minutes =
                           number_at(problems_, level.line, {field::kMinutes}, items, 0, kValue)) {
                level.result.minutes = static_cast<int16_t>(*minutes);
            }
            for (; slot < nodes_; ++slot) {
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
        hand_out(level);
        if (lines_.at_end()) {
            problems_.add(lines_.last_number(), problem::block_not_closed_at_file_end(), kLayout);
        } else if (is_blank(lines_.peek().text)) {
            take_closing_line();
        } else {
            problems_.add(lines_.next_number(), problem::block_line_too_many(nodes_), kLayout);
            while (!lines_.at_end() && !is_blank(lines_.peek().text)) lines_.take();
            if (!lines_.at_end()) take_closing_line();
        }
    }

    // The layout alone: the block's lines up to its nodes + 1, false when it is cut short.
    // A first line of as many items as a colour line is taken for one, as above, only where
    // that tells the lines apart: when the block has a line too few.
    bool read_block_lines(const StoredLevel& level) {
        Items first;
        const Line line = lines_.take();
        split_items(line.text, first);
        const bool like_colour_line =
            first.count + line.hidden_items == static_cast<std::size_t>(nodes_) + 4;
        int lines = 1;
        while (lines <= nodes_ && !lines_.at_end() && !is_blank(lines_.peek().text)) {
            lines_.take();
            ++lines;
        }
        if (lines > nodes_) return true;
        if (like_colour_line && lines == nodes_) {
            problems_.add(level.line, problem::no_minutes_line(), kLayout);
            return true;
        }
        cut_short(level, like_colour_line ? lines : lines - 1);
        return false;
    }

    void cut_short(const StoredLevel& level, int colour_lines_read) {
        problems_.add(level.line,
                      problem::block_cut_short(lines_.at_end(), colour_lines_read, nodes_),
                      kLayout);
        if (!lines_.at_end()) take_closing_line();
        hand_out(level);
    }

    void take_closing_line() {
        if (!lines_.peek().text.empty())
            problems_.add(lines_.next_number(), problem::blank_for_empty_line(), kValue);
        closing_line_ = lines_.next_number();
        lines_.take();
    }

    void read_colour_line(StoredLevel& level, int slot, std::size_t number, const Items& items) {
        const std::size_t expected = static_cast<std::size_t>(nodes_) + 4;
        if (items.size() != expected) {
            problems_.add(number, problem::colour_line_items(nodes_, items.size()), kValue);
            return;
        }
        LevelResult& result = level.result;
        if (auto entrant = number_at(problems_, number, {field::kEntrant}, items, 0, kValue)) {
            result.entrant[slot] = static_cast<int16_t>(*entrant);
            if (entrant_count_ == 0) {
                problems_.add(number, problem::entrant_without_entrants(*entrant), kValue);
            } else if (entrant_count_ > 0 && (*entrant < 0 || *entrant >= entrant_count_)) {
                problems_.add(number, problem::entrant_outside_table(*entrant, entrant_count_),
                              kValue);
            }
        }
        bool cells_read = true;
        for (int column = 0; column < nodes_; ++column) {
            const Field cell_field{kColourLabel[column], field::kCellSuffix};
            auto cell = number_at(problems_, number, cell_field, items, 1 + column, kValue);
            if (!cell) {
                cells_read = false;
                continue;
            }
            within(problems_, number, cell_field, *cell, kCellRange, kValue);
            result.frags[slot][column] = static_cast<int16_t>(*cell);
        }
        const std::size_t at = static_cast<std::size_t>(nodes_) + 1;
        if (auto stored = number_at(problems_, number, {field::kRowTotal}, items, at, kValue)) {
            result.totals[slot] = static_cast<int16_t>(*stored);
            // The cells as read: a cell outside 0..99 is reported, and still counts here.
            const int total = row_total_of(result.frags[slot], slot, nodes_);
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

    Lines& lines_;
    Problems& problems_;
    RoundScan& scan_;
    RoundState header_;
    RoundHandler& handler_;
    const bool everything_;
    const bool fast_;
    int entrant_count_ = -1;  // -1 while the entrant table is not known
    int nodes_ = 0;
    std::optional<int> level_field_;
    std::size_t closing_line_ = 0;  // the empty line that ended the header or the last block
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
