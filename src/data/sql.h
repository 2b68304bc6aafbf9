// Running statements: every statement of the data layer goes through execute(),
// or through a PreparedStatement when one statement runs for many rows; both bind
// named parameters (never splice a text into the statement), convert dates and
// booleans to the stored forms (dbvalue.h) and turn a failure into a DbError.
//
// Each backend has one road for a statement. In an SQLite file the driver
// prepares it and binds its values. On a server every statement goes through
// libpq, its values bound apart from its text, in a pipeline of one round
// trip (sql.cpp, sendPipeline): prepared on the connection the first time it
// comes, in that same round trip, and run by name after that, so the server
// parses and plans it once per connection. Several statements go together on
// the same road: what waits in a transaction (its BEGIN and locks,
// executeUnread; writes whose results nobody reads, executeAll) goes with its
// next statement, reads together with executeReads, and the waiting writes
// with the COMMIT and the reads after it (commitWith).
//
// A DbError carries the database's own text, except for the failures a user
// can act on, which get a German message of their own (failureKind, the table
// of codes):
//   - the connection to the server broke off: a PostgreSQL code of class 08,
//     57P01-57P03 (the server ended it or is restarting), 25P03 and 57P05 (it
//     ended a session left waiting too long), or no code at all from a
//     connection that no longer answers (the server crashed);
//   - the server did not answer a round trip within the connection's limit
//     (serverdriver.h, answerLimit: a server process stopped, a network gone
//     without a word): the connection is dropped, the server rolls back what
//     was open on it, and a COMMIT without an answer is told as not certain;
//   - the server broke the transaction off because it met another desk's (a
//     deadlock or a serialization failure), or it no longer knew a statement
//     prepared on the connection inside a transaction; inTransaction() in
//     transaction.h runs the action again then;
//   - SQLite found the file held by another program or desk (busy, locked)
//     after its busy time; nothing was stored;
//   - the store could not be written or read: the disk full, an I/O error,
//     the SQLite file or the server's database read-only, the SQLite file no
//     longer there, damaged data, a lock of another desk not given up within
//     the desk's lock wait, a text the server's database cannot hold (its
//     encoding not UTF8; the text named), a statement after a failure inside
//     the transaction (failureText); nothing was stored.
//
// A connection found broken is closed at once and opened again before the
// next statement that runs outside a transaction. Where nothing of an action
// has run yet -- the BEGIN of a transaction, a read outside one -- the statement
// then runs again on the new connection, so the first action after a server
// restart already works; inside a transaction nothing reopens it, so an
// action is never continued on a new connection after half of it was lost.
#pragma once

#include "data/schema.h"
#include "platform/apperror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <map>
#include <memory>
#include <vector>

