// Keeping apart who should not meet. The separation test against an oracle of
// its own (brute force for small cases, a flow for larger ones), then every
// draw over thousands of random seeds, clubs too large to be kept apart
// among them: every club, source group, the best-placed qualifiers and the
// byes meet in a first-round match no more often than they must; where the
// oracle finds a way to keep each to half of it per half besides, the draw
// does; a club too large is spread over halves, quarters, ... as evenly as
// the bracket allows; so too around entrants and seeds placed by hand before
// the draw; in groups every key is spread evenly where possible,
// and else none holds more in one group than it must; and every "nach
// System" set-up of 2-8 groups with 2 or 3 qualifiers into each group count
// that can hold them.
#include "data/kosystem.h"
#include "draw/groupdraw.h"
#include "draw/kodraw.h"
#include "draw/separation.h"
#include "support/scriptedrandom.h"

#include "drawcases.h"
#include "separationoracle.h"

#include <QTest>

#include <functional>
#include <map>
#include <numeric>
#include <set>

using namespace bw;
using namespace bw::test;
using namespace bw::test::draw;

namespace {

// The oracle's keys of entrants: the byes 0, the best-placed 1 (only where
// they are kept apart), clubs and source groups from 2.
struct Keys {
    bool bestPlacedApart = true;
    std::map<QString, int> clubs;

