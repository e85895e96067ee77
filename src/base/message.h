// What the program says about what happened, in one form on the message channel
// (standard error), whatever the command:
//
//   zorfe: FILE:LINE: what      a problem on a line of a file
//   zorfe: FILE: what           anything else about a file, success included
//   zorfe: what                 when no file is concerned
//
// The file name and the text are written through shown_text, so that a control character
// in a name, an operand or anything else from outside never reaches the terminal as one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/text_out.h"

namespace zorfe {

struct Message {
    Message() = default;
    explicit Message(std::string what) : text(std::move(what)) {}
    Message(std::string about, std::string what) : file(std::move(about)), text(std::move(what)) {}
    Message(std::string about, std::size_t on_line, std::string what)
        : file(std::move(about)), line(on_line), text(std::move(what)) {}

    std::string file;      // the file it is about; empty when none
    std::size_t line = 0;  // the file's line it is about; 0 when none
    std::string text;      // what happened, one line; empty: nothing to say

    bool empty() const { return text.empty(); }
};

void write_message(TextOut& err, const Message& message);
// The same line as text, without its line end, for a writer that lays it out itself (broken
// into rows on a terminal of 80 columns).
std::string message_line(const Message& message);
void write_message(TextOut& err, std::string_view text);
void write_message(TextOut& err, std::string_view file, std::string_view text);
void write_message(TextOut& err, std::string_view file, std::size_t line, std::string_view text);

// The message's line without "zorfe: ", as a report that lists problems writes it
// (FILE:LINE: what) on standard output.
// The same line as text, without its line end.
std::string located_text(const Message& message);
void write_located(TextOut& out, std::string_view file, std::size_t line, std::string_view text);

}  // namespace zorfe
