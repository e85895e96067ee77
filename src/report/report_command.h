// zorfe --check and zorfe --standings: reading round files back.
#pragma once

#include <string>
#include <vector>

#include "text_out.h"

namespace zorfe {

enum class ReportCommand { check, standings };

// format: the name given with --format, empty for the default; files: the round files in
// the order given. Returns the exit status.
int run_report_command(ReportCommand command, const std::string& format,
                       const std::vector<std::string>& files, TextOut& out, TextOut& err);

}  // namespace zorfe
