// The standings page as a person sees it: the built zorfe writes it, headless Chromium
// lays it out, and the rendered document is read back: the tables hold the figures, the
// charts have one line per entrant and say in words who leads, names stay text, nothing
// was fetched, every text can be read against what is behind it on screen and on paper,
// and a phone shows every entrant's rank, name and points without sideways scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "headless_browser.h"
#include "rounds.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// Everything the tests look at, read from the rendered page in one go.
constexpr const char* kRead = R"((() => {
  const cells = row => [...row.children].map(c => c.textContent.trim());
  const body = table => table ? [...table.tBodies[0].rows].map(cells) : [];
  const chart = document.querySelector('svg.points-chart');
  const box = chart ? chart.getBoundingClientRect() : {width: 0, height: 0};
  return {
    mode: document.compatMode,
    charset: document.characterSet,
    heading: document.querySelector('h1').textContent,
    standings_head: cells(document.querySelector('table.standings thead tr')),
    standings: body(document.querySelector('table.standings')),
    h2h_head: cells(document.querySelector('table.h2h thead tr')),
    h2h: body(document.querySelector('table.h2h')),
    series: [...document.querySelectorAll('svg.points-chart g.series')].map(g => ({
      name: g.dataset.entrant,
      lines: g.querySelectorAll('polyline').length,
      markers: g.querySelectorAll('.marker').length,
      label: g.querySelector('text.label').textContent})),
    polylines: document.querySelectorAll('svg polyline').length,
    chart_width: box.width,
    chart_height: box.height,
    legend: [...document.querySelectorAll('.legend li')].map(li => li.textContent.trim()),
    rounds: [...document.querySelectorAll('section.round')].map(s => ({
      title: s.querySelector('h3').textContent,
      levels: [...s.querySelectorAll('table.level')].map(t => ({
        caption: t.caption.textContent,
        rows: body(t),
        colours: [...t.tBodies[0].rows].map(r => getComputedStyle(r).color)}))})),
    fetching: document.querySelectorAll('script, link, img, iframe, object, embed, [src]').length,
    resources: performance.getEntriesByType('resource').length,
    markup: document.querySelectorAll('body b, body i').length,
    page_width: document.documentElement.scrollWidth
  };
})())";

using Rows = std::vector<std::vector<std::string>>;

Rows rows_of(const JsonValue& table) {
    Rows rows;
    for (const JsonValue& row : table.array) {
        rows.emplace_back();
        for (const JsonValue& cell : row.array) rows.back().push_back(cell.string);
    }
    return rows;
}

std::vector<std::string> strings_of(const JsonValue& list) {
    std::vector<std::string> out;
    for (const JsonValue& item : list.array) out.push_back(item.string);
    return out;
}

// The contrast of every text drawn on the page against the colour behind it: the first
// background that is not transparent, from the text's own element up. SVG text is drawn
// in its fill.
constexpr const char* kReadContrast = R"((() => {
  const parse = c => {
    const m = /rgba?\(([^)]*)\)/.exec(c);
    if (!m) return null;
    const p = m[1].split(',').map(Number);
    return {r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1, css: c};
  };
  const luminance = c => {
    const f = v => { v /= 255; return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b);
  };
  const behind = element => {
    for (let e = element; e; e = e.parentElement) {
      const b = parse(getComputedStyle(e).backgroundColor);
      if (b && b.a > 0) return b;
    }
    return parse('rgb(255, 255, 255)');
  };
  const below = [];
  let checked = 0;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.textContent.trim() || element.closest('title, desc')) continue;
    if (!element.getClientRects().length) continue;
    const style = getComputedStyle(element);
    const fg = parse(element instanceof SVGElement ? style.fill : style.color);
    const bg = behind(element);
    const [hi, lo] = [luminance(fg), luminance(bg)].sort((a, b) => b - a);
    const ratio = (hi + 0.05) / (lo + 0.05);
    ++checked;
    if (ratio < 4.5) below.push({text: node.textContent.trim().slice(0, 40), fg: fg.css, bg: bg.css, ratio});
  }
  return {checked, below};
})())";

