#include "data/sql.h"

#include "data/connection.h"
#include "data/dbvalue.h"
#include "data/faultinjection.h"
#include "data/libpqfunctions.h"
#include "data/serverdriver.h"
#include "data/sqlitefunctions.h"
#include "data/sqlitewait.h"
#include "data/transaction.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace bw {

namespace {

// dbError() closes a server connection found broken (dropConnection), so
// that the next action opens it again.
bool lost(const QSqlDatabase& db)
{
    return db.isValid() && db.driverName() == kServerDriver && !db.isOpen();
}

// What a connection that was closed means for the action that met it: inside
// a transaction its change is lost, and the next action opens the connection
// again.
QString afterDrop(const QSqlDatabase& db)
{
    return Transaction::active(db)
               ? QStringLiteral("\rDie Änderung wurde nicht gespeichert. Die Verbindung wird bei der nächsten Aktion "
                                "neu aufgebaut.")
               : QStringLiteral("\rSie wird bei der nächsten Aktion neu aufgebaut.");
}

DbError lostError(const QSqlDatabase& db)
{
    return DbError(kConnectionLost + afterDrop(db), DbError::Kind::ConnectionLost);
}

// Closes a connection found broken, so that the next action opens it again.
void dropConnection(const QSqlDatabase& db)
{
    QSqlDatabase connection = db; // a copy of the handle shares the connection
    connection.close();
}

// A round trip the server did not answer within the connection's limit (a
// server process stopped, a network gone without a word): the connection is
// dropped -- the server rolls back what was open on it once it notices -- and
// the desk is told. For a COMMIT nobody knows whether it reached the server.
[[noreturn]] void failSilent(const QSqlDatabase& db, bool commit)
{
    const int seconds = std::max(1, (answerLimit(db) + 999) / 1000);
    dropConnection(db);
    if (commit)
        throw DbError(QStringLiteral("Der Datenbankserver antwortet nicht: Er hat das Speichern nicht innerhalb von %1 "
                                     "Sekunden bestätigt, die Verbindung wurde getrennt. Ob die Änderung gespeichert "
                                     "wurde, ist nicht sicher. Die Verbindung wird bei der nächsten Aktion neu "
                                     "aufgebaut.")
                          .arg(seconds),
                      DbError::Kind::NoAnswer);
    const QString silent = QStringLiteral("Der Datenbankserver antwortet nicht: Er hat nicht innerhalb von %1 Sekunden "
                                          "geantwortet, die Verbindung wurde getrennt.")
                               .arg(seconds);
    throw DbError(silent + afterDrop(db), DbError::Kind::NoAnswer);
}

[[noreturn]] void fail(const QSqlDatabase& db, const QSqlError& error)
{
    throw dbError(db, error);
}

// Opens a server connection again that broke off, also inside a transaction.
void reopenServer(const QSqlDatabase& db)
{
    // A copy of the handle shares the connection: opening it opens the program's.
    QSqlDatabase connection = db;
    QString reason;
    if (!openServer(connection, 0, &reason))
        throw DbError(kConnectionLost + QStringLiteral("\rSie konnte nicht wieder aufgebaut werden: ") + reason,
                      DbError::Kind::ConnectionLost);
}

// A statement that changes nothing and may run again on a new connection
// when the old one was found broken before it.
bool rereadable(const QString& sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
           !sql.contains(QLatin1String("pg_advisory"), Qt::CaseInsensitive);
}

// The integer a bound value stands for, when it is one; bools count as their
// stored 0/1.
std::optional<qint64> integerValue(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    default: return std::nullopt;
    }
}

bool placeholderStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool placeholderChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A statement's text with its placeholders numbered ($1, $2, ...): ":name"
// outside quotes and not part of a "::" cast, a name used twice being one
// number, and each "?" a number of its own; and the names of the values in
// the order of their numbers, the n-th "?" (from 0) named "?n". None when the
// statement quotes in a way this scan does not follow (dollar quotes,
// backslashes, comments). The desk runs the same few texts again and again:
// each is scanned once.
struct NumberedText {
    QByteArray sql;
    QStringList names;
};
constexpr qsizetype kNumberedTextsKept = 512;

std::optional<NumberedText> numberedText(const QString& sql)
{
    thread_local QHash<QString, NumberedText> known;
    if (const auto found = known.constFind(sql); found != known.cend())
        return *found;
    NumberedText out;
    QString text;
    text.reserve(sql.size() + 16);
    int positional = 0;
    const auto number = [&](const QString& name) {
        qsizetype index = out.names.indexOf(name);
        if (index < 0) {
            index = out.names.size();
            out.names.append(name);
        }
        text += QLatin1Char('$') + QString::number(index + 1);
    };
    QChar quote; // the quote character of the string or name the scan is in
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('$'))
            return std::nullopt;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote closes and opens again
            text += c;
            continue;
        }
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*')))
            return std::nullopt;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            text += c;
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            text += QLatin1String("::");
            ++i;
        } else if (c == QLatin1Char('?')) {
            number(QLatin1Char('?') + QString::number(positional++));
        } else if (c == QLatin1Char(':') && placeholderStart(next)) {
            qsizetype end = i + 1;
            while (end < n && placeholderChar(sql.at(end)))
                ++end;
            number(sql.mid(i + 1, end - i - 1));
            i = end - 1;
        } else {
            text += c;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    out.sql = text.toUtf8();
    if (known.size() >= kNumberedTextsKept)
        known.clear();
    known.insert(sql, out);
    return out;
}

// Server type numbers of the values sent with a type of their own.
constexpr Oid kInt4 = 23;
constexpr Oid kInt8 = 20;
constexpr Oid kFloat8 = 701;
constexpr Oid kBytea = 17;

// A statement as libpq sends it: its numbered text, and its values in the
// order of their numbers as the texts the server reads them from, each with
// its type -- an integer as one (as it stood written in the text, so that
// "x + :n" and a function taking an integer know it), a fraction as a double,
// anything else, a text or a date, of the type the server finds for it where
// it stands (0) -- Null as a null value.
struct Numbered {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    std::vector<Oid> types;
    QByteArray key; // what it is prepared under: the text and its types
};

