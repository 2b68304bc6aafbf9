/*
 * Reads what the plan panel draws for a class from Turnierklassen, Gruppeneinstellungen, Gruppen,
 * Tabellen, Spielplan, Platten and the referee tables, and gives each Null column a fixed default.
 * Several reads come in two halves: one function builds a Statement and another turns the executed
 * query into rows. That split lets readPlanView send the match read, the standings reads and the
 * combined class read together and pick the results apart by position. groupsOutcomes and
 * groupsDrawOrder build ranking input from rows already read instead of querying again.
 * GroupTables gathers table names per group and sorts them in German order, so both backends give
 * the same lists.
 */
#include "data/planviewrecords.h"

#include "data/dbvalue.h"
#include "data/serverdriver.h"
#include "data/sql.h"
#include "data/standingsrecords.h"
#include "platform/germantext.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace bw {

namespace {

// Returns the fallback only for SQL Null, so each caller picks what Null means: -1 in the settings
// row, 0 in counters and SIDs. A non-null value goes through QVariant::toInt.
int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

} // namespace

// Only the first row is read; with no row for the KID the caller gets nullopt instead of a zeroed
// row.
std::optional<PlanClassRow> readPlanClass(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db, s("SELECT saetze,system,platten,punkteprosieg,atag,uhrzeit FROM Turnierklassen WHERE KID=:k"),
                          {{s("k"), kid}});
    if (!q.next())
        return std::nullopt;
    PlanClassRow row;
    row.saetze = intOr(q.value(0), 0);
    row.system = intOr(q.value(1), 0);
    row.platten = intOr(q.value(2), 0);
    row.punkteprosieg = intOr(q.value(3), 0);
    row.atag = readDate(q.value(4));
    row.uhrzeit = readDateTime(q.value(5));
    return row;
}

// Without a settings row the default row comes back with present false and every integer -1.
PlanSettingsRow readPlanSettings(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db,
                          s("SELECT phase1,phase2,phase3,gruppenanzahl1,gruppenanzahl2,gruppenanzahl3,"
                            "teilnehmer1,teilnehmer2,teilnehmer3,besten1,besten2,besten3,"
                            "bestplazierten1,bestplazierten2,bestplazierten3,plattenbez "
                            "FROM Gruppeneinstellungen WHERE KID=:k"),
                          {{s("k"), kid}});
    PlanSettingsRow row;
    if (!q.next())
        return row;
    row.present = true;
    // The SELECT lists each setting for phases 1..3 side by side, so setting k of phase i sits in
    // column 3*k + i. For example, i = 1 reads phase2 from 1, gruppenanzahl2 from 4, teilnehmer2
    // from 7, besten2 from 10 and bestplazierten2 from 13. Changing the column list breaks this
    // mapping.
    for (int i = 0; i < 3; ++i) {
        row.phase[i] = intOr(q.value(i), -1);
        row.gruppenanzahl[i] = intOr(q.value(3 + i), -1);
        row.teilnehmer[i] = intOr(q.value(6 + i), -1);
        row.besten[i] = intOr(q.value(9 + i), -1);
        row.bestplazierten[i] = intOr(q.value(12 + i), -1);
    }
    row.plattenbez = q.value(15).toString();
    return row;
}

// GID and pos are read with plain toInt, while a Null SID becomes 0. The ORDER BY gives the
// group-then-position order that callers rely on.
QList<PlanPlaceRow> readPlanPlaces(const QSqlDatabase& db, int kid, int phase)
{
    QSqlQuery q = execute(db, s("SELECT GID,pos,SID,bez FROM Gruppen WHERE KID=:k AND phase=:p ORDER BY GID,pos"),
                          {{s("k"), kid}, {s("p"), phase}});
    QList<PlanPlaceRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), intOr(q.value(2), 0), q.value(3).toString()});
    return rows;
}

