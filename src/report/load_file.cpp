#include "load_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "roundfile/descriptor.h"
#include "roundfile/round_reader.h"

namespace zorfe {
namespace {

LoadedFile failed(std::string error) {
    LoadedFile file;
    file.error = std::move(error);
    return file;
}

std::string too_large() {
    return "too large to be a round file (over " + std::to_string(kMaxRoundFileBytes >> 20) +
           " MiB)";
}

}  // namespace

LoadedFile load_round_file(const std::string& path) {
    // Not blocking, so that a named pipe is refused instead of waiting for a writer.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return failed(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return failed("is a folder, not a round file");
    if (!S_ISREG(st.st_mode)) return failed("not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > kMaxRoundFileBytes)
        return failed(too_large());

    LoadedFile file;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(std::strerror(errno));
        if (n == 0) break;
        file.bytes.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (file.bytes.size() > kMaxRoundFileBytes) return failed(too_large());
    }
    file.ok = true;
    return file;
}

}  // namespace zorfe
