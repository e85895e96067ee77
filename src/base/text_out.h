// Where the reports, the level lists and the messages are written: a file descriptor,
// gathered into large blocks, or a string in memory. The program's own small writer in
// place of the C++ streams, whose start-up and symbol binding cost a short run more than
// the writing itself.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace zorfe {

// The integers that are written in decimal. bool and the character types are not among
// them: one would be a 1 or a 0 where a word was meant, the others a number where a
// letter was.
template <typename T>
concept DecimalNumber =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
    !std::same_as<T, signed char> && !std::same_as<T, unsigned char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

// The other integers, which would quietly be written as a char.
template <typename T>
concept TakenForChar = std::integral<T> && !DecimalNumber<T> && !std::same_as<T, char>;

class TextOut {
public:
    // Gathered and written a block at a time; what is left goes out on flush() or when the
    // object goes away.
    explicit TextOut(int fd);
    // A channel for messages, as standard error is: each line goes out as soon as it is
    // complete, after whatever `earlier` still holds, so that a reader of both sees them
    // in the order they were made. On a terminal each line is broken between words within
    // its 80 columns (word_wrap.h); elsewhere (a log, a pipe) a message stays one line.
    TextOut(int fd, TextOut& earlier);
    // Appended to `text` as it comes; `text` must outlive this.
    explicit TextOut(std::string& text);
    ~TextOut();
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    TextOut& write(std::string_view text) {
        if (text.empty()) return *this;  // and no copy to a block not yet made
        if (earlier_) earlier_->flush();
        if (text_) {
            text_->append(text);
        } else if (text.size() <= static_cast<std::size_t>(end_ - next_)) {
            text.copy(next_, text.size());
            next_ += text.size();
        } else {
            write_past_block(text);
        }
        if (each_line_ && text.find('\n') != std::string_view::npos) flush();
        return *this;
    }

    TextOut& put(char c) { return write(std::string_view(&c, 1)); }

    template <DecimalNumber Number>
    TextOut& write_number(Number value) {
        char digits[kNumberBytes];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    // From now on what is written (UTF-8, each write whole characters) goes out in the
    // character set of the current locale (LC_CTYPE), a character the set lacks as '?'.
    // For the text a person reads, where the locale is not UTF-8.
    void write_in_locale_charset() { in_locale_charset_ = true; }

    // Writes out what is gathered; false once any write has failed (and then for good:
    // what follows a lost block is dropped, never written with a hole before it).
    bool flush();
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
    // A message channel gathers one line at a time, so that each goes out in one write.
    static constexpr std::size_t kLineBlockBytes = std::size_t{4} << 10;
    std::size_t block_bytes() const { return each_line_ ? kLineBlockBytes : kBlockBytes; }
    static constexpr std::size_t kNumberBytes = 24;  // 64-bit, sign included

    void write_past_block(std::string_view text);
    void write_through(std::string_view bytes);

    int fd_ = -1;
    std::string* text_ = nullptr;
    TextOut* earlier_ = nullptr;
    bool each_line_ = false;
    bool failed_ = false;
    bool in_locale_charset_ = false;
    bool break_lines_ = false;
    // From malloc, left as it comes: a block that had to be cleared first would cost a
    // one-line message as much as 64 KiB of output.
    struct Free {
        void operator()(char* block) const { std::free(block); }
    };
    std::unique_ptr<char, Free> block_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

// Writes out what `out` still holds; when that, or anything before, could not be written
// (a full disk, a closed pipe), says so on `err`, so that no command reports success for
// output that never arrived.
bool finish_output(TextOut& out, TextOut& err);

inline TextOut& operator<<(TextOut& out, std::string_view text) { return out.write(text); }
inline TextOut& operator<<(TextOut& out, char c) { return out.put(c); }

template <DecimalNumber Number>
TextOut& operator<<(TextOut& out, Number value) {
    return out.write_number(value);
}

template <TakenForChar Other>
TextOut& operator<<(TextOut& out, Other value) = delete;

}  // namespace zorfe
