/*
 * Reads and writes a class's group standings (Tabellen), the group draw (Gruppen), the matches
 * (Spielplan) and the games of team matches (Teamspiele), each table filtered by KID. Some reads
 * come as a Statement plus a reader for its rows, so a caller can run the statements in a batch of
 * its own (groupToRankReads with groupToRankOf, groupsRowsRead with groupsRowsOf); the others run
 * a single query through execute. Every row reader takes columns by index, in the order of its
 * column list, so a list and its reader must change together. sendOn writes the entrants of a
 * group's places into the matches, draw rows and standings rows those places feed, and reports
 * matches no longer open that keep another entrant.
 */
#include "data/standingsrecords.h"

#include "data/classkind.h"
#include "data/matchrecords.h"
#include "data/serverdriver.h"
#include "data/transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace bw {

namespace {

// This order fixes the indices standingsRow reads, from GID at 0 to phase at 15, and
// groupsToRankOf counts its commas to find the columns appended after it.
const char* const kStandingsColumns =
    "GID,pos,SID,bez,spielanzahl,matchegewonnen,matcheverloren,spielegewonnen,spieleverloren,"
    "saetzegewonnen,saetzeverloren,punktegewonnen,punkteverloren,parentGID,parentpos,phase";

// Reads the current row of a query whose first sixteen columns are kStandingsColumns; SID,
// parentGID and parentpos are given -1 as number's second argument, the value the queries here
// exclude with SID>-1, and the counters are given 0.
StandingsRow standingsRow(const QSqlQuery& q)
{
    const IntColumns number(q);
    StandingsRow row;
    row.gid = number(0, 0);
    row.pos = number(1, 0);
    row.sid = number(2, -1);
    row.bez = q.value(3).toString();
    StandingsCounters& c = row.counters;
    c.spielanzahl = number(4, 0);
    c.matchegewonnen = number(5, 0);
    c.matcheverloren = number(6, 0);
    c.spielegewonnen = number(7, 0);
    c.spieleverloren = number(8, 0);
    c.saetzegewonnen = number(9, 0);
    c.saetzeverloren = number(10, 0);
    c.punktegewonnen = number(11, 0);
    c.punkteverloren = number(12, 0);
    row.parentGID = number(13, -1);
    row.parentpos = number(14, -1);
    row.phase = number(15, 0);
    return row;
}

const char* const kMatchColumns =
    "spielnummer,SID1,SID2,spieler1,spieler2,beendet,siegerSID,verliererSID,ergebnis,"
    "satz1,satz2,satz3,satz4,satz5,satz6,satz7,satz8,satz9,gruppe,phase";

// Reads a row selected with kMatchColumns: satz1 to satz9 are at indices 9 to 17, so gruppe is 18
// and phase 19.
GroupMatch groupMatch(const QSqlQuery& q)
{
    const IntColumns number(q);
    GroupMatch m;
    m.spielnummer = number(0, 0);
    m.sid1 = number(1, -1);
    m.sid2 = number(2, -1);
    m.spieler1 = q.value(3).toString();
    m.spieler2 = q.value(4).toString();
    m.beendet = number(5, 0) != 0;
    m.siegerSID = number(6, -1);
    m.verliererSID = number(7, -1);
    m.ergebnis = q.value(8).toString();
    for (int i = 0; i < 9; ++i) {
        // A NULL set leaves that element of saetze as the GroupMatch constructor made it.
        if (!q.isNull(9 + i))
            m.saetze[size_t(i)] = number(9 + i, 0);
    }
    m.gruppe = number(18, -1);
    m.phase = number(19, 0);
    return m;
}

} // namespace

// Rows of one group in place order; rows that share a pos are ordered by SID, so the order is the
// same on every read.
QList<StandingsRow> readGroupStandings(const QSqlDatabase& db, int kid, int gid)
{
    QSqlQuery q = execute(db,
                          s("SELECT ") + s(kStandingsColumns) +
                              s(" FROM Tabellen WHERE KID=:k AND GID=:g ORDER BY pos,SID"),
                          {{s("k"), kid}, {s("g"), gid}});
    QList<StandingsRow> rows;
    while (q.next())
        rows.append(standingsRow(q));
    return rows;
}

