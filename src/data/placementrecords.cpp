#include "data/placementrecords.h"

#include "data/matchrecords.h"
#include "data/planrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "platform/apperror.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace bw {

namespace {

int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

const QString kMatchColumns = QStringLiteral("spielnummer,SID1,SID2,spieler1,spieler2,siegerSID,verliererSID,in_planung,"
                                             "begonnen,beendet,platz,parentspiel1,parentspiel2,ergebnis");

PlacementMatchRow matchRow(const QSqlQuery& q)
{
    PlacementMatchRow row;
    row.spielnummer = q.value(0).toInt();
    row.sid1 = intOr(q.value(1), -1);
    row.sid2 = intOr(q.value(2), -1);
    row.spieler1 = q.value(3).toString();
    row.spieler2 = q.value(4).toString();
    row.siegerSID = intOr(q.value(5), -1);
    row.verliererSID = intOr(q.value(6), -1);
    row.played = q.value(7).toInt() != 0 || q.value(8).toInt() != 0 || q.value(9).toInt() != 0;
    row.platz = intOr(q.value(10), -1);
    row.parentspiel1 = intOr(q.value(11), -1);
    row.parentspiel2 = intOr(q.value(12), -1);
    row.ergebnis = q.value(13).toString();
    return row;
}

} // namespace

PlacementSlots slotsOf(const PlacementMatchRow& row)
{
    return {row.sid1, row.spieler1, row.sid2, row.spieler2};
}

PlacementNumbers readPlacementNumbers(const QSqlDatabase& db, int kid)
{
    PlacementNumbers numbers;
    QSqlQuery q = execute(db,
                          s("SELECT MAX(CASE WHEN phase=4 THEN platz END),MAX(CASE WHEN phase<4 THEN spielnummer END),"
                            "MAX(spielnummer),MAX(gruppe) FROM Spielplan WHERE KID=:k"),
                          {{s("k"), kid}});
    if (q.next()) {
        numbers.storedPlatz = intOr(q.value(0), 0);
        numbers.m = intOr(q.value(1), 0);
        numbers.maxMatch = intOr(q.value(2), 0);
        numbers.maxGroup = intOr(q.value(3), 0);
    }
    return numbers;
}

QList<PlacementMatchRow> readPlacementMatches(const QSqlDatabase& db, int kid)
{
    QList<PlacementMatchRow> rows;
    QSqlQuery q = execute(db, s("SELECT ") + kMatchColumns + s(" FROM Spielplan WHERE KID=:k AND phase=4 ORDER BY spielnummer"),
                          {{s("k"), kid}});
    while (q.next())
        rows << matchRow(q);
    QHash<int, MatchWork> work;
    for (const WorkedMatch& m : readWorkedMatches(db, kid, 4))
        work.insert(m.spielnummer, m.work);
    for (PlacementMatchRow& row : rows)
        row.work = work.value(row.spielnummer, MatchWork::None);
    return rows;
}

std::optional<PlacementMatchRow> readMatchOfPlacement(const QSqlDatabase& db, int kid, int spielnummer)
{
    QSqlQuery q = execute(db, s("SELECT ") + kMatchColumns + s(" FROM Spielplan WHERE KID=:k AND spielnummer=:n"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    if (!q.next())
        return std::nullopt;
    return matchRow(q);
}

bool groupHasEnded(const QSqlDatabase& db, int kid, int gid)
{
    const SqlParams g{{s("k"), kid}, {s("g"), gid}};
    const bool played = !scalar(db,
                                s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND gruppe=:g AND beendet<>0 "
                                  "AND SID1<>-1 AND SID2<>-1"),
                                g)
                             .isNull();
    return played
           && scalar(db,
                     s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND gruppe=:g AND beendet=0 "
                       "AND spieler1<>'' AND spieler2<>''"),
                     g)
                  .isNull();
}

std::optional<GroupRankHolder> readGroupRankHolder(const QSqlDatabase& db, int kid, int gid, int pos)
{
    QSqlQuery q = execute(db, s("SELECT SID, bez FROM Tabellen WHERE KID=:k AND GID=:g AND pos=:p"),
                          {{s("k"), kid}, {s("g"), gid}, {s("p"), pos}});
    if (!q.next())
        return std::nullopt;
    return GroupRankHolder{intOr(q.value(0), -1), q.value(1).toString()};
}

void deletePlacementMatch(const QSqlDatabase& db, int kid, int spielnummer)
{
    const SqlParams n{{s("k"), kid}, {s("n"), spielnummer}};
    execute(db, s("DELETE FROM Teamspiele WHERE KID=:k AND spielnummer=:n"), n);
    execute(db, s("DELETE FROM Spielplan WHERE KID=:k AND spielnummer=:n AND phase=4"), n);
}

