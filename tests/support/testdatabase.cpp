/*
 * Builds throwaway SQLite or PostgreSQL test databases and offers the helpers tests use on them. A
 * TestDatabase holds a temporary folder or a PostgreSQL fixture plus the connections it opened,
 * and closes those connections when destroyed. PostgreSQL databases of the current structure are
 * copied from one prepared source kept for the whole test program. Free helpers read rows as
 * strings, insert rows with defaults and dump tables. checkAtomic fails each statement of an
 * action in turn through fault injection and compares the database before and after.
 * addBackendColumn and addBackendRows make data-driven tests run once per backend.
 */
#include "support/testdatabase.h"

#include "data/connection.h"
#include "data/faultinjection.h"
#include "data/preparation.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QTest>

namespace bw::test {

namespace {

// The database that a prepared PostgreSQL database of the current structure
// is copied from: prepared once per test program on the server, with the same
// preparation, and dropped when the program's application object ends. A copy
// is the same database without the thousand-odd statements of preparing it.
std::unique_ptr<PgFixture>& preparedSource()
{
    // A function-local static, so the source is made only when first asked for.
    static std::unique_ptr<PgFixture> source;
    return source;
}

void dropPreparedSource()
{
    preparedSource().reset();
}

// Its name, made at the first call; empty when it could not be made (the
// test has failed).
QString preparedSourceName()
{
    std::unique_ptr<PgFixture>& source = preparedSource();
    if (!source) {
        // A fixture that is not ready is dropped and `source` stays null, so the next call tries
        // again.
        auto made = std::make_unique<PgFixture>();
        if (!made->ready())
            return {};
        const QString name = uniqueConnectionName(QStringLiteral("tdb-source"));
        {
            // No connection to it may stay open: the server copies only a
            // database nobody is connected to.
            ScopedConnection connection(made->open(name));
            prepareDatabase(connection.db(), kCurrentStructureVersion);
        }
        // Stored only after preparation succeeded; if prepareDatabase throws, `made` is destroyed
        // and the exception reaches the caller.
        source = std::move(made);
        // Registered once, since later calls find the source already set.
        qAddPostRoutine(dropPreparedSource);
    }
    return source->databaseName();
}

} // namespace

// Fills the database in one of three ways: by copying the prepared PostgreSQL source, by preparing
// it in place, or by leaving it empty. A copy is used only for prepared content of the current
// structure on a configured server. On any failure the constructor returns early and m_ready stays
// false.
TestDatabase::TestDatabase(Backend backend, int version, Content content) : m_backend(backend)
{
    const bool copied = backend == Backend::PostgreSQL && content == Content::Prepared
                        && version == kCurrentStructureVersion && PgFixture::configured();
    if (backend == Backend::PostgreSQL) {
        QString source;
        if (copied) {
            try {
                source = preparedSourceName();
            } catch (const std::exception& e) {
                QTest::qFail(qPrintable(QStringLiteral("Cannot prepare the test database: ") + QString::fromUtf8(e.what())),
                             __FILE__, __LINE__);
                return;
            }
            if (source.isEmpty())
                return;
        }
        m_pg = std::make_unique<PgFixture>(source);
        if (!m_pg->ready())
            return;
    } else {
        if (!m_dir.isValid()) {
            QTest::qFail("Cannot make a temporary folder", __FILE__, __LINE__);
            return;
        }
        // Only the path is named here; the steps below make the file.
        m_sqlitePath = m_dir.filePath(QStringLiteral("turnier_db.sqlite"));
    }
    try {
        if (backend == Backend::SQLite && content == Content::Prepared)
            prepareSqliteFile(m_sqlitePath, version);
        if (backend == Backend::SQLite && content == Content::Empty) {
            // The connection is closed again at once, leaving a database file that the later opens
            // find.
            ScopedConnection create(openSqlite(m_sqlitePath, uniqueConnectionName(QStringLiteral("tdb-create")), true));
        }
        // This first connection is the one db() returns, and for PostgreSQL content not served by
        // a copy it is also the one prepared.
        QSqlDatabase first = open();
        if (backend == Backend::PostgreSQL && content == Content::Prepared && !copied)
            prepareDatabase(first, version);
    } catch (const std::exception& e) {
        QTest::qFail(qPrintable(QStringLiteral("Cannot prepare the test database: ") + QString::fromUtf8(e.what())),
                     __FILE__, __LINE__);
        return;
    }
    m_ready = true;
}

TestDatabase::~TestDatabase()
{
    for (const QString& name : m_connections)
        closeConnection(name);
}

// Looks up the first recorded connection without opening it again, and gives an invalid
// QSqlDatabase when none was recorded.
QSqlDatabase TestDatabase::db() const
{
    return m_connections.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_connections.first(), false);
}

// Each call adds a new uniquely named connection, which the destructor closes. A connection that
// did not open throws without its name being recorded.
QSqlDatabase TestDatabase::open()
{
    const QString name = uniqueConnectionName(QStringLiteral("tdb"));
    QSqlDatabase db = m_backend == Backend::SQLite ? openSqlite(m_sqlitePath, name) : m_pg->open(name);
    if (!db.isOpen())
        throw std::runtime_error("Cannot open the test database");
    m_connections << name;
    return db;
}

