#include "text_out.h"

#include "roundfile/file_io.h"

namespace zorfe {

TextOut::TextOut(int fd) : fd_(fd) {}

TextOut::TextOut(int fd, TextOut& earlier) : TextOut(fd) {
    earlier_ = &earlier;
    each_line_ = true;
}

TextOut::TextOut(std::string& text) : text_(&text) {}

// As the standard streams at the end of a program: what is left is written, and a
// failure now can no longer be told to anyone who asks.
TextOut::~TextOut() { flush(); }

bool TextOut::flush() {
    if (!block_.empty() && next_ != block_.data()) {
        write_through(
            std::string_view(block_.data(), static_cast<std::size_t>(next_ - block_.data())));
        next_ = block_.data();
    }
    return !failed_;
}

// A text as long as a block or longer is not copied: it goes out whole, after what is
// gathered before it. The block is made on the first write, so that a run which writes
// nothing here pays nothing for it.
void TextOut::write_past_block(std::string_view text) {
    flush();
    if (block_.empty()) {
        block_.resize(kBlockBytes);
        next_ = block_.data();
        end_ = next_ + kBlockBytes;
    }
    if (text.size() >= kBlockBytes) {
        write_through(text);
        return;
    }
    text.copy(next_, text.size());
    next_ += text.size();
}

void TextOut::write_through(std::string_view bytes) {
    if (!failed_ && file_io::write_all(fd_, bytes) != 0) failed_ = true;
}

}  // namespace zorfe