// The layout on the screen it was laid out for: how wide the page is; which of each
// entrant's rank, name, points and rating cells are not wholly in view (inside the
// screen and their table's box, on top of whatever else is there) once the entrant's
// row is scrolled to, up or down only; and each chart's box, its texts' boxes, its title
// and its description.
constexpr const char* kReadLayout = R"((() => {
  const hidden = [];
  for (const row of document.querySelectorAll('table.standings tbody tr')) {
    row.scrollIntoView({block: 'center', inline: 'nearest'});
    const box = row.closest('.scroll').getBoundingClientRect();
    for (const cell of row.querySelectorAll('.rank, .name, .points, .rating')) {
      const r = cell.getBoundingClientRect();
      const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      const inside = r.left >= Math.max(0, box.left) - 0.5 &&
                     r.right <= Math.min(innerWidth, box.right) + 0.5;
      if (!inside || !hit || !cell.contains(hit)) hidden.push(cell.textContent.trim());
    }
  }
  const charts = [...document.querySelectorAll('svg.chart')].map(svg => {
    svg.scrollIntoView();
    const b = svg.getBoundingClientRect();
    const outside = [...svg.querySelectorAll('text')].filter(t => {
      const r = t.getBoundingClientRect();
      return r.left < b.left - 0.5 || r.right > b.right + 0.5 || r.top < b.top - 0.5 ||
             r.bottom > b.bottom + 0.5;
    }).map(t => t.textContent);
    return {left: b.left, right: b.right, width: b.width, outside,
            title: svg.querySelector('title').textContent,
            desc: svg.querySelector('desc').textContent};
  });
  return {page_width: document.documentElement.scrollWidth, screen_width: innerWidth,
          rows: document.querySelectorAll('table.standings tbody tr').length, hidden, charts};
})())";

// What the print style changes: the frag screen's black turns to white paper.
constexpr const char* kReadPrinted = R"((() => ({
  level_background: getComputedStyle(document.querySelector('table.level')).backgroundColor,
  scroll_overflow: getComputedStyle(document.querySelector('.scroll')).overflowX,
  colours: [...document.querySelector('table.level').tBodies[0].rows].map(r => getComputedStyle(r).color)
}))())";

struct Page {
    JsonValue seen;
    JsonValue printed;
    JsonValue contrast, printed_contrast;  // kReadContrast on screen and in print
    JsonValue layout;
    std::vector<std::string> requested;
    std::string url;
};

// The page that zorfe writes for these files, rendered at the given width.
Page render(const TempDir& dir, const std::vector<std::string>& files, int width = 1024,
            bool mobile = false, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"--standings", "--format=html"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), files.begin(), files.end());
    const RunResult made = run_zorfe(dir.path(), args, "");
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string page = dir.file("standings.html");
    write_file(page, made.out);
    HeadlessBrowser browser;
    browser.set_viewport(width, 800, mobile);
    Page rendered;
    rendered.url = "file://" + page;
    browser.open(rendered.url);
    rendered.seen = browser.evaluate(kRead);
    rendered.contrast = browser.evaluate(kReadContrast);
    rendered.layout = browser.evaluate(kReadLayout);
    browser.set_media("print");
    rendered.printed = browser.evaluate(kReadPrinted);
    rendered.printed_contrast = browser.evaluate(kReadContrast);
    rendered.requested = browser.requested();
    return rendered;
}

// Every text of the page is legible against what lies behind it, as WCAG AA asks
// (4.5:1), and there is text enough to say so.
void expect_legible(const JsonValue& contrast) {
    EXPECT_GT(contrast["checked"].integer(), 20);
    for (const JsonValue& text : contrast["below"].array) {
        ADD_FAILURE() << "\"" << text["text"].string << "\" in " << text["fg"].string << " on "
                      << text["bg"].string << ": " << text["ratio"].number << ":1";
    }
}

void expect_nothing_fetched(const Page& page) {
    EXPECT_EQ(page.requested, std::vector<std::string>{page.url});
    EXPECT_EQ(page.seen["fetching"].integer(), 0);
    EXPECT_EQ(page.seen["resources"].integer(), 0);
}

