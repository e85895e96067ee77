// One run from the welcome screen to the exit status: the round's numbers, the round file
// opened or created, one level recorded, the file closed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console_session.h"
#include "roundfile/round_file.h"

namespace zorfe {

// The recording run as the body of a console session; the round file is closed before
// any ending is told. Within run(), RunEnd (a refusal from deep inside the run) is caught
// in one place, and what opening or starting the file throws (RoundFileError) only in
// prepare_round_file, through round_file_failure; the input's end, a signal and Escape at
// the notice of a terminal too small reach the session, which hands them back through
// input_ended(), interrupted() and left_at_notice(), worded for the stage the run reached.
class RecordingRun final : public SessionBody {
public:
    // The operands: a tournament and a round number, each optional.
    explicit RecordingRun(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    SessionEnd run(Console& console) override;
    SessionEnd input_ended(const InputEnded& ended) override;
    SessionEnd interrupted(int signal) override;
    SessionEnd left_at_notice() override;

private:
    enum class Stage {
        before_round,  // nothing opened or changed yet
        registering,   // a new file is being set up; left unfinished, it is removed
        level,         // the level is being recorded into the file, counted up
    };

    SessionEnd recording(Console& console);
    SessionEnd ending_at_input_end(const InputEnded& ended);
    SessionEnd ending_at_signal(int signal);
    SessionEnd ending_at_notice();
    // The file opened and counted up, or made new after the registration; a failure of
    // the file is turned here into the RunEnd that tells it.
    void prepare_round_file(Console& console, RoundFile& file);
    SessionEnd record_and_close(Console& console, RoundFile& file);

    const std::vector<std::string>& arguments_;
    Stage stage_ = Stage::before_round;
    RoundState state_;
    std::optional<RoundFile> file_;
    std::optional<RoundFile::RunInFile> in_file_;  // the run's start is in the file
    bool abandoned_ = false;  // the level was abandoned, and the abort message is up
    bool none_left_ = false;  // a registration left off: no round file is under the name
};

}  // namespace zorfe
