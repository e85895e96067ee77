// The round file's text mode: a line feed is stored as CR LF; on reading every CR is
// dropped and a Ctrl-Z ends the readable data.
#pragma once

#include <string>
#include <string_view>

#include "base/text_bytes.h"

namespace zorfe {

// What the text is stored as: each LF becomes CR LF, nothing else changes.
std::string to_file_text(std::string_view text);

// What reading the stored bytes gives: CRs dropped, nothing from a Ctrl-Z on.
std::string from_file_text(std::string_view bytes);

}  // namespace zorfe