// The worked example by hand: BRAVO 8 points, CHARLIE 6, ALPHA 3, DELTA 2; BRAVO took 5
// from DELTA and DELTA 2 from BRAVO, CHARLIE 7 from ALPHA and ALPHA 4 from CHARLIE.
TEST(StandingsPage, WorkedExampleAsRendered) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), worked_example());
    const Page page = render(dir, {"ROUND012.T03"});
    const JsonValue& seen = page.seen;

    // A standards-mode UTF-8 document: the doctype and the charset were read.
    EXPECT_EQ(seen["mode"].string, "CSS1Compat");
    EXPECT_EQ(seen["charset"].string, "UTF-8");
    EXPECT_EQ(seen["heading"].string, "Tournament 3");
    EXPECT_EQ(strings_of(seen["standings_head"]),
              (std::vector<std::string>{"Rank", "Entrant", "Points", "Levels", "Frags", "Others",
                                        "Taken", "Self", "1st", "2nd", "3rd", "4th", "Minutes"}));
    EXPECT_EQ(rows_of(seen["standings"]),
              (Rows{{"1", "BRAVO", "8", "1", "5", "5", "2", "0", "1", "0", "0", "0", "20"},
                    {"2", "CHARLIE", "6", "1", "6", "7", "4", "1", "1", "0", "0", "0", "15"},
                    {"3", "ALPHA", "3", "1", "4", "4", "7", "0", "0", "1", "0", "0", "15"},
                    {"4", "DELTA", "2", "1", "0", "2", "5", "2", "0", "1", "0", "0", "20"}}));

    EXPECT_EQ(
        strings_of(seen["h2h_head"]),
        (std::vector<std::string>{"fragger \\ fragged", "BRAVO", "CHARLIE", "ALPHA", "DELTA"}));
    EXPECT_EQ(rows_of(seen["h2h"]), (Rows{{"BRAVO", "0", "\u2013", "\u2013", "5"},
                                          {"CHARLIE", "\u2013", "1", "7", "\u2013"},
                                          {"ALPHA", "\u2013", "4", "0", "\u2013"},
                                          {"DELTA", "2", "\u2013", "\u2013", "2"}}));

    // One line per entrant, a marker on each level played, the name at the line's end.
    ASSERT_EQ(seen["series"].array.size(), 4u);
    EXPECT_EQ(seen["polylines"].integer(), 4);
    const std::vector<std::string> names = {"BRAVO", "CHARLIE", "ALPHA", "DELTA"};
    for (std::size_t e = 0; e < names.size(); ++e) {
        const JsonValue& series = seen["series"][e];
        EXPECT_EQ(series["name"].string, names[e]);
        EXPECT_EQ(series["lines"].integer(), 1);
        EXPECT_EQ(series["markers"].integer(), 1);
        EXPECT_EQ(series["label"].string, names[e]);
    }
    EXPECT_GT(seen["chart_width"].number, 300);
    EXPECT_GT(seen["chart_height"].number, 150);
    EXPECT_EQ(strings_of(seen["legend"]),
              (std::vector<std::string>{"BRAVO 8 points", "CHARLIE 6 points", "ALPHA 3 points",
                                        "DELTA 2 points"}));

    ASSERT_EQ(seen["rounds"].array.size(), 1u);
    const JsonValue& round = seen["rounds"][0];
    EXPECT_EQ(round["title"].string, "Round 12 ROUND012.T03");
    ASSERT_EQ(round["levels"].array.size(), 2u);
    EXPECT_EQ(round["levels"][0]["caption"].string, "Level 1 \u00b7 15 minutes");
    EXPECT_EQ(rows_of(round["levels"][0]["rows"]),
              (Rows{{"GREEN", "CHARLIE", "1", "7", "6", "1", "6"},
                    {"INDIGO", "ALPHA", "4", "0", "4", "2", "3"}}));
    EXPECT_EQ(round["levels"][1]["caption"].string, "Level 2 \u00b7 20 minutes");
    EXPECT_EQ(rows_of(round["levels"][1]["rows"]),
              (Rows{{"GREEN", "BRAVO", "0", "5", "5", "1", "8"},
                    {"INDIGO", "DELTA", "2", "2", "0", "2", "2"}}));
    // The frag screen's green and light blue, the blue lighter for its black.
    EXPECT_EQ(strings_of(round["levels"][0]["colours"]),
              (std::vector<std::string>{"rgb(0, 170, 0)", "rgb(119, 119, 255)"}));
    expect_legible(page.contrast);
    expect_legible(page.printed_contrast);
    // The chart says in words who leads, and by how much.
    ASSERT_EQ(page.layout["charts"].array.size(), 1u);
    EXPECT_EQ(page.layout["charts"][0]["title"].string,
              "League points of each entrant after each level");
    EXPECT_EQ(page.layout["charts"][0]["desc"].string,
              "BRAVO leads with 8 points, 2 points ahead of CHARLIE (6 points).");

    EXPECT_EQ(page.printed["level_background"].string, "rgb(255, 255, 255)");
    EXPECT_EQ(page.printed["scroll_overflow"].string, "visible");
    EXPECT_EQ(strings_of(page.printed["colours"]),
              (std::vector<std::string>{"rgb(0, 122, 0)", "rgb(51, 51, 204)"}));
    expect_nothing_fetched(page);
}

