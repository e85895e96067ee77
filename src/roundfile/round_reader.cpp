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

#include "base/plural.h"
#include "shown_bytes.h"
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

    // The raw bytes from the next line on, as far as they are at hand; empty while a line
    // that was looked at is not taken yet, or once the text has ended.
    std::string_view raw_ahead() const {
        if (scanned_ || ended_) return {};
        return {data_ + pos_, size_ - pos_};
    }
    // Takes `count` lines of the raw bytes, which `bytes` end exactly: each ended by CR LF
    // or (`lf_alone` of them, the first `first_lf_alone` lines on) LF alone, and holding
    // no other CR and no Ctrl-Z.
    void take_raw(std::size_t bytes, std::size_t count, std::size_t lf_alone,
                  std::size_t first_lf_alone) {
        if (lf_alone > 0 && lf_alone_.count == 0)
            lf_alone_.first_line = complete_lines_ + 1 + first_lf_alone;
        lf_alone_.count += lf_alone;
        pos_ += bytes;
        complete_lines_ += count;
        taken_ += count;
    }

    // Past the lines a reader wants: what the rest of the bytes hold.
    void drain() {
        while (!at_end()) take();
    }

    // Known once the lines have ended.
    struct Hidden {
        std::size_t count = 0, first_line = 0;
    };
    const Hidden& lf_alone() const { return lf_alone_; }
    const Hidden& stray_cr() const { return stray_cr_; }
    bool data_after_ctrl_z() const { return after_ctrl_z_; }
    bool last_line_open() const { return last_line_open_; }
    std::size_t complete_lines() const { return complete_lines_; }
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
        const std::ptrdiff_t n = source_->read_some(storage_.data() + keep, storage_.size() - keep);
        if (n <= 0) {
            if (n < 0) read_error_ = errno ? errno : EIO;
            source_done_ = true;
            return Refill::End;
        }
        size_ += static_cast<std::size_t>(n);
        return Refill::More;
    }

    void note(Hidden& hidden) {
        if (hidden.count++ == 0) hidden.first_line = complete_lines_ + 1;
    }

    void complete(std::string_view text, std::size_t hidden_items) {
        next_ = {text, hidden_items};
        has_next_ = true;
        ++complete_lines_;
    }

    // The readable text ends (at a Ctrl-Z, or with the bytes) inside a line.
    void end_readable(bool open_line, bool at_ctrl_z) {
        ended_ = true;
        last_line_open_ = open_line;
        if (!at_ctrl_z) return;
        // Anything at all behind the Ctrl-Z is lost to a reader; nothing more is needed.
        ++pos_;
        after_ctrl_z_ = pos_ < size_ || (refill(pos_) == Refill::More && size_ > 0);
    }

    void scan() {
        if (scanned_) return;
        scanned_ = true;
        has_next_ = false;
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
    bool last_line_open_ = false;
};

// ---------------------------------------------------------------------------------------
// Items and numbers.

class Problems {
public:
    void add(std::size_t line, std::string what) {
        if (!full()) list_.push_back({line, std::move(what)});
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
    // Left uninitialised: a line is read for every line of the file, and only the first
    // `kept_count` views and `count` values are ever looked at.
    struct View {
        const char* data;
        std::size_t size;
    };
    View kept[kKeptItems];
    int values[kKeptItems];
    std::size_t kept_count = 0;
    std::size_t count = 0;
    // Every item a number as the writer writes it: `values` hold them, and nothing is
    // wrong with the spacing.
    bool numbers = false;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return {kept[i].data, kept[i].size}; }
};

