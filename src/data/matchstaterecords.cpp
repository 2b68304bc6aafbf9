#include "data/matchstaterecords.h"

#include "data/serverdriver.h"
#include "data/sql.h"

#include <QSet>
#include <QSqlQuery>

#include <utility>

namespace bw {

namespace {

// A side whose group (parentGID) still has a match to play between two named
// sides, as the group end counts it. The groups still playing are found once
// for the statement, not once for each of its rows: a class of 32 groups has a
// slot from a group on each side of every first-round match of its bracket.
QString awaitsGroup(const char* side)
{
    const QString parent = s("parentGID") + QLatin1String(side);
    return s("(") + parent + s(">=0 AND ") + parent +
           s(" IN (SELECT g.gruppe FROM Spielplan g WHERE g.KID=:k AND g.gruppe>=0 AND g.beendet=0 AND "
             "g.spieler1<>'' AND g.spieler2<>''))");
}

// The columns of a row.
const QString kColumns =
    QStringLiteral("SELECT spielnummer,phase,gruppe,SID1,SID2,spieler1,spieler2,in_planung,begonnen,beendet,an_platte,"
                   "schiri,ergebnis,satz1,satz2,satz3,satz4,satz5,satz6,satz7,satz8,satz9,"
                   "CASE WHEN %1 OR %2 THEN 1 ELSE 0 END FROM Spielplan ")
        .arg(awaitsGroup("1"), awaitsGroup("2"));

int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

// The result and the sets of the row the query stands on, from its column `first`.
void readResult(const QSqlQuery& q, int first, MatchStateRow& r)
{
    r.ergebnis = q.value(first).toString();
    for (int k = 0; k < 9; ++k) {
        const QVariant set = q.value(first + 1 + k);
        if (!set.isNull())
            r.saetze[size_t(k)] = set.toInt();
    }
}

// The rows read, each with whether it awaits a group.
QList<MatchStateRow> readRows(QSqlQuery& q)
{
    QList<MatchStateRow> rows;
    while (q.next()) {
        MatchStateRow r;
        r.spielnummer = q.value(0).toInt();
        r.phase = intOr(q.value(1), 0);
        r.gruppe = intOr(q.value(2), -1);
        r.sid1 = intOr(q.value(3), 0);
        r.sid2 = intOr(q.value(4), 0);
        r.spieler1 = q.value(5).toString();
        r.spieler2 = q.value(6).toString();
        r.inPlanung = intOr(q.value(7), 0) != 0;
        r.begonnen = intOr(q.value(8), 0) != 0;
        r.beendet = intOr(q.value(9), 0) != 0;
        r.anPlatte = q.value(10).toString();
        r.schiri = q.value(11).toString();
        readResult(q, 12, r);
        r.awaitsGroup = q.value(22).toInt() != 0;
        rows.append(r);
    }
    return rows;
}

} // namespace

QList<MatchStateRow> readMatchStateRows(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db, kColumns + s("WHERE KID=:k ORDER BY spielnummer"), {{s("k"), kid}});
    return readRows(q);
}

QList<MatchStateRow> readOpenMatchRows(const QSqlDatabase& db, int kid, std::optional<int> phase)
{
    const QString open = s("WHERE KID=:k AND in_planung=0 AND begonnen=0 AND beendet=0");
    QSqlQuery q = phase ? execute(db, kColumns + open + s(" AND phase=:p ORDER BY spielnummer"),
                                  {{s("k"), kid}, {s("p"), *phase}})
                        : execute(db, kColumns + open + s(" ORDER BY spielnummer"), {{s("k"), kid}});
    return readRows(q);
}

