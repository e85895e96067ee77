#include "round_edit_command.h"

#include <unistd.h>

#include <optional>

#include "base/exit_status.h"
#include "base/number.h"
#include "base/plural.h"
#include "command_line.h"
#include "correct_level.h"
#include "remove_level.h"
#include "report/level_list.h"
#include "report/text_encoding.h"
#include "roundfile/held_round_file.h"
#include "roundfile/round_reader.h"

namespace zorfe {
namespace {

// A level number as the frag screen's title shows it: decimal digits only, 1 or more.
std::optional<int> level_number(const std::string& text) {
    if (text.size() > 5) return std::nullopt;
    const auto value = read_digits(text, 99999);
    if (!value || *value < 1) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::optional<RoundContents> read_held(HeldRoundFile& file, HeldRoundFile::Use use, TextOut& err) {
    try {
        file.open(use);
    } catch (const RoundFileError& error) {
        err << "zorfe: " << file.path() << ": " << error.what() << '\n';
        return std::nullopt;
    }
    RoundRead read = read_round(file.bytes());
    if (!read.ok()) {
        const RoundProblem& first = read.problems.front();
        err << "zorfe: " << file.path() << ":" << first.line << ": " << first.what << '\n'
            << "zorfe: " << file.path() << ": damaged; it is not used (zorfe --check "
            << "lists every problem)\n";
        return std::nullopt;
    }
    return std::move(read.round);
}

namespace {

struct LevelRequest {
    std::string path;
    int run = 0;
};

std::optional<LevelRequest> level_request(Command command, const std::vector<std::string>& operands,
                                          TextOut& err) {
    if (operands.size() != 2) {
        refuse_command_line(command, "a round file and a level number are needed", err);
        return std::nullopt;
    }
    const std::optional<int> run = level_number(operands[1]);
    if (!run) {
        refuse_command_line(command, "'" + operands[1] + "' is not a level number (1 or more)",
                            err);
        return std::nullopt;
    }
    return LevelRequest{operands[0], *run};
}

// The stored level of the run; nullopt, with the message given, when the file holds no
// such run or the run left no block.
const StoredLevel* stored_level(const std::string& path, const RoundContents& round, int run,
                                const char* doing, TextOut& err) {
    if (run > round.runs) {
        err << "zorfe: " << path << ": there is no level " << run << "; the file holds "
            << plural(round.runs, "run", "runs") << '\n';
        return nullptr;
    }
    for (const StoredLevel& level : round.levels)
        if (level.run == run) return &level;
    err << "zorfe: " << path << ": level " << run << " was abandoned; it holds no results to "
        << doing << '\n';
    return nullptr;
}

// The level named on the command line, from a file held for the change, handed to the
// change itself; each refusal on the way gives its message and "could not start".
template <typename Change>
int change_stored_level(Command command, const std::vector<std::string>& operands,
                        const char* doing, TextOut& err, Change change) {
    const std::optional<LevelRequest> request = level_request(command, operands, err);
    if (!request) return exit_status::kRefused;
    HeldRoundFile file(request->path);
    const std::optional<RoundContents> round = read_held(file, HeldRoundFile::Use::update, err);
    if (!round) return exit_status::kRefused;
    const StoredLevel* level = stored_level(file.path(), *round, request->run, doing, err);
    if (!level) return exit_status::kRefused;
    return change(file, *round, *level);
}

}  // namespace

int run_levels_command(const std::string& format, const std::vector<std::string>& operands,
                       TextOut& out, TextOut& err) {
    if (!format.empty() && format != "text" && format != "json")
        return refuse_command_line(
            Command::levels, "unknown format '" + format + "' for --levels (text or json)", err);
    if (operands.size() != 1)
        return refuse_command_line(Command::levels, "--levels takes one round file", err);
    HeldRoundFile file(operands[0]);
    const std::optional<RoundContents> round = read_held(file, HeldRoundFile::Use::read, err);
    if (!round) return exit_status::kRefused;
    if (format == "json")
        write_levels_json(*round, out);
    else
        write_for_terminal(out, STDOUT_FILENO,
                           [&](TextOut& to) { write_levels_text(file.path(), *round, to); });
    return finish_output(out, err) ? exit_status::kDone : exit_status::kRefused;
}

int run_correct_command(const std::vector<std::string>& operands, TextOut& err) {
    return change_stored_level(Command::correct, operands, "correct", err, correct_level);
}

int run_remove_command(const std::vector<std::string>& operands, TextOut& out, TextOut& err) {
    return change_stored_level(
        Command::remove, operands, "remove", err,
        [&](HeldRoundFile& file, const RoundContents& round, const StoredLevel& level) {
            return remove_level(file, round, level, out, err);
        });
}

}  // namespace zorfe
