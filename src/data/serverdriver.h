// The program's own QtSql driver for a tournament database on a PostgreSQL
// server: one libpq connection, opened with a single login, and the rows of
// the statements run on it. The program's statements go to the connection
// through sql.cpp's pipeline; the driver opens and closes it, tells why the
// server refused it (the SQLSTATE as the error's native code, whatever
// language the server writes in), and turns the server's rows into values.
#pragma once

#include <QSqlDatabase>
#include <QString>

struct pg_conn;   // libpq's connection
struct pg_result; // libpq's result

class QSqlDriver;
class QSqlResult;

namespace bw {

// The name QtSql knows the driver by (QSqlDatabase::driverName()).
inline const QString kServerDriver = QStringLiteral("BWPSQL");

// A new, not yet opened connection of the driver under `connectionName`.
// The connect options understood: "connect_timeout=N" (seconds, at least 2).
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

} // namespace bw
