// The program's own QtSql driver for a tournament database on a PostgreSQL
// server: one libpq connection, opened with a single login, and the rows of
// the statements run on it. The program's statements go to the connection
// through sql.cpp's pipeline; the driver opens and closes it, tells why the
// server refused it (the SQLSTATE as the error's native code, whatever
// language the server writes in), and turns the server's rows into values.
#pragma once

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

struct pg_conn;   // libpq's connection
struct pg_result; // libpq's result

class QSqlDriver;
class QSqlResult;

namespace bw {

// The name QtSql knows the driver by (QSqlDatabase::driverName()).
inline const QString kServerDriver = QStringLiteral("BWPSQL");

// A new, not yet opened connection of the driver under `connectionName`.
// The connect options understood, each bounding a wait of the desk
// (DatabaseWaits in connection.h holds the values without them):
//   "connect_timeout=N"  seconds for the login (at least 2);
//   "lock_timeout=N"     milliseconds a statement waits for a lock another
//                        desk holds before the server refuses it (55P03);
//   "answer_timeout=N"   milliseconds the desk waits for the answer of one
//                        round trip before it gives the server up.
QSqlDatabase addServerDatabase(const QString& connectionName);

// The libpq connection under `db`, also one that broke off; null when it is
// none (another driver, not open).
pg_conn* serverConnectionOf(const QSqlDatabase& db);

// The rows of `result`, run on a connection of the driver `driver`, for a
// QSqlQuery; it takes the result over. Each value is converted when read,
// into the type of its column: integers, fractions, bool, dates, times,
// timestamps (their wall-clock reading), bytes, anything else text; Null
// as a null value of that type.
QSqlResult* serverRows(const QSqlDriver* driver, pg_result* result);
// The integers of the rows of a query: a server's rows read in place,
// without a QVariant (the plan reads thousands of numbers after each result),
// any other through value().
class IntColumns {
public:
    explicit IntColumns(const QSqlQuery& q);
    // Column `column` of the row the query stands on: `null` for a null
    // value, 0 for a value that is no integer.
    int operator()(int column, int null) const;

private:
    const QSqlQuery& m_query;
    QSqlResult* m_serverRows; // null for rows of another driver
};

// How long one round trip on the server connection `db` may take, in
// milliseconds: its "answer_timeout", or longer while a LongServerWork of it
// lives. 0 for a connection of another driver.
int answerLimit(const QSqlDatabase& db);

// A number that names the opening of the connection under `db`: new at every
// opening, never given twice in the program (0: none open). What the program
// keeps of a connection on the server (its prepared statements) belongs to
// one opening.
quint64 serverGeneration(const QSqlDatabase& db);

// While an object lives, round trips on the server connection `db` may take
// up to `milliseconds` (when that is more than its own limit): for long
// work, named where it runs (the structure upgrade, preparing a database),
// with kLongWorkMilliseconds.
inline constexpr int kLongWorkMilliseconds = 5 * 60 * 1000;
class LongServerWork {
public:
    LongServerWork(const QSqlDatabase& db, int milliseconds);
    ~LongServerWork();
    LongServerWork(const LongServerWork&) = delete;
    LongServerWork& operator=(const LongServerWork&) = delete;

private:
    QSqlDatabase m_db;
    int m_previous = 0;
};

// Whether the server ended the session on `db` while the desk did not wait
// for it -- its closing message came (a transaction left idle too long, a
// server stopped or restarted, a session ended by hand) or the connection
// broke: nothing the desk sends now reaches the server.
// False for a connection of another driver and for one not open.
bool endedByServer(const QSqlDatabase& db);

// The waits of a connection in the nonblocking mode the driver keeps it in.
// sendWithin() hands what libpq holds to the server; awaitResult() waits
// until libpq has the next result whole (PQgetResult then returns at once).
// Both return false when the deadline passed first; a connection that broke
// meanwhile counts as ready (libpq then reports the failure at once).
bool sendWithin(pg_conn* connection, const QDeadlineTimer& deadline);
bool awaitResult(pg_conn* connection, const QDeadlineTimer& deadline);

} // namespace bw
