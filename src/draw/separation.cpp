#include "draw/separation.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace bw {

namespace {

// Maximum flow (Dinic) on a small network.
class Flow {
public:
    explicit Flow(int nodes) : m_first(std::size_t(nodes), -1), m_level(std::size_t(nodes)), m_next(std::size_t(nodes))
    {
    }

    void edge(int from, int to, int capacity)
    {
        if (capacity <= 0)
            return;
        m_edges.push_back({to, capacity, m_first[std::size_t(from)]});
        m_first[std::size_t(from)] = int(m_edges.size()) - 1;
        m_edges.push_back({from, 0, m_first[std::size_t(to)]});
        m_first[std::size_t(to)] = int(m_edges.size()) - 1;
    }

    int run(int source, int sink)
    {
        int total = 0;
        while (levels(source, sink)) {
            m_next = m_first;
            while (const int pushed = push(source, sink, std::numeric_limits<int>::max()))
                total += pushed;
        }
        return total;
    }

private:
    struct Edge {
        int to;
        int capacity;
        int next;
    };

    bool levels(int source, int sink)
    {
        std::fill(m_level.begin(), m_level.end(), -1);
        std::vector<int> queue{source};
        m_level[std::size_t(source)] = 0;
        for (std::size_t at = 0; at < queue.size(); ++at) {
            const int v = queue[at];
            for (int e = m_first[std::size_t(v)]; e >= 0; e = m_edges[std::size_t(e)].next) {
                const Edge& edge = m_edges[std::size_t(e)];
                if (edge.capacity > 0 && m_level[std::size_t(edge.to)] < 0) {
                    m_level[std::size_t(edge.to)] = m_level[std::size_t(v)] + 1;
                    queue.push_back(edge.to);
                }
            }
        }
        return m_level[std::size_t(sink)] >= 0;
    }

    int push(int v, int sink, int limit)
    {
        if (v == sink)
            return limit;
        for (int& e = m_next[std::size_t(v)]; e >= 0; e = m_edges[std::size_t(e)].next) {
            Edge& edge = m_edges[std::size_t(e)];
            if (edge.capacity <= 0 || m_level[std::size_t(edge.to)] != m_level[std::size_t(v)] + 1)
                continue;
            if (const int pushed = push(edge.to, sink, std::min(limit, edge.capacity))) {
                edge.capacity -= pushed;
                m_edges[std::size_t(e ^ 1)].capacity += pushed;
                return pushed;
            }
        }
        return 0;
    }

    std::vector<Edge> m_edges;
    std::vector<int> m_first;
    std::vector<int> m_level;
    std::vector<int> m_next;
};

} // namespace

int SeparationKeys::key(const DrawEntrant& who) const
{
    if (who.bye)
        return kBye;
    switch (m_by) {
    case ApartBy::Nothing:
        break;
    case ApartBy::Clubs:
        if (!who.club.isEmpty())
            return kFirst + m_clubs.try_emplace(who.club, int(m_clubs.size())).first->second;
        break;
    case ApartBy::Sources:
        if (who.source >= 0)
            return kFirst + who.source;
        if (who.source == kBestPlacedSource)
            return kBestPlaced;
        break;
    }
    return kUnkeyed;
}

namespace {

// A bracket as the bounds see it: per sub-bracket (heap order) what stands
// there and what can still come.
class BracketView {
public:
    BracketView(const std::vector<int>& bracket, const std::vector<int>& pending)
        : m_cells(bracket), m_matches(int(bracket.size() / 2))
    {
        for (const int key : pending) {
            if (key >= 0)
                ++m_pending[key];
            else
                ++m_unkeyed;
        }
        for (int m = 0; m < m_matches; ++m) {
            const int h = half(m);
            const int free = freeSlots(m);
            m_open[h] += int(free > 0);
            if (free == 1 && beside(m) >= 0)
                ++m_keys[beside(m)].beside[h];
            for (int side = 0; side < 2; ++side) {
                if (cell(m, side) >= 0)
                    ++m_keys[cell(m, side)].held[h];
            }
            if (pairOf(m, cell(m, 0)))
                ++m_keys[cell(m, 0)].pairs;
        }
    }

    // Per half (0 upper, 1 lower; one match is all upper) what a key has.
    struct KeyCounts {
        int held[2] = {0, 0};
        int beside[2] = {0, 0}; // matches with one free slot beside it
        int pairs = 0;
    };
    int half(int m) const { return m_matches < 2 || m < m_matches / 2 ? 0 : 1; }
    int open(int h) const { return m_open[h]; }
    KeyCounts counts(int key) const
    {
        const auto it = m_keys.find(key);
        return it == m_keys.end() ? KeyCounts{} : it->second;
    }

