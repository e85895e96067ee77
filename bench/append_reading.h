// What a recording run pays for reading an existing round file before it appends: the
// instructions a byte, counted by callgrind, of a later run on a round file of 32,766
// levels, beside zorfe --check on the same file. Each is the count on that file less the
// count on a file of 1,024 levels, over the bytes between them, so that start-up, the
// level's own work and the look at the last runs for a repeated level (the same on any
// file longer than that) fall out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zorfe::bench {

struct AppendReading {
    std::size_t bytes = 0;  // of the long file
    int levels = 0;
    std::optional<double> run_per_byte, check_per_byte;  // empty without valgrind
};

// Every run is checked: the later run must leave exactly the file the writer writes, and
// --check must find both files sound.
AppendReading measure_append_reading(const std::string& binary);

}  // namespace zorfe::bench
