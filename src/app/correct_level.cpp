#include "correct_level.h"

#include <algorithm>

#include "base/exit_status.h"
#include "console/keys.h"
#include "console_session.h"
#include "level/level_results.h"
#include "level_change.h"
#include "roundfile/level_edit.h"

namespace zorfe {
namespace {

// After the last bonus, on the summary window: true for Enter (write), false for Escape.
bool confirm_replacement(Console& console, int run) {
    // One row: with four colours it is the last one inside the screen frame.
    console.console_print("\rReplace level %d? ENTER writes, ESC leaves it as it was", run);
    for (;;) {
        const uint8_t key = console.read_key();
        if (key == key::kEnter) return true;
        if (key == key::kEscape) return false;
    }
}

}  // namespace

int correct_level(HeldRoundFile& file, const RoundContents& round, const StoredLevel& level) {
    const std::string unchanged = left_unchanged(level.run);
    return run_console_session([&](Console& console) -> SessionEnd {
        LevelContext context{console, round.header, &level.result};
        LevelResult corrected;
        try {
            const LevelOutcome outcome = record_level(context, static_cast<int16_t>(level.run));
            if (outcome.abandoned || !confirm_replacement(console, level.run))
                return {exit_status::kNotDone, {file.path(), unchanged}};
            corrected = outcome.result;
        } catch (const InputEnded&) {
            return {exit_status::kNotDone, {file.path(), "input ended; " + unchanged}};
        } catch (const Interrupted& interrupted) {
            // Said as a recording run says it; the signal then ends the process.
            return {exit_status::kSignalBase + interrupted.signal,
                    {file.path(),
                     "ended by signal " + std::to_string(interrupted.signal) + "; " + unchanged},
                    interrupted.signal};
        }

        const int nodes = nodes_in_use(round.header);
        const std::string new_bytes = with_level_replaced(file.bytes(), level, nodes, corrected);
        if (new_bytes == file.bytes())
            return {exit_status::kDone,
                    {file.path(), "level " + std::to_string(level.run) +
                                      " is unchanged; the file was not rewritten"}};
        const ChangeOutcome change = commit_level_change(file, round, new_bytes, corrected);
        if (!change.message.empty()) return {change.status, change.message};
        return {exit_status::kDone,
                {file.path(), "level " + std::to_string(level.run) +
                                  " corrected; the file as it was is kept as " + change.kept}};
    });
}

}  // namespace zorfe
