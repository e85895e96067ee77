#include "front_end.h"

#include <algorithm>

#include "abort_level.h"
#include "arguments.h"
#include "base/exit_status.h"
#include "base/file_io.h"
#include "console/pc_colour.h"
#include "level/level_results.h"
#include "level/screen_frame.h"
#include "level/window_prompt.h"
#include "registration.h"
#include "report/round_identity.h"
#include "round_file_failure.h"
#include "round_file_name.h"
#include "roundfile/header.h"
#include "roundfile/level_block.h"
#include "roundfile/round_file.h"
#include "run_end.h"

namespace zorfe {
namespace {

constexpr uint8_t kNo = 'N';

// The welcome screen; false when the operator refuses.
bool welcome(Console& console) {
    console.clear_window();
    console.set_text_colour(kFrameColour);
    console.set_text_background(pc_colour::kBlack);
    draw_screen_frame(console);
    console.set_window(kFramedWindow);
    console.set_text_colour(pc_colour::kBlue);
    console.console_print("Welcome to the ZOR GUI FRONT END!!\r\n\r\n");
    console.set_text_colour(pc_colour::kRed);
    console.console_print("\r\n Do you wish to continue?? --> ");
    const uint8_t key = console.read_key();
    if (key == kNo || key == kNo + ('a' - 'A')) {
        console.clear_window();
        return false;
    }
    console.set_text_colour(pc_colour::kBlue);
    console.console_print("\r\n");
    return true;
}

// Numbers from the command line that would put anything but digits into the file name.
void check_arguments(const RoundState& state) {
    std::string problem = round_numbers_problem(state.tournament_number, state.round_number);
    if (!problem.empty()) throw RunEnd{exit_status::kRefused, Message(std::move(problem))};
}

void ask_numbers(Console& console, RoundState& state) {
    state.tournament_number = ask_number(
        console, {"  Input Tournament Number --> ", kTournamentRange.low, kTournamentRange.high,
                  "  Tournament Number, 0 or more --> ", "the tournament number"});
    const std::string round_retry =
        format_text("  Round Number, %d to %d --> ", kRoundNumberRange.low, kRoundNumberRange.high);
    state.round_number = ask_number(
        console, {"\r  Input Round Number for this tournament --> ", kRoundNumberRange.low,
                  kRoundNumberRange.high, round_retry.c_str(), "the round number"});
}

Message file_message(const RoundFile& file, const std::string& what) { return {file.path(), what}; }

std::string level_name(int level) { return "level " + std::to_string(level); }

std::string check_hint(const RoundFile& file) { return "run zorfe --check " + file.path(); }

// What the input ended before: the answer awaited, or the round's set-up as a whole.
std::string input_ended_text(const InputEnded& ended) {
    if (ended.awaited.empty()) return "input ended before the round was set up";
    return "input ended before " + ended.awaited + " was given";
}

// A round file that cannot be used at the start of the run, or whose start could not be
// completed: what is wrong, and where in the file when the problem has a line.
RunEnd start_failed(const RoundFile& file, const RoundFileFailure& failure, const char* after) {
    if (failure.changed) {
        return {exit_status::kUnknown,
                {file.path(), failure.line,
                 failure.what +
                     std::string("; it could not be put back as it was, so what it "
                                 "holds is unknown: ") +
                     check_hint(file)}};
    }
    return {exit_status::kRefused, {file.path(), failure.line, failure.what + after}};
}

// The level is not in the file, by the operator's choice or the input's end: the file
// holds what an abandoned run leaves, once it is closed cleanly.
SessionEnd level_not_recorded(RoundFile& file, int level, const std::string& why, int status,
                              int signal = 0) {
    if (!file.close()) {
        return {exit_status::kWriteFailed,
                file_message(file, level_name(level) + " not recorded (" + why +
                                       "), and the round file could not be made durable (" +
                                       file.last_error() + "): " + check_hint(file)),
                0};
    }
    return {status,
            file_message(file, level_name(level) + " not recorded: " + why +
                                   "; the next run records " + level_name(level + 1)),
            signal};
}

// Keeps what was typed when it cannot go into the round file, as a round file's text of
// its own (the round's header with the level's number, then the block), so that zorfe
// --restore can put it back where it belongs instead of it being typed again.
std::string save_typed_level(const RoundFile& file, const RoundState& state, int level,
                             const std::string& block) {
    std::string saved;
    const std::string text = format_header(state, static_cast<int16_t>(level)) + block;
    if (const int error = save_level_beside(file.path(), level, text, saved))
        return "it could not be saved beside it either (" + file_io::reason(error) +
               "): type it again";
    return "the level is saved in " + saved + " (put it back with zorfe --restore " + saved +
           ", or type it again)";
}

SessionEnd write_level(RoundFile& file, const RoundFile::RunInFile& in_file,
                       const RoundState& state, int level, const LevelResult& result) {
    const int nodes = nodes_in_use(state);
    const std::string block = format_level_block(result, nodes);

    // A sync tool or an editor that saves by rename may have put another file in its
    // place, or someone cut it short: the level must not go into a file nobody reads.
    if (const std::string why = file.moved_away(); !why.empty()) {
        file.close();
        return {exit_status::kWriteFailed,
                file_message(file, level_name(level) + " not recorded: the round file " + why +
                                       " during the run, so nothing was written into it; " +
                                       save_typed_level(file, state, level, block)),
                0};
    }
    if (!file.append(block, in_file)) {
        const std::string error = file.last_error();
        if (file.changed_meanwhile()) {
            file.close();
            return {
                exit_status::kWriteFailed,
                file_message(file, level_name(level) + " not recorded: the round file " + error +
                                       " as the level was written, so it was taken out "
                                       "again; " +
                                       save_typed_level(file, state, level, block)),
                0};
        }
        if (file.torn()) {
            file.close();
            const std::string what =
                file.unseen() ? "it was written, but the round file " + error + " afterwards"
                              : "it could not be written (" + error +
                                    ") and what went in could not be taken out again";
            return {exit_status::kUnknown,
                    file_message(file,
                                 level_name(level) + " unknown: " + what + ": " + check_hint(file)),
                    0};
        }
        const bool back = file.put_back(in_file);
        file.close();
        const std::string left = back ? "the round file is as it was before the run"
                                      : "the run still counts in the level field";
        return {exit_status::kWriteFailed,
                file_message(file, level_name(level) + " not recorded: it could not be written (" +
                                       error + "); " + left + "; " +
                                       save_typed_level(file, state, level, block)),
                0};
    }
    if (!file.close()) {
        return {exit_status::kUnknown,
                file_message(file, level_name(level) +
                                       " unknown: it was written, but could not be made "
                                       "durable (" +
                                       file.last_error() + "): " + check_hint(file)),
                0};
    }
    // A second organiser entering the same sheet is told of it; the level stays recorded.
    std::string recorded = level_name(level) + " recorded";
    for (const RepeatedLevel& repeated : repeated_levels_at_end(file.path(), level))
        if (repeated.level == level) recorded += "; it has " + same_results_text(repeated.earlier);
    return {exit_status::kDone, file_message(file, recorded), 0};
}

// The problems that the file had before the run and keeps, told before the run's own
// ending (each as --check gives it, the first few of them), so that nobody takes them for
// this run's.
std::vector<Message> kept_problems(const RoundFile& file) {
    constexpr std::size_t kShown = 3;
    const std::vector<RoundProblem>& kept = file.kept_problems();
    if (kept.empty()) return {};
    std::vector<Message> told = {{file.path(), "problems it already had, left as they were:"}};
    for (std::size_t i = 0; i < kept.size() && i < kShown; ++i)
        told.push_back({file.path(), kept[i].line, kept[i].what});
    if (kept.size() > kShown)
        told.push_back({file.path(), "and " + std::to_string(kept.size() - kShown) +
                                         " more (zorfe --check lists them)"});
    return told;
}

std::string signal_text(int signal) { return "ended by signal " + std::to_string(signal); }

// A registration that does not complete leaves no file behind, whatever ends it: the new
// file goes once this is left, unless it was kept (an empty one that was there before is
// left as it was).
class NewFileGuard {
public:
    NewFileGuard(RoundFile& file, bool& removed) : file_(file), removed_(removed) {}
    NewFileGuard(const NewFileGuard&) = delete;
    NewFileGuard& operator=(const NewFileGuard&) = delete;
    ~NewFileGuard() {
        if (!kept_) removed_ = file_.remove_new_file();
    }
    void keep() { kept_ = true; }

private:
    RoundFile& file_;
    bool& removed_;
    bool kept_ = false;
};

}  // namespace

SessionEnd RecordingRun::recording(Console& console) {
    file_io::ignore_file_size_signal();
    console.set_status(session_status({}, {}, "Ctrl-C ends"));
    try {
        if (arguments_.size() >= 2) state_.round_number = argument_value(arguments_[1].c_str());
        if (!arguments_.empty()) {
            state_.tournament_number = argument_value(arguments_[0].c_str());
            check_arguments(state_);
        }
        // The operator's own choice, before anything is opened: nothing to report.
        if (!welcome(console)) return {exit_status::kNotDone, {}, 0, false};
        if (arguments_.empty()) ask_numbers(console, state_);

        const RoundFileName name =
            make_round_file_name(state_.round_number, state_.tournament_number);
        RoundFile& file = file_.emplace(name.data());
        prepare_round_file(console, file);
        stage_ = Stage::level;
        console.set_status(session_status(file.path(), level_name(state_.level_number + 1),
                                          "Esc abandons, Ctrl-C ends"));
        SessionEnd end = record_and_close(console, file);
        end.before = kept_problems(file);
        return end;
    } catch (const RunEnd& end) {
        return {end.status, end.message, 0};
    }
}

// Reads the stored header back, counts its level field up and appends the separator;
// or, for a new file, registers the round and writes its header.
void RecordingRun::prepare_round_file(Console& console, RoundFile& file) {
    bool& removed = none_left_;
    const std::optional<RoundFileFailure> failure = round_file_failure([&] {
        const RoundFile::Found found = file.open_or_create();
        if (const RoundFile::ExistingFile* existing = found.existing()) {
            in_file_.emplace(file.count_level_up(state_, file.read_for_append(state_, *existing)));
            return;
        }
        stage_ = Stage::registering;
        console.set_status(session_status(file.path(), "a new round", "Ctrl-C ends"));
        NewFileGuard guard(file, removed);
        console.console_print("\r\n Creating new file \"%s\".", file.path().c_str());
        register_round(console, state_);
        in_file_.emplace(file.write_new_header(state_, *found.new_file()));
        guard.keep();
    });
    // A new file that another program wrote into meanwhile is left to it.
    if (failure) throw start_failed(file, *failure, removed ? "; no round file was left" : "");
}

SessionEnd RecordingRun::record_and_close(Console& console, RoundFile& file) {
    const int level = state_.level_number + 1;
    LevelContext context{console, state_};
    const LevelOutcome outcome = record_level(context, static_cast<int16_t>(level));
    if (outcome.abandoned) {
        abandoned_ = true;
        abort_level(console);
        return level_not_recorded(file, level, "abandoned", exit_status::kNotDone);
    }
    return write_level(file, *in_file_, state_, level, outcome.result);
}

SessionEnd RecordingRun::ending_at_input_end(const InputEnded& ended) {
    switch (stage_) {
        case Stage::before_round:
            break;
        case Stage::registering:
            // No file is made before the registration completes, and an empty one that was
            // there before stays as it was.
            return {exit_status::kRefused,
                    file_message(*file_, input_ended_text(ended) +
                                             (none_left_ ? "; no round file was left"
                                                         : "; the empty round file was left as "
                                                           "it was"))};
        case Stage::level: {
            // Also when the input ends at the abort message: the level was abandoned then.
            const int level = state_.level_number + 1;
            SessionEnd end = level_not_recorded(
                *file_, level, abandoned_ ? "abandoned" : "input ended", exit_status::kNotDone);
            end.before = kept_problems(*file_);
            return end;
        }
    }
    return {exit_status::kRefused, Message(input_ended_text(ended) + "; nothing was changed"), 0};
}

SessionEnd RecordingRun::ending_at_notice() {
    switch (stage_) {
        case Stage::before_round:
            break;
        case Stage::registering:
            return {exit_status::kNotDone,
                    file_message(*file_, std::string("left with Esc") +
                                             (none_left_ ? "; no round file was left"
                                                         : "; the empty round file was left as "
                                                           "it was"))};
        case Stage::level: {
            // Abandoned, without the abort message that could not be shown either.
            const int level = state_.level_number + 1;
            SessionEnd end = level_not_recorded(*file_, level, "abandoned", exit_status::kNotDone);
            end.before = kept_problems(*file_);
            return end;
        }
    }
    return {exit_status::kNotDone,
            Message("left with Esc before the round was set up; nothing was changed"), 0};
}

SessionEnd RecordingRun::ending_at_signal(int signal) {
    if (stage_ == Stage::level) {
        const int level = state_.level_number + 1;
        SessionEnd end = level_not_recorded(*file_, level, signal_text(signal),
                                            exit_status::kSignalBase + signal, signal);
        end.before = kept_problems(*file_);
        return end;
    }
    return {exit_status::kSignalBase + signal,
            Message(signal_text(signal) + " before the round was set up; nothing was changed"),
            signal};
}

// However the run ends, the round file is closed (if it is still open) before the ending
// is told, and before a signal is raised again.
SessionEnd RecordingRun::run(Console& console) {
    // The input's end and a signal come back through input_ended() and interrupted(),
    // which still need the file; anything else that ends the run leaves it to be closed
    // when the run goes.
    SessionEnd end = recording(console);
    file_.reset();
    return end;
}

SessionEnd RecordingRun::input_ended(const InputEnded& ended) {
    SessionEnd end = ending_at_input_end(ended);
    file_.reset();
    return end;
}

SessionEnd RecordingRun::interrupted(int signal) {
    SessionEnd end = ending_at_signal(signal);
    file_.reset();
    return end;
}

SessionEnd RecordingRun::left_at_notice() {
    SessionEnd end = ending_at_notice();
    file_.reset();
    return end;
}

}  // namespace zorfe