    int of(const DrawEntrant& e)
    {
        if (e.bye)
            return 0;
        if (!e.club.isEmpty())
            return clubs.try_emplace(e.club, 2 + int(clubs.size())).first->second;
        if (e.source >= 0)
            return 2 + e.source;
        if (e.source == kBestPlacedSource && bestPlacedApart)
            return 1;
        return oracle::kAnybody;
    }
};

QByteArray runText(quint32 run, const QString& what)
{
    return QStringLiteral("run %1: %2").arg(run).arg(what).toUtf8();
}

// Whether a first-round match of the plan holds two byes or two of one key.
bool clashInBracket(const KoPlan& plan, const std::vector<DrawEntrant>& entrants, Keys& keys)
{
    const auto keyAt = [&](std::size_t s) {
        const KoFill& f = plan.bracket[s];
        if (f.from == KoFill::From::Bye)
            return 0;
        return f.from == KoFill::From::Entrant ? keys.of(entrants[std::size_t(f.index)]) : oracle::kAnybody;
    };
    for (std::size_t s = 0; s + 1 < plan.bracket.size(); s += 2) {
        if (oracle::clash(keyAt(s), keyAt(s + 1)))
            return true;
    }
    return false;
}

// The bracket as the draw's rules fix it before the others are drawn: the
// seeds (whoever the plan put) at their positions, and unless byes are drawn
// at random, a bye beside each of the first seeds while byes last. `pending`
// gets the keys of everyone else and of the other byes.
std::vector<int> fixedBracket(const KoPlan& plan, const std::vector<DrawEntrant>& entrants, int seeds,
                              const std::vector<int>& positions, bool randomByes, Keys& keys,
                              std::vector<int>& pending)
{
    const int size = int(plan.bracket.size());
    std::vector<int> cells(std::size_t(size), oracle::kFree);
    std::set<int> seeded;
    int byes = size - int(entrants.size());
    for (int k = 0; k < seeds; ++k) {
        const int s = positions[std::size_t(k)] - 1;
        const int who = plan.bracket[std::size_t(s)].index;
        seeded.insert(who);
        cells[std::size_t(s)] = keys.of(entrants[std::size_t(who)]);
        if (!randomByes && byes > 0) {
            cells[std::size_t(partnerSlot(s))] = 0;
            --byes;
        }
    }
    pending.clear();
    for (std::size_t e = 0; e < entrants.size(); ++e) {
        if (!seeded.count(int(e)))
            pending.push_back(keys.of(entrants[e]));
    }
    pending.insert(pending.end(), std::size_t(byes), 0);
    return cells;
}

// What the plan holds in each slot, by key.
std::vector<int> finalKeys(const KoPlan& plan, const std::vector<DrawEntrant>& entrants, Keys& keys)
{
    std::vector<int> cells;
    for (const KoFill& f : plan.bracket) {
        if (f.from == KoFill::From::Bye)
            cells.push_back(0);
        else
            cells.push_back(f.from == KoFill::From::Entrant ? keys.of(entrants[std::size_t(f.index)])
                                                            : oracle::kAnybody);
    }
    return cells;
}

// The most of `key` one sub-bracket of each size (from the halves down to
// two matches) can hold when it is in one match of every match it can reach
// in `fixed` and in `must` matches of two: the matches of two shared out from
// the halves down, each time as evenly as the sub-brackets' room allows.
std::vector<int> evenSpread(const std::vector<int>& fixed, int key, int must)
{
    const int matches = int(fixed.size() / 2);
    const std::size_t count = std::size_t(matches);
    std::vector<int> base(count, 0), room(count, 0), share(count, 0);
    for (int m = 0; m < matches; ++m) {
        const int a = fixed[std::size_t(2 * m)], b = fixed[std::size_t(2 * m + 1)];
        const bool freeA = a == oracle::kFree, freeB = b == oracle::kFree;
        const int beside = freeA && !freeB ? b : (freeB && !freeA ? a : oracle::kFree);
        base[std::size_t(m)] = int(a == key) + int(b == key) + int((freeA || freeB) && beside != key);
        room[std::size_t(m)] = int((freeA && freeB) || beside == key);
    }
    const auto sum = [](const std::vector<int>& v, int from, int to) {
        return std::accumulate(v.begin() + from, v.begin() + to, 0);
    };
    std::function<void(int, int, int)> split = [&](int from, int to, int q) {
        if (to - from == 1) {
            share[std::size_t(from)] = q;
            return;
        }
        const int mid = (from + to) / 2;
        int best = -1, bestMost = 0;
        for (int left = std::max(0, q - sum(room, mid, to)); left <= std::min(q, sum(room, from, mid)); ++left) {
            const int most = std::max(sum(base, from, mid) + left, sum(base, mid, to) + q - left);
            if (best < 0 || most < bestMost) {
                best = left;
                bestMost = most;
            }
        }
        split(from, mid, best);
        split(mid, to, q - best);
    };
    split(0, matches, must);
    std::vector<int> most;
    for (int width = matches / 2; width >= 2; width /= 2) {
        int m = 0;
        for (int from = 0; from < matches; from += width)
            m = std::max(m, sum(base, from, from + width) + sum(share, from, from + width));
        most.push_back(m);
    }
    return most;
}

// The most of `key` in one sub-bracket of each size in `cells`.
std::vector<int> spreadOf(const std::vector<int>& cells, int key)
{
    std::vector<int> most;
    for (std::size_t width = cells.size() / 2; width >= 4; width /= 2) {
        int m = 0;
        for (std::size_t from = 0; from < cells.size(); from += width)
            m = std::max(m, int(std::count(cells.begin() + long(from), cells.begin() + long(from + width), key)));
        most.push_back(m);
    }
    return most;
}

struct KeptApart {
    bool someMustMeet = false; // a key too large to be kept apart
    bool halvesChecked = false;
};

int inHalf(const std::vector<int>& cells, int key, bool upper)
{
    const long half = long(cells.size() / 2);
    return int(upper ? std::count(cells.begin(), cells.begin() + half, key)
                     : std::count(cells.begin() + half, cells.end(), key));
}

// Whatever the rules fixed (`fixed`, with `pending` to place):
// - every key meets itself in no more first-round matches than it must;
// - where the oracle finds a way (brute force, small brackets) to keep every
//   other key (the byes aside) to half of it per half besides, the plan does,
//   and a key that must meet itself holds no more in one half than such a way
//   needs;
// - a key that must meet itself, the others all kept to half of them per
//   half, is spread over halves, quarters, ... as evenly as the bracket allows.
KeptApart checkKeptApart(const std::vector<int>& fixed, const std::vector<int>& pending, const std::vector<int>& got,
                         const QByteArray& where)
{
    KeptApart result;
    std::map<int, int> count, total;
    for (const int k : pending)
        ++count[k];
    for (const int k : got)
        ++total[k];
    std::map<int, int> pairs;
    std::map<int, std::pair<int, int>> halves;
    int large = -1;
    for (const auto& entry : count) {
        const int key = entry.first;
        if (key < 0)
            continue;
        const int must = oracle::fewestPairs(fixed, key, entry.second);
        pairs[key] = must;
        [&] { QVERIFY2(oracle::pairsOf(got, key) <= oracle::pairsOf(fixed, key) + must, where); }();
        if (must > 0 && key != 0) {
            result.someMustMeet = true;
            large = key;
        } else if (key != 0 && total[key] >= 2 && fixed.size() >= 4) {
            const int share = (total[key] + 1) / 2;
            halves[key] = {std::max(share, inHalf(fixed, key, true)) - inHalf(fixed, key, true),
                           std::max(share, inHalf(fixed, key, false)) - inHalf(fixed, key, false)};
        }
    }
    const auto halvesKept = [&] {
        for (const auto& [key, room] : halves) {
            const int share = (total[key] + 1) / 2;
            if (inHalf(got, key, true) > std::max(share, inHalf(fixed, key, true)) ||
                inHalf(got, key, false) > std::max(share, inHalf(fixed, key, false)))
                return false;
        }
        return true;
    };
    if (std::count(fixed.begin(), fixed.end(), oracle::kFree) > 10) {
        if (large >= 0 && halvesKept())
            [&] { QCOMPARE(spreadOf(got, large), evenSpread(fixed, large, pairs[large])); }();
        return result;
    }
    std::vector<int> cells = fixed;
    if (!oracle::bracketWithin(cells, count, pairs, halves)) {
        if (large >= 0)
            [&] { QCOMPARE(spreadOf(got, large), evenSpread(fixed, large, pairs[large])); }();
        return result;
    }
    result.halvesChecked = true;
    [&] { QVERIFY2(halvesKept(), where); }();
    if (large < 0)
        return result;
    // The fewest of the large key in one half that still lets the others
    // keep their halves.
    const int lots = total[large];
    for (int most = (lots + 1) / 2; most <= lots; ++most) {
        std::map<int, std::pair<int, int>> bound = halves;
        bound[large] = {std::max(0, most - inHalf(fixed, large, true)), std::max(0, most - inHalf(fixed, large, false))};
        if (oracle::bracketWithin(cells, count, pairs, bound)) {
            [&] { QVERIFY2(std::max(inHalf(got, large, true), inHalf(got, large, false)) <= most, where); }();
            break;
        }
    }
    return result;
}

// Every entrant once, the right number of byes, no two byes where avoidable.
void checkWhole(const KoPlan& plan, std::size_t entrants, const QByteArray& where)
{
    QVERIFY2(plan.undrawn.empty(), where);
    const std::vector<int> at = slotOf(plan, entrants);
    QVERIFY2(std::find(at.begin(), at.end(), -1) == at.end(), where);
    QCOMPARE(byeCount(plan), int(plan.bracket.size() - entrants));
}

// Counts of one key per group.
std::map<std::pair<int, int>, int> perGroup(const std::vector<GroupPlacement>& placed, const GroupGrid& grid,
                                            const std::vector<DrawEntrant>& entrants, Keys& keys)
{
    std::map<std::pair<int, int>, int> count;
    for (int g = 0; g < grid.groups; ++g)
        for (int row = 0; row < grid.places; ++row)
            if (const auto& cell = grid.at(g, row))
                ++count[{keys.of(*cell), g}];
    for (const GroupPlacement& p : placed)
        ++count[{keys.of(entrants[std::size_t(p.entrant)]), p.group}];
    return count;
}

// The groups hold no more of a key than its even share, or than what the
// draw found fixed there (`held`: the keys fixed in each group).
bool evenlySpread(const std::map<std::pair<int, int>, int>& count, const std::map<int, int>& bound,
                  const std::vector<std::vector<int>>& held)
{
    for (const auto& [at, n] : count) {
        if (at.first < 0)
            continue;
        const auto& fixed = held[std::size_t(at.second)];
        if (n > std::max(bound.at(at.first), int(std::count(fixed.begin(), fixed.end(), at.first))))
            return false;
    }
    return true;
}

std::map<int, int> evenShares(const std::vector<DrawEntrant>& everyone, int groups, Keys& keys)
{
    std::map<int, int> total;
    for (const DrawEntrant& e : everyone)
        ++total[keys.of(e)];
    std::map<int, int> bound;
    for (const auto& [key, n] : total)
        bound[key] = oracle::evenShare(n, groups);
    return bound;
}

// The qualifiers of `groups` groups with `q` each, rank by rank, then `best`
// best-placed.
std::vector<DrawEntrant> qualifiers(int groups, int q, int best = 0)
{
    std::vector<DrawEntrant> list;
    for (int rank = 0; rank < q; ++rank)
        for (int g = 0; g < groups; ++g)
            list.push_back(qualifier(g, rank));
    for (int k = 0; k < best; ++k)
        list.push_back(bestPlaced(k));
    return list;
}

// How many of the first `count` snake cells each group has.
std::vector<int> snakeTake(int groups, int places, int count)
{
    std::vector<int> take(std::size_t(groups), 0);
    const auto order = snakeOrder(groups, places);
    for (int i = 0; i < count && i < int(order.size()); ++i)
        ++take[std::size_t(order[std::size_t(i)].first)];
    return take;
}

// A number of the pending for each group, within its free rows.
std::vector<int> randomTake(const oracle::GroupCase& c, RandomSource& gen)
{
    std::vector<int> take(c.filled.size(), 0);
    for (std::size_t i = 0; i < c.pending.size(); ++i) {
        std::vector<std::size_t> room;
        for (std::size_t g = 0; g < take.size(); ++g) {
            if (c.filled[g] + take[g] < c.places)
                room.push_back(g);
        }
        if (!room.empty())
            ++take[room[std::size_t(gen.below(int(room.size())))]];
    }
    return take;
}

} // namespace

