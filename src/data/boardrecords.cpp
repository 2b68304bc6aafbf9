/*
 * Reads and writes the planning board's data through plain SQL built by small helpers. Each reader
 * runs one Statement, and boardShowQueries returns the same statements in reading order. A drop
 * goes through storeBoardWrite, which works inside one transaction: it takes the board lock, locks
 * and re-reads the rows the board showed, and looks for any other match in the target cells. Only
 * then does it unplan the displaced matches and place or unplan the dropped one. A match row has
 * nummer -1 and lives in Spielplan; a team game has its game number and lives in Teamspiele.
 */
#include "data/boardrecords.h"

#include "data/dbvalue.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "platform/germantext.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace bw {

namespace {

// Advisory lock keys of the board ("BB"), the second half the tournament.
constexpr int kBoardLockSpace = 0x4242;
// The day a stored time of day belongs to: the time alone is what counts.
const QDate kTimeOnlyDay(1899, 12, 30);

// Returns the time of day of a stored plan time, or nothing for a value readWallClock cannot read.
// Text with colons at positions 13 and 16 is cut at 11, 14 and 17, so "1899-12-30 14:20:00" gives
// 14:20:00 without a date parse. Any other text, a field that fails to parse or a time out of
// range falls back to readWallClock.
std::optional<QTime> optionalTime(const QVariant& value)
{
    // The stored text "yyyy-MM-dd hh:mm:ss" read directly: a day's board reads
    // a thousand of them.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.size() >= 19 && text[13] == QLatin1Char(':') && text[16] == QLatin1Char(':')) {
            bool ok[3] = {};
            const QTime time(QStringView(text).mid(11, 2).toInt(&ok[0]), QStringView(text).mid(14, 2).toInt(&ok[1]),
                             QStringView(text).mid(17, 2).toInt(&ok[2]));
            if (ok[0] && ok[1] && ok[2] && time.isValid())
                return time;
        }
    }
    const QDateTime moment = readWallClock(value);
    if (!moment.isValid())
        return std::nullopt;
    return moment.time();
}

int slotIndex(const QTime& time)
{
    // The ten-minute slot of the day, 0 to 143: 14:27 gives 14*6 + 27/10 = 86. Seconds and the
    // minute within the slot are dropped, so every time in one slot compares equal.
    return time.hour() * 6 + time.minute() / 10;
}

QString forUpdate(const QSqlDatabase& db)
{
    // Only PostgreSQL gets the row-lock clause; on other backends the string is empty and the
    // SELECT reads without locking rows.
    return backendOf(db) == Backend::PostgreSQL ? s(" FOR UPDATE") : QString();
}

SqlParams keyParams(const BoardMatchKey& key)
{
    // :n is bound only for a game, matching keyCondition, which names it only then.
    SqlParams p{{s("k"), key.kid}, {s("snr"), key.spielnummer}};
    if (key.nummer != -1)
        p.insert(s("n"), key.nummer);
    return p;
}

QString keyCondition(const BoardMatchKey& key)
{
    return key.nummer == -1 ? s("KID=:k AND spielnummer=:snr") : s("KID=:k AND spielnummer=:snr AND nummer=:n");
}

QString tableOf(const BoardMatchKey& key)
{
    // nummer -1 picks the match table Spielplan, any other value the team game table Teamspiele.
    return key.nummer == -1 ? s("Spielplan") : s("Teamspiele");
}

struct StoredPlace {
    QDate day;
    QString table;
    std::optional<QTime> time;
};

// The match's planning columns, its row locked for the change; nothing when the
// row is gone.
std::optional<StoredPlace> lockPlace(const QSqlDatabase& db, const BoardMatchKey& key)
{
    QSqlQuery q = execute(db,
                          QStringLiteral("SELECT geplanter_tag,geplanter_tisch,geplante_zeit FROM %1 WHERE %2")
                                  .arg(tableOf(key), keyCondition(key))
                              + forUpdate(db),
                          keyParams(key));
    // No row means the match was deleted since the board was read; storeBoardWrite treats that as
    // a conflict, and isAt returns false for it.
    if (!q.next())
        return std::nullopt;
    // Day and table are read even for an unplanned row; a Null time stays none, which isAt treats
    // as not placed.
    return StoredPlace{readWallClock(q.value(0)).date(), q.value(1).toString(), optionalTime(q.value(2))};
}