// Each counter that is Null reads 0, so a group table row with no results yet shows zeros.
QList<PlanStandingsRow> readPlanStandings(const QSqlDatabase& db, int kid, int phase)
{
    QSqlQuery q = execute(db,
                          s("SELECT GID,pos,SID,bez,matchegewonnen,matcheverloren,spielegewonnen,spieleverloren,"
                            "saetzegewonnen,saetzeverloren,punktegewonnen,punkteverloren FROM Tabellen "
                            "WHERE KID=:k AND phase=:p ORDER BY GID,pos"),
                          {{s("k"), kid}, {s("p"), phase}});
    QList<PlanStandingsRow> rows;
    while (q.next()) {
        PlanStandingsRow r;
        r.gid = q.value(0).toInt();
        r.pos = q.value(1).toInt();
        r.sid = intOr(q.value(2), 0);
        r.bez = q.value(3).toString();
        r.matchegewonnen = intOr(q.value(4), 0);
        r.matcheverloren = intOr(q.value(5), 0);
        r.spielegewonnen = intOr(q.value(6), 0);
        r.spieleverloren = intOr(q.value(7), 0);
        r.saetzegewonnen = intOr(q.value(8), 0);
        r.saetzeverloren = intOr(q.value(9), 0);
        r.punktegewonnen = intOr(q.value(10), 0);
        r.punkteverloren = intOr(q.value(11), 0);
        rows.append(r);
    }
    return rows;
}

// Only builds the statement. planMatchesOf reads its columns by index, so both must keep the same
// column order.
Statement planMatchesRead(int kid)
{
    return {s("SELECT spielnummer,SID1,spieler1,SID2,spieler2,phase,gruppe,beendet,in_planung,"
              "begonnen,geplanter_tisch,parentspiel1,parentspiel2,ergebnis,platz,siegerSID,verliererSID "
              "FROM Spielplan WHERE KID=:k ORDER BY spielnummer"),
            {{s("k"), kid}}};
}

// Reads from the query's current position to its end. The second argument of each number(column,
// fallback) call is the value used for that column, matching the -1 and 0 defaults the struct
// declares.
QList<PlanMatchRow> planMatchesOf(QSqlQuery& q)
{
    QList<PlanMatchRow> rows;
    const IntColumns number(q);
    while (q.next()) {
        PlanMatchRow r;
        r.spielnummer = number(0, 0);
        r.sid1 = number(1, 0);
        r.spieler1 = q.value(2).toString();
        r.sid2 = number(3, 0);
        r.spieler2 = q.value(4).toString();
        // Null is kept as a separate flag because the fallbacks (phase 0, gruppe -1) can also be
        // real stored values.
        r.phaseNull = q.value(5).isNull();
        r.phase = intOr(q.value(5), 0);
        r.gruppeNull = q.value(6).isNull();
        r.gruppe = intOr(q.value(6), -1);
        r.beendet = number(7, 0) != 0;
        r.inPlanung = number(8, 0) != 0;
        r.begonnen = number(9, 0) != 0;
        // The table value is read once and used for both the Null flag and the text.
        const QVariant tisch = q.value(10);
        r.tischNull = tisch.isNull();
        r.geplanterTisch = tisch.toString();
        r.parentspiel1 = number(11, -1);
        r.parentspiel2 = number(12, -1);
        r.ergebnis = q.value(13).toString();
        // platz stays nullopt for Null, which separates "no placement match" from any stored
        // number.
        if (const QVariant platz = q.value(14); !platz.isNull())
            r.platz = platz.toInt();
        r.siegerSID = number(15, -1);
        r.verliererSID = number(16, -1);
        rows.append(std::move(r));
    }
    return rows;
}

QList<PlanMatchRow> readPlanMatches(const QSqlDatabase& db, int kid)
{
    const Statement read = planMatchesRead(kid);
    QSqlQuery q = execute(db, read.sql, read.params);
    return planMatchesOf(q);
}

// Keeps only finished matches of groups first .. first + count - 1 whose winner and loser are both
// known. For example, first = 3 and count = 2 keeps groups 3 and 4. A group with no kept match
// gets no key. Within a group, matches keep the input order, which is match order when they come
// from readPlanMatches.
QHash<int, QList<GroupMatch>> groupsOutcomes(const QList<PlanMatchRow>& matches, int first, int count)
{
    QHash<int, QList<GroupMatch>> groups;
    for (const PlanMatchRow& r : matches) {
        if (r.gruppeNull || r.gruppe < first || r.gruppe >= first + count || !r.beendet || r.siegerSID < 0 ||
            r.verliererSID < 0)
            continue;
        GroupMatch match;
        match.spielnummer = r.spielnummer;
        match.gruppe = r.gruppe;
        match.beendet = true;
        match.siegerSID = r.siegerSID;
        match.verliererSID = r.verliererSID;
        groups[match.gruppe].append(match);
    }
    return groups;
}