void emptyPlacementSlot(const QSqlDatabase& db, int kid, int spielnummer, int side)
{
    const SqlParams n{{s("k"), kid}, {s("n"), spielnummer}};
    execute(db,
            s("UPDATE Spielplan SET SID%1=-1, spieler%1='', parentspiel%1=-1, parentGID%1=-1, parentpos%1=-1 "
              "WHERE KID=:k AND spielnummer=:n AND phase=4")
                .arg(side),
            n);
    execute(db,
            s("UPDATE Teamspiele SET MID%1=-1, spieler%1='', parentGID%1=-1, parentpos%1=-1 WHERE KID=:k AND spielnummer=:n")
                .arg(side),
            n);
}

namespace {

// Where a slot's entrant comes from: the winner or loser of a match, a place
// of a group, or a place of the best-placed list of the phase before
// `phase`, the phase of the match the slot belongs to.
struct SlotSource {
    int match = -1;
    bool winner = false;
    int gid = -1;
    int pos = -1;
    int phase = 0; // for the best-placed list only
    bool operator==(const SlotSource&) const = default;
    bool operator<(const SlotSource& o) const
    {
        return std::tie(match, winner, gid, pos, phase) < std::tie(o.match, o.winner, o.gid, o.pos, o.phase);
    }
};

std::optional<SlotSource> sourceOf(int parentspiel, bool parentsieger, int parentGID, int parentpos, int phase)
{
    if (parentspiel > 0)
        return SlotSource{parentspiel, parentsieger, -1, -1, 0};
    if (parentGID != -1 && parentpos >= 0)
        return SlotSource{-1, false, parentGID, parentpos, parentGID == Bestplatziertenliste ? phase : 0};
    return std::nullopt;
}

// A match with the sources of its slots and the entrants they hold.
struct FedMatch {
    int spielnummer = 0;
    int phase = 0;
    std::array<int, 2> sids{-1, -1};
    std::array<std::optional<SlotSource>, 2> sides;
};

// A place of a group as drawn: its entrant, or the source of the qualifier it
// waits for.
struct GroupMember {
    int gid = -1;
    int phase = 0;
    int sid = -1;
    std::optional<SlotSource> source;
};

struct FedClass {
    QList<FedMatch> matches;
    QList<GroupMember> members;
};

// Every match of the class with the sources of its slots, the placement
// matches too (one may feed another), and the places of its groups.
FedClass readFedClass(const QSqlDatabase& db, int kid)
{
    FedClass fed;
    QSqlQuery q = execute(db,
                          s("SELECT spielnummer,parentspiel1,parentsieger1,parentGID1,parentpos1,"
                            "parentspiel2,parentsieger2,parentGID2,parentpos2,phase,SID1,SID2 FROM Spielplan "
                            "WHERE KID=:k"),
                          {{s("k"), kid}});
    while (q.next()) {
        FedMatch row;
        row.spielnummer = q.value(0).toInt();
        row.phase = intOr(q.value(9), 0);
        row.sids = {intOr(q.value(10), -1), intOr(q.value(11), -1)};
        for (int side = 0; side < 2; ++side) {
            const int c = 1 + 4 * side;
            row.sides[size_t(side)] = sourceOf(intOr(q.value(c), -1), intOr(q.value(c + 1), 0) != 0,
                                               intOr(q.value(c + 2), -1), intOr(q.value(c + 3), -1), row.phase);
        }
        fed.matches << row;
    }
    QSqlQuery g = execute(db, s("SELECT GID,phase,SID,parentGID,parentpos FROM Gruppen WHERE KID=:k"), {{s("k"), kid}});
    while (g.next()) {
        GroupMember member;
        member.gid = intOr(g.value(0), -1);
        member.phase = intOr(g.value(1), 0);
        member.sid = intOr(g.value(2), -1);
        member.source = sourceOf(-1, false, intOr(g.value(3), -1), intOr(g.value(4), -1), member.phase);
        fed.members << member;
    }
    return fed;
}

// One way an entrant comes to stand in a slot: who he is (an entrant of the
// draw) and what he must have done on the way there, each by its key: in
// match n (key n) won (1) or lost (0), in group G (key -1 - G) finished at a
// place (-1: at any), on the best-placed list of phase p (key kBestKey - p)
// at a place. Sorted by key.
struct Route {
    int sid = -1;
    std::vector<std::pair<qint64, int>> steps;
};

constexpr qint64 kBestKey = -1000000;

qint64 groupKey(int gid)
{
    return -1 - qint64(gid);
}

// The route with one step more; nothing when it already took that step
// another way (a match met twice).
std::optional<Route> with(Route route, qint64 key, int value)
{
    const auto at = std::lower_bound(route.steps.begin(), route.steps.end(), std::pair<qint64, int>{key, INT_MIN});
    if (at != route.steps.end() && at->first == key)
        return at->second == value ? std::optional<Route>(route) : std::nullopt;
    route.steps.insert(at, {key, value});
    return route;
}

// Whether one entrant can take both routes: the same entrant, no match he
// both won and lost, no group he finished at two places, no place of a
// best-placed list he holds twice.
bool together(const Route& a, const Route& b)
{
    if (a.sid != b.sid)
        return false;
    auto i = a.steps.begin();
    auto j = b.steps.begin();
    while (i != a.steps.end() && j != b.steps.end()) {
        if (i->first < j->first) {
            ++i;
        } else if (j->first < i->first) {
            ++j;
        } else {
            const bool anyPlace = i->first < 0 && i->first > kBestKey && (i->second == -1 || j->second == -1);
            if (i->second != j->second && !anyPlace)
                return false;
            ++i;
            ++j;
        }
    }
    return true;
}

// The routes by which an entrant reaches a source, followed back through
// the matches and groups of the class to the entrants of the draw.
class Routes {
public:
    explicit Routes(const FedClass& fed) : m_fed(fed) {}

