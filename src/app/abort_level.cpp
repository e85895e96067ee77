/*
 * Clears the window, prints the abort notice, then reads and ignores one key.
 */
#include "abort_level.h"

namespace zorfe {

void abort_level(Console& console) {
    console.clear_window();
    console.stdout_print("<ESC> hit, aborting level...\n");
    console.read_key();
}

}  // namespace zorfe
