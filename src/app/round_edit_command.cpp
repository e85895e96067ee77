/*
 * Shared steps for commands that work on a stored level: opening and checking the round file,
 * reading the operands and finding the level. Each refusal writes its message here, so a caller
 * that gets nothing back just returns its status.
 */
#include "round_edit_command.h"

#include "arguments.h"
#include "base/message.h"
#include "base/plural.h"

namespace zorfe {

bool refused_as_damaged(const std::string& path, const std::vector<RoundProblem>& problems,
                        TextOut& err) {
    if (problems.empty()) return false;
    // The first problem stands for them all; even one is enough to refuse the file.
    write_message(err, path, problems.front().line, problems.front().what);
    write_message(err, path, "damaged; it is not used (zorfe --check lists every problem)");
    return true;
}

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

LevelRequest level_request(const std::vector<std::string>& operands) {
    // An operand that gives no level becomes 0, which stored_level refuses as below 1.
    return {operands.at(0), level_operand(operands.at(1)).value_or(0)};
}

// The pointer returned leads into round.levels, so the round must outlive it unchanged.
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
    // The run is in range but has no stored level.
    write_message(
        err, path,
        "level " + std::to_string(run) + " was abandoned; it holds no results to " + doing);
    return nullptr;
}

}  // namespace zorfe