// Each level table row's colour, the colour of each of its cells, and which cells are
// marked as self-frags; the same marks in head to head.
constexpr const char* kReadColours = R"((() => {
  const selfs = row => [...row.cells].map((c, i) => c.classList.contains('self') ? i : -1)
                                     .filter(i => i >= 0);
  return {
    levels: [...document.querySelectorAll('table.level')].map(t => [...t.tBodies[0].rows].map(r => ({
      label: r.cells[0].textContent.trim(),
      colours: [...r.cells].map(c => getComputedStyle(c).color),
      self: selfs(r)}))),
    h2h: [...document.querySelector('table.h2h').tBodies[0].rows].map(r => ({
      self: selfs(r),
      backgrounds: [...r.cells].map(c => getComputedStyle(c).backgroundColor)}))
  };
})())";

// The hue (0 to 360) and saturation of a CSS "rgb(r, g, b)".
struct Hue {
    double hue = 0, saturation = 0;
};
Hue hue_of(const std::string& css) {
    double r = 0, g = 0, b = 0;
    EXPECT_EQ(std::sscanf(css.c_str(), "rgb(%lf, %lf, %lf)", &r, &g, &b), 3) << css;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high == low) return {};
    double hue = high == r   ? 60 * (g - b) / (high - low)
                 : high == g ? 120 + 60 * (b - r) / (high - low)
                             : 240 + 60 * (r - g) / (high - low);
    if (hue < 0) hue += 360;
    return {hue, (high - low) / high};
}

// A four-node level: every colour's row, on screen and on paper, in its own colour's hue
// (green, the light blue of INDIGO, brown, red) in every cell, and its own cell marked as
// the self-frags; head to head marks the diagonal alone, shaded apart from its row.
TEST(StandingsPage, EachColoursRowInItsOwnHueAndSelfFragsOnTheDiagonal) {
    TempDir dir;
    write_file(dir.file("ROUND001.T05"),
               "5 4 ANNA BEN CARL DORA \r\n1 4\r\n\r\n20\r\n0 3 1 0 2 0 1 8\r\n"
               "1 0 2 1 1 0 2 6\r\n2 1 0 4 0 -3 3 4\r\n3 2 2 0 1 3 4 2\r\n\r\n");
    const RunResult made =
        run_zorfe(dir.path(), {"--standings", "--format=html", "ROUND001.T05"}, "");
    ASSERT_EQ(made.status, 0) << made.err;
    write_file(dir.file("standings.html"), made.out);
    HeadlessBrowser browser;
    browser.set_viewport(1024, 800, false);
    browser.open("file://" + dir.file("standings.html"));
    const JsonValue screen = browser.evaluate(kReadColours);
    browser.set_media("print");
    const JsonValue paper = browser.evaluate(kReadColours);

    struct Expected {
        const char* label;
        double low, high;  // the hue's range; a red's wraps round 0
    };
    const Expected colours[] = {
        {"GREEN", 90, 150}, {"INDIGO", 210, 270}, {"BROWN", 15, 45}, {"RED", -15, 15}};
    for (const JsonValue* seen : {&screen, &paper}) {
        SCOPED_TRACE(seen == &screen ? "screen" : "print");
        ASSERT_EQ((*seen)["levels"].array.size(), 1u);
        const JsonValue& rows = (*seen)["levels"][0];
        ASSERT_EQ(rows.array.size(), 4u);
        for (std::size_t slot = 0; slot < 4; ++slot) {
            const Expected& expected = colours[slot];
            SCOPED_TRACE(expected.label);
            EXPECT_EQ(rows[slot]["label"].string, expected.label);
            for (const JsonValue& colour : rows[slot]["colours"].array) {
                const Hue hue = hue_of(colour.string);
                const double angle = hue.hue > 180 + expected.high ? hue.hue - 360 : hue.hue;
                EXPECT_GE(angle, expected.low) << colour.string;
                EXPECT_LE(angle, expected.high) << colour.string;
                EXPECT_GT(hue.saturation, 0.5) << colour.string;
            }
            // Colour, entrant, then the frags: the row's own cell is the self-frags.
            ASSERT_EQ(rows[slot]["self"].array.size(), 1u);
            EXPECT_EQ(rows[slot]["self"][0].integer(), static_cast<long long>(2 + slot));
        }
    }
    const JsonValue& h2h = screen["h2h"];
    ASSERT_EQ(h2h.array.size(), 4u);
    for (std::size_t row = 0; row < 4; ++row) {
        ASSERT_EQ(h2h[row]["self"].array.size(), 1u) << row;
        const std::size_t self = 1 + row;  // after the fragger's name
        EXPECT_EQ(h2h[row]["self"][0].integer(), static_cast<long long>(self));
        const std::vector<JsonValue>& backgrounds = h2h[row]["backgrounds"].array;
        for (std::size_t cell = 1; cell < backgrounds.size(); ++cell)
            if (cell != self) {
                EXPECT_NE(backgrounds[cell].string, backgrounds[self].string) << row << "," << cell;
            }
    }
}

