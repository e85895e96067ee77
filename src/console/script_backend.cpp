#include "script_backend.h"

#include <unistd.h>

#include <cerrno>

#include "console.h"
#include "signals.h"

namespace zorfe {

namespace {
constexpr int kCtrlZ = 0x1A;  // ends the readable input, as on the console
}

ScriptBackend::ScriptBackend(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {}

ScriptBackend::ScriptBackend(std::string input) : buffer_(std::move(input)) {}

int ScriptBackend::next_byte() {
    if (ended_) return -1;
    while (position_ >= buffer_.size()) {
        if (input_fd_ < 0) {
            ended_ = true;
            return -1;
        }
        switch (wait_readable(input_fd_, -1)) {
            case WaitResult::Signal:
                throw Interrupted{pending_signal()};
            case WaitResult::Resize:
                take_resize();
                continue;
            default:
                break;
        }
        char chunk[4096];
        const ssize_t n = read(input_fd_, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            ended_ = true;
            return -1;
        }
        buffer_.assign(chunk, static_cast<std::size_t>(n));
        position_ = 0;
    }
    const int c = static_cast<uint8_t>(buffer_[position_++]);
    if (c == kCtrlZ) {
        ended_ = true;
        return -1;
    }
    return c;
}

uint8_t ScriptBackend::read_key(const Screen&) {
    if (pending_signal()) throw Interrupted{pending_signal()};
    const int c = next_byte();
    if (c < 0) throw InputEnded{};
    return c == '\n' ? 13 : static_cast<uint8_t>(c);
}

bool ScriptBackend::read_script_line(std::string& line) {
    if (pending_signal()) throw Interrupted{pending_signal()};
    line.clear();
    for (;;) {
        const int c = next_byte();
        if (c < 0) return !line.empty();
        line += static_cast<char>(c);
        if (c == '\n' || line.size() >= Console::kMaxLine) return true;
    }
}

void ScriptBackend::finish(const Screen& screen) {
    if (finished_) return;
    finished_ = true;
    if (output_fd_ < 0) return;
    // 25 lines, trailing blanks removed.
    const std::string text = screen.to_text();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(output_fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace zorfe
