// The strings of the terminal's description, as the terminal is to get them. A description
// may carry delays ("$<5>" in vt100's cursor addressing): they mean something to the
// output routine of terminfo (tputs), which waits or pads where the terminal needs it and
// drops them otherwise, and nothing to the terminal, which would show them as text. So
// every string that zorfe sends itself, rather than through curses, comes from here.
#pragma once

#include <string>

namespace zorfe {

// The string as the description holds it, delays included; empty when it has none. For
// telling what kind of terminal it is, never for sending.
std::string terminfo_string(const char* name);

// The string, its parameters filled in, as tputs sends it; empty when it has none.
std::string terminfo_output(const char* name);
std::string terminfo_output(const char* name, int parameter);
std::string terminfo_output(const char* name, int first, int second);

// The cursor to (row, column), from 1.
std::string terminfo_cursor_to(int row, int column);

// What switches the terminal to these curses attributes and colour pair, as curses sends it.
std::string terminfo_attributes(unsigned long attributes, short pair);

}  // namespace zorfe
