/*
 * Stores and reads the drawn plan of a class. DrawRowInserter batches group places into Gruppen
 * and Tabellen and tables into Platten, and deleteDrawFrom clears phases before a new draw. Small
 * reads give a phase's last match number, its finishing places and whether it still has a match to
 * play. Matches a desk worked on are read in one SELECT that includes plannedColumn, classified by
 * matchWork and workedMatchAt, and worded as question lines. planStamp hashes every match row of
 * the class so that two reads can be compared for a change.
 */
#include "data/planrecords.h"

#include "data/classkind.h"
#include "data/classrecords.h"
#include "data/schema.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bw {

// The values common to every row are bound once here: the class key on all three inserts, markiert
// false on Gruppen and Tabellen, and the nine standings counters at 0 on Tabellen. The per-row
// methods bind only what varies.
DrawRowInserter::DrawRowInserter(const QSqlDatabase& db, int kid)
    : m_gruppen(db, s("Gruppen")), m_tabellen(db, s("Tabellen")), m_platten(db, s("Platten"))
{
    for (BatchInsert* insert : {&m_gruppen, &m_tabellen, &m_platten})
        insert->bind(s("kid"), kid);
    m_gruppen.bind(s("markiert"), false);
    m_tabellen.bind(s("markiert"), false);
    for (const char* counter : {"spielanzahl", "matchegewonnen", "matcheverloren", "spielegewonnen", "spieleverloren",
                                "saetzegewonnen", "saetzeverloren", "punktegewonnen", "punkteverloren"})
        m_tabellen.bind(s(counter), 0);
}

void DrawRowInserter::insertPlaces(const QList<GroupPlaceRow>& rows)
{
    for (const GroupPlaceRow& row : rows) {
        // The same place parameters go to both tables, so each Gruppen row has a Tabellen row with
        // equal gid and pos. Only Gruppen gets plattensystem.
        const SqlParams place{{s("gid"), row.gid},
                              {s("pos"), row.pos},
                              {s("sid"), row.sid},
                              {s("bez"), row.bez},
                              {s("parentgid"), row.parentGID},
                              {s("parentpos"), row.parentpos},
                              {s("phase"), row.phase}};
        m_gruppen.bind(s("plattensystem"), row.plattensystem);
        m_gruppen.bind(place);
        m_gruppen.addRow();
        m_tabellen.bind(place);
        m_tabellen.addRow();
    }
    // Gruppen is flushed before Tabellen, which keeps the order that the header promises.
    m_gruppen.flush();
    m_tabellen.flush();
}

void DrawRowInserter::insertTables(const QList<GroupTableRow>& rows)
{
    for (const GroupTableRow& row : rows) {
        m_platten.bind({{s("gid"), row.gid}, {s("platte"), row.platte}, {s("phase"), row.phase}});
        m_platten.addRow();
    }
    m_platten.flush();
}

void deleteDrawFrom(const QSqlDatabase& db, int kid, int fromPhase)
{
    for (const char* table : {"Tabellen", "Gruppen", "Platten", "Spielplan", "Teamspiele"}) {
        // A fromPhase of 1 or below drops the phase condition, so every row of the class goes. For
        // example, fromPhase 2 deletes phases 2, 3 and the placement phase 4, and keeps phase 1.
        if (fromPhase <= 1)
            execute(db, QStringLiteral("DELETE FROM %1 WHERE KID=:kid").arg(s(table)), {{s("kid"), kid}});
        else
            execute(db, QStringLiteral("DELETE FROM %1 WHERE KID=:kid AND phase>=:p").arg(s(table)),
                    {{s("kid"), kid}, {s("p"), fromPhase}});
    }
}

int lastMatchNumber(const QSqlDatabase& db, int kid, int phase)
{
    const QVariant last = scalar(db, s("SELECT MAX(spielnummer) FROM Spielplan WHERE KID=:kid AND phase=:p"),
                                 {{s("kid"), kid}, {s("p"), phase}});
    // MAX over no rows gives NULL, which is read as 0, so the next number is computed the same way
    // for an empty phase.
    return last.isNull() ? 0 : last.toInt();
}