// Builds group -> (entrant -> position). Groups outside first .. first + count - 1 are skipped. If
// an entrant appears twice in a group, insert keeps the later position, which is the higher one
// when places come ordered by GID and pos.
QHash<int, QHash<int, int>> groupsDrawOrder(const QList<PlanPlaceRow>& places, int first, int count)
{
    QHash<int, QHash<int, int>> order;
    for (const PlanPlaceRow& place : places) {
        if (place.sid > -1 && place.gid >= first && place.gid < first + count)
            order[place.gid].insert(place.sid, place.pos);
    }
    return order;
}

namespace {

// The groups' tables from Platten rows (group, table) as the query gives them.
class GroupTables {
public:
    // A Null group id collects under -1. A name already in that group's list is dropped, so each
    // table appears once per group.
    void add(const QVariant& gid, const QString& name)
    {
        QStringList& list = m_tables[intOr(gid, -1)];
        if (!list.contains(name))
            list.append(name);
    }
    // Moves the lists out, so call it once, after the last add.
    QHash<int, QStringList> sorted()
    {
        // Sorted here, not by the server's collation, so both backends offer
        // the same first free table: "Tisch 2" before "Tisch 10".
        for (QStringList& list : m_tables)
            list = german::sortedNames(list);
        return std::move(m_tables);
    }

private:
    QHash<int, QStringList> m_tables;
};

} // namespace

// The query gives no order; sorted() fixes it.
QHash<int, QStringList> readGroupTableNames(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db, s("SELECT GID,platte FROM Platten WHERE KID=:k"), {{s("k"), kid}});
    GroupTables tables;
    while (q.next())
        tables.add(q.value(0), q.value(1).toString());
    return tables.sorted();
}

// DISTINCT turns a table shared by several groups into one name before sorting.
QStringList readClassTableNames(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db, s("SELECT DISTINCT platte FROM Platten WHERE KID=:k"), {{s("k"), kid}});
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    // In the order of the groups' pools.
    return german::sortedNames(names);
}

// Joins every group's list and sorts the result, so the hash's iteration order does not affect
// what comes back.
QStringList classTableNames(const QHash<int, QStringList>& groupTables)
{
    QStringList names;
    for (const QStringList& group : groupTables)
        names += group;
    return german::sortedNames(names);
}

// Only referees linked to this class through Schiri_im_turnier and with sangemeldet nonzero are
// read. The ORDER BY ends on the key, so two referees with the same name keep a fixed order.
QList<PlanReferee> readPlanReferees(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db,
                          s("SELECT s.SCHIRIID,s.snname,s.svname FROM Schiri s INNER JOIN Schiri_im_turnier st "
                            "ON s.SCHIRIID=st.SCHIRIID WHERE st.KID=:k AND s.sangemeldet<>0 "
                            "ORDER BY s.snname,s.svname,s.SCHIRIID"),
                          {{s("k"), kid}});
    QList<PlanReferee> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

