/*
 * Ranks a group's entrants and stores their new positions. Stored rows become tabellenitem
 * entries, which are sorted by rankKeys. Runs with equal keys are parted by the balance of their
 * direct results, recursively, and whatever stays equal is marked as a tie. rankAndStore ties this
 * to the database: it reads the groups, ranks each one with rows, turns the ranking into position
 * changes and writes those changes inside a transaction under the class's match lock. It then
 * returns the rows in their new order. The counter builders supply the numbers the keys use, and
 * checkedOrder validates a resolver's reordering of the marked ties.
 */
#include "results/standings.h"

#include "data/classkind.h"
#include "data/matchrecords.h"
#include "data/transaction.h"
#include "platform/apperror.h"
#include "results/scoremodel.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace bw {

StandingsCounters tabellenitem::counters() const
{
    StandingsCounters c;
    c.spielanzahl = spielanzahl;
    c.matchegewonnen = matchegewonnen;
    c.matcheverloren = matcheverloren;
    c.spielegewonnen = spielegewonnen;
    c.spieleverloren = spieleverloren;
    c.saetzegewonnen = saetzegewonnen;
    c.saetzeverloren = saetzeverloren;
    c.punktegewonnen = punktegewonnen;
    c.punkteverloren = punkteverloren;
    return c;
}

tabellenitem itemOf(const StandingsRow& row)
{
    tabellenitem item;
    const StandingsCounters& c = row.counters;
    item.spielanzahl = c.spielanzahl;
    item.SID = row.sid;
    item.pos = row.pos;
    item.matchegewonnen = c.matchegewonnen;
    item.matcheverloren = c.matcheverloren;
    item.punktegewonnen = c.punktegewonnen;
    item.punkteverloren = c.punkteverloren;
    item.spielegewonnen = c.spielegewonnen;
    item.spieleverloren = c.spieleverloren;
    item.saetzegewonnen = c.saetzegewonnen;
    item.saetzeverloren = c.saetzeverloren;
    item.bez = row.bez;
    item.gid = row.gid;
    return item;
}

// std::array compares lexicographically, so an earlier key decides and later ones only break
// equality. For example, 3 won 1 lost (diff 2, won 3) ranks above 2:0 (diff 2, won 2) on the
// second key. In the non-team array the trailing zeros never decide anything.
std::array<int, 8> rankKeys(const tabellenitem& i, bool team)
{
    if (team)
        return {i.matchegewonnen - i.matcheverloren, i.matchegewonnen, i.spielegewonnen - i.spieleverloren,
                i.spielegewonnen,                    i.saetzegewonnen - i.saetzeverloren, i.saetzegewonnen,
                i.punktegewonnen - i.punkteverloren, i.punktegewonnen};
    return {i.spielegewonnen - i.spieleverloren, i.spielegewonnen, i.saetzegewonnen - i.saetzeverloren,
            i.saetzegewonnen,                    i.punktegewonnen - i.punkteverloren, i.punktegewonnen,
            0,                                   0};
}

