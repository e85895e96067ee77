// The header forms that a recording run records onto besides the one zorfe writes: the
// header read as its items, separated by any white space (line ends included), each
// number with an optional sign and leading zeros, up to the first empty line. The run then
// writes the header again as the writer writes it and keeps every byte of the body. Only
// a form that cannot hide, tear or misplace the appended level is read: the items must be
// exactly the tournament, the entrant count, that many names, the level field and the
// nodes, all within their limits, with no Ctrl-Z, no zero byte, no other control byte and
// no CR that is not part of a line end among them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "round_state.h"

namespace zorfe {

struct HeaderForm {
    RoundState header;      // its level_number holds the level field
    std::size_t bytes = 0;  // of the header, its closing empty line included
    std::size_t lines = 0;  // the same in lines
};

// The header at the start of `text` (the file's first bytes), or nullopt when it is not
// one of those forms or does not end within `text`.
std::optional<HeaderForm> read_header_form(std::string_view text);

// How much of a file's start read_header_form is given: a header longer than that is not
// read in another form.
inline constexpr std::size_t kHeaderFormReach = 64u << 10;

}  // namespace zorfe
