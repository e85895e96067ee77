// The page's chart: each entrant's league points building up level by level over the
// tournament, as inline SVG, one line per entrant, told apart by marker, dash and label
// as well as by colour so that it reads in black and white too.
#pragma once

#include "standings.h"
#include "base/text_out.h"

namespace zorfe {

// A <figure> with the chart and its legend; the model must hold the levels detail.
void write_points_chart(const Standings& standings, TextOut& out);

}  // namespace zorfe