Numbered numbered(const QString& sql, const SqlParams& params)
{
    Numbered out;
    if (params.isEmpty()) {
        // A text without values (BEGIN, COMMIT, a structure change) goes as it is.
        out.sql = sql.toUtf8();
        out.key = out.sql;
        return out;
    }
    const std::optional<NumberedText> text = numberedText(sql);
    if (!text)
        throw DbError(QStringLiteral("Die Anweisung kann nicht mit gebundenen Werten ausgeführt werden: ") + sql);
    out.sql = text->sql;
    const size_t count = size_t(text->names.size());
    out.values.reserve(count);
    out.nulls.reserve(count);
    out.types.reserve(count);
    out.key.reserve(out.sql.size() + qsizetype(sizeof(Oid) * count));
    out.key.append(out.sql);
    for (const QString& name : text->names) {
        const auto found = params.constFind(name);
        if (found == params.cend())
            throw DbError(QStringLiteral("Der Anweisung fehlt der Wert für %1: %2")
                              .arg(name.startsWith(QLatin1Char('?')) ? name : QLatin1Char(':') + name, sql));
        const QVariant value = toDbValue(found.value());
        // A text that is null goes as Null, as the driver binds it.
        const bool null = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
        QByteArray bytes;
        Oid type = 0;
        if (null) {
        } else if (const std::optional<qint64> integer = integerValue(value)) {
            char digits[24];
            bytes = QByteArray(digits, std::to_chars(std::begin(digits), std::end(digits), *integer).ptr - digits);
            type = *integer >= std::numeric_limits<qint32>::min() && *integer <= std::numeric_limits<qint32>::max()
                       ? kInt4
                       : kInt8;
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            bytes = QByteArray::number(value.toDouble(), 'g', 17);
            type = kFloat8;
        } else if (value.typeId() == QMetaType::QByteArray) {
            bytes = "\\x" + value.toByteArray().toHex();
            type = kBytea;
        } else {
            bytes = value.toString().toUtf8();
        }
        out.values.push_back(bytes);
        out.nulls.push_back(null);
        out.types.push_back(type);
        out.key.append(reinterpret_cast<const char*>(&type), sizeof type);
    }
    return out;
}

// The values of a numbered statement as libpq takes them.
std::vector<const char*> valuesOf(const Numbered& statement)
{
    std::vector<const char*> values;
    for (size_t i = 0; i < statement.values.size(); ++i)
        values.push_back(statement.nulls[i] ? nullptr : statement.values[i].constData());
    return values;
}

// The server connection under a PostgreSQL driver, ready for a statement.
// Every statement here takes its whole result at once; a statement of the
// driver's own that left rows unread (the failing one of FaultInjection) has
// them dropped, as the driver does before its next statement.
PGconn* idleServerConnection(const QSqlDatabase& db)
{
    PGconn* connection = serverConnectionOf(db);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return nullptr;
    if (PQtransactionStatus(connection) == PQTRANS_ACTIVE) {
        const QDeadlineTimer deadline(answerLimit(db));
        while (awaitResult(connection, deadline)) {
            PGresult* rest = PQgetResult(connection);
            if (!rest)
                break;
            PQclear(rest);
        }
    }
    return PQtransactionStatus(connection) == PQTRANS_ACTIVE ? nullptr : connection;
}

// SQLSTATE invalid_sql_statement_name: a statement run by a name the server
// does not know.
constexpr char kUnknownStatement[] = "26000";

// The SQLSTATE of a result, empty for none.
QByteArray codeOf(const PGresult* result)
{
    const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return code ? QByteArray(code) : QByteArray();
}

// A statement's failure on the server (or of the connection: no result)
// as the driver would report it.
[[noreturn]] void failOnServer(const QSqlDatabase& db, PGconn* connection, const PGresult* result)
{
    // The server's message and code; none when the connection broke off.
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    const QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    fail(db, QSqlError(QStringLiteral("Die Anweisung konnte nicht ausgeführt werden."), message.trimmed(),
                       QSqlError::StatementError, code));
}

// failingWithoutRow(): the write's rows counted and divided into 1, which
// fails with division_by_zero when there are none.
const QLatin1String kRowGuardStart("WITH guarded AS (");
const QLatin1String kRowGuardEnd(" RETURNING 1) SELECT 1/COUNT(*) FROM guarded");

// A text of the statement's values that the server's database cannot hold
// (SQLSTATE 22P05: its encoding is not UTF8 and lacks a character of it),
// named with that character in German; empty when no value holds it. The
// server's message names the character by its bytes in UTF-8 ("0xc5 0x99"),
// in whatever language it writes.
QString untranslatableText(PGconn* connection, const Statement& statement, const PGresult* result)
{
    static const QRegularExpression byteCode(QStringLiteral("0x([0-9a-fA-F]{2})"));
    QByteArray bytes;
    for (QRegularExpressionMatchIterator it = byteCode.globalMatch(QString::fromUtf8(PQresultErrorMessage(result)));
         it.hasNext();)
        bytes += char(it.next().captured(1).toUInt(nullptr, 16));
    const QString character = QString::fromUtf8(bytes);
    const QString encoding = QString::fromLatin1(PQparameterStatus(connection, "server_encoding"));
    for (const QVariant& value : statement.params) {
        if (value.typeId() == QMetaType::QString && !character.isEmpty() && value.toString().contains(character))
            return QStringLiteral("\"%1\" kann in dieser Datenbank nicht gespeichert werden: Die Datenbank auf dem "
                                  "Server speichert Texte in der Zeichenkodierung %2, in der es das Zeichen \"%3\" "
                                  "nicht gibt. Es wurde nichts gespeichert.")
                .arg(value.toString(), encoding, character);
    }
    return {};
}

// The failure of `statement` in a pipeline: a write of failingWithoutRow()
// whose guard found no row as another desk's conflict; a statement prepared
// on the connection that the server no longer knows as a failure that the
// action meets no more when it runs again (runOnServer); a text the
// server's database cannot hold named; anything else as the server reported
// it.
[[noreturn]] void failStep(const QSqlDatabase& db, PGconn* connection, const Statement& statement,
                           const PGresult* result)
{
    const QByteArray code = codeOf(result);
    if (code == "22012" && statement.sql.startsWith(kRowGuardStart) && statement.sql.endsWith(kRowGuardEnd))
        throw DbError(kOtherDeskConflict, DbError::Kind::Conflict);
    if (code == kUnknownStatement)
        throw DbError(QStringLiteral("Der Datenbankserver kannte eine vorbereitete Anweisung nicht mehr; die Änderung "
                                     "wurde nicht gespeichert. Bitte versuchen Sie es noch einmal."),
                      DbError::Kind::Conflict);
    if (code == "22P05") {
        if (const QString named = untranslatableText(connection, statement, result); !named.isEmpty())
            throw DbError(named);
    }
    failOnServer(db, connection, result);
}

