#include "body_scan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "file_io.h"
#include "text_mode.h"

namespace zorfe {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// White space: a line of nothing else reads as an empty line.
bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string count_of(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

class Scanner {
public:
    Scanner(std::size_t first_line, int nodes, int level_field)
        : line_(first_line), first_line_(first_line), nodes_(nodes), level_field_(level_field) {}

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
                                  count_of(static_cast<std::size_t>(nodes_), "colour line",
                                           "colour lines"));
        } else if (in_run_) {
            found(line_ - 1, "the file ends without the empty line that closes the level block");
        } else if (blocks_ > 0 ? trailing_empty_ % 2 == 0 : trailing_empty_ % 2 == 1) {
            const std::size_t at = blocks_ > 0 ? run_start_ + run_length_ : first_line_ - 1;
            // The header's own empty line belongs to the count; a block's is among them.
            const std::size_t in_a_row = trailing_empty_ + (blocks_ > 0 ? 0 : 1);
            found(at, count_of(in_a_row, "empty line", "empty lines") +
                          " in a row; after the header or a level block there is an odd number: "
                          "its own empty line and two for each level separator");
        }
        if (blocks_ > static_cast<std::size_t>(std::max(level_field_, 0))) {
            found(2, "level field " + std::to_string(level_field_) +
                         " is smaller than the number of level blocks in the file (" +
                         std::to_string(blocks_) + ")");
        }
    }

    std::size_t line_feeds() const { return line_feeds_; }
    std::size_t carriage_returns() const { return carriage_returns_; }
    std::size_t blocks() const { return blocks_; }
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

}  // namespace

BodyScan scan_body(int fd, off_t body_start, std::size_t first_line, int nodes, int level_field) {
    BodyScan scan;
    Scanner scanner(first_line, nodes, level_field);
    std::vector<char> buffer(kPiece);
    off_t offset = body_start;
    std::optional<off_t> ctrl_z;  // where the first Ctrl-Z stands
    bool stopped = false;
    for (;;) {
        const ssize_t got = file_io::pread_some(fd, buffer.data(), buffer.size(), offset);
        if (got < 0) {
            scan.error = errno;
            return scan;
        }
        if (got == 0) break;
        const char* begin = buffer.data();
        const char* end = begin + got;
        if (!ctrl_z) {
            const auto* z = static_cast<const char*>(std::memchr(begin, kCtrlZ, static_cast<std::size_t>(got)));
            if (!scanner.take(begin, z ? z : end)) {
                stopped = true;
                break;
            }
            if (z) {
                ctrl_z = offset + (z - begin);
                begin = z;
            }
        }
        if (ctrl_z && std::any_of(begin, end, [](char c) { return c != kCtrlZ; })) {
            scanner.data_after_ctrl_z();
            stopped = true;
            break;
        }
        offset += got;
    }
    if (!stopped) {
        scan.readable_end = ctrl_z ? *ctrl_z : offset;
        std::optional<std::size_t> stray;
        // Every line end seen was CR LF, so a CR more than line feeds is a stray one.
        if (scanner.carriage_returns() != scanner.line_feeds()) {
            stray = find_stray_cr(fd, body_start, scan.readable_end, first_line, scan.error);
            if (scan.error) return scan;
        }
        scanner.finish(stray);
    }
    scan.blocks = scanner.blocks();
    if (const auto& problem = scanner.problem()) {
        scan.sound = false;
        scan.line = problem->first;
        scan.what = problem->second;
    }
    return scan;
}

}  // namespace zorfe