bool isAt(const std::optional<StoredPlace>& stored, const BoardPlace& place)
{
    // True only when the row exists, has a planned time, and day, table and slot all match: a
    // stored 14:25 is at a place shown with slot 14:20, since both are slot 86.
    return stored && stored->time && stored->day == place.day && stored->table == place.table
        && slotIndex(*stored->time) == slotIndex(place.slot);
}

// Clears a match's planning; for a game also its encounter's row. The umpire
// of a match that is called, running or finished (of a game: its encounter)
// is the one it holds or held, no plan: he stays.
void unplan(const QSqlDatabase& db, const BoardMatchKey& key)
{
    // The check always reads the Spielplan row, which for a game is its encounter, so a game keeps
    // its umpire whenever its encounter is called, running or finished.
    const bool umpireHeld =
        scalar(db,
               s("SELECT COUNT(*) FROM Spielplan WHERE KID=:k AND spielnummer=:snr "
                 "AND (in_planung<>0 OR begonnen<>0 OR beendet<>0)"),
               {{s("k"), key.kid}, {s("snr"), key.spielnummer}})
            .toInt()
        > 0;
    // Empty when the umpire stays, else the assignment that clears him; it is spliced in before
    // the plan columns of both updates.
    const QString umpire = umpireHeld ? QString() : s("schiri=NULL,");
    execute(db,
            s("UPDATE Spielplan SET ") + umpire +
                s("geplanter_tag=NULL,geplanter_tisch=NULL,geplante_zeit=NULL WHERE KID=:k AND spielnummer=:snr"),
            {{s("k"), key.kid}, {s("snr"), key.spielnummer}});
    // A game also clears its own Teamspiele row under the same umpire rule; a match row touches
    // only Spielplan.
    if (key.nummer != -1)
        execute(db,
                s("UPDATE Teamspiele SET ") + umpire +
                    s("geplanter_tag=NULL,geplanter_tisch=NULL,geplante_zeit=NULL "
                      "WHERE KID=:k AND spielnummer=:snr AND nummer=:n"),
                keyParams(key));
}

void place(const QSqlDatabase& db, const BoardMatchKey& key, const BoardPlace& to)
{
    SqlParams p = keyParams(key);
    p.insert(s("d"), toDbValue(to.day));
    p.insert(s("t"), to.table);
    p.insert(s("z"), toDbValue(storedPlanTime(to.slot)));
    execute(db,
            QStringLiteral("UPDATE %1 SET geplanter_tag=:d,geplanter_tisch=:t,geplante_zeit=:z WHERE %2")
                .arg(tableOf(key), keyCondition(key)),
            p);
}

BoardMatchRow matchRow(const QSqlQuery& q, int kid, bool game)
{
    // Columns: KID, spielnummer, nummer (games), spieler1, spieler2, schiri, geplanter_tisch, geplante_zeit.
    BoardMatchRow r;
    int c = 0;
    // A kid above 0 replaces the first column's value; the column is skipped either way so the
    // indices after it stay aligned.
    r.kid = kid > 0 ? kid : q.value(c).toInt();
    ++c;
    r.spielnummer = q.value(c++).toInt();
    // Match rows have no nummer column, so every later column sits one index earlier and nummer is
    // -1.
    r.nummer = game ? q.value(c++).toInt() : -1;
    r.spieler1 = q.value(c++).toString();
    r.spieler2 = q.value(c++).toString();
    r.schiri = q.value(c++).toString();
    r.geplanterTisch = q.value(c++).toString();
    r.geplanteZeit = optionalTime(q.value(c));
    return r;
}

QList<BoardMatchRow> readRows(QSqlQuery q, bool game)
{
    QList<BoardMatchRow> rows;
    while (q.next())
        rows.append(matchRow(q, 0, game));
    return rows;
}

// The column order must match what matchRow reads; kGameColumns only adds nummer after
// spielnummer.
const char* kMatchColumns = "KID,spielnummer,spieler1,spieler2,schiri,geplanter_tisch,geplante_zeit";
const char* kGameColumns = "KID,spielnummer,nummer,spieler1,spieler2,schiri,geplanter_tisch,geplante_zeit";

} // namespace

