/*
 * Finds the end of each line with a fast search and, when the line is clean up to its LF or CR LF,
 * hands out a view straight into the buffer. A stray CR or a line that fills the buffer goes to
 * read_slowly instead, which copies into scratch_ and, past the limit, feeds a LongLine. A refill
 * moves the bytes, so pointers into the buffer end there, while dropped_ + pos_ stays the place in
 * the file. Text that ends inside a line is not handed out as a line, only flagged through
 * end_readable.
 */
#include "round_lines.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text_mode.h"

namespace zorfe::round_read {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first LF, CR or Ctrl-Z in [p, end), or end: sixteen bytes at a time where the
// processor compares them at once, else eight at a time where the bytes are in
// little-endian order (the lowest flagged byte of the usual zero-byte test is exact).
bool is_special(char c) { return c == '\n' || c == '\r' || c == kCtrlZ; }

// The XOR turns a matching byte into zero, and the subtraction then sets its top bit. A borrow can
// also flag the byte above a match: looking for 0x0A, a 0x0B right after it becomes 0x01 and is
// flagged too. So only the lowest flag may be used.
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
        // Bit i of the mask stands for byte i, so the lowest set bit is the first match.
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
            // A flag is the top bit of its byte: a match in the third byte sets bit 23, and 23 >>
            // 3 gives 2. False flags lie above a true one, so joining the three tests keeps the
            // lowest exact.
            if (found) return p + (std::countr_zero(found) >> 3);
            p += 8;
        }
    }
    while (p < end && !is_special(*p)) ++p;
    return p;
}

}  // namespace

void LongLine::add(std::string_view clean) {
    for (char c : clean) push(c);
}

void LongLine::push(char c) {
    if (!any_) leading_blank_ = c == ' ';
    any_ = true;
    // last_ starts as 0, so a single blank at the start of the line is not taken for two.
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
    // Items past the kept ones are counted above, but their bytes are not stored.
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

std::string_view LongLine::surrogate(std::string& out, std::size_t& hidden) {
    // The last item may run up to the line end with no white space to close it.
    if (in_item_) end_item();
    out.clear();
    // The spacing is rebuilt so that read_items names the same fault as for the whole line: a tab
    // outranks a leading blank, which outranks two blanks, which outrank a blank at the end.
    const char separator = other_space_ ? '\t' : ' ';
    if (!other_space_ && leading_blank_) out += ' ';
    for (std::size_t i = 0; i < kept_; ++i) {
        if (i > 0) out += separator;
        out += items_[i];
    }
    if (other_space_) {
        // A line with one item has no separator, so this tab makes sure that the fault shows.
        out += '\t';
    } else if (!leading_blank_ && double_blank_) {
        // Put at the end, the two blanks are found by the check and add no item.
        out += "  ";
    } else if (!leading_blank_ && last_ == ' ') {
        out += ' ';
    }
    hidden = count_ - kept_;
    return out;
}

void LongLine::fold(std::string_view middle) {
    for (char c : middle) {
        if (!is_digit(c)) middle_digits_only_ = false;
        if (c != '0') middle_nonzero_ = true;
    }
}

void LongLine::end_item() {
    in_item_ = false;
    if (count_ > kKeptItems) return;
    std::string& kept = items_[kept_++];
    // Up to 64 bytes an item is kept whole, which is also the length of a shortened one: 32 of
    // head, one for the middle and 31 of tail.
    if (!folded_ && item_.size() <= kHead + 1 + kTail) {
        kept = item_;
        return;
    }
    // The middle bytes not folded yet are judged too. A 100-digit item had 31 folded on the way
    // and has 69 left, so 6 more are folded here.
    fold(std::string_view(item_).substr(kHead, item_.size() - kHead - kTail));
    // One byte stands for the middle: a non-digit keeps the item from being a number,
    // a non-zero digit keeps it beyond 16 bits, zeros keep the digits after them.
    const char middle = !middle_digits_only_ ? 'x' : middle_nonzero_ ? '1' : '0';
    kept = item_.substr(0, kHead) + middle + item_.substr(item_.size() - kTail);
}

bool Lines::empty_input() {
    // Nothing may have been read yet, so the first bytes are fetched before judging. This must be
    // asked before a line is looked at, because reaching the end sets ended_ and the answer is
    // then false.
    if (size_ == 0 && source_ && !source_done_) refill(0);
    return size_ == 0 && pos_ == 0 && !ended_ && taken_ == 0;
}

Lines::Refill Lines::refill(std::size_t keep_from) {
    if (!source_ || source_done_) return Refill::End;
    const std::size_t keep = size_ - keep_from;
    // The bytes to keep fill the buffer, so nothing is moved and the caller's pointers still hold.
    if (keep == storage_.size()) return Refill::Full;
    std::memmove(storage_.data(), storage_.data() + keep_from, keep);
    size_ = keep;
    pos_ -= std::min(pos_, keep_from);
    dropped_ += keep_from;
    const std::ptrdiff_t n = source_->read_some(storage_.data() + keep, storage_.size() - keep);
    if (n <= 0) {
        // A failed read ends the text as the end of the source does; EIO stands in when errno is
        // 0, so that the failure still shows in read_error().
        if (n < 0) read_error_ = errno ? errno : EIO;
        source_done_ = true;
        return Refill::End;
    }
    size_ += static_cast<std::size_t>(n);
    return Refill::More;
}

void Lines::end_readable(bool open_line, bool at_ctrl_z) {
    ended_ = true;
    last_line_open_ = open_line;
    if (!at_ctrl_z) {
        readable_end_ = dropped_ + size_;
        return;
    }
    // pos_ must stand on the Ctrl-Z here, so the readable text ends just before it: for "ab" and a
    // Ctrl-Z that is offset 2.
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

void Lines::scan_line() {
    scanned_ = true;
    has_next_ = false;
    // Taken before a refill can move the bytes; as a place in the file it stays right afterwards.
    next_start_ = dropped_ + pos_;
    if (ended_) return;
    for (;;) {
        const char* begin = data_ + pos_;
        const char* end = data_ + size_;
        const char* s = find_special(begin, end);
        // A CR as the last byte at hand cannot be judged until the byte behind it is read.
        if (s < end && (*s != '\r' || s + 1 < end)) {
            if (*s == '\n') {
                // Noted before complete() raises the line count, since note() takes the current
                // line as complete_lines_ + 1.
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
        // The line is kept from its start, and after More it is searched again from there.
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
        // The refill may have moved the bytes before it met the end, so both pointers are taken
        // anew.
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

void Lines::read_slowly(std::string_view so_far, std::size_t at) {
    // Copied first, because the refills below overwrite the buffer that `so_far` points into.
    scratch_.assign(so_far);
    long_mode_ = false;
    pos_ = at;
    for (;;) {
        if (pos_ >= size_) {
            if (refill(pos_) != Refill::More) {
                // A long line surely holds text, but a short one may have been stray CRs alone,
                // and then no line counts as open.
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
            // Refilling from pos_ keeps the CR and puts at least one byte behind it, so data_[pos_
            // + 1] can be read below.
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
            // The CR is dropped and the line goes on: "ab", CR, "cd" reads as "abcd".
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
            // Text held whole has its full size as the limit, so it does not get here; a streamed
            // line does once it outgrows the buffer size.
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
    // The short line is written over scratch_, and the view handed out points there.
    const std::string_view text = long_.surrogate(scratch_, hidden);
    complete(text, hidden);
}

}  // namespace zorfe::round_read