namespace {

// What the plan keeps of a row, by match number. Every match of the class not
// finished is among the rows of a read of the whole class, so the groups still
// playing are found in them (playingGroups) instead of by a look at the
// class's matches for each row.
Statement stateRowsRead(const QString& where, SqlParams params)
{
    return {s("SELECT spielnummer,phase,gruppe,SID1,SID2,in_planung,begonnen,beendet,parentGID1,parentGID2,"
              "CASE WHEN gruppe>=0 AND beendet=0 AND spieler1<>'' AND spieler2<>'' THEN 1 ELSE 0 END,"
              "an_platte,schiri,ergebnis,satz1,satz2,satz3,satz4,satz5,satz6,satz7,satz8,satz9 "
              "FROM Spielplan WHERE KID=:k AND ") +
                where + s(" ORDER BY spielnummer"),
            std::move(params)};
}

} // namespace

Statement matchStateRowsRead(int kid)
{
    return stateRowsRead(s("1=1"), {{s("k"), kid}});
}

Statement changedMatchRowsRead(int kid, int spielnummer, int gruppe, bool groupEnded)
{
    // One statement whatever the result, prepared once: a group that no row
    // has (-2) stands for none. A group that ends may end its phase, whose
    // best-placed list (-3) goes on with it.
    constexpr int kNone = -2;
    return stateRowsRead(s("(spielnummer=:n OR gruppe=:g OR parentspiel1=:n OR parentspiel2=:n OR "
                           "(:e=1 AND (parentGID1 IN (:g,-3) OR parentGID2 IN (:g,-3))) OR "
                           "(beendet=0 AND (in_planung<>0 OR begonnen<>0)))"),
                         {{s("k"), kid},
                          {s("n"), spielnummer},
                          {s("g"), gruppe >= 0 ? gruppe : kNone},
                          {s("e"), gruppe >= 0 && groupEnded ? 1 : 0}});
}

QList<MatchStateRead> matchStateReads(QSqlQuery& rows)
{
    QList<MatchStateRead> read;
    const IntColumns number(rows);
    while (rows.next()) {
        MatchStateRead m;
        MatchStateRow& r = m.row;
        r.spielnummer = number(0, 0);
        r.phase = number(1, 0);
        r.gruppe = number(2, -1);
        r.sid1 = number(3, 0);
        r.sid2 = number(4, 0);
        r.inPlanung = number(5, 0) != 0;
        r.begonnen = number(6, 0) != 0;
        r.beendet = number(7, 0) != 0;
        m.slotGroups = {number(8, -1), number(9, -1)};
        m.groupPlays = number(10, 0) != 0;
        if (!r.open()) {
            r.anPlatte = rows.value(11).toString();
            r.schiri = rows.value(12).toString();
        }
        if (r.beendet)
            readResult(rows, 13, r);
        read.append(m);
    }
    return read;
}

QSet<int> playingGroups(const QList<MatchStateRead>& rows)
{
    QSet<int> playing;
    for (const MatchStateRead& m : rows)
        if (m.groupPlays)
            playing.insert(m.row.gruppe);
    return playing;
}

void markAwaitingGroups(QList<MatchStateRead>& rows, const QSet<int>& playing)
{
    for (MatchStateRead& m : rows) {
        const auto [first, second] = m.slotGroups;
        m.row.awaitsGroup = (first >= 0 && playing.contains(first)) || (second >= 0 && playing.contains(second));
    }
}

std::optional<MatchStateRow> readMatchStateRow(const QSqlDatabase& db, int kid, int spielnummer)
{
    QSqlQuery q = execute(db, kColumns + s("WHERE KID=:k AND spielnummer=:n"), {{s("k"), kid}, {s("n"), spielnummer}});
    const QList<MatchStateRow> rows = readRows(q);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front();
}

std::optional<QString> unplayableReason(const MatchStateRow& row)
{
    if (row.sid1 <= 0 || row.sid2 <= 0)
        return QStringLiteral("Die beiden Seiten von Spiel %1 stehen noch nicht fest.").arg(row.spielnummer);
    if (row.sid1 == row.sid2)
        return QStringLiteral("Beide Seiten von Spiel %1 sind derselbe Teilnehmer.").arg(row.spielnummer);
    if (row.awaitsGroup)
        return QStringLiteral("Ein Platz von Spiel %1 kommt aus einer Gruppe, die noch nicht beendet ist.")
            .arg(row.spielnummer);
    return std::nullopt;
}

} // namespace bw
