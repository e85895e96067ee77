#include "level_change.h"

#include <algorithm>

#include "base/exit_status.h"
#include "round_file_failure.h"
#include "roundfile/header.h"
#include "roundfile/level_edit.h"
#include "roundfile/text_mode.h"

namespace zorfe {
namespace {

// The new file must say what the change meant and nothing else. The edit keeps every
// byte around the block it replaces (it checked them against the reading), so only the
// new block is read back, in a round of its own, rather than the whole file a second
// time. A fault here is ours, and the file must not pay for it.
bool reads_as_meant(const RoundContents& before, const std::optional<LevelResult>& result) {
    if (!result) return true;  // a block taken out leaves its run's separators: abandoned
    const int nodes = nodes_in_use(before.header);
    const RoundRead alone = read_round(
        to_file_text(format_header(before.header, 1) + format_level_block(*result, nodes)));
    return alone.ok() && alone.round.levels.size() == 1 &&
           format_level_block(alone.round.levels.front().result, nodes) ==
               format_level_block(*result, nodes);
}

}  // namespace

std::string left_unchanged(int run) {
    return "level " + std::to_string(run) + " left as it was; the file was not changed";
}

ChangeOutcome commit_level_change(HeldRoundFile& file, const RoundContents& before,
                                  const StoredLevel& level,
                                  const std::optional<LevelResult>& result) {
    const ChangeOutcome not_as_meant{
        exit_status::kWriteFailed,
        {file.path(),
         "the changed file would not read back as meant; it was not changed (please "
         "report this)"},
        {}};
    if (!reads_as_meant(before, result)) return not_as_meant;
    const int nodes = nodes_in_use(before.header);
    const std::string block = result ? to_file_text(format_level_block(*result, nodes)) : "";
    std::string kept;
    if (const std::optional<RoundFileFailure> failure =
            round_file_failure([&] { kept = file.replace_block(level, nodes, block); })) {
        if (failure->kind == RoundFileFailure::Kind::misread) return not_as_meant;
        return {failed_change_status(*failure), {file.path(), failure->what}, {}};
    }
    return {exit_status::kDone, {}, kept};
}

}  // namespace zorfe