// Two rounds on one page, and the same figures as the JSON that zorfe gives for them.
TEST(StandingsPage, TwoRoundsAgreeWithTheJson) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), worked_example());
    write_file(dir.file("ROUND013.T03"), kRound13);
    const std::vector<std::string> files = {"ROUND012.T03", "ROUND013.T03"};
    const Page page = render(dir, files);
    const RunResult json =
        run_zorfe(dir.path(), {"--standings", "--format=json", files[0], files[1]}, "");
    ASSERT_EQ(json.status, 0) << json.err;
    const JsonValue figures = parse_json(json.out);

    Rows expected;
    std::vector<std::string> names;
    for (const JsonValue& entrant : figures["entrants"].array) {
        names.push_back(entrant["name"].string);
        std::vector<std::string> row = {std::to_string(entrant["rank"].integer()),
                                        entrant["name"].string};
        // The page holds the points beside the name.
        for (const char* key :
             {"league_points", "levels", "frags", "frags_on_others", "frags_suffered", "self_frags",
              "placed_1st", "placed_2nd", "placed_3rd", "placed_4th", "minutes"})
            row.push_back(std::to_string(entrant[key].integer()));
        expected.push_back(row);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BRAVO", "CHARLIE", "ECHO", "ALPHA", "DELTA"}));
    EXPECT_EQ(rows_of(page.seen["standings"]), expected);

    Rows head_to_head;
    for (const std::string& fragger : names) {
        head_to_head.push_back({fragger});
        for (const std::string& fragged : names) {
            std::string cell = "\u2013";
            for (const JsonValue& pair : figures["head_to_head"].array) {
                if (pair["fragger"].string == fragger && pair["fragged"].string == fragged)
                    cell = std::to_string(pair["frags"].integer());
            }
            head_to_head.back().push_back(cell);
        }
    }
    EXPECT_EQ(rows_of(page.seen["h2h"]), head_to_head);
    // By hand: ECHO took 3 from BRAVO and 1 from ALPHA in round 13.
    EXPECT_EQ(head_to_head[2],
              (std::vector<std::string>{"ECHO", "3", "\u2013", "0", "1", "\u2013"}));

    EXPECT_EQ(page.seen["polylines"].integer(), 5);
    const JsonValue& rounds = page.seen["rounds"];
    ASSERT_EQ(rounds.array.size(), 2u);
    EXPECT_EQ(rounds[1]["title"].string, "Round 13 ROUND013.T03");
    ASSERT_EQ(rounds[1]["levels"].array.size(), 1u);
    EXPECT_EQ(rows_of(rounds[1]["levels"][0]["rows"]),
              (Rows{{"GREEN", "ECHO", "0", "3", "1", "4", "1", "5"},
                    {"INDIGO", "BRAVO", "2", "1", "0", "1", "2", "4"},
                    {"BROWN", "ALPHA", "0", "0", "2", "-2", "3", "2"}}));
    expect_nothing_fetched(page);
}