// The connection is not recorded, so the destructor does not close it.
QSqlDatabase TestDatabase::openDesk(const QString& name) const
{
    return m_backend == Backend::SQLite ? openSqlite(m_sqlitePath, name) : m_pg->open(name);
}

// One string per row, its values joined with `separator` and NULL written as `null`.
QStringList queryRows(const QSqlDatabase& db, const QString& sql, const QString& null, QChar separator)
{
    QStringList out;
    QSqlQuery q = execute(db, sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? null : q.value(i).toString());
        out << values.join(separator);
    }
    return out;
}

// Every column of the current structure gets a default by type, overridden by a `values` key equal
// to its name in any case. Keys matching no column are ignored, and parameters are named by the
// lower-cased column name.
void insertRow(const QSqlDatabase& db, const QString& tableName, const QVariantMap& values)
{
    const TableDef& t = table(tableName);
    SqlParams params;
    for (const ColumnDef& c : t.columnsOf(kCurrentStructureVersion)) {
        QVariant value;
        switch (c.type) {
        case ColumnType::Integer: value = 1; break;
        case ColumnType::Text:
        case ColumnType::Memo: value = QStringLiteral("x"); break;
        case ColumnType::DateTime: value = QDateTime(QDate(2026, 5, 1), QTime(10, 0)); break;
        case ColumnType::YesNo: value = false; break;
        case ColumnType::Floating: value = 1.5; break;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(c.name, Qt::CaseInsensitive) == 0)
                value = it.value();
        }
        params.insert(c.name.toLower(), value);
    }
    execute(db, positionalInsert(t.name), params);
}

// Without a list, every schema table is dumped. Each row becomes "table|value|value" with NULL as
// <null>, and the lines are sorted so that row order does not matter.
QStringList dumpTables(const QSqlDatabase& db, const QStringList& tables)
{
    QStringList names = tables;
    if (names.isEmpty()) {
        for (const TableDef& t : schemaTables())
            names << t.name;
    }
    QStringList lines;
    for (const QString& name : names) {
        QSqlQuery q = execute(db, QStringLiteral("SELECT * FROM %1").arg(name));
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            lines << name + QLatin1Char('|') + fields.join(QLatin1Char('|'));
        }
    }
    lines.sort();
    return lines;
}

namespace {

// Adds each schema table's live columns and, on SQLite, the integrity check, so changes to the
// structure or the file's health also show as a difference.
QStringList snapshot(const QSqlDatabase& db, const QStringList& tables)
{
    QStringList lines = dumpTables(db, tables);
    for (const TableDef& t : schemaTables())
        lines << t.name + QStringLiteral(" columns: ") + liveColumns(db, t.name).join(QLatin1Char(','));
    if (backendOf(db) == Backend::SQLite)
        lines << QStringLiteral("integrity: ") + scalar(db, QStringLiteral("PRAGMA integrity_check")).toString();
    return lines;
}

} // namespace

// Fails statement n of the action for n = 1, 2, … until a run fires no fault; that run passes if
// it did not throw. Every run whose fault fired must throw and leave the snapshot unchanged; the
// first added or lost line is reported, and an empty string means the action is atomic. beforeRun
// and `runs`, when given, receive each run's number.
QString checkAtomic(const QSqlDatabase& db, const std::function<void()>& action, const QStringList& tables,
                    const std::function<void(int)>& beforeRun, int* runs)
{
    const QStringList before = snapshot(db, tables);
    for (int n = 1; n < 100000; ++n) {
        if (runs)
            *runs = n;
        if (beforeRun)
            beforeRun(n);
        FaultInjection::failStatement(db, n);
        bool threw = false;
        try {
            action();
        } catch (const std::exception&) {
            threw = true;
        }
        const bool fired = FaultInjection::fired(db);
        // Cleared after every run, so the fault is not left set for the next run or after a
        // return.
        FaultInjection::clear(db);
        if (!fired)
            return threw ? QStringLiteral("the action failed without an injected fault") : QString();
        if (!threw)
            return QStringLiteral("statement %1 failed, but the action reported success").arg(n);
        const QStringList after = snapshot(db, tables);
        if (after != before) {
            for (const QString& line : after) {
                if (!before.contains(line))
                    return QStringLiteral("statement %1 failed and left: %2").arg(n).arg(line);
            }
            for (const QString& line : before) {
                if (!after.contains(line))
                    return QStringLiteral("statement %1 failed and lost: %2").arg(n).arg(line);
            }
            return QStringLiteral("statement %1 failed and changed the database").arg(n);
        }
    }
    return QStringLiteral("the action never completed");
}

void addBackendColumn()
{
    QTest::addColumn<Backend>("backend");
}

void addBackendRows(const QString& prefix)
{
    // Row names are the prefix followed by the backend: prefix "import " gives "import sqlite" and
    // "import postgresql".
    QTest::newRow(qPrintable(prefix + QStringLiteral("sqlite"))) << Backend::SQLite;
    QTest::newRow(qPrintable(prefix + QStringLiteral("postgresql"))) << Backend::PostgreSQL;
}

} // namespace bw::test
