// What the commands that read a round file's stored levels share (--levels, --correct,
// --remove, --restore): a file taken only when it is sound, and the stored level that a
// command line names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "base/text_out.h"
#include "roundfile/held_round_file.h"
#include "roundfile/round_reader.h"

namespace zorfe {

// Only a sound file is listed or changed: one that the checker would find a problem in
// is refused with its first problem (true, the messages given).
bool refused_as_damaged(const std::string& path, const std::vector<RoundProblem>& problems,
                        TextOut& err);

// The file opened (for an update, locked) and read whole; nullopt (with the message given)
// when it cannot be used or `zorfe --check` would find a problem in it, since only a sound
// file can be rewritten byte for byte.
std::optional<RoundContents> read_held(HeldRoundFile& file, HeldRoundFile::Use use, TextOut& err);

// The file opened for an update (locked) and streamed through the reader, keeping the
// header and the stored level of `run` only, so that nothing held grows with the file;
// nullopt (with the message given) as read_held gives it.
std::optional<RoundContents> read_held_level(HeldRoundFile& file, int run, TextOut& err);

struct LevelRequest {
    std::string path;
    int run = 0;
};

// The operands as the command line has checked them: a round file and a level number.
LevelRequest level_request(const std::vector<std::string>& operands);

// The stored level of the run; null, with the message given, when the file holds no such
// run or the run left no block (`doing`: what the command would have done to it).
const StoredLevel* stored_level(const std::string& path, const RoundContents& round, int run,
                                const char* doing, TextOut& err);

// The level named on the command line, from a file held for the change and streamed, handed to
// `change(file, round, level)`; each refusal on the way gives its message and "could not
// start".
template <typename Change>
int change_stored_level(const std::vector<std::string>& operands, const char* doing, TextOut& err,
                        Change change) {
    const LevelRequest request = level_request(operands);
    HeldRoundFile file(request.path);
    const std::optional<RoundContents> round = read_held_level(file, request.run, err);
    if (!round) return exit_status::kRefused;
    const StoredLevel* level = stored_level(file.path(), *round, request.run, doing, err);
    if (!level) return exit_status::kRefused;
    return change(file, *round, *level);
}

}  // namespace zorfe
