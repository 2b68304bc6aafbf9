// Failures of the database a user can act on, told in German: the table of
// codes (a lost connection, another desk's transaction met, the SQLite file
// held by another program) with the message each shows, and the table of the
// store's own failures (disk full, I/O error, read-only, damaged) on both
// backends; an SQLite file held by another desk for real, also while it is
// opened; an SQLite file full, in a read-only folder or damaged, and a server
// database kept read-only, with nothing of a save stored; why a server cannot
// be reached when connecting (refused, no server in a socket folder, no such
// database, host or user, a wrong or missing password, no answer: the same
// under a German and the C locale; the server's codes and the library's texts
// of the other reasons); a connection cut without a word from the server
// (no code at all), while the desk is idle and in the middle of a save,
// through a relay that drops it like a network cut; and what bounds a desk on
// a server: another desk's class lock held, the desk's server process
// stopped (a read, a save, a COMMIT), prepared statements the server forgot,
// values bound on a plain query refused, a database in LATIN1 refusing a name
// it cannot hold, a failure swallowed inside a transaction.
#include "data/connection.h"
#include "data/db_procedures.h"
#include "data/matchrecords.h"
#include "data/preparation.h"
#include "data/resultrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "support/fakeprompter.h"
#include "support/readonly.h"
#include "support/testdatabase.h"
#include "tournamentfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlError>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/types.h>

using namespace bw;
using namespace bw::test;

Q_DECLARE_METATYPE(bw::DbError::Kind)

namespace {

const QString kLostIdle =
    QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen.\rSie wird bei der nächsten Aktion neu "
                   "aufgebaut.");
const QString kLostUnsaved =
    QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen.\rDie Änderung wurde nicht gespeichert. "
                   "Die Verbindung wird bei der nächsten Aktion neu aufgebaut.");

// A relay from a TCP port of this machine to the test server's socket, on a
// thread of its own. cut() drops every connection it relays at once, as a
// network cut or a server that died does: the desk's next statement meets a
// closed connection and gets no code from the server.
class Relay : public QObject {
public:
    explicit Relay(QString socketPath) : m_socketPath(std::move(socketPath))
    {
        m_thread.start();
        moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_server = new QTcpServer(this);
                connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
                m_server->listen(QHostAddress::LocalHost);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~Relay() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                cutNow();
                delete m_server;
                moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }
    void cut()
    {
        QMetaObject::invokeMethod(this, [this] { cutNow(); }, Qt::BlockingQueuedConnection);
    }

private:
    void accept()
    {
        while (QTcpSocket* desk = m_server->nextPendingConnection()) {
            auto* server = new QLocalSocket(this);
            server->connectToServer(m_socketPath);
            if (!server->waitForConnected(5000)) {
                desk->abort();
                delete server;
                continue;
            }
            connect(desk, &QTcpSocket::readyRead, server, [desk, server] { server->write(desk->readAll()); });
            connect(server, &QLocalSocket::readyRead, desk, [desk, server] { desk->write(server->readAll()); });
            m_pairs.append({desk, server});
        }
    }
    void cutNow()
    {
        for (const auto& [desk, server] : std::exchange(m_pairs, {})) {
            desk->abort();
            server->abort();
            desk->deleteLater();
            server->deleteLater();
        }
    }

    QString m_socketPath;
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QList<std::pair<QTcpSocket*, QLocalSocket*>> m_pairs;
};

int count(const QSqlDatabase& db, const char* sql)
{
    return scalar(db, s(sql)).toInt();
}

// A desk's connection to the test database with waits of its own.
ScopedConnection deskConnection(const TestDatabase& tdb, const DatabaseWaits& waits)
{
    const PgServer& server = tdb.pg()->server();
    return ScopedConnection(openPostgres({server.host, server.port, server.user}, tdb.pg()->databaseName(),
                                         uniqueConnectionName(s("desk")), waits));
}

} // namespace

