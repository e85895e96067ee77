// A round file's stored bytes, read whole, and what stops a file from being read at all.
#pragma once

#include <sys/types.h>

#include <string>

namespace zorfe {

struct LoadedFile {
    bool ok = false;
    std::string bytes;
    std::string error;  // why it cannot be read, when not ok
    dev_t device = 0;   // with inode: the same file under two names is the same file
    ino_t inode = 0;
};

// Refuses anything that is not a regular file, and files far larger than any round file,
// rather than reading them without end.
LoadedFile load_round_file(const std::string& path);

}  // namespace zorfe