QHash<int, FinishingPlace> readFinishingPlaces(const QSqlDatabase& db, int kid, int phase)
{
    // SID>0 leaves out places that still wait for their qualifier (offenerQualifikant, -3), as
    // well as byes and empty places. If one key had two rows, QHash::insert would keep the later
    // one.
    QSqlQuery q = execute(db, s("SELECT SID,GID,pos FROM Tabellen WHERE KID=:kid AND phase=:p AND SID>0"),
                          {{s("kid"), kid}, {s("p"), phase}});
    QHash<int, FinishingPlace> places;
    while (q.next())
        places.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toInt()});
    return places;
}

bool phaseHasOpenMatch(const QSqlDatabase& db, int kid, int phase)
{
    // A match counts only when it is unfinished and both sides hold a real entrant (SID>0). A
    // match against a placeholder or a bye never makes the phase open.
    return !scalar(db,
                   s("SELECT spielnummer FROM Spielplan WHERE KID=:kid AND phase=:p AND beendet=0 "
                     "AND SID1>0 AND SID2>0"),
                   {{s("kid"), kid}, {s("p"), phase}})
                .isNull();
}

MatchWork matchWork(bool beendet, bool begonnen, bool inPlanung, bool planned)
{
    // The tests run from the furthest state down, so a match that is finished and still marked
    // begonnen reads Finished. Planned counts only when none of the three state flags is set.
    // Assigned is never returned here; workedMatchAt sets it.
    if (beendet)
        return MatchWork::Finished;
    if (begonnen)
        return MatchWork::Running;
    if (inPlanung)
        return MatchWork::Called;
    return planned ? MatchWork::Planned : MatchWork::None;
}

QString plannedColumn()
{
    // Planned: by the match's own columns, or by those of one of its games.
    const QString planned =
        s("(%1.geplanter_tag IS NOT NULL OR %1.geplante_zeit IS NOT NULL OR "
          "(%1.geplanter_tisch IS NOT NULL AND %1.geplanter_tisch<>''))");
    // The %1 fragment is filled in twice, once for the match row and once for the alias g of its
    // games. A NULL day or time, or a NULL or empty table, counts as not planned. The result is a
    // CASE expression that yields 1 or 0 per Spielplan row.
    return s("CASE WHEN ") + planned.arg(s("Spielplan")) +
           s(" OR EXISTS (SELECT 1 FROM Teamspiele g WHERE g.KID=Spielplan.KID AND g.spielnummer=Spielplan.spielnummer "
             "AND ") +
           planned.arg(s("g")) + s(") THEN 1 ELSE 0 END");
}

namespace {

// The columns of a Spielplan row a WorkedMatch is read from (workedMatchAt).
QString workedColumns()
{
    // workedMatchAt reads these columns by position: 0 spielnummer up to 8 ergebnis, then 9
    // planned. readPlayerPlanShares appends KID, kbezeichnung and system at 10 to 12, so the order
    // here must not change.
    return s("spielnummer,phase,platz,in_planung,begonnen,beendet,spieler1,spieler2,ergebnis,") + plannedColumn();
}

WorkedMatch workedMatchAt(const QSqlQuery& q)
{
    WorkedMatch m;
    m.spielnummer = q.value(0).toInt();
    m.phase = q.value(1).toInt();
    // A NULL platz becomes -1, which workedMatchLine treats as an unnumbered placement match.
    m.platz = q.value(2).isNull() ? -1 : q.value(2).toInt();
    m.spieler1 = q.value(6).toString();
    m.spieler2 = q.value(7).toString();
    m.work = matchWork(q.value(5).toInt() != 0, q.value(4).toInt() != 0, q.value(3).toInt() != 0,
                       q.value(9).toInt() != 0);
    // The result is kept only for a finished match. An otherwise untouched phase-4 match with text
    // in either side reads Assigned, because its slots were filled by hand.
    if (m.work == MatchWork::Finished)
        m.ergebnis = q.value(8).toString();
    else if (m.work == MatchWork::None && m.phase == 4 && (!m.spieler1.isEmpty() || !m.spieler2.isEmpty()))
        m.work = MatchWork::Assigned;
    return m;
}

} // namespace

