// Where a stored level's block stands, in an open round file (for replacing it or taking it
// out, everything else byte for byte as it was: a removed level reads back as an abandoned
// run, since its separator and the level field stay), and a round file's bytes with a saved
// level put back. The file or the bytes must be those that the reader accepted, and the
// level one that it read from them.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "level_block.h"
#include "round_reader.h"

namespace zorfe {

// The bytes do not hold the level's block where the reading put it: they were not read
// with read_round, or not from these bytes.
class LevelEditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the stored block of `level` stands in the open file `fd`, from its minutes line to
// its closing empty line, found without holding the file: checked against what the writer
// writes for it, as the edits above check it. Throws LevelEditError where it is not.
struct BlockSpan {
    off_t begin = 0;
    off_t end = 0;
};
BlockSpan stored_block_span(int fd, const StoredLevel& level, int nodes);

// The bytes with `result` as the block of run `run`, and the header's level field set to
// `level_field`: in that run's place when the file holds it as an abandoned run, or after
// a new level separator when the file holds run - 1 runs. What is appended at the end goes
// where a recording run puts it, in the place of any Ctrl-Z at the very end. `round` is
// what read_round read from the bytes. Throws LevelEditError where the bytes are not as
// `round` says.
std::string with_level_restored(std::string_view bytes, const RoundContents& round, int run,
                                const LevelResult& result, int level_field);

}  // namespace zorfe
