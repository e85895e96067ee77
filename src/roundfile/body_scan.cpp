#include "body_scan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/file_io.h"
#include "base/plural.h"
#include "text_mode.h"

namespace zorfe {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// White space: a line of nothing else reads as an empty line.
bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

class Scanner {
public:
    // `blocks_before`: the level blocks before the line the scanner starts on.
    Scanner(std::size_t first_line, int nodes, int level_field, std::size_t blocks_before = 0)
        : line_(first_line),
          first_line_(first_line),
          nodes_(nodes),
          level_field_(level_field),
          blocks_before_(blocks_before) {}

    // Readable bytes (no Ctrl-Z among them). False once a problem ends the scan.
    bool take(const char* p, const char* end) {
        carriage_returns_ += static_cast<std::size_t>(std::count(p, end, '\r'));
        while (p < end) {
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = lf ? lf : end;
            if (!nonblank_) nonblank_ = std::any_of(p, stop, [](char c) { return !is_blank_byte(c); });
            if (stop > p) {
                last_ = stop[-1];
                has_bytes_ = true;
            }
            if (!lf) break;
            if (!has_bytes_ || last_ != '\r') {
                found(line_, "line end of LF alone, not CR LF");
                return false;
            }
            end_line();
            p = lf + 1;
        }
        return true;
    }

    void data_after_ctrl_z() {
        found(line_,
              "data after a Ctrl-Z, which ends the readable text: the rest of the file is lost "
              "to every reader");
    }

    // The readable text has ended: what the end of it would do to an appended level.
    void finish(std::optional<std::size_t> stray_cr_line) {
        if (stray_cr_line) found(*stray_cr_line, "carriage return that is not part of a line end");
        if (has_bytes_) found(line_, "the last line has no line end");
        const std::size_t lines = static_cast<std::size_t>(nodes_) + 1;
        if (blocks_ > 0 && run_length_ < lines) {
            found(run_start_, "level block cut short: " +
                                  std::string(in_run_ ? "the file ends" : "an empty line") +
                                  " after " + std::to_string(run_length_ - 1) + " of its " +
                                  plural(static_cast<std::size_t>(nodes_), "colour line",
                                           "colour lines"));
        } else if (in_run_) {
            found(line_ - 1, "the file ends without the empty line that closes the level block");
        } else if (blocks_ > 0 ? trailing_empty_ % 2 == 0 : trailing_empty_ % 2 == 1) {
            const std::size_t at = blocks_ > 0 ? run_start_ + run_length_ : first_line_ - 1;
            // The header's own empty line belongs to the count; a block's is among them.
            const std::size_t in_a_row = trailing_empty_ + (blocks_ > 0 ? 0 : 1);
            found(at, plural(in_a_row, "empty line", "empty lines") +
                          " in a row; after the header or a level block there is an odd number: "
                          "its own empty line and two for each level separator");
        }
        if (blocks() > static_cast<std::size_t>(std::max(level_field_, 0))) {
            found(2, "level field " + std::to_string(level_field_) +
                         " is smaller than the number of level blocks in the file (" +
                         std::to_string(blocks()) + ")");
        }
    }

    std::size_t line_feeds() const { return line_feeds_; }
    std::size_t carriage_returns() const { return carriage_returns_; }
    std::size_t blocks() const { return blocks_before_ + blocks_; }
    const std::optional<std::pair<std::size_t, std::string>>& problem() const { return problem_; }

private:
    void end_line() {
        if (nonblank_) {
            if (!in_run_) {
                in_run_ = true;
                run_start_ = line_;
                run_length_ = 0;
                ++blocks_;
            }
            ++run_length_;
            trailing_empty_ = 0;
        } else {
            in_run_ = false;
            ++trailing_empty_;
        }
        ++line_feeds_;
        ++line_;
        has_bytes_ = false;
        nonblank_ = false;
        last_ = '\n';
    }

    // The first problem in line order is the one named.
    void found(std::size_t line, std::string what) {
        if (!problem_ || line < problem_->first) problem_.emplace(line, std::move(what));
    }

