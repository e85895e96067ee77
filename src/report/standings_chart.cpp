#include "standings_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "base/shown_text.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

constexpr double kWidth = 720, kHeight = 360;
constexpr double kLeft = 48, kRight = 96, kTop = 24, kBottom = 40;
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
constexpr double kLabelGap = 13;         // least distance between two end labels
constexpr std::size_t kMaxMarkers = 60;  // per line; more would hide the line itself

constexpr std::array<const char*, 8> kColours = {"#1b7f5f", "#c4500a", "#5b54a8", "#c41f6e",
                                                 "#4f8a16", "#a87c00", "#7a5520", "#555555"};
constexpr std::array<const char*, 4> kDashes = {"", "7 3", "2 3", "9 3 2 3"};
constexpr int kMarkerShapes = 8;

// One decimal, as printf's "%.1f" rounds it, without a whole number's ".0". A long
// season's lines have millions of points, and to_chars costs a fraction of printf.
std::string number(double value) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
    std::string out(text, end);
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out;
}

// A path of one of eight shapes, about 8 units across, centred on (x, y).
std::string marker_path(int shape, double x, double y) {
    auto at = [&](double dx, double dy) { return number(x + dx) + "," + number(y + dy); };
    switch (shape % kMarkerShapes) {
        case 0:
            return "M" + at(-4, 0) + "a4,4 0 1,0 8,0a4,4 0 1,0 -8,0Z";  // circle
        case 1:
            return "M" + at(-3.5, -3.5) + "h7v7h-7Z";  // square
        case 2:
            return "M" + at(0, -4.5) + "L" + at(4, 3) + "L" + at(-4, 3) + "Z";  // triangle
        case 3:
            return "M" + at(0, -5) + "L" + at(4, 0) + "L" + at(0, 5) + "L" + at(-4, 0) + "Z";
        case 4:
            return "M" + at(0, 4.5) + "L" + at(4, -3) + "L" + at(-4, -3) + "Z";  // down
        case 5:
            return "M" + at(-1.5, -4.5) + "h3v3h3v3h-3v3h-3v-3h-3v-3h3Z";  // plus
        case 6:
            return "M" + at(-4, -4) + "L" + at(4, 4) + "M" + at(4, -4) + "L" + at(-4, 4);
        default:
            return "M" + at(-4, -4) + "h8L" + at(-4, 4) + "h8Z";  // hourglass
    }
}

bool open_shape(int shape) { return shape % kMarkerShapes == 6; }

// A step of 1, 2 or 5 times a power of ten that cuts 0..top into at most `most` parts.
int64_t tick_step(int64_t top, int64_t most) {
    int64_t power = 1;
    for (;;) {
        for (int64_t factor : {1, 2, 5}) {
            if (top <= factor * power * most) return factor * power;
        }
        power *= 10;
    }
}

struct Style {
    const char* colour;
    const char* dash;
    int shape;
};

Style style_of(std::size_t entrant) {
    return {kColours[entrant % kColours.size()],
            kDashes[(entrant / kMarkerShapes) % kDashes.size()],
            static_cast<int>(entrant % kMarkerShapes)};
}

std::string marker(const Style& style, double x, double y) {
    return std::string("<path class=\"marker\" d=\"") + marker_path(style.shape, x, y) +
           (open_shape(style.shape) ? "\" fill=\"none\" stroke=\"" : "\" stroke=\"none\" fill=\"") +
           style.colour + "\"/>";
}

}  // namespace

