#include "front_end.h"

#include <algorithm>

#include "abort_level.h"
#include "exit_status.h"
#include "arguments.h"
#include "level/level_results.h"
#include "level/screen_frame.h"
#include "level/window_prompt.h"
#include "registration.h"
#include "round_file_name.h"
#include "roundfile/level_block.h"
#include "roundfile/round_file.h"
#include "run_end.h"

namespace zorfe {
namespace {

constexpr uint8_t kNo = 'N';

// The welcome screen; false when the operator refuses.
bool welcome(Console& console) {
    console.clear_window();
    console.set_text_colour(8);
    console.set_text_background(0);
    draw_screen_frame(console);
    console.set_window(15, 3, 75, 23);
    console.set_text_colour(1);
    console.console_print("Welcome to the ZOR GUI FRONT END!!\r\n\r\n");
    console.set_text_colour(4);
    console.console_print("\r\n Do you wish to continue?? --> ");
    const uint8_t key = console.read_key();
    if (key == kNo || key == kNo + ('a' - 'A')) {
        console.clear_window();
        return false;
    }
    console.set_text_colour(1);
    console.console_print("\r\n");
    return true;
}

// Numbers from the command line that would put anything but digits into the file name.
void check_arguments(const RoundState& state) {
    if (state.tournament_number < 0)
        throw RunEnd{exit_status::kCouldNotStart, format_text("tournament number %d is negative; it must be 0 or more",
                                    state.tournament_number)};
    if (state.round_number < 0 || state.round_number > 999)
        throw RunEnd{exit_status::kCouldNotStart, format_text("round number %d is outside 0 to 999", state.round_number)};
}

void ask_numbers(Console& console, RoundState& state) {
    state.tournament_number =
        ask_number(console,
                   {"  Input Tournament Number --> ", 0, 32767,
                    "  Tournament Number, 0 or more --> ", "the tournament number"});
    state.round_number = ask_number(console,
                                    {"\r  Input Round Number for this tournament --> ", 0, 999,
                                     "  Round Number, 0 to 999 --> ", "the round number"});
}

std::string file_message(const RoundFile& file, const std::string& what) {
    return file.path() + ": " + what;
}

// Reads the stored header back, counts its level field up and appends the separator;
// or, for a new file, registers the round and writes its header.
void prepare_round_file(Console& console, RoundState& state, RoundFile& file) {
    try {
        if (file.open_or_create()) {
            file.read_header(state);
            file.count_level_up(state);
            return;
        }
    } catch (const RoundFileError& error) {
        throw RunEnd{exit_status::kCouldNotStart, file_message(file, error.what())};
    }
    try {
        console.console_print("\r\n Creating new file \"%s\".", file.path().c_str());
        register_round(console, state);
        file.write_new_header(state);
    } catch (const RoundFileError& error) {
        file.remove_new_file();
        throw RunEnd{exit_status::kCouldNotStart, file_message(file, error.what())};
    } catch (...) {
        // A registration that did not complete leaves no file behind.
        file.remove_new_file();
        throw;
    }
}

int record_and_close(Console& console, RoundState& state, RoundFile& file) {
    LevelContext context{console, state};
    const LevelOutcome level = record_level(context, static_cast<int16_t>(state.level_number + 1));
    if (level.abandoned) {
        if (!abort_level(console, file))
            throw RunEnd{exit_status::kWriteFailed, file_message(file, "could not be written out")};
        return exit_status::kNotRecorded;
    }
    const int nodes = std::clamp<int>(state.nodes_per_level, 0, kMaxNodes);
    const bool written = file.append(format_level_block(level.result, nodes));
    const bool closed = file.close();
    if (!written || !closed)
        throw RunEnd{exit_status::kWriteFailed, file_message(file, "could not be written out")};
    return exit_status::kRecorded;
}

}  // namespace

RunOutcome run_front_end(Console& console, const std::vector<std::string>& arguments) {
    RoundState state;
    try {
        if (arguments.size() >= 2) state.round_number = argument_value(arguments[1].c_str());
        if (!arguments.empty()) {
            state.tournament_number = argument_value(arguments[0].c_str());
            check_arguments(state);
        }
        if (!welcome(console)) return {exit_status::kNotRecorded, {}, 0};
        if (arguments.empty()) ask_numbers(console, state);

        const RoundFileName name = make_round_file_name(state.round_number,
                                                        state.tournament_number);
        RoundFile file(name.data());
        prepare_round_file(console, state, file);
        try {
            return {record_and_close(console, state, file), {}, 0};
        } catch (const InputEnded&) {
            throw RunEnd{exit_status::kNotRecorded, file_message(file, "input ended; the level was not recorded")};
        }
    } catch (const RunEnd& end) {
        return {end.status, end.message, 0};
    } catch (const Interrupted& interrupted) {
        return {exit_status::kSignalBase + interrupted.signal, {}, interrupted.signal};
    } catch (const InputEnded& ended) {
        if (ended.awaited.empty()) return {exit_status::kCouldNotStart, "input ended before the round was set up", 0};
        return {exit_status::kCouldNotStart, "input ended before " + ended.awaited + " was given", 0};
    }
}

}  // namespace zorfe
