/*
 * Refuses whatever it is given: writes one message, returns 2.
 */
#include "report_command.h"

namespace zorfe {

int run_report_command(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "zorfe: not available yet\n";
    return 2;
}

}  // namespace zorfe
