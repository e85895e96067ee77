// The round file's text mode as the writer has it: a line feed is stored as CR LF. (On
// reading every CR is dropped and a Ctrl-Z ends the readable data: the reader,
// round_reader.h, does that as it reads.)
#pragma once

#include <string>
#include <string_view>

#include "base/text_bytes.h"

namespace zorfe {

// What the text is stored as: each LF becomes CR LF, nothing else changes.
std::string to_file_text(std::string_view text);

}  // namespace zorfe