QList<WorkedMatch> readWorkedMatches(const QSqlDatabase& db, int kid, int fromPhase)
{
    QSqlQuery q = execute(db,
                          s("SELECT ") + workedColumns() +
                              s(" FROM Spielplan WHERE KID=:k AND phase>=:p ORDER BY spielnummer"),
                          {{s("k"), kid}, {s("p"), fromPhase}});
    QList<WorkedMatch> worked;
    while (q.next()) {
        const WorkedMatch m = workedMatchAt(q);
        // Untouched matches are dropped, so an empty list means nothing needs asking about.
        if (m.work != MatchWork::None)
            worked << m;
    }
    return worked;
}

QList<PlanShare> readPlayerPlanShares(const QSqlDatabase& db, int sid)
{
    // One read: his own matches outside team classes, those of his pair (it
    // stands in the plan under one of its two keys) and those of the teams
    // he plays in or is a reserve of.
    QSqlQuery q = execute(
        db,
        s("SELECT ") + workedColumns() +
            s(",Spielplan.KID,k.kbezeichnung,k.system FROM Spielplan "
              "INNER JOIN Turnierklassen k ON k.KID=Spielplan.KID "
              "WHERE k.TID=(SELECT TID FROM Spielerdaten WHERE SID=:s) AND ("
              "(k.system<>3 AND (Spielplan.SID1=:s OR Spielplan.SID2=:s)) "
              "OR (k.system IN (1,2) AND EXISTS (SELECT 1 FROM Doppelpartner d WHERE d.KID=Spielplan.KID AND "
              "((d.SID=:s AND d.partner_SID IN (Spielplan.SID1,Spielplan.SID2)) "
              "OR (d.partner_SID=:s AND d.SID IN (Spielplan.SID1,Spielplan.SID2))))) "
              "OR (k.system=3 AND EXISTS (SELECT 1 FROM Teams m WHERE m.KID=Spielplan.KID "
              "AND m.MID IN (Spielplan.SID1,Spielplan.SID2) "
              "AND (m.s1=:s OR m.s2=:s OR m.s3=:s OR m.s4=:s OR m.r1=:s OR m.r2=:s)))) "
              "ORDER BY Spielplan.KID,Spielplan.spielnummer"),
        {{s("s"), sid}});
    QList<PlanShare> shares;
    while (q.next()) {
        const int kid = q.value(10).toInt();
        // Rows come ordered by KID, so a new PlanShare starts whenever the class key changes.
        // Untouched matches stay in, so planShareLines can count them as open.
        if (shares.isEmpty() || shares.last().kid != kid)
            shares << PlanShare{kid, classCaption(q.value(11).toString(), classKindOf(q.value(12))), {}};
        shares.last().matches << workedMatchAt(q);
    }
    return shares;
}