// Maps each entrant's SID to his place in the group's draw; empty draw rows (SID -1) are left out,
// and a repeated SID keeps the last row read.
QHash<int, int> readDrawOrder(const QSqlDatabase& db, int kid, int gid)
{
    QSqlQuery q = execute(db, s("SELECT SID,pos FROM Gruppen WHERE KID=:k AND GID=:g AND SID>-1"),
                          {{s("k"), kid}, {s("g"), gid}});
    QHash<int, int> order;
    while (q.next())
        order.insert(q.value(0).toInt(), q.value(1).toInt());
    return order;
}

namespace {

// The statement of readGroupsToRank and what it reads.
Statement groupsToRankRead(int kid, int first, int count)
{
    // An entrant has one place in his group's draw; rows without one join none.
    static const QString sql = [] {
        // Each standings column gets the t. prefix because Gruppen also has KID, GID, SID and pos;
        // the text is built once and shared by every call.
        QStringList columns;
        for (const QString& column : s(kStandingsColumns).split(u','))
            columns << s("t.") + column;
        // The class system comes from a subquery bound to :c, which carries the same kid as :k, so
        // it arrives on every row without a second query.
        return s("SELECT ") + columns.join(u',') +
               s(",g.pos,(SELECT system FROM Turnierklassen WHERE KID=:c) FROM Tabellen t "
                 "LEFT JOIN Gruppen g ON g.KID=t.KID AND g.GID=t.GID AND g.SID=t.SID AND t.SID>-1 "
                 "WHERE t.KID=:k AND t.GID>=:a AND t.GID<:b ORDER BY t.GID,t.pos,t.SID");
    }();
    // GIDs run from first up to, but not including, first+count: first 3 and count 2 read groups 3
    // and 4.
    return {sql, {{s("c"), kid}, {s("k"), kid}, {s("a"), first}, {s("b"), first + count}}};
}

// Takes the query by value and groups the rows by GID; drawOrder gets an entry only where the join
// found a draw row.
GroupsToRank groupsToRankOf(QSqlQuery q)
{
    GroupsToRank read;
    // Sixteen columns have fifteen commas, so drawn is 16, the index of g.pos, and the class
    // system is at 17.
    const int drawn = int(s(kStandingsColumns).count(u',') + 1);
    while (q.next()) {
        const StandingsRow row = standingsRow(q);
        read.rows[row.gid].append(row);
        if (!q.value(drawn).isNull())
            read.drawOrder[row.gid].insert(row.sid, q.value(drawn).toInt());
        // Every row carries the same subquery value, so the last row decides; with no rows, team
        // keeps the GroupsToRank default.
        read.team = classKindOf(q.value(drawn + 1)) == ClassKind::Team;
    }
    return read;
}

} // namespace

GroupsToRank readGroupsToRank(const QSqlDatabase& db, int kid, int first, int count)
{
    const Statement read = groupsToRankRead(kid, first, count);
    return groupsToRankOf(execute(db, read.sql, read.params));
}

// Kept apart from groupsRowsOf so a caller can run this read among its own statements and then
// pass the query back.
Statement groupsRowsRead(int kid, int first, int count)
{
    return {s("SELECT ") + s(kStandingsColumns) +
                s(" FROM Tabellen WHERE KID=:k AND GID>=:a AND GID<:b ORDER BY GID,pos,SID"),
            {{s("k"), kid}, {s("a"), first}, {s("b"), first + count}}};
}

QHash<int, QList<StandingsRow>> groupsRowsOf(QSqlQuery& q)
{
    QHash<int, QList<StandingsRow>> rows;
    while (q.next()) {
        StandingsRow row = standingsRow(q);
        rows[row.gid].append(std::move(row));
    }
    return rows;
}

QHash<int, QList<StandingsRow>> readGroupsRows(const QSqlDatabase& db, int kid, int first, int count)
{
    const Statement read = groupsRowsRead(kid, first, count);
    QSqlQuery q = execute(db, read.sql, read.params);
    return groupsRowsOf(q);
}

// Entrants at position pos in every group of the phase, ordered by group and then SID; empty rows
// are left out.
QList<StandingsRow> readPlacedAt(const QSqlDatabase& db, int kid, int phase, int pos)
{
    QSqlQuery q = execute(db,
                          s("SELECT ") + s(kStandingsColumns) +
                              s(" FROM Tabellen WHERE KID=:k AND phase=:ph AND pos=:p AND SID>-1 ORDER BY GID,SID"),
                          {{s("k"), kid}, {s("ph"), phase}, {s("p"), pos}});
    QList<StandingsRow> rows;
    while (q.next())
        rows.append(standingsRow(q));
    return rows;
}

