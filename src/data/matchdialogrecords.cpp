/*
 * Reads one match of a class (its Spielplan row and its Teamspiele games) for the match dialog,
 * and writes the dialog's plan, call-up, start and later calls. Every write goes through
 * updateGuarded, whose WHERE clause repeats the state flags the dialog expected (stateGuard) and
 * the sides it showed, so a write that finds the row changed touches nothing and throws
 * MatchConflict. callMatch and the open branch of startMatch take lockClassMatches and then
 * lockHall in one transaction, confirm the state with expectMatchStage, check sides and hall with
 * checkResources, and then write the plan and the call or start. A called match is started through
 * startCalled, which compares the stored call with what the desk read before it writes.
 */
#include "data/matchdialogrecords.h"

#include "data/dbvalue.h"
#include "data/hallrecords.h"
#include "data/matchrecords.h"
#include "data/matchstaterecords.h"
#include "data/sql.h"
#include "data/transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace bw {

namespace {

// The guard of each state over the row's flags.
QString stateGuard(MatchStage state)
{
    // Each guard matches the flag combination MatchDialogRow::state() derives: in_planung=1,
    // begonnen=0, beendet=0 passes only the Called guard, while beendet=1 passes Finished whatever
    // the other flags hold. Because the guard sits in the UPDATE's WHERE clause, the state check
    // and the write are one statement.
    switch (state) {
    case MatchStage::Open: return s("in_planung=0 AND begonnen=0 AND beendet=0");
    case MatchStage::Called: return s("in_planung<>0 AND begonnen=0 AND beendet=0");
    case MatchStage::Running: return s("begonnen<>0 AND beendet=0");
    case MatchStage::Finished: return s("beendet<>0");
    }
    // A state outside the switch gets a guard no row satisfies, so updateGuarded changes nothing
    // and throws MatchConflict.
    return s("1=0");
}

// The columns of a match's result (its end first), read by readResultAt()
// from `first` on.
QString resultColumns()
{
    // spielende sits at offset 0, ergebnis at 1, siegerSID at 2, verliererSID at 3 and
    // satz1..satz9 at 4..12; readResultAt reads by these offsets.
    QString columns = s("spielende,ergebnis,siegerSID,verliererSID");
    for (int k = 1; k <= 9; ++k)
        columns += s(",satz") + QString::number(k);
    return columns;
}

// Fills everything but spielende, which callers read themselves with readDateTime, so it serves
// ShownResult and ShownGameResult alike. A Null winner or loser becomes -1 and a Null set stays
// empty; with first=1, as in readGameResults, the sets come from columns 5 to 13.
template <class Result>
void readResultAt(const QSqlQuery& q, int first, Result& r)
{
    r.ergebnis = q.value(first + 1).toString();
    r.siegerSID = q.value(first + 2).isNull() ? -1 : q.value(first + 2).toInt();
    r.verliererSID = q.value(first + 3).isNull() ? -1 : q.value(first + 3).toInt();
    for (int k = 0; k < 9; ++k) {
        const QVariant v = q.value(first + 4 + k);
        r.saetze[size_t(k)] = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    }
}

// The games' results of a team match (none for another match).
QList<ShownGameResult> readGameResults(const QSqlDatabase& db, int kid, int spielnummer)
{
    // Ordered by nummer so that ShownResult's operator== compares the games pairwise in a fixed
    // order; a game keeps no end, so the spielende column at offset 1 is not read.
    QSqlQuery q = execute(db,
                          s("SELECT nummer,") + resultColumns()
                              + s(" FROM Teamspiele WHERE KID=:k AND spielnummer=:n ORDER BY nummer"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    QList<ShownGameResult> games;
    while (q.next()) {
        ShownGameResult game;
        game.nummer = q.value(0).toInt();
        readResultAt(q, 1, game);
        games.append(game);
    }
    return games;
}

// Empty or blank texts and an invalid day or time bind Null through the *OrNull helpers, so
// clearing a box in the dialog clears the column.
SqlParams planParams(int kid, int spielnummer, const MatchPlan& plan)
{
    return {{s("k"), kid},
            {s("n"), spielnummer},
            {s("tisch"), textOrNull(plan.tisch)},
            {s("tag"), dayOrNull(plan.tag)},
            {s("zeit"), timeOrNull(plan.zeit)},
            {s("schiri"), textOrNull(plan.schiri)}};
}

// planMatch writes this shorter list when the match's umpire must stay; both lists use the
// parameter names planParams binds.
const QString kPlannedWithoutUmpire = s("geplanter_tisch=:tisch,geplanter_tag=:tag,geplante_zeit=:zeit");
const QString kPlanColumns = kPlannedWithoutUmpire + s(",schiri=:schiri");

int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

// Runs a guarded UPDATE of the match: in the state `expected` and with the
// sides `shown`; throws MatchConflict when it changed no row.
void updateGuarded(const QSqlDatabase& db, const QString& assignments, MatchStage expected, const MatchSides& shown,
                   SqlParams params)
{
    // The sides are compared through COALESCE so that a Null SID matches the -1 the dialog read
    // for it; shown {-1, 7} matches a row with SID1 Null and SID2 7.
    params.insert(s("shown1"), shown.sid1);
    params.insert(s("shown2"), shown.sid2);
    const QSqlQuery q = execute(db,
                                s("UPDATE Spielplan SET ") + assignments + s(" WHERE KID=:k AND spielnummer=:n AND ")
                                    + stateGuard(expected)
                                    + s(" AND COALESCE(SID1,-1)=:shown1 AND COALESCE(SID2,-1)=:shown2"),
                                params);
    // No affected row means that the key, the state guard or a side no longer matched, so nothing
    // was written before the throw.
    if (q.numRowsAffected() < 1)
        throw MatchConflict(kMatchChanged);
}

// Inside the call-up's transaction, after the match was found as shown: its
// sides can meet and nothing of the hall stands against its table, umpire,
// entrants and players (checkHallClaim).
void checkResources(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& own, const MatchCall& call)
{
    // Only a match whose sides can meet is sent to a table, also by hand.
    if (const std::optional<MatchStateRow> row = readMatchStateRow(db, kid, spielnummer)) {
        // When no state row is read this check is skipped; otherwise the first reason the sides
        // cannot meet aborts the call-up with that reason as its text.
        if (const std::optional<QString> reason = unplayableReason(*row))
            throw MatchConflict(*reason);
    }
    // The claim names this match, its sides and the single table and umpire of the call; the
    // umpire is handed over as list-taken only when schiriAusListe is set, so a hand-typed name is
    // stored as typed.
    checkHallClaim(db,
                   {kid, spielnummer, own.sid1, own.sid2, {call.platte}, {call.schiri},
                    call.schiriAusListe ? QStringList{call.schiri} : QStringList()},
                   call.zugestimmt);
}

// The start of a called match while `stillCalled` (run under the class's lock
// after the state check) finds its call as the desk read it: the plan (the
// umpire stays the one it was called with) and the start.
void startCalled(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown, const MatchPlan& plan,
                 const QDateTime& moment, const std::function<void()>& stillCalled)
{
    // Checked before the transaction opens, so a placeholder or bye side is refused without a
    // query.
    requireEntrants(spielnummer, shown);
    inTransaction(db, [&] {
        // Unlike a call-up, this start runs neither lockHall nor checkResources; an_platte and
        // schiri are left as the call set them.
        lockClassMatches(db, kid);
        expectMatchStage(db, kid, spielnummer, MatchStage::Called, shown);
        // Another desk may have taken the call back and called the match anew
        // since the dialog read it, to another table or umpire.
        stillCalled();
        // With Called as the expected state, planMatch keeps schiri and writes only the planned
        // table, day and time.
        planMatch(db, kid, spielnummer, MatchStage::Called, shown, plan);
        // Still guarded by Called and the shown sides: clearing in_planung and setting begonnen
        // with the start moment moves the match from Called to Running in one statement.
        updateGuarded(db, s("spielstart=:ss,in_planung=:p,begonnen=:b"), MatchStage::Called, shown,
                      {{s("k"), kid}, {s("n"), spielnummer}, {s("ss"), moment}, {s("p"), false}, {s("b"), true}});
    });
}

} // namespace

// Passes the text from renamedUmpireText to ResourceBusy and keeps the name itself for schiri().
UmpireRenamed::UmpireRenamed(const QString& schiri) : ResourceBusy(renamedUmpireText(schiri)), m_schiri(schiri) {}

// Conflicts are thrown in a fixed order and only the first of each kind is named: an entrant held
// by another match, a renamed list umpire, a held table or umpire, an umpire playing in this
// match, and finally the persons busy elsewhere. Only this last kind can be waived, by listing the
// person's SID in zugestimmt: persons 4 and 9 with zugestimmt {4} still throw, naming 9 alone.
void checkHallClaim(const QSqlDatabase& db, const HallClaim& claim, const QList<int>& zugestimmt)
{
    const HallConflicts found = hallConflicts(db, claim);
    if (!found.entrantMatches.isEmpty())
        throw MatchConflict(QStringLiteral("Ein Spieler dieses Spiels ist inzwischen in Spiel %1 aufgerufen.")
                                .arg(found.entrantMatches.first()));
    if (!found.renamed.isEmpty())
        throw UmpireRenamed(found.renamed.first());
    if (!found.held.isEmpty())
        throw ResourceBusy(heldText(found.held.first(), claim.kid));
    if (!found.umpiresOwnMatch.isEmpty())
        throw ResourceBusy(
            QStringLiteral("%1 spielt selbst in diesem Spiel und kann es nicht als Schiedsrichter leiten.")
                .arg(found.umpiresOwnMatch.first()));
    QList<PlayerElsewhere> unasked = found.persons;
    unasked.removeIf([&](const PlayerElsewhere& p) { return zugestimmt.contains(p.sid); });
    if (!unasked.isEmpty())
        throw ResourceBusy(playersElsewhereText(unasked));
}

std::optional<QString> tableHeldMessage(const QSqlDatabase& db, int kid, int spielnummer, const QString& platte)
{
    // Walks the class's hall matches and skips the match itself, so a match re-planned onto the
    // table it already holds is not refused; the first other match whose heldTable gives a
    // non-empty name yields the message.
    for (const HallMatch& busy : readHallMatches(db, kid)) {
        if (busy.kid == kid && busy.spielnummer == spielnummer)
            continue;
        const QString held = busy.heldTable(platte);
        if (!held.isEmpty())
            return heldText({false, held, busy.kid, busy.klasse, busy.spielnummer}, kid);
    }
    return std::nullopt;
}

QVariant textOrNull(const QString& text)
{
    // Blanks alone count as empty, but a non-blank text is stored untrimmed, so " 3" stays " 3";
    // the Null carries the QString type so that the binding has a type.
    return text.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant timeOrNull(const QTime& time)
{
    if (!time.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // Seconds and milliseconds are dropped and the time is placed on the zero day of the date
    // columns: 14:30:45 becomes 1899-12-30 14:30:00.
    return QDateTime(QDate(1899, 12, 30), QTime(time.hour(), time.minute()));
}

QVariant dayOrNull(const QDate& day)
{
    return day.isValid() ? QVariant(day) : QVariant(QMetaType::fromType<QString>());
}

// Checked from the last flag to the first, so a row with several flags set reports the furthest
// stage, as stateGuard does: begonnen=1 together with in_planung=1 is Running.
MatchStage MatchDialogRow::state() const
{
    if (beendet)
        return MatchStage::Finished;
    if (begonnen)
        return MatchStage::Running;
    if (inPlanung)
        return MatchStage::Called;
    return MatchStage::Open;
}

std::optional<MatchDialogRow> readMatchDialogRow(const QSqlDatabase& db, int kid, int spielnummer)
{
    // This order fixes the indexes read below: 0..15 are the fixed columns, 16..21 the six later
    // calls, then aufruf1_sp1, then the 13 result columns.
    QString columns = s("spielnummer,SID1,SID2,spieler1,spieler2,phase,gruppe,geplanter_tag,geplante_zeit,"
                        "geplanter_tisch,schiri,an_platte,in_planung,begonnen,beendet,manuell");
    for (const QString& column : kLaterCallColumns)
        columns += QLatin1Char(',') + column;
    columns += s(",aufruf1_sp1,") + resultColumns();
    QSqlQuery q = execute(db, s("SELECT ") + columns + s(" FROM Spielplan WHERE KID=:k AND spielnummer=:n"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    if (!q.next())
        return std::nullopt;
    MatchDialogRow row;
    row.spielnummer = q.value(0).toInt();
    // A Null side reads -1 as MatchSides expects for a placeholder; a Null phase reads 0 and a
    // Null group -1.
    row.sid1 = intOr(q.value(1), -1);
    row.sid2 = intOr(q.value(2), -1);
    row.spieler1 = q.value(3).toString();
    row.spieler2 = q.value(4).toString();
    row.phase = intOr(q.value(5), 0);
    row.gruppe = intOr(q.value(6), -1);
    row.geplanterTag = readDate(q.value(7));
    // The time column holds a date-time on the zero day (see timeOrNull), so only its time part is
    // kept.
    row.geplanteZeit = readDateTime(q.value(8)).time();
    row.geplanterTisch = q.value(9).toString();
    row.schiri = q.value(10).toString();
    row.anPlatte = q.value(11).toString();
    row.inPlanung = intOr(q.value(12), 0) != 0;
    row.begonnen = intOr(q.value(13), 0) != 0;
    row.beendet = intOr(q.value(14), 0) != 0;
    row.manuell = intOr(q.value(15), 0) != 0;
    for (size_t c = 0; c < kLaterCallColumns.size(); ++c)
        row.spaetereAufrufe[c] = readDateTime(q.value(16 + int(c)));
    // With six later calls, aufruf sits at index 22 and the result columns start at 23.
    const int callAt = 16 + int(kLaterCallColumns.size());
    row.aufruf = readDateTime(q.value(callAt));
    const int resultAt = callAt + 1;
    row.result.spielende = readDateTime(q.value(resultAt));
    readResultAt(q, resultAt, row.result);
    // A second query, on Teamspiele; for a match without games it gives an empty list.
    row.result.spiele = readGameResults(db, kid, spielnummer);
    // Copied from the result, so the row's own ergebnis and saetze read the same values as result.
    row.ergebnis = row.result.ergebnis;
    row.saetze = row.result.saetze;
    return row;
}

MatchCall MatchDialogRow::call() const
{
    // zugestimmt and schiriAusListe keep their defaults; startMatch's guard compares aufruf,
    // platte and schiri of this call.
    return {anPlatte, schiri, manuell, aufruf};
}

std::optional<CallAsRead> readCallAsRead(const QSqlDatabase& db, int kid, int spielnummer)
{
    // The LEFT JOIN gives one row per game, or a single row with Null game columns when the match
    // has none; the match's own fields repeat on each row, so they are taken from the first.
    QSqlQuery q = execute(db,
                          s("SELECT m.aufruf1_sp1,m.an_platte,m.schiri,g.nummer,g.an_platte,g.schiri FROM Spielplan m "
                            "LEFT JOIN Teamspiele g ON g.KID=m.KID AND g.spielnummer=m.spielnummer "
                            "WHERE m.KID=:k AND m.spielnummer=:n ORDER BY g.nummer"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    if (!q.next())
        return std::nullopt;
    CallAsRead call{readDateTime(q.value(0)), q.value(1).toString(), q.value(2).toString(), {}, {}};
    // A do-while, because the first row was already fetched by the check above.
    do {
        if (!q.value(3).isNull()) { // a game; a match without games has none
            call.tische << q.value(4).toString();
            call.schiris << q.value(5).toString();
        }
    } while (q.next());
    return call;
}

std::optional<ShownResult> readShownResult(const QSqlDatabase& db, int kid, int spielnummer)
{
    // The result columns start at index 0 here, so readResultAt gets 0 as its first offset.
    QSqlQuery q = execute(db,
                          s("SELECT ") + resultColumns() + s(" FROM Spielplan WHERE KID=:k AND spielnummer=:n"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    if (!q.next())
        return std::nullopt;
    ShownResult result;
    result.spielende = readDateTime(q.value(0));
    readResultAt(q, 0, result);
    result.spiele = readGameResults(db, kid, spielnummer);
    return result;
}

bool resultStillShown(const QSqlDatabase& db, int kid, int spielnummer, const ShownResult& shown)
{
    // An unread result (invalid end) passes without a query; otherwise the whole stored result,
    // games included, must equal shown, and a vanished match fails because nullopt never equals a
    // value.
    return !shown.read() || readShownResult(db, kid, spielnummer) == shown;
}

QStringList readGroupTables(const QSqlDatabase& db, int kid, int gruppe)
{
    QSqlQuery q = execute(db, s("SELECT platte FROM Platten WHERE KID=:k AND GID=:g ORDER BY platte"),
                          {{s("k"), kid}, {s("g"), gruppe}});
    QStringList tables;
    // A table name listed twice for the group is kept once, at its first place in the name order.
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!tables.contains(name))
            tables.append(name);
    }
    return tables;
}

QStringList readClassUmpires(const QSqlDatabase& db, int kid)
{
    // Ordered by snname, svname and then SCHIRIID, so two umpires of the same name keep a fixed
    // order; each is shown as "snname, svname".
    QSqlQuery q = execute(db,
                          s("SELECT s.snname,s.svname FROM Schiri s INNER JOIN Schiri_im_turnier st "
                            "ON s.SCHIRIID=st.SCHIRIID WHERE st.KID=:k ORDER BY s.snname,s.svname,s.SCHIRIID"),
                          {{s("k"), kid}});
    QStringList umpires;
    while (q.next())
        umpires.append(q.value(0).toString() + s(", ") + q.value(1).toString());
    return umpires;
}

void requireEntrants(int spielnummer, const MatchSides& shown)
{
    // entrants() needs both ids above 0, which excludes the -1 placeholder and the -2 bye.
    if (!shown.entrants())
        throw MatchConflict(QStringLiteral("Die beiden Seiten von Spiel %1 stehen noch nicht fest.").arg(spielnummer));
}

void expectMatchStage(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown)
{
    // The no-op assignment turns the guarded UPDATE into a check: the row is found and rewritten
    // unchanged only in the expected state with the shown sides, and inside a transaction the
    // update's row lock lasts until the commit.
    updateGuarded(db, s("spielnummer=spielnummer"), expected, shown, {{s("k"), kid}, {s("n"), spielnummer}});
}

void planMatch(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
               const MatchPlan& plan)
{
    // A called or running match keeps the umpire it holds.
    const bool held = expected == MatchStage::Called || expected == MatchStage::Running;
    SqlParams params = planParams(kid, spielnummer, plan);
    // The schiri parameter is dropped too, since kPlannedWithoutUmpire has no :schiri to bind.
    if (held)
        params.remove(s("schiri"));
    inTransaction(db, [&] { updateGuarded(db, held ? kPlannedWithoutUmpire : kPlanColumns, expected, shown, params); });
}

void callMatch(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown, const MatchPlan& plan,
               const MatchCall& call)
{
    // Checked before the transaction opens, so a placeholder side is refused without a query.
    requireEntrants(spielnummer, shown);
    inTransaction(db, [&] {
        // The class lock is taken before the hall lock; startMatch's open branch takes them in the
        // same order.
        lockClassMatches(db, kid);
        lockHall(db, kid);
        // Fails before the hall is asked when the match is no longer open with these sides.
        expectMatchStage(db, kid, spielnummer, MatchStage::Open, shown);
        checkResources(db, kid, spielnummer, shown, call);
        // The plan and the call are two writes, both still guarded by Open; only the second sets
        // in_planung and so moves the match to Called.
        updateGuarded(db, kPlanColumns, MatchStage::Open, shown, planParams(kid, spielnummer, plan));
        // All three first-call columns get the same moment; an empty table or umpire stores Null.
        updateGuarded(db,
                      s("aufruf1_sp1=:a1,aufruf1_sp2=:a2,aufruf1_sch=:a3,in_planung=:p,"
                        "an_platte=:platte,schiri=:sch,manuell=:m"),
                      MatchStage::Open, shown,
                      {{s("k"), kid},
                       {s("n"), spielnummer},
                       {s("a1"), call.moment},
                       {s("a2"), call.moment},
                       {s("a3"), call.moment},
                       {s("p"), true},
                       {s("platte"), textOrNull(call.platte)},
                       {s("sch"), textOrNull(call.schiri)},
                       {s("m"), call.manuell}});
    });
}

void startMatch(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
                const MatchPlan& plan, const MatchCall& call, const QDateTime& moment)
{
    // A called match goes through startCalled; its guard compares only the match row's first call
    // time, table and umpire with call, not the games.
    if (expected == MatchStage::Called) {
        // The match row's own call, as the dialog showed it; a team match's
        // games are startTeamMatch's.
        startCalled(db, kid, spielnummer, shown, plan, moment, [&] {
            const std::optional<CallAsRead> stored = readCallAsRead(db, kid, spielnummer);
            if (!stored || stored->aufruf != call.moment || stored->tisch != call.platte
                || stored->schiri != call.schiri)
                throw MatchConflict(kMatchChanged);
        });
        return;
    }
    // Running and Finished matches cannot be started and get the same conflict as a changed match.
    if (expected != MatchStage::Open)
        throw MatchConflict(kMatchChanged);
    requireEntrants(spielnummer, shown);
    inTransaction(db, [&] {
        lockClassMatches(db, kid);
        // Started straight away: it holds table, entrants and umpire as a
        // called match does, only without call times.
        lockHall(db, kid);
        expectMatchStage(db, kid, spielnummer, expected, shown);
        checkResources(db, kid, spielnummer, shown, call);
        updateGuarded(db, kPlanColumns, expected, shown, planParams(kid, spielnummer, plan));
        // No call times are written here; in_planung is stored as 0 and begonnen as 1, which moves
        // the match from Open to Running in one statement.
        updateGuarded(db, s("spielstart=:ss,in_planung=:p,begonnen=:b,an_platte=:platte,schiri=:sch,manuell=:m"),
                      expected, shown,
                      {{s("k"), kid},
                       {s("n"), spielnummer},
                       {s("ss"), moment},
                       {s("p"), false},
                       {s("b"), true},
                       {s("platte"), textOrNull(call.platte)},
                       {s("sch"), textOrNull(call.schiri)},
                       {s("m"), call.manuell}});
    });
}

void startCalledMatch(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown, const MatchPlan& plan,
                      const CallAsRead& called, const QDateTime& moment)
{
    // Compares the whole CallAsRead, games included, so a team match is refused when any game's
    // table or umpire differs from what was read.
    startCalled(db, kid, spielnummer, shown, plan, moment,
                [&] {
                    if (readCallAsRead(db, kid, spielnummer) != called)
                        throw MatchConflict(kMatchChanged);
                });
}

void storeLaterCall(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
                    const QString& column, const QDateTime& moment)
{
    // The column name goes into the SQL text, so only names of kLaterCallColumns get through; any
    // other name throws before a transaction opens.
    if (std::find(kLaterCallColumns.begin(), kLaterCallColumns.end(), column) == kLaterCallColumns.end())
        throw AppError(QStringLiteral("Unbekannter Aufruf: %1").arg(column));
    inTransaction(db, [&] {
        updateGuarded(db, column + s("=:t"), expected, shown,
                      {{s("k"), kid},
                       {s("n"), spielnummer},
                       {s("t"), moment.isValid() ? QVariant(moment) : QVariant(QMetaType::fromType<QString>())}});
    });
}

} // namespace bw
