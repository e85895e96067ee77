/*
 * Puts a level saved in a file of its own back into its round file, then removes the saved copy.
 * The saved file's name gives the round file's path and the level's number, and its content must
 * agree with that number. Level 1 can become the round file itself when there is none; otherwise
 * the level is edited into the existing file, which must be the same round with a plain place for
 * it. The edited bytes are read back in memory before they replace the file. The saved copy is
 * removed last, once the round file holds the level.
 */
#include "restore_level.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "base/descriptor.h"
#include "base/exit_status.h"
#include "base/file_io.h"
#include "base/message.h"
#include "base/number.h"
#include "base/plural.h"
#include "round_file_failure.h"
#include "roundfile/format.h"
#include "roundfile/held_round_file.h"
#include "roundfile/level_edit.h"
#include "roundfile/round_file_open.h"
#include "roundfile/round_reader.h"
#include "roundfile/text_mode.h"
#include "signals_held.h"
#include "stored_levels.h"

namespace zorfe {
namespace {

struct SavedName {
    std::string round_path;  // the round file the level was typed for
    int level = 0;           // the level's number, as its name gives it
};

// "ROUND012.T03.level5" or "ROUND012.T03.level5-2", as a run saves a level it could not
// write; nullopt for any other name.
std::optional<SavedName> saved_name(const std::string& path) {
    // For "d/ROUND012.T03.level5-2" the last mark is at 14, so the round path is "d/ROUND012.T03"
    // and the rest is "5-2", which gives level 5.
    constexpr std::string_view kMark = ".level";
    const std::size_t slash = path.rfind('/');
    const std::size_t mark = path.rfind(kMark);
    // A mark ahead of the last slash belongs to a folder's name, and one right at the start of the
    // file name leaves no round name, as in "d/.level5".
    if (mark == std::string::npos || (slash != std::string::npos && mark < slash) ||
        mark == (slash == std::string::npos ? 0 : slash + 1))
        return std::nullopt;
    std::string_view rest = std::string_view(path).substr(mark + kMark.size());
    const std::size_t dash = rest.find('-');
    if (dash != std::string_view::npos) {
        // The number after the dash must be readable, but its value is dropped: it tells saved
        // copies apart and has no part in the level's number.
        if (!read_digits(rest.substr(dash + 1), 999)) return std::nullopt;
        rest = rest.substr(0, dash);
    }
    const auto level = read_digits(rest, INT16_MAX);
    if (!level || *level < 1) return std::nullopt;
    return SavedName{path.substr(0, mark), static_cast<int>(*level)};
}

// Entrants are compared in order, because a level's results depend on the header they were typed
// under. The level field is left out: the saved copy holds its own level's number there, while the
// round may have moved on.
bool same_round(const RoundState& a, const RoundState& b) {
    if (a.tournament_number != b.tournament_number || a.entrant_count != b.entrant_count ||
        a.nodes_per_level != b.nodes_per_level)
        return false;
    for (int i = 0; i < a.entrant_count && i < kMaxEntrants; ++i)
        if (name_text(a.entrants[i]) != name_text(b.entrants[i])) return false;
    return true;
}

// Carries out one restore. read_saved must succeed before the other steps, since create_round
// writes the bytes it kept and put_back takes the level from what it read.
class Restore {
public:
    Restore(std::string saved_path, SavedName name, TextOut& err)
        : saved_path_(std::move(saved_path)), name_(std::move(name)), err_(err) {}

