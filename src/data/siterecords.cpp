/*
 * Reads everything the site shows of one tournament: its row, classes, entries, players, teams,
 * referees and matches, each by one statement bound to the tournament as :tid. siteQueries lists
 * the same statements in the order readSiteData runs them, with the teams' statement coming from
 * the roster reader, so the two must stay in step. Rows are read through Columns, which finds each
 * column name once and, for a table with a definition, converts the value to the type that column
 * stores. Most lists are then sorted with german::sortByNames; matches keep the statement's order
 * by class and match number.
 */
#include "data/siterecords.h"

#include "data/dbvalue.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/teamrecords.h"
#include "platform/germantext.h"

#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace bw {

namespace {

// A value as its column's type stores it, Null kept.
QVariant typed(const QVariant& value, ColumnType type)
{
    // Null stays an invalid QVariant whatever the type, so a Null column never turns into 0, false
    // or empty text.
    if (value.isNull())
        return QVariant();
    switch (type) {
    // A value that readWallClock cannot turn into a valid moment becomes Null rather than an
    // invalid QDateTime.
    case ColumnType::DateTime: {
        const QDateTime moment = readWallClock(value);
        return moment.isValid() ? QVariant(moment) : QVariant();
    }
    case ColumnType::YesNo: return value.toInt() != 0;
    case ColumnType::Integer: return value.toInt();
    case ColumnType::Floating: return value.toDouble();
    case ColumnType::Text:
    case ColumnType::Memo: return value.toString();
    }
    // A type the switch does not name falls through to here and keeps the value as it was read.
    return value;
}

// Reads a query's columns by their names. A column of `table` (none: no
// table) comes as its type stores it, any other as the query returned it.
// Each name's position and type are looked up once.
class Columns {
public:
    // An empty table name leaves m_table null, so every column comes back as read. The record is
    // copied once here, and every later lookup uses that copy.
    explicit Columns(const QSqlQuery& query, const QString& table = QString())
        : m_query(query), m_record(query.record()), m_table(table.isEmpty() ? nullptr : &bw::table(table))
    {
    }

    // For example, the first v("gebuehr") looks up the column's position and definition; every
    // later call finds that entry again among the few already seen.
    QVariant operator()(const char* name)
    {
        const Column c = column(name);
        const QVariant value = m_query.value(c.index);
        // A column that the table does not define, or any column when there is no table, is
        // returned unconverted.
        return c.def ? typed(value, c.def->type) : value;
    }
    // The value as the query returned it, whatever the column's type.
    QVariant raw(const char* name) { return m_query.value(column(name).index); }

private:
    struct Column {
        const char* name = nullptr;
        int index = -1;
        const ColumnDef* def = nullptr;
    };

    // The names are literals, found again by their address (by their text
    // when another copy of the literal is passed): a few comparisons per value
    // instead of a new string and a hash.
    Column column(const char* name)
    {
        // The first pass compares only pointers, which matches when the same literal is passed
        // again.
        for (const Column& c : m_columns)
            if (c.name == name)
                return c;
        // The second pass compares text, so an equal literal at another address is not added
        // twice.
        for (const Column& c : m_columns)
            if (qstrcmp(c.name, name) == 0)
                return c;
        const QString key = QLatin1String(name);
        const int index = m_record.indexOf(key);
        // A name the statement does not select throws a DbError that names the column, instead of
        // reading from index -1.
        if (index < 0)
            throw DbError(QStringLiteral("Die Abfrage liefert die Spalte %1 nicht.").arg(key));
        // m_table->column gives null for a name the table does not define, and typed() is then
        // skipped for that column. The entry is returned by value, so a later push_back that
        // reallocates does not affect it.
        m_columns.push_back({name, index, m_table ? m_table->column(key) : nullptr});
        return m_columns.back();
    }

