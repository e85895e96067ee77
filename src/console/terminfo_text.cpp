/*
 * Looks up strings of the loaded terminal description by name and gives them back raw or as the
 * terminal is to receive them. For the second, tputs or vid_puts sends its bytes to gather, which
 * appends them to the string that g_gathered points to. That pointer is shared and set only around
 * such a call, so two calls must not overlap.
 */
#include "terminfo_text.h"

#include <curses.h>
#include <term.h>

namespace zorfe {
namespace {

const char* raw(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives -1 for a name that is no string capability and null for one the terminal
    // lacks.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
    return value;
}

// tputs hands its bytes to a function of one character; they are gathered here.
std::string* g_gathered = nullptr;
int gather(int c) {
    g_gathered->push_back(static_cast<char>(c));
    return c;
}

std::string as_sent(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    g_gathered = &out;
    tputs(text, 1, gather);
    g_gathered = nullptr;
    return out;
}

}  // namespace

std::string terminfo_string(const char* name) {
    const char* value = raw(name);
    return value ? value : "";
}

std::string terminfo_output(const char* name) { return as_sent(raw(name)); }

std::string terminfo_output(const char* name, int parameter) {
    const char* value = raw(name);
    return value ? as_sent(tiparm(value, parameter)) : std::string();
}

std::string terminfo_output(const char* name, int first, int second) {
    const char* value = raw(name);
    return value ? as_sent(tiparm(value, first, second)) : std::string();
}

std::string terminfo_cursor_to(int row, int column) {
    // cup takes the row first and counts from 0, so (1, 1) is sent as (0, 0).
    return terminfo_output("cup", row - 1, column - 1);
}

std::string terminfo_attributes(unsigned long attributes, short pair) {
    std::string out;
    g_gathered = &out;
    vid_puts(static_cast<attr_t>(attributes), pair, nullptr, gather);
    g_gathered = nullptr;
    return out;
}

}  // namespace zorfe