QList<PlanShare> readTeamPlanShares(const QSqlDatabase& db, int kid, int mid)
{
    QSqlQuery c = execute(db, s("SELECT kbezeichnung,system FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}});
    // An unknown class or a team key of 0 or below gives no share. So does a plan that never names
    // the team.
    if (!c.next() || mid <= 0)
        return {};
    PlanShare share{kid, classCaption(c.value(0).toString(), classKindOf(c.value(1))), {}};
    QSqlQuery q = execute(db,
                          s("SELECT ") + workedColumns() +
                              s(" FROM Spielplan WHERE KID=:k AND (SID1=:m OR SID2=:m) ORDER BY spielnummer"),
                          {{s("k"), kid}, {s("m"), mid}});
    while (q.next())
        share.matches << workedMatchAt(q);
    if (share.matches.isEmpty())
        return {};
    return {share};
}

QStringList planShareLines(const QList<PlanShare>& shares)
{
    QStringList lines;
    for (const PlanShare& share : shares) {
        QStringList counts = workedMatchCounts(share.matches);
        // Open matches are the untouched ones (None). Their count follows the counts of worked
        // kinds, for example "2 beendete Spiele mit ihren Ergebnissen, 1 noch offenes Spiel".
        const auto open = std::count_if(share.matches.begin(), share.matches.end(),
                                        [](const WorkedMatch& m) { return m.work == MatchWork::None; });
        if (open == 1)
            counts << s("1 noch offenes Spiel");
        else if (open > 1)
            counts << s("%1 noch offene Spiele").arg(open);
        lines << share.klasse + s(": ") + counts.join(s(", "));
    }
    return lines;
}

QStringList workedMatchCounts(const QList<WorkedMatch>& matches)
{
    const auto count = [&](MatchWork work) {
        return int(std::count_if(matches.begin(), matches.end(), [work](const WorkedMatch& m) { return m.work == work; }));
    };
    // The kinds are listed from the furthest first, which sets the order of the lines. A kind with
    // no match adds no line, so a list with only None matches yields no lines.
    const struct {
        MatchWork work;
        const char* one;
        const char* many;
    } kinds[] = {
        {MatchWork::Finished, "1 beendetes Spiel mit seinem Ergebnis", "%1 beendete Spiele mit ihren Ergebnissen"},
        {MatchWork::Running, "1 laufendes Spiel", "%1 laufende Spiele"},
        {MatchWork::Called, "1 aufgerufenes Spiel", "%1 aufgerufene Spiele"},
        {MatchWork::Planned, "1 eingeplantes Spiel (Tag, Uhrzeit oder Tisch)",
         "%1 eingeplante Spiele (Tag, Uhrzeit oder Tisch)"},
        {MatchWork::Assigned, "1 Plazierungsspiel mit von Hand besetzten Plätzen",
         "%1 Plazierungsspiele mit von Hand besetzten Plätzen"},
    };
    QStringList lines;
    for (const auto& kind : kinds) {
        const int n = count(kind.work);
        if (n == 1)
            lines << QString::fromUtf8(kind.one);
        else if (n > 1)
            lines << QString::fromUtf8(kind.many).arg(n);
    }
    return lines;
}

QString workText(MatchWork work, const QString& spieler1, const QString& spieler2, const QString& ergebnis)
{
    // A side with no text reads "offen", so an empty match reads "offen – offen".
    const auto side = [](const QString& text) { return text.isEmpty() ? QStringLiteral("offen") : text; };
    const QString sides = side(spieler1) + QStringLiteral(" – ") + side(spieler2);
    switch (work) {
    case MatchWork::Finished: return QStringLiteral("beendet, ") + sides + QLatin1Char(' ') + ergebnis;
    case MatchWork::Running: return QStringLiteral("läuft, ") + sides;
    case MatchWork::Called: return QStringLiteral("aufgerufen, ") + sides;
    case MatchWork::Planned: return QStringLiteral("eingeplant, ") + sides;
    // Assigned and None carry no state word, only the two sides.
    case MatchWork::Assigned:
    case MatchWork::None: break;
    }
    return sides;
}

QString placementMatchName(int platz, int spielnummer)
{
    return QStringLiteral("Spiel um %1. Platz (Spiel %2)").arg(platz).arg(spielnummer);
}

QString workedMatchLine(const WorkedMatch& match)
{
    QString name;
    // A placement match with a known place is named by that place; one without a platz is named as
    // a bare placement match; every other match is named with its phase.
    if (match.phase == 4 && match.platz > 0)
        name = placementMatchName(match.platz, match.spielnummer);
    else if (match.phase == 4)
        name = QStringLiteral("Spiel %1 (Plazierungsspiel)").arg(match.spielnummer);
    else
        name = QStringLiteral("Spiel %1 (Phase %2)").arg(match.spielnummer).arg(match.phase);
    return name + QStringLiteral(": ") + workText(match.work, match.spieler1, match.spieler2, match.ergebnis);
}

QByteArray planStamp(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db,
                          s("SELECT spielnummer,SID1,spieler1,SID2,spieler2,siegerSID,verliererSID,ergebnis,"
                            "beendet,begonnen,in_planung,phase FROM Spielplan WHERE KID=:kid ORDER BY spielnummer"),
                          {{s("kid"), kid}});
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (q.next()) {
        const int columns = q.record().count();
        for (int c = 0; c < columns; ++c) {
            // Each value is followed by a zero byte, so the rows "1","23" and "12","3" hash
            // differently. NULL adds the byte 0x01, so it differs from an empty string, which adds
            // nothing before the separator. Ordering by spielnummer keeps the stamp stable between
            // reads.
            hash.addData(q.isNull(c) ? QByteArrayLiteral("\x01") : q.value(c).toString().toUtf8());
            hash.addData(QByteArrayView("\0", 1));
        }
    }
    return hash.result();
}

} // namespace bw