// The result libpq gave back as execute() hands it over; throws DbError for
// a failure.
QSqlQuery serverResult(const QSqlDatabase& db, PGconn* connection, PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return QSqlQuery(serverRows(db.driver(), result));
    const std::unique_ptr<PGresult, void (*)(PGresult*)> failed(result, PQclear);
    failOnServer(db, connection, result);
}

// The statements prepared on the server connections of this thread, by their
// text and the types of their values: what the desk runs again and again (a
// result stored, the plan's reads after it) is parsed and planned by the
// server once per connection instead of each time. The list belongs to one
// opening of a connection (serverGeneration): a connection opened anew, even
// at the same address and with a server process of the same number, holds
// none of them. A prepared statement outlives the transaction it was prepared
// in, also one rolled back; its name is never given twice in the program, so
// one left on a connection whose list was dropped here is in nobody's way.
// When the server no longer knows one (DEALLOCATE ALL, a pooling proxy that
// hands the desk another server process), the list is emptied and the
// statements are prepared anew (runOnServer).
using ServerStatements = QHash<QByteArray, QByteArray>;
constexpr qsizetype kStatementsKept = 500; // of one connection; beyond, they run unprepared
constexpr qsizetype kConnectionsKept = 16; // lists of this thread's connections, also closed ones

// The list of the connection under `db`, empty for one new to it.
ServerStatements& statementsOf(const QSqlDatabase& db)
{
    thread_local QHash<quint64, ServerStatements> prepared;
    const quint64 generation = serverGeneration(db);
    auto mine = prepared.find(generation);
    if (mine == prepared.end()) {
        if (prepared.size() >= kConnectionsKept)
            prepared.clear();
        mine = prepared.insert(generation, {});
    }
    return *mine;
}

QByteArray newStatementName()
{
    thread_local quint64 last = 0;
    return "bw_statement_" + QByteArray::number(++last);
}

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// Whether a statement of a pipeline did what it was sent for.
bool done(const PGresult* result)
{
    return result && (PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK);
}

// What a pipeline gave: for each statement its result -- null where it did
// not run because one before it failed, or the connection gave none --,
// whether all of it went to the server and came back, whether the server did
// not answer within the connection's limit (`silent`: the results are
// missing, and the connection owes them), and whether it failed a statement
// because it no longer knew its name (`forgotten`: the connection's list of
// prepared statements is emptied then).
struct Pipeline {
    std::vector<Result> results;
    bool whole = false;
    bool silent = false;
    bool forgotten = false;
};

// The one road to the server. Sends `statements` in one round trip (libpq's
// pipeline), each with its values bound apart from its text: one with values
// runs by the name it is prepared under on the connection, prepared in the
// same round trip the first time it comes (the server parses and plans it
// once per connection), or unnamed once the connection holds as many as are
// kept; one without values (BEGIN, COMMIT, a structure change) runs unnamed.
// The server runs them in order, each with its own view of the data, and
// skips the rest after the first that fails. The desk waits for the answer
// no longer than the connection's limit (answerLimit) from the moment it
// sends.
Pipeline sendPipeline(const QSqlDatabase& db, PGconn* connection, const QList<Statement>& statements)
{
    struct Step {
        Numbered statement;
        QByteArray name; // prepared under; empty: unnamed
        bool fresh = false;
    };
    ServerStatements& mine = statementsOf(db);
    QHash<QByteArray, QByteArray> fresh; // prepared in this pipeline
    std::vector<Step> steps;
    for (const Statement& statement : statements) {
        Step step{numbered(statement.sql, statement.params), {}, false};
        if (!statement.params.isEmpty()) {
            const QByteArray& key = step.statement.key;
            if (const auto known = mine.constFind(key); known != mine.cend()) {
                step.name = *known;
            } else if (const auto again = fresh.constFind(key); again != fresh.cend()) {
                step.name = *again;
            } else if (mine.size() + fresh.size() < kStatementsKept) {
                step.name = newStatementName();
                step.fresh = true;
                fresh.insert(key, step.name);
            }
        }
        steps.push_back(std::move(step));
    }
    Pipeline out;
    const QDeadlineTimer deadline(answerLimit(db));
    if (!PQenterPipelineMode(connection))
        return out;
    bool sent = true;
    size_t sentSteps = 0;
    for (const Step& step : steps) {
        const std::vector<const char*> values = valuesOf(step.statement);
        const int count = int(values.size());
        const Oid* types = step.statement.types.data();
        if (step.fresh) {
            sent = sent && PQsendPrepare(connection, step.name.constData(), step.statement.sql.constData(), count, types);
            ++sentSteps;
        }
        if (step.name.isEmpty())
            sent = sent && PQsendQueryParams(connection, step.statement.sql.constData(), count, types, values.data(),
                                             nullptr, nullptr, 0);
        else
            sent = sent &&
                   PQsendQueryPrepared(connection, step.name.constData(), count, values.data(), nullptr, nullptr, 0);
        ++sentSteps;
    }
    sent = sent && PQpipelineSync(connection);
    // The next result, null at the end of a step's results, and null with
    // `late` set when the server did not answer in time.
    bool late = false;
    const auto next = [&]() -> PGresult* {
        if (!awaitResult(connection, deadline)) {
            late = true;
            return nullptr;
        }
        return PQgetResult(connection);
    };
    // The first result of each step (a statement prepared, a statement run),
    // in their order; null where the connection gave none.
    std::vector<Result> got;
    if (sent) {
        late = !sendWithin(connection, deadline);
        for (size_t step = 0; step < sentSteps && !late; ++step) {
            Result first(nullptr, PQclear);
            while (PGresult* result = next()) {
                if (!first)
                    first.reset(result);
                else
                    PQclear(result);
            }
            got.push_back(std::move(first));
        }
        while (PGresult* rest = next()) // the end of the pipeline
            PQclear(rest);
    }
    if (late) {
        out.silent = true;
        return out; // the connection still owes results: its caller drops it
    }
    const bool ended = PQexitPipelineMode(connection) != 0;
    out.whole = sent && ended && got.size() == sentSteps;
    size_t at = 0;
    for (const Step& step : steps) {
        Result result(nullptr, PQclear);
        if (step.fresh && at < got.size()) {
            if (done(got[at].get()))
                mine.insert(step.statement.key, step.name);
            else if (got[at] && PQresultStatus(got[at].get()) != PGRES_PIPELINE_ABORTED)
                result = std::move(got[at]); // the server refused the text
            ++at;
        }
        if (at < got.size()) {
            if (!result && got[at] && PQresultStatus(got[at].get()) != PGRES_PIPELINE_ABORTED)
                result = std::move(got[at]);
            ++at;
        }
        if (codeOf(result.get()) == kUnknownStatement)
            out.forgotten = true;
        out.results.push_back(std::move(result));
    }
    if (out.forgotten)
        mine.clear();
    return out;
}