namespace {

using Items = QList<tabellenitem>;

// Every entry of the run gets the same tie number, and nextTie is then advanced, so each run
// marked within one ranking call carries its own number.
void markTie(Items& list, qsizetype begin, qsizetype end, int& nextTie)
{
    for (qsizetype i = begin; i < end; ++i) {
        list[i].farbe = kMarkiert;
        list[i].tie = nextTie;
    }
    ++nextTie;
}

// Orders list[begin, end), entrants equal in their keys, by the balance of
// their matches among themselves, again within every smaller set it leaves
// equal; marks what it cannot part.
void orderByDirectResults(Items& list, qsizetype begin, qsizetype end, const QList<DirectResult>& results,
                          int& nextTie)
{
    // A set of fewer than two entries has nothing to part, which also ends the recursion for
    // singletons.
    if (end - begin < 2)
        return;
    QSet<int> members;
    for (qsizetype i = begin; i < end; ++i)
        members.insert(list[i].SID);
    // Only matches with both sides inside the current set count. For example, if A beat B, B beat
    // C and A beat C, the balances are A +2, B 0 and C −2. Members without such matches read as 0
    // through value().
    QHash<int, int> balance;
    for (const DirectResult& r : results) {
        if (r.winner != r.loser && members.contains(r.winner) && members.contains(r.loser)) {
            ++balance[r.winner];
            --balance[r.loser];
        }
    }
    // The stable sort keeps the incoming order among entries with equal balance, so old or
    // hand-set positions survive.
    std::stable_sort(list.begin() + begin, list.begin() + end, [&](const tabellenitem& a, const tabellenitem& b) {
        return balance.value(a.SID) > balance.value(b.SID);
    });
    // After the descending sort, equal first and last balances mean every balance is equal.
    // Recursing on the same set would never shrink it, so the whole set is marked as one tie here.
    if (balance.value(list[begin].SID) == balance.value(list[end - 1].SID)) {
        markTie(list, begin, end, nextTie);
        return;
    }
    // Each run of equal balance is strictly smaller than the current set and is reranked by its
    // own members' matches only, so balances are recomputed per subset.
    for (qsizetype start = begin; start < end;) {
        qsizetype stop = start + 1;
        while (stop < end && balance.value(list[stop].SID) == balance.value(list[start].SID))
            ++stop;
        orderByDirectResults(list, start, stop, results, nextTie);
        start = stop;
    }
}

// Sorts by the keys, keeping the given order among equals, and hands each run
// of equal entries to `equal(begin, end)`.
template <typename Equal>
Items sortByKeys(Items list, bool team, Equal equal)
{
    // Marks from an earlier ranking are cleared, so only ties found in this call are marked.
    for (tabellenitem& item : list) {
        item.farbe = 0;
        item.tie = -1;
    }
    // Equal keys keep the given order: old positions for a group, group order for candidates.
    std::stable_sort(list.begin(), list.end(), [team](const tabellenitem& a, const tabellenitem& b) {
        return rankKeys(a, team) > rankKeys(b, team);
    });
    // Runs of identical keys are found by comparing each entry with the run's first. Runs of
    // length one are not passed on.
    for (qsizetype start = 0; start < list.size();) {
        qsizetype stop = start + 1;
        while (stop < list.size() && rankKeys(list[stop], team) == rankKeys(list[start], team))
            ++stop;
        if (stop - start > 1)
            equal(list, start, stop);
        start = stop;
    }
    // pos is assigned only after the equal callbacks have reordered entries inside their runs.
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i].pos = int(i);
    return list;
}

} // namespace

Items rankGroup(Items entrants, bool team, const QList<DirectResult>& results, const QHash<int, int>& drawOrder)
{
    // Who has played nothing has no result to be ranked by: among themselves
    // they take the places the draw gave them.
    QList<qsizetype> idle;
    // Entrants with no matches are permuted only among their own indices. For example, if idle
    // entries sit at indices 1 and 3 with draw positions 5 and 2, index 1 receives the one drawn
    // 2. An entrant missing from drawOrder falls back to its old pos.
    for (qsizetype i = 0; i < entrants.size(); ++i) {
        if (entrants[i].spielanzahl == 0)
            idle.append(i);
    }
    Items inDrawOrder;
    for (const qsizetype i : idle)
        inDrawOrder.append(entrants[i]);
    std::stable_sort(inDrawOrder.begin(), inDrawOrder.end(), [&](const tabellenitem& a, const tabellenitem& b) {
        return drawOrder.value(a.SID, a.pos) < drawOrder.value(b.SID, b.pos);
    });
    for (qsizetype k = 0; k < idle.size(); ++k)
        entrants[idle[k]] = inDrawOrder[k];
    // Tie numbers start at 0 for each group ranked.
    int nextTie = 0;
    return sortByKeys(std::move(entrants), team, [&](Items& list, qsizetype begin, qsizetype end) {
        orderByDirectResults(list, begin, end, results, nextTie);
    });
}