// Names are shown as typed, and a phone-sized screen needs no sideways scrolling of the
// page (wide tables scroll inside their own box).
TEST(StandingsPage, NamesStayTextOnAPhone) {
    TempDir dir;
    write_file(dir.file("ROUND001.T09"), kMarkupNames);
    const Page page = render(dir, {"ROUND001.T09"}, 360, true);
    const JsonValue& seen = page.seen;
    EXPECT_EQ(seen["markup"].integer(), 0);
    const Rows standings = rows_of(seen["standings"]);
    ASSERT_EQ(standings.size(), 4u);
    Rows ranked;
    for (const auto& row : standings) ranked.push_back({row[0], row[1]});
    // The last two have no points and no frags: one rank, by name within it.
    EXPECT_EQ(ranked, (Rows{{"1", "<b>ob"}, {"2", "&amp;"}, {"3", "\"q'<i>"}, {"3", "J\u00f6RG"}}));
    EXPECT_EQ(seen["series"][0]["name"].string, "<b>ob");
    EXPECT_EQ(seen["series"][0]["label"].string, "<b>ob");
    EXPECT_EQ(rows_of(seen["rounds"][0]["levels"][0]["rows"])[1][1], "&amp;");
    EXPECT_LE(seen["page_width"].integer(), 360);
    expect_nothing_fetched(page);
}

// On a phone 390 pixels wide, with the widest standings there are (fourteen entrants of
// seven letters) and their ratings: the page never scrolls sideways, every entrant's rank,
// name, points and rating are in view without scrolling the table sideways, both charts
// fit the screen with every label, each says who leads, and every text is legible on
// screen and on paper.
TEST(StandingsPage, ReadsOnAPhone) {
    TempDir dir;
    write_file(dir.file("ROUND001.T09"), kFourteenEntrants);
    const Page page = render(dir, {"ROUND001.T09"}, 390, true, {"--ratings"});
    const JsonValue& layout = page.layout;
    EXPECT_EQ(layout["screen_width"].integer(), 390);
    EXPECT_LE(layout["page_width"].integer(), 390);
    EXPECT_EQ(layout["rows"].integer(), 14);
    EXPECT_EQ(strings_of(layout["hidden"]), std::vector<std::string>{});
    ASSERT_EQ(layout["charts"].array.size(), 2u);
    for (const JsonValue& chart : layout["charts"].array) {
        SCOPED_TRACE(chart["title"].string);
        EXPECT_GE(chart["left"].number, 0);
        EXPECT_LE(chart["right"].number, 390);
        EXPECT_GT(chart["width"].number, 300);
        EXPECT_EQ(strings_of(chart["outside"]), std::vector<std::string>{});
    }
    // By hand: AAAAAAA placed 1st for 8 points; DDDDDDD (place 3, 4 points) is the second
    // player of the level, NNNNNNN (place 2, 6 points) the first; the rating of the winner
    // of a four-player level is 27.795 - 3 x 8.264 = 3.0, the runner-up's 2.0.
    EXPECT_EQ(layout["charts"][0]["desc"].string,
              "AAAAAAA leads with 8 points, 2 points ahead of N\u00f6N\u00f6N\u00f6N (6 points).");
    EXPECT_EQ(layout["charts"][1]["title"].string, "Skill rating of each entrant after each level");
    EXPECT_EQ(layout["charts"][1]["desc"].string,
              "AAAAAAA leads with rating 3.0, 1.0 ahead of N\u00f6N\u00f6N\u00f6N (rating 2.0).");
    expect_legible(page.contrast);
    expect_legible(page.printed_contrast);
    expect_nothing_fetched(page);
}

