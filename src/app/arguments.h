// The value of a command-line number: leading white space skipped, an optional sign and
// the digits that follow, the low 16 bits read as signed; anything else gives 0.
#pragma once

#include <cstdint>

namespace zorfe {

int16_t argument_value(const char* text);

}  // namespace zorfe