Items rankCandidates(Items candidates, bool team)
{
    int nextTie = 0;
    // Candidates come from different groups, so there are no direct results to use: every equal
    // run becomes a tie at once.
    return sortByKeys(std::move(candidates), team,
                      [&](Items& list, qsizetype begin, qsizetype end) { markTie(list, begin, end, nextTie); });
}

bool hasTies(const Items& ranked)
{
    return std::any_of(ranked.begin(), ranked.end(), [](const tabellenitem& i) { return i.marked(); });
}

QList<DirectResult> directResults(const QList<GroupMatch>& matches)
{
    QList<DirectResult> results;
    for (const GroupMatch& m : matches) {
        // Only finished matches that name both a winner and a loser count as direct results.
        if (m.beendet && m.siegerSID > -1 && m.verliererSID > -1)
            results.append({m.siegerSID, m.verliererSID});
    }
    return results;
}

StandingsCounters countersOf(int sid, const QList<GroupMatch>& matches, const StandingsCounters& base)
{
    // Everything starts at zero except the team-match pair, which is carried over from base.
    StandingsCounters c;
    c.matchegewonnen = base.matchegewonnen;
    c.matcheverloren = base.matcheverloren;
    for (const GroupMatch& m : matches) {
        // Unfinished matches, matches the entrant is not in, and matches of an entrant against
        // itself are skipped.
        if (!m.beendet || (m.sid1 != sid && m.sid2 != sid) || m.sid1 == m.sid2)
            continue;
        if (m.siegerSID != sid && m.verliererSID != sid)
            continue; // finished without an outcome that names the entrant
        const bool first = m.sid1 == sid;
        ++c.spielanzahl;
        if (m.siegerSID == sid)
            ++c.spielegewonnen;
        else
            ++c.spieleverloren;
        // A result text that does not read as "a:b" adds no sets, but the match still counts as
        // played and won or lost.
        if (const std::optional<Ergebnis> result = readErgebnis(m.ergebnis)) {
            c.saetzegewonnen += first ? result->saetze1 : result->saetze2;
            c.saetzeverloren += first ? result->saetze2 : result->saetze1;
        }
        // Points come from the stored sets from side 1's viewpoint and are swapped for side 2. For
        // example, sets +7 and −9 give side 1 11+9=20 and side 2 7+11=18, so an entrant on side 2
        // gains 18 won and 20 lost.
        const SetPoints points = matchPoints(m.saetze);
        c.punktegewonnen += first ? points.side1 : points.side2;
        c.punkteverloren += first ? points.side2 : points.side1;
    }
    return c;
}

StandingsCounters teamCountersOf(int mid, const QList<GroupMatch>& matches)
{
    StandingsCounters c;
    for (const GroupMatch& m : matches) {
        if (!m.beendet || (m.sid1 != mid && m.sid2 != mid) || m.sid1 == m.sid2)
            continue;
        if (m.siegerSID != mid && m.verliererSID != mid)
            continue;
        const bool first = m.sid1 == mid;
        // add credits the pair as won and lost from the team's side, swapping them when the team
        // is side 2.
        const auto add = [first](int& won, int& lost, int side1, int side2) {
            won += first ? side1 : side2;
            lost += first ? side2 : side1;
        };
        ++c.spielanzahl;
        if (m.siegerSID == mid)
            ++c.matchegewonnen;
        else
            ++c.matcheverloren;
        // Games come from the team match's own result. Sets and points are then summed over every
        // stored game, each read from team 1's side.
        if (const std::optional<Ergebnis> games = readErgebnis(m.ergebnis))
            add(c.spielegewonnen, c.spieleverloren, games->saetze1, games->saetze2);
        for (const GameScore& game : m.spiele) {
            if (const std::optional<Ergebnis> sets = readErgebnis(game.ergebnis))
                add(c.saetzegewonnen, c.saetzeverloren, sets->saetze1, sets->saetze2);
            const SetPoints points = matchPoints(game.saetze);
            add(c.punktegewonnen, c.punkteverloren, points.side1, points.side2);
        }
    }
    return c;
}

