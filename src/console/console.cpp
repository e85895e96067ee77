#include "console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "keys.h"

namespace zorfe {
namespace {

using key::kBackspace;
using key::kCtrlZ;
using key::kEndOfInput;
using key::kEnter;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, length);
    std::vector<char> big(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), length);
}

}  // namespace

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

void Console::console_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    screen_.console_write(vformat(format, args));
    va_end(args);
}

void Console::stdout_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    screen_.stream_write(vformat(format, args));
    va_end(args);
}

uint8_t Console::read_key() {
    // In a script, keys and lines share one stream: a line read leaves its rest pending,
    // and the next key takes it from there.
    if (!backend_.interactive() && !scanner_.pending().empty()) {
        const auto c = static_cast<uint8_t>(scanner_.pending().front());
        scanner_.pending().erase(0, 1);
        return c == '\n' ? kEnter : c;
    }
    const uint8_t key = backend_.read_key(screen_);
    scan_code_pending_ = backend_.interactive() && key == 0 && !scan_code_pending_;
    return key;
}

bool Console::has_pending_input() const {
    for (char c : scanner_.pending())
        if (!is_scan_space(static_cast<uint8_t>(c))) return true;
    return false;
}

bool Console::next_line(std::string& line) {
    if (backend_.interactive()) return edit_line(line);
    if (!backend_.read_script_line(line)) return false;
    // Echo the line as a terminal would have, so a script's screen reads like a session.
    for (char c : line)
        if (c != '\r') screen_.stream_putc(static_cast<uint8_t>(c));
    return true;
}

// A small line editor: echoes like the standard stream, Backspace edits, Enter ends the
// line, Ctrl-D (or Ctrl-Z) on an empty line ends the input. Extended keys are ignored.
bool Console::edit_line(std::string& line) {
    line.clear();
    // A prompt that took only the 0 of an extended key (an arrow at "continue?") leaves
    // its scan code queued; it is no part of the line.
    if (scan_code_pending_) {
        scan_code_pending_ = false;
        backend_.read_key(screen_);
    }
    for (;;) {
        const uint8_t key = backend_.read_key(screen_);
        if (key == 0) {
            backend_.read_key(screen_);  // the scan code of an extended key
            continue;
        }
        if (key == kEnter || key == '\n') {
            line += '\n';
            screen_.stream_putc('\n');
            return true;
        }
        if (key == kBackspace || key == 127) {
            if (!line.empty()) {
                line.pop_back();
                screen_.stream_write("\b \b");
            }
            continue;
        }
        if (key == kEndOfInput || key == kCtrlZ) {
            if (line.empty()) return false;
            continue;
        }
        if (key < 32 || line.size() + 1 >= kMaxLine) continue;
        line += static_cast<char>(key);
        screen_.stream_putc(key);
    }
}

ScanResult Console::stdin_scan_int(int16_t& value) {
    return scanner_.scan_int(value, [this](std::string& line) { return next_line(line); });
}

ScanResult Console::stdin_scan_word(std::string& word) {
    return scanner_.scan_word(word, [this](std::string& line) { return next_line(line); });
}

}  // namespace zorfe
