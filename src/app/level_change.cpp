#include "level_change.h"

#include <algorithm>

#include "base/exit_status.h"

namespace zorfe {
namespace {

// The new file must say what the change meant and nothing else: every run where it was,
// the changed one as meant. A fault here is ours, and the file must not pay for it.
bool reads_as_meant(const RoundContents& before, const std::string& new_bytes, int run,
                    const std::optional<LevelResult>& result) {
    const RoundRead after = read_round(new_bytes);
    if (!after.ok() || after.round.runs != before.runs) return false;
    const int nodes = std::clamp<int>(before.header.nodes_per_level, 0, kMaxNodes);
    const auto changed = std::find_if(after.round.levels.begin(), after.round.levels.end(),
                                      [&](const StoredLevel& level) { return level.run == run; });
    if (!result) return changed == after.round.levels.end();
    return changed != after.round.levels.end() &&
           format_level_block(changed->result, nodes) == format_level_block(*result, nodes);
}

}  // namespace

std::string left_unchanged(int run) {
    return "level " + std::to_string(run) + " left as it was; the file was not changed";
}

ChangeOutcome commit_level_change(HeldRoundFile& file, const RoundContents& before,
                                  const std::string& new_bytes, int run,
                                  const std::optional<LevelResult>& result) {
    if (!reads_as_meant(before, new_bytes, run, result))
        return {exit_status::kWriteFailed,
                {file.path(),
                 "the changed file would not read back as meant; it was not changed (please "
                 "report this)"},
                {}};
    try {
        return {exit_status::kDone, {}, file.replace(new_bytes)};
    } catch (const ChangeNotDurable& error) {
        return {exit_status::kUnknown, {file.path(), error.what()}, {}};
    } catch (const RoundFileError& error) {
        return {exit_status::kWriteFailed, {file.path(), error.what()}, {}};
    }
}

}  // namespace zorfe
