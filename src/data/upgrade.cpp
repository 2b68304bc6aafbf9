#include "data/upgrade.h"

#include "data/schema.h"
#include "data/serverdriver.h"
#include "data/sql.h"
#include "data/sqlitewait.h"
#include "data/transaction.h"

#include <QSqlRecord>

#include <algorithm>

namespace bw {

namespace {

bool hasColumn(const QSqlDatabase& db, const QString& tableName, const QString& column)
{
    return liveColumns(db, tableName).contains(column, Qt::CaseInsensitive);
}

// A bound on the waits for other desks' locks until the transaction ends.
void limitLockWait(const QSqlDatabase& db, int lockMilliseconds)
{
    if (backendOf(db) != Backend::PostgreSQL)
        return;
    // set_config(..., true) is SET LOCAL with a bound value: it ends with the transaction.
    execute(db, QStringLiteral("SELECT set_config('lock_timeout', :ms, true)"),
            {{QStringLiteral("ms"), QString::number(std::max(1, lockMilliseconds))}});
}

// The indexes of the schema the database lacks, found by name.
QList<const IndexDef*> missingIndexes(const QSqlDatabase& db)
{
    const QStringList live = liveIndexes(db);
    QList<const IndexDef*> missing;
    for (const IndexDef& index : schemaIndexes()) {
        if (!live.contains(QLatin1String(index.name)))
            missing << &index;
    }
    return missing;
}

// How long making an index the desk serves without waits on a server for what
// it takes besides its table (a desk making the same index meanwhile).
constexpr int kIndexLockMilliseconds = 100;

// While an object lives, an SQLite connection does not wait for the file: a
// step the desk can go without is not worth a wait, nor is another desk's
// work worth holding up for it.
class NoFileWait {
public:
    explicit NoFileWait(const QSqlDatabase& db) : m_db(db), m_wait(fileLockWait(db))
    {
        if (m_wait >= 0)
            waitForFile(m_db, 0);
    }
    ~NoFileWait()
    {
        if (m_wait >= 0)
            waitForFile(m_db, m_wait);
    }
    NoFileWait(const NoFileWait&) = delete;
    NoFileWait& operator=(const NoFileWait&) = delete;

private:
    QSqlDatabase m_db;
    int m_wait;
};

void addColumn(const QSqlDatabase& db, const QString& tableName, const QString& column)
{
    const TableDef& t = table(tableName);
    const ColumnDef* c = t.column(column);
    execute(db, QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.name, c->name, sqlType(*c, backendOf(db))));
}

} // namespace

int readStructureVersion(const QSqlDatabase& db)
{
    QSqlQuery q = execute(db, QStringLiteral("SELECT * FROM Einstellungen WHERE TID=:tid"),
                          {{QStringLiteral("tid"), kVersionRowTid}});
    const int column = q.record().indexOf(QStringLiteral("version"));
    if (!q.next() || column < 0 || q.isNull(column))
        throw AppError(QStringLiteral("Die Datenbank enthält keine Strukturversion."));
    return q.value(column).toInt();
}

QStringList upgradeStructure(const QSqlDatabase& db, int lockMilliseconds)
{
    // Changing the tables of a large tournament may take the server longer
    // than a round trip of the desk's work.
    const LongServerWork longWork(db, kLongWorkMilliseconds);
    Transaction transaction(db);
    limitLockWait(db, lockMilliseconds);
    // Two desks upgrading at once: the second waits here and then finds version 6.
    if (backendOf(db) == Backend::PostgreSQL)
        execute(db, QStringLiteral("LOCK TABLE Einstellungen IN SHARE ROW EXCLUSIVE MODE"));
    const int v = readStructureVersion(db);
    if (v > kCurrentStructureVersion)
        throw AppError(kWrongDatabase);

    QStringList report;
    if (v < 3) {
        addColumn(db, QStringLiteral("Import"), QStringLiteral("klassen"));
        report << QStringLiteral("- Import Tabelle angepasst");
    }
    if (v < 4) {
        addColumn(db, QStringLiteral("Spieler_im_turnier"), QStringLiteral("gemeldet"));
        addColumn(db, QStringLiteral("Spielerdaten"), QStringLiteral("spielstaerke"));
        addColumn(db, QStringLiteral("Spielerdaten"), QStringLiteral("email"));
        addColumn(db, QStringLiteral("Turnierklassen"), QStringLiteral("punkteprosieg"));
        addColumn(db, QStringLiteral("Turnierklassen"), QStringLiteral("nachgebuehr"));
        report << QStringLiteral("- Turnier-Spieler Tabelle angepasst") << QStringLiteral("- Spieler Tabelle angepasst")
               << QStringLiteral("- Turnierklassen Tabelle angepasst");
    }
    if (v < 5) {
        // The check-in flag moves from the player to the class entry. A database
        // may have either half done already; a failed statement would abort the
        // whole transaction on PostgreSQL, so look first.
        if (hasColumn(db, QStringLiteral("Spielerdaten"), QStringLiteral("gemeldet")))
            execute(db, QStringLiteral("ALTER TABLE Spielerdaten DROP COLUMN gemeldet"));
        if (!hasColumn(db, QStringLiteral("Spieler_im_turnier"), QStringLiteral("gemeldet")))
            addColumn(db, QStringLiteral("Spieler_im_turnier"), QStringLiteral("gemeldet"));
        report << QStringLiteral("- Turnier-Spieler Tabelle angepasst") << QStringLiteral("- Spieler Tabelle angepasst");
    }
    if (v < 6) {
        addColumn(db, QStringLiteral("Turnierdaten"), QStringLiteral("LiveID"));
        addColumn(db, QStringLiteral("Spielerdaten"), QStringLiteral("LiveSpielerID"));
        addColumn(db, QStringLiteral("Turnierklassen"), QStringLiteral("LiveKlassenID"));
        report << QStringLiteral("- Turnierdaten Tabelle angepasst") << QStringLiteral("- Spieler Tabelle angepasst")
               << QStringLiteral("- Turnierklassen Tabelle angepasst");
    }
    if (v != kCurrentStructureVersion) {
        // No desk works on a database of an older structure: the indexes are
        // made here with the rest, under the upgrade's lock wait.
        for (const IndexDef* index : missingIndexes(db))
            execute(db, index->createStatement());
        execute(db, QStringLiteral("UPDATE Einstellungen SET version=:v WHERE TID=:tid"),
                {{QStringLiteral("v"), kCurrentStructureVersion}, {QStringLiteral("tid"), kVersionRowTid}});
        report << QStringLiteral("- DB-Versionsbezeichnung angepasst");
    }
    transaction.commit();
    return report;
}

int addMissingIndexes(const QSqlDatabase& db)
{
    int made = 0;
    for (const IndexDef* index : missingIndexes(db)) {
        try {
            const NoFileWait noWait(db);
            Transaction transaction(db);
            if (backendOf(db) == Backend::PostgreSQL) {
                limitLockWait(db, kIndexLockMilliseconds);
                // A CREATE INDEX waiting for a desk's write would hold every
                // other desk's writes to the table behind it in the server's
                // queue: the table is taken at once or not at all.
                execute(db, QStringLiteral("LOCK TABLE %1 IN SHARE MODE NOWAIT").arg(QLatin1String(index->table)));
            }
            execute(db, index->createStatement());
            transaction.commit();
            ++made;
        } catch (const DbError&) {
            // Another desk works on the table: the index waits for a later opening.
        }
    }
    return made;
}

} // namespace bw