// A statement that failed without a code: whether the connection still
// answers. A broken one fails again without a code or with a code of its own
// (an aborted transaction answers 25P02 and is no broken connection); one
// that gives no answer in time answers no more.
bool answers(const QSqlDatabase& db)
{
    PGconn* connection = db.isOpen() ? idleServerConnection(db) : nullptr;
    if (!connection)
        return false;
    const Pipeline probe = sendPipeline(db, connection, {{QStringLiteral("SELECT 1"), {}}});
    if (probe.silent || probe.results.empty())
        return false;
    const PGresult* result = probe.results.front().get();
    if (done(result))
        return true;
    const QString code = QString::fromLatin1(codeOf(result));
    return !code.isEmpty() && failureKind(Backend::PostgreSQL, code) != DbError::Kind::ConnectionLost;
}

// The server connection ready for a statement; throws the DbError of a
// connection that no longer answers.
PGconn* readyConnection(const QSqlDatabase& db)
{
    PGconn* connection = idleServerConnection(db);
    if (!connection)
        fail(db, QSqlError(QStringLiteral("Die Anweisung konnte nicht ausgeführt werden."),
                           QString::fromUtf8(serverConnectionOf(db) ? PQerrorMessage(serverConnectionOf(db)) : ""),
                           QSqlError::ConnectionError));
    return connection;
}

// What became of a pipeline that failed: whether a statement of it had run
// (or may have: a server that did not answer), and whether the server no
// longer knew a prepared statement.
struct Sent {
    bool ran = false;
    bool forgotten = false;
};

// Runs `statements` in one pipeline and returns what the last `wanted` of
// them gave, in their order. Throws DbError for the first that failed, and
// DbError::Kind::NoAnswer when the server did not answer in time.
std::vector<QSqlQuery> sendAll(const QSqlDatabase& db, const QList<Statement>& statements, qsizetype wanted,
                               Sent* outcome)
{
    PGconn* connection = readyConnection(db);
    Pipeline sent = sendPipeline(db, connection, statements);
    if (outcome) {
        outcome->ran = sent.silent;
        outcome->forgotten = sent.forgotten;
    }
    if (sent.silent)
        failSilent(db, false);
    std::vector<QSqlQuery> results;
    for (size_t i = 0; i < size_t(statements.size()); ++i) {
        PGresult* result = i < sent.results.size() ? sent.results[i].get() : nullptr;
        if (!done(result))
            failStep(db, connection, statements[qsizetype(i)], result);
        if (outcome)
            outcome->ran = true;
        if (qsizetype(i) >= statements.size() - wanted)
            results.push_back(serverResult(db, connection, sent.results[i].release()));
    }
    if (!sent.whole)
        failOnServer(db, connection, nullptr);
    return results;
}

// Whether every statement only reads (rereadable).
bool allRereadable(const QList<Statement>& statements)
{
    return std::all_of(statements.begin(), statements.end(),
                       [](const Statement& statement) { return rereadable(statement.sql); });
}

// Runs `statements` on the server after what waits in the transaction for its
// next statement (its BEGIN and locks, or writes), all in one round trip, and
// returns what `statements` gave. Two failures leave nothing of the action
// on the server and are met once more:
//   - The connection turned out to have broken while it was idle, before
//     anything of them ran: a transaction not begun there yet goes once more
//     on a new connection, its BEGIN with them, and so do reads outside a
//     transaction (`rereadable`).
//   - The server no longer knew a statement prepared on the connection:
//     the pipeline failed as a whole (outside a transaction it ran as one),
//     and a transaction it began is rolled back; it goes once more, its
//     statements prepared anew. Inside a transaction begun before, what the
//     transaction did is lost with it: the action runs again as a whole
//     (DbError::Kind::Conflict, inTransaction).
// `reads`: the statements may all be reads (execute, executeReads); false for
// writes whose results nobody reads (executeAll).
std::vector<QSqlQuery> runOnServer(const QSqlDatabase& db, const QList<Statement>& statements, bool reads)
{
    const QList<Statement> waiting = Transaction::takeDeferred(db);
    const QList<Statement> all = waiting + statements;
    const bool begins = !waiting.isEmpty() && waiting.constFirst().sql == QLatin1String("BEGIN");
    Sent sent;
    try {
        return sendAll(db, all, statements.size(), &sent);
    } catch (const DbError& e) {
        if (sent.forgotten && (begins || !Transaction::active(db))) {
            if (begins)
                rollBack(db);
            return sendAll(db, all, statements.size(), nullptr);
        }
        // Whether the statements only read is looked at only here: their
        // texts are long, and most go through without a failure.
        const bool again =
            waiting.isEmpty() ? reads && !Transaction::active(db) && allRereadable(statements) : begins;
        if (e.kind() != DbError::Kind::ConnectionLost || sent.ran || !again)
            throw;
    }
    reopenServer(db);
    return sendAll(db, all, statements.size(), nullptr);
}

bool onServer(const QSqlDatabase& db)
{
    return db.driverName() == kServerDriver;
}

// A statement the driver prepared, with the placeholders of the values it
// was prepared for (":" and the value's name, in the order of the names) and
// SQLite's index of each (0 where the text has none). The driver owns the
// statement and finalizes it when the file is closed; it is run and read
// here (FileRows).
struct KeptStatement {
    QSqlQuery statement;
    QStringList placeholders;
    QList<int> indexes;

