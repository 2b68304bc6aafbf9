/*
 * Creates the match rows (Spielplan) and team games (Teamspiele) of a class, reads their slots
 * back, locks a class's matches, and rewrites slots and outcomes through guarded updates.
 * MatchInserter binds the columns every new row shares once in its constructor; for each match it
 * then binds that match's values, adds rows and flushes the batch inserts. MatchSlotWriter
 * prepares each of its six UPDATE statements on first use and reuses it; an update changes a row
 * only while its current slot or sides still equal the given ones, and reports whether it did.
 */
#include "data/matchrecords.h"

#include "data/schema.h"
#include "data/transaction.h"
#include "platform/apperror.h"

#include <QSqlQuery>

namespace bw {

namespace {

// Second half of the advisory lock key is the class; the first half sets these
// locks apart from the key locks of keys.cpp.
constexpr int kClassLockSpace = 0x424D;

// The values every new match row and game has, bound once.
void bindFixedResultColumns(BatchInsert& insert, int tid, int kid)
{
    // Sets are stored as 0, the result as "0:0", the flags as false and the time, plan and table
    // columns as Null, so a new row starts in the Open state with no plan.
    insert.bind(s("kid"), kid);
    insert.bind(s("tid"), tid);
    for (int set = 1; set <= 9; ++set)
        insert.bind(QStringLiteral("satz%1").arg(set), 0);
    insert.bind(s("ergebnis"), s("0:0"));
    for (const char* flag : {"beendet", "in_planung", "begonnen", "manuell"})
        insert.bind(s(flag), false);
    for (const char* unset : {"spielstart", "spielende", "geplanter_tag", "geplanter_tisch", "geplante_zeit", "schiri",
                              "an_platte"})
        insert.bind(s(unset), QVariant());
}

// Used for matches and games alike, so each game repeats the slots, parents, phase and group of
// its match.
void bindMatchValues(BatchInsert& insert, const NewMatch& m)
{
    insert.bind(s("spielnummer"), m.spielnummer);
    insert.bind(s("spieler1"), m.spieler1);
    insert.bind(s("spieler2"), m.spieler2);
    insert.bind(s("parentspiel1"), m.parentspiel1);
    insert.bind(s("parentsieger1"), m.parentsieger1);
    insert.bind(s("parentspiel2"), m.parentspiel2);
    insert.bind(s("parentsieger2"), m.parentsieger2);
    insert.bind(s("parentgid1"), m.parentGID1);
    insert.bind(s("parentpos1"), m.parentpos1);
    insert.bind(s("parentgid2"), m.parentGID2);
    insert.bind(s("parentpos2"), m.parentpos2);
    insert.bind(s("phase"), m.phase);
    insert.bind(s("gruppe"), m.gruppe);
    insert.bind(s("siegersid"), m.siegerSID);
    insert.bind(s("verlierersid"), m.verliererSID);
}

int intOr(const QVariant& value, int null)
{
    return value.isNull() ? null : value.toInt();
}

// Rows of "number, [nummer,] id1, text1, gid1, pos1, id2, text2, gid2, pos2, winner, loser".
QList<MatchSlots> readSlots(QSqlQuery q, bool games)
{
    QList<MatchSlots> rows;
    while (q.next()) {
        MatchSlots row;
        // c walks the columns in select order; with games the extra nummer column shifts the rest
        // by one, a Null side id reads as leererPlatz and a Null parent, winner or loser reads as
        // -1.
        int c = 0;
        row.spielnummer = q.value(c++).toInt();
        if (games)
            row.nummer = q.value(c++).toInt();
        for (MatchSide& side : row.sides) {
            side.id = intOr(q.value(c++), leererPlatz);
            side.text = q.value(c++).toString();
            side.parentGID = intOr(q.value(c++), -1);
            side.parentpos = intOr(q.value(c++), -1);
        }
        row.siegerSID = intOr(q.value(c++), -1);
        row.verliererSID = intOr(q.value(c++), -1);
        rows.append(row);
    }
    return rows;
}

} // namespace

QString winnerPlaceholder(int spielnummer)
{
    // Match 12 gives "Sieger Spiel 12".
    return QStringLiteral("Sieger Spiel %1").arg(spielnummer);
}

QString loserPlaceholder(int spielnummer)
{
    return QStringLiteral("Verlierer Spiel %1").arg(spielnummer);
}

// A game's sid1 and sid2 are fixed at -1 and its lineup columns at Null; its sides go into MID1
// and MID2, bound per game in addGame.
MatchInserter::MatchInserter(const QSqlDatabase& db, int tid, int kid)
    : m_match(db, s("Spielplan")), m_game(db, s("Teamspiele"))
{
    bindFixedResultColumns(m_match, tid, kid);
    m_match.bind(s("bemerkung"), QVariant());
    for (const char* call : {"aufruf1_sp1", "aufruf1_sp2", "aufruf1_sch", "aufruf2_sp1", "aufruf2_sp2", "aufruf2_sch",
                             "aufruf3_sp1", "aufruf3_sp2", "aufruf3_sch"})
        m_match.bind(s(call), QVariant());
    bindFixedResultColumns(m_game, tid, kid);
    m_game.bind(s("sid1"), -1);
    m_game.bind(s("sid2"), -1);
    for (const char* lineup : {"sbez1", "sbez2", "p1", "p2"})
        m_game.bind(s(lineup), QVariant());
}

// Each match gets `games` games numbered 1..games (none for 0); both batches are flushed only
// after the loop, the match rows before the games.
void MatchInserter::insertMatches(const QList<NewMatch>& matches, int games)
{
    for (const NewMatch& m : matches) {
        bindMatchValues(m_match, m);
        m_match.bind(s("sid1"), m.sid1);
        m_match.bind(s("sid2"), m.sid2);
        m_match.bind(s("platz"), m.platz);
        m_match.addRow();
        for (int nummer = 1; nummer <= games; ++nummer)
            addGame(m, nummer);
    }
    m_match.flush();
    m_game.flush();
}

// Adds one game to an existing match and flushes only the game batch.
void MatchInserter::insertGame(const NewMatch& m, int nummer)
{
    addGame(m, nummer);
    m_game.flush();
}

void MatchInserter::addGame(const NewMatch& m, int nummer)
{
    bindMatchValues(m_game, m);
    m_game.bind(s("nummer"), nummer);
    // The match's sid1 and sid2 become the game's MID1 and MID2.
    m_game.bind(s("mid1"), m.sid1);
    m_game.bind(s("mid2"), m.sid2);
    m_game.addRow();
}

QList<MatchSlots> readMatchSlots(const QSqlDatabase& db, int kid)
{
    return readSlots(execute(db,
                             s("SELECT spielnummer,SID1,spieler1,parentGID1,parentpos1,SID2,spieler2,parentGID2,"
                               "parentpos2,siegerSID,verliererSID FROM Spielplan WHERE KID=:kid ORDER BY spielnummer"),
                             {{s("kid"), kid}}),
                     false);
}

QList<MatchSlots> readGameSlots(const QSqlDatabase& db, int kid)
{
    // nummer follows spielnummer here, which readSlots reads when games is true.
    return readSlots(execute(db,
                             s("SELECT spielnummer,nummer,MID1,spieler1,parentGID1,parentpos1,MID2,spieler2,parentGID2,"
                               "parentpos2,siegerSID,verliererSID FROM Teamspiele WHERE KID=:kid "
                               "ORDER BY spielnummer,nummer"),
                             {{s("kid"), kid}}),
                     true);
}

void lockClassMatches(const QSqlDatabase& db, int kid)
{
    // pg_advisory_xact_lock is released at the end of its transaction, so a lock taken outside one
    // would end at once; on other backends no lock statement is issued.
    if (!Transaction::active(db))
        throw AppError(QStringLiteral("Sperre der Spiele einer Klasse außerhalb einer Transaktion"));
    // Taken once per transaction: the steps of one action each lock the class.
    if (backendOf(db) == Backend::PostgreSQL && Transaction::takesLock(db, kClassLockSpace, kid))
        executeUnread(db, s("SELECT pg_advisory_xact_lock(:space, :kid)"),
                      {{s("space"), kClassLockSpace}, {s("kid"), kid}});
}

MatchSlotWriter::MatchSlotWriter(const QSqlDatabase& db, int kid) : m_db(db), m_kid(kid)
{
}

PreparedStatement& MatchSlotWriter::statement(int index)
{
    // One optional prepared statement per index; a filled slot is returned without preparing it
    // again.
    auto& prepared = m_prepared[size_t(index)];
    if (prepared)
        return *prepared;
    // 0, 1: side 1 and 2 of a match row, 2 its outcome; 3..5 the same of a game.
    const bool game = index >= 3;
    const QString table = game ? s("Teamspiele") : s("Spielplan");
    const QString id = game ? s("MID") : s("SID");
    const QString row = game ? s("KID=:kid AND spielnummer=:nr AND nummer=:game") : s("KID=:kid AND spielnummer=:nr");
    // index % 3 picks the kind: index 4 is a game's side 2 and gives "UPDATE Teamspiele SET
    // MID2=:id,spieler2=:text,...".
    const int kind = index % 3;
    if (kind < 2) {
        // A side is rewritten only while it still holds the expected text and id (a Null id
        // compares as -1), so a slot that was refilled meanwhile is left alone.
        prepared.emplace(m_db, QStringLiteral("UPDATE %1 SET %2%3=:id,spieler%3=:text,parentGID%3=:pg,parentpos%3=:pp "
                                              "WHERE %4 AND spieler%3=:expected AND COALESCE(%2%3,-1)=:expectedId")
                                   .arg(table, id, QString::number(kind + 1), row));
    } else {
        // The outcome is written only while both side ids still equal the row's, so a winner is
        // not stored onto changed sides.
        prepared.emplace(m_db, QStringLiteral("UPDATE %1 SET siegerSID=:winner,verliererSID=:loser "
                                              "WHERE %2 AND %3=:id1 AND %4=:id2")
                                   .arg(table, row, id + QLatin1Char('1'), id + QLatin1Char('2')));
    }
    return *prepared;
}

bool MatchSlotWriter::run(int index, const MatchSlots& row, SqlParams params)
{
    params.insert(s("kid"), m_kid);
    params.insert(s("nr"), row.spielnummer);
    // nummer > 0 marks a game; only then is :game bound, and only the game statements use it.
    if (row.nummer > 0)
        params.insert(s("game"), row.nummer);
    PreparedStatement& update = statement(index);
    update.exec(params);
    // m_statements counts every executed update, whether it changed a row or not.
    ++m_statements;
    return update.rowsAffected() > 0;
}

bool MatchSlotWriter::writeSide(const MatchSlots& row, int side, const MatchSide& expected)
{
    const MatchSide& value = row.sides[size_t(side)];
    // Index 0 or 1 updates a match side, 3 or 4 a game side.
    return run((row.nummer > 0 ? 3 : 0) + side, row,
               {{s("id"), value.id},
                {s("text"), value.text},
                {s("pg"), value.parentGID},
                {s("pp"), value.parentpos},
                {s("expected"), expected.text},
                {s("expectedId"), expected.id}});
}

bool MatchSlotWriter::writeOutcome(const MatchSlots& row)
{
    return run(row.nummer > 0 ? 5 : 2, row,
               {{s("winner"), row.siegerSID},
                {s("loser"), row.verliererSID},
                {s("id1"), row.sides[0].id},
                {s("id2"), row.sides[1].id}});
}

} // namespace bw
