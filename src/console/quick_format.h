// The part of printf that the screens use (%d, %i, %c and %s with a '-' flag and a width,
// given or '*', and %%), formatted without the C library's general machinery: a scripted
// run prints a few dozen such lines, and vsnprintf's set-up costs more than the text.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace zorfe {

// Formats into out[0..capacity) and sets length, exactly as vsnprintf would. False, with
// nothing promised about `out`, when the format holds anything else (precision, other
// flags, length modifiers, other conversions, a null string) or the text does not fit:
// the caller then asks vsnprintf. `args` is left as it was either way.
bool quick_format(const char* format, va_list args, char* out, std::size_t capacity,
                  std::size_t& length);

}  // namespace zorfe