    // Whether the placeholders are those of `params`.
    bool takes(const SqlParams& params) const
    {
        if (placeholders.size() != params.size())
            return false;
        auto placeholder = placeholders.cbegin();
        for (auto it = params.cbegin(); it != params.cend(); ++it, ++placeholder) {
            if (QStringView(*placeholder).sliced(1) != it.key())
                return false;
        }
        return true;
    }
};

// The pointer a driver's or a result's handle holds (sqlite3*, sqlite3_stmt*);
// null once the driver finalized or closed it.
const void* pointerOf(const QVariant& handle)
{
    return handle.isValid() ? *static_cast<const void* const*>(handle.constData()) : nullptr;
}

sqlite3_stmt* statementOf(const QSqlQuery& q)
{
    return static_cast<sqlite3_stmt*>(const_cast<void*>(pointerOf(q.result()->handle())));
}

// The statements an SQLite connection keeps prepared, by their text, each for
// the names of values it was prepared with (a text nearly always comes with
// the same ones): the desk runs the same few texts again and again, and the
// driver's prepare costs more than a short statement's run. A kept
// statement is either here, idle and reset, or handed out: runInFile() takes
// it out and gives the caller FileRows, which give it back, reset, when the
// caller's last copy of them is gone; the same text run again meanwhile is
// prepared anew, so nothing a caller still reads is ever run again under him.
// A statement that failed is not kept. Closing the connection finalizes its
// statements (the driver does): one found finalized, or the whole lot when the
// connection was opened anew, is dropped. Owned by the connection's driver, it
// goes with it.
class KeptStatements : public QObject {
public:
    explicit KeptStatements(QSqlDriver* driver) : QObject(driver) { setObjectName(name()); }

    static QString name() { return QStringLiteral("bw_kept_statements"); }

    static KeptStatements* of(const QSqlDatabase& db)
    {
        // A connection used on a thread other than its driver's keeps none.
        QSqlDriver* driver = db.driver();
        if (!driver || driver->thread() != QThread::currentThread())
            return nullptr;
        auto* kept = static_cast<KeptStatements*>(driver->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
        return kept ? kept : new KeptStatements(driver);
    }

    // The idle statement kept for `sql` with the values `params`, none when
    // there is none or it belongs to a closed connection.
    std::optional<KeptStatement> take(const QString& sql, const SqlParams& params, const QVariant& connection)
    {
        if (pointerOf(connection) != m_connection) {
            m_idle.clear();
            m_connection = pointerOf(connection);
        }
        auto found = m_idle.find(sql);
        if (found == m_idle.end() || !found->second.takes(params))
            return std::nullopt;
        KeptStatement kept = std::move(found->second);
        m_idle.erase(found);
        if (!statementOf(kept.statement))
            return std::nullopt;
        return kept;
    }

    // Keeps a statement the caller is done with, reset, unless one of its
    // text is kept already.
    void giveBack(const QString& sql, KeptStatement kept)
    {
        if (m_idle.size() >= kKept && !m_idle.contains(sql))
            m_idle.clear();
        m_idle.try_emplace(sql, std::move(kept));
    }

private:
    // The desk's texts are a few dozen; texts made for one use (lists of
    // keys spelt out) must not pile up.
    static constexpr size_t kKept = 256;

    std::unordered_map<QString, KeptStatement> m_idle;
    const void* m_connection = nullptr; // the opening the idle statements belong to
};

// Whether the driver stores `value` as NULL: no value, or a null text, bytes,
// date or time.
bool storedAsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(value.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(value.constData())->isNull();
    default: return false;
    }
}

// Binds `value` as the driver would store it: whole numbers and bytes as
// such, a date and time and a time as ISO text, anything else as its text.
int bindAsDriver(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (storedAsNull(value))
        return sqlite3_bind_null(statement, index);
    QString text;
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double: return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime: text = value.toDateTime().toString(Qt::ISODateWithMs); break;
    case QMetaType::QTime: text = value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")); break;
    default: text = value.toString(); break;
    }
    return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// What the column's declared type makes of its values, as the driver names it.
