// The round header: its three lines as written, and reading it back from the stored
// bytes, with where it ends in them so that an update can keep everything after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "round_state.h"

namespace zorfe {

// The header's text (line feeds, before text mode) with the given level field.
std::string format_header(const RoundState& state, int16_t level_field);

struct HeaderRead {
    bool ok = false;
    std::string error;            // what is wrong, when not ok
    std::size_t stored_length = 0;  // bytes of the stored header, its closing empty line included
    bool canonical = false;       // the stored bytes are exactly what format_header writes
    bool needs_more = false;      // read_header_prefix only: the bytes end before it is told
};

// Reads tournament number, entrant count, names, level field and nodes per level from
// the stored bytes into the state. A header that cannot be read in full or breaks the
// limits (over 14 entrants, a name over 7 characters, nodes outside 1..4, a level field
// that cannot be counted up) is not ok; the state is then left as it was.
HeaderRead read_header(std::string_view stored, RoundState& state);

// The same for the first bytes of a file that may go on: when they end before the header
// is either complete or plainly wrong, only needs_more is set (and the state is untouched).
HeaderRead read_header_prefix(std::string_view first_bytes, RoundState& state);

}  // namespace zorfe