namespace {

Statement groupMatchesRead(int kid, int gid)
{
    return {s("SELECT ") + s(kMatchColumns) + s(" FROM Spielplan WHERE KID=:k AND gruppe=:g ORDER BY spielnummer"),
            {{s("k"), kid}, {s("g"), gid}}};
}

QList<GroupMatch> groupMatchesOf(QSqlQuery q)
{
    QList<GroupMatch> matches;
    while (q.next())
        matches.append(groupMatch(q));
    return matches;
}

} // namespace

QList<GroupMatch> readGroupMatches(const QSqlDatabase& db, int kid, int gid)
{
    const Statement read = groupMatchesRead(kid, gid);
    return groupMatchesOf(execute(db, read.sql, read.params));
}

GroupToRank readGroupToRank(const QSqlDatabase& db, int kid, int gid)
{
    // executeReads returns results in the order of groupToRankReads: the matches first, then the
    // standings.
    std::vector<QSqlQuery> read = executeReads(db, groupToRankReads(kid, gid));
    return groupToRankOf(std::move(read[0]), std::move(read[1]));
}

QList<Statement> groupToRankReads(int kid, int gid)
{
    // A count of 1 narrows the ranged read to the single group gid, so one group reuses
    // groupsToRankRead's statement and reader.
    return {groupMatchesRead(kid, gid), groupsToRankRead(kid, gid, 1)};
}

GroupToRank groupToRankOf(QSqlQuery matches, QSqlQuery rows)
{
    return {groupMatchesOf(std::move(matches)), groupsToRankOf(std::move(rows)), false, std::nullopt};
}

// Only finished matches with both winner and loser known, listed per group in number order; each
// carries its number, group, winner and loser, and its other fields are default-constructed.
QHash<int, QList<GroupMatch>> readGroupsOutcomes(const QSqlDatabase& db, int kid, int first, int count)
{
    QSqlQuery q = execute(db,
                          s("SELECT spielnummer,gruppe,siegerSID,verliererSID FROM Spielplan WHERE KID=:k AND "
                            "gruppe>=:a AND gruppe<:b AND beendet<>0 AND siegerSID>-1 AND verliererSID>-1 "
                            "ORDER BY spielnummer"),
                          {{s("k"), kid}, {s("a"), first}, {s("b"), first + count}});
    QHash<int, QList<GroupMatch>> groups;
    while (q.next()) {
        GroupMatch match;
        match.spielnummer = q.value(0).toInt();
        match.gruppe = q.value(1).toInt();
        match.beendet = true;
        match.siegerSID = q.value(2).toInt();
        match.verliererSID = q.value(3).toInt();
        groups[match.gruppe].append(match);
    }
    return groups;
}

namespace {

const char* const kGameColumns = "spielnummer,nummer,ergebnis,satz1,satz2,satz3,satz4,satz5,satz6,satz7,satz8,satz9";

// Leaves spielnummer unset, since the caller matches on column 0; the sets start at index 3, and a
// NULL set keeps the default element of saetze.
GameScore gameScore(const QSqlQuery& q)
{
    GameScore g;
    g.nummer = q.value(1).toInt();
    g.ergebnis = q.value(2).toString();
    for (int i = 0; i < 9; ++i) {
        const QVariant v = q.value(3 + i);
        if (!v.isNull())
            g.saetze[size_t(i)] = v.toInt();
    }
    return g;
}

} // namespace

// Appends each game to every match in `matches` with the same number, in game order because rows
// come sorted by nummer; games whose match is not in the list are dropped. Each row scans the
// whole list, so the cost grows with games times matches. :k appears twice and is bound once.
void readGroupGames(const QSqlDatabase& db, int kid, int gid, QList<GroupMatch>& matches)
{
    QSqlQuery q = execute(db,
                          s("SELECT ") + s(kGameColumns) +
                              s(" FROM Teamspiele WHERE KID=:k AND spielnummer IN "
                                "(SELECT spielnummer FROM Spielplan WHERE KID=:k AND gruppe=:g) "
                                "ORDER BY spielnummer,nummer"),
                          {{s("k"), kid}, {s("g"), gid}});
    while (q.next()) {
        const int spielnummer = q.value(0).toInt();
        for (GroupMatch& m : matches) {
            if (m.spielnummer == spielnummer)
                m.spiele.append(gameScore(q));
        }
    }
}