    int run() {
        const std::optional<RoundContents> saved = read_saved();
        if (!saved) return exit_status::kRefused;
        // This points into a local of run, so saved_ is good just until run returns.
        saved_ = &*saved;
        // The first level of a round is saved as the whole round file: with no round file
        // of that name any more, it becomes it.
        if (name_.level == 1) {
            // With no status to return, a round file is there or could not be opened, and the
            // ordinary way below deals with it.
            if (const std::optional<int> status = create_round()) return *status;
        }
        HeldRoundFile round(name_.round_path);
        const std::optional<RoundContents> contents =
            read_held(round, HeldRoundFile::Use::update, err_);
        if (!contents) return exit_status::kRefused;
        return put_back(round, *contents);
    }

private:
    // The saved file: a round of its own whose level field is the level's number and whose
    // one block is the level.
    std::optional<RoundContents> read_saved() {
        HeldRoundFile saved(saved_path_);
        if (const std::optional<RoundFileFailure> failure =
                round_file_failure([&] { saved.open(HeldRoundFile::Use::read); })) {
            say(saved_path_, failure->what);
            return std::nullopt;
        }
        RoundRead read = read_round(saved.bytes());
        // Its level field is the level's number, ahead of its one run by design.
        std::erase_if(read.problems, [&](const RoundProblem& problem) {
            // Just this one problem, worded for this level and one run, is forgiven. For level 5
            // the field says 5 while the file holds one run; any other problem still refuses the
            // file.
            return problem.what == problem::level_field_ahead_of_runs(name_.level, 1);
        });
        // One run with no level would be an abandoned one, so both counts are checked, and the
        // field must match the number in the file's name.
        if (!read.ok() || read.round.runs != 1 || read.round.levels.size() != 1 ||
            read.round.header.level_number != name_.level) {
            // An earlier version saved the separator and the block alone, to be appended.
            const bool earlier = saved.bytes().starts_with(to_file_text(kLevelSeparator));
            say(saved_path_, "does not hold level " + std::to_string(name_.level) +
                                 " as zorfe saves a level it could not write" +
                                 (earlier ? " (one saved by an earlier version is appended by "
                                            "hand, then checked with zorfe --check)"
                                          : ""));
            return std::nullopt;
        }
        // The bytes are copied because the file object ends with this function, while create_round
        // needs them later.
        saved_bytes_ = saved.bytes();
        return std::move(read.round);
    }

    // nullopt when there is a round file (or another program made it first): it is then
    // restored into.
    std::optional<int> create_round() {
        OpenedRoundFile none = open_round_file(name_.round_path, RoundAccess::update);
        const Descriptor existing(none.fd);
        // Only a missing file leads to making one. Any other error in opening is left to
        // read_held, which tries again and gives the message.
        if (none.fd >= 0 || none.error_number != ENOENT) return std::nullopt;
        const OpenedRoundFile made =
            create_round_file(name_.round_path, saved_bytes_, std::move(none.lock));
        if (made.fd < 0 && made.error_number == EEXIST) return std::nullopt;
        const Descriptor fd(made.fd);
        if (made.fd < 0) {
            say(name_.round_path, made.error + "; the saved level was not put back");
            return exit_status::kWriteFailed;
        }
        // Its bytes were synced before it took the name; the name itself must be too.
        if (made.sync_error) {
            // The saved copy is kept here, as done is not called: the new round file might not
            // outlast a crash.
            say(name_.round_path, "was made from " + saved_path_ +
                                      ", but could not be made durable: run zorfe --check " +
                                      name_.round_path);
            return exit_status::kUnknown;
        }
        return done("");
    }

