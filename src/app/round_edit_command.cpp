#include "round_edit_command.h"

#include <cstdio>

#include "exit_status.h"

namespace zorfe {
namespace {

int not_yet(const char* command) {
    std::fprintf(stderr, "zorfe: %s is not available yet\n", command);
    return exit_status::kCouldNotStart;
}

}  // namespace

int run_levels_command(const std::string&, const std::vector<std::string>&) {
    return not_yet("--levels");
}
int run_correct_command(const std::vector<std::string>&) { return not_yet("--correct"); }
int run_remove_command(const std::vector<std::string>&) { return not_yet("--remove"); }

}  // namespace zorfe