// A line as the writer writes numbers: each an optional minus sign and digits, no leading
// zeros, no "-0", within 16 bits, one blank between two and none around them. Anything
// else is left to the careful reading, which says what is wrong.
bool read_written_numbers(std::string_view line, Items& items) {
    const char* p = line.data();
    const char* const end = p + line.size();
    std::size_t count = 0;
    while (p < end) {
        const bool negative = *p == '-';
        p += negative;
        if (p == end) return false;
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (digit > 9) return false;
        int value = static_cast<int>(digit);
        ++p;
        if (value == 0) {
            if (negative || (p < end && *p != ' ')) return false;
        } else {
            while (p < end && (digit = static_cast<unsigned>(*p - '0')) <= 9) {
                value = value * 10 + static_cast<int>(digit);
                if (value > 32768) return false;
                ++p;
            }
            if (negative) value = -value;
            if (value > 32767) return false;
        }
        if (count == kKeptItems) return false;
        items.values[count++] = value;
        if (p == end) break;
        if (*p != ' ' || ++p == end) return false;
    }
    items.count = count;
    items.numbers = true;
    return true;
}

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
// the rest of the line; the spacing itself is reported once.
Items read_items(Problems& problems, std::size_t number, const Line& line, bool ends_with_blank) {
    Items items;
    const std::string_view text = line.text;
    if (!ends_with_blank && line.hidden_items == 0 && read_written_numbers(text, items))
        return items;
    items.count = 0;
    const char* fault = nullptr;
    if (text.find_first_of("\t\v\f\r") != std::string_view::npos) {
        fault = "a tab or other white space where a single blank belongs";
    } else if (!text.empty() && text.front() == ' ') {
        fault = "the line begins with a blank";
    } else if (text.find("  ") != std::string_view::npos) {
        fault = "two blanks in a row; items are separated by one";
    } else if (ends_with_blank && (text.empty() || text.back() != ' ')) {
        fault = "the line must end with a blank";
    } else if (!ends_with_blank && !text.empty() && text.back() == ' ') {
        fault = "the line ends with a blank";
    }
    if (fault) problems.add(number, fault);
    split_items(text, items);
    items.count += line.hidden_items;
    return items;
}

// A number as the writer writes it: an optional minus sign and decimal digits, no leading
// zeros, no "-0", within 16 bits.
[[gnu::noinline]] std::optional<int> read_number(Problems& problems, std::size_t number,
                                                 const Field& field, std::string_view item) {
    const bool negative = !item.empty() && item.front() == '-';
    const bool signed_item = !item.empty() && (item.front() == '-' || item.front() == '+');
    const std::string_view digits = signed_item ? item.substr(1) : item;
    const bool all_digits = !digits.empty() && std::all_of(digits.begin(), digits.end(), is_digit);
    if (!all_digits) {
        problems.add(number, field.text() + " " + shown_bytes(item, '\'') + " is not a number");
        return std::nullopt;
    }
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    const std::string_view significant = digits.substr(first);
    long value = 0;
    if (significant.size() <= 6) {
        for (char c : significant) value = value * 10 + (c - '0');
    } else {
        value = 1000000;
    }
    if (negative) value = -value;
    if (value < -32768 || value > 32767) {
        problems.add(number,
                     field.text() + " " + shown_bytes(item, '\'') + " is outside -32768..32767");
        return std::nullopt;
    }
    if (item.front() == '+' || (digits.size() > 1 && digits.front() == '0') ||
        (negative && value == 0)) {
        problems.add(number, field.text() + " " + shown_bytes(item, '\'') +
                                 " is not written as zorfe writes numbers (no plus sign, no "
                                 "leading zeros)");
        return std::nullopt;
    }
    return static_cast<int>(value);
}

inline std::optional<int> number_at(Problems& problems, std::size_t number, const Field& field,
                                    const Items& items, std::size_t i) {
    if (items.numbers) return items.values[i];
    return read_number(problems, number, field, items[i]);
}

[[gnu::noinline, gnu::cold]] bool report_outside(Problems& problems, std::size_t number,
                                                 const Field& field, int value, int low, int high) {
    problems.add(number, field.text() + " " + std::to_string(value) + " is outside " +
                             std::to_string(low) + ".." + std::to_string(high));
    return false;
}