    int matches() const { return m_matches; }
    int nodes() const { return 2 * m_matches; }
    const std::map<int, int>& pending() const { return m_pending; }
    int unkeyed() const { return m_unkeyed; }
    int pendingCount() const
    {
        int n = m_unkeyed;
        for (const auto& entry : m_pending)
            n += entry.second;
        return n;
    }

    int cell(int m, int side) const { return m_cells[std::size_t(2 * m + side)]; }
    int freeSlots(int m) const { return int(cell(m, 0) == kFreeSlot) + int(cell(m, 1) == kFreeSlot); }
    // Who stands in a match with one free slot (kFreeSlot otherwise).
    int beside(int m) const
    {
        return freeSlots(m) == 1 ? (cell(m, 0) == kFreeSlot ? cell(m, 1) : cell(m, 0)) : kFreeSlot;
    }
    int held(int m, int key) const { return int(cell(m, 0) == key) + int(cell(m, 1) == key); }
    bool pairOf(int m, int key) const { return key >= 0 && cell(m, 0) == key && cell(m, 1) == key; }
    // A match `key` can still reach without meeting itself.
    bool reachable(int m, int key) const { return freeSlots(m) > 0 && beside(m) != key; }
    // A match where one more of `key` can make two of it meet.
    bool doubling(int m, int key) const { return freeSlots(m) == 2 || (freeSlots(m) == 1 && beside(m) == key); }

    // Per node the sum of `perMatch` over its matches.
    std::vector<int> sums(const std::function<int(int)>& perMatch) const
    {
        std::vector<int> sum(std::size_t(nodes()), 0);
        for (int m = 0; m < m_matches; ++m)
            sum[std::size_t(m_matches + m)] = perMatch(m);
        for (int i = m_matches - 1; i >= 1; --i)
            sum[std::size_t(i)] = sum[std::size_t(2 * i)] + sum[std::size_t(2 * i + 1)];
        return sum;
    }

private:
    const std::vector<int>& m_cells;
    int m_matches;
    std::map<int, int> m_pending;
    int m_unkeyed = 0;
    int m_open[2] = {0, 0};
    std::map<int, KeyCounts> m_keys;
};

struct Range {
    int lo = 0;
    int hi = -1;
};

// Of `key`'s n pending, how many the upper half may take (with one match,
// none: it has no halves); an empty range when they cannot be placed.
Range upperShare(const BracketView& v, int key, int n, const BracketBounds& bounds)
{
    const BracketView::KeyCounts c = v.counts(key);
    const auto pairsBound = bounds.pairs.find(key);
    // a key not listed meets itself in no more matches than now
    const int pairsLeft = pairsBound == bounds.pairs.end() ? 0 : pairsBound->second - c.pairs;
    if (pairsLeft < 0)
        return {};
    const int reach[2] = {v.open(0) - c.beside[0], v.open(1) - c.beside[1]};

    // How many more matches of two of it the whole and each half can still
    // take, and how many more of it each half.
    int doubles[3] = {pairsLeft, pairsLeft, pairsLeft};
    int cap[2] = {BracketBounds::kAny, BracketBounds::kAny};
    const auto most = bounds.most.find(key);
    if (most != bounds.most.end() && most->second[1] < BracketBounds::kAny) {
        // A key that must meet itself goes into every match it reaches; what
        // a sub-bracket may hold beyond that are its matches of two.
        const std::vector<int>& bound = most->second;
        const std::vector<int> reachAt = v.sums([&](int m) { return int(v.reachable(m, key)); });
        const std::vector<int> held = v.sums([&](int m) { return v.held(m, key); });
        std::vector<int> room(std::size_t(v.nodes()), 0);
        for (int i = v.nodes() - 1; i >= 1; --i) {
            const int beyond = bound[std::size_t(i)] - held[std::size_t(i)] - reachAt[std::size_t(i)];
            const int below = i >= v.matches() ? int(v.doubling(i - v.matches(), key))
                                               : room[std::size_t(2 * i)] + room[std::size_t(2 * i + 1)];
            if (beyond < 0)
                return {};
            room[std::size_t(i)] = std::min(beyond, below);
        }
        doubles[2] = std::min(pairsLeft, room[1]);
        if (v.matches() >= 2) {
            doubles[0] = std::min(pairsLeft, room[2]);
            doubles[1] = std::min(pairsLeft, room[3]);
        }
    } else if (most != bounds.most.end() && v.matches() >= 2) {
        for (int h = 0; h < 2; ++h) {
            cap[h] = most->second[std::size_t(2 + h)] - c.held[h];
            if (cap[h] < 0)
                return {};
        }
    }
    if (v.matches() < 2)
        return n <= reach[0] + doubles[2] ? Range{0, 0} : Range{};
    Range r{n + 1, -1};
    for (int x = 0; x <= n; ++x) {
        const int up = std::max(0, x - reach[0]), down = std::max(0, n - x - reach[1]);
        const bool fits = x <= cap[0] && n - x <= cap[1] && up <= doubles[0] && down <= doubles[1] &&
                          up + down <= doubles[2];
        if (fits) {
            r.lo = std::min(r.lo, x);
            r.hi = x;
        }
    }
    return r;
}

} // namespace