// The page that zorfe makes of the season (`args`: options and files), written in the
// folder and opened in a browser laid out at `width` pixels, for print when asked.
std::unique_ptr<HeadlessBrowser> open_page(const TempDir& dir, const std::vector<std::string>& args,
                                           int width, bool mobile, bool print = false) {
    std::vector<std::string> command = {"--standings", "--format=html"};
    command.insert(command.end(), args.begin(), args.end());
    const RunResult made = run_zorfe(dir.path(), command, "");
    EXPECT_EQ(made.status, 0) << made.err;
    write_file(dir.file("standings.html"), made.out);
    auto browser = std::make_unique<HeadlessBrowser>();
    browser->set_viewport(width, 1000, mobile);
    if (print) browser->set_media("print");
    browser->open("file://" + dir.file("standings.html"));
    return browser;
}

// Every table cell of the page as laid out: the cells that the page's edge or their own
// box cuts, and those that lie over the one before them in their row.
constexpr const char* kReadCells = R"((() => {
  const problems = [];
  const tables = [...document.querySelectorAll('table.standings, table.h2h, table.level')];
  let cells = 0;
  for (const table of tables) {
    for (const row of table.rows) {
      const boxes = [...row.cells].map(c => ({text: c.textContent.trim(), r: c.getBoundingClientRect(), c}));
      for (const {text, r, c} of boxes) {
        ++cells;
        if (r.left < -0.5 || r.right > innerWidth + 0.5) problems.push('past the page: ' + text);
        else if (c.scrollWidth > c.clientWidth + 1) problems.push('cut in its cell: ' + text);
      }
      for (let i = 1; i < boxes.length; ++i)
        if (boxes[i].r.left < boxes[i - 1].r.right - 0.5)
          problems.push(boxes[i].text + ' over ' + boxes[i - 1].text);
    }
  }
  return {tables: tables.length, cells, problems: problems.slice(0, 12), count: problems.length};
})())";

// The standings table on a narrow screen, scrolled sideways step by step: the columns
// that the held ones (rank, name, points, rating) cover only in part once the box has
// come to rest.
constexpr const char* kReadHeldEdge = R"((async () => {
  const box = document.querySelector('table.standings').closest('.scroll');
  const row = document.querySelector('table.standings tbody tr');
  const held = [...row.querySelectorAll('.rank, .name, .points, .rating')];
  const rest = [...row.cells].filter(c => !held.includes(c));
  const partly = [];
  let steps = 0;
  for (let x = 0; x <= box.scrollWidth; x += 23) {
    box.scrollLeft = x;
    await new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));
    ++steps;
    const edge = Math.max(...held.map(c => c.getBoundingClientRect().right));
    for (const cell of rest) {
      const r = cell.getBoundingClientRect();
      if (r.left < edge - 0.5 && r.right > edge + 0.5)
        partly.push(x + ': ' + cell.textContent.trim());
    }
  }
  return {steps, scrolls: box.scrollWidth > box.clientWidth, partly: partly.slice(0, 12)};
})())";

// A season as wide as the format lets the figures be (fourteen entrants of seven letters,
// four rounds of 2,000 levels, minutes at both 16-bit limits), printed on A4 (180 mm
// inside the margins, 680 CSS pixels) with and without the ratings: every cell of the
// standings, the head-to-head and the level tables whole, none over another.
TEST(StandingsPage, PrintsEveryColumnOfTheWidestSeasonOnA4) {
    TempDir dir;
    std::vector<std::string> files;
    for (int round = 0; round < 4; ++round) {
        files.push_back("ROUND00" + std::to_string(round + 1) + ".T09");
        write_file(dir.file(files.back()), widest_round(round, 2000));
    }
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--ratings"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> args = options;
        args.insert(args.end(), files.begin(), files.end());
        const auto browser = open_page(dir, args, 680, false, true);
        const JsonValue cells = browser->evaluate(kReadCells);
        EXPECT_EQ(cells["tables"].integer(), 2 + 4 * 100);
        EXPECT_GT(cells["cells"].integer(), 4000);
        EXPECT_EQ(cells["count"].integer(), 0);
        EXPECT_EQ(strings_of(cells["problems"]), std::vector<std::string>{});
    }
}