QList<PositionChange> positionChanges(const QList<StandingsRow>& rows, const Items& ranked)
{
    // Maps each entrant's SID to its index in the ranked list.
    QHash<int, int> newPos;
    for (qsizetype i = 0; i < ranked.size(); ++i)
        newPos.insert(ranked[i].SID, int(i));
    QList<PositionChange> changes;
    // Rows without an entrant take the places after all ranked entries, in their read order. For
    // example, with 3 ranked entries, two empty rows get positions 3 and 4.
    int next = int(ranked.size());
    for (const StandingsRow& row : rows) {
        const int pos = row.sid > -1 ? newPos.value(row.sid, -1) : next++;
        // A row naming an entrant that the ranking does not contain is refused with AppError.
        if (pos < 0)
            throw AppError(QStringLiteral("Der Tabelleneintrag %1 fehlt in der Rangfolge.").arg(row.bez));
        // Only rows whose position actually changes produce a change.
        if (pos != row.pos)
            changes.append({row.sid, row.pos, pos});
    }
    return changes;
}

bool isTeamClass(const QSqlDatabase& db, int kid)
{
    // A class whose system cannot be read counts as not a team class.
    const std::optional<int> system = readClassSystem(db, kid);
    return system && classKindOf(*system) == ClassKind::Team;
}

namespace {

// What ranking the groups first .. first + count - 1 finds: the positions
// that change in each, by group id, and every row of those groups as read;
// what they rank by is read once for them all.
struct Ranking {
    QMap<int, QList<PositionChange>> changes;
    QHash<int, QList<StandingsRow>> rows;
};

Ranking rankGroups(const QSqlDatabase& db, int kid, int first, int count, const KnownOfGroups* known = nullptr)
{
    // Whatever known supplies is used; rows are read only when known has none. Without known,
    // everything is read in one call.
    GroupsToRank groups;
    if (known) {
        groups.rows = known->rows ? *known->rows : readGroupsRows(db, kid, first, count);
        groups.drawOrder = known->drawOrder;
        groups.team = known->team;
    } else {
        groups = readGroupsToRank(db, kid, first, count);
    }
    Ranking ranking;
    QList<int> ranked;
    // Groups whose rows all lack an entrant are not ranked, but their rows are still returned.
    for (auto it = groups.rows.cbegin(); it != groups.rows.cend(); ++it) {
        if (std::any_of(it->begin(), it->end(), [](const StandingsRow& row) { return row.sid > -1; }))
            ranked.append(it.key());
    }
    if (!ranked.isEmpty()) {
        // Outcomes are read once for all the groups, and only when some group has entrants to
        // rank.
        const QHash<int, QList<GroupMatch>> matches =
            known ? known->outcomes : readGroupsOutcomes(db, kid, first, count);
        for (const int gid : ranked) {
            const QList<StandingsRow>& rows = groups.rows[gid];
            Items entrants;
            for (const StandingsRow& row : rows) {
                if (row.sid > -1)
                    entrants.append(itemOf(row));
            }
            // Entrants are passed in the order their rows were read, which serves as the old order
            // for stable sorting.
            const QList<PositionChange> changed =
                positionChanges(rows, rankGroup(entrants, groups.team, directResults(matches.value(gid)),
                                                groups.drawOrder.value(gid)));
            if (!changed.isEmpty())
                ranking.changes.insert(gid, changed);
        }
    }
    ranking.rows = std::move(groups.rows);
    return ranking;
}

// The rows of the groups as they stand once the ranking's positions are
// stored, by group and position (rows of one position by SID), as the
// database would give them.
QList<StandingsRow> rankedRows(const Ranking& ranking)
{
    QList<StandingsRow> all;
    for (auto it = ranking.rows.cbegin(); it != ranking.rows.cend(); ++it) {
        // The changes are applied to a copy of the rows, so ranking.rows keeps the positions as
        // read.
        QList<StandingsRow> rows = *it;
        for (const PositionChange& change : ranking.changes.value(it.key())) {
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const StandingsRow& r) {
                return r.sid == change.sid && r.pos == change.oldPos;
            });
            // Marked by its new place: a later change may name the place it left.
            if (row != rows.end())
                row->pos = -1 - change.newPos;
        }
        // Decodes the marker: a stored −1 − newPos, for example −1 for newPos 0, turns back into
        // −1 − (−1) = 0.
        for (StandingsRow& row : rows) {
            if (row.pos < 0)
                row.pos = -1 - row.pos;
        }
        all += rows;
    }
    // Sorted by group, then position, then SID, so rows sharing a position have a fixed order.
    std::sort(all.begin(), all.end(), [](const StandingsRow& a, const StandingsRow& b) {
        return std::tie(a.gid, a.pos, a.sid) < std::tie(b.gid, b.pos, b.sid);
    });
    return all;
}