class TestDrawSeparation : public QObject {
    Q_OBJECT

private slots:
    void oracle_bruteForceAndFlowAgree();
    void bracketSeparable_againstTheOracle();
    void groupsSeparable_againstTheOracle();

    void ko_clubsApartWheneverPossible();
    void ko_sourceGroupsApartWheneverPossible();
    void ko_placedByHandThenDrawn();
    void groups_clubsSpreadWheneverPossible();
    void groups_sourceGroupsSpreadWheneverPossible();
    void groups_everySetUpNachSystem();
    void cases();
};

void TestDrawSeparation::oracle_bruteForceAndFlowAgree()
{
    // The two halves of the oracle on cases small enough for both; the level
    // filling's least and most against its one-at-a-time definition.
    for (quint32 run = 0; run < 3000; ++run) {
        SeededRandom gen(run);
        const int size = 2 << gen.below(3);
        std::vector<int> cells(std::size_t(size), oracle::kFree);
        for (int& s : cells)
            if (gen.below(3) == 0)
                s = gen.below(4) - 1;
        const long free = std::count(cells.begin(), cells.end(), oracle::kFree);
        std::map<int, int> pending;
        for (long i = 0; i < free; ++i)
            ++pending[gen.below(4) - 1];
        QCOMPARE(oracle::bracketByBruteForce(cells, pending), oracle::bracketByFlow(cells, pending));

        oracle::GroupCase c;
        const int groups = 1 + gen.below(4);
        c.places = 1 + gen.below(4);
        c.held.resize(std::size_t(groups));
        c.filled.resize(std::size_t(groups));
        for (int g = 0; g < groups; ++g) {
            c.filled[std::size_t(g)] = gen.below(c.places + 1);
            for (int k = 0; k < c.filled[std::size_t(g)]; ++k)
                c.held[std::size_t(g)].push_back(gen.below(4) - 1);
        }
        int room = 0;
        for (const int f : c.filled)
            room += c.places - f;
        const int count = std::min(room, gen.below(8));
        for (int i = 0; i < count; ++i)
            c.pending.push_back(gen.below(4) - 1);
        for (int key = 0; key < 3; ++key)
            c.bound[key] = 1 + gen.below(2);
        if (gen.below(2) == 0)
            c.take = randomTake(c, gen);
        QCOMPARE(oracle::groupsByBruteForce(c), oracle::groupsByFlow(c));
    }
}

