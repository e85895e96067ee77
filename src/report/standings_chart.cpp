#include "standings_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "base/plural.h"
#include "base/shown_text.h"
#include "standings_chart_line.h"
#include "standings_columns.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

constexpr double kHeight = 360;
constexpr double kTop = 24, kBottom = 40;
// Left of the plot: the rotated axis title in a band of its own, then the value labels,
// as wide as the widest of them needs, ending a little before the plot.
constexpr double kTitleBand = 24, kValueGap = 6;
constexpr double kPlotWidth = 576, kPlotHeight = kHeight - kTop - kBottom;
// Right of the plot: the end labels, as wide as the longest name in bold letters as wide
// as an M, so that the chart holds them whatever the names.
constexpr double kLabelOffset = 8, kLabelLetter = 13, kLeastRight = 48;
// The plot's columns, one unit of the view box wide: a line is drawn at that resolution.
constexpr int kColumns = kChartColumns;
static_assert(kPlotWidth == kColumns);
constexpr double kLabelGap = 13;     // least distance between two end labels
constexpr double kDigitWidth = 8.5;  // what a digit or a minus sign takes, at most
// The rounds' names stand in smaller type (11 px, in the page's style): what a letter or a
// digit of them takes.
constexpr double kRoundLetter = 7.2;
constexpr std::size_t kMaxMarkers = 60;  // per line; more would hide the line itself

// Each at a contrast of 4.5:1 or more against the white behind the chart.
constexpr std::array<const char*, 8> kColours = {"#1b7f5f", "#b8490a", "#5b54a8", "#c41f6e",
                                                 "#3f7212", "#876200", "#7a5520", "#555555"};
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

// A step of 1, 2 or 5 times a power of ten that cuts a span of `top` into at most `most`
// parts.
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

// The least whole number not below `value` (as ceil, without the call).
int64_t whole_above(double value) {
    const auto whole = static_cast<int64_t>(value);
    return static_cast<double>(whole) < value ? whole + 1 : whole;
}

// What a chart shows of each entrant.
struct ChartEntry {
    const ChartLine* line;
    double final_value;
    std::string value;  // in words: "8 points", "rating 12.3"
};

ChartEntry chart_entry_of(const EntrantStanding& entrant, ChartOf what) {
    if (what == ChartOf::points) {
        return {&entrant.points_line, static_cast<double>(entrant.league_points),
                plural(entrant.league_points, "point", "points")};
    }
    return {&entrant.rating_line, entrant.rating.shown(),
            "rating " + rating_text(entrant.rating.shown())};
}

std::string names_in_words(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// Who leads and by how much, in words: "BRAVO leads with 8 points, 2 ahead of CHARLIE
// (6 points)."
std::string leader_sentence(const Standings& standings, ChartOf what) {
    std::vector<std::size_t> order(standings.entrants.size());
    for (std::size_t e = 0; e < order.size(); ++e) order[e] = e;
    auto value = [&](std::size_t e) {
        return chart_entry_of(standings.entrants[e], what).final_value;
    };
    // Highest first; among equal values, in standings order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return value(a) != value(b) ? value(a) > value(b) : a < b;
    });
    if (order.empty()) return "";
    std::vector<std::string> leaders;
    std::size_t next = 0;
    while (next < order.size() && value(order[next]) == value(order[0]))
        leaders.push_back(name_utf8(standings.entrants[order[next++]].name));
    const ChartEntry top = chart_entry_of(standings.entrants[order[0]], what);
    std::string sentence = names_in_words(leaders) + (leaders.size() == 1 ? " leads" : " lead") +
                           " with " + top.value + (leaders.size() == 1 ? "" : " each");
    if (next < order.size()) {
        const EntrantStanding& runner = standings.entrants[order[next]];
        const ChartEntry second = chart_entry_of(runner, what);
        const double gap = top.final_value - second.final_value;
        sentence += ", " +
                    (what == ChartOf::points ? plural(static_cast<int64_t>(gap), "point", "points")
                                             : rating_text(gap)) +
                    " ahead of " + name_utf8(runner.name) + " (" + second.value + ")";
    }
    return sentence + ".";
}

}  // namespace

