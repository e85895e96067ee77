// A script's bytes behind a file descriptor, as standard input hands them to the program's
// script backend: read through the same calls, in the same pieces.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

#include "console/script_backend.h"

namespace zorfe::test {

class ScriptInput {
public:
    explicit ScriptInput(std::string_view bytes) : fd_(memfd_create("script", MFD_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error("memfd_create failed");
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("cannot write the script");
            done += static_cast<std::size_t>(n);
        }
        if (::lseek(fd_, 0, SEEK_SET) != 0) throw std::runtime_error("cannot rewind the script");
    }
    ~ScriptInput() { ::close(fd_); }
    ScriptInput(const ScriptInput&) = delete;
    ScriptInput& operator=(const ScriptInput&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

// The script backend as the program makes it for standard input, over those bytes; the
// final screen is written nowhere.
class ScriptFromBytes : private ScriptInput, public ScriptBackend {
public:
    explicit ScriptFromBytes(std::string_view bytes)
        : ScriptInput(bytes), ScriptBackend(ScriptInput::fd(), -1) {}
};

}  // namespace zorfe::test