    const QList<Route>& of(const SlotSource& source)
    {
        if (const auto known = m_known.find(source); known != m_known.end())
            return known->second;
        QList<Route> routes;
        if (m_open.insert(source).second) { // a match waiting for itself leads nowhere
            if (source.match > 0) {
                const auto row = std::find_if(m_fed.matches.begin(), m_fed.matches.end(),
                                              [&](const FedMatch& m) { return m.spielnummer == source.match; });
                if (row != m_fed.matches.end()) {
                    for (int side = 0; side < 2; ++side)
                        extend(routes, slot(row->sides[size_t(side)], row->sids[size_t(side)]), source.match,
                               source.winner ? 1 : 0);
                }
            } else if (source.gid >= 0) {
                for (const GroupMember& member : m_fed.members) {
                    if (member.gid == source.gid)
                        extend(routes, slot(member.source, member.sid), groupKey(member.gid), source.pos);
                }
            } else if (source.gid == Bestplatziertenliste) {
                // Any place of a group of the phase before.
                for (const GroupMember& member : m_fed.members) {
                    if (member.phase != source.phase - 1)
                        continue;
                    QList<Route> inGroup;
                    extend(inGroup, slot(member.source, member.sid), groupKey(member.gid), -1);
                    extend(routes, inGroup, kBestKey - source.phase, source.pos);
                }
            }
            m_open.erase(source);
        }
        return m_known.emplace(source, routes).first->second;
    }

private:
    // The routes to a slot: its source's, or its own entrant's from the draw.
    QList<Route> slot(const std::optional<SlotSource>& source, int sid)
    {
        if (source)
            return of(*source);
        if (sid > 0)
            return {Route{sid, {}}};
        return {};
    }
    static void extend(QList<Route>& into, const QList<Route>& routes, qint64 key, int value)
    {
        for (const Route& route : routes) {
            if (std::optional<Route> longer = with(route, key, value))
                into << *longer;
        }
    }

    const FedClass& m_fed;
    std::map<SlotSource, QList<Route>> m_known;
    std::set<SlotSource> m_open;
};

// Whether one entrant can come to stand on both slots, whatever the results:
// the same source, or two routes one entrant can take both of (a winner of
// a match and a loser of a match he goes on to, a group's place and a winner
// of its matches, two matches of a group with a player in common, the winner
// of a placement match and a source of one of its sides).
bool mayBeOneEntrant(Routes& routes, const SlotSource& a, const SlotSource& b)
{
    if (a == b)
        return true;
    QHash<int, QList<Route>> bySid;
    for (const Route& y : routes.of(b))
        bySid[y.sid] << y;
    for (const Route& x : routes.of(a)) {
        for (const Route& y : bySid.value(x.sid)) {
            if (together(x, y))
                return true;
        }
    }
    return false;
}

// Whether the two sides of match n can be one entrant.
bool mayPairOneEntrant(const FedClass& fed, Routes& routes, int spielnummer)
{
    for (const FedMatch& row : fed.matches) {
        if (row.spielnummer == spielnummer)
            return row.sides[0] && row.sides[1] && mayBeOneEntrant(routes, *row.sides[0], *row.sides[1]);
    }
    return false;
}

// The matches the winner or the loser of match n goes on to, and on from them.
QSet<int> after(const QList<FedMatch>& rows, int n)
{
    QSet<int> reached;
    QList<int> todo{n};
    while (!todo.isEmpty()) {
        const int from = todo.takeLast();
        for (const FedMatch& row : rows) {
            if (reached.contains(row.spielnummer))
                continue;
            const bool fed = std::any_of(row.sides.begin(), row.sides.end(), [from](const auto& side) {
                return side && side->match == from;
            });
            if (fed) {
                reached.insert(row.spielnummer);
                todo << row.spielnummer;
            }
        }
    }
    return reached;
}

// Refuses (SameEntrant) side `side` of match n taking `source`: a match
// cannot wait for itself or for a match that comes after it, and neither
// match n nor any match it leads into, however many matches lie between,
// may then be one whose two sides one entrant can fill. A match that could
// already before is left to the organiser.
void refuseOneEntrantOnBothSides(const QSqlDatabase& db, int kid, int n, int side,
                                 const std::optional<SlotSource>& source, const QString& text)
{
    const FedClass before = readFedClass(db, kid);
    FedClass fed = before;
    const auto target = std::find_if(fed.matches.begin(), fed.matches.end(),
                                     [n](const FedMatch& row) { return row.spielnummer == n; });
    if (target == fed.matches.end())
        return;
    target->sides[size_t(side - 1)] = source;
    target->sids[size_t(side - 1)] = -1;
    const QSet<int> later = after(fed.matches, n);
    if (source && source->match > 0 && (source->match == n || later.contains(source->match)))
        throw SameEntrant(kWaitsForItself.arg(text));
    Routes now(fed);
    if (mayPairOneEntrant(fed, now, n))
        throw SameEntrant(kMaySameEntrant);
    Routes then(before);
    QList<int> fedOn(later.begin(), later.end());
    std::sort(fedOn.begin(), fedOn.end());
    for (const int m : fedOn) {
        if (m != n && mayPairOneEntrant(fed, now, m) && !mayPairOneEntrant(before, then, m))
            throw SameEntrant(kMaySameEntrantLater.arg(m));
    }
}

} // namespace


