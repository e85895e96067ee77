// The lines of the page's charts: drawn point by point while every level has a column of
// its own, and beyond that at the chart's resolution, whatever the number of levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "report/standings_chart_line.h"

namespace zorfe::test {
namespace {

struct Played {
    int64_t level;
    double value;
};

ChartLine line_of(const std::vector<Played>& played) {
    ChartLine line;
    for (const Played& p : played) line.add(p.level, p.value);
    return line;
}

// Every corner of the line, worked out afresh: flat while the entrant waits, moving over
// the level played.
std::vector<ChartPoint> every_point(const std::vector<Played>& played) {
    std::vector<ChartPoint> out;
    int64_t last = 0;
    double value = 0;
    for (const Played& p : played) {
        if (p.level - 1 > last) out.push_back({p.level - 1, value});
        out.push_back({p.level, p.value});
        last = p.level;
        value = p.value;
    }
    return out;
}

std::vector<std::pair<int64_t, double>> pairs(const std::vector<ChartPoint>& points) {
    std::vector<std::pair<int64_t, double>> out;
    for (const ChartPoint& p : points) out.emplace_back(p.level, p.value);
    return out;
}

TEST(ChartLine, FewLevelsAreDrawnPointByPoint) {
    std::vector<Played> every_level, every_other;
    for (int64_t level = 1; level <= kChartColumns; ++level) {
        every_level.push_back({level, static_cast<double>(level % 7)});
        if (level % 2 == 0) every_other.push_back({level, static_cast<double>(3 * level)});
    }
    struct Case {
        const char* what;
        std::vector<Played> played;
        int64_t levels;
        std::vector<std::pair<int64_t, double>> markers;  // empty: every level played
    };
    const std::vector<Case> cases = {
        {"none played", {}, 4, {}},
        {"the first three of three", {{1, 8}, {2, 11}, {3, 17}}, 3, {}},
        {"waits before, between and after", {{3, 6}, {4, 9}, {7, 17}}, 9, {}},
        {"a rating falling and rising", {{1, -4.5}, {5, -1.25}, {6, 2.75}}, 6, {}},
        {"every one of as many levels as columns", every_level, kChartColumns, {}},
        // 288 played: a marker on every fifth (288 / 60 + 1) and on the last.
        {"every other one", every_other, kChartColumns, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartLine line = line_of(c.played);
        EXPECT_EQ(pairs(line.points(c.levels, kChartColumns)), pairs(every_point(c.played)));
        std::vector<std::pair<int64_t, double>> markers;
        const std::size_t every = c.played.size() / 60 + 1;
        for (std::size_t i = 0; i < c.played.size(); ++i)
            if (i % every == 0 || i + 1 == c.played.size())
                markers.emplace_back(c.played[i].level, c.played[i].value);
        EXPECT_EQ(pairs(line.markers(c.levels, kChartColumns, 60)), markers);
        EXPECT_EQ(line.played(), static_cast<int64_t>(c.played.size()));
    }
}

// Past one level a column: no more than four points a column are drawn, each of them a
// corner of the line itself, and every corner of the line lies between the lowest and
// the highest point drawn near it (within two columns), so that no peak or dip is lost.
TEST(ChartLine, ManyLevelsKeepTheirShapeAtTheChartsResolution) {
    for (const int64_t levels : {int64_t{kChartColumns + 1}, int64_t{40000}, int64_t{3000000}}) {
        SCOPED_TRACE(levels);
        std::mt19937_64 random(static_cast<uint64_t>(levels));
        std::vector<Played> played;
        double value = 0;
        for (int64_t level = 1; level <= levels; ++level) {
            if (random() % 10 >= 3) continue;
            value += static_cast<double>(static_cast<int>(random() % 21) - 10) / 4;
            played.push_back({level, value});
        }
        const ChartLine line = line_of(played);
        const std::vector<ChartPoint> drawn = line.points(levels, kChartColumns);
        const std::vector<ChartPoint> every = every_point(played);
        EXPECT_LE(drawn.size(), 4u * kChartColumns);

        std::size_t at = 0;  // drawn is a subsequence of every
        for (const ChartPoint& point : drawn) {
            while (at < every.size() && every[at].level != point.level) ++at;
            ASSERT_LT(at, every.size()) << point.level;
            EXPECT_EQ(every[at].value, point.value) << point.level;
        }
        const int64_t near = 2 * (levels / kChartColumns + 1);
        std::size_t from = 0;
        std::size_t to = 0;
        for (const ChartPoint& corner : every) {
            while (drawn[from].level < corner.level - near) ++from;
            while (to < drawn.size() && drawn[to].level <= corner.level + near) ++to;
            const auto [low, high] = std::minmax_element(
                drawn.begin() + static_cast<std::ptrdiff_t>(from),
                drawn.begin() + static_cast<std::ptrdiff_t>(to),
                [](const ChartPoint& a, const ChartPoint& b) { return a.value < b.value; });
            ASSERT_LE(low->value, corner.value) << corner.level;
            ASSERT_GE(high->value, corner.value) << corner.level;
        }

        const std::vector<ChartPoint> markers = line.markers(levels, kChartColumns, 60);
        EXPECT_LE(markers.size(), 61u);
        EXPECT_EQ(markers.back().level, played.back().level);
        EXPECT_EQ(line.last_value(), played.back().value);
    }
}

}  // namespace
}  // namespace zorfe::test