void TestDrawSeparation::bracketSeparable_againstTheOracle()
{
    int yes = 0, no = 0;
    for (quint32 run = 0; run < 4000; ++run) {
        SeededRandom gen(run + 100000);
        const int size = 2 << gen.below(run % 5 == 0 ? 7 : 3);
        const int keys = 1 + gen.below(6);
        std::vector<int> cells(std::size_t(size), oracle::kFree);
        for (int& s : cells)
            if (gen.below(3) == 0)
                s = gen.below(keys + 1) - 1;
        const long free = std::count(cells.begin(), cells.end(), oracle::kFree);
        std::vector<int> pending;
        const long count = gen.below(8) == 0 ? free + 1 : free - gen.below(int(std::min(free, 2L)) + 1);
        for (long i = 0; i < count; ++i)
            pending.push_back(gen.below(5) == 0 ? kUnkeyed : gen.below(std::max(1, keys / (1 + gen.below(3)))));
        const bool expected = oracle::bracketCanKeepApart(cells, pending);
        (expected ? yes : no)++;
        QVERIFY2(bracketSeparable(cells, pending) == expected,
                 runText(run, QStringLiteral("%1 slots").arg(size)));
    }
    QVERIFY(yes > 500 && no > 500);
}

void TestDrawSeparation::groupsSeparable_againstTheOracle()
{
    int yes = 0, no = 0;
    for (quint32 run = 0; run < 4000; ++run) {
        SeededRandom gen(run + 200000);
        oracle::GroupCase c;
        const bool small = run % 3 != 0;
        const int groups = 1 + gen.below(small ? 4 : 16);
        c.places = 1 + gen.below(small ? 4 : 8);
        c.held.resize(std::size_t(groups));
        c.filled.resize(std::size_t(groups));
        const int keys = 1 + gen.below(6);
        for (int g = 0; g < groups; ++g) {
            c.filled[std::size_t(g)] = gen.below(3) == 0 ? gen.below(c.places + 1) : 0;
            for (int k = 0; k < c.filled[std::size_t(g)]; ++k)
                c.held[std::size_t(g)].push_back(gen.below(keys + 1) - 1);
        }
        int room = 0;
        for (const int f : c.filled)
            room += c.places - f;
        const int count = std::min(room, gen.below(small ? 9 : 60));
        std::map<int, int> total;
        for (int i = 0; i < count; ++i) {
            c.pending.push_back(gen.below(keys + 1) - 1);
            ++total[c.pending.back()];
        }
        for (int key = 0; key < keys; ++key)
            c.bound[key] = oracle::evenShare(total[key], groups) + (gen.below(4) == 0 ? 1 : 0);
        std::vector<int> least, most;
        oracle::levelBounds(c, least, most);
        if (gen.below(2) == 0) {
            c.take = randomTake(c, gen);
            least = most = c.take;
        }
        std::vector<GroupRoom> rooms;
        for (int g = 0; g < groups; ++g)
            rooms.push_back({c.held[std::size_t(g)], least[std::size_t(g)], most[std::size_t(g)]});
        const bool expected = oracle::groupsCanKeepApart(c);
        (expected ? yes : no)++;
        const bool got = groupsSeparable(rooms, c.pending, [&c](int key) { return c.bound.at(key); });
        QVERIFY2(got == expected, runText(run, QStringLiteral("%1 groups of %2").arg(groups).arg(c.places)));
    }
    QVERIFY(yes > 1000 && no > 200);
}

void TestDrawSeparation::ko_clubsApartWheneverPossible()
{
    // Seeds, byes and clubs of every size, one of them now and then too large
    // to be kept apart.
    int kept = 0, mustMeet = 0, halves = 0;
    for (quint32 run = 0; run < 3000; ++run) {
        SeededRandom gen(run + 300000);
        const int n = 2 + gen.below(run % 4 == 0 ? 127 : 15);
        const int size = bracketFor(n);
        const int clubCount = 1 + gen.below(8);
        const bool oversized = gen.below(4) == 0;
        std::vector<DrawEntrant> entrants;
        for (int i = 0; i < n; ++i) {
            const int c = gen.below(3) == 0 || (oversized && gen.below(3) != 0) ? 0 : gen.below(clubCount);
            entrants.push_back(club(gen.below(10) == 0 ? QString() : QStringLiteral("Verein %1").arg(c)));
        }
        const int seeds = gen.below(3) == 0 ? 0 : gen.below(std::min(n, size / 2) + 1);
        const bool randomSeeds = gen.below(2) == 1, randomByes = gen.below(2) == 1;
        const std::vector<int> positions = seedPositions(size);
        const KoDrawInput in{emptyBracket(size), entrants, iota(seeds), positions, KoRule::Clubs, randomSeeds,
                             randomByes};
        const KoPlan plan = planKnockoutDraw(in, gen);
        const QByteArray where =
            runText(run, QStringLiteral("%1 entrants, %2 seeds, %3 clubs").arg(n).arg(seeds).arg(clubCount));
        checkWhole(plan, entrants.size(), where);
        for (int k = 0; k < seeds; ++k) {
            const int at = plan.bracket[std::size_t(positions[std::size_t(k)] - 1)].index;
            QVERIFY2(randomSeeds ? at < seeds : at == k, where);
        }

        Keys keys;
        std::vector<int> pending;
        const std::vector<int> fixed = fixedBracket(plan, entrants, seeds, positions, randomByes, keys, pending);
        const KeptApart r = checkKeptApart(fixed, pending, finalKeys(plan, entrants, keys), where);
        if (QTest::currentTestFailed())
            return;
        (r.someMustMeet ? mustMeet : kept)++;
        halves += r.halvesChecked ? 1 : 0;
    }
    QVERIFY(kept > 1500 && mustMeet > 500 && halves > 1000);
}

