#include "round_edit_command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "arguments.h"
#include "base/exit_status.h"
#include "base/message.h"
#include "base/plural.h"
#include "base/shown_text.h"
#include "command_line.h"
#include "correct_level.h"
#include "remove_level.h"
#include "report/level_list.h"
#include "report/load_file.h"
#include "report/text_encoding.h"
#include "roundfile/held_round_file.h"
#include "roundfile/round_reader.h"

namespace zorfe {
namespace {

// Only a sound file is listed or changed: one that the checker would find a problem in
// is refused with its first problem.
bool refused_as_damaged(const std::string& path, const std::vector<RoundProblem>& problems,
                        TextOut& err) {
    if (problems.empty()) return false;
    write_message(err, path, problems.front().line, problems.front().what);
    write_message(err, path, "damaged; it is not used (zorfe --check lists every problem)");
    return true;
}

}  // namespace

std::optional<RoundContents> read_held(HeldRoundFile& file, HeldRoundFile::Use use, TextOut& err) {
    try {
        file.open(use);
    } catch (const RoundFileError& error) {
        write_message(err, file.path(), error.line(), error.what());
        return std::nullopt;
    }
    RoundRead read = read_round(file.bytes());
    if (refused_as_damaged(file.path(), read.problems, err)) return std::nullopt;
    return std::move(read.round);
}

namespace {

struct LevelRequest {
    std::string path;
    int run = 0;
};

// The operands as the command line has checked them: a round file and a level number.
LevelRequest level_request(const std::vector<std::string>& operands) {
    return {operands.at(0), level_operand(operands.at(1)).value_or(0)};
}

// The stored level of the run; nullopt, with the message given, when the file holds no
// such run or the run left no block.
const StoredLevel* stored_level(const std::string& path, const RoundContents& round, int run,
                                const char* doing, TextOut& err) {
    if (run < 1 || run > round.runs) {
        write_message(err, path,
                      "there is no level " + std::to_string(run) + "; the file holds " +
                          plural(round.runs, "run", "runs"));
        return nullptr;
    }
    for (const StoredLevel& level : round.levels)
        if (level.run == run) return &level;
    write_message(
        err, path,
        "level " + std::to_string(run) + " was abandoned; it holds no results to " + doing);
    return nullptr;
}

// The level named on the command line, from a file held for the change, handed to the
// change itself; each refusal on the way gives its message and "could not start".
template <typename Change>
int change_stored_level(const std::vector<std::string>& operands, const char* doing, TextOut& err,
                        Change change) {
    const LevelRequest request = level_request(operands);
    HeldRoundFile file(request.path);
    const std::optional<RoundContents> round = read_held(file, HeldRoundFile::Use::update, err);
    if (!round) return exit_status::kRefused;
    const StoredLevel* level = stored_level(file.path(), *round, request.run, doing, err);
    if (!level) return exit_status::kRefused;
    return change(file, *round, *level);
}

}  // namespace

int run_levels_command(const std::string& format, const std::vector<std::string>& operands,
                       TextOut& out, TextOut& err) {
    if (!format.empty() && format != "text" && format != "json")
        return refuse_command_line(
            Command::levels,
            "unknown format " + quoted_text(format) + " for --levels (text or json)", err);
    // Streamed through the reader as every report reads a file, the levels kept as they
    // come: nothing of the file's text is held.
    const std::string& path = operands.at(0);
    RoundKeeper keeper;
    const ReadRoundFile file = read_round_file(path, keeper);
    if (!file.readable) {
        write_message(err, path, file.error);
        return exit_status::kRefused;
    }
    const RoundRead read = keeper.finish(file.scan);
    if (refused_as_damaged(path, read.problems, err)) return exit_status::kRefused;
    const RoundContents& round = read.round;
    if (format == "json")
        write_levels_json(round, out);
    else
        write_for_terminal(out, STDOUT_FILENO,
                           [&](TextOut& to) { write_levels_text(path, round, to); });
    return finish_output(out, err) ? exit_status::kDone : exit_status::kRefused;
}

int run_correct_command(const std::vector<std::string>& operands, TextOut& err) {
    return change_stored_level(operands, "correct", err, correct_level);
}

int run_remove_command(const std::vector<std::string>& operands, TextOut& out, TextOut& err) {
    return change_stored_level(
        operands, "remove", err,
        [&](HeldRoundFile& file, const RoundContents& round, const StoredLevel& level) {
            return remove_level(file, round, level, out, err);
        });
}

}  // namespace zorfe