class TestDbFailures : public QObject {
    Q_OBJECT

private slots:
    // The codes and what the user is told. Every lost connection is closed at
    // once, so the next action opens it again.
    void failureKinds_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("code");
        QTest::addColumn<DbError::Kind>("kind");
        QTest::addColumn<QString>("message"); // empty: the database's own text
        const QString conflict = kOtherDeskConflict;
        const struct {
            const char* name;
            Backend backend;
            const char* code;
            DbError::Kind kind;
            const char* message = nullptr; // for Other: the German one instead of the database's
        } rows[] = {
            {"connection failure 08006", Backend::PostgreSQL, "08006", DbError::Kind::ConnectionLost},
            {"no connection 08003", Backend::PostgreSQL, "08003", DbError::Kind::ConnectionLost},
            {"cannot connect 08001", Backend::PostgreSQL, "08001", DbError::Kind::ConnectionLost},
            {"protocol violation 08P01", Backend::PostgreSQL, "08P01", DbError::Kind::ConnectionLost},
            {"administrator ended it 57P01", Backend::PostgreSQL, "57P01", DbError::Kind::ConnectionLost},
            {"server crashed 57P02", Backend::PostgreSQL, "57P02", DbError::Kind::ConnectionLost},
            {"server starting 57P03", Backend::PostgreSQL, "57P03", DbError::Kind::ConnectionLost},
            {"transaction idle too long 25P03", Backend::PostgreSQL, "25P03", DbError::Kind::ConnectionLost},
            {"session idle too long 57P05", Backend::PostgreSQL, "57P05", DbError::Kind::ConnectionLost},
            {"deadlock 40P01", Backend::PostgreSQL, "40P01", DbError::Kind::Conflict},
            {"serialization 40001", Backend::PostgreSQL, "40001", DbError::Kind::Conflict},
            {"unique violation 23505", Backend::PostgreSQL, "23505", DbError::Kind::Other},
            {"statement cancelled 57014", Backend::PostgreSQL, "57014", DbError::Kind::Other},
            {"aborted transaction 25P02", Backend::PostgreSQL, "25P02", DbError::Kind::Other,
             "Die Änderungen wurden zurückgenommen, weil ein Teilschritt fehlschlug."},
            {"sqlite busy 5", Backend::SQLite, "5", DbError::Kind::Busy},
            {"sqlite locked 6", Backend::SQLite, "6", DbError::Kind::Busy},
            {"sqlite busy recovery 261", Backend::SQLite, "261", DbError::Kind::Busy},
            {"sqlite busy snapshot 517", Backend::SQLite, "517", DbError::Kind::Busy},
            {"sqlite locked shared cache 262", Backend::SQLite, "262", DbError::Kind::Busy},
            {"sqlite constraint 19", Backend::SQLite, "19", DbError::Kind::Other},
            {"sqlite error 1", Backend::SQLite, "1", DbError::Kind::Other},
            {"sqlite no code", Backend::SQLite, "", DbError::Kind::Other},
        };
        for (const auto& row : rows) {
            QString message;
            switch (row.kind) {
            case DbError::Kind::ConnectionLost: message = kLostIdle; break;
            case DbError::Kind::Conflict: message = conflict; break;
            case DbError::Kind::Busy: message = kFileBusy; break;
            case DbError::Kind::NoAnswer:
            case DbError::Kind::Other: message = row.message ? s(row.message) : QString(); break;
            }
            QTest::newRow(row.name) << row.backend << QString::fromLatin1(row.code) << row.kind << message;
        }
    }
    void failureKinds()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, code);
        QFETCH(DbError::Kind, kind);
        QFETCH(QString, message);
        QCOMPARE(failureKind(backend, code), kind);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const DbError error =
            dbError(db, QSqlError(QStringLiteral("driver text"), QStringLiteral("database text"),
                                  QSqlError::StatementError, code));
        QCOMPARE(error.kind(), kind);
        QCOMPARE(error.message(), message.isEmpty() ? QStringLiteral("database text") : message);
        QCOMPARE(db.isOpen(), kind != DbError::Kind::ConnectionLost);
        // The next action works.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Turnierdaten"), 0);
        QVERIFY(db.isOpen());
    }

    // Another desk (or program) holds the SQLite file for a save: once the
    // busy time is over the save is told so in German, and nothing of it is
    // stored.
    void sqliteFileHeldByAnotherDesk()
    {
        TestDatabase tdb(Backend::SQLite);
        if (!tdb.ready())
            return;
        const QSqlDatabase other = tdb.db();
        seedTournament(other);
        const QStringList before = dumpTables(other);
        QSqlDatabase desk = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), uniqueConnectionName(s("busy")));
        desk.setDatabaseName(tdb.sqlitePath());
        desk.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QVERIFY(desk.open());
        const ScopedConnection closing(desk);
        {
            Transaction holding(other);
            execute(other, s("UPDATE Turnierdaten SET zusatz='x'"));
            for (const bool inOne : {true, false}) {
                try {
                    if (inOne)
                        inTransaction(desk, [&] { execute(desk, s("UPDATE Spielerdaten SET verein='TSV'")); });
                    else
                        execute(desk, s("UPDATE Spielerdaten SET verein='TSV'"));
                    QFAIL("the save went past the other desk's lock");
                } catch (const DbError& e) {
                    QCOMPARE(e.kind(), DbError::Kind::Busy);
                    QCOMPARE(e.message(), kFileBusy);
                }
                QVERIFY(!Transaction::active(desk));
            }
        }
        QCOMPARE(dumpTables(other), before);
        // Once the file is free the save goes through.
        inTransaction(desk, [&] { execute(desk, s("UPDATE Spielerdaten SET verein='TSV' WHERE SID=1")); });
        QCOMPARE(count(other, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='TSV'"), 1);
    }

    // What the user is told when the store itself fails, by the database's
    // code (SQLite's also in its extended form): German, and that nothing was
    // stored.
    void storeFailures_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("says");
        const struct {
            const char* name;
            Backend backend;
            const char* code;
            const char* says;
        } rows[] = {
            {"sqlite disk full 13", Backend::SQLite, "13", "Der Datenträger ist voll."},
            {"sqlite i/o error 10", Backend::SQLite, "10", "nicht gelesen oder geschrieben werden"},
            {"sqlite i/o error on write 778", Backend::SQLite, "778", "nicht gelesen oder geschrieben werden"},
            {"sqlite read-only 8", Backend::SQLite, "8", "schreibgeschützt"},
            {"sqlite read-only folder 1544", Backend::SQLite, "1544", "schreibgeschützt"},
            {"sqlite no permission 3", Backend::SQLite, "3", "schreibgeschützt"},
            {"sqlite cannot open 14", Backend::SQLite, "14", "kann nicht mehr geöffnet werden"},
            {"sqlite damaged 11", Backend::SQLite, "11", "beschädigt"},
            {"sqlite not a database 26", Backend::SQLite, "26", "beschädigt"},
            {"server disk full 53100", Backend::PostgreSQL, "53100", "keinen Platz mehr"},
            {"server i/o error 58030", Backend::PostgreSQL, "58030", "Datenträger nicht lesen oder beschreiben"},
            {"server read-only 25006", Backend::PostgreSQL, "25006", "schreibgeschützt"},
            {"server data damaged XX001", Backend::PostgreSQL, "XX001", "beschädigt"},
            {"server index damaged XX002", Backend::PostgreSQL, "XX002", "beschädigt"},
            {"server lock not given 55P03", Backend::PostgreSQL, "55P03", "gerade an einem anderen Arbeitsplatz in Arbeit"},
            {"server encoding lacks a character 22P05", Backend::PostgreSQL, "22P05", "nicht speichern kann"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.backend << s(row.code) << s(row.says);
    }
    void storeFailures()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, code);
        QFETCH(QString, says);
        QCOMPARE(failureKind(backend, code), DbError::Kind::Other);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const DbError error = dbError(
            db, QSqlError(QStringLiteral("driver text"), QStringLiteral("database text"), QSqlError::StatementError, code));
        QVERIFY2(error.message().contains(says), qPrintable(error.message()));
        QVERIFY2(error.message().contains(s("Es wurde nichts gespeichert")), qPrintable(error.message()));
        QVERIFY(!error.message().contains(s("database text")));
        QVERIFY(db.isOpen());
    }

    // A database the server keeps read-only: a save is refused in German and
    // leaves nothing behind; writable again, the next save works.
    void serverDatabaseReadOnly()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        seedTournament(tdb.db());
        const QString database = tdb.pg()->databaseName();
        const QString admin = uniqueConnectionName(s("admin"));
        const ScopedConnection closing(tdb.pg()->openMaintenance(admin));
        const QSqlDatabase maintenance = QSqlDatabase::database(admin, false);
        execute(maintenance, s("ALTER DATABASE \"%1\" SET default_transaction_read_only = on").arg(database));
        const QSqlDatabase desk = tdb.open();
        const QStringList before = dumpTables(tdb.db());
        try {
            inTransaction(desk, [&] {
                execute(desk, s("UPDATE Spielerdaten SET verein='Neu' WHERE SID=2"));
                execute(desk, s("UPDATE Turnierdaten SET zusatz='neu'"));
            });
            QFAIL("the save went through");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), s("Die Datenbank auf dem Server nimmt gerade keine Änderungen an (sie ist "
                                    "schreibgeschützt). Es wurde nichts gespeichert."));
        }
        QCOMPARE(dumpTables(tdb.db()), before);
        execute(maintenance, s("ALTER DATABASE \"%1\" RESET default_transaction_read_only").arg(database));
        const QSqlDatabase again = tdb.open();
        inTransaction(again, [&] { execute(again, s("UPDATE Spielerdaten SET verein='Neu' WHERE SID=2")); });
        QCOMPARE(count(tdb.db(), "SELECT COUNT(*) FROM Spielerdaten WHERE verein='Neu'"), 1);
    }

    // A file another program or desk holds for a save when this desk opens it:
    // the opening waits for it as a save does. Held past the wait, the desk is
    // told so in German and nothing stays open; given up during the wait, the
    // file opens.
    void sqliteFileHeldWhenOpened()
    {
        TestDatabase tdb(Backend::SQLite);
        if (!tdb.ready())
            return;
        seedTournament(tdb.db());
        const DatabaseLocation file{true, tdb.sqlitePath(), QString()};
        {
            const QSqlDatabase other = tdb.db();
            Transaction holding(other);
            execute(other, s("UPDATE Turnierdaten SET zusatz='x'"));
            QElapsedTimer waited;
            waited.start();
            const QString name = uniqueConnectionName(s("held"));
            try {
                openDatabase(file, kServerCatalog, name, DatabaseWaits{2, 300});
                QFAIL("the file opened past the other desk's lock");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Busy);
                QCOMPARE(e.message(), kFileBusy);
            }
            QVERIFY2(waited.elapsed() >= 250, "the opening did not wait for the other desk");
            QVERIFY(!QSqlDatabase::contains(name));
        }

        // The other desk, on a thread of its own, ends its save a tenth of a
        // second after the opening began.
        QSemaphore holding;
        QSemaphore opening;
        std::unique_ptr<QThread> desk(QThread::create([&] {
            const QString name = s("other-desk");
            {
                const QSqlDatabase other = tdb.openDesk(name);
                Transaction save(other);
                execute(other, s("UPDATE Turnierdaten SET zusatz='y'"));
                holding.release();
                opening.acquire();
                QThread::msleep(100);
                save.commit();
            }
            closeConnection(name);
        }));
        desk->start();
        holding.acquire();
        opening.release();
        const ScopedConnection opened(
            openDatabase(file, kServerCatalog, uniqueConnectionName(s("waits")), DatabaseWaits{2, 5000}));
        QVERIFY(desk->wait(5000));
        QCOMPARE(scalar(opened.db(), s("SELECT zusatz FROM Turnierdaten")).toString(), s("y"));
    }

    // The file full (SQLite's page limit stands in for a full disk), its folder
    // read-only, the file damaged: a German message, nothing of the save
    // stored, and once the cause is gone the next save works.
    void sqliteFileFailsDuringASave()
    {
        TestDatabase tdb(Backend::SQLite);
        if (!tdb.ready())
            return;
        seedTournament(tdb.db());
        const QSqlDatabase db = tdb.db();
        const QString zusatz = QString(200000, QLatin1Char('z'));
        const auto save = [&] {
            inTransaction(db, [&] {
                execute(db, s("UPDATE Spielerdaten SET verein='Neu' WHERE SID=2"));
                execute(db, s("UPDATE Turnierdaten SET zusatz=:z"), {{"z", zusatz}});
            });
        };
        const auto failingSave = [&](const QString& says) {
            const QStringList before = dumpTables(db);
            try {
                save();
                QFAIL("the save went through");
            } catch (const DbError& e) {
                QVERIFY2(e.message().contains(says), qPrintable(e.message()));
                QVERIFY2(e.message().contains(s("Es wurde nichts gespeichert")), qPrintable(e.message()));
            }
            QVERIFY(!Transaction::active(db));
            QCOMPARE(dumpTables(db), before);
        };

        const int pages = scalar(db, s("PRAGMA page_count")).toInt();
        scalar(db, s("PRAGMA max_page_count=%1").arg(pages));
        failingSave(s("Der Datenträger ist voll."));
        scalar(db, s("PRAGMA max_page_count=1073741823"));
        save();
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='Neu'"), 1);
        execute(db, s("UPDATE Spielerdaten SET verein='Alt' WHERE SID=2"));

        {
            // The journal beside the file cannot be made.
            ReadOnly folder(QFileInfo(tdb.sqlitePath()).absolutePath());
            if (!folder.ready())
                QSKIP("Cannot make a folder read-only here");
            failingSave(s("kann nicht mehr geöffnet werden (schreibgeschützt"));
        }
        save();
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='Neu'"), 1);
    }

    // A file damaged where a table lies: opening it works (its first page is
    // whole), reading that table says in German that the file is damaged.
    void sqliteFileDamaged()
    {
        TestDatabase tdb(Backend::SQLite);
        if (!tdb.ready())
            return;
        seedTournament(tdb.db());
        const QSqlDatabase db = tdb.db();
        const qint64 pageSize = scalar(db, s("PRAGMA page_size")).toLongLong();
        const qint64 root =
            scalar(db, s("SELECT rootpage FROM sqlite_master WHERE name='Spielerdaten'")).toLongLong();
        const QString path = tdb.sqlitePath();
        const ScopedConnection desk(
            openDatabase({true, path, QString()}, kServerCatalog, uniqueConnectionName(s("damaged"))));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek((root - 1) * pageSize));
            file.write(QByteArray(int(pageSize), '\xff'));
        }
        try {
            execute(desk.db(), s("SELECT * FROM Spielerdaten")).next();
            QFAIL("the damaged table was read");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), s("Die Datenbankdatei ist beschädigt. Es wurde nichts gespeichert."));
        }
    }

    // Why a server cannot be reached, for every reason a test can bring about
    // for real: the same German reason whether the desk's locale is German or
    // C, with the library's text as the last line. Where the test server
    // speaks German itself (./test starts it so when the locale is there),
    // the reasons it gives are told apart without its words.
    void serverNotReachable()
    {
        PgServer server;
        if (!PgFixture::configured(&server))
            QSKIP("no PostgreSQL test server");
        if (server.loginRole.isEmpty())
            QSKIP("the test server has no role that logs in with a password (./test makes one)");
        if (!std::setlocale(LC_MESSAGES, "de_DE.UTF-8")) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("the de_DE.UTF-8 locale is not installed (scripts/deps.sh makes it)");
            QSKIP("the de_DE.UTF-8 locale is not installed (scripts/deps.sh makes it)");
        }
        const QByteArray deskMessages = std::setlocale(LC_MESSAGES, nullptr);
        const auto restoreMessages = qScopeGuard([&] { std::setlocale(LC_MESSAGES, deskMessages.constData()); });
        const QByteArray passwordBefore = qgetenv("PGPASSWORD");
        const bool hadPassword = qEnvironmentVariableIsSet("PGPASSWORD");
        const QByteArray passFileBefore = qgetenv("PGPASSFILE");
        const bool hadPassFile = qEnvironmentVariableIsSet("PGPASSFILE");
        const auto restoreEnvironment = qScopeGuard([&] {
            hadPassword ? qputenv("PGPASSWORD", passwordBefore) : qunsetenv("PGPASSWORD");
            hadPassFile ? qputenv("PGPASSFILE", passFileBefore) : qunsetenv("PGPASSFILE");
        });
        QTemporaryDir empty;
        // No ~/.pgpass of the machine answers for the login role.
        qputenv("PGPASSFILE", QFile::encodeName(empty.filePath(s("pgpass"))));

        quint16 freePort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            freePort = probe.serverPort();
        }
        // Takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString local = s("127.0.0.1");
        const QString invalidHost = s("brackwell-host-that-does-not-exist.invalid");
        const QString socketServer = s("im Ordner %1").arg(server.host);
        const struct {
            const char* name;
            ServerAddress address;
            QString database;
            const char* password; // nullptr: none given
            QString reason;
        } rows[] = {
            {"refused", {local, freePort, server.user}, kServerCatalog, nullptr,
             s("Der Rechner \"127.0.0.1\" hat die Verbindung abgewiesen: Auf Port %1 läuft dort kein "
               "Datenbankserver.")
                 .arg(freePort)},
            {"no server in the folder", {empty.path(), server.port, server.user}, kServerCatalog, nullptr,
             s("Im Ordner %1 läuft kein Datenbankserver.").arg(empty.path())},
            {"unknown host", {invalidHost, server.port, server.user}, kServerCatalog, nullptr,
             s("Einen Rechner namens \"%1\" gibt es im Netzwerk nicht.").arg(invalidHost)},
            {"missing database", {server.host, server.port, server.user}, s("gibt_es_nicht"), nullptr,
             s("Auf dem Datenbankserver %1 gibt es die Datenbank \"gibt_es_nicht\" nicht.").arg(socketServer)},
            {"unknown user", {server.host, server.port, s("gibt_es_nicht")}, kServerCatalog, nullptr,
             s("Der Datenbankserver %1 lässt Verbindungen von diesem Rechner oder für diesen Benutzer nicht zu.")
                 .arg(socketServer)},
            {"wrong password", {local, server.port, server.loginRole}, s("postgres"), "falsch",
             s("Der Datenbankserver \"127.0.0.1\" hat die Anmeldung abgelehnt: Benutzername oder Kennwort sind "
               "falsch.")},
            {"no password stored", {local, server.port, server.loginRole}, s("postgres"), nullptr,
             s("Der Datenbankserver \"127.0.0.1\" verlangt ein Kennwort, es ist aber keines hinterlegt "
               "(~/.pgpass).")},
            {"timeout", {local, silent.serverPort(), server.user}, kServerCatalog, nullptr,
             s("Der Datenbankserver \"127.0.0.1\" hat nicht innerhalb von 2 Sekunden geantwortet "
               "(Zeitüberschreitung).")},
        };
        const auto attempt = [](const ServerAddress& address, const QString& database) {
            try {
                ScopedConnection(openPostgres(address, database, uniqueConnectionName(s("attempt")),
                                              DatabaseWaits{2, 1000}));
            } catch (const DbError& e) {
                return e.message();
            }
            return QString();
        };
        const char* libraryPrefix = "(Meldung der Datenbankbibliothek: ";
        for (const char* locale : {"de_DE.UTF-8", "C"}) {
            QVERIFY(std::setlocale(LC_MESSAGES, locale));
            if (QByteArray(locale) != "C") // the desk's own texts are German: the check is not empty
                QCOMPARE(QByteArray(std::strerror(ECONNREFUSED)), QByteArray("Verbindungsaufbau abgelehnt"));
            for (const auto& row : rows) {
                row.password ? qputenv("PGPASSWORD", row.password) : qunsetenv("PGPASSWORD");
                const QString message = attempt(row.address, row.database);
                const QString where = s("%1 under %2: %3").arg(s(row.name), s(locale), message);
                QVERIFY2(message.startsWith(row.reason + QLatin1Char('\r')), qPrintable(where));
                QVERIFY2(message.section(QLatin1Char('\r'), 1).startsWith(s(libraryPrefix)), qPrintable(where));
                QVERIFY2(!message.section(QLatin1Char('\r'), 1).contains(QLatin1Char('\r')), qPrintable(where));
            }
        }

        // A wrong password costs one failed login on the server, not one more
        // to learn why: the server logs each failed login once.
        QFile serverLog(server.host + s("/server.log"));
        if (serverLog.open(QIODevice::ReadOnly)) {
            const QRegularExpression failedLogin(
                s("(password authentication failed|Passwort-Authentifizierung).*%1").arg(server.loginRole));
            const auto failedLogins = [&] { return QString::fromUtf8(serverLog.readAll()).count(failedLogin); };
            failedLogins(); // what the attempts above wrote
            qputenv("PGPASSWORD", "falsch");
            for (int connect = 1; connect <= 3; ++connect) {
                QVERIFY(!attempt({local, server.port, server.loginRole}, s("postgres")).isEmpty());
                QCOMPARE(failedLogins(), 1);
            }
        } else if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            QFAIL("the test server's log is not in its socket folder (./test puts it there)");
        }

        // The role's own password lets it in: the refusals above were the password's.
        qputenv("PGPASSWORD", server.loginPassword.toUtf8());
        QCOMPARE(attempt({local, server.port, server.loginRole}, s("postgres")), QString());
        // A server that speaks German said so in German, and was understood all the same.
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        if (scalar(tdb.db(), s("SHOW lc_messages")).toString().startsWith(QLatin1String("de"))) {
            qputenv("PGPASSWORD", "falsch");
            const QString message = attempt({local, server.port, server.loginRole}, s("postgres"));
            QVERIFY2(message.contains(s("Passwort-Authentifizierung")), qPrintable(message));
        }
    }

    // The reasons by the server's code, whatever language its text is in, and
    // the client library's own reasons by its texts in the C locale.
    void serverConnectReasons_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong password")
            << s("Verbindung zum Server auf »db« (10.0.0.5), Port 5432 fehlgeschlagen: SCHWERWIEGEND:  "
                 "Passwort-Authentifizierung für Benutzer »desk« fehlgeschlagen")
            << s("28P01")
            << s("Der Datenbankserver \"db\" hat die Anmeldung abgelehnt: Benutzername oder Kennwort sind falsch.");
        QTest::newRow("not allowed")
            << s("connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  no pg_hba.conf entry for host "
                 "\"10.0.0.7\", user \"desk\", database \"turnier_db\", no encryption")
            << s("28000")
            << s("Der Datenbankserver \"db\" lässt Verbindungen von diesem Rechner oder für diesen Benutzer nicht zu.");
        QTest::newRow("no right to connect")
            << s("FATAL:  permission denied for database \"turnier_db\"") << s("42501")
            << s("Der Datenbankserver \"db\" lässt Verbindungen von diesem Rechner oder für diesen Benutzer nicht zu.");
        QTest::newRow("missing database")
            << s("FATAL:  database \"turnier_db\" does not exist") << s("3D000")
            << s("Auf dem Datenbankserver \"db\" gibt es die Datenbank \"turnier_db\" nicht.");
        const QString notNow = s("Der Datenbankserver \"db\" nimmt gerade keine Verbindungen an: Er startet, stellt "
                                 "nach einem Absturz seine Daten wieder her oder fährt herunter. Bitte versuchen Sie "
                                 "es gleich noch einmal.");
        QTest::newRow("starting up")
            << s("connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  the database system is "
                 "starting up")
            << s("57P03") << notNow;
        QTest::newRow("in recovery")
            << s("connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  the database system is in "
                 "recovery mode")
            << s("57P03") << notNow;
        QTest::newRow("in recovery, told without its code")
            << s("connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  the database system is in "
                 "recovery mode")
            << QString() << notNow;
        QTest::newRow("shutting down, in German, without its code")
            << s("Verbindung zum Server auf »db« (10.0.0.5), Port 5432 fehlgeschlagen: SCHWERWIEGEND:  das "
                 "Datenbanksystem fährt herunter")
            << QString() << notNow;
        QTest::newRow("too many clients")
            << s("FATAL:  sorry, too many clients already") << s("53300")
            << s("Der Datenbankserver \"db\" ist ausgelastet und nimmt gerade keine Verbindung mehr an. Bitte "
                 "versuchen Sie es gleich noch einmal.");
        QTest::newRow("another code") << s("FATAL:  unsupported frontend protocol") << s("0A000")
                                      << s("Der Datenbankserver \"db\" hat die Verbindung abgelehnt.");
        QTest::newRow("no password")
            << s("connection to server at \"db\" (10.0.0.5), port 5432 failed: fe_sendauth: no password supplied")
            << QString()
            << s("Der Datenbankserver \"db\" verlangt ein Kennwort, es ist aber keines hinterlegt (~/.pgpass).");
        QTest::newRow("timeout") << s("connection to server at \"db\" (10.0.0.5), port 5432 failed: timeout expired")
                                 << QString()
                                 << s("Der Datenbankserver \"db\" hat nicht innerhalb von 10 Sekunden geantwortet "
                                      "(Zeitüberschreitung).");
        QTest::newRow("no route")
            << s("connection to server at \"db\" (10.0.0.5), port 5432 failed: No route to host\n\tIs the server "
                 "running on that host and accepting TCP/IP connections?")
            << QString() << s("Der Rechner \"db\" ist im Netzwerk nicht erreichbar.");
        QTest::newRow("anything else") << s("something unforeseen") << QString()
                                       << s("Der Datenbankserver \"db\" ist nicht erreichbar.");
    }
    void serverConnectReasons()
    {
        QFETCH(QString, library);
        QFETCH(QString, code);
        QFETCH(QString, reason);
        const QString message = serverConnectError(QStringLiteral("db"), 5432, kServerCatalog, 10, library, code);
        QCOMPARE(message, reason + QStringLiteral("\r(Meldung der Datenbankbibliothek: %1)").arg(library.simplified()));
    }

    // The connection cut without a word (no code): while the desk is idle its
    // next action opens a new one and works; in the middle of a save the save
    // is told in German, nothing of it stays, and the next action works.
    void connectionCutWithoutAWord()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase monitor = tdb.db();
        seedTournament(monitor);
        const PgServer& server = tdb.pg()->server();
        Relay relay(QStringLiteral("%1/.s.PGSQL.%2").arg(server.host).arg(server.port));
        QVERIFY(relay.port() > 0);
        const ScopedConnection desk(openPostgres({QStringLiteral("127.0.0.1"), relay.port(), server.user},
                                                 tdb.pg()->databaseName(), uniqueConnectionName(s("relayed"))));
        const QSqlDatabase db = desk.db();
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Spielerdaten"), kPlayers);

        // Idle: the next read and the next save work.
        relay.cut();
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Spielerdaten"), kPlayers);
        relay.cut();
        inTransaction(db, [&] { execute(db, s("UPDATE Spielerdaten SET verein='A' WHERE SID=1")); });
        QCOMPARE(count(monitor, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='A'"), 1);

        // A failure without a code on a connection that looks open: it is asked
        // whether it still answers; cut, it does not, and is closed.
        QVERIFY(db.isOpen());
        QCOMPARE(dbError(db, QSqlError(QString(), QStringLiteral("no text"), QSqlError::StatementError)).kind(),
                 DbError::Kind::Other);
        QVERIFY(db.isOpen());
        relay.cut();
        QVERIFY(db.isOpen());
        const DbError found = dbError(db, QSqlError(QString(), QStringLiteral("no text"), QSqlError::StatementError));
        QCOMPARE(found.kind(), DbError::Kind::ConnectionLost);
        QCOMPARE(found.message(), kLostIdle);
        QVERIFY(!db.isOpen());
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Spielerdaten"), kPlayers);

        // In the middle of a save.
        const QStringList before = dumpTables(monitor);
        try {
            inTransaction(db, [&] {
                execute(db, s("UPDATE Spielerdaten SET verein='B' WHERE SID=2"));
                relay.cut();
                execute(db, s("UPDATE Spielerdaten SET verein='B' WHERE SID=3"));
            });
            QFAIL("the save went on over the cut connection");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
            QCOMPARE(e.message(), kLostUnsaved);
        }
        QVERIFY(!Transaction::active(db));
        // The server rolls the half save back once it notices the cut.
        QVERIFY(QTest::qWaitFor([&] { return dumpTables(monitor) == before; }, 10000));
        inTransaction(db, [&] { execute(db, s("UPDATE Spielerdaten SET verein='C' WHERE SID=2")); });
        QCOMPARE(count(monitor, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='C'"), 1);
    }

    // Every connection to a server bounds what it waits for: another desk's
    // lock 10 seconds, a transaction waiting for its desk a minute on the
    // server, unless the opening says otherwise. Another desk holds a
    // class's lock (stalled between its reads and its COMMIT): a result of
    // that class waits no longer than the desk's lock wait, is refused in
    // German with nothing stored, and goes through once the lock is free.
    void heldClassLockRefusesAResultInTime()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase monitor = tdb.db();
        QCOMPARE(scalar(monitor, s("SHOW lock_timeout")).toString(), s("10s"));
        QCOMPARE(scalar(monitor, s("SHOW idle_in_transaction_session_timeout")).toString(), s("1min"));
        seedTournament(monitor);
        insertRow(monitor, s("Spielplan"),
                  {{s("KID"), kHerren}, {s("spielnummer"), 1}, {s("SID1"), 1}, {s("SID2"), 2}, {s("beendet"), 0},
                   {s("begonnen"), 1}});
        const ScopedConnection desk = deskConnection(tdb, DatabaseWaits{2, 300, 30000});
        const QSqlDatabase db = desk.db();
        QCOMPARE(scalar(db, s("SHOW lock_timeout")).toString(), s("300ms"));
        const auto recordResult = [&] {
            inTransaction(db, [&] {
                lockClassMatches(db, kHerren);
                MatchResultRow row;
                row.spielende = QDateTime(QDate(2027, 3, 6), QTime(10, 0));
                row.saetze = {11, 11, 11};
                row.ergebnis = s("3:0");
                row.siegerSID = 1;
                row.verliererSID = 2;
                if (!storeMatchResult(db, kHerren, 1, row, ResultOver::Running, 1, 2))
                    throw AppError(s("the match is not running"));
            });
        };
        const QStringList before = dumpTables(monitor);
        {
            const QSqlDatabase holder = tdb.open();
            Transaction holding(holder);
            lockClassMatches(holder, kHerren);
            scalar(holder, s("SELECT 1")); // the lock goes to the server with it
            QElapsedTimer waited;
            waited.start();
            try {
                recordResult();
                QFAIL("the result went past the other desk's lock");
            } catch (const DbError& e) {
                QCOMPARE(e.message(), s("Diese Daten sind gerade an einem anderen Arbeitsplatz in Arbeit. Es wurde "
                                        "nichts gespeichert; bitte versuchen Sie es gleich noch einmal."));
            }
            QVERIFY2(waited.elapsed() >= 250, "the result did not wait for the other desk");
            QVERIFY2(waited.elapsed() < 5000, qPrintable(s("waited %1 ms").arg(waited.elapsed())));
            QVERIFY(!Transaction::active(db));
            QCOMPARE(dumpTables(monitor), before);
        }
        recordResult();
        QCOMPARE(count(monitor, "SELECT COUNT(*) FROM Spielplan WHERE beendet=1 AND ergebnis='3:0'"), 1);
    }

    // The desk's server process stops (as a network gone without a word
    // looks): a read, a save and the COMMIT of a save are given up after the
    // connection's answer limit, told in German, and the connection is
    // dropped; the COMMIT's fate is not certain. Once the process goes on,
    // the server has rolled back what was open, and the desk's next action
    // works.
    void stoppedServerProcess_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("message");
        const QString silent =
            s("Der Datenbankserver antwortet nicht: Er hat nicht innerhalb von 2 Sekunden geantwortet, die "
              "Verbindung wurde getrennt.");
        QTest::newRow("a read") << s("read") << silent + s("\rSie wird bei der nächsten Aktion neu aufgebaut.");
        QTest::newRow("a save")
            << s("save")
            << silent + s("\rDie Änderung wurde nicht gespeichert. Die Verbindung wird bei der nächsten Aktion neu "
                          "aufgebaut.");
        QTest::newRow("the commit of a save")
            << s("commit")
            << s("Der Datenbankserver antwortet nicht: Er hat das Speichern nicht innerhalb von 2 Sekunden bestätigt, "
                 "die Verbindung wurde getrennt. Ob die Änderung gespeichert wurde, ist nicht sicher. Die Verbindung "
                 "wird bei der nächsten Aktion neu aufgebaut.");
    }
    void stoppedServerProcess()
    {
        QFETCH(QString, when);
        QFETCH(QString, message);
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase monitor = tdb.db();
        seedTournament(monitor);
        const ScopedConnection desk = deskConnection(tdb, DatabaseWaits{2, 10000, 1500});
        const QSqlDatabase db = desk.db();
        const QStringList before = dumpTables(monitor);
        const pid_t pid = pid_t(scalar(db, s("SELECT pg_backend_pid()")).toLongLong());
        bool stopped = false;
        const auto goOn = qScopeGuard([&] {
            if (stopped)
                ::kill(pid, SIGCONT);
        });
        QElapsedTimer waited;
        const auto stop = [&] {
            stopped = ::kill(pid, SIGSTOP) == 0;
            waited.start();
        };
        try {
            if (when == s("read")) {
                stop();
                count(db, "SELECT COUNT(*) FROM Spielerdaten");
            } else {
                inTransaction(db, [&] {
                    if (when == s("save"))
                        stop();
                    execute(db, s("UPDATE Spielerdaten SET verein='A' WHERE SID=1"));
                    if (when == s("commit"))
                        stop();
                });
            }
            QFAIL("the stopped server answered");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::NoAnswer);
            QCOMPARE(e.message(), message);
        }
        QVERIFY(stopped);
        QVERIFY2(waited.elapsed() >= 1400 && waited.elapsed() < 5000,
                 qPrintable(s("waited %1 ms").arg(waited.elapsed())));
        QVERIFY(!db.isOpen());
        QVERIFY(!Transaction::active(db));

        ::kill(pid, SIGCONT);
        stopped = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return scalar(monitor, s("SELECT COUNT(*) FROM pg_stat_activity WHERE pid=:pid"), {{s("pid"), int(pid)}})
                           .toInt() == 0;
            },
            10000));
        // What reached the server: nothing, or for the COMMIT the whole save.
        if (when == s("commit") && dumpTables(monitor) != before)
            QCOMPARE(count(monitor, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='A'"), 1);
        else
            QCOMPARE(dumpTables(monitor), before);
        inTransaction(db, [&] { execute(db, s("UPDATE Spielerdaten SET verein='B' WHERE SID=2")); });
        QCOMPARE(count(monitor, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='B'"), 1);
    }

    // The server ends the desk's session while its save waits for the
    // COMMIT (here by hand; a server restarted, or a desk stalled past the
    // idle wait, meet the same): the closing message waits on the socket
    // when the desk commits, so nothing can have been stored, and the desk
    // says so instead of "not certain". The next action works.
    void sessionEndedBeforeTheCommit()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase monitor = tdb.db();
        seedTournament(monitor);
        const ScopedConnection desk = deskConnection(tdb, DatabaseWaits());
        const QSqlDatabase db = desk.db();
        const QStringList before = dumpTables(monitor);
        const int pid = scalar(db, s("SELECT pg_backend_pid()")).toInt();
        bool ended = false;
        try {
            inTransaction(db, [&] {
                execute(db, s("UPDATE Spielerdaten SET verein='A' WHERE SID=1"));
                scalar(monitor, s("SELECT pg_terminate_backend(:pid)"), {{s("pid"), pid}});
                ended = QTest::qWaitFor(
                    [&] {
                        return scalar(monitor, s("SELECT COUNT(*) FROM pg_stat_activity WHERE pid=:pid"),
                                      {{s("pid"), pid}})
                                   .toInt() == 0;
                    },
                    10000);
            });
            QFAIL("the save was committed on an ended session");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
            QCOMPARE(e.message(), kLostUnsaved);
        }
        QVERIFY(ended);
        QVERIFY(!db.isOpen());
        QVERIFY(!Transaction::active(db));
        QCOMPARE(dumpTables(monitor), before);
        inTransaction(db, [&] { execute(db, s("UPDATE Spielerdaten SET verein='B' WHERE SID=2")); });
        QCOMPARE(count(monitor, "SELECT COUNT(*) FROM Spielerdaten WHERE verein='B'"), 1);
    }

    // The server forgets the statements prepared on the desk's connection
    // (DEALLOCATE ALL; a pooling proxy that hands the desk another server
    // process does the same): the next action prepares them anew and works,
    // a read and a save alike; inside a transaction its work so far is lost
    // with it, and the action runs once more as a whole.
    void forgottenStatementsArePreparedAnew()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedTournament(db);
        const auto forget = [&] {
            QSqlQuery q(db);
            return q.exec(s("DEALLOCATE ALL"));
        };
        const auto read = [&] {
            return scalar(db, s("SELECT verein FROM Spielerdaten WHERE SID=:sid"), {{s("sid"), 1}}).toString();
        };
        const auto write = [&](const char* verein) {
            execute(db, s("UPDATE Spielerdaten SET verein=:v WHERE SID=:sid"), {{s("v"), s(verein)}, {s("sid"), 1}});
        };
        read();
        inTransaction(db, [&] { write("A"); }); // both prepared on the connection now
        QVERIFY(forget());
        QCOMPARE(read(), s("A"));
        QVERIFY(forget());
        inTransaction(db, [&] { write("B"); });
        QCOMPARE(read(), s("B"));

        int runs = 0;
        inTransaction(db, [&] {
            ++runs;
            write("C");
            if (runs == 1 && !forget())
                throw AppError(s("DEALLOCATE ALL failed"));
            read();
        });
        QCOMPARE(runs, 2);
        QCOMPARE(read(), s("C"));
    }

    // A statement with bound values made as a QSqlQuery on a server
    // connection is refused, positional and named values alike, and stores
    // nothing: the driver never writes values into a statement's text.
    void boundValuesAreRefused()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedTournament(db);
        const QStringList before = dumpTables(db);
        QSqlQuery positional(db);
        QVERIFY(!positional.prepare(s("UPDATE Spielerdaten SET verein=? WHERE SID=?")));
        positional.addBindValue(s("TSV'; DELETE FROM Spielerdaten; --"));
        positional.addBindValue(1);
        QVERIFY(!positional.exec());
        QSqlQuery named(db);
        QVERIFY(!named.prepare(s("UPDATE Spielerdaten SET verein=:v WHERE SID=:sid")));
        named.bindValue(s(":v"), s("TSV"));
        named.bindValue(s(":sid"), 1);
        QVERIFY(!named.exec());
        QVERIFY(!named.execBatch());
        QCOMPARE(named.lastError().text(), s("Anweisungen mit gebundenen Werten laufen über execute()."));
        QCOMPARE(dumpTables(db), before);
        QVERIFY(db.isOpen());
    }

    // A database on the server that stores texts in LATIN1: preparing it and
    // opening it warn that it cannot hold every name; a name with a
    // character it lacks is refused in German, naming the name, and nothing
    // is stored; names it can hold are stored as typed.
    void serverDatabaseInAnotherEncoding()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        QCOMPARE(textEncodingWarning(tdb.db()), QString());
        const PgServer& server = tdb.pg()->server();
        const ServerAddress address{server.host, server.port, server.user};
        const QString name = s("bwtest_latin1_%1").arg(QCoreApplication::applicationPid());
        {
            const QString admin = uniqueConnectionName(s("admin"));
            const ScopedConnection closing(tdb.pg()->openMaintenance(admin));
            execute(QSqlDatabase::database(admin, false),
                    s("CREATE DATABASE %1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0").arg(name));
        }
        const auto drop = qScopeGuard([&] { tdb.pg()->dropDatabase(name); });
        const QString warning =
            s("Die Datenbank \"%1\" auf dem Server speichert Texte in der Zeichenkodierung LATIN1, nicht in UTF8. "
              "Namen mit Zeichen, die es darin nicht gibt (etwa Dvořák oder Łukasz), kann sie nicht speichern; sie "
              "werden beim Speichern mit einer Meldung abgewiesen.")
                .arg(name);
        QString told;
        QVERIFY(!preparePostgresCatalog(address, name, kCurrentStructureVersion, &told));
        QCOMPARE(told, warning);
        const ScopedConnection latin(openPostgres(address, name, uniqueConnectionName(s("latin1"))));
        const QSqlDatabase db = latin.db();
        FakePrompter prompter;
        prompter.expect(PromptKind::Warning, warning);
        Tdb_procedures(prompter).richtige_db(db);
        QVERIFY(prompter.verify());

        const auto insert = [&](int sid, const QString& nachname) {
            inTransaction(db, [&] {
                execute(db, s("INSERT INTO Spielerdaten (TID, SID, nachname, vorname) VALUES (1, :sid, :n, :v)"),
                        {{s("sid"), sid}, {s("n"), nachname}, {s("v"), s("Antonín")}});
            });
        };
        const QStringList before = dumpTables(db);
        try {
            insert(1, s("Dvořák"));
            QFAIL("the server stored a character it lacks");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), s("\"Dvořák\" kann in dieser Datenbank nicht gespeichert werden: Die Datenbank auf "
                                    "dem Server speichert Texte in der Zeichenkodierung LATIN1, in der es das Zeichen "
                                    "\"ř\" nicht gibt. Es wurde nichts gespeichert."));
        }
        QCOMPARE(dumpTables(db), before);
        insert(2, s("Müller"));
        QCOMPARE(scalar(db, s("SELECT nachname || ', ' || vorname FROM Spielerdaten WHERE SID=2")).toString(),
                 s("Müller, Antonín"));
    }

    // A failure that an action swallows inside its transaction breaks the
    // transaction on a server: the writes that go with the COMMIT are refused
    // in German, not in the server's words, and nothing is stored.
    void swallowedFailureInsideATransaction()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedTournament(db);
        const QStringList before = dumpTables(db);
        try {
            inTransaction(db, [&] {
                execute(db, s("UPDATE Spielerdaten SET verein='A' WHERE SID=1"));
                try {
                    execute(db, s("SELECT * FROM gibt_es_nicht"));
                } catch (const DbError&) {
                }
                executeAll(db, {{s("UPDATE Spielerdaten SET verein='B' WHERE SID=2"), {}}});
            });
            QFAIL("the broken transaction committed");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), s("Die Änderungen wurden zurückgenommen, weil ein Teilschritt fehlschlug."));
        }
        QCOMPARE(dumpTables(db), before);
    }
};

QTEST_GUILESS_MAIN(TestDbFailures)
#include "test_dbfailures.moc"