void TestDrawSeparation::ko_sourceGroupsApartWheneverPossible()
{
    int kept = 0, halves = 0;
    for (quint32 run = 0; run < 3000; ++run) {
        SeededRandom gen(run + 400000);
        const int groups = 1 + gen.below(16);
        const int q = 1 + gen.below(3);
        const int best = gen.below(3) == 0 ? gen.below(groups + 1) : 0;
        const std::vector<DrawEntrant> entrants = qualifiers(groups, q, best);
        const int size = bracketFor(int(entrants.size()));
        const bool randomSeeds = gen.below(2) == 1, randomByes = gen.below(2) == 1;
        const std::vector<int> positions = seedPositions(size);
        const KoDrawInput in{emptyBracket(size), entrants, {}, positions, KoRule::Sources, randomSeeds, randomByes};
        const KoPlan plan = planKnockoutDraw(in, gen);
        const QByteArray where = runText(run, QStringLiteral("%1 groups x %2, %3 best-placed, random seeds %4, byes %5")
                                                  .arg(groups).arg(q).arg(best).arg(randomSeeds).arg(randomByes));
        checkWhole(plan, entrants.size(), where);
        const int seeds = std::min(groups, size / 2);

        // The best-placed among themselves too: each key is kept apart on
        // its own.
        Keys keys;
        std::vector<int> pending;
        const std::vector<int> fixed = fixedBracket(plan, entrants, seeds, positions, randomByes, keys, pending);
        const KeptApart r = checkKeptApart(fixed, pending, finalKeys(plan, entrants, keys), where);
        if (QTest::currentTestFailed())
            return;
        kept += r.someMustMeet ? 0 : 1;
        halves += r.halvesChecked ? 1 : 0;
    }
    QVERIFY(kept > 2500 && halves > 500);
}

void TestDrawSeparation::groups_clubsSpreadWheneverPossible()
{
    int kept = 0, uneven = 0;
    for (quint32 run = 0; run < 3000; ++run) {
        SeededRandom gen(run + 500000);
        const int groups = 1 + gen.below(8), places = 2 + gen.below(5);
        const int n = std::max(1, (groups * places) - gen.below(groups + 1));
        const int clubCount = 1 + gen.below(6);
        const bool oversized = gen.below(3) == 0; // one club in most groups twice
        std::vector<DrawEntrant> entrants;
        for (int i = 0; i < n; ++i) {
            const int c = gen.below(3) == 0 || (oversized && gen.below(2) == 0) ? 0 : gen.below(clubCount);
            entrants.push_back(club(gen.below(8) == 0 ? QString() : QStringLiteral("TTC %1").arg(c)));
        }
        const int seeds = gen.below(4) == 0 && !oversized ? 0 : gen.below(std::min(n, (oversized ? 3 : 2) * groups) + 1);
        const bool randomSeeds = gen.below(2) == 1;
        const GroupGrid grid(groups, places);
        const auto placed = planGroupDraw(grid, entrants, iota(seeds), GroupRule::Clubs, randomSeeds, gen);
        const QByteArray where = runText(run, QStringLiteral("%1 groups of %2, %3 entrants, %4 seeds")
                                                  .arg(groups).arg(places).arg(n).arg(seeds));
        QCOMPARE(int(placed.size()), n);
        const auto snake = snakeOrder(groups, places);
        for (int k = 0; k < seeds; ++k)
            QCOMPARE((std::pair<int, int>{placed[std::size_t(k)].group, placed[std::size_t(k)].row}),
                     snake[std::size_t(k)]);

        // The seeds as the rules fix them, the others to spread by level.
        Keys keys;
        oracle::GroupCase c;
        c.places = places;
        c.held.resize(std::size_t(groups));
        c.filled.assign(std::size_t(groups), 0);
        for (int k = 0; k < seeds; ++k) {
            const GroupPlacement& p = placed[std::size_t(k)];
            c.held[std::size_t(p.group)].push_back(keys.of(entrants[std::size_t(p.entrant)]));
            ++c.filled[std::size_t(p.group)];
        }
        for (std::size_t k = std::size_t(seeds); k < placed.size(); ++k)
            c.pending.push_back(keys.of(entrants[std::size_t(placed[k].entrant)]));
        c.bound = evenShares(entrants, groups, keys);
        c.bound.erase(oracle::kAnybody);
        std::vector<int> taken(std::size_t(groups), 0);
        for (std::size_t k = std::size_t(seeds); k < placed.size(); ++k)
            ++taken[std::size_t(placed[k].group)];
        // every level filled before the next, whatever else holds
        QVERIFY2(oracle::levelFilled(c, taken), where);
        const auto count = perGroup(placed, grid, entrants, keys);
        if (oracle::groupsCanKeepApart(c)) {
            ++kept;
            QVERIFY2(evenlySpread(count, c.bound, c.held), where);
            continue;
        }
        // Not every club can be spread evenly: none holds more in one group
        // than it must while the others hold no more than they do.
        ++uneven;
        std::map<int, int> most;
        for (const auto& [at, k] : count) {
            if (at.first >= 0)
                most[at.first] = std::max(most[at.first], k);
        }
        for (const auto& [key, m] : most) {
            const auto& held = c.held;
            int fixedMost = 0;
            for (const auto& inGroup : held)
                fixedMost = std::max(fixedMost, int(std::count(inGroup.begin(), inGroup.end(), key)));
            if (m <= std::max(c.bound.at(key), fixedMost))
                continue;
            oracle::GroupCase fewer = c;
            for (auto& [other, b] : fewer.bound)
                b = std::max(b, most[other]);
            fewer.bound[key] = m - 1;
            QVERIFY2(!oracle::groupsCanKeepApart(fewer), where + " club " + QByteArray::number(key));
        }
    }
    QVERIFY(kept > 2500 && uneven >= 10);
}

