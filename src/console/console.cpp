#include "console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/text_bytes.h"
#include "keys.h"
#include "quick_format.h"

namespace zorfe {
namespace {

using key::kBackspace;
using key::kEndOfInput;
using key::kEnter;

// Hands the formatted text to `sink` as a view, from a buffer on the stack when it fits.
// Most of the screens' text is fixed or one string, the rest plain numbers and padded
// names: those skip the C library's formatter, whose output would be the same bytes.
template <typename Sink>
void with_formatted(const char* format, va_list args, Sink sink) {
    if (std::strchr(format, '%') == nullptr) {
        sink(std::string_view(format));
        return;
    }
    if (std::strcmp(format, "%s") == 0) {
        va_list copy;
        va_copy(copy, args);
        const char* text = va_arg(copy, const char*);
        va_end(copy);
        if (text != nullptr) {  // the formatter's own stand-in for a null is left to it
            sink(std::string_view(text));
            return;
        }
    }
    char small[256];
    std::size_t quick_length = 0;
    if (quick_format(format, args, small, sizeof small, quick_length)) {
        sink(std::string_view(small, quick_length));
        return;
    }
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) return;
    if (static_cast<std::size_t>(length) < sizeof small) {
        sink(std::string_view(small, static_cast<std::size_t>(length)));
        return;
    }
    std::vector<char> big(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    sink(std::string_view(big.data(), static_cast<std::size_t>(length)));
}

}  // namespace

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    with_formatted(format, args, [&text](std::string_view formatted) { text = formatted; });
    va_end(args);
    return text;
}

void Console::console_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    with_formatted(format, args, [this](std::string_view text) { screen_.console_write(text); });
    va_end(args);
}

void Console::stdout_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    with_formatted(format, args, [this](std::string_view text) { screen_.stream_write(text); });
    va_end(args);
}

uint8_t Console::read_key() {
    for (;;) {
        // In a script, keys and lines share one stream: a line read leaves its rest
        // pending, and the next key takes it from there.
        if (!backend_.interactive() && !scanner_.pending().empty()) {
            const auto c = static_cast<uint8_t>(scanner_.pending().front());
            scanner_.pending().erase(0, 1);
            if (c == key::kUnstorableInLine) continue;
            return c == '\n' ? kEnter : c;
        }
        const int code = backend_.read_key(screen_);
        // A character that code page 437 cannot hold is no key of any prompt.
        if (key::is_unstorable(code)) continue;
        const auto key = static_cast<uint8_t>(code);
        scan_code_pending_ = backend_.interactive() && key == 0 && !scan_code_pending_;
        return key;
    }
}

int Console::unstorable_in(const std::string& word) const {
    const auto standing = [](const std::string& text) {
        return static_cast<std::size_t>(
            std::count(text.begin(), text.end(), static_cast<char>(key::kUnstorableInLine)));
    };
    const std::size_t in_word = standing(word);
    if (in_word == 0) return 0;
    const std::size_t after = standing(scanner_.pending());
    if (line_unstorable_.size() < in_word + after) return key::kUnstorable;
    return line_unstorable_[line_unstorable_.size() - after - in_word];
}

bool Console::next_line(std::string& line) {
    // A new line is asked for only once nothing of the last one is pending.
    line_unstorable_.clear();
    if (backend_.interactive()) return edit_line(line);
    if (!backend_.read_script_line(line, line_unstorable_)) return false;
    // Echo the line as a terminal would have, so a script's screen reads like a session.
    for (char c : line) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == key::kUnstorableInLine)
            screen_.stream_putc('?');
        else if (byte != '\r')
            screen_.stream_putc(byte);
    }
    return true;
}

namespace {

// Where the echo of one typed character began, so that Backspace can take back all the
// cells it took (a Tab takes up to eight).
struct EchoStart {
    int column;
    int row;
    unsigned scrolls;
};

void erase_echo(Screen& screen, const EchoStart& start) {
    const int shift = static_cast<int>(screen.stream_scrolls() - start.scrolls);
    const int row = start.row - shift;
    if (row < 1) return;  // scrolled off: nothing of it is left to take back
    const int cells =
        (screen.cursor_row() - row) * Screen::kColumns + (screen.cursor_column() - start.column);
    screen.place_cursor(start.column, row);
    for (int i = 0; i < cells; ++i) screen.stream_putc(' ');
    screen.place_cursor(start.column, row);
}

}  // namespace

// A small line editor: echoes like the standard stream, Backspace edits, Enter ends the
// line, Ctrl-D (or Ctrl-Z) on an empty line ends the input. Extended keys are ignored;
// Tab is white space like a blank.
bool Console::edit_line(std::string& line) {
    line.clear();
    std::vector<EchoStart> starts;
    // A prompt that took only the 0 of an extended key (an arrow at "continue?") leaves
    // its scan code queued; it is no part of the line.
    if (scan_code_pending_) {
        scan_code_pending_ = false;
        backend_.read_key(screen_);
    }
    for (;;) {
        const int code = backend_.read_key(screen_);
        if (code == 0) {
            backend_.read_key(screen_);  // the scan code of an extended key
            continue;
        }
        if (code == kEnter || code == '\n') {
            line += '\n';
            screen_.stream_putc('\n');
            return true;
        }
        if (code == kBackspace || code == 127) {
            if (!line.empty()) {
                if (line.back() == static_cast<char>(key::kUnstorableInLine) &&
                    !line_unstorable_.empty())
                    line_unstorable_.pop_back();
                line.pop_back();
                erase_echo(screen_, starts.back());
                starts.pop_back();
            }
            continue;
        }
        if (code == kEndOfInput || code == kCtrlZ) {
            if (line.empty()) return false;
            continue;
        }
        if ((code < 32 && code != '\t') || line.size() + 1 >= kMaxLine) continue;
        starts.push_back({screen_.cursor_column(), screen_.cursor_row(), screen_.stream_scrolls()});
        if (key::is_unstorable(code)) {
            // Kept in the line so that the answer can be refused for it, shown as "?".
            line += static_cast<char>(key::kUnstorableInLine);
            line_unstorable_.push_back(code);
            screen_.stream_putc('?');
            continue;
        }
        line += static_cast<char>(code);
        screen_.stream_putc(static_cast<uint8_t>(code));
    }
}

ScanResult Console::stdin_scan_int(int16_t& value) {
    return scanner_.scan_int(value, [this](std::string& line) { return next_line(line); });
}

ScanResult Console::stdin_scan_word(std::string& word) {
    return scanner_.scan_word(word, [this](std::string& line) { return next_line(line); });
}

}  // namespace zorfe
