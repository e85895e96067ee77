/*
 * Lays out message lines and sends each in a single write. The writers and the two functions that
 * return text all end in located_line; a message differs from a report line only in that kPrefix
 * is handed in as the start of the string. The writers add the line end themselves, so the
 * returned texts come without it.
 */
#include "base/message.h"

#include "base/shown_text.h"

namespace zorfe {
namespace {

// The whole line gathered first: the message channel sends it in one write.
std::string located_line(std::string_view file, std::size_t line, std::string_view text,
                         std::string out = {}) {
    if (!file.empty()) {
        append_shown(out, file, ShownAs::utf8);
        if (line != 0) out += ':' + std::to_string(line);
        out += ": ";
    }
    append_shown(out, text, ShownAs::utf8);
    return out;
}

constexpr std::string_view kPrefix = "zorfe: ";

}  // namespace

void write_message(TextOut& err, const Message& message) {
    write_message(err, message.file, message.line, message.text);
}

std::string message_line(const Message& message) {
    return located_line(message.file, message.line, message.text, std::string(kPrefix));
}

void write_message(TextOut& err, std::string_view text) { write_message(err, {}, 0, text); }

void write_message(TextOut& err, std::string_view file, std::string_view text) {
    write_message(err, file, 0, text);
}

void write_message(TextOut& err, std::string_view file, std::size_t line, std::string_view text) {
    err.write(located_line(file, line, text, std::string(kPrefix)) + '\n');
}

std::string located_text(const Message& message) {
    return located_line(message.file, message.line, message.text);
}

void write_located(TextOut& out, std::string_view file, std::size_t line, std::string_view text) {
    out.write(located_line(file, line, text) + '\n');
}

}  // namespace zorfe