void write_chart(const Standings& standings, ChartOf what, TextOut& out) {
    if (standings.levels == 0) {
        out << "<p>No level has been recorded yet.</p>\n";
        return;
    }
    const bool points_chart = what == ChartOf::points;
    const char* const id = points_chart ? "points" : "rating";
    // The lines as drawn, and the values they span (0 where every line starts).
    std::vector<std::vector<ChartPoint>> drawn;
    double low = 0, high = 0;
    for (const EntrantStanding& entrant : standings.entrants) {
        const ChartEntry shown = chart_entry_of(entrant, what);
        drawn.push_back(shown.line->points(standings.levels, kColumns));
        for (const ChartPoint& point : drawn.back()) {
            low = std::min(low, point.value);
            high = std::max(high, point.value);
        }
    }
    // The axis in whole steps from below the lowest value to above the highest.
    const int64_t y_step = tick_step(whole_above(std::max(high - low, 1.0)), 8);
    const int64_t y_bottom = -whole_above(-low / static_cast<double>(y_step)) * y_step;
    int64_t y_top = whole_above(std::max(high, 1.0) / static_cast<double>(y_step)) * y_step;
    if (y_top <= y_bottom) y_top = y_bottom + y_step;
    // As many level labels as fit side by side, each as wide as the widest of them.
    const double x_label =
        static_cast<double>(std::to_string(standings.levels).size()) * kDigitWidth + 12;
    const int64_t x_step = tick_step(
        standings.levels, std::clamp<int64_t>(static_cast<int64_t>(kPlotWidth / x_label), 1, 12));
    std::size_t widest_value = 1;
    for (int64_t value = y_bottom; value <= y_top; value += y_step)
        widest_value = std::max(widest_value, std::to_string(value).size());
    const double kLeft =
        kTitleBand + static_cast<double>(widest_value) * kDigitWidth + kValueGap + 4;
    auto x_of = [&](int64_t level) {
        return kLeft +
               kPlotWidth * static_cast<double>(level) / static_cast<double>(standings.levels);
    };
    auto y_of = [&](double value) {
        return kTop + kPlotHeight -
               kPlotHeight * (value - static_cast<double>(y_bottom)) /
                   static_cast<double>(y_top - y_bottom);
    };

    std::size_t longest = 0;
    for (const EntrantStanding& entrant : standings.entrants)
        longest = std::max(longest, columns_of(name_utf8(entrant.name)));
    const double width =
        kLeft + kPlotWidth +
        std::max(kLeastRight, kLabelOffset + kLabelLetter * static_cast<double>(longest) + 4);

    const std::string title = points_chart ? "League points of each entrant after each level"
                                           : "Skill rating of each entrant after each level";
    out << "<figure class=\"chart\">\n<svg class=\"chart " << id << "-chart\" viewBox=\"0 0 "
        << number(width) << ' ' << number(kHeight) << "\" role=\"img\" aria-labelledby=\"" << id
        << "-title " << id << "-desc\">\n<title id=\"" << id << "-title\">" << title
        << "</title>\n<desc id=\"" << id << "-desc\">"
        << html_escaped(leader_sentence(standings, what)) << "</desc>\n";

    out << "<g class=\"axes\">\n";
    for (int64_t value = y_bottom; value <= y_top; value += y_step) {
        const std::string y = number(y_of(static_cast<double>(value)));
        out << "<line class=\"grid\" x1=\"" << number(kLeft) << "\" y1=\"" << y << "\" x2=\""
            << number(kLeft + kPlotWidth) << "\" y2=\"" << y << "\"/><text x=\""
            << number(kLeft - 6) << "\" y=\"" << number(y_of(static_cast<double>(value)) + 4)
            << "\" text-anchor=\"end\">" << value << "</text>\n";
    }
    for (int64_t level = 0; level <= standings.levels; level += x_step) {
        out << "<text x=\"" << number(x_of(level)) << "\" y=\"" << number(kTop + kPlotHeight + 16)
            << "\" text-anchor=\"middle\">" << level << "</text>\n";
    }
    // Each round marked where it begins, named where its name has room before the next.
    int64_t first_level = 1;
    for (std::size_t r = 0; r < standings.rounds.size(); ++r) {
        const RoundSummary& round = standings.rounds[r];
        if (round.levels == 0) continue;
        const double x = x_of(first_level - 1);
        first_level += round.levels;
        const double room = (r + 1 < standings.rounds.size() ? x_of(first_level - 1) : width) - x;
        // The label starts 4 after the round's line and must end before the next one.
        auto fits = [&](const std::string& text) {
            return 4 + static_cast<double>(columns_of(text)) * kRoundLetter + 1 <= room;
        };
        std::string name = round.round_number >= 0 ? "Round " + std::to_string(round.round_number)
                                                   : shown_text(round.file);
        if (!fits(name) && round.round_number >= 0) name = std::to_string(round.round_number);
        out << "<line class=\"round\" x1=\"" << number(x) << "\" y1=\"" << number(kTop - 14)
            << "\" x2=\"" << number(x) << "\" y2=\"" << number(kTop + kPlotHeight) << "\"/>";
        if (fits(name))
            out << "<text class=\"round-name\" x=\"" << number(x + 4) << "\" y=\""
                << number(kTop - 6) << "\">" << html_escaped(name) << "</text>";
        out << "\n";
    }
    out << "<text x=\"" << number(kLeft + kPlotWidth / 2) << "\" y=\"" << number(kHeight - 6)
        << "\" text-anchor=\"middle\">level</text>\n<text transform=\"translate(14 "
        << number(kTop + kPlotHeight / 2) << ") rotate(-90)\" text-anchor=\"middle\">"
        << (points_chart ? "league points" : "rating") << "</text>\n</g>\n";

    // End labels in order down the chart, pushed apart where lines end close together.
    std::vector<std::pair<double, std::size_t>> label_at;
    for (std::size_t e = 0; e < standings.entrants.size(); ++e)
        label_at.push_back({y_of(chart_entry_of(standings.entrants[e], what).final_value), e});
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
        const ChartEntry shown = chart_entry_of(entrant, what);
        const Style style = style_of(e);
        const std::string name = html_escaped(name_utf8(entrant.name));
        // Flat while the entrant waits, moving over the level that brought the change.
        const ChartLine& line = *shown.line;
        std::string points = number(x_of(0)) + "," + number(y_of(0));
        for (const ChartPoint& point : drawn[e])
            points += " " + number(x_of(point.level)) + "," + number(y_of(point.value));
        if (line.last_level() < standings.levels)
            points += " " + number(x_of(standings.levels)) + "," + number(y_of(line.last_value()));
        out << "<g class=\"series\" data-entrant=\"" << name << "\"><title>" << name << ": "
            << shown.value << "</title>\n<polyline class=\"line\" points=\"" << points
            << "\" stroke=\"" << style.colour << '"';
        if (*style.dash) out << " stroke-dasharray=\"" << style.dash << '"';
        out << "/>\n";
        for (const ChartPoint& point : line.markers(standings.levels, kColumns, kMaxMarkers))
            out << marker(style, x_of(point.level), y_of(point.value));
        out << "\n<text class=\"label\" x=\"" << number(kLeft + kPlotWidth + kLabelOffset)
            << "\" y=\"" << number(label_y[e] + 4) << "\" fill=\"" << style.colour << "\">" << name
            << "</text></g>\n";
    }
    out << "</svg>\n<figcaption>\n<p>"
        << (points_chart ? "League points" : "The skill rating (its mean less three deviations)")
        << " after each level, over the levels of the tournament in the order recorded; markers "
           "stand on levels the entrant played.</p>\n<ul class=\"legend\">\n";
    for (std::size_t e = 0; e < standings.entrants.size(); ++e) {
        const EntrantStanding& entrant = standings.entrants[e];
        const Style style = style_of(e);
        out << "<li><svg class=\"key\" viewBox=\"0 0 40 12\" width=\"40\" height=\"12\" "
               "aria-hidden=\"true\"><line x1=\"0\" y1=\"6\" x2=\"40\" y2=\"6\" stroke=\""
            << style.colour << '"';
        if (*style.dash) out << " stroke-dasharray=\"" << style.dash << '"';
        out << "/>" << marker(style, 20, 6) << "</svg> <span class=\"name\">"
            << html_escaped(name_utf8(entrant.name)) << "</span> "
            << chart_entry_of(entrant, what).value << "</li>\n";
    }
    out << "</ul>\n</figcaption>\n</figure>\n";
}

}  // namespace zorfe