QList<GameScore> readMatchGames(const QSqlDatabase& db, int kid, int spielnummer)
{
    QSqlQuery q = execute(db,
                          s("SELECT ") + s(kGameColumns) +
                              s(" FROM Teamspiele WHERE KID=:k AND spielnummer=:n ORDER BY nummer"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    QList<GameScore> games;
    while (q.next())
        games.append(gameScore(q));
    return games;
}

std::optional<GroupMatch> readGroupMatch(const QSqlDatabase& db, int kid, int spielnummer)
{
    QSqlQuery q = execute(db, s("SELECT ") + s(kMatchColumns) + s(" FROM Spielplan WHERE KID=:k AND spielnummer=:n"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    // Only the first row counts; no row gives nullopt.
    if (!q.next())
        return std::nullopt;
    return groupMatch(q);
}

QList<int> openMatchesOfPhase(const QSqlDatabase& db, int kid, int phase)
{
    // Unfinished matches of the phase whose two player names are both non-empty, so matches still
    // waiting for an entrant are left out.
    QSqlQuery q = execute(db,
                          s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND phase=:p AND beendet=0 "
                            "AND spieler1<>'' AND spieler2<>'' ORDER BY spielnummer"),
                          {{s("k"), kid}, {s("p"), phase}});
    QList<int> numbers;
    while (q.next())
        numbers.append(q.value(0).toInt());
    return numbers;
}

std::optional<int> readClassSystem(const QSqlDatabase& db, int kid)
{
    const QVariant v = scalar(db, s("SELECT system FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}});
    // A NULL system gives nullopt.
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

QList<Statement> positionWrites(int kid, int gid, const QList<PositionChange>& changes)
{
    // Rows without an entrant are told apart by their old position; they pass
    // through -1000 - new position so that none is found twice.
    constexpr int kParked = -1000;
    QList<Statement> writes;
    bool parked = false;
    for (const PositionChange& c : changes) {
        // A row with an entrant is unique by SID, so it moves straight to its new position.
        if (c.sid > -1) {
            writes.append({s("UPDATE Tabellen SET pos=:p WHERE KID=:k AND GID=:g AND SID=:s"),
                           {{s("p"), c.newPos}, {s("k"), kid}, {s("g"), gid}, {s("s"), c.sid}}});
        } else {
            // Matching on the old pos picks out one empty row. Parking it below -1000 means a
            // later change whose old pos equals this new position cannot pick the same row again.
            writes.append({s("UPDATE Tabellen SET pos=:p WHERE KID=:k AND GID=:g AND SID=:s AND pos=:old"),
                           {{s("p"), kParked - c.newPos}, {s("k"), kid}, {s("g"), gid}, {s("s"), c.sid},
                            {s("old"), c.oldPos}}});
            parked = true;
        }
    }
    // Unparks with pos = -1000 - pos: new position 2, parked at -1002, becomes -1000 - (-1002) =
    // 2, and new position 0, parked at exactly -1000, is caught by the <=.
    if (parked)
        writes.append({s("UPDATE Tabellen SET pos=:base-pos WHERE KID=:k AND GID=:g AND pos<=:base"),
                       {{s("base"), kParked}, {s("k"), kid}, {s("g"), gid}}});
    return writes;
}

void writePositions(const QSqlDatabase& db, int kid, int gid, const QList<PositionChange>& changes)
{
    if (changes.isEmpty())
        return;
    // All writes go through one inTransaction call, so parking and unparking belong to the same
    // transaction; an empty list opens none.
    inTransaction(db, [&] { executeAll(db, positionWrites(kid, gid, changes)); });
}

// pos is written only when given, so without it the row keeps its position; the row is found by
// KID, GID and SID.
Statement countersWrite(int kid, int gid, int sid, const StandingsCounters& c, std::optional<int> pos)
{
    SqlParams params{{s("n"), c.spielanzahl},
                     {s("mg"), c.matchegewonnen},
                     {s("mv"), c.matcheverloren},
                     {s("sg"), c.spielegewonnen},
                     {s("sv"), c.spieleverloren},
                     {s("ag"), c.saetzegewonnen},
                     {s("av"), c.saetzeverloren},
                     {s("pg"), c.punktegewonnen},
                     {s("pv"), c.punkteverloren},
                     {s("k"), kid},
                     {s("g"), gid},
                     {s("s"), sid}};
    if (pos)
        params.insert(s("p"), *pos);
    return {s("UPDATE Tabellen SET spielanzahl=:n,matchegewonnen=:mg,matcheverloren=:mv,spielegewonnen=:sg,"
              "spieleverloren=:sv,saetzegewonnen=:ag,saetzeverloren=:av,punktegewonnen=:pg,punkteverloren=:pv") +
                (pos ? s(",pos=:p") : QString()) + s(" WHERE KID=:k AND GID=:g AND SID=:s"),
            params};
}

void writeCounters(const QSqlDatabase& db, int kid, int gid, int sid, const StandingsCounters& c,
                   std::optional<int> pos)
{
    const Statement write = countersWrite(kid, gid, sid, c, pos);
    // No transaction is opened here for the single update.
    execute(db, write.sql, write.params);
}

namespace {

// The slots and places fed by the places of `parentGID` (places[pos] the
// entrant of place pos), within `phase` when it is above 0. A few statements
// for all of them: one read of the slots kept, one write per side (with
// their games in a team class), one per table of places. With `fed`, the
// matches fed as the caller read them in its transaction, the writes alone,
// what they do known from those.
SendOnResult sendOn(const QSqlDatabase& db, int kid, int parentGID, const QList<PlaceEntrant>& places, int phase,
                    bool team, const QList<FedMatch>* fed = nullptr)
{
    SendOnResult result;
    // With no places, nothing is read or written.
    if (places.isEmpty())
        return result;
    // A phase of 0 or below adds no phase filter; sendOnPlaces always passes 0.
    const QString phaseFilter = phase > 0 ? s(" AND phase=:ph") : QString();
    SqlParams where{{s("k"), kid}, {s("g"), parentGID}};
    if (phase > 0)
        where.insert(s("ph"), phase);
    // Each place index is bound as its own parameter (:p0 = 0, :p1 = 1, ...), so three places give
    // IN (:p0,:p1,:p2); the CASE branches below reuse these parameters.
    QStringList positions;
    for (int pos = 0; pos < places.size(); ++pos) {
        positions << s(":p") + QString::number(pos);
        where.insert(s("p") + QString::number(pos), pos);
    }
    const QString in = s(" IN (") + positions.join(u',') + s(")");
    // What fills a slot of a knock-out match or of a group match.
    const auto slotFor = [&](int pos, bool groupMatch) {
        // An empty place fills a group match with leererPlatz and an empty name, and a knock-out
        // match with Freilos and kFreilosText.
        const PlaceEntrant& entrant = places[pos];
        if (entrant.sid > -1)
            return entrant;
        return groupMatch ? PlaceEntrant{leererPlatz, QStringLiteral("")} : PlaceEntrant{Freilos, kFreilosText};
    };
    // A match is open only if it is not planned, begun or finished.
    const QString open = s(" AND in_planung=0 AND begonnen=0 AND beendet=0");
    const auto fedBy = [&](const QString& n) {
        // Selects matches whose side n is fed by one of the places of parentGID.
        return s("KID=:k AND parentGID") + n + s("=:g AND parentpos") + n + in;
    };

    // A match called, running or finished keeps who plays or played it. The
    // writes below change only open matches, so these are read first, in the
    // order of place, side, knock-out before group match, and number.
    QList<Statement> statements;
    if (!fed) {
        QStringList keptReads;
        for (const QString& n : {s("1"), s("2")}) {
            // Column 2 is the literal side number, so the union keeps the sides apart; a side with
            // a NULL SID holds nobody and is skipped.
            keptReads << s("SELECT parentpos") + n + s(",") + n +
                             s(",CASE WHEN gruppe>=0 THEN 1 ELSE 0 END,spielnummer,phase,SID") + n +
                             s(" FROM Spielplan WHERE ") + fedBy(n) + phaseFilter +
                             s(" AND NOT (in_planung=0 AND begonnen=0 AND beendet=0) AND SID") + n +
                             s(" IS NOT NULL");
        }
        statements.append({keptReads.join(s(" UNION ALL ")) + s(" ORDER BY 1,2,3,4"), where});
    }

    // One write per side: a slot of a group match (gruppe 0 or above) takes
    // the value for a group match, every other one that for a knock-out.
    const QString written =
        fed ? QString() : s(" RETURNING spielnummer,SID1,SID2,CASE WHEN gruppe>=0 THEN 1 ELSE 0 END");
    // Each side's update holds two CASE chains over parentposn: group matches bind gs/gb
    // parameters, knock-out matches ks/kb. With places [sid 7, empty], a knock-out side fed by
    // place 1 gets Freilos, a group side fed by place 1 gets leererPlatz, and both get 7 from
    // place 0.
    for (const QString& n : {s("1"), s("2")}) {
        SqlParams params = where;
        QString ids[2];
        QString texts[2];
        for (const bool groupMatch : {false, true}) {
            const QString kind = groupMatch ? s("g") : s("k");
            ids[groupMatch] = s("CASE parentpos") + n;
            texts[groupMatch] = ids[groupMatch];
            for (int pos = 0; pos < places.size(); ++pos) {
                const PlaceEntrant slot = slotFor(pos, groupMatch);
                const QString p = QString::number(pos);
                ids[groupMatch] += s(" WHEN :p") + p + s(" THEN CAST(:") + kind + s("s") + p + s(" AS INTEGER)");
                texts[groupMatch] += s(" WHEN :p") + p + s(" THEN :") + kind + s("b") + p;
                params.insert(kind + s("s") + p, slot.sid);
                params.insert(kind + s("b") + p, slot.bez);
            }
            ids[groupMatch] += s(" ELSE SID") + n + s(" END");
            texts[groupMatch] += s(" ELSE spieler") + n + s(" END");
        }
        statements.append({s("UPDATE Spielplan SET SID") + n + s("=CASE WHEN gruppe>=0 THEN ") + ids[1] + s(" ELSE ") +
                               ids[0] + s(" END,spieler") + n + s("=CASE WHEN gruppe>=0 THEN ") + texts[1] +
                               s(" ELSE ") + texts[0] + s(" END WHERE ") + fedBy(n) + phaseFilter + open +
                               written,
                           params});
    }

    // Draw and standings rows fed by the places take the entrant, or leererPlatz with an empty
    // name for an empty place, in both Gruppen and Tabellen.
    SqlParams params = where;
    QString ids = s("CASE parentpos");
    QString texts = ids;
    for (int pos = 0; pos < places.size(); ++pos) {
        const PlaceEntrant& entrant = places[pos];
        const bool known = entrant.sid > -1;
        const QString p = QString::number(pos);
        ids += s(" WHEN :p") + p + s(" THEN CAST(:s") + p + s(" AS INTEGER)");
        texts += s(" WHEN :p") + p + s(" THEN :b") + p;
        params.insert(s("s") + p, known ? entrant.sid : leererPlatz);
        params.insert(s("b") + p, known ? entrant.bez : QStringLiteral(""));
    }
    for (const char* table : {"Gruppen", "Tabellen"}) {
        statements.append({s("UPDATE ") + s(table) + s(" SET SID=") + ids + s(" ELSE SID END,bez=") + texts +
                               s(" ELSE bez END WHERE KID=:k AND parentGID=:g AND parentpos") + in + phaseFilter,
                           params});
    }

    // The numbers of the matches written on each side, and the sides of
    // matches called, running or finished that wait for a place.
    QList<int> numbers[2];
    struct Held {
        int pos, side;
        bool groupMatch;
        int spielnummer, phase, sid;
    };
    QList<Held> held;
    if (fed) {
        // What the writes will do, from the matches as read: each side that
        // waits for one of the places is written while its match is open,
        // else held; a knock-out match written with a bye on either side has
        // byes to settle.
        for (FedMatch m : *fed) {
            for (size_t side = 0; side < 2; ++side) {
                const int pos = m.parentpos[side];
                // A side waits here only if its parent group is parentGID, its parent position
                // indexes places and, when a phase is given, the match belongs to that phase.
                const bool waits = m.parentGID[side] == parentGID && pos >= 0 && pos < places.size() &&
                                   (phase <= 0 || m.phase == phase);
                if (!waits)
                    continue;
                // A closed side without an SID holds nobody and is skipped, just as the read skips
                // NULL SIDs.
                if (m.closed) {
                    if (m.sid[side])
                        held.append({pos, int(side), m.groupMatch, m.spielnummer, m.phase, *m.sid[side]});
                } else if (m.open) {
                    // m is a copy, so writing side 0's slot here lets the bye check on side 1 see
                    // the entrant just placed.
                    m.sid[side] = slotFor(pos, m.groupMatch).sid;
                    numbers[side] << m.spielnummer;
                    if (!m.groupMatch && (m.sid[0] == Freilos || m.sid[1] == Freilos))
                        result.byes = true;
                }
            }
        }
        // Sorted like the read's ORDER BY 1,2,3,4, so kept comes out in the same order on either
        // path.
        std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
            return std::tie(a.pos, a.side, a.groupMatch, a.spielnummer) <
                   std::tie(b.pos, b.side, b.groupMatch, b.spielnummer);
        });
    } else {
        // The list puts the read before the writes: done[0] is the read, done[1] and done[2] hold
        // the RETURNING rows of sides 1 and 2, and the rest are the table writes.
        std::vector<QSqlQuery> done = executeReads(db, statements);
        for (QSqlQuery& q = done[0]; q.next();) {
            // Column 1 is the side as 1 or 2, turned here into index 0 or 1.
            held.append({q.value(0).toInt(), q.value(1).toInt() - 1, q.value(2).toInt() == 1, q.value(3).toInt(),
                         q.value(4).toInt(), q.value(5).toInt()});
        }
        for (const int side : {0, 1}) {
            QSqlQuery& changed = done[size_t(side) + 1];
            while (changed.next()) {
                numbers[side] << changed.value(0).toInt();
                // A bye written, or an entrant written beside one: that
                // knock-out match is decided now and the byes are to be settled.
                if (changed.value(3).toInt() == 0 &&
                    (changed.value(1).toInt() == Freilos || changed.value(2).toInt() == Freilos))
                    result.byes = true;
            }
        }
        // These statements have all run; clearing leaves only the team writes for executeAll.
        statements.clear();
    }
    // A held side keeps its entrant; one the place did not go to is told.
    for (const Held& h : held) {
        // The held SID is compared with what the write would have put there, so an unchanged slot
        // is not reported.
        const PlaceEntrant slot = slotFor(h.pos, h.groupMatch);
        if (h.sid != slot.sid)
            result.kept.append({h.spielnummer, h.phase, parentGID, h.pos, h.sid, slot});
    }
    // The games of every match fed, so that each of them can start.
    for (const int side : {0, 1}) {
        // Only team classes have Teamspiele rows to copy into, and a side with no match written
        // has nothing to copy.
        if (!team || numbers[side].isEmpty())
            continue;
        const QString n = QString::number(side + 1);
        // %1 takes the column name; the subquery copies the value now stored in the match, so
        // these writes must follow the Spielplan writes, which they do by coming last.
        const QString match = s("(SELECT %1 FROM Spielplan p WHERE p.KID=Teamspiele.KID AND "
                                "p.spielnummer=Teamspiele.spielnummer)");
        SqlParams values{{s("k"), kid}};
        QStringList matches;
        for (qsizetype i = 0; i < numbers[side].size(); ++i) {
            // Each match number gets its own parameter (:n0, :n1, ...), as the places do.
            matches << s(":n") + QString::number(i);
            values.insert(s("n") + QString::number(i), numbers[side][i]);
        }
        statements.append({s("UPDATE Teamspiele SET MID") + n + s("=") + match.arg(s("SID") + n) + s(",spieler") + n +
                               s("=") + match.arg(s("spieler") + n) + s(" WHERE KID=:k AND spielnummer IN (") +
                               matches.join(u',') + s(")"),
                           values});
    }
    // With fed, this runs every write in the order built; without it, only the team writes are
    // left.
    executeAll(db, statements);
    return result;
}

} // namespace

SendOnResult sendOnPlaces(const QSqlDatabase& db, int kid, int gid, const QList<PlaceEntrant>& places, bool team,
                          const QList<FedMatch>* fed)
{
    // Passes phase 0, so matches of every phase fed by the group's places are written.
    return sendOn(db, kid, gid, places, 0, team, fed);
}

SendOnResult sendOnBestPlaced(const QSqlDatabase& db, int kid, int phase, const QList<PlaceEntrant>& ranks, bool team)
{
    // The ranks go out as places of parentGID -3, limited to `phase`; no fed list is passed, so
    // the kept read always runs with the writes.
    return sendOn(db, kid, -3, ranks, phase, team);
}

} // namespace bw