bool bracketSeparable(const std::vector<int>& bracket, const std::vector<int>& pending, const BracketBounds& bounds)
{
    const BracketView v(bracket, pending);
    const int total = v.pendingCount();
    if (v.matches() == 0)
        return total == 0;
    const std::vector<int> freeSlots = v.sums([&](int m) { return v.freeSlots(m); });
    if (total > freeSlots[1])
        return false;
    // Every key to place, and every key bound (it may have met itself or
    // filled a half with its last entrant).
    std::map<int, int> keys = v.pending();
    for (const auto& entry : bounds.pairs)
        keys.try_emplace(entry.first, 0);
    for (const auto& entry : bounds.most)
        keys.try_emplace(entry.first, 0);
    int lo = 0, hi = v.unkeyed();
    for (const auto& [key, n] : keys) {
        const Range r = upperShare(v, key, n, bounds);
        if (r.lo > r.hi)
            return false;
        lo += r.lo;
        hi += r.hi;
    }
    // The upper half takes between lo and hi of them, within its room, and
    // the lower half the rest.
    return v.matches() < 2 || (lo <= freeSlots[2] && hi >= total - freeSlots[3]);
}

BracketBounds bracketBounds(const std::vector<int>& bracket, const std::vector<int>& pending,
                            const std::vector<int>& unspread, int relaxFirst)
{
    const BracketView v(bracket, pending);
    BracketBounds bounds;
    if (v.matches() == 0)
        return bounds;
    const int nodes = v.nodes();
    std::map<int, int> totals;
    for (int m = 0; m < v.matches(); ++m) {
        for (int side = 0; side < 2; ++side) {
            if (v.cell(m, side) >= 0)
                ++totals[v.cell(m, side)];
        }
    }
    for (const auto& [key, n] : v.pending())
        totals[key] += n;

    std::vector<int> halved; // keys held to half of them per half
    std::vector<std::pair<int, std::vector<std::vector<int>>>> evenWays; // keys that must meet themselves
    for (const auto& entry : v.pending()) {
        const int key = entry.first, n = entry.second;
        const std::vector<int> reach = v.sums([&](int m) { return int(v.reachable(m, key)); });
        const std::vector<int> held = v.sums([&](int m) { return v.held(m, key); });
        int pairs = 0;
        for (int m = 0; m < v.matches(); ++m)
            pairs += int(v.pairOf(m, key));
        const int must = std::max(0, n - reach[1]);
        bounds.pairs[key] = pairs + must;
        std::vector<int> most(std::size_t(nodes), BracketBounds::kAny);
        if (must > 0) {
            // One in every match it reaches, the matches of two shared out
            // from the halves down: of two sub-brackets the one that holds
            // less of the key takes more of them, as far as it has room.
            // Between the halves the most even way that leaves the other
            // keys their halves: they come first.
            const std::vector<int> base =
                v.sums([&](int m) { return v.held(m, key) + int(v.reachable(m, key)); });
            const std::vector<int> room = v.sums([&](int m) { return int(v.doubling(m, key)); });
            const auto spreadFrom = [&, must](int upperShare) {
                std::vector<int> share(std::size_t(nodes), 0);
                share[1] = must;
                for (int i = 1; i < v.matches(); ++i) {
                    const std::size_t l = std::size_t(2 * i), r = l + 1;
                    const int q = share[std::size_t(i)];
                    const int lo = std::max(0, q - room[r]), hi = std::min(q, room[l]);
                    const int even = (base[r] + q - base[l]) / 2;
                    const int left = i == 1 ? upperShare : std::clamp(even, lo, std::max(lo, hi));
                    share[l] = left;
                    share[r] = q - left;
                }
                std::vector<int> most(std::size_t(nodes), BracketBounds::kAny);
                for (int i = 1; i < nodes; ++i)
                    most[std::size_t(i)] = base[std::size_t(i)] + share[std::size_t(i)];
                return most;
            };
            std::vector<std::vector<int>> ways;
            if (v.matches() >= 2) {
                const int lo = std::max(0, must - room[3]), hi = std::max(lo, std::min(must, room[2]));
                std::vector<int> lefts;
                for (int left = lo; left <= hi; ++left)
                    lefts.push_back(left);
                const auto most = [&](int left) { return std::max(base[2] + left, base[3] + must - left); };
                std::stable_sort(lefts.begin(), lefts.end(), [&](int a, int b) { return most(a) < most(b); });
                for (const int left : lefts)
                    ways.push_back(spreadFrom(left));
            } else {
                ways.push_back(spreadFrom(0));
            }
            bounds.most[key] = ways.front();
            evenWays.emplace_back(key, std::move(ways));
            continue;
        }
        const bool spread = std::find(unspread.begin(), unspread.end(), key) == unspread.end();
        if (spread && v.matches() >= 2 && totals[key] >= 2) {
            const int half = (totals[key] + 1) / 2;
            most[2] = std::max(half, held[2]);
            most[3] = std::max(half, held[3]);
            bounds.most[key] = std::move(most);
            halved.push_back(key);
        }
    }
    std::stable_sort(halved.begin(), halved.end(), [&](int a, int b) {
        if ((a == relaxFirst) != (b == relaxFirst))
            return a == relaxFirst;
        return totals[a] > totals[b];
    });
    for (const auto& [key, ways] : evenWays) {
        for (std::size_t w = 1; w < ways.size() && !bracketSeparable(bracket, pending, bounds); ++w) {
            BracketBounds other = bounds;
            other.most[key] = ways[w];
            if (bracketSeparable(bracket, pending, other))
                bounds = std::move(other);
        }
    }
    // Where the halves cannot all be kept, let go of as few as will do: one
    // whose letting go suffices, else the first in order, and so on.
    for (std::size_t next = 0; next < halved.size() && !bracketSeparable(bracket, pending, bounds); ++next) {
        for (std::size_t k = next; k < halved.size(); ++k) {
            BracketBounds without = bounds;
            without.most.erase(halved[k]);
            if (bracketSeparable(bracket, pending, without))
                return without;
        }
        bounds.most.erase(halved[next]);
    }
    return bounds;
}

