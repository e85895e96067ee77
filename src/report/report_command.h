// zorfe --check and zorfe --standings: reading round files back.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zorfe {

// args: the command-line arguments after the program's name, the first being "--check"
// or "--standings". Returns the exit status.
int run_report_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zorfe