    const QSqlQuery& m_query;
    const QSqlRecord m_record;
    const TableDef* m_table;
    std::vector<Column> m_columns;
};

// The statements of the site, each with the tournament as :tid, in the order
// readSiteData runs them (the teams' statement is the roster reader's).
const char* const kTournamentSql = "SELECT * FROM Turnierdaten WHERE TID = :tid";
const char* const kClassesSql =
    "SELECT KID, kbezeichnung, system, kbeschreibung, spielberechtigung, gebuehr, min, max, "
    "saetze, platten, atag, uhrzeit, mann, frau FROM Turnierklassen WHERE TID = :tid "
    "ORDER BY KID";
// A player with two partner rows in a class (which no writer makes) is listed once.
const char* const kEntriesSql =
    "SELECT st.KID, st.SID, s.nachname, s.vorname, s.verein, "
    "p.nachname AS partner_nachname, p.vorname AS partner_vorname, d.mannschaft "
    "FROM Spieler_im_turnier st INNER JOIN Turnierklassen k ON k.KID = st.KID "
    "INNER JOIN Spielerdaten s ON s.SID = st.SID "
    "LEFT JOIN Doppelpartner d ON d.KID = st.KID AND d.SID = st.SID "
    "LEFT JOIN Spielerdaten p ON p.SID = d.partner_SID "
    "WHERE k.TID = :tid ORDER BY st.KID, st.SID, d.partner_SID";
const char* const kPlayersSql =
    "SELECT nachname, vorname, verein, geb, nummer, kverband, bverband, lverband, land, "
    "spklasse FROM Spielerdaten WHERE TID = :tid ORDER BY SID";
const char* const kRefereesSql =
    "SELECT snname, svname, sverein, sgeb, skverband, sbverband, slverband, sland, sklasse "
    "FROM Schiri WHERE TID = :tid ORDER BY SCHIRIID";
const char* const kMatchesSql =
    "SELECT sp.KID, sp.spielnummer, sp.spieler1, sp.spieler2, sp.satz1, sp.satz2, sp.satz3, "
    "sp.satz4, sp.satz5, sp.satz6, sp.satz7, sp.satz8, sp.satz9, sp.ergebnis, sp.an_platte, "
    "sp.spielstart, sp.spielende "
    "FROM Spielplan sp INNER JOIN Turnierklassen k ON k.KID = sp.KID "
    "WHERE k.TID = :tid ORDER BY sp.KID, sp.spielnummer";

SqlParams tournamentParam(int tid)
{
    return {{s("tid"), tid}};
}

QVariantHash readTournament(const QSqlDatabase& db, int tid)
{
    // With no row for the tournament, the result is an empty hash.
    QSqlQuery q = execute(db, s(kTournamentSql), tournamentParam(tid));
    QVariantHash row;
    if (!q.next())
        return row;
    const QSqlRecord record = q.record();
    const TableDef& table = bw::table(s("Turnierdaten"));
    for (int i = 0; i < record.count(); ++i) {
        // Each key is the field name in lower case, the same form used to look up its definition.
        const QString name = record.fieldName(i).toLower();
        const ColumnDef* def = table.column(name);
        row.insert(name, def ? typed(q.value(i), def->type) : q.value(i));
    }
    return row;
}

QList<SiteClass> readClasses(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = execute(db, s(kClassesSql), tournamentParam(tid));
    Columns v(q, s("Turnierklassen"));
    QList<SiteClass> classes;
    while (q.next()) {
        SiteClass c;
        c.kid = v("KID").toInt();
        c.kbezeichnung = v("kbezeichnung").toString();
        // system keeps its typed value, which the kind sort below uses; kind is derived from the
        // raw value as the query returned it.
        c.system = v("system");
        c.kind = classKindOf(v.raw("system"));
        c.kbeschreibung = v("kbeschreibung");
        c.spielberechtigung = v("spielberechtigung");
        c.gebuehr = v("gebuehr");
        c.min = v("min");
        c.max = v("max");
        c.saetze = v("saetze");
        c.platten = v("platten");
        c.atag = v("atag");
        c.uhrzeit = v("uhrzeit");
        c.mann = v("mann").toBool();
        c.frau = v("frau").toBool();
        classes.append(c);
    }
    // By name, equal names by kind (Null first).
    std::stable_sort(classes.begin(), classes.end(), [](const SiteClass& a, const SiteClass& b) {
        // Null counts as -1 and comes first. For systems 2, Null, 1 this pass gives Null, 1, 2
        // before the names are sorted.
        return (a.system.isNull() ? -1 : a.system.toInt()) < (b.system.isNull() ? -1 : b.system.toInt());
    });
    german::sortByNames(classes, [](const SiteClass& c) { return QStringList{c.kbezeichnung}; });
    return classes;
}

QList<SiteEntry> readEntries(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = execute(db, s(kEntriesSql), tournamentParam(tid));
    Columns v(q);
    QList<SiteEntry> entries;
    // The isEmpty check means the first row is always taken, even if its key happened to equal
    // this {0, 0} start.
    std::pair<int, int> last{0, 0};
    while (q.next()) {
        const std::pair<int, int> key{v("KID").toInt(), v("SID").toInt()};
        // Rows arrive ordered by KID, SID and partner_SID, so duplicates of one player in one
        // class are adjacent. Only the first is kept, and its partner and team are the ones
        // listed.
        if (!entries.isEmpty() && key == last)
            continue;
        last = key;
        SiteEntry e;
        e.kid = key.first;
        e.nachname = v("nachname").toString();
        e.vorname = v("vorname").toString();
        e.verein = v("verein").toString();
        e.partnerNachname = v("partner_nachname").toString();
        e.partnerVorname = v("partner_vorname").toString();
        e.mannschaft = v("mannschaft").toString();
        entries.append(e);
    }
    german::sortByNames(entries, [](const SiteEntry& e) { return QStringList{e.nachname, e.vorname}; });
    // Because std::stable_sort keeps the name order inside each class, the result is grouped by
    // class with names sorted within each group.
    std::stable_sort(entries.begin(), entries.end(), [](const SiteEntry& a, const SiteEntry& b) { return a.kid < b.kid; });
    return entries;
}

QList<SitePlayer> readPlayers(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = execute(db, s(kPlayersSql), tournamentParam(tid));
    Columns v(q, s("Spielerdaten"));
    QList<SitePlayer> players;
    while (q.next()) {
        SitePlayer p;
        p.nachname = v("nachname").toString();
        p.vorname = v("vorname").toString();
        p.verein = v("verein").toString();
        p.geb = v("geb");
        p.nummer = v("nummer");
        p.kverband = v("kverband");
        p.bverband = v("bverband");
        p.lverband = v("lverband");
        p.land = v("land");
        p.spklasse = v("spklasse");
        players.append(p);
    }
    german::sortByNames(players, [](const SitePlayer& p) { return QStringList{p.nachname, p.vorname}; });
    return players;
}

QList<SiteTeam> readTeams(const QSqlDatabase& db, int tid)
{
    // Teams come from the roster reader rather than a statement in this file; its statement is the
    // one siteQueries takes from teamRostersQuery.
    std::vector<TeamRoster> rosters = readTeamRosters(db, TeamScope::Tournament, tid);
    // QList builds one SiteTeam from each roster in the range.
    QList<SiteTeam> teams(rosters.begin(), rosters.end());
    german::sortByNames(teams, [](const SiteTeam& t) { return QStringList{t.teamname}; });
    return teams;
}

QList<SiteReferee> readReferees(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = execute(db, s(kRefereesSql), tournamentParam(tid));
    Columns v(q, s("Schiri"));
    QList<SiteReferee> referees;
    while (q.next()) {
        SiteReferee r;
        r.snname = v("snname").toString();
        r.svname = v("svname").toString();
        r.sverein = v("sverein").toString();
        r.sgeb = v("sgeb");
        r.skverband = v("skverband");
        r.sbverband = v("sbverband");
        r.slverband = v("slverband");
        r.sland = v("sland");
        r.sklasse = v("sklasse");
        referees.append(r);
    }
    german::sortByNames(referees, [](const SiteReferee& r) { return QStringList{r.snname, r.svname}; });
    return referees;
}

// The names are in the same order as m.saetze, so index i reads the i-th set. The loop runs for
// m.saetze.size(), which must not exceed these nine names.
const std::array<const char*, 9> kSetColumns{"satz1", "satz2", "satz3", "satz4", "satz5",
                                              "satz6", "satz7", "satz8", "satz9"};

QList<SiteMatch> readMatches(const QSqlDatabase& db, int tid)
{
    QSqlQuery q = execute(db, s(kMatchesSql), tournamentParam(tid));
    Columns v(q, s("Spielplan"));
    QList<SiteMatch> matches;
    while (q.next()) {
        SiteMatch m;
        m.kid = v("KID").toInt();
        m.spielnummer = v("spielnummer");
        m.spieler1 = v("spieler1");
        m.spieler2 = v("spieler2");
        for (size_t i = 0; i < m.saetze.size(); ++i)
            m.saetze[i] = v(kSetColumns[i]);
        m.ergebnis = v("ergebnis");
        m.an_platte = v("an_platte");
        m.spielstart = v("spielstart");
        m.spielende = v("spielende");
        matches.append(m);
    }
    return matches;
}

} // namespace

// Returns only the statements, without running them, in the same order that readSiteData runs
// them.
QList<Statement> siteQueries(int tid)
{
    const SqlParams tournament = tournamentParam(tid);
    QList<Statement> queries;
    // The first four reads share one binding of :tid. The teams' statement comes next, and the
    // referees and matches follow.
    for (const char* sql : {kTournamentSql, kClassesSql, kEntriesSql, kPlayersSql})
        queries.append({s(sql), tournament});
    queries.append(teamRostersQuery(TeamScope::Tournament, tid));
    for (const char* sql : {kRefereesSql, kMatchesSql})
        queries.append({s(sql), tournament});
    return queries;
}

SiteData readSiteData(const QSqlDatabase& db, int tid)
{
    SiteData data;
    // The reads run one after another on db, in the order siteQueries lists their statements. A
    // DbError thrown by any of them leaves this function without a result.
    data.tournament = readTournament(db, tid);
    data.classes = readClasses(db, tid);
    data.entries = readEntries(db, tid);
    data.players = readPlayers(db, tid);
    data.teams = readTeams(db, tid);
    data.referees = readReferees(db, tid);
    data.matches = readMatches(db, tid);
    return data;
}

} // namespace bw