QMetaType declaredType(const char* declared)
{
    const QByteArray type = QByteArray(declared).toLower();
    if (type.contains("int"))
        return QMetaType::fromType<int>();
    if (type.contains("double") || type.contains("float") || type.contains("real"))
        return QMetaType::fromType<double>();
    if (type.contains("blob"))
        return QMetaType::fromType<QByteArray>();
    if (type.contains("bool"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

// The rows of a kept statement (KeptStatements) run in an SQLite file, read
// through SQLite itself: a value becomes a QVariant when it is read, in the
// types the driver gives (whole numbers as qlonglong, fractions as double,
// text, bytes, NULL as a null text), and the columns are described only when
// a caller asks for the record. The statement goes back when the last
// QSqlQuery of the rows is gone. Like the server's rows they cannot be run
// again: the statement runs through execute().
class FileRows : public QSqlResult {
public:
    FileRows(const QSqlDatabase& db, KeptStatements* owner, const QString& sql, KeptStatement kept)
        : QSqlResult(db.driver()), m_owner(owner), m_sql(sql), m_kept(std::move(kept))
    {
        setForwardOnly(true);
        setQuery(sql);
    }
    ~FileRows() override
    {
        sqlite3_stmt* statement = statementOf(m_kept.statement);
        if (statement)
            sqlite3_reset(statement);
        if (m_owner && statement && !m_failed)
            m_owner->giveBack(m_sql, std::move(m_kept));
    }

    // Binds `params` and takes the first step; false with the error set.
    bool run(const SqlParams& params)
    {
        sqlite3_stmt* statement = statementOf(m_kept.statement);
        if (!statement)
            return failed(nullptr, QStringLiteral("Unable to execute statement"), SQLITE_MISUSE);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        auto index = m_kept.indexes.cbegin();
        for (auto it = params.cbegin(); it != params.cend(); ++it, ++index) {
            if (*index == 0)
                continue;
            if (const int code = bindAsDriver(statement, *index, toDbValue(it.value())); code != SQLITE_OK)
                return failed(statement, QStringLiteral("Unable to bind parameters"), code);
        }
        const int code = sqlite3_step(statement);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
            return failed(statement, QStringLiteral("Unable to execute statement"), code);
        m_columns = sqlite3_column_count(statement);
        m_rowWaiting = code == SQLITE_ROW;
        m_changes = sqlite3_changes(sqlite3_db_handle(statement));
        m_insertId = sqlite3_last_insert_rowid(sqlite3_db_handle(statement));
        if (!m_rowWaiting)
            sqlite3_reset(statement);
        setSelect(m_columns > 0);
        setActive(true);
        return true;
    }

    QVariant handle() const override { return m_kept.statement.result()->handle(); }

protected:
    QVariant data(int field) override
    {
        sqlite3_stmt* statement = rowStatement(field);
        if (!statement)
            return {};
        switch (sqlite3_column_type(statement, field)) {
        case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(statement, field));
        case SQLITE_FLOAT: return sqlite3_column_double(statement, field);
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_column_blob(statement, field);
            return QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(statement, field));
        }
        default: {
            const void* text = sqlite3_column_text16(statement, field);
            return QString(static_cast<const QChar*>(text),
                           sqlite3_column_bytes16(statement, field) / qsizetype(sizeof(QChar)));
        }
        }
    }
    bool isNull(int field) override
    {
        sqlite3_stmt* statement = rowStatement(field);
        return !statement || sqlite3_column_type(statement, field) == SQLITE_NULL;
    }
    bool reset(const QString&) override { return refused(); }
    bool prepare(const QString&) override { return refused(); }
    bool exec() override { return refused(); }
    bool fetchFirst() override
    {
        if (at() != QSql::BeforeFirstRow || !std::exchange(m_rowWaiting, false))
            return false;
        setAt(0);
        return true;
    }
    bool fetchNext() override
    {
        if (at() == QSql::BeforeFirstRow)
            return fetchFirst();
        if (at() < 0)
            return false;
        sqlite3_stmt* statement = statementOf(m_kept.statement);
        if (!statement) {
            failed(nullptr, QStringLiteral("Unable to fetch row"), SQLITE_MISUSE);
            return false;
        }
        const int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            setAt(at() + 1);
            return true;
        }
        if (code != SQLITE_DONE)
            failed(statement, QStringLiteral("Unable to fetch row"), code);
        sqlite3_reset(statement);
        setAt(QSql::AfterLastRow);
        return false;
    }
    bool fetch(int row) override
    {
        while (at() < row) {
            if (!fetchNext())
                return false;
        }
        return at() == row;
    }
    bool fetchPrevious() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return m_changes; }
    QVariant lastInsertId() const override { return m_insertId != 0 ? QVariant(m_insertId) : QVariant(); }
    QSqlRecord record() const override
    {
        QSqlRecord record;
        sqlite3_stmt* statement = statementOf(m_kept.statement);
        if (!statement || !isActive())
            return record;
        for (int i = 0; i < m_columns; ++i) {
            QString name = QString(static_cast<const QChar*>(sqlite3_column_name16(statement, i)));
            record.append(QSqlField(name.remove(QLatin1Char('"')), declaredType(sqlite3_column_decltype(statement, i))));
        }
        return record;
    }
    void detachFromResultSet() override
    {
        if (sqlite3_stmt* statement = statementOf(m_kept.statement))
            sqlite3_reset(statement);
    }

private:
    // The statement, standing on a row that has the column `field`.
    sqlite3_stmt* rowStatement(int field) const
    {
        if (at() < 0 || field < 0 || field >= m_columns)
            return nullptr;
        return statementOf(m_kept.statement);
    }
    bool failed(sqlite3_stmt* statement, const QString& what, int code)
    {
        m_failed = true;
        const QString text = statement ? QString(static_cast<const QChar*>(sqlite3_errmsg16(sqlite3_db_handle(statement))))
                                       : QStringLiteral("Die Datenbankdatei wurde geschlossen.");
        setLastError(QSqlError(what, text, QSqlError::StatementError, QString::number(code)));
        setActive(false);
        if (statement)
            sqlite3_reset(statement);
        return false;
    }
    bool refused()
    {
        setLastError(QSqlError(QStringLiteral("Anweisungen laufen über execute()."), {}, QSqlError::StatementError));
        return false;
    }

    QPointer<KeptStatements> m_owner;
    QString m_sql;
    KeptStatement m_kept;
    int m_columns = 0;
    bool m_rowWaiting = false; // the first step gave a row not read yet
    bool m_failed = false;
    int m_changes = 0;
    qint64 m_insertId = 0;
};

// The one road in an SQLite file: the driver prepares the statement -- once
// while the connection keeps it (KeptStatements) --, SQLite runs it with its
// values bound (FileRows).
QSqlQuery runInFile(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    const FileStatement statement;
    KeptStatements* kept = KeptStatements::of(db);
    std::optional<KeptStatement> q = kept ? kept->take(sql, params, db.driver()->handle()) : std::nullopt;
    if (!q) {
        q.emplace(KeptStatement{QSqlQuery(db), {}, {}});
        q->statement.setForwardOnly(true);
        if (!q->statement.prepare(sql))
            fail(db, q->statement.lastError());
        sqlite3_stmt* prepared = statementOf(q->statement);
        q->placeholders.reserve(params.size());
        q->indexes.reserve(params.size());
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            q->placeholders.append(QLatin1Char(':') + it.key());
            q->indexes.append(prepared ? sqlite3_bind_parameter_index(prepared, q->placeholders.back().toUtf8().constData())
                                       : 0);
        }
    }
    auto* rows = new FileRows(db, kept, sql, std::move(*q));
    QSqlQuery result(rows);
    if (!rows->run(params))
        fail(db, result.lastError());
    return result;
}

} // namespace