inline bool within(Problems& problems, std::size_t number, const Field& field, int value, int low,
                   int high) {
    if (value >= low && value <= high) return true;
    return report_outside(problems, number, field, value, low, high);
}

// ---------------------------------------------------------------------------------------
// Level blocks as the writer writes them, read straight from the raw bytes.

// Enough bytes for any block of four nodes with numbers of five digits, and more: a
// block is read this way only with that many bytes at hand, so a number's eight bytes
// can always be loaded.
constexpr std::size_t kBlockReach = 512;

// A number as the writer writes it, from `p`: returns the byte after it, or nullptr for
// anything else. The bytes at hand reach far enough for any number.
[[gnu::noinline]] const char* written_number_slowly(const char* p, int& value) {
    const bool negative = *p == '-';
    p += negative;
    auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
    unsigned d = digit(*p);
    if (d > 9) return nullptr;
    if (d == 0) {
        // No leading zero, no "-0".
        if (negative || digit(p[1]) <= 9) return nullptr;
        value = 0;
        return p + 1;
    }
    int magnitude = static_cast<int>(d);
    for (int more = 0; (d = digit(*++p)) <= 9; ++more) {
        if (more == 4) return nullptr;
        magnitude = magnitude * 10 + static_cast<int>(d);
    }
    if (magnitude > 32767 + static_cast<int>(negative)) return nullptr;
    value = negative ? -magnitude : magnitude;
    return p;
}

// Nearly every number of a block has one to three digits and no sign: those are read
// here in a few steps, everything else by the loop above.
[[gnu::always_inline]] inline const char* written_number(const char* p, int& value) {
    const auto first = static_cast<unsigned>(p[0] - '0');
    const auto second = static_cast<unsigned>(p[1] - '0');
    if (first <= 9 && second > 9) {
        value = static_cast<int>(first);
        return p + 1;
    }
    if (first - 1 <= 8 && second <= 9) {
        const auto third = static_cast<unsigned>(p[2] - '0');
        if (third > 9) {
            value = static_cast<int>(first * 10 + second);
            return p + 2;
        }
        if (static_cast<unsigned>(p[3] - '0') > 9) {
            value = static_cast<int>(first * 100 + second * 10 + third);
            return p + 3;
        }
    }
    return written_number_slowly(p, value);
}

// Line ends of a block read from the raw bytes: CR LF, or LF alone (which the check
// reports once, with a count, and which reads the same).
struct RawLineEnds {
    std::size_t lines = 0;  // lines ended so far
    std::size_t lf_alone = 0;
    std::size_t first_lf_alone = 0;  // counted from 0, among `lines`

    [[gnu::always_inline]] const char* end_line(const char* p) {
        if (p[0] == '\r' && p[1] == '\n') {
            ++lines;
            return p + 2;
        }
        if (p[0] != '\n') return nullptr;
        if (lf_alone++ == 0) first_lf_alone = lines;
        ++lines;
        return p + 1;
    }
};

// One level block exactly as the writer writes it, values within their limits, from `p`;
// the byte after its closing empty line, or nullptr.
const char* written_block(const char* p, int nodes, int entrants, LevelResult& result,
                          RawLineEnds& ends) {
    int minutes = 0;
    p = written_number(p, minutes);
    if (!p || !(p = ends.end_line(p))) return nullptr;
    result.minutes = static_cast<int16_t>(minutes);
    for (int slot = 0; slot < nodes; ++slot) {
        int values[kMaxNodes + 4];
        const int count = nodes + 4;
        for (int i = 0; i + 1 < count; ++i) {
            p = written_number(p, values[i]);
            if (!p || *p != ' ') return nullptr;
            ++p;
        }
        p = written_number(p, values[count - 1]);
        if (!p || !(p = ends.end_line(p))) return nullptr;
        int total = 0;
        bool cells_within = true;
        for (int column = 0; column < nodes; ++column) {
            const int cell = values[1 + column];
            cells_within &= cell >= 0 && cell <= 99;
            total += column == slot ? -cell : cell;
            result.frags[slot][column] = static_cast<int16_t>(cell);
        }
        const int place = values[nodes + 2];
        const int bonus = values[nodes + 3];
        if (!cells_within || values[0] < 0 || values[0] >= entrants || values[nodes + 1] != total ||
            place < 1 || place > 4 || bonus < 2 || bonus > 8)
            return nullptr;
        result.entrant[slot] = static_cast<int16_t>(values[0]);
        result.totals[slot] = static_cast<int16_t>(total);
        result.place[slot] = static_cast<int16_t>(place);
        result.bonus[slot] = static_cast<int16_t>(bonus);
    }
    return ends.end_line(p);
}

