#include "remove_level.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "base/exit_status.h"
#include "base/file_io.h"
#include "base/message.h"
#include "base/shown_text.h"
#include "base/word_wrap.h"
#include "level_change.h"
#include "report/level_list.h"
#include "report/text_encoding.h"
#include "roundfile/level_edit.h"
#include "signals_held.h"

namespace zorfe {
namespace {

// One line of standard input without its line end (what came before the input ended, if
// it ended first); nullopt when the input ended before a line began. Only the first bytes
// are kept: a long line is no "y" anyway.
std::optional<std::string> read_answer() {
    std::string answer;
    for (bool begun = false;; begun = true) {
        char c = 0;
        if (file_io::read_some(STDIN_FILENO, &c, 1) <= 0)
            return begun ? std::optional(answer) : std::nullopt;
        if (c == '\n') return answer;
        if (answer.size() < 16) answer += c;
    }
}

}  // namespace

int remove_level(HeldRoundFile& file, const RoundContents& round, const StoredLevel& level,
                 TextOut& out, TextOut& err) {
    const std::string run = std::to_string(level.run);
    // The level as --levels lists it, in the locale's character set as that is.
    use_locale_charset(out);
    write_level_text(round, level.run, out);
    // Broken between words, with room left on the last line for the answer.
    const std::string question = "Remove level " + run + " from " + shown_text(file.path()) +
                                 "? It then reads as an abandoned run. Type y to remove it:";
    for (const std::string& line : wrap_words(question, {kTerminalLines.width - 2, {}, false}))
        out << '\n' << line;
    out << ' ';
    // Nothing is removed on an answer to a question that could not be shown.
    const std::string unchanged = left_unchanged(level.run);
    if (!finish_output(out, err)) {
        write_message(err, file.path(), unchanged);
        return exit_status::kRefused;
    }
    const std::optional<std::string> answer = read_answer();
    if (!answer) {
        out << '\n';  // the question's line ends before the message
        write_message(err, file.path(), "input ended; " + unchanged);
        return exit_status::kNotDone;
    }
    std::string word = *answer;
    word.erase(std::remove(word.begin(), word.end(), '\r'), word.end());
    // A terminal echoed the answer and its line end; a script's answer is shown as a
    // terminal would have shown it.
    if (!isatty(STDIN_FILENO)) out << shown_text(word) << '\n';
    if (word != "y" && word != "Y") {
        write_message(err, file.path(), unchanged);
        return exit_status::kNotDone;
    }

    ChangeOutcome change;
    {
        SignalsHeld held;
        change = commit_level_change(file, round, level, std::nullopt);
    }
    if (!change.message.empty()) {
        write_message(err, change.message);
        return change.status;
    }
    // The level is out of the file whether or not this line could be shown.
    write_message(err, file.path(),
                  "level " + run + " removed; the file as it was is kept as " + change.kept);
    return exit_status::kDone;
}

}  // namespace zorfe