void TestDrawSeparation::groups_sourceGroupsSpreadWheneverPossible()
{
    int kept = 0, bestKept = 0;
    for (quint32 run = 0; run < 3000; ++run) {
        SeededRandom gen(run + 600000);
        const int sources = 1 + gen.below(8), q = 1 + gen.below(3);
        const int best = gen.below(3) == 0 ? gen.below(sources + 1) : 0;
        const std::vector<DrawEntrant> entrants = qualifiers(sources, q, best);
        const int total = int(entrants.size());
        const int groups = 1 + gen.below(std::min(8, total));
        const int places = std::min(13, (total + groups - 1) / groups + gen.below(2));
        if (groups * places < total)
            continue;
        const bool randomSeeds = gen.below(2) == 1;
        const GroupGrid grid(groups, places);
        const auto placed = planGroupDraw(grid, entrants, {}, GroupRule::Sources, randomSeeds, gen);
        const QByteArray where = runText(run, QStringLiteral("%1 groups x %2, %3 best-placed into %4 groups of %5")
                                                  .arg(sources).arg(q).arg(best).arg(groups).arg(places));
        QCOMPARE(int(placed.size()), total);
        std::set<std::pair<int, int>> cells;
        for (const GroupPlacement& p : placed)
            cells.insert({p.group, p.row});
        const auto snake = snakeOrder(groups, places);
        QCOMPARE(cells, (std::set<std::pair<int, int>>(snake.begin(), snake.begin() + total)));

        // The source groups against nothing fixed; the best-placed too
        // around the winners, who fill the first rows.
        for (const bool bestApart : {false, true}) {
            Keys keys;
            keys.bestPlacedApart = bestApart;
            oracle::GroupCase c;
            c.places = places;
            c.held.resize(std::size_t(groups));
            c.filled.assign(std::size_t(groups), 0);
            c.take = snakeTake(groups, places, total);
            for (const GroupPlacement& p : placed) {
                const DrawEntrant& e = entrants[std::size_t(p.entrant)];
                if (bestApart && isGroupWinner(e)) {
                    c.held[std::size_t(p.group)].push_back(keys.of(e));
                    ++c.filled[std::size_t(p.group)];
                    --c.take[std::size_t(p.group)];
                } else {
                    c.pending.push_back(keys.of(e));
                }
            }
            c.bound = evenShares(entrants, groups, keys);
            c.bound.erase(oracle::kAnybody);
            if (!oracle::groupsCanKeepApart(c))
                continue;
            (bestApart ? bestKept : kept)++;
            QVERIFY2(evenlySpread(perGroup(placed, grid, entrants, keys), c.bound, c.held),
                     where + (bestApart ? " (best-placed)" : ""));
        }
    }
    QVERIFY(kept > 2500 && bestKept > 2500);
}

void TestDrawSeparation::groups_everySetUpNachSystem()
{
    // Every phase 1 of 2-8 groups with 2 or 3 qualifiers each, drawn "nach
    // System" into each group count that can hold them (as few places as
    // needed): a group holds two of one source group only where fewer groups
    // than qualifiers per group leave no other way, and then no more than an
    // even spread.
    int setUps = 0;
    for (int sources = 2; sources <= 8; ++sources) {
        for (int q = 2; q <= 3; ++q) {
            const std::vector<DrawEntrant> entrants = qualifiers(sources, q);
            const int total = int(entrants.size());
            for (int groups = 1; groups <= total; ++groups) {
                const int places = (total + groups - 1) / groups;
                if (places > 13)
                    continue;
                ++setUps;
                ScriptedRandom random;
                const GroupGrid grid(groups, places);
                const auto placed = planGroupDraw(grid, entrants, {}, GroupRule::Sources, false, random);
                const QByteArray where = QStringLiteral("%1 groups x %2 into %3 groups of %4")
                                             .arg(sources).arg(q).arg(groups).arg(places).toUtf8();
                QCOMPARE(int(placed.size()), total);
                std::map<std::pair<int, int>, int> count;
                for (const GroupPlacement& p : placed)
                    ++count[{entrants[std::size_t(p.entrant)].source, p.group}];
                const int share = oracle::evenShare(q, groups);
                for (const auto& [at, n] : count)
                    QVERIFY2(n <= share, where);
                // the winners fill the first level in list order
                for (int g = 0; g < std::min(sources, groups); ++g)
                    QCOMPARE(placed[std::size_t(g)].entrant, g);
            }
        }
    }
    QCOMPARE(setUps, 169);

    // 4 groups of 4, the top two into 2 groups of 4.
    ScriptedRandom random;
    const auto placed = planGroupDraw(GroupGrid(2, 4), qualifiers(4, 2), {}, GroupRule::Sources, false, random);
    std::set<int> e, f;
    for (const GroupPlacement& p : placed)
        (p.group == 0 ? e : f).insert(p.entrant);
    // 0-3 winners of A-D, 4-7 seconds of A-D
    QCOMPARE(e, (std::set<int>{0, 3, 5, 6}));
    QCOMPARE(f, (std::set<int>{1, 2, 4, 7}));
}