// ---------------------------------------------------------------------------------------
// The layout: header, runs and level blocks.

// The report stops at kMaxProblems in all, and the problems that text mode hides (up to
// three, known only at the end of the bytes) count among them. So the reader notes where
// it would have stopped with room for one, two or three fewer of its own.
struct StopPoint {
    bool reached = false;
    int runs = 0;
    std::size_t levels = 0;
    std::size_t next_line = 0;
};
constexpr std::size_t kHiddenKinds = 3;

class Reader {
public:
    Reader(Lines& lines, Problems& problems, RoundScan& scan, const LevelSink& on_level)
        : lines_(lines), problems_(problems), scan_(scan), on_level_(on_level) {}

    void read() {
        if (!read_header()) return;
        read_runs();
        if (level_field_ && !problems_.full() &&
            scan_.levels > static_cast<std::size_t>(*level_field_)) {
            problems_.add(2, "level field " + std::to_string(*level_field_) +
                                 " is smaller than the number of level blocks in the file (" +
                                 std::to_string(scan_.levels) + ")");
        }
    }

    // Where the reader stopped with room for `fewer` problems less than its own limit.
    const StopPoint& stop_point(std::size_t fewer) const { return stops_[fewer]; }

private:
    bool header_cut_short(int lines_read) {
        if (lines_read == 0) {
            problems_.add(1, "no header: the file holds no complete line");
        } else {
            problems_.add(lines_.last_number(), "the header is cut short: it has " +
                                                    std::to_string(lines_read) + " of its 3 lines");
        }
        return false;
    }

    // False when the nodes per level are not known, since no block can be read then.
    bool read_header() {
        if (lines_.at_end()) return header_cut_short(0);
        read_header_line_1(lines_.take());
        if (lines_.at_end()) return header_cut_short(1);
        const bool nodes_known = read_header_line_2(lines_.take());
        if (lines_.at_end()) return header_cut_short(2);
        if (lines_.peek().text.empty()) {
            lines_.take();
            closing_line_ = 3;
        } else if (is_blank(lines_.peek().text)) {
            problems_.add(3, "a line of white space where the header's empty line belongs");
            lines_.take();
            closing_line_ = 3;
        } else {
            // Left for the blocks: most likely the empty line is missing and a block begins.
            problems_.add(3, "the header ends with an empty line; this line is not empty");
        }
        return nodes_known;
    }

