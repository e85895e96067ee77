#include "level_edit.h"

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
    if (bytes.substr(begin, expected.size()) != expected)
        throw LevelEditError("the stored block is not where it was read");
    return {begin, begin + expected.size()};
}

}  // namespace

std::string with_level_replaced(std::string_view bytes, const StoredLevel& level, int nodes,
                                const LevelResult& result) {
    const Span span = block_span(bytes, level, nodes);
    std::string out(bytes.substr(0, span.begin));
    out += to_file_text(format_level_block(result, nodes));
    out += bytes.substr(span.end);
    return out;
}

std::string with_level_removed(std::string_view bytes, const StoredLevel& level, int nodes) {
    const Span span = block_span(bytes, level, nodes);
    std::string out(bytes.substr(0, span.begin));
    out += bytes.substr(span.end);
    return out;
}

}  // namespace zorfe
