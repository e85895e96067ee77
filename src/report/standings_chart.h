// The page's charts: each entrant's league points, or skill rating, building up level by
// level over the tournament, as inline SVG that fits the width of any screen, one line per
// entrant, told apart by marker, dash and label as well as by colour so that it reads in
// black and white too; a title and a description in words say what it shows.
#pragma once

#include "base/text_out.h"
#include "standings.h"

namespace zorfe {

enum class ChartOf { points, rating };

// A <figure> with the chart and its legend; the model must hold the levels detail (and
// the ratings, for the rating chart).
void write_chart(const Standings& standings, ChartOf what, TextOut& out);

}  // namespace zorfe
