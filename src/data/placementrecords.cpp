#include "data/placementrecords.h"

#include "data/matchrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "platform/apperror.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace bw {

namespace {

int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

const QString kMatchColumns =
    QStringLiteral("spielnummer,SID1,SID2,spieler1,spieler2,siegerSID,verliererSID,in_planung,begonnen,beendet");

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
    const SqlParams k{{s("k"), kid}};
    numbers.storedPlatz = intOr(scalar(db, s("SELECT MAX(platz) FROM Spielplan WHERE KID=:k AND phase=4"), k), 0);
    numbers.m = intOr(scalar(db, s("SELECT MAX(spielnummer) FROM Spielplan WHERE KID=:k AND phase<4"), k), 0);
    QSqlQuery q = execute(db, s("SELECT MAX(spielnummer), MAX(gruppe) FROM Spielplan WHERE KID=:k"), k);
    if (q.next()) {
        numbers.maxMatch = intOr(q.value(0), 0);
        numbers.maxGroup = intOr(q.value(1), 0);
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

bool groupHasFinishedMatch(const QSqlDatabase& db, int kid, int gid)
{
    return !scalar(db,
                   s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND gruppe=:g AND beendet<>0 "
                     "AND SID1<>-1 AND SID2<>-1"),
                   {{s("k"), kid}, {s("g"), gid}})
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

void deletePlacementMatches(const QSqlDatabase& db, int kid)
{
    const SqlParams k{{s("k"), kid}};
    execute(db,
            s("DELETE FROM Teamspiele WHERE KID=:k AND spielnummer IN "
              "(SELECT spielnummer FROM Spielplan WHERE KID=:k AND phase=4)"),
            k);
    execute(db, s("DELETE FROM Spielplan WHERE KID=:k AND phase=4"), k);
}

int maxMatchNumber(const QSqlDatabase& db, int kid)
{
    return intOr(scalar(db, s("SELECT MAX(spielnummer) FROM Spielplan WHERE KID=:k"), {{s("k"), kid}}), 0);
}

namespace {

// Where a slot's entrant comes from: the winner or loser of a match, or a
// place of a group (or of a best-placed list).
struct SlotSource {
    int match = -1;
    bool winner = false;
    int gid = -1;
    int pos = -1;
    bool operator==(const SlotSource&) const = default;
};

std::optional<SlotSource> sourceOf(int parentspiel, bool parentsieger, int parentGID, int parentpos)
{
    if (parentspiel > 0)
        return SlotSource{parentspiel, parentsieger, -1, -1};
    if (parentGID != -1 && parentpos >= 0)
        return SlotSource{-1, false, parentGID, parentpos};
    return std::nullopt;
}

struct FedMatch {
    int spielnummer = 0;
    int gruppe = -1;
    std::array<int, 2> sids{-1, -1};
    std::array<std::optional<SlotSource>, 2> sides;
};

// Any place of group `gid`: who won or lost one of its matches.
constexpr int kAnyPlace = -2;

bool feeds(const std::optional<SlotSource>& slot, const SlotSource& source)
{
    if (!slot)
        return false;
    if (source.pos == kAnyPlace)
        return slot->match < 0 && slot->gid == source.gid;
    return *slot == source;
}

// The matches below the placement matches with the sources of their slots.
QList<FedMatch> readFedMatches(const QSqlDatabase& db, int kid)
{
    QList<FedMatch> rows;
    QSqlQuery q = execute(db,
                          s("SELECT spielnummer,parentspiel1,parentsieger1,parentGID1,parentpos1,"
                            "parentspiel2,parentsieger2,parentGID2,parentpos2,gruppe,SID1,SID2 FROM Spielplan "
                            "WHERE KID=:k AND phase<4"),
                          {{s("k"), kid}});
    while (q.next()) {
        FedMatch row;
        row.spielnummer = q.value(0).toInt();
        row.gruppe = intOr(q.value(9), -1);
        row.sids = {intOr(q.value(10), -1), intOr(q.value(11), -1)};
        for (int side = 0; side < 2; ++side) {
            const int c = 1 + 4 * side;
            row.sides[size_t(side)] = sourceOf(intOr(q.value(c), -1), intOr(q.value(c + 1), 0) != 0,
                                               intOr(q.value(c + 2), -1), intOr(q.value(c + 3), -1));
        }
        rows << row;
    }
    return rows;
}

// The group of a group match's winner or loser, or of a group place; -1 for
// another source.
int groupOf(const QList<FedMatch>& rows, const SlotSource& source)
{
    if (source.match < 0)
        return source.gid >= 0 ? source.gid : -1;
    for (const FedMatch& row : rows) {
        if (row.spielnummer == source.match)
            return row.gruppe;
    }
    return -1;
}

// Whether two matches have a side in common: the same entrant, or the same
// source of an entrant still to come.
bool shareASide(const QList<FedMatch>& rows, int m1, int m2)
{
    const auto find = [&](int n) {
        return std::find_if(rows.begin(), rows.end(), [n](const FedMatch& row) { return row.spielnummer == n; });
    };
    const auto r1 = find(m1);
    const auto r2 = find(m2);
    if (r1 == rows.end() || r2 == rows.end())
        return false;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            if (r1->sids[size_t(i)] > 0 && r1->sids[size_t(i)] == r2->sids[size_t(j)])
                return true;
            if (r1->sids[size_t(i)] <= 0 && r1->sides[size_t(i)] && r1->sides[size_t(i)] == r2->sides[size_t(j)])
                return true;
        }
    }
    return false;
}

// Every match the entrant of `from` can play after it: those its slot feeds,
// and on from each of them as its winner or as its loser; a group match's
// winner or loser goes on from any place of his group.
QSet<int> reach(const QList<FedMatch>& rows, const SlotSource& from)
{
    QSet<int> reached;
    QList<SlotSource> todo{from};
    while (!todo.isEmpty()) {
        const SlotSource source = todo.takeLast();
        if (source.match > 0) {
            if (const int g = groupOf(rows, source); g >= 0)
                todo << SlotSource{-1, false, g, kAnyPlace};
        }
        for (const FedMatch& row : rows) {
            if (reached.contains(row.spielnummer) || (!feeds(row.sides[0], source) && !feeds(row.sides[1], source)))
                continue;
            reached.insert(row.spielnummer);
            todo << SlotSource{row.spielnummer, true, -1, -1} << SlotSource{row.spielnummer, false, -1, -1};
        }
    }
    return reached;
}

// Whether one entrant can come to stand on both slots, whatever the results:
// the same source; the winner or loser of a group match and another of that
// group's matches or places; or a match the other source's entrant can play.
bool mayBeOneEntrant(const QList<FedMatch>& rows, const SlotSource& a, const SlotSource& b)
{
    if (a == b)
        return true;
    if (a.match > 0 && a.match == b.match)
        return false; // the winner and the loser of one match
    const int groupA = groupOf(rows, a);
    if (groupA >= 0 && groupA == groupOf(rows, b)) {
        if (a.match > 0 && b.match > 0)
            return shareASide(rows, a.match, b.match);
        if (a.match > 0 || b.match > 0)
            return true; // a player of the group can end on any place of it
    }
    return (b.match > 0 && reach(rows, a).contains(b.match)) || (a.match > 0 && reach(rows, b).contains(a.match));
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
    {
        // Nor sources one entrant can reach both of.
        const int other = side == 1 ? 2 : 1;
        QSqlQuery q = execute(db,
                              s("SELECT parentspiel%1,parentsieger%1,parentGID%1,parentpos%1 FROM Spielplan "
                                "WHERE KID=:k AND spielnummer=:n")
                                  .arg(other),
                              {{s("k"), kid}, {s("n"), spielnummer}});
        const std::optional<SlotSource> mine =
            sourceOf(value.parentspiel, value.parentsieger, value.parentGID, value.parentpos);
        const std::optional<SlotSource> theirs =
            q.next() ? sourceOf(intOr(q.value(0), -1), intOr(q.value(1), 0) != 0, intOr(q.value(2), -1),
                                intOr(q.value(3), -1))
                     : std::nullopt;
        if (mine && theirs && mayBeOneEntrant(readFedMatches(db, kid), *mine, *theirs))
            throw SameEntrant(kMaySameEntrant);
    }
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
