#include "script_backend.h"

#include <cerrno>

#include "base/file_io.h"
#include "base/text_bytes.h"
#include "console.h"
#include "keys.h"
#include "signals.h"

namespace zorfe {

namespace {}

ScriptBackend::ScriptBackend(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {}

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
                // Clears the flag; left set, wait_readable would return Resize again at once.
                take_resize();
                continue;
            case WaitResult::Suspend:
                // Nothing of the terminal to hand back: stop as the signal would.
                take_suspend();
                stop_process();
                continue;
            default:
                break;
        }
        char chunk[4096];
        const ssize_t n = file_io::read_some(input_fd_, chunk, sizeof chunk);
        // Not ready after all (a non-blocking input): back to waiting for it.
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) {
            ended_ = true;
            return -1;
        }
        buffer_.assign(chunk, static_cast<std::size_t>(n));
        position_ = 0;
    }
    const int c = static_cast<uint8_t>(buffer_[position_++]);
    // Ends the input for good, even with bytes still unread in buffer_.
    if (c == kCtrlZ) {
        ended_ = true;
        return -1;
    }
    return c;
}

int ScriptBackend::next_character() {
    if (held_ >= 0) {
        const int c = held_;
        held_ = -1;
        return c;
    }
    for (;;) {
        const int byte = next_byte();
        if (byte < 0) {
            // A character cut short by the end of input still yields its code before -1 is
            // returned.
            const CharacterDecoder::Decoded rest = characters_.flush();
            return rest.count > 0 ? rest.codes[0] : -1;
        }
        if (!characters_.wants(static_cast<uint8_t>(byte))) return byte;
        const CharacterDecoder::Decoded decoded = characters_.feed(static_cast<uint8_t>(byte));
        if (decoded.count == 0) continue;
        if (decoded.count == 2) held_ = decoded.codes[1];
        return decoded.codes[0];
    }
}

int ScriptBackend::read_key(const Screen&) {
    // Buffered input never reaches wait_readable, so a signal has to be noticed here.
    if (pending_signal()) throw Interrupted{pending_signal()};
    const int c = next_character();
    if (c < 0) throw InputEnded{};
    return c == '\n' ? key::kEnter : c;
}

bool ScriptBackend::read_script_line(std::string& line, std::vector<int>& unstorable) {
    if (pending_signal()) throw Interrupted{pending_signal()};
    line.clear();
    for (;;) {
        const int c = next_character();
        // A last line without a line feed still counts: "ab" at the end returns true, the next
        // call false.
        if (c < 0) return !line.empty();
        if (key::is_unstorable(c)) unstorable.push_back(c);
        line += static_cast<char>(key::is_unstorable(c) ? key::kUnstorableInLine : c);
        // The line feed stays in the line; an overlong line comes back in pieces of kMaxLine.
        if (c == '\n' || line.size() >= Console::kMaxLine) return true;
    }
}

void ScriptBackend::finish(const Screen& screen, LastScreen) {
    if (finished_) return;
    finished_ = true;
    if (output_fd_ < 0) return;
    // 25 lines, trailing blanks removed.
    file_io::write_all(output_fd_, screen.to_text());
}

}  // namespace zorfe