void TestDrawSeparation::ko_placedByHandThenDrawn()
{
    // Brackets of 4 and 8 where up to three entrants were placed by hand
    // (seeds on their own slot or elsewhere, others anywhere), the rest drawn
    // by each rule. Fixed before the draw: what was placed by hand and kept,
    // the seeds at their rows and the byes beside seeds. Whatever the rest is:
    // seed k on his row (seeds in order, his row not taken by a seed placed
    // by hand); every key meets itself in no more first-round matches than
    // the fewest any filling of the free slots gives (brute force); where a
    // filling keeps every key to half of it per half, the draw does.
    int runs = 0, halves = 0;
    for (quint32 run = 0; run < 6000; ++run) {
        SeededRandom gen(run + 700000);
        const int size = 4 << gen.below(2);
        const int n = size / 2 + 1 + gen.below(size / 2);
        const int clubCount = 1 + gen.below(3);
        const KoRule rule = std::array{KoRule::Plain, KoRule::Clubs, KoRule::Sources}[std::size_t(gen.below(3))];
        std::vector<DrawEntrant> all;
        for (int i = 0; i < n; ++i) {
            if (rule == KoRule::Sources)
                all.push_back(gen.below(4) == 0 ? bestPlaced(i) : qualifier(gen.below(clubCount + 1), gen.below(3)));
            else
                all.push_back(club(gen.below(4) == 0 ? QString() : QStringLiteral("Verein %1").arg(gen.below(clubCount))));
        }
        // The group winners lead a later phase's list; they are its seeds.
        std::stable_partition(all.begin(), all.end(), [&](const DrawEntrant& e) { return isGroupWinner(e); });
        const int seeds = rule == KoRule::Sources ? int(std::count_if(all.begin(), all.end(), isGroupWinner))
                                                  : gen.below(std::min(n, size / 2) + 1);
        const bool randomSeeds = gen.below(2) == 1, randomByes = gen.below(2) == 1;
        const std::vector<int> positions = seedPositions(size);
        const int rows = std::min(seeds, int(positions.size()));

        std::vector<KoSlot> bracket = emptyBracket(size);
        std::vector<bool> byHand(std::size_t(n), false);
        for (int h = gen.below(4); h > 0; --h) {
            const int e = gen.below(n);
            int s = gen.below(size);
            if (e < rows && gen.below(2) == 0)
                s = positions[std::size_t(e)] - 1;
            if (byHand[std::size_t(e)] || bracket[std::size_t(s)].kind != KoSlot::Kind::Empty)
                continue;
            byHand[std::size_t(e)] = true;
            bracket[std::size_t(s)] = {KoSlot::Kind::Entrant, all[std::size_t(e)], e < seeds ? e : -1};
        }
        std::vector<DrawEntrant> entrants;
        std::vector<int> index(std::size_t(n), -1);
        for (int e = 0; e < n; ++e) {
            if (!byHand[std::size_t(e)]) {
                index[std::size_t(e)] = int(entrants.size());
                entrants.push_back(all[std::size_t(e)]);
            }
        }
        std::vector<int> seedsByRow;
        for (int k = 0; k < seeds; ++k)
            seedsByRow.push_back(index[std::size_t(k)]);
        SeededRandom random(run);
        const KoPlan plan = planKnockoutDraw(
            {bracket, entrants, seedsByRow, positions, rule, randomSeeds, randomByes}, random);
        const QByteArray where = runText(run, QStringLiteral("%1 slots, %2 entrants, %3 seeds, rule %4")
                                                  .arg(size).arg(n).arg(seeds).arg(int(rule)));
        QVERIFY2(plan.undrawn.empty() && plan.unplacedSlots.empty(), where);
        for (int k = 0; k < rows && !randomSeeds; ++k) {
            const int s = positions[std::size_t(k)] - 1;
            if (!byHand[std::size_t(k)] && bracket[std::size_t(s)].seedRow < 0)
                QVERIFY2(plan.bracket[std::size_t(s)] == (KoFill{KoFill::From::Entrant, seedsByRow[std::size_t(k)]}),
                         where);
        }

        // Keys: the byes 0, clubs or source groups (Plain: nobody is kept apart).
        Keys keys;
        keys.bestPlacedApart = rule == KoRule::Sources;
        const auto keyOf = [&](const DrawEntrant& e) {
            return rule == KoRule::Plain && !e.bye ? oracle::kAnybody : keys.of(e);
        };
        const auto isSeedSlot = [&](int s) {
            for (int k = 0; k < rows; ++k) {
                if (positions[std::size_t(k)] - 1 == s)
                    return true;
            }
            return false;
        };
        std::vector<int> got, fixed;
        std::map<int, int> pending;
        for (int s = 0; s < size; ++s) {
            const KoFill& f = plan.bracket[std::size_t(s)];
            const KoSlot& before = bracket[std::size_t(s)];
            int key = 0;
            if (f.from == KoFill::From::Entrant)
                key = keyOf(entrants[std::size_t(f.index)]);
            else if (f.from == KoFill::From::Kept)
                key = keyOf(before.who);
            else if (f.from == KoFill::From::Slot)
                key = keyOf(bracket[std::size_t(f.index)].who);
            got.push_back(key);
            const KoSlot& partner = bracket[std::size_t(partnerSlot(s))];
            const bool seeded = f.from == KoFill::From::Entrant && isSeedSlot(s) &&
                                std::count(seedsByRow.begin(), seedsByRow.end(), f.index) > 0;
            const bool besideSeed = f.from == KoFill::From::Bye && !randomByes &&
                                    (isSeedSlot(partnerSlot(s)) || partner.seedRow >= 0);
            if (f.from == KoFill::From::Kept || seeded || besideSeed)
                fixed.push_back(key);
            else {
                fixed.push_back(oracle::kFree);
                ++pending[key];
            }
        }
        if (std::count(fixed.begin(), fixed.end(), oracle::kFree) > 10)
            continue;
        ++runs;
        std::map<int, int> pairs, total;
        std::map<int, std::pair<int, int>> halfRoom;
        bool someMustMeet = false;
        for (const int key : got)
            ++total[key];
        for (const auto& [key, count] : pending) {
            if (key < 0)
                continue;
            pairs[key] = oracle::fewestPairs(fixed, key, count);
            someMustMeet = someMustMeet || (pairs[key] > 0 && key != 0);
            QVERIFY2(oracle::pairsOf(got, key) <= oracle::pairsOf(fixed, key) + pairs[key], where);
            if (key != 0 && total[key] >= 2) {
                const int share = (total[key] + 1) / 2;
                halfRoom[key] = {std::max(share, inHalf(fixed, key, true)) - inHalf(fixed, key, true),
                                 std::max(share, inHalf(fixed, key, false)) - inHalf(fixed, key, false)};
            }
        }
        std::vector<int> cells = fixed;
        if (someMustMeet || !oracle::bracketWithin(cells, pending, pairs, halfRoom))
            continue;
        ++halves;
        for (const auto& entry : halfRoom) {
            const int key = entry.first, share = (total[key] + 1) / 2;
            QVERIFY2(inHalf(got, key, true) <= std::max(share, inHalf(fixed, key, true)) &&
                         inHalf(got, key, false) <= std::max(share, inHalf(fixed, key, false)),
                     where + " key " + QByteArray::number(key));
        }
    }
    QVERIFY(runs > 4000 && halves > 1000);
}

