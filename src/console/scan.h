// The standard input's "%d" and "%s" conversions over lines that arrive one at a time,
// with the unread rest of a line kept pending for the next read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zorfe {

// OutOfRange: a number was taken whose value lies outside 16 bits; its low 16 bits were
// stored, as "%d" stores them.
enum class ScanResult { Stored, OutOfRange, NoMatch, EndOfInput };

class LineScanner {
public:
    // Fetches the next line (with its line feed) into the argument; false at end of input.
    using NextLine = std::function<bool(std::string&)>;

    // Skips white space across lines, takes an optional sign and digits and stores the
    // low 16 bits as a signed value (OutOfRange when they are not the number written). On
    // NoMatch nothing is stored and the text stays.
    ScanResult scan_int(int16_t& value, const NextLine& next_line);

    // Skips white space across lines and stores the word up to the next white space.
    ScanResult scan_word(std::string& word, const NextLine& next_line);

    // Drops what is left of the current line.
    void discard_line() { pending_.clear(); }

    // The bytes read but not yet converted.
    std::string& pending() { return pending_; }
    const std::string& pending() const { return pending_; }

    static constexpr std::size_t kMaxWord = 512;

private:
    // The next unconverted byte, fetching a line when none is pending; -1 at end of input.
    int peek(const NextLine& next_line);
    // Adds the next line (or piece of an overlong one) to the pending text; false at the
    // end of input.
    bool fetch(const NextLine& next_line);
    void skip_space(int& c, const NextLine& next_line);

    std::string pending_;
    bool ended_ = false;
};

bool is_scan_space(int c);

}  // namespace zorfe
