// The one place where the program catches what a step on a round file throws: the round
// file's refusals and failures (RoundFileError, with ChangeNotDurable and ChangedMeanwhile
// among them) and a level edit that finds the bytes other than they were read
// (LevelEditError). Every command words its ending from what this hands back, so that a
// new way for a step to fail is met here, once, and not in each command.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/exit_status.h"
#include "roundfile/held_round_file.h"
#include "roundfile/level_edit.h"
#include "roundfile/round_file.h"

namespace zorfe {

struct RoundFileFailure {
    enum class Kind {
        failed,       // RoundFileError: refused, or a change that did not go in
        not_durable,  // ChangeNotDurable: the change went in, but a crash may undo it
        misread,      // LevelEditError: the bytes are not as they were read; none written
    };
    Kind kind = Kind::failed;
    std::string what;      // what is wrong, naming no file
    std::size_t line = 0;  // the file's line the problem is on, or 0
    bool changed = false;  // the file could not be put back as it was: what it holds is unknown
};

// Runs `step`; nullopt when it completed, else how it failed. Anything else that it throws
// (the input's end, a signal, a refusal of the run's own) passes on to its own place.
template <typename Step>
std::optional<RoundFileFailure> round_file_failure(Step&& step) {
    try {
        step();
    } catch (const ChangeNotDurable& error) {
        return RoundFileFailure{RoundFileFailure::Kind::not_durable, error.what(), error.line(),
                                error.changed()};
    } catch (const RoundFileError& error) {
        return RoundFileFailure{RoundFileFailure::Kind::failed, error.what(), error.line(),
                                error.changed()};
    } catch (const LevelEditError& error) {
        return RoundFileFailure{RoundFileFailure::Kind::misread, error.what(), 0, false};
    }
    return std::nullopt;
}

// The exit status of a change to a round file that failed: unknown when it went in but may
// not last, else not written.
inline int failed_change_status(const RoundFileFailure& failure) {
    return failure.kind == RoundFileFailure::Kind::not_durable ? exit_status::kUnknown
                                                               : exit_status::kWriteFailed;
}

}  // namespace zorfe