    std::size_t line_;
    std::size_t first_line_;
    int nodes_;
    int level_field_;
    std::size_t blocks_before_;
    bool has_bytes_ = false;
    bool nonblank_ = false;
    char last_ = '\n';
    std::size_t line_feeds_ = 0;
    std::size_t carriage_returns_ = 0;
    bool in_run_ = false;
    std::size_t run_start_ = 0;
    std::size_t run_length_ = 0;
    std::size_t blocks_ = 0;
    std::size_t trailing_empty_ = 0;
    std::optional<std::pair<std::size_t, std::string>> problem_;
};

// Only when the counts show a CR too many: the line of the first one that is not followed
// by a line feed.
std::optional<std::size_t> find_stray_cr(int fd, off_t start, off_t end, std::size_t first_line,
                                         int& error) {
    std::size_t line = first_line;
    char previous = 0;
    std::string piece;
    for (off_t offset = start; offset < end;) {
        piece.clear();
        const auto want = static_cast<std::size_t>(std::min<off_t>(end - offset, kPiece));
        if ((error = file_io::pread_onto(fd, piece, want, offset)) != 0 || piece.empty())
            return std::nullopt;
        for (char c : piece) {
            if (previous == '\r' && c != '\n') return line;
            if (c == '\n') ++line;
            previous = c;
        }
        offset += static_cast<off_t>(piece.size());
    }
    if (previous == '\r') return line;
    return std::nullopt;
}


constexpr std::size_t kHistory = 3;
// What the quick pass takes to stand before the body: the end of an empty line, so that
// the body's first line counts as the start of a block when it is not empty.
constexpr unsigned char kBodyStartHistory[kHistory] = {'\n', '\r', '\n'};

struct ByteCounts {
    std::size_t line_feeds = 0;
    std::size_t carriage_returns = 0;
    std::size_t crlf_pairs = 0;
    std::size_t blank_led_lines = 0;  // lines that begin with white space
    std::size_t block_starts = 0;     // non-empty lines right after an empty one
};

bool block_starts_at(const unsigned char* p) {
    return p[-3] == '\n' && p[-2] == '\r' && p[-1] == '\n' && p[0] != '\r';
}

// p[-3..-1] hold the bytes before the piece. Free of branches (& and | where && and ||
// would branch) and counted in bytes that cannot overflow over a run of 240, so that the
// compiler works through 16 or 32 bytes at a time.
void count_bytes(const unsigned char* p, std::size_t size, ByteCounts& counts) {
    using Byte = unsigned char;
    constexpr std::size_t kRun = 240;  // whole vectors of 16 and 32 bytes
    for (std::size_t from = 0; from < size; from += kRun) {
        const std::size_t to = std::min(size, from + kRun);
        Byte lf = 0, cr = 0, pairs = 0, blank_led = 0, starts = 0;
        for (std::size_t i = from; i < to; ++i) {
            const Byte c = p[i];
            const Byte before = p[i - 1];
            const Byte is_lf = c == '\n';
            const Byte is_cr = c == '\r';
            const Byte after_lf = before == '\n';
            // blank, tab, vertical tab, form feed
            const Byte white = static_cast<Byte>(
                (c == ' ') | ((static_cast<Byte>(c - '\t') <= '\f' - '\t') & (c != '\n')));
            lf = static_cast<Byte>(lf + is_lf);
            cr = static_cast<Byte>(cr + is_cr);
            pairs = static_cast<Byte>(pairs + (is_lf & (before == '\r')));
            blank_led = static_cast<Byte>(blank_led + (after_lf & white));
            starts = static_cast<Byte>(
                starts + ((p[i - 3] == '\n') & (p[i - 2] == '\r') & after_lf & (c != '\r')));
        }
        counts.line_feeds += lf;
        counts.carriage_returns += cr;
        counts.crlf_pairs += pairs;
        counts.blank_led_lines += blank_led;
        counts.block_starts += starts;
    }
}

// The offset in the piece of the last block start in it (the piece holds one).
std::size_t last_block_start(const unsigned char* p, std::size_t size) {
    std::size_t i = size;
    while (i > 0 && !block_starts_at(p + i - 1)) --i;
    return i - 1;
}

// Feeds the lines of [start, end) to the scanner, a piece at a time.
int scan_lines(int fd, off_t start, off_t end, Scanner& scanner) {
    std::vector<char> buffer(kPiece);
    for (off_t offset = start; offset < end;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(end - offset, kPiece));
        const ssize_t got = file_io::pread_some(fd, buffer.data(), want, offset);
        if (got < 0) return errno;
        if (got == 0) break;
        if (!scanner.take(buffer.data(), buffer.data() + got)) return 0;
        offset += got;
    }
    return 0;
}

