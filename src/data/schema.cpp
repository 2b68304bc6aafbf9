/*
 * Describes the database structure in code and turns it into SQL for either backend. It covers
 * every table with its columns, their types and the structure versions they exist in, plus the
 * indexes. buildSchema runs once, behind schemaTables, and every lookup, CREATE statement and
 * positional INSERT reads that one static list. liveIndexes and liveColumns ask the open database
 * what it holds, and verifyStructure compares the live columns with the list position by position.
 * backendOf chooses between SQLite and the server driver and throws for any other driver, so every
 * function that calls it can throw too.
 */
#include "data/schema.h"

#include "data/serverdriver.h"
#include "data/sql.h"
#include "platform/apperror.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace bw {

namespace {

using T = ColumnType;

// since and until bound the structure versions the column belongs to. Without them it spans
// everything from kOldestStructureVersion to kCurrentStructureVersion.
ColumnDef col(const char* name, ColumnType type, int since = kOldestStructureVersion,
              int until = kCurrentStructureVersion)
{
    return ColumnDef{QString::fromLatin1(name), type, since, until};
}

// Several columns of one type.
void add(std::vector<ColumnDef>& columns, std::initializer_list<const char*> names, ColumnType type)
{
    // Columns added this way span every version; a column with its own bounds must be pushed with
    // col.
    for (const char* name : names)
        columns.push_back(col(name, type));
}

// The push order is the column order. createStatements creates columns in it, positionalInsert
// binds values in it, and verifyStructure expects live columns in it. Moving an existing column
// therefore makes a table created in the old order report differences.
std::vector<TableDef> buildSchema()
{
    std::vector<TableDef> tables;

    {
        // The braces give the name, the columns (filled below) and the primary key's column name.
        // An empty key, as in Altersklasse, gives the table no primary key, since no column name
        // compares equal to it.
        TableDef t{QStringLiteral("Turnierdaten"), {}, QStringLiteral("TID")};
        auto& c = t.columns;
        c.push_back(col("TID", T::Integer));
        add(c, {"turniername", "zusatz", "austragungsort"}, T::Text);
        add(c, {"tvon", "tbis"}, T::DateTime);
        add(c, {"startberechtigung", "turniermodus"}, T::Memo);
        add(c, {"veranstalter", "homepage", "gesamtleitung"}, T::Text);
        add(c, {"turnierleitung", "schiedsrichter"}, T::Memo);
        c.push_back(col("osr", T::Text));
        add(c, {"meldeschluss", "auslosung"}, T::DateTime);
        add(c, {"meldeinfo", "meldung_an", "ainfo"}, T::Memo);
        add(c, {"tische", "baelle", "netze", "zaehlgeraete", "banden"}, T::Text);
        add(c, {"preise", "verpflegung", "weg", "verschiedenes"}, T::Memo);
        c.push_back(col("erstehilfe", T::Text));
        // With since 6, columnsOf keeps this column only for versions that existsIn accepts for
        // that bound.
        c.push_back(col("LiveID", T::Integer, 6));
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Einstellungen"), {}, QStringLiteral("TID")};
        t.columns.push_back(col("TID", T::Integer));
        add(t.columns, {"einstellung1", "einstellung2", "einstellung3", "einstellung4"}, T::YesNo);
        t.columns.push_back(col("version", T::Integer));
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Turnierklassen"), {}, QStringLiteral("KID")};
        auto& c = t.columns;
        add(c, {"KID", "TID", "system"}, T::Integer);
        c.push_back(col("kbezeichnung", T::Text));
        add(c, {"kbeschreibung", "spielberechtigung"}, T::Memo);
        add(c, {"mann", "frau"}, T::YesNo);
        c.push_back(col("gebuehr", T::Floating));
        add(c, {"min", "max", "saetze", "platten"}, T::Integer);
        c.push_back(col("altersklasseID", T::Text));
        add(c, {"atag", "uhrzeit"}, T::DateTime);
        c.push_back(col("farbe", T::Text));
        c.push_back(col("punkteprosieg", T::Integer, 4));
        // Holds euro amounts with cents, like gebuehr.
        c.push_back(col("nachgebuehr", T::Floating, 4));
        c.push_back(col("LiveKlassenID", T::Integer, 6));
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Altersklasse"), {}, {}};
        t.columns = {col("TID", T::Integer), col("name", T::Text), col("von", T::DateTime),
                     col("bis", T::DateTime), col("aelter", T::YesNo), col("juenger", T::YesNo)};
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Platten1"), {}, {}};
        t.columns = {col("KID", T::Integer), col("platte", T::Text), col("TID", T::Integer)};
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Platten"), {}, {}};
        t.columns = {col("KID", T::Integer), col("GID", T::Integer), col("platte", T::Text),
                     col("phase", T::Integer)};
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Spielerdaten"), {}, QStringLiteral("SID")};
        auto& c = t.columns;
        add(c, {"TID", "SID"}, T::Integer);
        add(c, {"nachname", "vorname", "verein"}, T::Text);
        c.push_back(col("geb", T::DateTime));
        c.push_back(col("nummer", T::Integer));
        add(c, {"kverband", "bverband", "lverband", "land"}, T::Text);
        c.push_back(col("zubezahlen", T::Floating));
        add(c, {"bezahlt", "angemeldet"}, T::YesNo);
        // The check-in flag of older structures; it moved to Spieler_im_turnier.
        c.push_back(col("gemeldet", T::YesNo, kOldestStructureVersion, 4));
        add(c, {"mann", "frau"}, T::YesNo);
        c.push_back(col("spklasse", T::Text));
        c.push_back(col("spielstaerke", T::Text, 4));
        c.push_back(col("email", T::Text, 4));
        c.push_back(col("LiveSpielerID", T::Integer, 6));
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Spieler_im_turnier"), {}, {}};
        // gemeldet: prepared databases of version 4 lack it; the upgrade to 5 adds it
        // (databases upgraded from 3 to 4 already have it).
        t.columns = {col("TID", T::Integer), col("KID", T::Integer), col("SID", T::Integer),
                     col("gemeldet", T::YesNo, 5)};
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Doppelpartner"), {}, {}};
        t.columns = {col("KID", T::Integer), col("SID", T::Integer), col("partner_SID", T::Integer),
                     col("mannschaft", T::Text)};
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Schiri"), {}, QStringLiteral("SCHIRIID")};
        auto& c = t.columns;
        add(c, {"TID", "SCHIRIID"}, T::Integer);
        add(c, {"snname", "svname"}, T::Text);
        c.push_back(col("sgeb", T::DateTime));
        c.push_back(col("sverein", T::Text));
        c.push_back(col("sangemeldet", T::YesNo));
        add(c, {"skverband", "sbverband", "slverband", "sland"}, T::Text);
        c.push_back(col("smemo", T::Memo));
        c.push_back(col("sklasse", T::Text));
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Schiri_im_turnier"), {}, {}};
        t.columns = {col("TID", T::Integer), col("SCHIRIID", T::Integer), col("KID", T::Integer)};
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Teamsystem"), {}, {}};
        auto& c = t.columns;
        add(c, {"TID", "KID", "spieler", "reserve"}, T::Integer);
        add(c, {"s1a", "s1b", "s2a", "s2b", "s3a", "s3b", "s4a", "s4b", "s5a", "s5b", "s6a", "s6b",
                "s7a", "s7b", "s8a", "s8b", "s9a", "s9b", "spielanz"},
            T::Integer);
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Teams"), {}, QStringLiteral("MID")};
        auto& c = t.columns;
        add(c, {"TID", "KID", "MID"}, T::Integer);
        c.push_back(col("teamname", T::Text));
        add(c, {"s1", "s2", "s3", "s4", "r1", "r2", "d1_1", "d1_2", "d2_1", "d2_2"}, T::Integer);
        c.push_back(col("angemeldet", T::YesNo));
        c.push_back(col("verein", T::Text));
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Gruppeneinstellungen"), {}, {}};
        add(t.columns, {"KID", "phase1", "phase2", "phase3", "gruppenanzahl1", "gruppenanzahl2",
                        "gruppenanzahl3", "teilnehmer1", "teilnehmer2", "teilnehmer3", "besten1",
                        "besten2", "besten3", "bestplazierten1", "bestplazierten2",
                        "bestplazierten3", "gesetzt"},
            T::Integer);
        t.columns.push_back(col("plattenbez", T::Text));
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Gesetzt"), {}, {}};
        add(t.columns, {"KID", "position", "SID", "partner_SID"}, T::Integer);
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Gruppen"), {}, {}};
        auto& c = t.columns;
        add(c, {"KID", "GID", "pos", "SID"}, T::Integer);
        c.push_back(col("bez", T::Text));
        add(c, {"parentGID", "parentpos"}, T::Integer);
        c.push_back(col("markiert", T::YesNo)); // false when inserted, never read
        add(c, {"plattensystem", "phase"}, T::Integer);
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Tabellen"), {}, {}};
        auto& c = t.columns;
        add(c, {"KID", "GID", "pos", "SID"}, T::Integer);
        c.push_back(col("bez", T::Text));
        add(c, {"spielanzahl", "matchegewonnen", "matcheverloren", "spielegewonnen", "spieleverloren",
                "saetzegewonnen", "saetzeverloren", "punktegewonnen"},
            T::Integer);
        c.push_back(col("markiert", T::YesNo)); // false when inserted, never read
        add(c, {"punkteverloren", "parentGID", "parentpos", "phase"}, T::Integer);
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Spielplan"), {}, {}};
        auto& c = t.columns;
        add(c, {"KID", "spielnummer", "SID1"}, T::Integer);
        c.push_back(col("spieler1", T::Text));
        c.push_back(col("SID2", T::Integer));
        c.push_back(col("spieler2", T::Text));
        // The nine set columns are written by name as :s1 to :s9 by storeMatchResult.
        add(c, {"satz1", "satz2", "satz3", "satz4", "satz5", "satz6", "satz7", "satz8", "satz9"}, T::Integer);
        c.push_back(col("ergebnis", T::Text));
        c.push_back(col("parentspiel1", T::Integer));
        c.push_back(col("parentsieger1", T::YesNo));
        c.push_back(col("parentspiel2", T::Integer));
        c.push_back(col("parentsieger2", T::YesNo));
        add(c, {"parentGID1", "parentpos1", "parentGID2", "parentpos2"}, T::Integer);
        // beendet, in_planung and begonnen are the flags that the result guards and
        // ix_spielplan_held test.
        add(c, {"beendet", "in_planung", "begonnen", "manuell"}, T::YesNo);
        add(c, {"spielstart", "spielende"}, T::DateTime);
        add(c, {"siegerSID", "verliererSID", "phase", "gruppe"}, T::Integer);
        c.push_back(col("geplanter_tag", T::DateTime));
        c.push_back(col("geplanter_tisch", T::Text));
        c.push_back(col("geplante_zeit", T::DateTime));
        add(c, {"schiri", "an_platte"}, T::Text);
        add(c, {"aufruf1_sp1", "aufruf1_sp2", "aufruf1_sch", "aufruf2_sp1", "aufruf2_sp2", "aufruf2_sch",
                "aufruf3_sp1", "aufruf3_sp2", "aufruf3_sch"},
            T::DateTime);
        c.push_back(col("bemerkung", T::Text)); // only ever Null
        add(c, {"platz", "TID"}, T::Integer);
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Teamspiele"), {}, {}};
        auto& c = t.columns;
        // Besides SID1 and SID2, Teamspiele keys its sides by MID1 and MID2, which
        // fillWaitingGameSlots fills.
        add(c, {"KID", "spielnummer", "nummer", "MID1", "SID1"}, T::Integer);
        c.push_back(col("spieler1", T::Text));
        add(c, {"MID2", "SID2"}, T::Integer);
        c.push_back(col("spieler2", T::Text));
        add(c, {"satz1", "satz2", "satz3", "satz4", "satz5", "satz6", "satz7", "satz8", "satz9"}, T::Integer);
        c.push_back(col("ergebnis", T::Text));
        add(c, {"beendet", "in_planung", "begonnen", "manuell"}, T::YesNo);
        add(c, {"spielstart", "spielende"}, T::DateTime);
        add(c, {"siegerSID", "verliererSID", "phase", "gruppe"}, T::Integer);
        c.push_back(col("geplanter_tag", T::DateTime));
        c.push_back(col("geplanter_tisch", T::Text));
        c.push_back(col("geplante_zeit", T::DateTime));
        add(c, {"schiri", "an_platte"}, T::Text);
        c.push_back(col("TID", T::Integer));
        add(c, {"sbez1", "sbez2"}, T::Text);
        add(c, {"p1", "p2"}, T::Integer);
        c.push_back(col("parentspiel1", T::Integer));
        c.push_back(col("parentsieger1", T::YesNo));
        c.push_back(col("parentspiel2", T::Integer));
        c.push_back(col("parentsieger2", T::YesNo));
        add(c, {"parentGID1", "parentpos1", "parentGID2", "parentpos2"}, T::Integer);
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("Import"), {}, {}};
        t.columns = {col("nachname", T::Text), col("vorname", T::Text), col("KID", T::Integer),
                     col("verein", T::Text), col("klassen", T::Text, 3)};
        tables.push_back(std::move(t));
    }
    {
        TableDef t{QStringLiteral("KO_System"), {}, {}};
        add(t.columns, {"spieler", "gesetzt", "position"}, T::Integer);
        tables.push_back(std::move(t));
    }
    return tables;
}

