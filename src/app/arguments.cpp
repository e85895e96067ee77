#include "arguments.h"

#include "base/number.h"

namespace zorfe {

int16_t argument_value(const char* text) { return scan_int16(text).value; }

bool starts_with_number(const char* text) { return scan_int16(text).length > 0; }

}  // namespace zorfe
