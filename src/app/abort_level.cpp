#include "abort_level.h"

#include "run_end.h"

namespace zorfe {

void abort_level(Console& console, RoundFile& file) {
    console.clear_window();
    console.stdout_print("<ESC> hit, aborting level...\n");
    console.read_key();
    if (!file.close()) throw RunEnd{1, file.path() + ": could not be written out"};
    throw RunEnd{1, {}};
}

}  // namespace zorfe