std::vector<QSqlQuery> commitWith(const QSqlDatabase& db, const QList<Statement>& waiting,
                                  const QList<Statement>& after)
{
    PGconn* connection = readyConnection(db);
    const QList<Statement> all = waiting + QList<Statement>{{QStringLiteral("COMMIT"), {}}} + after;
    Pipeline sent = sendPipeline(db, connection, all);
    if (sent.silent)
        failSilent(db, true);
    // The first statement that failed ends them: the server skipped the rest,
    // the COMMIT too, and its transaction waits for the ROLLBACK.
    const size_t committed = size_t(waiting.size()) + 1;
    for (size_t i = 0; i < committed; ++i) {
        PGresult* result = i < sent.results.size() ? sent.results[i].get() : nullptr;
        if (!done(result))
            failStep(db, connection, all[qsizetype(i)], result);
    }
    // A transaction that a failure broke off ends in a ROLLBACK even when asked to commit.
    if (qstrcmp(PQcmdStatus(sent.results[committed - 1].get()), "ROLLBACK") == 0)
        throw DbError(QStringLiteral("Die Änderungen wurden zurückgenommen, weil ein Teilschritt fehlschlug."));
    // A read after the COMMIT that failed leaves the commit standing and the
    // reads to the caller.
    std::vector<QSqlQuery> read;
    for (size_t i = committed; i < sent.results.size(); ++i) {
        if (!sent.whole || !sent.results[i] || PQresultStatus(sent.results[i].get()) != PGRES_TUPLES_OK)
            return {};
        read.push_back(serverResult(db, connection, sent.results[i].release()));
    }
    return read;
}

Statement failingWithoutRow(const Statement& write)
{
    return {kRowGuardStart + write.sql + kRowGuardEnd, write.params};
}

void rollBack(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return; // a connection that broke off has no transaction left
    if (!onServer(db)) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return;
    }
    if (PGconn* connection = idleServerConnection(db)) {
        if (sendPipeline(db, connection, {{QStringLiteral("ROLLBACK"), {}}}).silent)
            dropConnection(db);
    }
}

DbError::Kind failureKind(Backend backend, const QString& nativeCode)
{
    const QString code = nativeCode.trimmed();
    if (backend == Backend::SQLite) {
        return sqliteFailure(code) == SqliteFailure::Busy ? DbError::Kind::Busy : DbError::Kind::Other;
    }
    if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return DbError::Kind::Conflict;
    // Class 08: connection exceptions; 57P01 the server ended the session
    // (pg_terminate_backend, a fast shutdown), 57P02 it crashed, 57P03 it is
    // starting up or shutting down; 25P03 and 57P05 it ended a session that
    // left a transaction (or itself) waiting too long.
    static const QStringList ended{QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
                                   QStringLiteral("25P03"), QStringLiteral("57P05")};
    if (code.size() == 5 && (code.startsWith(QLatin1String("08")) || ended.contains(code)))
        return DbError::Kind::ConnectionLost;
    return DbError::Kind::Other;
}

DbError dbError(const QSqlDatabase& db, const QSqlError& error)
{
    if (lost(db))
        return lostError(db);
    const Backend backend = db.driverName() == kServerDriver ? Backend::PostgreSQL : Backend::SQLite;
    const QString code = error.nativeErrorCode();
    DbError::Kind kind = failureKind(backend, code);
    if (kind == DbError::Kind::Other && backend == Backend::PostgreSQL && code.trimmed().isEmpty() && !answers(db))
        kind = DbError::Kind::ConnectionLost;
    switch (kind) {
    case DbError::Kind::ConnectionLost:
        dropConnection(db);
        return lostError(db);
    case DbError::Kind::Conflict: return DbError(kOtherDeskConflict, kind);
    case DbError::Kind::Busy: return DbError(kFileBusy, kind);
    case DbError::Kind::NoAnswer: // never a code's
    case DbError::Kind::Other: break;
    }
    if (const QString text = failureText(backend, code); !text.isEmpty())
        return DbError(text);
    return DbError(errorText(error));
}

namespace {
const QString kNothingStored = QStringLiteral(" Es wurde nichts gespeichert.");
} // namespace

QString failureText(Backend backend, const QString& nativeCode)
{
    if (backend == Backend::PostgreSQL) {
        const QString code = nativeCode.trimmed();
        if (code == QLatin1String("53100"))
            return QStringLiteral("Der Datenbankserver hat keinen Platz mehr auf seinem Datenträger. Es wurde nichts "
                                  "gespeichert.");
        if (code == QLatin1String("58030"))
            return QStringLiteral("Der Datenbankserver konnte seinen Datenträger nicht lesen oder beschreiben. Es "
                                  "wurde nichts gespeichert.");
        if (code == QLatin1String("25006"))
            return QStringLiteral("Die Datenbank auf dem Server nimmt gerade keine Änderungen an (sie ist "
                                  "schreibgeschützt). Es wurde nichts gespeichert.");
        if (code == QLatin1String("XX001") || code == QLatin1String("XX002"))
            return QStringLiteral("Die Daten auf dem Datenbankserver sind beschädigt. Es wurde nichts gespeichert.");
        if (code == QLatin1String("55P03"))
            return QStringLiteral("Diese Daten sind gerade an einem anderen Arbeitsplatz in Arbeit. Es wurde nichts "
                                  "gespeichert; bitte versuchen Sie es gleich noch einmal.");
        if (code == QLatin1String("22P05"))
            return QStringLiteral("Ein Text enthält ein Zeichen, das die Datenbank auf dem Server nicht speichern "
                                  "kann (sie speichert Texte nicht in UTF8). Es wurde nichts gespeichert.");
        // A statement after a failure inside the transaction.
        if (code == QLatin1String("25P02"))
            return QStringLiteral("Die Änderungen wurden zurückgenommen, weil ein Teilschritt fehlschlug.");
        return {};
    }
    const SqliteFailure failure = sqliteFailure(nativeCode);
    switch (failure) {
    case SqliteFailure::None: return {};
    case SqliteFailure::Busy: return kFileBusy;
    case SqliteFailure::Full:
        return sqliteProblem(failure) + QStringLiteral(" Es wurde nichts gespeichert; bitte schaffen Sie Platz auf dem "
                                                       "Datenträger und versuchen Sie es noch einmal.");
    default: return sqliteProblem(failure) + kNothingStored;
    }
}

SqliteFailure sqliteFailure(const QString& nativeCode)
{
    // By SQLite's primary code, the low byte of an extended one.
    static const struct {
        int code;
        SqliteFailure failure;
    } table[] = {
        {3, SqliteFailure::ReadOnly},  // SQLITE_PERM
        {5, SqliteFailure::Busy},      // SQLITE_BUSY
        {6, SqliteFailure::Busy},      // SQLITE_LOCKED
        {8, SqliteFailure::ReadOnly},  // SQLITE_READONLY
        {10, SqliteFailure::IoError},  // SQLITE_IOERR
        {11, SqliteFailure::Corrupt},  // SQLITE_CORRUPT
        {13, SqliteFailure::Full},     // SQLITE_FULL
        {14, SqliteFailure::CantOpen}, // SQLITE_CANTOPEN
        {26, SqliteFailure::NotADatabase}, // SQLITE_NOTADB
    };
    bool number = false;
    const int value = nativeCode.trimmed().toInt(&number);
    if (!number)
        return SqliteFailure::None;
    for (const auto& row : table) {
        if (row.code == (value & 0xff))
            return row.failure;
    }
    return SqliteFailure::None;
}

