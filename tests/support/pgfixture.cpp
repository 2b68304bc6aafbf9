/*
 * Gives each test its own PostgreSQL database on a server named through environment variables. The
 * constructor reads the server through configured, skips or fails when none is set, names a
 * database from the process id and a process-wide counter, and creates it, optionally as a copy of
 * a template, through an admin connection to "postgres" that stays registered for the fixture's
 * life. open and openMaintenance add new named connections through openPg. The destructor closes
 * every server-driver connection on the fixture's database, drops it, then closes and removes the
 * admin connection.
 */
#include "support/pgfixture.h"

#include "data/connection.h"
#include "data/serverdriver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace bw::test {

static QSqlDatabase openPg(const PgServer& server, const QString& database, const QString& connectionName)
{
    QSqlDatabase db = addServerDatabase(connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setDatabaseName(database);
    QString reason; // a connection that did not open tells it by isOpen()
    // The failure text in reason is discarded; callers find out by isOpen() and lastError().
    openServer(db, 0, &reason);
    return db;
}

bool PgFixture::configured(PgServer* server)
{
    const auto env = QProcessEnvironment::systemEnvironment();
    const QString host = env.value(QStringLiteral("BRACKWELL_TEST_PGHOST"));
    if (host.isEmpty())
        return false;
    if (server) {
        server->host = host;
        // A port value that is not a number turns into 0.
        server->port = env.value(QStringLiteral("BRACKWELL_TEST_PGPORT"), QStringLiteral("5432")).toInt();
        server->user = env.value(QStringLiteral("BRACKWELL_TEST_PGUSER"), QStringLiteral("postgres"));
        server->loginRole = env.value(QStringLiteral("BRACKWELL_TEST_PGLOGIN"));
        server->loginPassword = env.value(QStringLiteral("BRACKWELL_TEST_PGLOGIN_PASSWORD"));
    }
    return true;
}

PgFixture::PgFixture(const QString& source)
{
    if (!configured(&m_server)) {
        // Only the exact value "true" counts as running under CI.
        if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("CI")) == QLatin1String("true"))
            QTest::qFail("No PostgreSQL test server configured (BRACKWELL_TEST_PGHOST) under CI", __FILE__, __LINE__);
        else
            QTest::qSkip("No PostgreSQL test server (run the tests through ./test)", __FILE__, __LINE__);
        // Leaving m_adminConnection empty makes the destructor do nothing.
        return;
    }
    // The counter is shared by all fixtures in the process; with the pid it keeps names apart
    // across parallel test processes, e.g. the second fixture of pid 4711 is bwtest_4711_1.
    static QAtomicInt counter;
    m_database = QStringLiteral("bwtest_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(counter.fetchAndAddRelaxed(1));
    m_adminConnection = QStringLiteral("pgfixture-admin-") + m_database;
    {
        QSqlDatabase admin = openPg(m_server, QStringLiteral("postgres"), m_adminConnection);
        if (!admin.isOpen()) {
            QTest::qFail(qPrintable(QStringLiteral("Cannot reach the PostgreSQL test server: ")
                                        + admin.lastError().text()), __FILE__, __LINE__);
            // Here m_adminConnection is already set but m_ready stays false, so the destructor
            // removes the connection without dropping anything.
            return;
        }
        QSqlQuery q(admin);
        // The source name is quoted as an identifier and copied with the FILE_COPY strategy.
        const QString copy = source.isEmpty() ? QString() : QStringLiteral(" TEMPLATE \"%1\" STRATEGY FILE_COPY").arg(source);
        if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\"%2").arg(m_database, copy))) {
            QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
            return;
        }
    }
    m_ready = true;
}

PgFixture::~PgFixture()
{
    if (m_adminConnection.isEmpty())
        return;
    // Connections to the fixture's database must be gone before it can be dropped.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name == m_adminConnection)
            continue;
        // Passing false fetches the connection without reopening one that is already closed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driverName() == kServerDriver && db.databaseName() == m_database)
            db.close();
    }
    // Without m_ready the database was never created, so there is nothing to drop.
    if (m_ready)
        dropDatabase(m_database);
    // The connection is closed and its handle released before removeDatabase, which expects no
    // handle to it to be in use.
    QSqlDatabase::database(m_adminConnection, false).close();
    QSqlDatabase::removeDatabase(m_adminConnection);
}

bool PgFixture::dropDatabase(const QString& name) const
{
    // The default open flag reopens the admin connection if it has been closed.
    QSqlDatabase admin = QSqlDatabase::database(m_adminConnection);
    QSqlQuery q(admin);
    // FORCE ends sessions still attached, and IF EXISTS makes an already missing database succeed.
    return q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
}

QSqlDatabase PgFixture::open(const QString& connectionName) const
{
    return openPg(m_server, m_database, connectionName);
}

QSqlDatabase PgFixture::openMaintenance(const QString& connectionName) const
{
    return openPg(m_server, QStringLiteral("postgres"), connectionName);
}

} // namespace bw::test
