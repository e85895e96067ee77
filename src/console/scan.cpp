#include "scan.h"

namespace zorfe {

bool is_scan_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }

int LineScanner::peek(const NextLine& next_line) {
    while (pending_.empty()) {
        if (ended_) return -1;
        std::string line;
        if (!next_line(line)) {
            ended_ = true;
            return -1;
        }
        for (char c : line)
            if (c != '\r') pending_ += c;  // carriage returns are dropped on input
    }
    return static_cast<uint8_t>(pending_.front());
}

void LineScanner::skip_space(int& c, const NextLine& next_line) {
    while (c >= 0 && is_scan_space(c)) {
        pending_.erase(0, 1);
        c = peek(next_line);
    }
}

ScanResult LineScanner::scan_int(int16_t& value, const NextLine& next_line) {
    auto look = [&] { return peek(next_line); };
    int c = look();
    skip_space(c, next_line);
    if (c < 0) return ScanResult::EndOfInput;

    bool negative = false;
    std::size_t sign_length = 0;
    if (c == '+' || c == '-') {
        negative = c == '-';
        sign_length = 1;
    }
    if (pending_.size() <= sign_length || pending_[sign_length] < '0' ||
        pending_[sign_length] > '9')
        return ScanResult::NoMatch;
    pending_.erase(0, sign_length);

    uint16_t magnitude = 0;  // only the low 16 bits are kept
    c = look();
    while (c >= '0' && c <= '9') {
        magnitude = static_cast<uint16_t>(magnitude * 10u + static_cast<unsigned>(c - '0'));
        pending_.erase(0, 1);
        c = look();
    }
    if (negative) magnitude = static_cast<uint16_t>(0u - magnitude);
    value = static_cast<int16_t>(magnitude);
    return ScanResult::Stored;
}

ScanResult LineScanner::scan_word(std::string& word, const NextLine& next_line) {
    auto look = [&] { return peek(next_line); };
    int c = look();
    skip_space(c, next_line);
    if (c < 0) return ScanResult::EndOfInput;
    std::string taken;
    while (c >= 0 && !is_scan_space(c) && taken.size() < kMaxWord) {
        taken += static_cast<char>(c);
        pending_.erase(0, 1);
        c = look();
    }
    word = taken;
    return ScanResult::Stored;
}

}  // namespace zorfe
