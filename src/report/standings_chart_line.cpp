/*
 * Gathers a line's points into runs as levels arrive, and regroups the runs into chart columns
 * when the line is drawn. keep takes what the inline add can't put in the last run, widening the
 * runs when an index reaches kBuckets. points and markers both read through by_column, which
 * leaves the stored runs unchanged.
 */
#include "standings_chart_line.h"

#include <algorithm>
#include <array>

namespace zorfe {

// The argument must follow this run, as first stays and last is replaced. Of equal extremes the
// earlier stays. The caller sets the index.
void ChartLine::Bucket::merge(const Bucket& later) {
    last = later.last;
    if (later.low.value < low.value) low = later.low;
    if (later.high.value > high.value) high = later.high;
    if (later.marked) {
        mark = later.mark;
        marked = true;
    }
}

void ChartLine::keep(int64_t level, double value, bool played) {
    auto index = static_cast<std::size_t>(level >> width_shift_);
    if (!buckets_.empty() && buckets_.back().index == index) {
        buckets_.back().add(level, value, played);
        return;
    }
    // A jump can need several halvings: index 5000 at shift 0 goes to 2500, 1250 and 625, ending
    // at shift 3.
    while (index >= kBuckets) {
        // Twice as wide: each pair of neighbours becomes one bucket.
        ++width_shift_;
        index /= 2;
        std::size_t kept = 0;
        for (const Bucket& bucket : buckets_) {
            const std::size_t half = bucket.index / 2;
            if (kept > 0 && buckets_[kept - 1].index == half) {
                buckets_[kept - 1].merge(bucket);
            } else {
                // kept never runs ahead of the bucket being read, so no unread one is overwritten.
                buckets_[kept] = bucket;
                buckets_[kept].index = half;
                ++kept;
            }
        }
        buckets_.resize(kept);
        if (!buckets_.empty() && buckets_.back().index == index) {
            buckets_.back().add(level, value, played);
            return;
        }
    }
    // Never more than kBuckets: the room grows by doubling up to that, not past it.
    if (buckets_.size() == buckets_.capacity())
        buckets_.reserve(std::min(kBuckets, std::max<std::size_t>(16, 2 * buckets_.size())));
    Bucket& bucket = buckets_.emplace_back();
    bucket.index = index;
    // low and high start at this point because add compares against them; left at 0 they could
    // hold a value the line never had.
    bucket.first = bucket.last = bucket.low = bucket.high = bucket.mark = {level, value};
    bucket.marked = played;
}

// Columns that each hold one level at most are drawn point by point: each run is then one
// level wide and holds one point.
std::vector<ChartLine::Bucket> ChartLine::by_column(int64_t levels, int columns) const {
    if (width_shift_ == 0 && levels <= columns) return buckets_;
    // With 1152 levels on 576 columns, levels 2 and 3 share column 1, and level 1152 falls in
    // column 576.
    auto column_of = [&](int64_t level) { return level * columns / std::max<int64_t>(levels, 1); };
    std::vector<Bucket> grouped;
    for (const Bucket& bucket : buckets_) {
        const auto column = static_cast<std::size_t>(column_of(bucket.first.level));
        if (!grouped.empty() && grouped.back().index == column) {
            grouped.back().merge(bucket);
        } else {
            grouped.push_back(bucket);
            grouped.back().index = column;
        }
    }
    return grouped;
}

std::vector<ChartPoint> ChartLine::points(int64_t levels, int columns) const {
    std::vector<ChartPoint> out;
    for (const Bucket& group : by_column(levels, columns)) {
        std::array<ChartPoint, 4> shape = {group.first, group.low, group.high, group.last};
        // One point may fill several roles; sorting brings its copies together so that the loop
        // keeps one.
        std::sort(shape.begin(), shape.end(),
                  [](const ChartPoint& a, const ChartPoint& b) { return a.level < b.level; });
        for (const ChartPoint& point : shape)
            if (out.empty() || out.back().level != point.level) out.push_back(point);
    }
    return out;
}

std::vector<ChartPoint> ChartLine::markers(int64_t levels, int columns, std::size_t most) const {
    std::vector<ChartPoint> marks;
    for (const Bucket& group : by_column(levels, columns))
        if (group.marked) marks.push_back(group.mark);
    // 150 marks with most at 60 give a step of 3: 50 marks, plus the last at index 149. most must
    // not be 0.
    const std::size_t every = marks.size() / most + 1;
    std::vector<ChartPoint> out;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (i % every == 0 || i + 1 == marks.size()) out.push_back(marks[i]);
    return out;
}

}  // namespace zorfe