BodyScan& told(BodyScan& scan, const Scanner& scanner) {
    scan.blocks = scanner.blocks();
    if (const auto& problem = scanner.problem()) {
        scan.sound = false;
        scan.line = problem->first;
        scan.what = problem->second;
    }
    return scan;
}

}  // namespace

BodyScan scan_body(int fd, off_t body_start, std::size_t first_line, int nodes, int level_field) {
    BodyScan scan;
    // The quick pass: counts only. In a body whose line ends are all CR LF and where no
    // line begins with white space, a line is empty exactly when it begins with CR, so a
    // level block begins wherever a line that does not follows an empty one.
    ByteCounts counts;
    std::vector<unsigned char> buffer(kHistory + kPiece);
    std::memcpy(buffer.data(), kBodyStartHistory, kHistory);
    off_t offset = body_start;
    std::optional<off_t> ctrl_z;  // where the first Ctrl-Z stands
    off_t last_start = -1;        // where the last level block begins
    std::size_t lines_before_last_start = 0;
    for (;;) {
        unsigned char* piece = buffer.data() + kHistory;
        const ssize_t got = file_io::pread_some(fd, piece, kPiece, offset);
        if (got < 0) {
            scan.error = errno;
            return scan;
        }
        if (got == 0) break;
        auto size = static_cast<std::size_t>(got);
        std::size_t readable = size;
        if (!ctrl_z) {
            if (const void* z = std::memchr(piece, kCtrlZ, size)) {
                readable = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - piece);
                ctrl_z = offset + static_cast<off_t>(readable);
            }
            const std::size_t starts_before = counts.block_starts;
            count_bytes(piece, readable, counts);
            if (counts.block_starts != starts_before) {
                const std::size_t at = last_block_start(piece, readable);
                last_start = offset + static_cast<off_t>(at);
                lines_before_last_start =
                    counts.line_feeds -
                    static_cast<std::size_t>(std::count(piece + at, piece + readable, '\n'));
            }
        } else {
            readable = 0;
        }
        if (ctrl_z && std::any_of(piece + readable, piece + size,
                                  [](unsigned char c) { return c != kCtrlZ; })) {
            Scanner scanner(first_line + counts.line_feeds, nodes, level_field);
            scanner.data_after_ctrl_z();
            return told(scan, scanner);
        }
        std::memmove(buffer.data(), buffer.data() + size, kHistory);
        offset += got;
    }
    scan.readable_end = ctrl_z ? *ctrl_z : offset;

    const bool plain = counts.carriage_returns == counts.crlf_pairs &&
                       counts.line_feeds == counts.crlf_pairs && counts.blank_led_lines == 0;
    if (plain && last_start >= 0) {
        // Only the last block and what follows it decide how an appended level fares.
        Scanner scanner(first_line + lines_before_last_start, nodes, level_field,
                        counts.block_starts - 1);
        if (const int error = scan_lines(fd, last_start, scan.readable_end, scanner)) {
            scan.error = error;
            return scan;
        }
        scanner.finish(std::nullopt);
        return told(scan, scanner);
    }
    // Something is off, or there is no block at all: line by line, for its place.
    Scanner scanner(first_line, nodes, level_field);
    if (const int error = scan_lines(fd, body_start, scan.readable_end, scanner)) {
        scan.error = error;
        return scan;
    }
    if (!scanner.problem()) {
        std::optional<std::size_t> stray;
        // Every line end seen was CR LF, so a CR more than line feeds is a stray one.
        if (scanner.carriage_returns() != scanner.line_feeds()) {
            stray = find_stray_cr(fd, body_start, scan.readable_end, first_line, scan.error);
            if (scan.error) return scan;
        }
        scanner.finish(stray);
    }
    return told(scan, scanner);
}

}  // namespace zorfe
