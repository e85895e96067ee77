/*
 * Maps errno values and file modes to fixed phrases, adding the system's own reason where the
 * cause is not one of the few named outright.
 */
#include "file_refusal.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/file_io.h"
#include "round_reader.h"

namespace zorfe {

std::string open_refusal(int error, FileAccess access) {
    if (error == ENOENT) return "no such file";
    // Opened without following a last symbolic link: zorfe writes to no name but the file's own.
    if (error == ELOOP) return "is a symbolic link, not a regular file";
    // Borrows the wording for a folder, so that it reads the same whether open fails or the mode
    // is checked later.
    if (error == EISDIR) return kind_refusal(S_IFDIR);
    // A read-only file system explains a failure only when the file was to be changed.
    if (error == EACCES || error == EPERM || (access == FileAccess::update && error == EROFS))
        return (access == FileAccess::update ? "cannot be changed: " : "cannot be read: ") +
               file_io::reason(error);
    return "cannot be opened: " + file_io::reason(error);
}

std::string kind_refusal(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "is a folder, not a round file";
    return "is not a regular file";
}

std::string too_large_refusal() {
    // Shifting by 20 bits divides by 1,048,576, giving whole MiB rounded down.
    return "too large to be a round file (over " + std::to_string(kMaxRoundFileBytes >> 20) +
           " MiB)";
}

std::string read_refusal(int error) { return "cannot be read: " + file_io::reason(error); }

}  // namespace zorfe
