/*
 * Gets a round file's contents for a command and finds in them the level that was asked for. One
 * way in keeps the whole file; the other streams it through a handler that keeps a single level.
 * Both turn a failure to open into a message, and both refuse a file with any problem before its
 * contents are handed on. The lookup comes last and relies on the run count to tell a level that
 * never was from one that was abandoned.
 */
#include "stored_levels.h"

#include "arguments.h"
#include "base/file_io.h"
#include "base/message.h"
#include "base/plural.h"
#include "round_file_failure.h"

namespace zorfe {

bool refused_as_damaged(const std::string& path, const std::vector<RoundProblem>& problems,
                        TextOut& err) {
    if (problems.empty()) return false;
    write_message(err, path, problems.front().line, problems.front().what);
    write_message(err, path, "damaged; it is not used (zorfe --check lists every problem)");
    return true;
}

std::optional<RoundContents> read_held(HeldRoundFile& file, HeldRoundFile::Use use, TextOut& err) {
    if (const std::optional<RoundFileFailure> failure =
            round_file_failure([&] { file.open(use); })) {
        write_message(err, file.path(), failure->line, failure->what);
        return std::nullopt;
    }
    RoundRead read = read_round(file.bytes());
    if (refused_as_damaged(file.path(), read.problems, err)) return std::nullopt;
    // The move is spelled out because a member of a local is copied, not moved, by a plain return.
    return std::move(read.round);
}

namespace {

// Keeps the header, the problems and the level of one run only.
class OneLevelKeeper : public RoundHandler {
public:
    explicit OneLevelKeeper(int run) : run_(run) {}
    void header(const RoundState& header) override { read_.round.header = header; }
    void level(const StoredLevel& level) override {
        // The first block of the run is kept and a later one ignored, so levels holds at most one
        // entry.
        if (level.run == run_ && read_.round.levels.empty()) read_.round.levels.push_back(level);
    }
    void problem(const RoundProblem& problem) override { read_.problems.push_back(problem); }
    RoundRead finish(const RoundScan& scan) {
        // The count comes from the scan, since the levels kept here say nothing about how many
        // runs the file has.
        read_.round.runs = scan.runs;
        return std::move(read_);
    }

private:
    int run_;
    RoundRead read_;
};

}  // namespace

std::optional<RoundContents> read_held_level(HeldRoundFile& file, int run, TextOut& err) {
    OneLevelKeeper keeper(run);
    RoundScan scan;
    if (const std::optional<RoundFileFailure> failure = round_file_failure([&] {
            file.open_streamed();
            scan = file.read(keeper);
        })) {
        write_message(err, file.path(), failure->line, failure->what);
        return std::nullopt;
    }
    // Checked before the problems: a read that broke off has not seen the whole file, so a lack of
    // problems would prove nothing.
    if (scan.read_error) {
        write_message(err, file.path(), "cannot be read: " + file_io::reason(scan.read_error));
        return std::nullopt;
    }
    RoundRead read = keeper.finish(scan);
    if (refused_as_damaged(file.path(), read.problems, err)) return std::nullopt;
    return std::move(read.round);
}

LevelRequest level_request(const std::vector<std::string>& operands) {
    // An operand that gives no level becomes 0, which stored_level refuses as below 1.
    return {operands.at(0), level_operand(operands.at(1)).value_or(0)};
}

const StoredLevel* stored_level(const std::string& path, const RoundContents& round, int run,
                                const char* doing, TextOut& err) {
    // With 5 runs in the file, level 6 is refused here; level 3 without a block passes this test
    // and is reported below as abandoned.
    if (run < 1 || run > round.runs) {
        write_message(err, path,
                      "there is no level " + std::to_string(run) + "; the file holds " +
                          plural(round.runs, "run", "runs"));
        return nullptr;
    }
    // The pointer returned leads into round.levels, so the caller must keep round alive and
    // unchanged while using it.
    for (const StoredLevel& level : round.levels)
        if (level.run == run) return &level;
    write_message(
        err, path,
        "level " + std::to_string(run) + " was abandoned; it holds no results to " + doing);
    return nullptr;
}

}  // namespace zorfe