BoardConflict::BoardConflict()
    : AppError(QStringLiteral("Das Spiel wurde inzwischen an einem anderen Arbeitsplatz geändert."))
{
}

namespace {

// The statements of showing the board, each named once for its reader and for
// boardShowQueries.
Statement daysQuery(int tid)
{
    return {s("SELECT tvon,tbis FROM Turnierdaten WHERE TID=:t"), {{s("t"), tid}}};
}

Statement classesQuery(int tid)
{
    return {s("SELECT system,KID,kbezeichnung,farbe FROM Turnierklassen WHERE TID=:t ORDER BY kbezeichnung,KID"),
            {{s("t"), tid}}};
}

Statement tablesQuery(int tid)
{
    return {s("SELECT DISTINCT platte FROM Platten1 WHERE TID=:t AND platte IS NOT NULL"), {{s("t"), tid}}};
}

Statement classMatchesQuery(int kid, bool teamClass)
{
    const QString sql = teamClass
        ? QStringLiteral("SELECT %1 FROM Teamspiele WHERE KID=:k ORDER BY spielnummer,nummer").arg(s(kGameColumns))
        : QStringLiteral("SELECT %1 FROM Spielplan WHERE KID=:k ORDER BY spielnummer").arg(s(kMatchColumns));
    return {sql, {{s("k"), kid}}};
}

// The day's match rows, then its games.
std::array<Statement, 2> dayMatchesQueries(int tid, const QDate& day)
{
    const SqlParams p{{s("t"), tid}, {s("d"), toDbValue(day)}};
    return {Statement{QStringLiteral("SELECT %1 FROM Spielplan WHERE TID=:t AND geplanter_tag=:d ORDER BY KID,spielnummer")
                          .arg(s(kMatchColumns)),
                      p},
            Statement{QStringLiteral("SELECT %1 FROM Teamspiele WHERE TID=:t AND geplanter_tag=:d "
                                     "ORDER BY KID,spielnummer,nummer")
                          .arg(s(kGameColumns)),
                      p}};
}

QSqlQuery run(const QSqlDatabase& db, const Statement& statement)
{
    return execute(db, statement.sql, statement.params);
}

} // namespace

BoardDays readBoardDays(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = run(db, daysQuery(tid));
    BoardDays days;
    if (q.next()) {
        days.tvon = readWallClock(q.value(0)).date();
        days.tbis = readWallClock(q.value(1)).date();
    }
    return days;
}