// Indexes for the lookups made most often: name, table, columns.
constexpr IndexDef kIndexes[] = {
    {"ix_turnierklassen_tid", "Turnierklassen", "TID"},
    {"ix_spielerdaten_tid", "Spielerdaten", "TID"},
    // The next free start number looks each candidate up by tournament and number.
    {"ix_spielerdaten_nummer", "Spielerdaten", "TID, nummer"},
    {"ix_spieler_im_turnier_kid", "Spieler_im_turnier", "KID"},
    {"ix_spieler_im_turnier_sid", "Spieler_im_turnier", "SID"},
    {"ix_doppelpartner_kid", "Doppelpartner", "KID, SID"},
    {"ix_gruppen_kid", "Gruppen", "KID, GID"},
    {"ix_tabellen_kid", "Tabellen", "KID, GID"},
    {"ix_spielplan_kid", "Spielplan", "KID, spielnummer"},
    // A group's matches, read at every result of the group: on a server the
    // class's rows hold many dead versions by then, which reading by the
    // class alone would pass over one by one.
    {"ix_spielplan_gruppe", "Spielplan", "KID, gruppe"},
    // The matches the hall holds, called or running (hallrecords.h), read
    // after every result: a few among all the tournament's matches.
    {"ix_spielplan_held", "Spielplan", "KID", "beendet=0 AND (in_planung<>0 OR begonnen<>0)"},
    {"ix_teamspiele_kid", "Teamspiele", "KID, spielnummer"},
    {"ix_ko_system_spieler", "KO_System", "spieler, gesetzt"},
};

} // namespace

