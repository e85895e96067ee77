/*
 * Refuses an unknown output format with a message that lists the accepted names, and returns the
 * status from refuse_command_line.
 */
#include "format_option.h"

#include "base/shown_text.h"

namespace zorfe {

int refuse_unknown_format(const CommandLine& line, const std::vector<std::string_view>& names,
                          TextOut& err) {
    // "(text, csv, json or html)"
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // " or " goes before the last name, so two names read "text or json".
        if (i > 0) listed += i + 1 == names.size() ? " or " : ", ";
        listed += names[i];
    }
    return refuse_command_line(line.command,
                               "unknown format " + quoted_text(line.format) + " for " +
                                   option_name(line.command) + " (" + listed + ")",
                               err);
}

}  // namespace zorfe
