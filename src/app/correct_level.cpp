#include "correct_level.h"

#include <algorithm>

#include "base/exit_status.h"
#include "console/keys.h"
#include "console_session.h"
#include "level/level_results.h"
#include "level_change.h"
#include "roundfile/level_block.h"

namespace zorfe {
namespace {

// After the last bonus, on the summary window: true for Enter (write), false for Escape.
bool confirm_replacement(Console& console, int run) {
    // One row: with four colours it is the last one inside the screen frame.
    console.console_print("\rReplace level %d? ENTER writes, ESC leaves it as it was", run);
    // Keys other than Enter and Escape are ignored, so a stray key neither writes nor cancels.
    for (;;) {
        const uint8_t key = console.read_key();
        if (key == key::kEnter) return true;
        if (key == key::kEscape) return false;
    }
}

// The level screens opened on the stored level; the file changes only after the last
// answer, once the operator has said so. The input's end and a signal come back through
// the session (as SessionBody says), only ever before anything is written.
class Correction final : public SessionBody {
public:
    Correction(HeldRoundFile& file, const RoundContents& round, const StoredLevel& level)
        : file_(file), round_(round), level_(level), unchanged_(left_unchanged(level.run)) {}

    SessionEnd run(Console& console) override {
        console.set_status(session_status(file_.path(),
                                          "correcting level " + std::to_string(level_.run),
                                          "Esc leaves it as it was, Ctrl-C ends"));
        LevelContext context{console, round_.header, &level_.result};
        const LevelOutcome outcome = record_level(context, static_cast<int16_t>(level_.run));
        if (outcome.abandoned || !confirm_replacement(console, level_.run))
            return {exit_status::kNotDone, {file_.path(), unchanged_}};
        const LevelResult& corrected = outcome.result;

        const int nodes = nodes_in_use(round_.header);
        if (format_level_block(corrected, nodes) == format_level_block(level_.result, nodes))
            return {exit_status::kDone,
                    {file_.path(), "level " + std::to_string(level_.run) +
                                       " is unchanged; the file was not rewritten"}};
        const ChangeOutcome change = commit_level_change(file_, round_, level_, corrected);
        if (!change.message.empty()) return {change.status, change.message};
        return {exit_status::kDone,
                {file_.path(), "level " + std::to_string(level_.run) +
                                   " corrected; the file as it was is kept as " + change.kept}};
    }

    SessionEnd input_ended(const InputEnded&) override {
        return {exit_status::kNotDone, {file_.path(), "input ended; " + unchanged_}};
    }

    SessionEnd interrupted(int signal) override {
        // Said as a recording run says it; the signal then ends the process.
        return {exit_status::kSignalBase + signal,
                {file_.path(), "ended by signal " + std::to_string(signal) + "; " + unchanged_},
                signal};
    }

    SessionEnd left_at_notice() override {
        return {exit_status::kNotDone, {file_.path(), unchanged_}};
    }

private:
    HeldRoundFile& file_;
    const RoundContents& round_;
    const StoredLevel& level_;
    const std::string unchanged_;
};

}  // namespace

int correct_level(HeldRoundFile& file, const RoundContents& round, const StoredLevel& level) {
    Correction correction(file, round, level);
    return run_console_session(correction);
}

}  // namespace zorfe