Backend backendOf(const QSqlDatabase& db)
{
    // The driver name is matched exactly. Any other driver throws AppError naming it, so no caller
    // ever sees an unknown Backend.
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return Backend::SQLite;
    if (driver == kServerDriver)
        return Backend::PostgreSQL;
    throw AppError(QStringLiteral("Nicht unterstützter Datenbanktreiber: ") + driver);
}

// Copies, in declared order, the columns whose existsIn accepts the version.
std::vector<ColumnDef> TableDef::columnsOf(int version) const
{
    std::vector<ColumnDef> result;
    for (const ColumnDef& c : columns) {
        if (c.existsIn(version))
            result.push_back(c);
    }
    return result;
}

const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const ColumnDef& c : columns) {
        // The match ignores case, so "sid" finds SID; the result is nullptr when the table has no
        // such column.
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const std::vector<TableDef>& schemaTables()
{
    // A function-local static: built on the first call, initialized once even with concurrent
    // first calls, as the language guarantees, and never rebuilt. Pointers from findTable and
    // column into it stay valid for the program's life.
    static const std::vector<TableDef> tables = buildSchema();
    return tables;
}

const TableDef* findTable(const QString& name)
{
    // A linear search that ignores case; nullptr for an unknown name.
    for (const TableDef& t : schemaTables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const TableDef& table(const QString& name)
{
    // Unlike findTable, an unknown name throws AppError instead of returning null.
    if (const TableDef* t = findTable(name))
        return *t;
    throw AppError(QStringLiteral("Unbekannte Tabelle: ") + name);
}

QStringList columnNames(const QString& tableName, int version)
{
    QStringList names;
    for (const ColumnDef& c : table(tableName).columnsOf(version))
        names << c.name;
    return names;
}

QString positionalInsert(const QString& tableName)
{
    // There is no column list, so values bind by position, and the live table must have the
    // current structure's columns in this order. Placeholders are the lowercased column names; for
    // example, Platten1 gives INSERT INTO Platten1 VALUES (:kid,:platte,:tid).
    const TableDef& t = table(tableName);
    QStringList params;
    for (const ColumnDef& c : t.columnsOf(kCurrentStructureVersion))
        params << QLatin1Char(':') + c.name.toLower();
    return QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(t.name, params.join(QLatin1Char(',')));
}

QString sqlType(const ColumnDef& column, Backend backend)
{
    const bool pg = backend == Backend::PostgreSQL;
    switch (column.type) {
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Text:
    case ColumnType::Memo:
        return QStringLiteral("TEXT");
    case ColumnType::DateTime:
        // SQLite keeps the canonical text 'yyyy-MM-dd hh:mm:ss'; the check catches
        // any other form before it spoils comparisons and sorting.
        return pg ? QStringLiteral("TIMESTAMP(0) WITHOUT TIME ZONE")
                  : QStringLiteral("TEXT CHECK (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] "
                                   "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                        .arg(column.name);
    // Booleans are stored as integers on both backends. The CHECK rejects anything but 0 and 1 yet
    // lets Null through, since a CHECK that yields Null does not fail.
    case ColumnType::YesNo:
        return QStringLiteral("INTEGER CHECK (%1 IN (0,1))").arg(column.name);
    case ColumnType::Floating:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    }
    // Reached only for a value outside the enumerators, which yields an empty type.
    return QString();
}

// Example for Platten1 on SQLite: CREATE TABLE Platten1 (KID INTEGER, platte TEXT, TID INTEGER).
// The index statements come after all tables, so every table they name exists when they run.
QStringList createStatements(Backend backend, int version)
{
    QStringList statements;
    for (const TableDef& t : schemaTables()) {
        QStringList columns;
        for (const ColumnDef& c : t.columnsOf(version)) {
            QString line = c.name + QLatin1Char(' ') + sqlType(c, backend);
            // A table with an empty primaryKey never matches here.
            if (c.name.compare(t.primaryKey, Qt::CaseInsensitive) == 0)
                line += QStringLiteral(" PRIMARY KEY");
            columns << line;
        }
        statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", ")));
    }
    for (const IndexDef& ix : kIndexes)
        statements << ix.createStatement();
    return statements;
}

QString IndexDef::createStatement() const
{
    // Another desk may have made it since this one looked (addMissingIndexes).
    QString statement = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                            .arg(QLatin1String(name), QLatin1String(table), QLatin1String(columns));
    // Example: ix_spielplan_held gives CREATE INDEX IF NOT EXISTS ix_spielplan_held ON Spielplan
    // (KID) WHERE beendet=0 AND (in_planung<>0 OR begonnen<>0). Entries with a null where get no
    // clause.
    if (where)
        statement += QStringLiteral(" WHERE ") + QLatin1String(where);
    return statement;
}

std::span<const IndexDef> schemaIndexes()
{
    // The span views the static array, so it stays valid for the program's life.
    return kIndexes;
}

QStringList liveIndexes(const QSqlDatabase& db)
{
    // Names are lowercased so they compare with the lowercase names in kIndexes. On the server
    // only the current schema's indexes count, and pg_indexes lists the primary key indexes as
    // well.
    QSqlQuery q = execute(db, backendOf(db) == Backend::SQLite
                                  ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'")
                                  : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

QStringList liveColumns(const QSqlDatabase& db, const QString& tableName)
{
    QStringList names;
    // Both branches return names in the table's column order. An unknown table yields an empty
    // list, which verifyStructure reads as a missing table.
    if (backendOf(db) == Backend::SQLite) {
        // pragma_table_info takes the table name as a bound value.
        QSqlQuery q = execute(db, QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid"),
                             {{QStringLiteral("t"), tableName}});
        while (q.next())
            names << q.value(0).toString();
    } else {
        // PostgreSQL stores unquoted names lowercased, so the table name is lowercased to match
        // table_name.
        QSqlQuery q = execute(db,
                             QStringLiteral("SELECT column_name FROM information_schema.columns "
                                            "WHERE table_schema = current_schema() AND table_name = :t "
                                            "ORDER BY ordinal_position"),
                             {{QStringLiteral("t"), tableName.toLower()}});
        while (q.next())
            names << q.value(0).toString();
    }
    return names;
}

QStringList verifyStructure(const QSqlDatabase& db, int version)
{
    QStringList differences;
    for (const TableDef& t : schemaTables()) {
        const QStringList live = liveColumns(db, t.name);
        // A missing table yields one line, and its columns are not compared.
        if (live.isEmpty()) {
            differences << QStringLiteral("Tabelle %1 fehlt").arg(t.name);
            continue;
        }
        const auto expected = t.columnsOf(version);
        // Columns are compared by position up to the longer list. For example, expected KID,
        // platte, TID against live KID, TID gives "Spalte 2: TID statt platte" and then "Spalte
        // TID fehlt".
        const qsizetype n = std::max<qsizetype>(live.size(), qsizetype(expected.size()));
        for (qsizetype i = 0; i < n; ++i) {
            const QString want = i < qsizetype(expected.size()) ? expected[size_t(i)].name : QString();
            const QString have = i < live.size() ? live[i] : QString();
            // The comparison ignores case, so the server's lowercase column names match the
            // declared ones.
            if (want.compare(have, Qt::CaseInsensitive) == 0)
                continue;
            // An empty want means the live table has a column beyond those expected; an empty have
            // means one expected is missing.
            if (want.isEmpty())
                differences << QStringLiteral("Tabelle %1: überzählige Spalte %2").arg(t.name, have);
            else if (have.isEmpty())
                differences << QStringLiteral("Tabelle %1: Spalte %2 fehlt").arg(t.name, want);
            else
                differences << QStringLiteral("Tabelle %1, Spalte %2: %3 statt %4")
                                   .arg(t.name).arg(i + 1).arg(have, want);
        }
    }
    return differences;
}

} // namespace bw