namespace bw {

// A failed statement or connection.
class DbError : public AppError {
public:
    enum class Kind {
        Other,          // the database's own text
        Conflict,       // deadlock or serialization failure with another desk
        ConnectionLost, // the connection to the server broke off
        Busy,           // the SQLite file is held by another program or desk
        NoAnswer,       // the server did not answer in time; the desk dropped the connection
    };
    explicit DbError(QString message, Kind kind = Kind::Other) : AppError(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The database's text of a failure, else the driver's.
QString errorText(const QSqlError& error);

// The kind of a failure by the database's own code: the SQLSTATE of
// PostgreSQL, SQLite's result code (extended or not). An empty code is Other
// here; dbError() looks at the connection to tell a broken one.
DbError::Kind failureKind(Backend backend, const QString& nativeCode);

inline const QString kConnectionLost = QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen.");
inline const QString kFileBusy = QStringLiteral(
    "Die Datenbankdatei wird gerade von einem anderen Programm oder Arbeitsplatz benutzt. Es wurde nichts "
    "gespeichert; bitte versuchen Sie es gleich noch einmal.");
// What an SQLite result code (extended or not) says went wrong with the file,
// from the one table of the codes the program tells the user about.
enum class SqliteFailure { None, Busy, Full, IoError, ReadOnly, CantOpen, Corrupt, NotADatabase };
SqliteFailure sqliteFailure(const QString& nativeCode);
// What is wrong with the SQLite file, in German, without what that meant for
// an action (failureText says that nothing was stored; Busy, kFileBusy, says
// it too); empty for None.
QString sqliteProblem(SqliteFailure failure);

// What a failure of the store means for the user, in German, by the database's
// code: SQLite's result code (extended or not) -- the file held by another
// (kFileBusy), the disk full, an I/O error, the file read-only, no longer there
// or damaged -- or PostgreSQL's SQLSTATE -- the server's disk full, an I/O
// error, the database read-only, damaged data, a lock of another desk not
// given up in time, a text its encoding lacks, a statement after a failure
// inside the transaction. Each says that nothing was stored. Empty for the
// other codes; never depends on the language of the database's own text.
QString failureText(Backend backend, const QString& nativeCode);

inline const QString kOtherDeskConflict = QStringLiteral(
    "Ein anderer Arbeitsplatz änderte zur gleichen Zeit dieselben Daten; die Änderung wurde nicht gespeichert. "
    "Bitte versuchen Sie es noch einmal.");

// The DbError of a failure that the driver reported on this connection.
DbError dbError(const QSqlDatabase& db, const QSqlError& error);

// Opens a server connection again that broke off (see above). Inside a
// transaction it throws the DbError of the lost connection instead.
void reopenIfLost(const QSqlDatabase& db);

// A statement text, a column or parameter name, or any other literal as a
// QString: s("SELECT KID FROM Turnierklassen WHERE TID=:tid"). The literal is
// UTF-8 like the source files.
inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Parameters by name without the colon: {{"tid", 3}} binds ":tid".
using SqlParams = QVariantMap;

// Runs one statement and returns the positioned-before-first query. Throws DbError.
QSqlQuery execute(const QSqlDatabase& db, const QString& sql, const SqlParams& params = {});

// Runs a statement whose result nobody reads, such as a lock held to the end
// of the transaction. On a server, before the first statement of a
// transaction, it waits to go to the server with that one (transaction.h).
// Throws DbError (perhaps only with the statement it went with).
void executeUnread(const QSqlDatabase& db, const QString& sql, const SqlParams& params = {});

// A statement with its parameters, as a reader that names what it runs gives it.
struct Statement {
    QString sql;
    SqlParams params;
};

// Runs statements whose results nobody reads, in order. On a server they go
// in one round trip, the first that fails stopping the rest; inside a
// transaction they wait for its next statement or its COMMIT and go with it
// (transaction.h), and a failure fails that. Throws DbError.
void executeAll(const QSqlDatabase& db, const QList<Statement>& statements);
// On a server: `write` (an UPDATE guarded by the state its caller read, with
// no RETURNING of its own) made to fail when its guard finds no row, so that a
// write whose row count nobody waits for can go with the transaction's next
// statement or its COMMIT (executeAll) and still stores nothing when the row
// changed meanwhile: the statement it went with, or the commit, then throws
// DbError::Kind::Conflict (kOtherDeskConflict), the server skipping the rest,
// and the whole transaction is rolled back -- inTransaction() runs the action
// again, which reads the row anew.
Statement failingWithoutRow(const Statement& write);
// Sends what waits in the transaction open on a server connection -- its
// BEGIN and locks when it has not reached the server yet, then writes whose
// results nobody reads (executeAll) -- and its COMMIT in one round trip. The
// first that fails ends them, the COMMIT too; the caller rolls the
// transaction back then. Throws DbError. `after` are reads that go after the
// COMMIT in the same round trip; returned is what they read, empty when one
// of them failed (the commit stands; the caller reads them itself).
std::vector<QSqlQuery> commitWith(const QSqlDatabase& db, const QList<Statement>& waiting,
                                  const QList<Statement>& after = {});
// Rolls back the transaction open on the connection; a connection that broke
// off has none left. Never throws.
void rollBack(const QSqlDatabase& db);
// Runs reads -- or writes whose results are read (rows handed back, rows
// changed) -- and returns their queries in their order. On a server they go in
// one round trip, with what waits in the transaction for its next statement,
// each with its own view of the data. Throws DbError.
std::vector<QSqlQuery> executeReads(const QSqlDatabase& db, const QList<Statement>& statements);

// The first column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const SqlParams& params = {});

// One statement prepared once and run for many rows, for the bulk writers: the
// database parses and plans it once instead of once per row. A bound value
// stays bound for later runs until it is set again, so values that are the
// same for every row are bound once. In an SQLite file the driver holds the
// statement while this object lives; on a server it is the connection's
// prepared statement of that text (execute()), kept as long as the connection.
class PreparedStatement {
public:
    PreparedStatement(const QSqlDatabase& db, const QString& sql); // throws DbError
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds ":name" (given without the colon).
    void bind(const QString& name, const QVariant& value);
    void bind(const SqlParams& params);
    // Binds the placeholder "?" at `position` (from 0) of a statement written with them.
    void bindAt(int position, const QVariant& value);

    // Runs the statement with the values bound; returns the query positioned
    // before the first row. Throws DbError.
    QSqlQuery& exec();
    QSqlQuery& exec(const SqlParams& params)
    {
        bind(params);
        return exec();
    }

    // Rows changed by the last run of an UPDATE, INSERT or DELETE.
    int rowsAffected() const { return m_query.numRowsAffected(); }

private:
    QSqlDatabase m_db;
    QString m_sql;
    SqlParams m_params; // on a server: bound so far ("?n" for the n-th "?")
    QSqlQuery m_query;
};

// Rows of one table written many to a statement on a server: "INSERT INTO T
// VALUES (...), (...), ..." of up to 16 rows, a value for every column of the
// table (positionalInsert's, by the same lower-case names). There every
// statement is a round trip, and a draw of a few hundred rows cost one a row;
// more rows a statement gain nothing, as every value goes as a text that the
// server parses. SQLite, in the process, writes a row a statement:
// its driver binds a statement's values in a time that grows with the square
// of their number. Like a PreparedStatement a bound value stays bound for
// later rows; addRow() takes the values bound now as a row. The rows are
// written when a statement's worth is waiting and by flush(), which a writer
// calls before anything reads the table again; rows still waiting when it is
// destroyed are dropped (an action that failed half-way). Each statement is
// prepared once per row count; make it before the Transaction it writes in.
class BatchInsert {
public:
    BatchInsert(const QSqlDatabase& db, const QString& table);
    ~BatchInsert();
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // Binds the column of that lower-case name (an unknown name throws AppError).
    void bind(const QString& column, const QVariant& value);
    void bind(const SqlParams& values);
    // A row of the values bound now; writes the waiting rows once they fill a
    // statement. Throws DbError.
    void addRow();
    // Writes the rows waiting. Throws DbError.
    void flush();

private:
    PreparedStatement& statementFor(int rows);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_bound;
    QList<QVariantList> m_waiting;
    std::map<int, std::unique_ptr<PreparedStatement>> m_statements; // by row count
};

} // namespace bw
