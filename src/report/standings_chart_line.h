// One entrant's line on a chart of the page (league points or rating, level by level),
// kept at the resolution it is drawn at: the levels are gathered into runs of equal
// width, at most kBuckets of them, each holding only the points that shape the line there
// (its first, its last, its lowest and its highest); whenever the levels outgrow them,
// each two neighbours become one. A run is then never wider than a column of the chart,
// and a line's memory and drawing depend on the chart's width, never on the levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorfe {

// The columns of the page's charts: their plots are this many units of the view box wide.
constexpr int kChartColumns = 576;

struct ChartPoint {
    int64_t level = 0;  // the x: the level's ordinal in the tournament, 0 before the first
    double value = 0;   // the y
};

class ChartLine {
public:
    // Twice the columns: a run is at most one column wide whatever the levels.
    static constexpr std::size_t kBuckets = 2 * kChartColumns;

    // The entrant's value once the level with this ordinal (counted up from 1 over the
    // tournament) was played; levels come in order. The line stays flat between levels
    // played, and rises or falls over the level that moved it.
    void add(int64_t level, double value) {
        const bool waited = level - 1 > last_.level;
        const auto index = static_cast<std::size_t>(level >> width_shift_);
        // The common case, inline: the level (and the wait before it) in the last run.
        if (!buckets_.empty() && buckets_.back().index == index &&
            (!waited || static_cast<std::size_t>((level - 1) >> width_shift_) == index)) {
            if (waited) buckets_.back().add(level - 1, last_.value, false);
            buckets_.back().add(level, value, true);
        } else {
            if (waited) keep(level - 1, last_.value, false);
            keep(level, value, true);
        }
        last_ = {level, value};
        ++played_;
    }

    int64_t played() const { return played_; }
    double last_value() const { return last_.value; }
    int64_t last_level() const { return last_.level; }

    // The points to draw for a chart of `columns` columns over the levels 0 to `levels`,
    // in order, without the line's start at (0, 0) and its flat end: every point when no
    // column holds more than one level; otherwise, in each column, the first, lowest,
    // highest and last point of the runs that begin in it.
    std::vector<ChartPoint> points(int64_t levels, int columns) const;

    // Where markers go on that chart: on every level played when the levels are drawn
    // point by point, else on the last level played in each column; no more than about
    // `most` of those, spread evenly, and always the last level played.
    std::vector<ChartPoint> markers(int64_t levels, int columns, std::size_t most) const;

private:
    struct Bucket {
        std::size_t index = 0;  // of the run, counted in runs from level 0
        ChartPoint first, last, low, high;
        ChartPoint mark;  // the last level played in it, if any
        bool marked = false;
        // A point goes by its parts, in registers: one put together in memory and read
        // back at once would wait for its own stores, at every level.
        void add(int64_t level, double value, bool played) {
            const ChartPoint point{level, value};
            last = point;
            if (value < low.value) low = point;
            if (value > high.value) high = point;
            if (played) {
                mark = point;
                marked = true;
            }
        }
        void merge(const Bucket& later);
    };
    void keep(int64_t level, double value, bool played);
    // The runs grouped by the chart column their first point falls in.
    std::vector<Bucket> by_column(int64_t levels, int columns) const;

    std::vector<Bucket> buckets_;  // only those holding a point, in order
    int width_shift_ = 0;          // a run is 2 to this power levels wide
    int64_t played_ = 0;
    ChartPoint last_;  // where the line stands: (0, 0) until a level is played
};

}  // namespace zorfe
