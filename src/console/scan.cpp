#include "scan.h"

#include "base/number.h"

namespace zorfe {

bool is_scan_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }

bool LineScanner::fetch(const NextLine& next_line) {
    if (ended_) return false;
    std::string line;
    if (!next_line(line)) {
        ended_ = true;
        return false;
    }
    for (char c : line)
        if (c != '\r') pending_ += c;  // carriage returns are dropped on input
    return true;
}

int LineScanner::peek(const NextLine& next_line) {
    // Loops because a line of nothing but carriage returns adds no text.
    while (pending_.empty())
        if (!fetch(next_line)) return -1;
    return static_cast<uint8_t>(pending_.front());
}

void LineScanner::skip_space(int& c, const NextLine& next_line) {
    // c must be the front byte of pending_, since that is what gets erased.
    while (c >= 0 && is_scan_space(c)) {
        pending_.erase(0, 1);
        c = peek(next_line);
    }
}

ScanResult LineScanner::scan_int(int16_t& value, const NextLine& next_line) {
    int c = peek(next_line);
    skip_space(c, next_line);
    if (c < 0) return ScanResult::EndOfInput;

    // A line longer than the input's line limit arrives in pieces: the pieces that the
    // number runs into are taken in before it is read.
    for (std::size_t checked = 0;
         pending_.find_first_not_of("+-0123456789", checked) == std::string::npos;) {
        checked = pending_.size();
        if (!fetch(next_line)) break;
    }
    const ScannedNumber number = scan_int16(pending_);
    if (number.length == 0) return ScanResult::NoMatch;
    pending_.erase(0, number.length);
    value = number.value;
    return number.in_range ? ScanResult::Stored : ScanResult::OutOfRange;
}

ScanResult LineScanner::scan_word(std::string& word, const NextLine& next_line) {
    auto look = [&] { return peek(next_line); };
    int c = look();
    skip_space(c, next_line);
    if (c < 0) return ScanResult::EndOfInput;
    std::string taken;
    // A word over kMaxWord is split, its rest left for the next read.
    while (c >= 0 && !is_scan_space(c) && taken.size() < kMaxWord) {
        taken += static_cast<char>(c);
        pending_.erase(0, 1);
        c = look();
    }
    word = taken;
    return ScanResult::Stored;
}

}  // namespace zorfe
