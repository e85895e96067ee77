#include "remove_level.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "base/exit_status.h"
#include "base/file_io.h"
#include "level_change.h"
#include "report/level_list.h"
#include "roundfile/level_edit.h"
#include "signals_held.h"

namespace zorfe {
namespace {

// One line of standard input without its line end (what came before the input ended, if
// it ended first). Only the first bytes are kept: a long line is no "y" anyway.
std::string read_answer() {
    std::string answer;
    for (;;) {
        char c = 0;
        if (file_io::read_some(STDIN_FILENO, &c, 1) <= 0 || c == '\n') return answer;
        if (answer.size() < 16) answer += c;
    }
}

}  // namespace

int remove_level(HeldRoundFile& file, const RoundContents& round, const StoredLevel& level,
                 TextOut& out, TextOut& err) {
    const std::string run = std::to_string(level.run);
    write_level_text(round, level.run, out);
    out << "\nRemove level " << run << " from " << file.path()
        << "? It then reads as an abandoned run. Type y to remove it: ";
    // Nothing is removed on an answer to a question that could not be shown.
    if (!finish_output(out, err)) {
        err << "zorfe: " << file.path() << ": level " << run
            << " left as it was; the file was not changed\n";
        return exit_status::kRefused;
    }
    std::string word = read_answer();
    word.erase(std::remove(word.begin(), word.end(), '\r'), word.end());
    // A terminal echoed the answer and its line end; a script's answer is shown as a
    // terminal would have shown it.
    if (!isatty(STDIN_FILENO)) out << word << '\n';
    if (word != "y" && word != "Y") {
        err << "zorfe: " << file.path() << ": level " << run
            << " left as it was; the file was not changed\n";
        return exit_status::kNotDone;
    }

    const int nodes = std::clamp<int>(round.header.nodes_per_level, 0, kMaxNodes);
    ChangeOutcome change;
    {
        SignalsHeld held;
        change = commit_level_change(file, round, with_level_removed(file.bytes(), level, nodes),
                                     std::nullopt);
    }
    if (!change.message.empty()) {
        err << "zorfe: " << change.message << '\n';
        return change.status;
    }
    out << file.path() << ": level " << run << " removed; the file as it was is kept as "
        << change.kept << '\n';
    // The level is out of the file whether or not this line could be shown; the message
    // on standard error says that it was not.
    finish_output(out, err);
    return exit_status::kDone;
}

}  // namespace zorfe