QList<BoardClassRow> readBoardClasses(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = run(db, classesQuery(tid));
    QList<BoardClassRow> rows;
    while (q.next())
        rows.append({q.value(1).toInt(), q.value(0).toInt(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

QStringList readBoardTables(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = run(db, tablesQuery(tid));
    QStringList tables;
    while (q.next())
        tables.append(q.value(0).toString());
    // The columns as the plan orders tables: "2" before "10".
    return german::sortedNames(tables);
}

QList<BoardMatchRow> readBoardClassMatches(const QSqlDatabase& db, int kid, bool teamClass)
{
    return readRows(run(db, classMatchesQuery(kid, teamClass)), teamClass);
}

QList<BoardMatchRow> readBoardDayMatches(const QSqlDatabase& db, int tid, const QDate& day)
{
    const std::array<Statement, 2> queries = dayMatchesQueries(tid, day);
    QList<BoardMatchRow> rows = readRows(run(db, queries[0]), false);
    rows += readRows(run(db, queries[1]), true);
    return rows;
}

QList<Statement> boardShowQueries(int tid, const QDate& day, int kid, bool teamClass)
{
    const std::array<Statement, 2> dayMatches = dayMatchesQueries(tid, day);
    // The same order the readers run in when the board is shown.
    return {daysQuery(tid), classesQuery(tid), tablesQuery(tid), classMatchesQuery(kid, teamClass), dayMatches[0],
            dayMatches[1]};
}

void storeClassColour(const QSqlDatabase& db, int kid, const QString& farbe)
{
    execute(db, s("UPDATE Turnierklassen SET farbe=:f WHERE KID=:k"), {{s("f"), farbe}, {s("k"), kid}});
}

void lockBoard(const QSqlDatabase& db, int tid)
{
    // A transaction-scoped advisory lock is released when its transaction ends, so without an open
    // transaction the call throws instead of taking the lock.
    if (!Transaction::active(db))
        throw AppError(QStringLiteral("Sperre des Spieleplaners außerhalb einer Transaktion"));
    // Only PostgreSQL takes the lock, keyed by the board's space and the tournament id; on other
    // backends the call returns without locking.
    if (backendOf(db) == Backend::PostgreSQL)
        executeUnread(db, s("SELECT pg_advisory_xact_lock(:space, :tid)"),
                      {{s("space"), kBoardLockSpace}, {s("tid"), tid}});
}

void storeBoardWrite(const QSqlDatabase& db, const BoardWrite& write)
{
    inTransaction(db, [&] {
        // The board lock comes first, so a second desk dropping concurrently waits here until the
        // first commits, then sees the first's match in the checks below.
        lockBoard(db, write.tid);
        const std::optional<StoredPlace> dropped = lockPlace(db, write.match);
        if (!dropped)
            throw BoardConflict();
        // With a from place the match must still be there; without one it must still have no
        // planned time. Either failure means the board showed an old state.
        if (write.from ? !isAt(dropped, *write.from) : dropped->time.has_value())
            throw BoardConflict();
        // Each displaced match must still be exactly where the board showed it; a vanished row
        // counts as moved.
        for (const auto& [key, shown] : write.displaced)
            if (!isAt(lockPlace(db, key), shown))
                throw BoardConflict();
        if (write.to) {
            // Nothing else may stand in the target's two cells: a match in the
            // slot before covers the first with its second cell.
            const auto expected = [&](const BoardMatchKey& key) {
                // A match found in the target cells is expected when it is the dropped match
                // itself or one of the displaced matches, which are about to be unplanned.
                return key == write.match
                    || std::any_of(write.displaced.begin(), write.displaced.end(),
                                   [&](const auto& d) { return d.first == key; });
            };
            const SqlParams p{{s("t"), write.tid}, {s("d"), toDbValue(write.to->day)}, {s("p"), write.to->table}};
            const int target = slotIndex(write.to->slot);
            // Spielplan rows get -1 as nummer, so both halves of the UNION share kGameColumns'
            // layout and matchRow can read them all as games.
            QSqlQuery q = execute(db,
                                  s("SELECT KID,spielnummer,-1,spieler1,spieler2,schiri,geplanter_tisch,geplante_zeit "
                                    "FROM Spielplan WHERE TID=:t AND geplanter_tag=:d AND geplanter_tisch=:p "
                                    "UNION ALL SELECT %1 FROM Teamspiele "
                                    "WHERE TID=:t AND geplanter_tag=:d AND geplanter_tisch=:p")
                                      .arg(s(kGameColumns)),
                                  p);
            while (q.next()) {
                const BoardMatchRow r = matchRow(q, 0, true);
                // A row without a time or without both players does not count as occupying a cell.
                if (!r.geplanteZeit || r.spieler1.isEmpty() || r.spieler2.isEmpty())
                    continue;
                // A match fills its slot and the next. With target slot 86 (14:20), rows at 85, 86
                // or 87 overlap: 85 covers 86 with its second cell, and 87 stands in the target's
                // second cell.
                if (std::abs(slotIndex(*r.geplanteZeit) - target) <= 1 && !expected({r.kid, r.spielnummer, r.nummer}))
                    throw BoardConflict();
            }
        }
        // Writes start only after every check has passed, so a BoardConflict thrown above leaves
        // nothing written.
        for (const auto& d : write.displaced)
            unplan(db, d.first);
        // Without a target the match was dropped on the list and is unplanned like a displaced
        // one.
        if (write.to)
            place(db, write.match, *write.to);
        else
            unplan(db, write.match);
    });
}

QDateTime storedPlanTime(const QTime& time)
{
    // Pairs the slot with the fixed day kTimeOnlyDay, so the stored value carries only the time.
    return QDateTime(kTimeOnlyDay, time);
}

QTime planSlot(const QTime& time)
{
    // Floors to the start of the ten-minute slot: 14:27:45 gives 14:20:00.
    return QTime(time.hour(), time.minute() / 10 * 10);
}

} // namespace bw
