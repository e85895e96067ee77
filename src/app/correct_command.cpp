/*
 * Hands the operands of --correct to change_stored_level, with correct_level as the change to
 * make.
 */
#include "correct_command.h"

#include "correct_level.h"
#include "stored_levels.h"

namespace zorfe {

int run_correct_command(const std::vector<std::string>& operands, TextOut& err) {
    return change_stored_level(operands, "correct", err, correct_level);
}

}  // namespace zorfe
