/*
 * Turns JSON text into a tree of JsonValue by recursive descent over a single offset into the
 * text. parse() looks at the next character that is not blank to choose the kind of value and
 * calls itself for the members of objects and arrays. Every error ends in fail(), which throws
 * with the offset reached, so a caller gets a complete value or an exception. Lookups in the
 * finished tree do not throw for a missing key but give a null value.
 */
#include "json_value.h"

#include <cstdlib>

namespace zorfe::test {
namespace {

class Parser {
public:
    // Keeps a view and no copy, so the text has to outlive the parser.
    explicit Parser(std::string_view text) : text_(text) {}

    JsonValue whole() {
        JsonValue value = parse();
        skip_blanks();
        // Only blanks may follow the value; "1 2" is refused at the 2.
        if (at_ != text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
    }
    void skip_blanks() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
            ++at_;
    }
    // Skips blanks and returns the following character without consuming it, so callers step over
    // it themselves. The end of the text is an error here, which lets them read the result
    // unchecked.
    char next() {
        skip_blanks();
        if (at_ == text_.size()) fail("unexpected end");
        return text_[at_];
    }
    void expect(char c) {
        if (next() != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }
    // Moves on only when the whole word matches, and skips no blanks first.
    bool take(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    // Writes a code point as one to four bytes. U+00E9, for example, takes two: 0xC0 | 3 is 0xC3
    // and 0x80 | 0x29 is 0xA9.
    static void append_utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    unsigned hex4() {
        if (at_ + 4 > text_.size()) fail("short \\u escape");
        const std::string digits(text_.substr(at_, 4));
        at_ += 4;
        char* end = nullptr;
        const unsigned long code = std::strtoul(digits.c_str(), &end, 16);
        // strtoul stops at the first character that is no hex digit, so anything short of four
        // digits used is an error.
        if (end != digits.c_str() + 4) fail("bad \\u escape");
        return static_cast<unsigned>(code);
    }
    // Reads from the opening quote to the closing one. Inside, characters are taken straight from
    // the text and not through next(), which would swallow blanks that belong to the string.
    std::string string_body() {
        expect('"');
        std::string out;
        for (;;) {
            if (at_ == text_.size()) fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ == text_.size()) fail("unterminated escape");
            const char e = text_[at_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned code = hex4();
                    if (code >= 0xD800 && code < 0xDC00 && take("\\u")) {
                        const unsigned low = hex4();
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, code);
                    break;
                }
                default:
                    fail("bad escape");
            }
        }
    }
    JsonValue parse() {
        JsonValue value;
        const char c = next();
        if (c == '{') {
            value.kind = JsonValue::Kind::object;
            ++at_;
            // The empty object is settled here because the loop below demands a key each time
            // round. For the same reason a comma right before the closing brace is an error.
            if (next() == '}') {
                ++at_;
                return value;
            }
            for (;;) {
                std::string key = string_body();
                expect(':');
                // When a key occurs twice, the later value replaces the earlier one.
                value.object[key] = parse();
                if (next() == ',') {
                    ++at_;
                    continue;
                }
                expect('}');
                return value;
            }
        }
        if (c == '[') {
            value.kind = JsonValue::Kind::array;
            ++at_;
            // Also settled before the loop, which begins by parsing an element and would fail on
            // the bracket.
            if (next() == ']') {
                ++at_;
                return value;
            }
            for (;;) {
                value.array.push_back(parse());
                if (next() == ',') {
                    ++at_;
                    continue;
                }
                expect(']');
                return value;
            }
        }
        if (c == '"') {
            value.kind = JsonValue::Kind::string;
            value.string = string_body();
            return value;
        }
        if (take("true") || take("false")) {
            value.kind = JsonValue::Kind::boolean;
            // The word is already consumed, so its last two letters decide: "true" ends in "ue"
            // and "false" in "se".
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return value;
        }
        // A freshly made JsonValue stands for null, so nothing has to be set.
        if (take("null")) return value;
        const std::size_t start = at_;
        // Gathers every character that can occur in a number, in whatever order, and leaves the
        // judgement to strtod. For "1-2" it stops after the 1, short of the end, and the number is
        // refused.
        while (at_ < text_.size() &&
               std::string_view("+-.eE0123456789").find(text_[at_]) != std::string_view::npos)
            ++at_;
        if (start == at_) fail("not a value");
        // strtod needs a terminated string, which a view into the text is not.
        const std::string digits(text_.substr(start, at_ - start));
        char* end = nullptr;
        value.kind = JsonValue::Kind::number;
        value.number = std::strtod(digits.c_str(), &end);
        if (end != digits.c_str() + digits.size()) fail("bad number");
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// A missing key gives a shared null value, and so does a value that has no members. Lookups can
// therefore be chained, as in message["params"]["request"]["url"], without testing each step.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue kNull;
    const auto found = object.find(key);
    return found == object.end() ? kNull : found->second;
}

JsonValue parse_json(std::string_view text) { return Parser(text).whole(); }

}  // namespace zorfe::test
