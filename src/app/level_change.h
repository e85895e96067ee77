// Writing a corrected or removed level into the round file: the new block reads back clean
// before it goes anywhere, then the file with the block replaced, written beside the old
// one from it, takes its place with the old one kept beside it.
#pragma once

#include <optional>
#include <string>

#include "base/message.h"
#include "roundfile/held_round_file.h"
#include "roundfile/level_block.h"
#include "roundfile/round_reader.h"

namespace zorfe {

struct ChangeOutcome {
    int status = 0;
    Message message;   // for standard error; empty when the change went in
    std::string kept;  // where the file as it was is kept, once the change went in
};

// What a change that did not go in says, in the same words for a correction and a removal.
std::string left_unchanged(int run);

// The stored block of `level` (in `file`, opened streamed and read) replaced by `result`,
// or taken out (nullopt).
ChangeOutcome commit_level_change(HeldRoundFile& file, const RoundContents& before,
                                  const StoredLevel& level,
                                  const std::optional<LevelResult>& result);

}  // namespace zorfe