bool groupsSeparable(const std::vector<GroupRoom>& groups, const std::vector<int>& pending,
                     const std::function<int(int)>& bound)
{
    const int total = int(pending.size());
    int least = 0, most = 0;
    for (const GroupRoom& g : groups) {
        if (g.least > g.most)
            return false;
        least += g.least;
        most += g.most;
    }
    if (least > total || most < total)
        return false;

    std::map<int, int> count; // pending entrants by key
    int unkeyed = 0;
    for (const int key : pending) {
        if (key >= 0)
            ++count[key];
        else
            ++unkeyed;
    }
    // Per key its room in each group; a key whose room never binds travels
    // with the unkeyed.
    struct Keyed {
        int count;
        std::vector<int> room;
    };
    std::vector<Keyed> keyed;
    for (const auto& [key, n] : count) {
        const int limit = bound(key);
        Keyed k{n, {}};
        bool binds = false;
        for (const GroupRoom& g : groups) {
            const int held = int(std::count(g.keys.begin(), g.keys.end(), key));
            const int room = std::min(g.most, std::max(0, limit - held));
            binds = binds || room < std::min(n, g.most);
            k.room.push_back(room);
        }
        if (binds)
            keyed.push_back(std::move(k));
        else
            unkeyed += n;
    }
    if (keyed.empty())
        return true;

    // source, keyed, the unkeyed, groups, overflow, sink
    const int source = 0;
    const int firstKey = 1;
    const int loose = firstKey + int(keyed.size());
    const int firstGroup = loose + 1;
    const int overflow = firstGroup + int(groups.size());
    const int sink = overflow + 1;
    Flow flow(sink + 1);
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        flow.edge(source, firstKey + int(k), keyed[k].count);
        for (std::size_t g = 0; g < groups.size(); ++g)
            flow.edge(firstKey + int(k), firstGroup + int(g), keyed[k].room[g]);
    }
    flow.edge(source, loose, unkeyed);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int node = firstGroup + int(g);
        flow.edge(loose, node, groups[g].most);
        // What a group must take goes straight to the sink; what it may take
        // beyond shares the overflow, which holds exactly what is left over
        // once every group has its least, so a full flow gives every group at
        // least its least.
        flow.edge(node, sink, groups[g].least);
        flow.edge(node, overflow, groups[g].most - groups[g].least);
    }
    flow.edge(overflow, sink, total - least);
    return flow.run(source, sink) == total;
}

} // namespace bw
