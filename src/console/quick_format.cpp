/*
 * Formats a small subset of printf straight into a caller's buffer and gives up at the first thing
 * it does not handle. quick_format walks a copy of the arguments through format_all, which copies
 * literal text and turns each conversion into a padded field. Output holds the write position and
 * refuses whatever would pass the capacity, and that refusal travels back up as false. No
 * terminating NUL is written; the length alone marks the end.
 */
#include "quick_format.h"

#include <climits>
#include <cstring>

namespace zorfe {
namespace {

class Output {
public:
    Output(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

    bool put(const char* text, std::size_t count) {
        // length_ never exceeds capacity_, so the subtraction cannot wrap, whereas length_ + count
        // might.
        if (count > capacity_ - length_) return false;
        std::memcpy(out_ + length_, text, count);
        length_ += count;
        return true;
    }
    bool pad(std::size_t count) {
        if (count > capacity_ - length_) return false;
        std::memset(out_ + length_, ' ', count);
        length_ += count;
        return true;
    }
    // The field in blanks up to `width`, on the side that the '-' flag leaves.
    bool field(const char* text, std::size_t count, std::size_t width, bool left) {
        const std::size_t blanks = width > count ? width - count : 0;
        if (left) return put(text, count) && pad(blanks);
        return pad(blanks) && put(text, count);
    }
    std::size_t length() const { return length_; }

private:
    char* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

// Decimal digits of the int, a minus sign in front of a negative one; returns the start.
char* format_int(int value, char* end) {
    // Negated as unsigned because -INT_MIN does not fit an int. Digits are then written backwards
    // from `end`: -42 gives '2', '4' and last '-'.
    auto magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char* at = end;
    // The body runs at least once, so that 0 gives "0".
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    return at;
}

bool format_all(const char* format, va_list& args, Output& out) {
    const char* at = format;
    for (;;) {
        const char* const percent = std::strchr(at, '%');
        if (percent == nullptr) return out.put(at, std::strlen(at));
        if (!out.put(at, static_cast<std::size_t>(percent - at))) return false;
        at = percent + 1;
        if (*at == '%') {
            if (!out.put("%", 1)) return false;
            ++at;
            continue;
        }
        bool left = false;
        while (*at == '-') {
            left = true;
            ++at;
        }
        std::size_t width = 0;
        if (*at == '*') {
            const int given = va_arg(args, int);
            // Its negation below would overflow.
            if (given == INT_MIN) return false;
            // A negative '*' width is the '-' flag with the width's absolute value: -5 pads on the
            // right to 5.
            if (given < 0) left = true;
            width = static_cast<std::size_t>(given < 0 ? -given : given);
            ++at;
        } else {
            while (*at >= '0' && *at <= '9') {
                // Only the flag '-' is taken; a leading '0' is a flag of its own.
                if (width == 0 && *at == '0') return false;
                width = width * 10 + static_cast<std::size_t>(*at - '0');
                // Checked after each digit, so a long run of digits cannot overflow the width;
                // 4096 itself still passes.
                if (width > 4096) return false;
                ++at;
            }
        }
        // In a format that ends inside a conversion this steps past the terminator, but the
        // default case returns before anything more is read.
        switch (*at++) {
            case 'd':
            case 'i': {
                // Room for the longest 32-bit value, the 11 characters of -2147483648.
                char digits[16];
                char* const end = digits + sizeof digits;
                const char* const start = format_int(va_arg(args, int), end);
                if (!out.field(start, static_cast<std::size_t>(end - start), width, left))
                    return false;
                break;
            }
            case 'c': {
                // A char passed through `...` arrives as an int, so it must be fetched as one.
                const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
                if (!out.field(&c, 1, width, left)) return false;
                break;
            }
            case 's': {
                const char* const text = va_arg(args, const char*);
                if (text == nullptr) return false;
                if (!out.field(text, std::strlen(text), width, left)) return false;
                break;
            }
            default:
                return false;
        }
    }
}

}  // namespace

bool quick_format(const char* format, va_list args, char* out, std::size_t capacity,
                  std::size_t& length) {
    va_list copy;
    // The copy leaves the caller's list unread for a second formatter. It is also a true va_list
    // to bind the reference to: where va_list is an array type, the parameter itself is only a
    // pointer.
    va_copy(copy, args);
    Output output(out, capacity);
    const bool done = format_all(format, copy, output);
    va_end(copy);
    // On failure the caller's length keeps its old value.
    if (done) length = output.length();
    return done;
}

}  // namespace zorfe
