// The commands that read a round file's levels back and correct or remove one of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text_out.h"
#include "roundfile/held_round_file.h"
#include "roundfile/round_reader.h"

namespace zorfe {

// The file opened (for an update, locked) and read whole; nullopt (with the message given)
// when it cannot be used or `zorfe --check` would find a problem in it, since only a sound
// file can be rewritten byte for byte.
std::optional<RoundContents> read_held(HeldRoundFile& file, HeldRoundFile::Use use, TextOut& err);

// zorfe --levels [--format=text|json] FILE
int run_levels_command(const std::string& format, const std::vector<std::string>& operands,
                       TextOut& out, TextOut& err);
// zorfe --correct FILE LEVEL
int run_correct_command(const std::vector<std::string>& operands, TextOut& err);
// zorfe --remove FILE LEVEL
int run_remove_command(const std::vector<std::string>& operands, TextOut& out, TextOut& err);

}  // namespace zorfe