bool sameEntrant(const PlacementSlotValue& value, int otherId, const QString& otherText)
{
    if (value.id > 0)
        return value.id == otherId;
    return value.id == -1 && otherId == -1 && !value.text.isEmpty() && value.text == otherText;
}

void writePlacementSlot(const QSqlDatabase& db, int kid, int spielnummer, int side, const PlacementSlotValue& value,
                        const PlacementSlots& shown)
{
    Transaction transaction(db);
    lockClassMatches(db, kid);
    // Every writer of a match's slots holds the class's lock: what is read
    // here stays until the commit.
    const std::optional<PlacementMatchRow> row = readMatchOfPlacement(db, kid, spielnummer);
    if (!row || row->played || slotsOf(*row) != shown)
        throw StaleRecord::changed(QStringLiteral("Das Spiel %1").arg(spielnummer));
    if (sameEntrant(value, side == 1 ? row->sid2 : row->sid1, side == 1 ? row->spieler2 : row->spieler1))
        throw SameEntrant();
    // Nor sources one entrant can reach both of, here or in a match this one feeds.
    refuseOneEntrantOnBothSides(db, kid, spielnummer, side,
                                sourceOf(value.parentspiel, value.parentsieger, value.parentGID, value.parentpos, 4),
                                value.text);
    const QString sql = side == 1
        ? s("UPDATE Spielplan SET SID1=:id, spieler1=:t, parentspiel1=:ps, parentsieger1=:psg, parentGID1=:pg, parentpos1=:pp "
            "WHERE KID=:k AND spielnummer=:n AND phase=4 AND in_planung=0 AND begonnen=0 AND beendet=0")
        : s("UPDATE Spielplan SET SID2=:id, spieler2=:t, parentspiel2=:ps, parentsieger2=:psg, parentGID2=:pg, parentpos2=:pp "
            "WHERE KID=:k AND spielnummer=:n AND phase=4 AND in_planung=0 AND begonnen=0 AND beendet=0");
    QSqlQuery q = execute(db, sql,
                          {{s("id"), value.id},
                           {s("t"), value.text},
                           {s("ps"), value.parentspiel},
                           {s("psg"), value.parentsieger},
                           {s("pg"), value.parentGID},
                           {s("pp"), value.parentpos},
                           {s("k"), kid},
                           {s("n"), spielnummer}});
    if (q.numRowsAffected() != 1)
        throw StaleRecord::changed(QStringLiteral("Das Spiel %1").arg(spielnummer));
    // The games of a team match hold its teams too: the team dialog shows
    // the teams and line-ups of the games, and a placeholder is filled in
    // them when its match is recorded.
    execute(db,
            s("UPDATE Teamspiele SET MID%1=:id, spieler%1=:t, parentGID%1=:pg, parentpos%1=:pp "
              "WHERE KID=:k AND spielnummer=:n")
                .arg(side),
            {{s("id"), value.id},
             {s("t"), value.text},
             {s("pg"), value.parentGID},
             {s("pp"), value.parentpos},
             {s("k"), kid},
             {s("n"), spielnummer}});
    transaction.commit();
}

} // namespace bw
