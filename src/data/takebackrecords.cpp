/*
 * Reads and resets the match rows, group places and standings rows that taking a match or a result
 * back touches. Each read of Spielplan goes through select, which builds one SELECT from
 * rowColumns and turns every row into a TakeBackRow with readRows, so those two must list and read
 * the same columns in the same order. The writes are single UPDATEs keyed by class and match
 * number, several guarded by the match's current state and sides so that they report through their
 * boolean result whether the row still stood as expected.
 */
#include "data/takebackrecords.h"

#include "data/dbvalue.h"
#include "data/planrecords.h"
#include "data/sql.h"

#include <QSqlQuery>

namespace bw {

namespace {

// A Null column gives the fallback; any other value goes through QVariant::toInt.
int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

// Built once; its twenty-six named columns followed by plannedColumn() fix the order readRows
// reads in, so a column added here needs its read added there at the same place.
const QString& rowColumns()
{
    static const QString columns =
        s("spielnummer,phase,gruppe,SID1,spieler1,parentGID1,parentpos1,SID2,spieler2,parentGID2,parentpos2,"
          "parentspiel1,parentsieger1,parentspiel2,parentsieger2,siegerSID,verliererSID,in_planung,begonnen,beendet,"
          "manuell,an_platte,schiri,spielende,platz,ergebnis,") +
        plannedColumn();
    return columns;
}

// The guard of a write by the sides a desk showed (:s1, :s2).
const char* const kShownSides = " AND COALESCE(SID1,-1)=:s1 AND COALESCE(SID2,-1)=:s2";

QList<TakeBackRow> readRows(QSqlQuery q)
{
    QList<TakeBackRow> rows;
    while (q.next()) {
        TakeBackRow row;
        // c walks the columns of rowColumns in order; each read below takes the next one.
        int c = 0;
        row.spielnummer = q.value(c++).toInt();
        row.phase = intOr(q.value(c++), 0);
        row.gruppe = intOr(q.value(c++), -1);
        // Per side SID, spieler, parentGID and parentpos, side 1 first: columns 4 to 11. A Null
        // SID reads as leererPlatz.
        for (MatchSide& side : row.sides) {
            side.id = intOr(q.value(c++), leererPlatz);
            side.text = q.value(c++).toString();
            side.parentGID = intOr(q.value(c++), -1);
            side.parentpos = intOr(q.value(c++), -1);
        }
        // parentspiel and parentsieger alternate by side (parentspiel1, parentsieger1,
        // parentspiel2, ...); a Null parentsieger reads as false.
        for (size_t k = 0; k < 2; ++k) {
            row.parentspiel[k] = intOr(q.value(c++), -1);
            row.parentsieger[k] = intOr(q.value(c++), 0) != 0;
        }
        row.siegerSID = intOr(q.value(c++), -1);
        row.verliererSID = intOr(q.value(c++), -1);
        row.inPlanung = intOr(q.value(c++), 0) != 0;
        row.begonnen = intOr(q.value(c++), 0) != 0;
        row.beendet = intOr(q.value(c++), 0) != 0;
        row.manuell = intOr(q.value(c++), 0) != 0;
        row.anPlatte = q.value(c++).toString();
        row.schiri = q.value(c++).toString();
        row.spielende = readDateTime(q.value(c++));
        row.platz = intOr(q.value(c++), -1);
        row.ergebnis = q.value(c++).toString();
        // The last column, plannedColumn(), read as a flag.
        row.geplant = intOr(q.value(c++), 0) != 0;
        rows.append(row);
    }
    return rows;
}

// ORDER BY spielnummer gives the readers below their rows by number.
QList<TakeBackRow> select(const QSqlDatabase& db, const QString& where, const SqlParams& params)
{
    return readRows(
        execute(db, s("SELECT ") + rowColumns() + s(" FROM Spielplan WHERE ") + where + s(" ORDER BY spielnummer"),
                params));
}

// Only with a phase above 0; the callers add :ph to the parameters under the same test, so the
// parameter is bound exactly when the SQL names it.
QString phaseFilter(int phase)
{
    return phase > 0 ? s(" AND phase=:ph") : QString();
}

} // namespace

// Tested furthest first: a row with beendet and begonnen both set reports Finished.
MatchStage TakeBackRow::stage() const
{
    if (beendet)
        return MatchStage::Finished;
    if (begonnen)
        return MatchStage::Running;
    if (inPlanung)
        return MatchStage::Called;
    return MatchStage::Open;
}

WorkedMatch TakeBackRow::worked() const
{
    WorkedMatch m;
    m.spielnummer = spielnummer;
    m.phase = phase;
    m.platz = platz;
    m.work = matchWork(beendet, begonnen, inPlanung, geplant);
    m.spieler1 = sides[0].text;
    m.spieler2 = sides[1].text;
    // The result is carried only for a finished match, so an unfinished one names no stale
    // ergebnis.
    if (m.work == MatchWork::Finished)
        m.ergebnis = ergebnis;
    return m;
}

// Nothing when the class has no such match; otherwise its single row.
std::optional<TakeBackRow> readTakeBackRow(const QSqlDatabase& db, int kid, int spielnummer)
{
    const QList<TakeBackRow> rows = select(db, s("KID=:k AND spielnummer=:n"), {{s("k"), kid}, {s("n"), spielnummer}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// spielnummer<>:n keeps a match that names itself as parentspiel out of its own fed rows.
QList<TakeBackRow> readRowsFedByMatch(const QSqlDatabase& db, int kid, int spielnummer)
{
    return select(db, s("KID=:k AND (parentspiel1=:n OR parentspiel2=:n) AND spielnummer<>:n"),
                  {{s("k"), kid}, {s("n"), spielnummer}});
}

QList<TakeBackRow> readRowsFedByPlace(const QSqlDatabase& db, int kid, int parentGID, int phase)
{
    SqlParams params{{s("k"), kid}, {s("g"), parentGID}};
    if (phase > 0)
        params.insert(s("ph"), phase);
    return select(db, s("KID=:k AND (parentGID1=:g OR parentGID2=:g)") + phaseFilter(phase), params);
}

// DISTINCT gives each place once, however many groups it feeds; a Null parentpos reads as -1.
QList<int> readFedPlaces(const QSqlDatabase& db, int kid, int parentGID, int phase)
{
    SqlParams params{{s("k"), kid}, {s("g"), parentGID}};
    if (phase > 0)
        params.insert(s("ph"), phase);
    QSqlQuery q = execute(db,
                          s("SELECT DISTINCT parentpos FROM Gruppen WHERE KID=:k AND parentGID=:g") + phaseFilter(phase) +
                              s(" ORDER BY parentpos"),
                          params);
    QList<int> places;
    while (q.next())
        places.append(intOr(q.value(0), -1));
    return places;
}

void clearMatchResult(const QSqlDatabase& db, int kid, int spielnummer)
{
    execute(db,
            s("UPDATE Spielplan SET beendet=0,satz1=NULL,satz2=NULL,satz3=NULL,satz4=NULL,satz5=NULL,satz6=NULL,"
              "satz7=NULL,satz8=NULL,satz9=NULL,ergebnis=NULL,siegerSID=-1,verliererSID=-1 "
              "WHERE KID=:k AND spielnummer=:n"),
            {{s("k"), kid}, {s("n"), spielnummer}});
}

void resetMatchSide(const QSqlDatabase& db, int kid, int spielnummer, int side, const QString& placeholder)
{
    // side 0 gives "1", so the columns SID1 and spieler1 are set; side 1 gives SID2 and spieler2.
    const QString n = QString::number(side + 1);
    execute(db,
            s("UPDATE Spielplan SET SID") + n + s("=-1,spieler") + n +
                s("=:b,siegerSID=-1,verliererSID=-1,in_planung=0,begonnen=0 WHERE KID=:k AND spielnummer=:n"),
            {{s("b"), placeholder}, {s("k"), kid}, {s("n"), spielnummer}});
}

// Keyed by the match number alone, so every game of the team match is cleared in one write.
void clearGameResults(const QSqlDatabase& db, int kid, int spielnummer)
{
    execute(db,
            s("UPDATE Teamspiele SET beendet=0,satz1=NULL,satz2=NULL,satz3=NULL,satz4=NULL,satz5=NULL,satz6=NULL,"
              "satz7=NULL,satz8=NULL,satz9=NULL,ergebnis=NULL,siegerSID=-1,verliererSID=-1 "
              "WHERE KID=:k AND spielnummer=:n"),
            {{s("k"), kid}, {s("n"), spielnummer}});
}

void resetGameSides(const QSqlDatabase& db, int kid, int spielnummer, int side, const QString& placeholder)
{
    const QString n = QString::number(side + 1);
    // Besides the team (SID) and player (MID) of the side, beendet is cleared here as well, so
    // each game is unfinished again.
    execute(db,
            s("UPDATE Teamspiele SET MID") + n + s("=-1,SID") + n + s("=-1,spieler") + n +
                s("=:b,siegerSID=-1,verliererSID=-1,beendet=0,in_planung=0,begonnen=0 "
                  "WHERE KID=:k AND spielnummer=:n"),
            {{s("b"), placeholder}, {s("k"), kid}, {s("n"), spielnummer}});
}

int resetFedPlaces(const QSqlDatabase& db, int kid, int parentGID, int parentpos, int phase,
                   const QString& placeholder)
{
    SqlParams params{{s("k"), kid}, {s("g"), parentGID}, {s("p"), parentpos}, {s("s"), offenerQualifikant},
                     {s("b"), placeholder}};
    if (phase > 0)
        params.insert(s("ph"), phase);
    // The last clause skips rows that already hold the open qualifier and placeholder; a Null SID
    // or bez counts as different, so such a row is rewritten. numRowsAffected then counts only
    // real changes.
    const QString where = s(" WHERE KID=:k AND parentGID=:g AND parentpos=:p") + phaseFilter(phase) +
                          s(" AND (SID IS NULL OR SID<>:s OR bez IS NULL OR bez<>:b)");
    // Gruppen and Tabellen take the same filter and parameters; the return value is the sum of
    // both counts.
    int changed = execute(db, s("UPDATE Gruppen SET SID=:s,bez=:b") + where, params).numRowsAffected();
    changed += execute(db,
                       s("UPDATE Tabellen SET SID=:s,bez=:b,spielanzahl=0,matchegewonnen=0,matcheverloren=0,"
                         "spielegewonnen=0,spieleverloren=0,saetzegewonnen=0,saetzeverloren=0,punktegewonnen=0,"
                         "punkteverloren=0") +
                           where,
                       params)
                   .numRowsAffected();
    return changed;
}

bool setRunningAgain(const QSqlDatabase& db, int kid, int spielnummer)
{
    // The beendet=0 guard means a row changes only once its result was cleared (clearMatchResult
    // sets beendet=0); on a still finished match this returns false.
    return execute(db,
                   s("UPDATE Spielplan SET begonnen=1,in_planung=0,beendet=0 "
                     "WHERE KID=:k AND spielnummer=:n AND beendet=0"),
                   {{s("k"), kid}, {s("n"), spielnummer}})
               .numRowsAffected() > 0;
}

bool clearCall(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown)
{
    // COALESCE reads a Null SID as -1, so a desk that showed -1 matches an empty side. If the
    // match was started, finished or given other sides meanwhile, no row changes and false tells
    // the caller.
    return execute(db,
                   s("UPDATE Spielplan SET aufruf1_sp1=NULL,aufruf1_sp2=NULL,aufruf1_sch=NULL,aufruf2_sp1=NULL,"
                     "aufruf2_sp2=NULL,aufruf2_sch=NULL,aufruf3_sp1=NULL,aufruf3_sp2=NULL,aufruf3_sch=NULL,"
                     "in_planung=0 WHERE KID=:k AND spielnummer=:n AND in_planung<>0 AND begonnen=0 AND beendet=0") +
                       s(kShownSides),
                   {{s("k"), kid}, {s("n"), spielnummer}, {s("s1"), shown.sid1}, {s("s2"), shown.sid2}})
               .numRowsAffected() > 0;
}

bool clearStart(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown)
{
    // The call times stay; only the start is undone, and in_planung=1 puts the match back to
    // called.
    return execute(db,
                   s("UPDATE Spielplan SET spielstart=NULL,begonnen=0,in_planung=1 "
                     "WHERE KID=:k AND spielnummer=:n AND begonnen<>0 AND beendet=0") +
                       s(kShownSides),
                   {{s("k"), kid}, {s("n"), spielnummer}, {s("s1"), shown.sid1}, {s("s2"), shown.sid2}})
               .numRowsAffected() > 0;
}

QList<int> fedEntrants(const QSqlDatabase& db, int kid, int spielnummer, int gruppe, int phase)
{
    QList<int> ids;
    // Each query's SIDs (Null as leererPlatz) are followed by -1000, so two results differ when an
    // id moves from one list to the next: [5],[7] gives 5,-1000,7,-1000 and [5,7],[] gives
    // 5,7,-1000,-1000.
    const auto collect = [&](QSqlQuery q) {
        while (q.next())
            ids.append(intOr(q.value(0), leererPlatz));
        ids.append(-1000); // keeps the lists apart
    };
    for (const char* side : {"1", "2"}) {
        collect(execute(db,
                        s("SELECT SID") + s(side) + s(" FROM Spielplan WHERE KID=:k AND parentspiel") + s(side) +
                            s("=:n AND spielnummer<>:n ORDER BY spielnummer"),
                        {{s("k"), kid}, {s("n"), spielnummer}}));
    }
    // Without a group only the two parentspiel lists are read; with one, eight more follow: both
    // sides of the matches and then Gruppen and Tabellen, first for the group, then for the
    // best-placed list.
    if (gruppe < 0)
        return ids;
    // The places of the group, and of the best-placed list of the next phase.
    const struct {
        int parentGID;
        int phase;
    } sources[] = {{gruppe, 0}, {Bestplatziertenliste, phase + 1}};
    for (const auto& source : sources) {
        SqlParams params{{s("k"), kid}, {s("g"), source.parentGID}};
        if (source.phase > 0)
            params.insert(s("ph"), source.phase);
        for (const char* side : {"1", "2"}) {
            collect(execute(db,
                            s("SELECT SID") + s(side) + s(" FROM Spielplan WHERE KID=:k AND parentGID") + s(side) +
                                s("=:g") + phaseFilter(source.phase) + s(" ORDER BY spielnummer"),
                            params));
        }
        for (const char* table : {"Gruppen", "Tabellen"}) {
            collect(execute(db,
                            s("SELECT SID FROM ") + s(table) + s(" WHERE KID=:k AND parentGID=:g") +
                                phaseFilter(source.phase) + s(" ORDER BY GID,parentpos"),
                            params));
        }
    }
    return ids;
}

} // namespace bw
