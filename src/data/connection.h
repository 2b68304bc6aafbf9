// Opening connections to the two kinds of tournament database: an SQLite file by
// path, or a catalog on a PostgreSQL server. Credentials for the server come from
// the environment (PGUSER, PGPASSWORD) or ~/.pgpass, read by libpq itself; they
// are never part of a command line.
#pragma once

#include "data/sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <utility>

namespace bw {

constexpr int kDefaultServerPort = 5432;

// How long a desk waits: for a connection to the server (libpq waits at least
// 2 seconds, whatever is asked); for the locks of other desks, on the server
// and on the SQLite file alike, for every statement (a statement that still
// finds the lock held fails with a German message: kFileBusy, or on the
// server "... gerade an einem anderen Arbeitsplatz in Arbeit ..."); and on a
// server for the answer of one round trip (then the desk drops the connection
// and says that the server does not answer; long work names a longer wait,
// LongServerWork). Tests shorten them so that a failing wait costs little
// time.
struct DatabaseWaits {
    int connectSeconds = 10;
    int lockMilliseconds = 10000;
    int answerMilliseconds = 30000;
};
// How long the server keeps a transaction that waits for its desk's next
// statement (a laptop suspended or gone between its reads and its COMMIT):
// then it ends the connection and rolls the transaction back, so the locks
// it held no longer stop the other desks.
constexpr int kIdleTransactionMilliseconds = 60000;

// The catalog of the tournament database on a server.
inline const QString kServerCatalog = QStringLiteral("turnier_db");
// The default SQLite database in the data folder.
inline const QString kDefaultDatabaseFile = QStringLiteral("turnier_db.sqlite");

struct ServerAddress {
    QString host; // host name, address or socket folder
    int port = kDefaultServerPort;
    QString user; // empty: libpq's default (PGUSER or the login name)

    // "host" or "host:port"; the host may also be a socket folder ("/run/postgresql").
    static ServerAddress parse(const QString& serverName);
    // As parse(), completed from the per-user settings file (serverSettingsFile()):
    // its "port" applies when the name gives none, its "user" always.
    static ServerAddress forServer(const QString& serverName);
};

// The per-user settings of the database server: an ini file in the user's
// configuration folder ("~/.config/Brackwell/datenbankserver.ini") with the keys
// "user" and "port" in the group [Server]. Passwords belong in ~/.pgpass.
QString serverSettingsFile();

// Where a tournament database lies: the SQLite file or the server.
struct DatabaseLocation {
    bool accessDB = false; // true: the SQLite file dbPfad; false: the server serverName
    QString dbPfad;
    QString serverName;
};

// Opens a tournament database and proves that it is one of its kind: an SQLite
// file (never created when missing; a file that is no SQLite database, or that
// the program could not write because it or its folder is read-only, fails
// here, not at the first query or save) or the catalog `catalog` on the
// server. The structure is not checked. Throws DbError with the reason in
// German for the SQLite file; nothing stays open on failure.
QSqlDatabase openDatabase(const DatabaseLocation& source, const QString& catalog, const QString& connectionName,
                          const DatabaseWaits& waits = {});

// A connection name no other connection uses.
QString uniqueConnectionName(const QString& prefix);

// A server that answered and refused the connection: the login (a user or
// password it does not take, no password stored, no right to connect), the
// database missing, or no connection taken now.
class ServerRefusal : public DbError {
public:
    using DbError::DbError;
};

// Opens a PostgreSQL database; throws DbError on failure with the reason in
// German (serverConnectError), ServerRefusal when the server refused it; the
// half-made connection is removed again.
QSqlDatabase openPostgres(const ServerAddress& server, const QString& database, const QString& connectionName,
                          const DatabaseWaits& waits = {});

// Opens `db`, a server connection with its host, port, database and options
// set. On failure returns false with the German reason (serverConnectError)
// in `reason`, and `refused` tells whether the server refused it (see
// ServerRefusal); the reason does not depend on the language of the desk's
// locale nor of the server's.
bool openServer(QSqlDatabase& db, int timeoutSeconds, QString* reason, bool* refused = nullptr);

// Why a connection to the server `host` (port `port`, database `database`)
// failed, in German, then, as the last line, the client library's own text.
// `serverCode` is the SQLSTATE the server refused it with: the login refused,
// not allowed from here or for this user, the database missing, the server
// starting, stopping or full. Without one, the reasons before the server
// answered are told by libpq's texts in the C locale's language (openServer
// connects in it): no such host, no server there, refused, unreachable, no
// answer within `timeoutSeconds` (0: not told), no password stored.
QString serverConnectError(const QString& host, int port, const QString& database, int timeoutSeconds,
                           const QString& libraryText, const QString& serverCode = {});

// The warning for the organiser when `db` is a database on a server that
// stores texts in another encoding than UTF8 (names such as Dvořák or Łukasz
// are refused there); empty for any other.
QString textEncodingWarning(const QSqlDatabase& db);

// Opens an SQLite file. Without `create` a missing file is an error and is never
// made; with it the file is created. A statement waits up to `busyMilliseconds`
// while another program or desk holds the file. Throws DbError.
QSqlDatabase openSqlite(const QString& path, const QString& connectionName, bool create = false,
                        int busyMilliseconds = DatabaseWaits().lockMilliseconds);

// Opens an SQLite file for reading only (mode=ro): nothing this connection does
// can change the file, and a read-only file or folder is no obstacle. The file
// must exist and be an SQLite database (proved by a first query); its structure
// is not checked. Throws DbError with the reason in German; nothing stays open
// on failure.
QSqlDatabase openSqliteReadOnly(const QString& path, const QString& connectionName);

// Closes a connection and forgets its name.
void closeConnection(const QString& connectionName);

// Owns a connection: closed and removed when it goes out of scope. Movable, so a
// connection can be opened first and handed over once it proved good.
class ScopedConnection {
public:
    ScopedConnection() = default;
    explicit ScopedConnection(const QSqlDatabase& db) : m_name(db.connectionName()) {}
    ~ScopedConnection() { reset(); }
    ScopedConnection(ScopedConnection&& other) noexcept : m_name(std::exchange(other.m_name, QString())) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_name = std::exchange(other.m_name, QString());
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    bool isNull() const { return m_name.isEmpty(); }
    QSqlDatabase db() const { return m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false); }
    // Closes the connection now.
    void reset()
    {
        if (!m_name.isEmpty())
            closeConnection(std::exchange(m_name, QString()));
    }

private:
    QString m_name;
};

} // namespace bw