    int put_back(HeldRoundFile& round, const RoundContents& contents) {
        const std::string& path = round.path();
        const std::string level = "level " + std::to_string(name_.level);
        if (!same_round(contents.header, saved_->header)) {
            say(path, "is not the round that " + saved_path_ +
                          " was saved from (its header differs); nothing was changed");
            return exit_status::kRefused;
        }
        const int nodes = contents.header.nodes_per_level;
        const LevelResult& result = saved_->levels.front().result;
        const auto stored =
            std::find_if(contents.levels.begin(), contents.levels.end(),
                         [&](const StoredLevel& l) { return l.run == name_.level; });
        if (stored != contents.levels.end()) {
            // The two are compared as the text the file would hold, so running the same restore
            // again ends as done and not as a conflict.
            if (format_level_block(stored->result, nodes) == format_level_block(result, nodes)) {
                say(path, level + " is in it already, as " + saved_path_ +
                              " holds it; nothing was changed");
                return exit_status::kDone;
            }
            say(path, level + " holds other results than " + saved_path_ +
                          "; nothing was changed (zorfe --levels " + path + " shows both)");
            return exit_status::kRefused;
        }
        // With 3 runs in the file, level 4 can follow them, but level 5 would leave a gap at 4. A
        // lower number that has no stored level is an abandoned run, and the level goes back in
        // its place.
        if (name_.level > contents.runs + 1) {
            say(path, "holds " + plural(contents.runs, "run", "runs") + ", so the place of " +
                          level + " in it is not known; nothing was changed");
            return exit_status::kRefused;
        }
        // The level field counts every run the file holds, this one included: one that a
        // kill left behind the separators is mended on the way.
        const int field =
            std::max({static_cast<int>(contents.header.level_number), contents.runs, name_.level});
        std::string new_bytes;
        // A failed edit leaves no bytes, which reads_as_meant refuses, so both cases share the
        // message below.
        if (round_file_failure([&] {
                new_bytes =
                    with_level_restored(round.bytes(), contents, name_.level, result, field);
            }))
            new_bytes.clear();
        if (!reads_as_meant(new_bytes, contents, field)) {
            say(path,
                "the restored file would not read back as meant; it was not changed "
                "(please report this)");
            return exit_status::kWriteFailed;
        }
        std::string kept;
        if (const std::optional<RoundFileFailure> failure = round_file_failure([&] {
                const SignalsHeld held;
                kept = round.replace(new_bytes);
            })) {
            say(path, failure->what);
            return failed_change_status(*failure);
        }
        return done("; the file as it was is kept as " + kept);
    }

    // Restoring an abandoned run 2 of 4 keeps the run count at 4, while restoring level 5 raises
    // it to 5; either way there is one stored level more. The restored block must also match the
    // saved one as text.
    bool reads_as_meant(const std::string& bytes, const RoundContents& before, int field) const {
        if (bytes.empty()) return false;
        const RoundRead after = read_round(bytes);
        if (!after.ok() || after.round.header.level_number != field ||
            after.round.runs != std::max(before.runs, name_.level) ||
            after.round.levels.size() != before.levels.size() + 1)
            return false;
        const int nodes = before.header.nodes_per_level;
        const auto restored =
            std::find_if(after.round.levels.begin(), after.round.levels.end(),
                         [&](const StoredLevel& l) { return l.run == name_.level; });
        return restored != after.round.levels.end() &&
               format_level_block(restored->result, nodes) ==
                   format_level_block(saved_->levels.front().result, nodes);
    }

    // The level is in the round file: the saved copy has served and goes.
    int done(const std::string& kept) {
        // A saved copy that cannot be removed does not fail the restore: the message just leaves
        // out the removal.
        const bool removed = file_io::remove_name(saved_path_) == 0;
        say(name_.round_path, "level " + std::to_string(name_.level) + " restored from " +
                                  saved_path_ + (removed ? ", which was removed" : "") + kept);
        return exit_status::kDone;
    }

    void say(const std::string& path, const std::string& what) { write_message(err_, path, what); }

    std::string saved_path_;
    SavedName name_;
    TextOut& err_;
    std::string saved_bytes_;
    const RoundContents* saved_ = nullptr;
};

}  // namespace

int run_restore_command(const std::vector<std::string>& operands, TextOut& err) {
    // A write past the process's file size limit then returns an error that can be reported, where
    // the signal would by default end the program.
    file_io::ignore_file_size_signal();
    const std::optional<SavedName> name = saved_name(operands.front());
    if (!name) {
        write_message(err, operands.front(),
                      "is not the name of a saved level (such as ROUND012.T03.level5)");
        return exit_status::kRefused;
    }
    return Restore(operands.front(), *name, err).run();
}

}  // namespace zorfe
