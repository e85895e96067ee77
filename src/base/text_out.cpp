#include "base/text_out.h"

#include <unistd.h>

#include "base/file_io.h"
#include "base/locale_charset.h"
#include "base/message.h"
#include "base/word_wrap.h"

namespace zorfe {

TextOut::TextOut(int fd) : fd_(fd) {}

TextOut::TextOut(int fd, TextOut& earlier) : TextOut(fd) {
    earlier_ = &earlier;
    each_line_ = true;
    break_lines_ = isatty(fd) == 1;
}

TextOut::TextOut(std::string& text) : text_(&text) {}

// As the standard streams at the end of a program: what is left is written, and a
// failure now can no longer be told to anyone who asks.
TextOut::~TextOut() { flush(); }

bool TextOut::flush() {
    if (block_ && next_ != block_.get()) {
        write_through(
            std::string_view(block_.get(), static_cast<std::size_t>(next_ - block_.get())));
        next_ = block_.get();
    }
    return !failed_;
}

// A text as long as a block or longer is not copied: it goes out whole, after what is
// gathered before it. The block is made on the first write, so that a run which writes
// nothing here pays nothing for it.
void TextOut::write_past_block(std::string_view text) {
    flush();
    if (!block_) {
        block_.reset(static_cast<char*>(std::malloc(block_bytes())));
        next_ = end_ = block_.get();
        if (block_) end_ += block_bytes();
    }
    // Without a block (no memory for one) everything goes out as it comes.
    if (text.size() >= block_bytes() || !block_) {
        write_through(text);
        return;
    }
    text.copy(next_, text.size());
    next_ += text.size();
}

bool finish_output(TextOut& out, TextOut& err) {
    if (out.flush()) return true;
    write_message(err, "standard output", "write error");
    return false;
}

namespace {

// Every line of the text broken within the columns of a terminal, line ends kept.
std::string broken_lines(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        bool first = true;
        for (const std::string& part : wrap_words(line, kTerminalLines)) {
            if (!first) out += '\n';
            out += part;
            first = false;
        }
        if (end == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

void TextOut::write_through(std::string_view bytes) {
    if (failed_) return;
    std::string changed;
    if (break_lines_) bytes = changed = broken_lines(bytes);
    const int error = in_locale_charset_ ? file_io::write_all(fd_, utf8_in_locale_charset(bytes))
                                         : file_io::write_all(fd_, bytes);
    if (error != 0) failed_ = true;
}

}  // namespace zorfe
