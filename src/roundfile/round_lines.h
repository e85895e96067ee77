// The lines of a round file's readable text, one at a time, for the round reader: carriage
// returns dropped, nothing from a Ctrl-Z on, a line longer than the buffer read through a
// digest that reads like it; and what text mode hides from a reader on the way (line ends
// of LF alone, stray carriage returns, data after a Ctrl-Z). The bytes come kept whole or
// streamed from a ByteSource through one bounded buffer. Only the reader uses this.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "header.h"
#include "round_reader.h"

namespace zorfe::round_read {

// No line of a round file holds more than 16 items, so only the first few are looked at,
// which bounds the work on a line of any length; all of them are counted.
constexpr std::size_t kKeptItems = 32;

inline bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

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

    void add(std::string_view clean);

    void push(char c);

    // The short line that reads like the long one; its items beyond the kept ones go to
    // `hidden`.
    std::string_view surrogate(std::string& out, std::size_t& hidden);

private:
    static constexpr std::size_t kHead = 32;
    static constexpr std::size_t kTail = 31;

    void fold(std::string_view middle);

    void end_item();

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
    bool empty_input();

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
    Refill refill(std::size_t keep_from);

    void note(Hidden& hidden) { hidden.note(complete_lines_ + 1); }

    void complete(std::string_view text, std::size_t hidden_items) {
        next_ = {text, hidden_items};
        has_next_ = true;
        ++complete_lines_;
    }

    // The readable text ends (at a Ctrl-Z, or with the bytes) inside a line.
    void end_readable(bool open_line, bool at_ctrl_z);

    void scan() {
        if (!scanned_) scan_line();
    }
    // Looks at the next line: the bytes up to its end, read in as far as needed.
    void scan_line();

    // A line with a stray carriage return, or longer than the buffer: its bytes are taken
    // one at a time from `at` on, after the clean bytes `so_far`.
    void read_slowly(std::string_view so_far, std::size_t at);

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

}  // namespace zorfe::round_read
