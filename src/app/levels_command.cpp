#include "levels_command.h"

#include "base/exit_status.h"
#include "base/message.h"
#include "report/load_file.h"
#include "report/text_encoding.h"
#include "stored_levels.h"

namespace zorfe {

int run_levels_command(LevelsFormat format, const std::vector<std::string>& operands, TextOut& out,
                       TextOut& err) {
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
    if (format == LevelsFormat::json) {
        write_levels_json(round, out);
    } else {
        use_locale_charset(out);
        write_levels_text(path, round, out);
    }
    return finish_output(out, err) ? exit_status::kDone : exit_status::kRefused;
}

}  // namespace zorfe
