/*
 * Reads the rows of the list exports with statements built as text, each key written in as a
 * number. Classes come with their phase settings through a left join. Matches and players select
 * their text and date columns through TextColumns and wallClockColumn and read them back with
 * readText, readWallClock and readWallDate, so each column expression and its reader must stay
 * paired. exportMatches reads the class names before its rows and orders the rows itself; players
 * and classes are sorted by name here, teams come from readTeamRosters, and standings come in the
 * statement's order.
 */
#include "data/exportrecords.h"

#include "data/dbvalue.h"
#include "data/sql.h"
#include "data/teamrecords.h"
#include "platform/germantext.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <numeric>

namespace bw {

namespace {

std::optional<int> optionalInt(const QVariant& value)
{
    // A Null phase, as the left join gives for a class without a settings row, stays nothing
    // instead of becoming 0.
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

// A key written into a statement. The lists' statements take their keys as
// numbers instead of bound parameters: a statement with parameters costs a
// PostgreSQL server a round of preparing it and one of dropping it besides the
// run, about a third of the time reading 2,000 players takes. A number the
// program writes cannot change the statement.
QString key(int value)
{
    return QString::number(value);
}

std::optional<QTime> optionalTime(const QVariant& value)
{
    // The column is selected through wallClockColumn; only its time of day is kept, and an invalid
    // reading (Null) gives nothing.
    const QDateTime moment = readWallClock(value);
    if (!moment.isValid())
        return std::nullopt;
    return moment.time();
}

} // namespace

std::vector<ExportClass> exportClasses(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = execute(db,
                          s("SELECT Turnierklassen.KID, Turnierklassen.kbezeichnung, Turnierklassen.system, "
                            "Gruppeneinstellungen.phase1, Gruppeneinstellungen.phase2, Gruppeneinstellungen.phase3 "
                            "FROM Turnierklassen LEFT JOIN Gruppeneinstellungen "
                            "ON Turnierklassen.KID = Gruppeneinstellungen.KID "
                            "WHERE Turnierklassen.TID = ") +
                              key(tid) + s(" ORDER BY Turnierklassen.KID"));
    std::vector<ExportClass> classes;
    while (q.next()) {
        ExportClass c;
        c.kid = q.value(0).toInt();
        c.kbezeichnung = q.value(1).toString();
        c.system = classKindOf(q.value(2));
        // phase1 to phase3 sit at columns 3 to 5.
        for (int n = 0; n < 3; ++n)
            c.phases[size_t(n)] = optionalInt(q.value(3 + n));
        classes.push_back(std::move(c));
    }
    german::sortByNames(classes, [](const ExportClass& c) { return QStringList{c.kbezeichnung}; });
    return classes;
}

QString exportClassName(const QSqlDatabase& db, int kid)
{
    return scalar(db, s("SELECT kbezeichnung FROM Turnierklassen WHERE KID = ") + key(kid)).toString();
}

std::vector<ExportMatch> exportMatches(const QSqlDatabase& db, const ExportSelection& selection, ExportFields fields)
{
    const bool all = fields == ExportFields::All;
    // Made once per call; on SQLite it asks the database for its text encoding and throws DbError
    // if that fails.
    const TextColumns text(db);
    // The class's key instead of its name, which every row repeats; of one
    // class not even that.
    const bool ofTournament = selection.kid == 0;
    // The column positions read below depend on this list: with the KID first, every later column
    // moves one place (the offset c), and schiri exists only for All, at c + 10. Each text or date
    // column goes through text(), so readText must read it.
    const QString columns = s("SELECT ") + (ofTournament ? s("Spielplan.KID, ") : QString()) +
                            s("Spielplan.phase, Spielplan.spielnummer, ") +
                            text(s("Spielplan.spieler1")) + s(", ") + text(s("Spielplan.spieler2")) + s(", ") +
                            text(s("Spielplan.ergebnis")) + s(", ") + text(s("Spielplan.an_platte")) + s(", ") +
                            text(wallClockColumn(db, s("Spielplan.spielstart"))) + s(", ") +
                            text(wallClockColumn(db, s("Spielplan.geplanter_tag"))) + s(", ") +
                            text(wallClockColumn(db, s("Spielplan.geplante_zeit"))) + s(", Spielplan.gruppe") +
                            (all ? s(", ") + text(s("Spielplan.schiri")) + s(" ") : s(" ")) +
                            s("FROM Spielplan INNER JOIN Turnierklassen ON Spielplan.KID = Turnierklassen.KID ");
    // The names first: a statement run while the rows are read would end
    // their reading on PostgreSQL.
    QHash<int, QString> classNames;
    if (ofTournament) {
        QSqlQuery names = execute(db, s("SELECT KID, kbezeichnung FROM Turnierklassen "
                                        "WHERE KID IN (SELECT KID FROM Spielplan WHERE TID = ") +
                                          key(selection.tid) + s(")"));
        while (names.next())
            classNames.insert(names.value(0).toInt(), names.value(1).toString());
    } else {
        classNames.insert(selection.kid, exportClassName(db, selection.kid));
    }
    // The rows are put in order here, by class key and match number: a server
    // asked to sort them sends the first row only once it has sorted them all
    // (PostgreSQL, as long as it has no figures of a new plan's rows yet), and
    // they mostly come in that order anyway.
    QSqlQuery q;
    // A class with phase 0 means all its phases; a nonzero phase narrows the rows to that phase.
    if (ofTournament)
        q = execute(db, columns + s("WHERE Spielplan.TID = ") + key(selection.tid));
    else if (selection.phase == 0)
        q = execute(db, columns + s("WHERE Spielplan.KID = ") + key(selection.kid));
    else
        q = execute(db, columns + s("WHERE Spielplan.KID = ") + key(selection.kid) + s(" AND Spielplan.phase = ") +
                            key(selection.phase));
    std::vector<ExportMatch> matches;
    // Each row's class key and match number.
    std::vector<std::pair<int, int>> keys;
    // Rows of a class another desk made between the two statements get their
    // name once the rows are read.
    std::vector<std::pair<size_t, int>> unnamed;
    // size() may be -1 when the driver cannot tell the row count; then the vectors simply grow as
    // rows come.
    if (const int size = q.size(); size > 0) {
        matches.reserve(size_t(size));
        keys.reserve(size_t(size));
    }
    // The columns after the class's key.
    const int c = ofTournament ? 1 : 0;
    while (q.next()) {
        ExportMatch& m = matches.emplace_back();
        // Of one class every row belongs to selection.kid, so its key is not selected.
        const int kid = ofTournament ? q.value(0).toInt() : selection.kid;
        if (const auto name = classNames.constFind(kid); name != classNames.cend())
            m.kbezeichnung = *name;
        else
            unnamed.emplace_back(matches.size() - 1, kid);
        m.phase = q.value(c).toInt();
        m.spielnummer = q.value(c + 1).toInt();
        m.spieler1 = readText(q.value(c + 2));
        m.spieler2 = readText(q.value(c + 3));
        m.ergebnis = readText(q.value(c + 4));
        m.an_platte = readText(q.value(c + 5));
        m.spielstart = readWallClock(q.value(c + 6));
        m.geplanter_tag = readWallDate(q.value(c + 7));
        m.geplante_zeit = optionalTime(q.value(c + 8));
        const QVariant gruppe = q.value(c + 9);
        // A Null group becomes -1, the knock-out mark of ExportMatch.
        m.gruppe = gruppe.isNull() ? -1 : gruppe.toInt();
        if (all)
            m.schiri = readText(q.value(c + 10));
        keys.emplace_back(kid, m.spielnummer);
    }
    // Released before exportClassName runs below, for the same reason the names were read first.
    q.finish();
    for (const auto& [row, kid] : unnamed) {
        // A class missing from several rows is looked up once; one that is gone by now gets an
        // empty name.
        if (!classNames.contains(kid))
            classNames.insert(kid, exportClassName(db, kid));
        matches[row].kbezeichnung = classNames.value(kid);
    }
    // Pairs compare by class key, then match number; of one class only the number differs.
    if (std::is_sorted(keys.begin(), keys.end()))
        return matches;
    std::vector<size_t> order(matches.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Example: keys (3,1), (3,2), (2,5) are not sorted, and the order becomes 2, 0, 1. The stable
    // sort keeps the server's order of rows with equal keys.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<ExportMatch> sorted;
    sorted.reserve(matches.size());
    for (size_t row : order)
        sorted.push_back(std::move(matches[row]));
    return sorted;
}

std::vector<ExportPlayer> exportPlayers(const QSqlDatabase& db, const ExportSelection& selection, ExportFields fields)
{
    const bool all = fields == ExportFields::All;
    const TextColumns text(db);
    // Column 6 is kverband for All and, for Printed, the first non-empty of kverband, bverband and
    // lverband, else land; for example, kverband '' and bverband 'X' give 'X'. Columns 7 to 12
    // exist only for All.
    const QString columns =
        s("SELECT ") + text(s("Spielerdaten.nachname")) + s(", ") + text(s("Spielerdaten.vorname")) + s(", ") +
        text(wallClockColumn(db, s("Spielerdaten.geb"))) + s(", ") + text(s("Spielerdaten.verein")) +
        s(", Spielerdaten.mann, ") + text(s("Spielerdaten.email")) + s(", ") +
        (all ? text(s("Spielerdaten.kverband")) + s(", ") + text(s("Spielerdaten.bverband")) + s(", ") +
                   text(s("Spielerdaten.lverband")) + s(", ") + text(s("Spielerdaten.land")) +
                   s(", Spielerdaten.bezahlt, ") + text(s("Spielerdaten.spielstaerke")) + s(", ") +
                   text(s("Spielerdaten.spklasse"))
             : text(s("CASE WHEN Spielerdaten.kverband <> '' THEN Spielerdaten.kverband "
                      "WHEN Spielerdaten.bverband <> '' THEN Spielerdaten.bverband "
                      "WHEN Spielerdaten.lverband <> '' THEN Spielerdaten.lverband ELSE Spielerdaten.land END"))) +
        s(" ");
    QSqlQuery q;
    // Of the whole tournament the players come from Spielerdaten alone, so players entered in no
    // class are listed too; for a phase, the UNION drops repeats, so a player in several of its
    // matches appears once.
    if (selection.kid == 0)
        q = execute(db, columns + s("FROM Spielerdaten WHERE Spielerdaten.TID = ") + key(selection.tid));
    else if (selection.phase == 0)
        q = execute(db, columns + s("FROM Spieler_im_turnier INNER JOIN Spielerdaten "
                                    "ON Spieler_im_turnier.SID = Spielerdaten.SID "
                                    "WHERE Spieler_im_turnier.KID = ") +
                            key(selection.kid));
    else
        // The players standing in a match of the phase; a placeholder id matches nobody.
        q = execute(db, columns + s("FROM Spielerdaten INNER JOIN "
                                    "(SELECT SID1 AS SID FROM Spielplan WHERE KID = %1 AND phase = %2 "
                                    "UNION SELECT SID2 AS SID FROM Spielplan WHERE KID = %1 AND phase = %2) "
                                    "AS inphase ON Spielerdaten.SID = inphase.SID")
                                      .arg(key(selection.kid), key(selection.phase)));
    std::vector<ExportPlayer> players;
    if (const int size = q.size(); size > 0)
        players.reserve(size_t(size));
    while (q.next()) {
        ExportPlayer& p = players.emplace_back();
        p.nachname = readText(q.value(0));
        p.vorname = readText(q.value(1));
        p.geb = readWallDate(q.value(2));
        p.verein = readText(q.value(3));
        p.mann = q.value(4).toInt() != 0;
        p.email = readText(q.value(5));
        p.kverband = readText(q.value(6));
        if (all) {
            p.bverband = readText(q.value(7));
            p.lverband = readText(q.value(8));
            p.land = readText(q.value(9));
            p.bezahlt = q.value(10).toInt() != 0;
            p.spielstaerke = readText(q.value(11));
            p.spklasse = readText(q.value(12));
        }
    }
    // None of the statements above has an ORDER BY; the only order is this collator sort by
    // surname, then first name.
    german::sortByNames(players, [](const ExportPlayer& p) { return std::array{p.nachname, p.vorname}; });
    return players;
}

std::vector<ExportTeam> exportTeams(const QSqlDatabase& db, const ExportSelection& selection)
{
    // A class and a phase of it read the same rosters; the phase plays no part here.
    const bool whole = selection.kid == 0;
    std::vector<ExportTeam> teams;
    for (TeamRoster& r : readTeamRosters(db, whole ? TeamScope::Tournament : TeamScope::Class,
                                         whole ? selection.tid : selection.kid)) {
        ExportTeam t;
        t.teamname = std::move(r.teamname);
        t.verein = std::move(r.verein);
        t.spieler = std::move(r.spieler);
        t.reserve = std::move(r.reserve);
        // Doubles are held as four places, players 0 and 1 forming the first double and 2 and 3
        // the second; a double with an empty place stays nothing.
        for (size_t k = 0; k < 2; ++k) {
            const auto& first = r.doppel[2 * k];
            const auto& second = r.doppel[2 * k + 1];
            if (first && second)
                t.doppel[k] = std::pair(first->nachname, second->nachname);
        }
        teams.push_back(std::move(t));
    }
    return teams;
}

std::vector<ExportStanding> exportStandings(const QSqlDatabase& db, const ExportSelection& selection)
{
    const QString columns = s("SELECT Tabellen.phase, Tabellen.GID, Tabellen.pos, Tabellen.bez, "
                              "Tabellen.spielanzahl, Tabellen.saetzegewonnen, Tabellen.saetzeverloren, "
                              "Tabellen.spielegewonnen, Tabellen.spieleverloren, Tabellen.punktegewonnen, "
                              "Tabellen.punkteverloren FROM Tabellen ");
    QSqlQuery q;
    // Each ORDER BY ends in group and place; the wider selections put class and phase before them,
    // so groups of different phases or classes never mix.
    if (selection.kid == 0)
        q = execute(db, columns + s("INNER JOIN Turnierklassen ON Tabellen.KID = Turnierklassen.KID "
                                    "WHERE Turnierklassen.TID = ") +
                            key(selection.tid) +
                            s(" ORDER BY Tabellen.KID, Tabellen.phase, Tabellen.GID, Tabellen.pos"));
    else if (selection.phase == 0)
        q = execute(db, columns + s("WHERE Tabellen.KID = ") + key(selection.kid) +
                            s(" ORDER BY Tabellen.phase, Tabellen.GID, Tabellen.pos"));
    else
        q = execute(db, columns + s("WHERE Tabellen.KID = ") + key(selection.kid) + s(" AND Tabellen.phase = ") +
                            key(selection.phase) + s(" ORDER BY Tabellen.GID, Tabellen.pos"));
    std::vector<ExportStanding> rows;
    while (q.next()) {
        ExportStanding r;
        r.phase = q.value(0).toInt();
        r.gid = q.value(1).toInt();
        r.pos = q.value(2).toInt();
        r.bez = q.value(3).toString();
        r.spielanzahl = q.value(4).toInt();
        r.saetzegewonnen = q.value(5).toInt();
        r.saetzeverloren = q.value(6).toInt();
        r.spielegewonnen = q.value(7).toInt();
        r.spieleverloren = q.value(8).toInt();
        r.punktegewonnen = q.value(9).toInt();
        r.punkteverloren = q.value(10).toInt();
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace bw