    void read_header_line_1(const Line& line) {
        const auto items = read_items(problems_, 1, line, true);
        RoundState& header = scan_.header;
        if (items.size() < 2) {
            problems_.add(1,
                          "header line 1 holds the tournament number, the entrant count and "
                          "the names; this one holds " +
                              plural(items.size(), "item", "items"));
            return;
        }
        if (auto tournament = read_number(problems_, 1, {"tournament number"}, items[0])) {
            if (*tournament < 0) {
                problems_.add(1,
                              "tournament number " + std::to_string(*tournament) + " is negative");
            }
            header.tournament_number = static_cast<int16_t>(*tournament);
        }
        const std::size_t names = items.size() - 2;
        if (auto count = read_number(problems_, 1, {"entrant count"}, items[1])) {
            if (within(problems_, 1, {"entrant count"}, *count, 0, kMaxEntrants)) {
                header.entrant_count = static_cast<int16_t>(*count);
                entrant_count_ = *count;
                if (names != static_cast<std::size_t>(*count)) {
                    problems_.add(1,
                                  plural(static_cast<std::size_t>(*count), "entrant", "entrants") +
                                      ", but " + plural(names, "name", "names"));
                }
            }
        }
        for (std::size_t i = 0; 2 + i < items.kept_count && !problems_.full(); ++i) {
            const std::string_view name = items[2 + i];
            if (name.size() > static_cast<std::size_t>(kMaxNameLength)) {
                problems_.add(1,
                              "name " + shown_bytes(name, '\'') + " is longer than 7 characters");
            } else if (name.find('\0') != std::string_view::npos) {
                problems_.add(1, "name " + shown_bytes(name, '\'') + " holds a zero byte");
            } else if (i < static_cast<std::size_t>(kMaxEntrants)) {
                set_name(header.entrants[i], name);
            }
        }
    }

    bool read_header_line_2(const Line& line) {
        const auto items = read_items(problems_, 2, line, false);
        if (items.size() != 2) {
            problems_.add(2,
                          "header line 2 holds 2 numbers (the level field and the nodes per "
                          "level); this one holds " +
                              plural(items.size(), "item", "items"));
            return false;
        }
        RoundState& header = scan_.header;
        if (auto level = number_at(problems_, 2, {"level field"}, items, 0)) {
            if (*level < 1) {
                problems_.add(2, "level field " + std::to_string(*level) +
                                     " is not a count of runs (1 or more)");
            } else {
                level_field_ = *level;
            }
            header.level_number = static_cast<int16_t>(*level);
        }
        auto nodes = number_at(problems_, 2, {"nodes per level"}, items, 1);
        if (!nodes || !within(problems_, 2, {"nodes per level"}, *nodes, 1, kMaxNodes))
            return false;
        header.nodes_per_level = static_cast<int16_t>(*nodes);
        nodes_ = *nodes;
        return true;
    }