QString sqliteProblem(SqliteFailure failure)
{
    switch (failure) {
    case SqliteFailure::None: return {};
    case SqliteFailure::Busy: return kFileBusy;
    case SqliteFailure::Full: return QStringLiteral("Die Datenbankdatei kann nicht weiter wachsen: Der Datenträger ist voll.");
    case SqliteFailure::IoError:
        return QStringLiteral("Die Datenbankdatei konnte nicht gelesen oder geschrieben werden: Der Datenträger "
                              "oder das Netzlaufwerk meldete einen Fehler.");
    case SqliteFailure::ReadOnly:
        return QStringLiteral("Die Datenbankdatei ist schreibgeschützt; Brackwell kann in ihr nicht speichern.");
    case SqliteFailure::CantOpen:
        return QStringLiteral("Die Datenbankdatei oder ihr Ordner kann nicht mehr geöffnet werden (schreibgeschützt "
                              "oder nicht mehr erreichbar).");
    case SqliteFailure::Corrupt:
    case SqliteFailure::NotADatabase: return QStringLiteral("Die Datenbankdatei ist beschädigt.");
    }
    return {};
}

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Die Datenbank meldete einen Fehler ohne Beschreibung.");
    return text;
}

void reopenIfLost(const QSqlDatabase& db)
{
    if (!lost(db))
        return;
    if (Transaction::active(db))
        throw lostError(db);
    reopenServer(db);
}

QSqlQuery execute(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    reopenIfLost(db);
    FaultInjection::beforeStatement(db);
    if (onServer(db))
        return std::move(runOnServer(db, {{sql, params}}, true).back());
    return runInFile(db, sql, params);
}

PreparedStatement::PreparedStatement(const QSqlDatabase& db, const QString& sql) : m_db(db), m_sql(sql)
{
    if (onServer(m_db))
        return; // prepared on the connection at its first run
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        fail(m_db, m_query.lastError());
}

void PreparedStatement::bind(const QString& name, const QVariant& value)
{
    if (onServer(m_db))
        m_params.insert(name, value);
    else
        m_query.bindValue(QLatin1Char(':') + name, toDbValue(value));
}

void PreparedStatement::bind(const SqlParams& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bind(it.key(), it.value());
}

void PreparedStatement::bindAt(int position, const QVariant& value)
{
    if (onServer(m_db))
        m_params.insert(QLatin1Char('?') + QString::number(position), value);
    else
        m_query.bindValue(position, toDbValue(value));
}

QSqlQuery& PreparedStatement::exec()
{
    if (onServer(m_db)) {
        m_query = execute(m_db, m_sql, m_params);
        return m_query;
    }
    FaultInjection::beforeStatement(m_db);
    const FileStatement statement;
    if (!m_query.exec())
        fail(m_db, m_query.lastError());
    return m_query;
}

void executeUnread(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    if (onServer(db) && Transaction::defer(db, {sql, params}))
        return;
    execute(db, sql, params);
}

void executeAll(const QSqlDatabase& db, const QList<Statement>& statements)
{
    if (statements.isEmpty())
        return;
    if (!onServer(db)) {
        for (const Statement& statement : statements)
            execute(db, statement.sql, statement.params);
        return;
    }
    reopenIfLost(db);
    for (qsizetype i = 0; i < statements.size(); ++i)
        FaultInjection::beforeStatement(db);
    if (!Transaction::deferWrites(db, statements))
        runOnServer(db, statements, false);
}

std::vector<QSqlQuery> executeReads(const QSqlDatabase& db, const QList<Statement>& statements)
{
    std::vector<QSqlQuery> results;
    if (statements.isEmpty())
        return results;
    if (!onServer(db)) {
        for (const Statement& statement : statements)
            results.push_back(execute(db, statement.sql, statement.params));
        return results;
    }
    reopenIfLost(db);
    for (qsizetype i = 0; i < statements.size(); ++i)
        FaultInjection::beforeStatement(db);
    return runOnServer(db, statements, true);
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    QSqlQuery q = execute(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

BatchInsert::BatchInsert(const QSqlDatabase& db, const QString& table)
    : m_db(db), m_table(table), m_rowsPerStatement(backendOf(db) == Backend::PostgreSQL ? 16 : 1)
{
    for (const QString& column : columnNames(table))
        m_columns << column.toLower();
    m_bound.resize(m_columns.size());
}

BatchInsert::~BatchInsert() = default;

void BatchInsert::bind(const QString& column, const QVariant& value)
{
    const qsizetype index = m_columns.indexOf(column);
    if (index < 0)
        throw AppError(QStringLiteral("Die Tabelle %1 hat keine Spalte %2.").arg(m_table, column));
    m_bound[index] = value;
}

void BatchInsert::bind(const SqlParams& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(it.key(), it.value());
}

void BatchInsert::addRow()
{
    m_waiting.append(m_bound);
    if (m_waiting.size() >= m_rowsPerStatement)
        flush();
}

void BatchInsert::flush()
{
    qsizetype done = 0;
    while (done < m_waiting.size()) {
        const int rows = int(std::min<qsizetype>(m_rowsPerStatement, m_waiting.size() - done));
        PreparedStatement& insert = statementFor(rows);
        int position = 0;
        for (int r = 0; r < rows; ++r) {
            for (const QVariant& value : m_waiting[done + r])
                insert.bindAt(position++, value);
        }
        insert.exec();
        done += rows;
    }
    m_waiting.clear();
}

PreparedStatement& BatchInsert::statementFor(int rows)
{
    std::unique_ptr<PreparedStatement>& statement = m_statements[rows];
    if (!statement) {
        const QString row = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                            QLatin1Char(')');
        statement = std::make_unique<PreparedStatement>(
            m_db, QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_table, QStringList(rows, row).join(QLatin1Char(','))));
    }
    return *statement;
}

} // namespace bw