void write_points_chart(const Standings& standings, TextOut& out) {
    if (standings.levels == 0) {
        out << "<p>No level has been recorded yet.</p>\n";
        return;
    }
    int64_t most_points = 0;
    for (const EntrantStanding& entrant : standings.entrants)
        most_points = std::max(most_points, entrant.league_points);
    const int64_t y_step = tick_step(std::max<int64_t>(most_points, 1), 8);
    const int64_t y_top = (std::max<int64_t>(most_points, 1) + y_step - 1) / y_step * y_step;
    const int64_t x_step = tick_step(standings.levels, 12);
    auto x_of = [&](int64_t level) {
        return kLeft +
               kPlotWidth * static_cast<double>(level) / static_cast<double>(standings.levels);
    };
    auto y_of = [&](int64_t points) {
        return kTop + kPlotHeight -
               kPlotHeight * static_cast<double>(points) / static_cast<double>(y_top);
    };

    // On a phone the chart keeps a readable size and scrolls sideways in its own box.
    out << "<figure class=\"chart\">\n<div class=\"scroll\">\n<svg class=\"points-chart\" "
           "viewBox=\"0 0 "
        << number(kWidth) << ' ' << number(kHeight)
        << "\" role=\"img\" aria-labelledby=\"chart-title\">\n"
        << "<title id=\"chart-title\">League points of each entrant after each level</title>\n";

    out << "<g class=\"axes\">\n";
    for (int64_t points = 0; points <= y_top; points += y_step) {
        const std::string y = number(y_of(points));
        out << "<line class=\"grid\" x1=\"" << number(kLeft) << "\" y1=\"" << y << "\" x2=\""
            << number(kLeft + kPlotWidth) << "\" y2=\"" << y << "\"/><text x=\""
            << number(kLeft - 6) << "\" y=\"" << number(y_of(points) + 4)
            << "\" text-anchor=\"end\">" << points << "</text>\n";
    }
    for (int64_t level = 0; level <= standings.levels; level += x_step) {
        out << "<text x=\"" << number(x_of(level)) << "\" y=\"" << number(kTop + kPlotHeight + 16)
            << "\" text-anchor=\"middle\">" << level << "</text>\n";
    }
    int64_t first_level = 1;
    for (const RoundSummary& round : standings.rounds) {
        if (round.levels == 0) continue;
        const std::string x = number(x_of(first_level - 1));
        out << "<line class=\"round\" x1=\"" << x << "\" y1=\"" << number(kTop - 14) << "\" x2=\""
            << x << "\" y2=\"" << number(kTop + kPlotHeight) << "\"/><text x=\""
            << number(x_of(first_level - 1) + 4) << "\" y=\"" << number(kTop - 6) << "\">"
            << (round.round_number >= 0 ? "Round " + std::to_string(round.round_number)
                                        : html_escaped(shown_text(round.file)))
            << "</text>\n";
        first_level += round.levels;
    }
    out << "<text x=\"" << number(kLeft + kPlotWidth / 2) << "\" y=\"" << number(kHeight - 6)
        << "\" text-anchor=\"middle\">level</text>\n<text transform=\"translate(14 "
        << number(kTop + kPlotHeight / 2)
        << ") rotate(-90)\" text-anchor=\"middle\">league points</text>\n</g>\n";

    // End labels in order down the chart, pushed apart where lines end close together.
    std::vector<std::pair<double, std::size_t>> label_at;
    for (std::size_t e = 0; e < standings.entrants.size(); ++e)
        label_at.push_back({y_of(standings.entrants[e].league_points), e});
    std::sort(label_at.begin(), label_at.end());  // the entrant's number breaks a tie
    for (std::size_t i = 1; i < label_at.size(); ++i)
        label_at[i].first = std::max(label_at[i].first, label_at[i - 1].first + kLabelGap);
    for (std::size_t i = label_at.size(); i-- > 0;) {
        const double lowest =
            kHeight - 10 - static_cast<double>(label_at.size() - 1 - i) * kLabelGap;
        label_at[i].first = std::min(label_at[i].first, lowest);
    }
    std::vector<double> label_y(standings.entrants.size());
    for (const auto& [y, e] : label_at) label_y[e] = y;

    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        const Style style = style_of(e);
        const std::string name = html_escaped(name_utf8(entrant.name));
        // Flat while the entrant waits, rising over the level that brought the points.
        std::string points = number(x_of(0)) + "," + number(y_of(0));
        int64_t before = 0;
        int64_t previous_level = 0;
        for (const PointsAfter& after : entrant.points) {
            if (after.level - 1 > previous_level)
                points += " " + number(x_of(after.level - 1)) + "," + number(y_of(before));
            points += " " + number(x_of(after.level)) + "," + number(y_of(after.points));
            before = after.points;
            previous_level = after.level;
        }
        if (previous_level < standings.levels)
            points += " " + number(x_of(standings.levels)) + "," + number(y_of(before));
        out << "<g class=\"series\" data-entrant=\"" << name << "\"><title>" << name << ": "
            << entrant.league_points << " points</title>\n<polyline class=\"line\" points=\""
            << points << "\" stroke=\"" << style.colour << '"';
        if (*style.dash) out << " stroke-dasharray=\"" << style.dash << '"';
        out << "/>\n";
        const std::size_t every = entrant.points.size() / kMaxMarkers + 1;
        for (std::size_t i = 0; i < entrant.points.size(); ++i) {
            if (i % every != 0 && i + 1 != entrant.points.size()) continue;
            out << marker(style, x_of(entrant.points[i].level), y_of(entrant.points[i].points));
        }
        out << "\n<text class=\"label\" x=\"" << number(kLeft + kPlotWidth + 8) << "\" y=\""
            << number(label_y[e] + 4) << "\" fill=\"" << style.colour << "\">" << name
            << "</text></g>\n";
    }
    out << "</svg>\n</div>\n<figcaption>\n<p>League points after each level, over the levels of "
           "the "
           "tournament in the order recorded; a marker stands on each level the entrant "
           "played.</p>\n<ul class=\"legend\">\n";
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        const Style style = style_of(e);
        out << "<li><svg class=\"key\" viewBox=\"0 0 40 12\" width=\"40\" height=\"12\" "
               "aria-hidden=\"true\"><line x1=\"0\" y1=\"6\" x2=\"40\" y2=\"6\" stroke=\""
            << style.colour << '"';
        if (*style.dash) out << " stroke-dasharray=\"" << style.dash << '"';
        out << "/>" << marker(style, 20, 6) << "</svg> <span class=\"name\">"
            << html_escaped(name_utf8(entrant.name)) << "</span> " << entrant.league_points
            << (entrant.league_points == 1 ? " point" : " points") << "</li>\n";
    }
    out << "</ul>\n</figcaption>\n</figure>\n";
}

}  // namespace zorfe