void TestDrawSeparation::cases()
{
    // A knock-out of 4: seed 1 of club B, seed 2 of club A, one more of each.
    const DrawEntrant a = club(QStringLiteral("A")), b = club(QStringLiteral("B"));
    const std::vector<DrawEntrant> four{b, a, b, a};
    // 2 groups of 3 qualifiers and 1 best-placed into 8 slots.
    const std::vector<DrawEntrant> seven = qualifiers(2, 3, 1);
    for (quint32 seed = 0; seed < 200; ++seed) {
        for (const bool randomSeeds : {false, true}) {
            Keys keys;
            SeededRandom r1(seed);
            const KoPlan p1 = planKnockoutDraw(
                {emptyBracket(4), four, iota(2), seedPositions(4), KoRule::Clubs, randomSeeds, false}, r1);
            QVERIFY(!clashInBracket(p1, four, keys));
            SeededRandom r2(seed);
            const KoPlan p2 = planKnockoutDraw(
                {emptyBracket(8), seven, {}, seedPositions(8), KoRule::Sources, randomSeeds, false}, r2);
            QVERIFY(!clashInBracket(p2, seven, keys));
        }
    }

    // A knock-out of 8: seeds of clubs B, A, C, A and A, B, A to draw. A
    // cannot be kept apart (one A-A match is needed), which must not let
    // it meet itself twice nor B meet B.
    const DrawEntrant c = club(QStringLiteral("C"));
    const std::vector<DrawEntrant> tooManyA{b, a, c, a, a, b, a};
    for (quint32 seed = 0; seed < 50; ++seed) {
        SeededRandom random(seed);
        const KoPlan plan = planKnockoutDraw(
            {emptyBracket(8), tooManyA, iota(4), seedPositions(8), KoRule::Clubs, false, false}, random);
        Keys keys;
        const std::vector<int> got = finalKeys(plan, tooManyA, keys);
        QCOMPARE(oracle::pairsOf(got, keys.of(a)), 1);
        QCOMPARE(oracle::pairsOf(got, keys.of(b)), 0);
    }

    // 2 groups of 3, 5 entrants, seed 2 of club "03" as one unseeded player;
    // "01" and "07" one each: the player of "03" goes to group A.
    const std::vector<DrawEntrant> five{club(QStringLiteral("05")), club(QStringLiteral("03")),
                                        club(QStringLiteral("03")), club(QStringLiteral("01")),
                                        club(QStringLiteral("07"))};
    for (quint32 seed = 0; seed < 50; ++seed) {
        SeededRandom random(seed);
        const auto placed = planGroupDraw(GroupGrid(2, 3), five, iota(2), GroupRule::Clubs, false, random);
        const auto g = groupOf(placed, 5);
        QCOMPARE(g[1], 1);
        QCOMPARE(g[2], 0);
    }
}

QTEST_GUILESS_MAIN(TestDrawSeparation)
#include "test_draw_separation.moc"
