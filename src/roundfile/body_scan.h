// The quick look that a recording run takes at everything after the header before it
// appends: whether the file's body would hide, tear or misplace a level appended to it.
// It reads the file once in bounded pieces at memory speed and parses no block; the full
// reader is needed only to name a problem the scan has found.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace zorfe {

struct BodyScan {
    bool sound = true;
    std::size_t line = 0;  // the file's line of the first problem found, when not sound
    std::string what;      // what is wrong there, in the checker's words
    std::size_t blocks = 0;
    off_t readable_end = 0;  // where the Ctrl-Zs at the very end begin (the size without them)
    int error = 0;           // errno of a failed read; nothing else is then told
};

// Scans the open file from `body_start`, the first byte after the stored header, whose
// first line is line `first_line` of the file. Refused: a Ctrl-Z with anything but Ctrl-Zs
// after it; a line end that is not CR LF or a CR that is not part of one; a last line
// without its line end; a last level block with fewer than 1 + `nodes` lines or without
// its closing empty line; more level blocks than `level_field` counts runs.
BodyScan scan_body(int fd, off_t body_start, std::size_t first_line, int nodes, int level_field);

}  // namespace zorfe