namespace {

// All three parts share nine columns. The first column tags the part (0 places, 1 tables, 2
// referees), and the rows are split by that tag.
Statement planClassRowsRead(int kid, const QList<int>& groupPhases)
{
    // Each part in its own read's order: the places by phase, group and
    // position, the referees by name and key, the tables in any (they are
    // sorted here). A part's unused columns are Null.
    SqlParams params{{s("k1"), kid}, {s("k2"), kid}, {s("k3"), kid}};
    // Phases beyond the third are not read. A missing phase binds -1, so {2} gives p1 = 2, p2 = -1
    // and p3 = -1.
    for (int i = 0; i < 3; ++i)
        params.insert(s("p%1").arg(i + 1), groupPhases.value(i, -1));
    // In the ORDER BY, columns 8 and 9 are Null for places, so places sort by tag, phase (5), GID
    // (2) and pos (3). Referees carry snname and svname there, then a Null phase, then SCHIRIID,
    // which matches readPlanReferees.
    return {s("SELECT 0,GID,pos,SID,phase,bez,NULL,NULL,NULL FROM Gruppen "
              "WHERE KID=:k1 AND phase IN (:p1,:p2,:p3) "
              "UNION ALL SELECT 1,GID,NULL,NULL,NULL,platte,NULL,NULL,NULL FROM Platten WHERE KID=:k2 "
              "UNION ALL SELECT 2,s.SCHIRIID,NULL,NULL,NULL,s.snname,s.svname,s.snname,s.svname "
              "FROM Schiri s INNER JOIN Schiri_im_turnier st ON s.SCHIRIID=st.SCHIRIID "
              "WHERE st.KID=:k3 AND s.sangemeldet<>0 "
              "ORDER BY 1,8,9,5,2,3"),
            params};
}

// Places are grouped by their phase (column 4) in arrival order, which the ORDER BY makes group
// then position. Referees take their first name from column 6.
PlanClassRows planClassRowsOf(QSqlQuery& q)
{
    PlanClassRows rows;
    GroupTables tables;
    while (q.next()) {
        switch (q.value(0).toInt()) {
        case 0:
            rows.places[q.value(4).toInt()].append(
                {q.value(1).toInt(), q.value(2).toInt(), intOr(q.value(3), 0), q.value(5).toString()});
            break;
        case 1: tables.add(q.value(1), q.value(5).toString()); break;
        default: rows.referees.append({q.value(1).toInt(), q.value(5).toString(), q.value(6).toString()}); break;
        }
    }
    rows.groupTables = tables.sorted();
    return rows;
}

} // namespace

PlanClassRows readPlanClassRows(const QSqlDatabase& db, int kid, const QList<int>& groupPhases)
{
    const Statement read = planClassRowsRead(kid, groupPhases);
    QSqlQuery q = execute(db, read.sql, read.params);
    return planClassRowsOf(q);
}

// Statement 0 is the match read and the last is the class read. In between comes one standings
// read for each phase with count > 0, in input order. ranked records those phases in the same
// order, so read[i + 1] belongs to ranked[i]. For example, phases A (count 2), B (count 0) and C
// (count 1) give [matches, A, C, class rows]. B still goes into phases, so its places are read.
PlanView readPlanView(const QSqlDatabase& db, int kid, const QList<PlanGroupPhase>& groupPhases)
{
    QList<int> phases;
    QList<int> ranked;
    QList<Statement> statements{planMatchesRead(kid)};
    for (const PlanGroupPhase& phase : groupPhases) {
        phases.append(phase.phase);
        if (phase.count > 0) {
            ranked.append(phase.phase);
            statements.append(groupsRowsRead(kid, phase.first, phase.count));
        }
    }
    statements.append(planClassRowsRead(kid, phases));
    std::vector<QSqlQuery> read = executeReads(db, statements);
    PlanView view{planMatchesOf(read.front()), planClassRowsOf(read.back())};
    for (qsizetype i = 0; i < ranked.size(); ++i)
        view.rows.groupsStandings.insert(ranked[i], groupsRowsOf(read[size_t(i) + 1]));
    return view;
}

// Returns nullopt when there is no player. Otherwise a second query fetches the names of the
// classes the player is entered in, and they are sorted with the German collator.
std::optional<PlayerCardRow> readPlayerCard(const QSqlDatabase& db, int sid)
{
    QSqlQuery q = execute(db, s("SELECT nachname,vorname,verein,geb FROM Spielerdaten WHERE SID=:id"), {{s("id"), sid}});
    if (!q.next())
        return std::nullopt;
    PlayerCardRow row;
    row.nachname = q.value(0).toString();
    row.vorname = q.value(1).toString();
    row.verein = q.value(2).toString();
    row.geb = readDate(q.value(3));
    QSqlQuery classes = execute(db,
                                s("SELECT t.kbezeichnung FROM Turnierklassen t INNER JOIN Spieler_im_turnier s "
                                  "ON t.KID=s.KID WHERE s.SID=:id"),
                                {{s("id"), sid}});
    while (classes.next())
        row.klassen.append(classes.value(0).toString());
    const QCollator order = german::collator();
    std::sort(row.klassen.begin(), row.klassen.end(), order);
    return row;
}