    bool stops_here(int run) {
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
            if (read_written_run(run, after_block)) continue;
            const std::size_t first_empty = lines_.next_number();
            std::size_t empty = 0;
            while (!lines_.at_end() && is_blank(lines_.peek().text)) {
                if (!lines_.peek().text.empty()) {
                    problems_.add(lines_.next_number(),
                                  "a line of white space where an empty line belongs");
                }
                lines_.take();
                ++empty;
            }
            if (empty % 2 == 1) {
                const bool closed = closing_line_ != 0;
                problems_.add(closed ? closing_line_ : first_empty,
                              plural(empty + (closed ? 1 : 0), "empty line", "empty lines") +
                                  " in a row; after the header or a level block "
                                  "there is an odd number: its own empty line and two for "
                                  "each level separator");
            }
            run += static_cast<int>(empty / 2);
            if (lines_.at_end()) break;
            if (after_block && empty == 0) {
                problems_.add(lines_.next_number(),
                              "a level block follows the previous one without the level "
                              "separator (two empty lines) between them");
            }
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
        const std::string_view raw = lines_.raw_ahead();
        if (raw.size() < kBlockReach) return false;
        const char* const begin = raw.data();
        const char* p = begin;
        RawLineEnds ends;
        while (p[0] == '\n' || (p[0] == '\r' && p[1] == '\n')) {
            if (ends.lines == kBlockReach / 4) return false;
            p = ends.end_line(p);
        }
        const std::size_t empty = ends.lines;
        if (empty % 2 != 0 || (after_block && empty == 0)) return false;
        StoredLevel level;
        const char* end = written_block(p, nodes_, entrant_count_, level.result, ends);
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

    void hand_out(const StoredLevel& level) {
        ++scan_.levels;
        if (on_level_) on_level_(level);
    }

    void read_block(int run) {
        StoredLevel level;
        level.line = lines_.next_number();
        level.run = run;
        closing_line_ = 0;
        const auto first = read_items(problems_, level.line, lines_.take(), false);
        int slot = 0;
        if (first.size() == static_cast<std::size_t>(nodes_) + 4) {
            problems_.add(level.line, "the level block has no minutes line");
            read_colour_line(level, slot++, level.line, first);
        } else if (first.size() != 1) {
            problems_.add(level.line, "a minutes line holds 1 number; this one holds " +
                                          plural(first.size(), "item", "items"));
        } else if (auto minutes = number_at(problems_, level.line, {"minutes"}, first, 0)) {
            level.result.minutes = static_cast<int16_t>(*minutes);
        }
        for (; slot < nodes_; ++slot) {
            if (lines_.at_end() || is_blank(lines_.peek().text)) {
                problems_.add(
                    level.line,
                    "level block cut short: " +
                        std::string(lines_.at_end() ? "the file ends" : "an empty line") +
                        " after " + std::to_string(slot) + " of its " +
                        plural(static_cast<std::size_t>(nodes_), "colour line", "colour lines"));
                if (!lines_.at_end()) take_closing_line();
                hand_out(level);
                return;
            }
            const std::size_t number = lines_.next_number();
            read_colour_line(level, slot, number,
                             read_items(problems_, number, lines_.take(), false));
        }
        hand_out(level);
        if (lines_.at_end()) {
            problems_.add(lines_.last_number(),
                          "the file ends without the empty line that closes the level block");
        } else if (is_blank(lines_.peek().text)) {
            take_closing_line();
        } else {
            problems_.add(lines_.next_number(), "a level block ends with an empty line after its " +
                                                    plural(static_cast<std::size_t>(nodes_),
                                                           "colour line", "colour lines") +
                                                    "; this line is not empty");
            while (!lines_.at_end() && !is_blank(lines_.peek().text)) lines_.take();
            if (!lines_.at_end()) take_closing_line();
        }
    }

    void take_closing_line() {
        if (!lines_.peek().text.empty()) {
            problems_.add(lines_.next_number(),
                          "a line of white space where an empty line belongs");
        }
        closing_line_ = lines_.next_number();
        lines_.take();
    }

    void read_colour_line(StoredLevel& level, int slot, std::size_t number, const Items& items) {
        const std::size_t expected = static_cast<std::size_t>(nodes_) + 4;
        if (items.size() != expected) {
            problems_.add(number, "a colour line holds " + std::to_string(expected) +
                                      " numbers (entrant, " +
                                      plural(static_cast<std::size_t>(nodes_), "cell", "cells") +
                                      ", total, place, bonus); this one holds " +
                                      plural(items.size(), "item", "items"));
            return;
        }
        LevelResult& result = level.result;
        if (auto entrant = number_at(problems_, number, {"entrant index"}, items, 0)) {
            result.entrant[slot] = static_cast<int16_t>(*entrant);
            if (entrant_count_ == 0) {
                problems_.add(number, "entrant index " + std::to_string(*entrant) +
                                          ", but the round has no entrants");
            } else if (entrant_count_ > 0 && (*entrant < 0 || *entrant >= entrant_count_)) {
                problems_.add(number, "entrant index " + std::to_string(*entrant) +
                                          " is outside the entrant table (0.." +
                                          std::to_string(entrant_count_ - 1) + ")");
            }
        }
        bool cells_read = true;
        int total = 0;
        for (int column = 0; column < nodes_; ++column) {
            const Field field{kColourLabel[column], " cell"};
            auto cell = number_at(problems_, number, field, items, 1 + column);
            if (!cell) {
                cells_read = false;
                continue;
            }
            within(problems_, number, field, *cell, 0, 99);
            result.frags[slot][column] = static_cast<int16_t>(*cell);
            total += column == slot ? -*cell : *cell;
        }
        const std::size_t at = static_cast<std::size_t>(nodes_) + 1;
        if (auto stored = number_at(problems_, number, {"row total"}, items, at)) {
            result.totals[slot] = static_cast<int16_t>(*stored);
            if (cells_read && *stored != total) {
                problems_.add(number, "row total " + std::to_string(*stored) +
                                          " is not the row's cells added up with its own cell "
                                          "subtracted (" +
                                          std::to_string(total) + ")");
            }
        }
        if (auto place = number_at(problems_, number, {"place"}, items, at + 1)) {
            within(problems_, number, {"place"}, *place, 1, 4);
            result.place[slot] = static_cast<int16_t>(*place);
        }
        if (auto bonus = number_at(problems_, number, {"bonus"}, items, at + 2)) {
            within(problems_, number, {"bonus"}, *bonus, 2, 8);
            result.bonus[slot] = static_cast<int16_t>(*bonus);
        }
    }

    Lines& lines_;
    Problems& problems_;
    RoundScan& scan_;
    const LevelSink& on_level_;
    int entrant_count_ = -1;  // -1 while the entrant table is not known
    int nodes_ = 0;
    std::optional<int> level_field_;
    std::size_t closing_line_ = 0;  // the empty line that ended the header or the last block
    std::array<StopPoint, kHiddenKinds + 1> stops_{};
};

std::string more_below(std::size_t count) {
    return count > 1 ? " (" + std::to_string(count - 1) + " more below)" : std::string();
}

RoundScan read_lines(Lines& lines, const LevelSink& on_level) {
    RoundScan scan;
    if (lines.empty_input()) {
        scan.read_error = lines.read_error();
        scan.problems.push_back({1, "the file is empty"});
        return scan;
    }
    Problems own;
    Reader reader(lines, own, scan, on_level);
    reader.read();
    const std::size_t reader_end = lines.next_number();
    lines.drain();
    scan.read_error = lines.read_error();

    // What text mode hides comes first on its line, then the reader's own problems as
    // far as the limit leaves room for them.
    std::vector<RoundProblem> list;
    const std::size_t line_after = lines.complete_lines() + 1;
    if (lines.lf_alone().count > 0) {
        list.push_back({lines.lf_alone().first_line,
                        "line end of LF alone, not CR LF" + more_below(lines.lf_alone().count)});
    }
    if (lines.stray_cr().count > 0) {
        list.push_back(
            {lines.stray_cr().first_line, "carriage return that is not part of a line end" +
                                              more_below(lines.stray_cr().count)});
    }
    if (lines.data_after_ctrl_z()) {
        list.push_back({line_after,
                        "data after a Ctrl-Z, which ends the readable text: the rest of the file "
                        "is lost to every reader"});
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
        list.push_back({line_after, "the last line has no line end"});
    // In line order, problems of one line as they were found: a hundred at most, so each
    // is simply moved back past those that belong after it.
    for (std::size_t i = 1; i < list.size(); ++i)
        for (std::size_t j = i; j > 0 && list[j].line < list[j - 1].line; --j)
            std::swap(list[j], list[j - 1]);
    if (list.size() >= kMaxProblems)
        list.push_back({stopped_at, "too many problems; the rest of the file is not checked"});
    scan.problems = std::move(list);
    return scan;
}

}  // namespace

RoundRead read_round(std::string_view bytes) {
    RoundRead read;
    Lines lines(bytes);
    const RoundScan scan = read_lines(
        lines, [&read](const StoredLevel& level) { read.round.levels.push_back(level); });
    read.round.header = scan.header;
    read.round.runs = scan.runs;
    read.round.levels.resize(std::min(read.round.levels.size(), scan.levels));
    read.problems = scan.problems;
    return read;
}

RoundScan read_round_from(ByteSource& source, const LevelSink& on_level, std::size_t buffer_bytes) {
    Lines lines(source, buffer_bytes);
    return read_lines(lines, on_level);
}

}  // namespace zorfe