// On a phone the standings' other columns scroll behind the held ones and come to rest
// whole beside them, never showing a part of a column that would read as its figures.
TEST(StandingsPage, OnAPhoneAColumnShowsWholeOrScrollsAwayWhole) {
    TempDir dir;
    write_file(dir.file("ROUND001.T09"), widest_round(0, 40));
    write_file(dir.file("ROUND003.T09"), widest_round(2, 40));
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--ratings"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> args = options;
        args.insert(args.end(), {"ROUND001.T09", "ROUND003.T09"});
        const auto browser = open_page(dir, args, 390, true);
        const JsonValue seen = browser->evaluate(kReadHeldEdge);
        EXPECT_TRUE(seen["scrolls"].boolean);
        EXPECT_GT(seen["steps"].integer(), 10);
        EXPECT_EQ(strings_of(seen["partly"]), std::vector<std::string>{});
    }
}

// Each chart's texts as laid out: those not wholly inside the chart, the pairs that lie
// over each other, the rounds named, and every text.
constexpr const char* kReadChartTexts =
    R"((() => [...document.querySelectorAll('svg.chart')].map(svg => {
  const b = svg.getBoundingClientRect();
  const texts = [...svg.querySelectorAll('text')].map(t => ({s: t.textContent, r: t.getBoundingClientRect(),
                                                             round: t.classList.contains('round-name')}));
  const outside = texts.filter(({r}) => r.left < b.left - 0.5 || r.right > b.right + 0.5 ||
                                        r.top < b.top - 0.5 || r.bottom > b.bottom + 0.5).map(t => t.s);
  const over = [];
  for (let i = 0; i < texts.length; ++i)
    for (let j = i + 1; j < texts.length; ++j) {
      const p = texts[i].r, q = texts[j].r;
      const w = Math.min(p.right, q.right) - Math.max(p.left, q.left);
      const h = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
      if (w > 1 && h > 3) over.push(texts[i].s + ' / ' + texts[j].s);
    }
  return {outside, over: over.slice(0, 12), rounds: texts.filter(t => t.round).map(t => t.s),
          texts: texts.map(t => t.s)};
}))())";

// A round of two nodes in which AAAAAAA wins every level, for 8 points each.
std::string winning_round(int levels) {
    std::string text = "9 2 AAAAAAA BBBBBBB \n" + std::to_string(levels) + " 2\n\n";
    for (int level = 0; level < levels; ++level)
        text += std::string(level ? "\n\n" : "") + "1\n0 0 1 1 1 8\n1 1 0 1 2 2\n\n";
    return crlf(text);
}

// The points chart of 28 rounds whose leader ends with six and then seven digits of
// points: every label whole and inside the chart, the values clear of the axis title and
// of each other, and every round named (about 20 units each hold a round's number).
TEST(StandingsPage, ChartsHoldLabelsOfAnyMagnitude) {
    const struct {
        int levels;
        const char* top;  // the highest value label
    } seasons[] = {{600, "140000"}, {4700, "1200000"}};
    for (const auto& season : seasons) {
        SCOPED_TRACE(season.top);
        TempDir dir;
        std::vector<std::string> files;
        const std::string round = winning_round(season.levels);
        for (int r = 10; r < 38; ++r) {
            files.push_back("ROUND0" + std::to_string(r) + ".T09");
            write_file(dir.file(files.back()), round);
        }
        std::vector<std::string> args = {"--ratings"};
        args.insert(args.end(), files.begin(), files.end());
        const auto browser = open_page(dir, args, 1024, false);
        const JsonValue charts = browser->evaluate(kReadChartTexts);
        ASSERT_EQ(charts.array.size(), 2u);
        const std::vector<std::string> points_texts = strings_of(charts[0]["texts"]);
        EXPECT_NE(std::find(points_texts.begin(), points_texts.end(), season.top),
                  points_texts.end());
        std::vector<std::string> numbers;
        for (int r = 10; r < 37; ++r) numbers.push_back(std::to_string(r));
        numbers.push_back("Round 37");  // the last has the room up to the chart's edge
        for (const JsonValue& chart : charts.array) {
            EXPECT_EQ(strings_of(chart["outside"]), std::vector<std::string>{});
            EXPECT_EQ(strings_of(chart["over"]), std::vector<std::string>{});
            EXPECT_EQ(strings_of(chart["rounds"]), numbers);
        }
    }
}

}  // namespace
}  // namespace zorfe::test
