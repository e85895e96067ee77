#include "rank_order.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

#include "standings.h"

namespace zorfe {
namespace {

struct KeyText {
    RankKey key;
    std::string_view name;
    std::string_view words;  // as the order sentence names it
};

constexpr std::array<KeyText, 10> kKeys = {{
    {RankKey::points, "points", "league points"},
    {RankKey::frags, "frags", "frags"},
    {RankKey::others, "others", "frags on others"},
    {RankKey::taken, "taken", "fewest frags suffered"},
    {RankKey::self, "self", "fewest self-frags"},
    {RankKey::firsts, "firsts", "times placed first"},
    {RankKey::places, "places", "places (most 1st, then 2nd, 3rd, 4th)"},
    {RankKey::average, "average", "league points per level"},
    {RankKey::h2h, "h2h", "head to head"},
    {RankKey::rating, "rating", "rating"},
}};

const KeyText& text_of(RankKey key) {
    return *std::find_if(kKeys.begin(), kKeys.end(),
                         [key](const KeyText& text) { return text.key == key; });
}

template <typename T>
int more_first(T a, T b) {
    return a > b ? -1 : a < b ? 1 : 0;
}

// League points per level as the fractions they are, compared exactly: the whole parts
// first, then the remainders, whose products stay far inside 64 bits. An entrant who
// played no level has none.
int more_first_average(const EntrantStanding& a, const EntrantStanding& b) {
    const auto levels = [](const EntrantStanding& e) {
        return static_cast<uint64_t>(e.levels > 0 ? e.levels : 1);
    };
    const auto points = [](const EntrantStanding& e) {
        return static_cast<uint64_t>(std::max<int64_t>(e.league_points, 0));
    };
    if (const int whole = more_first(points(a) / levels(a), points(b) / levels(b))) return whole;
    return more_first(points(a) % levels(a) * levels(b), points(b) % levels(b) * levels(a));
}

int compare_on(RankKey key, const EntrantStanding& a, const EntrantStanding& b) {
    switch (key) {
        case RankKey::points:
            return more_first(a.league_points, b.league_points);
        case RankKey::frags:
            return more_first(a.frags, b.frags);
        case RankKey::others:
            return more_first(a.frags_on_others, b.frags_on_others);
        case RankKey::taken:
            return -more_first(a.frags_suffered, b.frags_suffered);
        case RankKey::self:
            return -more_first(a.self_frags, b.self_frags);
        case RankKey::firsts:
            return more_first(a.placed[0], b.placed[0]);
        case RankKey::places:
            for (std::size_t place = 0; place < a.placed.size(); ++place)
                if (const int c = more_first(a.placed[place], b.placed[place])) return c;
            return 0;
        case RankKey::average:
            return more_first_average(a, b);
        case RankKey::rating:
            return more_first(a.rating.shown(), b.rating.shown());
        case RankKey::h2h:
            return 0;  // depends on the group; see below
    }
    return 0;
}

}  // namespace

std::string_view rank_key_name(RankKey key) { return text_of(key).name; }

std::optional<RankKey> rank_key_named(std::string_view name) {
    for (const KeyText& text : kKeys)
        if (text.name == name) return text.key;
    return std::nullopt;
}

std::string rank_key_names() {
    std::string names;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        names += i == 0 ? "" : i + 1 == kKeys.size() ? " or " : ", ";
        names += kKeys[i].name;
    }
    return names;
}

std::string rank_order_sentence(const RankOrder& order) {
    std::string sentence = "Ranked by ";
    for (const RankKey key : order) {
        sentence += text_of(key).words;
        sentence += ", then ";
    }
    return sentence + "name; entrants equal on all but the name share a rank.";
}

// The entrants are sorted a key at a time within the groups that the keys before left
// tied, so that head to head is worked out within each such group: what its entrants
// took from the others of the group less what those took from them.
Ranking rank_entrants(const std::vector<EntrantStanding>& entrants,
                      const std::vector<HeadToHead>& pairs, const RankOrder& order) {
    const int count = static_cast<int>(entrants.size());
    std::map<std::pair<int, int>, int64_t> frags;  // (fragger, fragged)
    for (const HeadToHead& pair : pairs) frags[{pair.fragger, pair.fragged}] += pair.frags;
    auto frags_of = [&frags](int fragger, int fragged) {
        const auto at = frags.find({fragger, fragged});
        return at == frags.end() ? int64_t{0} : at->second;
    };

    Ranking ranking;
    ranking.order.resize(static_cast<std::size_t>(count));
    std::iota(ranking.order.begin(), ranking.order.end(), 0);
    // Where each group still tied begins; a group ends where the next begins.
    std::vector<int> group_starts = {0};
    for (const RankKey key : order) {
        std::vector<int> next_starts;
        for (std::size_t g = 0; g < group_starts.size(); ++g) {
            const int from = group_starts[g];
            const int to = g + 1 < group_starts.size() ? group_starts[g + 1] : count;
            next_starts.push_back(from);
            if (to - from < 2) continue;
            const auto first = ranking.order.begin() + from;
            const auto last = ranking.order.begin() + to;
            std::map<int, int64_t> h2h;  // within this group
            if (key == RankKey::h2h) {
                for (auto e = first; e != last; ++e)
                    for (auto o = first; o != last; ++o)
                        if (e != o) h2h[*e] += frags_of(*e, *o) - frags_of(*o, *e);
            }
            auto compare = [&](int a, int b) {
                if (key == RankKey::h2h) return more_first(h2h[a], h2h[b]);
                return compare_on(key, entrants[static_cast<std::size_t>(a)],
                                  entrants[static_cast<std::size_t>(b)]);
            };
            // Entrants equal here are put in order by the keys after and the name at last.
            std::sort(first, last, [&](int a, int b) { return compare(a, b) < 0; });
            for (int i = from + 1; i < to; ++i)
                if (compare(ranking.order[static_cast<std::size_t>(i - 1)],
                            ranking.order[static_cast<std::size_t>(i)]) != 0)
                    next_starts.push_back(i);
        }
        group_starts = std::move(next_starts);
    }
    ranking.rank.resize(static_cast<std::size_t>(count));
    for (std::size_t g = 0; g < group_starts.size(); ++g) {
        const int from = group_starts[g];
        const int to = g + 1 < group_starts.size() ? group_starts[g + 1] : count;
        std::sort(ranking.order.begin() + from, ranking.order.begin() + to, [&](int a, int b) {
            return entrants[static_cast<std::size_t>(a)].name <
                   entrants[static_cast<std::size_t>(b)].name;
        });
        for (int i = from; i < to; ++i) ranking.rank[static_cast<std::size_t>(i)] = from + 1;
    }
    return ranking;
}

}  // namespace zorfe
