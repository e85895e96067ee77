#include "level_edit.h"

#include <cstring>

#include "base/file_io.h"
#include "header.h"
#include "text_mode.h"

namespace zorfe {
namespace {

struct Span {
    std::size_t begin;
    std::size_t end;
};

std::size_t start_of_line(std::string_view bytes, std::size_t line) {
    std::size_t at = 0;
    for (std::size_t n = 1; n < line; ++n) {
        at = bytes.find('\n', at);
        if (at == std::string_view::npos) throw LevelEditError("the level lies past the end");
        ++at;
    }
    return at;
}

// The stored block's bytes, from its minutes line to its closing empty line, checked
// against what the writer writes for it: nothing else may be cut out.
Span block_span(std::string_view bytes, const StoredLevel& level, int nodes) {
    const std::string expected = to_file_text(format_level_block(level.result, nodes));
    const std::size_t begin = start_of_line(bytes, level.line);
    // The offset is at most the size, so substr cannot throw here; bytes cut short simply compare
    // unequal.
    if (bytes.substr(begin, expected.size()) != expected)
        throw LevelEditError("the stored block is not where it was read");
    return {begin, begin + expected.size()};
}

// Where the readable text ends: before the Ctrl-Zs at the very end.
std::size_t readable_end(std::string_view bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == kCtrlZ) --end;
    return end;
}

}  // namespace

BlockSpan stored_block_span(int fd, const StoredLevel& level, int nodes) {
    // The start of the level's line: just after the (line - 1)-th line feed.
    constexpr int kFound = -1;
    std::size_t line = 1;
    off_t offset = 0;
    off_t begin = level.line == 1 ? 0 : -1;
    if (begin < 0) {
        const int stop = file_io::copy_range(fd, 0, -1, [&](std::string_view piece) {
            for (const char *p = piece.data(), *end = p + piece.size();
                 (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p) {
                if (++line == level.line) {
                    begin = offset + (p + 1 - piece.data());
                    return kFound;
                }
            }
            offset += static_cast<off_t>(piece.size());
            return 0;
        });
        if (stop != kFound) throw LevelEditError("the level lies past the end");
    }
    const std::string expected = to_file_text(format_level_block(level.result, nodes));
    std::string stored;
    if (file_io::pread_onto(fd, stored, expected.size(), begin) != 0 || stored != expected)
        throw LevelEditError("the stored block is not where it was read");
    return {begin, begin + static_cast<off_t>(expected.size())};
}

std::string with_level_restored(std::string_view bytes, const RoundContents& round, int run,
                                const LevelResult& result, int level_field) {
    const int nodes = round.header.nodes_per_level;
    // Measured with the level field as stored, since a new one may differ in length: 9 to 10 adds
    // a byte.
    const std::string stored_header =
        to_file_text(format_header(round.header, round.header.level_number));
    if (bytes.substr(0, stored_header.size()) != stored_header)
        throw LevelEditError("the header is not where it was read");
    const std::string block = to_file_text(format_level_block(result, nodes));
    const std::string separator = to_file_text(kLevelSeparator);
    const std::size_t end = readable_end(bytes);

    std::string out = to_file_text(format_header(round.header, static_cast<int16_t>(level_field)));
    if (run == round.runs + 1) {
        out += bytes.substr(stored_header.size(), end - stored_header.size());
        return out + separator + block;
    }
    if (run < 1 || run > round.runs) throw LevelEditError("the run is not in the file");
    // After the last block before the run (or after the header, where run 1 begins), the
    // separators of the runs up to it.
    std::size_t at = stored_header.size();
    // The run whose place `at` marks. If run 4 is wanted and the last block before it is run 2's,
    // the loop below steps over two separators, to run 3 and to run 4.
    int counted = 1;
    for (const StoredLevel& level : round.levels) {
        // Stopping here relies on the levels being in ascending run order.
        if (level.run >= run) break;
        at = block_span(bytes, level, nodes).end;
        counted = level.run;
    }
    for (; counted < run; ++counted) {
        if (bytes.substr(at, separator.size()) != separator)
            throw LevelEditError("the run's separator is not where it was read");
        at += separator.size();
    }
    out += bytes.substr(stored_header.size(), at - stored_header.size());
    out += block;
    // With no readable text left, trailing Ctrl-Zs are dropped; otherwise the rest is copied with
    // them.
    if (at < end) out += bytes.substr(at);
    return out;
}

}  // namespace zorfe
