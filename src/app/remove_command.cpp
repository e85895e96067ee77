/*
 * Hands change_stored_level the operands and a callback, so that the question and the removal
 * happen in remove_level, on the level it passes.
 */
#include "remove_command.h"

#include "remove_level.h"
#include "stored_levels.h"

namespace zorfe {

int run_remove_command(const std::vector<std::string>& operands, TextOut& out, TextOut& err) {
    return change_stored_level(
        operands, "remove", err,
        [&](HeldRoundFile& file, const RoundContents& round, const StoredLevel& level) {
            return remove_level(file, round, level, out, err);
        });
}

}  // namespace zorfe