// MIN picks the smallest partner id when several rows match. With no row MIN is Null, which intOr
// turns into 0.
int readDoublesPartner(const QSqlDatabase& db, int sid, int kid)
{
    const QVariant partner = scalar(
        db, s("SELECT MIN(partner_SID) FROM Doppelpartner WHERE SID=:id AND KID=:k AND partner_SID>0"),
        {{s("id"), sid}, {s("k"), kid}});
    return intOr(partner, 0);
}

// Teams are looked up by MID in Teams. Any other kind goes through the player lambda, and Einzel,
// or a missing player, returns at that point.
std::optional<EntrantName> readEntrantName(const QSqlDatabase& db, int kid, ClassKind kind, int id)
{
    if (kind == ClassKind::Team) {
        QSqlQuery q = execute(db, s("SELECT teamname, verein FROM Teams WHERE MID=:id"), {{s("id"), id}});
        if (!q.next())
            return std::nullopt;
        return EntrantName{q.value(0).toString(), q.value(1).toString()};
    }
    const auto player = [&](int sid) -> std::optional<EntrantName> {
        QSqlQuery q = execute(db, s("SELECT nachname, vorname, verein FROM Spielerdaten WHERE SID=:id"), {{s("id"), sid}});
        if (!q.next())
            return std::nullopt;
        return EntrantName{q.value(0).toString() + QStringLiteral(", ") + q.value(1).toString(), q.value(2).toString()};
    };
    std::optional<EntrantName> entrant = player(id);
    if (!entrant || kind == ClassKind::Einzel)
        return entrant;
    // "Nachname, I" of each player of the pair.
    QHash<int, QString> initials;
    // If a partner id has no Spielerdaten row, or there is no partner, the player's full
    // "Nachname, Vorname" is kept.
    const int partner = readDoublesPartner(db, id, kid);
    QSqlQuery names = execute(db, s("SELECT SID, nachname, vorname FROM Spielerdaten WHERE SID=:a OR SID=:b"),
                              {{s("a"), id}, {s("b"), partner}});
    while (names.next())
        initials.insert(names.value(0).toInt(),
                        names.value(1).toString() + QStringLiteral(", ") + names.value(2).toString().left(1));
    if (partner > 0 && initials.contains(partner))
        entrant->name = initials.value(id) + QStringLiteral(". / ") + initials.value(partner);
    return entrant;
}

// Only matches with in_planung nonzero are read, in match-number order. The umpire's name stays
// nullopt for Null.
QList<CalledMatchRow> readCalledMatches(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db,
                          s("SELECT schiri,aufruf1_sp1,aufruf1_sp2,aufruf1_sch,aufruf2_sp1,aufruf2_sp2,aufruf2_sch,"
                            "aufruf3_sp1,aufruf3_sp2,aufruf3_sch,spieler1,spieler2,spielnummer FROM Spielplan "
                            "WHERE KID=:k AND in_planung<>0 ORDER BY spielnummer"),
                          {{s("k"), kid}});
    QList<CalledMatchRow> rows;
    while (q.next()) {
        CalledMatchRow row;
        if (!q.value(0).isNull())
            row.schiri = q.value(0).toString();
        for (int call = 0; call < 3; ++call)
            for (int who = 0; who < 3; ++who) {
                // Call c for person w sits in column 1 + 3*c + w. For example, the third call (c =
                // 2) for player 2 (w = 1) reads column 8, aufruf3_sp2.
                const QVariant value = q.value(1 + 3 * call + who);
                if (!value.isNull())
                    row.aufruf[call][who] = readDateTime(value);
            }
        row.spieler1 = q.value(10).toString();
        row.spieler2 = q.value(11).toString();
        row.spielnummer = q.value(12).toInt();
        rows.append(row);
    }
    return rows;
}

// scalar returns Null when no row matches, so any called, begun or finished match of the class
// makes this true.
bool classHasStarted(const QSqlDatabase& db, int kid)
{
    return !scalar(db,
                   s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND (in_planung<>0 OR begonnen<>0 OR beendet<>0)"),
                   {{s("k"), kid}})
                .isNull();
}

} // namespace bw