QList<StandingsRow> rankAndStore(const QSqlDatabase& db, int kid, int first, int count, const KnownOfGroups* known)
{
    // Most rankings change nothing (every drawing of a plan ranks every
    // group): those take no write lock.
    if (!Transaction::active(db)) {
        // The first pass reads without a lock. When changes exist, or a transaction is already
        // open, the groups are ranked again below from fresh reads under the lock, and known is
        // not used there.
        Ranking ranking = rankGroups(db, kid, first, count, known);
        if (ranking.changes.isEmpty())
            return rankedRows(ranking);
    }
    Ranking ranking;
    inTransaction(db, [&] {
        // The lock is taken before reading, so the ranking and the writes it leads to rest on the
        // same data.
        lockClassMatches(db, kid);
        ranking = rankGroups(db, kid, first, count);
        for (auto it = ranking.changes.cbegin(); it != ranking.changes.cend(); ++it)
            writePositions(db, kid, it.key(), *it);
    });
    return rankedRows(ranking);
}

} // namespace

void Tabelle_Rechnen(const QSqlDatabase& db, int KID, int GID)
{
    // A single group is a range of count 1; the returned rows are discarded.
    Tabelle_Rechnen(db, KID, GID, 1);
}

QList<StandingsRow> Tabelle_Rechnen(const QSqlDatabase& db, int KID, int firstGID, int count)
{
    return rankAndStore(db, KID, firstGID, count, nullptr);
}

QList<StandingsRow> Tabelle_Rechnen(const QSqlDatabase& db, int KID, int firstGID, int count,
                                    const KnownOfGroups& known)
{
    return rankAndStore(db, KID, firstGID, count, &known);
}

Items checkedOrder(const Items& ranked, const Items& answer)
{
    const auto refuse = [] { throw AppError(QStringLiteral("Die Reihenfolge der Tabellenplätze ist ungültig.")); };
    // An answer with a different number of entries is refused.
    if (answer.size() != ranked.size())
        refuse();
    Items ordered;
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        // Each answered entry must match a ranked entry by SID.
        const auto found = std::find_if(ranked.begin(), ranked.end(),
                                        [&](const tabellenitem& r) { return r.SID == answer[i].SID; });
        if (found == ranked.end())
            refuse();
        // An entry may only take the place of an entry of its own tie.
        const tabellenitem& place = ranked[i];
        // An entry off its own place must be marked and share the tie number of the place it
        // takes. An unmarked place has tie −1, so a marked entry can never take it.
        if (found->SID != place.SID && (!found->marked() || found->tie != place.tie))
            refuse();
        ordered.append(*found);
        // The entry's pos is set to its new place in the answer.
        ordered.last().pos = int(i);
    }
    // Duplicates would pass the per-place check, so the answered SIDs must all be distinct.
    QSet<int> seen;
    for (const tabellenitem& item : ordered)
        seen.insert(item.SID);
    if (seen.size() != ordered.size())
        refuse();
    return ordered;
}

} // namespace bw
