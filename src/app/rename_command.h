// zorfe --rename FILE OLD NEW: an entrant of a round renamed in the round's header, so that
// the rounds of a tournament can spell an entrant alike. The name is checked as
// registration checks a typed one and stored in code page 437; the file is replaced as a
// correction replaces it, the old one kept beside it.
#pragma once

#include <string>
#include <vector>

#include "base/text_out.h"

namespace zorfe {

// operands: the round file, the entrant's name as the file holds it, the new name (both in
// UTF-8, as the command line has them). Returns the exit status.
int run_rename_command(const std::vector<std::string>& operands, TextOut& err);

}  // namespace zorfe
