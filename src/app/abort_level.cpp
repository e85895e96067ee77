#include "abort_level.h"

namespace zorfe {

bool abort_level(Console& console, RoundFile& file) {
    console.clear_window();
    console.stdout_print("<ESC> hit, aborting level...\n");
    console.read_key();
    return file.close();
}

}  // namespace zorfe
