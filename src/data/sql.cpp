#include "data/sql.h"

#include "data/connection.h"
#include "data/dbvalue.h"
#include "data/faultinjection.h"
#include "data/transaction.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlResult>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace bw {

namespace {

// SQLite's result codes without their extended part.
constexpr int kSqlitePerm = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

// SQLite's primary result code of a native code; -1 for none.
int sqlitePrimaryCode(const QString& nativeCode)
{
    bool number = false;
    const int value = nativeCode.trimmed().toInt(&number);
    return number ? value & 0xff : -1;
}

// The PostgreSQL driver closes its connection when it finds it broken; so does
// dbError() (dropConnection). The other statements then fail without any text.
bool lost(const QSqlDatabase& db)
{
    return db.isValid() && db.driverName() == QLatin1String("QPSQL") && !db.isOpen();
}

DbError lostError(const QSqlDatabase& db)
{
    return DbError(kConnectionLost
                       + (Transaction::active(db)
                              ? QStringLiteral("\rDie Änderung wurde nicht gespeichert. Die Verbindung wird bei der "
                                               "nächsten Aktion neu aufgebaut.")
                              : QStringLiteral("\rSie wird bei der nächsten Aktion neu aufgebaut.")),
                   DbError::Kind::ConnectionLost);
}

// A statement that failed without a code: whether the connection still
// answers. A broken one fails again without a code or with a code of its own
// (an aborted transaction answers 25P02 and is no broken connection).
bool answers(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return true;
    const QString code = probe.lastError().nativeErrorCode();
    return !code.isEmpty() && failureKind(Backend::PostgreSQL, code) != DbError::Kind::ConnectionLost;
}

// Closes a connection found broken, so that the next action opens it again.
void dropConnection(const QSqlDatabase& db)
{
    QSqlDatabase connection = db; // a copy of the handle shares the connection
    connection.close();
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

const QSqlDatabase& reopened(const QSqlDatabase& db)
{
    reopenIfLost(db);
    return db;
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

} // namespace

namespace {

// The statement with every placeholder ":name" replaced by what `replace`
// makes of it (false: the statement is left as it is). A placeholder is
// ":name" outside quotes and not part of a "::" cast, as the driver reads it.
// Empty when `replace` refused or the statement quotes in a way this scan does
// not follow (dollar quotes, backslashes, comments).
template <typename Replace>
QString replacePlaceholders(const QString& sql, Replace replace)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote; // the quote character of the string or name the scan is in
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('$'))
            return {};
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote closes and opens again
            out += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*')))
            return {};
        if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            out += QLatin1String("::");
            ++i;
            continue;
        }
        if (c != QLatin1Char(':') || !placeholderStart(next)) {
            out += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && placeholderChar(sql.at(end)))
            ++end;
        if (!replace(QStringView(sql).mid(i + 1, end - i - 1), out))
            return {};
        i = end - 1;
    }
    return quote.isNull() ? out : QString();
}

} // namespace

// The PostgreSQL driver runs a statement with bound values as three round
// trips to the server (PREPARE, EXECUTE, DEALLOCATE), one without as one; a
// result at the desk runs a few dozen statements, nearly all bound to keys and
// counts. Those are written into the text here: an integer is only digits and
// a sign, so it can carry nothing but its value. Any other value -- a text, a
// date, Null -- keeps its binding, and so does a statement whose quoting the
// scan does not follow.
QString withIntegerLiterals(const QString& sql, const SqlParams& params)
{
    return replacePlaceholders(sql, [&](QStringView name, QString& out) {
        const auto found = params.constFind(name.toString());
        if (found == params.cend())
            return false;
        const std::optional<qint64> value = integerValue(toDbValue(found.value()));
        if (!value)
            return false;
        // In brackets, a negative number stays one after a minus ("a - -1"
        // would begin a comment) and before a cast.
        if (*value < 0)
            out += QLatin1Char('(') + QString::number(*value) + QLatin1Char(')');
        else
            out += QString::number(*value);
        return true;
    });
}

namespace {

// A statement that changes rows (and may hand back values of them); one
// beginning with WITH changes them in its parts and reads what they handed back.
bool changesRows(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    const auto begins = [&](QLatin1StringView word) { return text.startsWith(word, Qt::CaseInsensitive); };
    return begins(QLatin1StringView("UPDATE")) || begins(QLatin1StringView("INSERT")) ||
           begins(QLatin1StringView("DELETE")) || begins(QLatin1StringView("WITH"));
}

// A statement with its placeholders numbered ($1, $2, ...; a name used twice
// is one number) and the values in that order as the texts the server reads
// them from; a null entry is Null.
struct Numbered {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};

// A statement's text with its placeholders numbered, and their names in the
// order of their numbers; none when the scan does not follow the statement.
// The desk runs the same few texts again and again: each is scanned once.
struct NumberedText {
    QByteArray sql;
    QStringList names;
};
constexpr qsizetype kNumberedTextsKept = 256;

std::optional<NumberedText> numberedText(const QString& sql)
{
    thread_local QHash<QString, NumberedText> known;
    if (const auto found = known.constFind(sql); found != known.cend())
        return *found;
    NumberedText out;
    const QString text = replacePlaceholders(sql, [&](QStringView name, QString& written) {
        qsizetype index = out.names.indexOf(name);
        if (index < 0) {
            index = out.names.size();
            out.names.append(name.toString());
        }
        written += QLatin1Char('$') + QString::number(index + 1);
        return true;
    });
    if (text.isEmpty())
        return std::nullopt;
    out.sql = text.toUtf8();
    if (known.size() >= kNumberedTextsKept)
        known.clear();
    known.insert(sql, out);
    return out;
}

// Empty when a value is missing or of a kind that has no such text here (it
// is bound by the driver then) or the scan does not follow the statement.
std::optional<Numbered> numbered(const QString& sql, const SqlParams& params)
{
    const std::optional<NumberedText> text = numberedText(sql);
    if (!text)
        return std::nullopt;
    Numbered out;
    out.sql = text->sql;
    for (const QString& name : text->names) {
        const auto found = params.constFind(name);
        if (found == params.cend())
            return std::nullopt;
        const QVariant value = toDbValue(found.value());
        // A text that is null goes as Null, as the driver binds it.
        const bool null = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
        QByteArray bytes;
        if (null) {
        } else if (const std::optional<qint64> integer = integerValue(value)) {
            bytes = QByteArray::number(*integer);
        } else if (value.typeId() == QMetaType::QString) {
            bytes = value.toString().toUtf8();
        } else if (value.typeId() == QMetaType::Double && qIsFinite(value.toDouble())) {
            bytes = QByteArray::number(value.toDouble(), 'g', 17);
        } else {
            return std::nullopt;
        }
        out.values.push_back(bytes);
        out.nulls.push_back(null);
    }
    return out;
}

// The rows of a statement that went to the server through libpq here (a
// command with its values bound apart, or statements sent together), as
// execute() hands them back: each value of the type the PostgreSQL driver
// gives it, Null as a null value of that type.
class ServerRows : public QSqlResult {
public:
    ServerRows(const QSqlDriver* driver, PGresult* result) : QSqlResult(driver), m_result(result, PQclear)
    {
        setSelect(PQresultStatus(result) == PGRES_TUPLES_OK);
        setActive(true);
        m_rowsAffected = QByteArray(PQcmdTuples(result)).toInt();
    }

protected:
    QVariant data(int field) override
    {
        PGresult* r = m_result.get();
        const QMetaType type(typeOf(PQftype(r, field)));
        if (PQgetisnull(r, at(), field))
            return QVariant(type);
        const char* text = PQgetvalue(r, at(), field);
        switch (type.id()) {
        case QMetaType::Bool: return QVariant(text[0] == 't');
        case QMetaType::Int: return QVariant(integerOf<int>(r, field, text));
        case QMetaType::UInt: return QVariant(integerOf<uint>(r, field, text));
        case QMetaType::LongLong: return QVariant(integerOf<qlonglong>(r, field, text));
        case QMetaType::Double: return QVariant(QByteArray(text).toDouble());
        case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
        case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs));
        case QMetaType::QDateTime: {
            QString value = QString::fromLatin1(text);
            if (value.size() > 10 && value.at(10) == QLatin1Char(' '))
                value[10] = QLatin1Char('T');
            return QVariant(QDateTime::fromString(value, Qt::ISODateWithMs).toLocalTime());
        }
        case QMetaType::QByteArray: {
            size_t length = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
            const QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return QVariant(value);
        }
        default: return QVariant(QString::fromUtf8(text));
        }
    }
    bool isNull(int field) override { return PQgetisnull(m_result.get(), at(), field); }
    bool reset(const QString&) override { return false; }
    bool fetch(int row) override
    {
        if (!isSelect() || row < 0 || row >= PQntuples(m_result.get()))
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(PQntuples(m_result.get()) - 1); }
    int size() override { return isSelect() ? PQntuples(m_result.get()) : -1; }
    int numRowsAffected() override { return m_rowsAffected; }
    QSqlRecord record() const override
    {
        QSqlRecord columns;
        PGresult* r = m_result.get();
        for (int field = 0; field < PQnfields(r); ++field)
            columns.append(QSqlField(QString::fromUtf8(PQfname(r, field)), QMetaType(typeOf(PQftype(r, field)))));
        return columns;
    }

private:
    // An integer as the server writes it, read in place: a plan's reads
    // give thousands of them. 0 for a text that is none, as the driver gives.
    template <typename T>
    T integerOf(PGresult* r, int field, const char* text) const
    {
        T value = 0;
        const char* end = text + PQgetlength(r, at(), field);
        if (std::from_chars(text, end, value).ptr != end)
            return 0;
        return value;
    }

    // The type of a column by the server's type number, as the driver makes it.
    static int typeOf(Oid type)
    {
        switch (type) {
        case 16: return QMetaType::Bool;
        case 21:
        case 23: return QMetaType::Int;
        case 26: return QMetaType::UInt;
        case 20: return QMetaType::LongLong;
        case 700:
        case 701:
        case 1700: return QMetaType::Double;
        case 1082: return QMetaType::QDate;
        case 1083: return QMetaType::QTime;
        case 1114:
        case 1184: return QMetaType::QDateTime;
        case 17: return QMetaType::QByteArray;
        default: return QMetaType::QString;
        }
    }

    std::unique_ptr<PGresult, void (*)(PGresult*)> m_result;
    int m_rowsAffected = 0;
};

// The server connection under a PostgreSQL driver, ready for a statement.
// The reads of execute() take their whole result at once (wholeResults), but
// a query the driver fetches a row at a time keeps the connection busy until
// its last row: like the driver before its next statement, the rows not
// fetched are dropped then.
PGconn* idleServerConnection(const QSqlDatabase& db)
{
    PGconn* connection = serverConnectionOf(db);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return nullptr;
    if (PQtransactionStatus(connection) == PQTRANS_ACTIVE) {
        while (PGresult* rest = PQgetResult(connection))
            PQclear(rest);
    }
    return PQtransactionStatus(connection) == PQTRANS_ACTIVE ? nullptr : connection;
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

// The result libpq gave back as execute() hands it over; throws DbError for
// a failure.
QSqlQuery serverResult(const QSqlDatabase& db, PGconn* connection, PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return QSqlQuery(new ServerRows(db.driver(), result));
    const std::unique_ptr<PGresult, void (*)(PGresult*)> failed(result, PQclear);
    failOnServer(db, connection, result);
}

// The statements prepared on the server connections of this thread, by their
// text: a command the desk runs again and again (a result stored with its
// slots filled) is parsed and planned by the server once per connection
// instead of each time. A connection opened anew, even at the same address,
// is another server process that holds none of them. A prepared statement
// outlives the transaction it was prepared in, also one rolled back; its name
// is never given twice in the program, so one left on a connection whose list
// was dropped here is in nobody's way.
struct ServerStatements {
    int backend = 0; // the server process of the connection
    QHash<QByteArray, QByteArray> names;
};
constexpr qsizetype kStatementsKept = 200; // of one connection; beyond, they run unprepared
constexpr qsizetype kConnectionsKept = 16; // lists of this thread's connections, also closed ones

// The list of `connection`, empty for one new to it.
ServerStatements& statementsOf(PGconn* connection)
{
    thread_local QHash<PGconn*, ServerStatements> prepared;
    const int backend = PQbackendPID(connection);
    auto mine = prepared.find(connection);
    if (mine == prepared.end() || mine->backend != backend) {
        if (mine == prepared.end() && prepared.size() >= kConnectionsKept)
            prepared.clear();
        mine = prepared.insert(connection, ServerStatements{backend, {}});
    }
    return *mine;
}

QByteArray newStatementName()
{
    thread_local quint64 last = 0;
    return "bw_statement_" + QByteArray::number(++last);
}

// The values of a numbered statement as libpq takes them.
std::vector<const char*> valuesOf(const Numbered& statement)
{
    std::vector<const char*> values;
    for (size_t i = 0; i < statement.values.size(); ++i)
        values.push_back(statement.nulls[i] ? nullptr : statement.values[i].constData());
    return values;
}

// The name `statement` is prepared under on `connection`, prepared first when
// needed; none when the connection holds as many as are kept. Throws DbError
// when the server refused it.
std::optional<QByteArray> preparedName(const QSqlDatabase& db, PGconn* connection, const Numbered& statement)
{
    ServerStatements& mine = statementsOf(connection);
    if (const auto found = mine.names.constFind(statement.sql); found != mine.names.cend())
        return *found;
    if (mine.names.size() >= kStatementsKept)
        return std::nullopt;
    const QByteArray name = newStatementName();
    const std::unique_ptr<PGresult, void (*)(PGresult*)> done(
        PQprepare(connection, name.constData(), statement.sql.constData(), int(statement.values.size()), nullptr),
        PQclear);
    if (!done || PQresultStatus(done.get()) != PGRES_COMMAND_OK)
        failOnServer(db, connection, done.get());
    mine.names.insert(statement.sql, name);
    return name;
}

// Reads that go to the server as statements prepared on the connection
// (preparedReads), each with its name there.
struct PreparedReads {
    PGconn* connection = nullptr;
    struct Read {
        Numbered statement;
        QByteArray name;
        bool fresh = false; // to be prepared with it
    };
    std::vector<Read> reads;
};

// The reads ready to go as prepared statements; none when they cannot go so
// (not on a server connection that is idle or in the transaction open on it,
// a value of a kind that has no text here, the connection's list full, a
// statement waiting for them that is more than one).
std::optional<PreparedReads> preparedReads(const QSqlDatabase& db, const QList<Statement>& statements)
{
    PGconn* connection = idleServerConnection(db);
    if (!connection)
        return std::nullopt;
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    if (Transaction::active(db)) {
        if (status != PQTRANS_IDLE && status != PQTRANS_INTRANS)
            return std::nullopt;
        const QStringList waiting = Transaction::deferred(db);
        if (std::any_of(waiting.begin(), waiting.end(), [](const QString& text) { return text.contains(u';'); }))
            return std::nullopt;
    } else if (status != PQTRANS_IDLE) {
        return std::nullopt;
    }
    PreparedReads out{connection, {}};
    const ServerStatements& mine = statementsOf(connection);
    qsizetype fresh = 0;
    for (const Statement& statement : statements) {
        std::optional<Numbered> read = numbered(statement.sql, statement.params);
        if (!read)
            return std::nullopt;
        const auto found = mine.names.constFind(read->sql);
        const bool known = found != mine.names.cend();
        fresh += known ? 0 : 1;
        out.reads.push_back({std::move(*read), known ? *found : newStatementName(), !known});
    }
    if (mine.names.size() + fresh > kStatementsKept)
        return std::nullopt;
    return out;
}

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// Ends a pipeline of `steps` steps that was `sent` (each step a statement or a
// statement prepared) with its sync: takes the first result of each step into
// `got`, in their order (null where the connection gave none; nothing when it
// was not sent), and leaves pipeline mode. False when it could not.
bool endPipeline(PGconn* connection, bool sent, size_t steps, std::vector<Result>& got)
{
    if (sent) {
        for (size_t step = 0; step < steps; ++step) {
            Result first(nullptr, PQclear);
            while (PGresult* next = PQgetResult(connection)) {
                if (!first)
                    first.reset(next);
                else
                    PQclear(next);
            }
            got.push_back(std::move(first));
        }
        while (PGresult* rest = PQgetResult(connection)) // the end of the pipeline
            PQclear(rest);
    }
    return PQexitPipelineMode(connection) != 0;
}

// Whether a step of a pipeline did what it was sent for: `wanted`, or rows.
bool stepDone(const PGresult* result, ExecStatusType wanted)
{
    return result && (PQresultStatus(result) == wanted || PQresultStatus(result) == PGRES_TUPLES_OK);
}

// Sends the reads in one round trip (libpq's pipeline), those new to the
// connection prepared in it, after `before` (what waited in the transaction
// for them: its BEGIN and locks, or writes), each of those on its own: the
// server parses and plans each read once per connection instead of each time.
// Like statements sent as one text, each reads with its own view of the data,
// and the first that fails ends them. Returns what the reads gave; throws
// DbError when the server refused one, setting `ran` when a statement before
// the failure had run.
std::vector<QSqlQuery> sendPrepared(const QSqlDatabase& db, PreparedReads& prepared, const QStringList& before,
                                    bool* ran)
{
    PGconn* connection = prepared.connection;
    std::vector<PreparedReads::Read>& reads = prepared.reads;
    if (!PQenterPipelineMode(connection))
        failOnServer(db, connection, nullptr);
    bool sent = true;
    std::vector<QByteArray> texts;
    for (const QString& text : before) {
        texts.push_back(text.toUtf8());
        sent = sent && PQsendQueryParams(connection, texts.back().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    for (const PreparedReads::Read& read : reads) {
        const std::vector<const char*> values = valuesOf(read.statement);
        if (read.fresh)
            sent = sent && PQsendPrepare(connection, read.name.constData(), read.statement.sql.constData(),
                                         int(values.size()), nullptr);
        sent = sent && PQsendQueryPrepared(connection, read.name.constData(), int(values.size()), values.data(),
                                           nullptr, nullptr, 0);
    }
    sent = sent && PQpipelineSync(connection);
    // The first result of each step (a statement before them, a statement
    // prepared, a read), in their order; null where the connection gave none.
    const auto fresh = std::count_if(reads.begin(), reads.end(), [](const auto& read) { return read.fresh; });
    std::vector<Result> got;
    const bool ended = endPipeline(connection, sent, size_t(before.size()) + reads.size() + size_t(fresh), got);
    ServerStatements& mine = statementsOf(connection);
    std::vector<QSqlQuery> results;
    const PGresult* failure = nullptr;
    size_t step = 0;
    for (; step < got.size() && step < size_t(before.size()); ++step) {
        if (!stepDone(got[step].get(), PGRES_COMMAND_OK)) {
            failure = got[step].get();
            break;
        }
        if (ran)
            *ran = true;
    }
    for (size_t i = 0; !failure && i < reads.size() && step < got.size(); ++i) {
        if (reads[i].fresh) {
            const PGresult* statement = got[step++].get();
            if (!stepDone(statement, PGRES_COMMAND_OK)) {
                failure = statement;
                break;
            }
            mine.names.insert(reads[i].statement.sql, reads[i].name);
        }
        if (!stepDone(got[step].get(), PGRES_COMMAND_OK)) {
            failure = got[step].get();
            break;
        }
        if (ran)
            *ran = true;
        results.push_back(serverResult(db, connection, got[step++].release()));
    }
    if (!sent || !ended || results.size() != reads.size())
        failOnServer(db, connection, failure);
    return results;
}

// The PostgreSQL driver runs a statement with bound values as three round
// trips (PREPARE, EXECUTE, DEALLOCATE). A statement that changes rows -- a
// result stored, a slot filled, with texts, dates and Null among its values,
// perhaps handing back values of the rows it changed -- goes to the server
// here as one: libpq sends it with its values apart from the text (an unnamed
// statement parsed, bound and run at once), so every value stays a bound
// parameter; it is prepared on the connection the first time. Empty when it
// cannot go so (the driver then runs it as usual); throws DbError when the
// server refused it.
std::optional<QSqlQuery> runCommand(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    PGconn* connection = idleServerConnection(db);
    if (!connection)
        return std::nullopt;
    const std::optional<Numbered> statement = numbered(sql, params);
    if (!statement)
        return std::nullopt;
    const std::vector<const char*> values = valuesOf(*statement);
    if (const std::optional<QByteArray> name = preparedName(db, connection, *statement))
        return serverResult(db, connection,
                            PQexecPrepared(connection, name->constData(), int(values.size()), values.data(), nullptr,
                                           nullptr, 0));
    return serverResult(db, connection,
                        PQexecParams(connection, statement->sql.constData(), int(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0));
}

// Statements without bound values sent as one text, in one round trip; the
// server runs them in order, each with its own view of the data (read
// committed), and stops at the first that fails. Returns what the last
// `wanted` of them gave, in their order. A failure sets `ran` when a statement
// before it had run.
std::vector<QSqlQuery> sendTogether(const QSqlDatabase& db, const QStringList& statements, qsizetype wanted,
                                    bool* ran = nullptr)
{
    std::vector<QSqlQuery> results;
    PGconn* connection = idleServerConnection(db);
    if (!connection) {
        // A connection that does not answer: the driver runs them and tells why.
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            q.setForwardOnly(false);
            if (!q.exec(statement))
                fail(db, q.lastError());
            if (ran)
                *ran = true;
            results.push_back(std::move(q));
        }
        results.erase(results.begin(), results.end() - std::min<qsizetype>(wanted, qsizetype(results.size())));
        return results;
    }
    if (!PQsendQuery(connection, statements.join(QLatin1String("; ")).toUtf8().constData()))
        failOnServer(db, connection, nullptr);
    // A result for each statement that ran, a failure last.
    std::vector<Result> got;
    while (PGresult* next = PQgetResult(connection))
        got.emplace_back(next, PQclear);
    if (got.empty() || PQresultStatus(got.back().get()) == PGRES_FATAL_ERROR) {
        // A connection ended while idle may give more than one failure.
        for (const Result& result : got) {
            if (ran && PQresultStatus(result.get()) != PGRES_FATAL_ERROR)
                *ran = true;
        }
        failOnServer(db, connection, got.empty() ? nullptr : got.back().get());
    }
    for (size_t i = got.size() > size_t(wanted) ? got.size() - size_t(wanted) : 0; i < got.size(); ++i)
        results.push_back(serverResult(db, connection, got[i].release()));
    return results;
}

// Sends what waits for the first statement of the transaction open on this
// connection (its BEGIN, its locks: transaction.h), with `texts` -- statements
// without bound values -- after it, in one round trip, and returns what
// `texts` gave. None when nothing waits. When the connection turns out to
// have broken while it was idle (not even the BEGIN ran), nothing of the
// action had reached the server: it is opened again and they go once more.
std::optional<std::vector<QSqlQuery>> sendDeferred(const QSqlDatabase& db, const QStringList& texts)
{
    QStringList statements = Transaction::takeDeferred(db);
    if (statements.isEmpty())
        return std::nullopt;
    // Writes that wait in a transaction begun on the server went with it when
    // the connection broke.
    const bool opens = statements.constFirst() == QLatin1String("BEGIN");
    statements += texts;
    bool ran = false;
    try {
        return sendTogether(db, statements, texts.size(), &ran);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost || ran || !opens)
            throw;
    }
    reopenServer(db);
    return sendTogether(db, statements, texts.size());
}

// The same for a single statement.
std::optional<QSqlQuery> sendDeferred(const QSqlDatabase& db, const QString& text)
{
    std::optional<std::vector<QSqlQuery>> done = sendDeferred(db, QStringList{text});
    if (!done)
        return std::nullopt;
    return std::move(done->back());
}

// What waits in a transaction and its COMMIT as steps of one pipeline: the
// statements without values as their texts, the writes numbered and run by
// the names they are prepared under on the connection (prepared in the
// pipeline the first time, a text once however often it comes), or with their
// values alone when the connection holds as many as are kept. None when they
// cannot go so (no idle server connection, a text of several statements, a
// value of a kind that has no text here).
struct CommitStep {
    QByteArray text;    // without values; else:
    Numbered statement; // with values
    QByteArray name;    // prepared under; empty: run unprepared
    bool fresh = false; // prepared in the pipeline
    bool read = false;  // after the COMMIT, its rows wanted
};

// With `after`, the reads after the COMMIT, when they can all go so.
std::optional<std::vector<CommitStep>> commitSteps(PGconn* connection, const QList<Statement>& waiting,
                                                   const QList<Statement>& after)
{
    const ServerStatements& mine = statementsOf(connection);
    QHash<QByteArray, QByteArray> fresh; // prepared in this pipeline
    const auto stepOf = [&](const Statement& statement) -> std::optional<CommitStep> {
        CommitStep step;
        if (statement.params.isEmpty()) {
            if (statement.sql.contains(u';'))
                return std::nullopt;
            step.text = statement.sql.toUtf8();
            return step;
        }
        std::optional<Numbered> numberedStatement = numbered(statement.sql, statement.params);
        if (!numberedStatement)
            return std::nullopt;
        step.statement = std::move(*numberedStatement);
        if (const auto known = mine.names.constFind(step.statement.sql); known != mine.names.cend()) {
            step.name = *known;
        } else if (const auto again = fresh.constFind(step.statement.sql); again != fresh.cend()) {
            step.name = *again;
        } else if (mine.names.size() + fresh.size() < kStatementsKept) {
            step.name = newStatementName();
            step.fresh = true;
            fresh.insert(step.statement.sql, step.name);
        }
        return step;
    };
    std::vector<CommitStep> steps;
    for (const Statement& statement : waiting) {
        std::optional<CommitStep> step = stepOf(statement);
        if (!step)
            return std::nullopt;
        steps.push_back(std::move(*step));
    }
    CommitStep commit;
    commit.text = QByteArrayLiteral("COMMIT");
    steps.push_back(std::move(commit));
    const auto committed = steps.size();
    for (const Statement& statement : after) {
        std::optional<CommitStep> step = stepOf(statement);
        if (!step) { // the caller reads them itself
            steps.erase(steps.begin() + qsizetype(committed), steps.end());
            break;
        }
        step->read = true;
        steps.push_back(std::move(*step));
    }
    return steps;
}

QString serverText(const Statement& statement)
{
    return statement.params.isEmpty() ? statement.sql : withIntegerLiterals(statement.sql, statement.params);
}

} // namespace

QStringList serverTexts(const QList<Statement>& statements)
{
    QStringList texts;
    for (const Statement& statement : statements)
        texts.append(serverText(statement));
    return texts;
}

std::vector<QSqlQuery> commitWith(const QSqlDatabase& db, const QList<Statement>& waiting,
                                  const QList<Statement>& after)
{
    PGconn* connection = idleServerConnection(db);
    std::optional<std::vector<CommitStep>> steps;
    if (connection)
        steps = commitSteps(connection, waiting, after);
    if (!steps) {
        sendWrites(db, serverTexts(waiting) << QStringLiteral("COMMIT"));
        return {};
    }
    if (!PQenterPipelineMode(connection))
        failOnServer(db, connection, nullptr);
    bool sent = true;
    size_t results = 0;
    for (const CommitStep& step : *steps) {
        if (!step.text.isEmpty()) {
            sent = sent &&
                   PQsendQueryParams(connection, step.text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            ++results;
            continue;
        }
        const std::vector<const char*> values = valuesOf(step.statement);
        const int count = int(values.size());
        if (step.fresh) {
            sent = sent &&
                   PQsendPrepare(connection, step.name.constData(), step.statement.sql.constData(), count, nullptr);
            ++results;
        }
        if (step.name.isEmpty())
            sent = sent && PQsendQueryParams(connection, step.statement.sql.constData(), count, nullptr, values.data(),
                                             nullptr, nullptr, 0);
        else
            sent = sent &&
                   PQsendQueryPrepared(connection, step.name.constData(), count, values.data(), nullptr, nullptr, 0);
        ++results;
    }
    sent = sent && PQpipelineSync(connection);
    std::vector<Result> got;
    const bool ended = endPipeline(connection, sent, results, got);
    // The first step that failed ends them: the server skipped the rest, the
    // COMMIT too, and its transaction waits for the ROLLBACK. A read after the
    // COMMIT that failed leaves the commit standing and the reads to the caller.
    ServerStatements& mine = statementsOf(connection);
    std::vector<QSqlQuery> read;
    size_t at = 0;
    for (const CommitStep& step : *steps) {
        if (step.read) {
            if (!sent || !ended)
                return {};
            if (step.fresh) {
                if (at >= got.size() || !stepDone(got[at].get(), PGRES_COMMAND_OK))
                    return {};
                mine.names.insert(step.statement.sql, step.name);
                ++at;
            }
            if (at >= got.size() || !got[at] || PQresultStatus(got[at].get()) != PGRES_TUPLES_OK)
                return {};
            read.push_back(serverResult(db, connection, got[at++].release()));
            continue;
        }
        if (step.fresh) {
            if (at >= got.size() || !stepDone(got[at].get(), PGRES_COMMAND_OK))
                failOnServer(db, connection, at < got.size() ? got[at].get() : nullptr);
            mine.names.insert(step.statement.sql, step.name);
            ++at;
        }
        if (at >= got.size() || !stepDone(got[at].get(), PGRES_COMMAND_OK))
            failOnServer(db, connection, at < got.size() ? got[at].get() : nullptr);
        ++at;
    }
    if (!sent || !ended)
        failOnServer(db, connection, nullptr);
    return read;
}

namespace {

// Whether a read takes its whole result from the server when it runs. The
// PostgreSQL driver fetches a forward-only read a row at a time, and any other
// statement run before its last row -- a write or a read for each row read --
// silently ends it: the loop over its rows stops early as if there were no
// more. So every read there takes its whole result at once, as a SQLite
// statement reads on while others run.
bool wholeResults(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

QSqlQuery run(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    FaultInjection::beforeStatement(db);
    QSqlQuery q(db);
    q.setForwardOnly(!wholeResults(db));
    if (params.isEmpty()) {
        // Without parameters the statement runs directly: the PostgreSQL driver
        // could not prepare statements such as BEGIN or CREATE TABLE.
        if (db.driverName() == QLatin1String("QPSQL")) {
            if (std::optional<QSqlQuery> done = sendDeferred(db, sql))
                return std::move(*done);
        }
        if (!q.exec(sql))
            fail(db, q.lastError());
        return q;
    }
    if (db.driverName() == QLatin1String("QPSQL")) {
        if (const QString direct = withIntegerLiterals(sql, params); !direct.isEmpty()) {
            if (std::optional<QSqlQuery> done = sendDeferred(db, direct))
                return std::move(*done);
            if (!q.exec(direct))
                fail(db, q.lastError());
            return q;
        }
        sendDeferred(db, QStringList());
        if (changesRows(sql)) {
            if (std::optional<QSqlQuery> done = runCommand(db, sql, params))
                return std::move(*done);
        }
    }
    if (!q.prepare(sql))
        fail(db, q.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), toDbValue(it.value()));
    if (!q.exec())
        fail(db, q.lastError());
    return q;
}

} // namespace

DbError::Kind failureKind(Backend backend, const QString& nativeCode)
{
    const QString code = nativeCode.trimmed();
    if (backend == Backend::SQLite) {
        const int value = sqlitePrimaryCode(code);
        if (value == kSqliteBusy || value == kSqliteLocked)
            return DbError::Kind::Busy;
        return DbError::Kind::Other;
    }
    if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return DbError::Kind::Conflict;
    // Class 08: connection exceptions; 57P01 the server ended the session
    // (pg_terminate_backend, a fast shutdown), 57P02 it crashed, 57P03 it is
    // starting up or shutting down.
    if (code.size() == 5 && (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
                             code == QLatin1String("57P02") || code == QLatin1String("57P03")))
        return DbError::Kind::ConnectionLost;
    return DbError::Kind::Other;
}

DbError dbError(const QSqlDatabase& db, const QSqlError& error)
{
    if (lost(db))
        return lostError(db);
    const Backend backend = db.driverName() == QLatin1String("QPSQL") ? Backend::PostgreSQL : Backend::SQLite;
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
    case DbError::Kind::Other: break;
    }
    if (const QString text = failureText(backend, code); !text.isEmpty())
        return DbError(text);
    return DbError(errorText(error));
}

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
            return QStringLiteral("Ein anderer Arbeitsplatz benutzt diese Daten gerade. Es wurde nichts gespeichert; "
                                  "bitte versuchen Sie es gleich noch einmal.");
        return {};
    }
    switch (sqlitePrimaryCode(nativeCode)) {
    case kSqliteBusy:
    case kSqliteLocked: return kFileBusy;
    case kSqliteFull:
        return QStringLiteral("Die Datenbankdatei kann nicht weiter wachsen: Der Datenträger ist voll. Es wurde "
                              "nichts gespeichert; bitte schaffen Sie Platz auf dem Datenträger und versuchen Sie es "
                              "noch einmal.");
    case kSqliteIoErr:
        return QStringLiteral("Die Datenbankdatei konnte nicht gelesen oder geschrieben werden: Der Datenträger "
                              "oder das Netzlaufwerk meldete einen Fehler. Es wurde nichts gespeichert.");
    case kSqliteReadOnly:
    case kSqlitePerm:
        return QStringLiteral("Die Datenbankdatei ist schreibgeschützt; Brackwell kann in ihr nicht speichern. Es "
                              "wurde nichts gespeichert.");
    case kSqliteCantOpen:
        return QStringLiteral("Die Datenbankdatei oder ihr Ordner kann nicht mehr geöffnet werden (schreibgeschützt "
                              "oder nicht mehr erreichbar). Es wurde nichts gespeichert.");
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
        return QStringLiteral("Die Datenbankdatei ist beschädigt. Es wurde nichts gespeichert.");
    default: return {};
    }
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
    try {
        return run(db, sql, params);
    } catch (const DbError& e) {
        // A read outside a transaction on a connection that broke while it was
        // idle runs once more on a new one.
        if (e.kind() != DbError::Kind::ConnectionLost || Transaction::active(db) || !rereadable(sql))
            throw;
    }
    reopenIfLost(db);
    return run(db, sql, params);
}

PreparedStatement::PreparedStatement(const QSqlDatabase& db, const QString& sql)
    : m_db(reopened(db)), m_query(m_db)
{
    m_query.setForwardOnly(!wholeResults(m_db));
    if (m_query.prepare(sql))
        return;
    const DbError error = dbError(m_db, m_query.lastError());
    // Preparing changes nothing: on a connection found broken outside a
    // transaction it is done again on a new one.
    if (error.kind() != DbError::Kind::ConnectionLost || Transaction::active(m_db))
        throw error;
    reopenIfLost(m_db);
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(!wholeResults(m_db));
    if (!m_query.prepare(sql))
        fail(m_db, m_query.lastError());
}

void PreparedStatement::bind(const QString& name, const QVariant& value)
{
    m_query.bindValue(QLatin1Char(':') + name, toDbValue(value));
}

void PreparedStatement::bind(const SqlParams& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bind(it.key(), it.value());
}

void PreparedStatement::bindAt(int position, const QVariant& value)
{
    m_query.bindValue(position, toDbValue(value));
}

QSqlQuery& PreparedStatement::exec()
{
    FaultInjection::beforeStatement(m_db);
    if (m_db.driverName() == QLatin1String("QPSQL"))
        sendDeferred(m_db, QStringList());
    if (!m_query.exec())
        fail(m_db, m_query.lastError());
    return m_query;
}

void executeUnread(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    if (db.driverName() == QLatin1String("QPSQL")) {
        const QString text = params.isEmpty() ? sql : withIntegerLiterals(sql, params);
        if (!text.isEmpty() && Transaction::defer(db, text))
            return;
    }
    execute(db, sql, params);
}

namespace {

// Statements of executeAll() and executeReads() sent together in one round
// trip, and what each gave; none when they cannot go so (fewer than two, not
// on a server, a value that is no integer). Reads outside a transaction on a
// connection that broke while it was idle go once more on a new one, as
// execute() runs a read again.
std::optional<std::vector<QSqlQuery>> runTogether(const QSqlDatabase& db, const QList<Statement>& statements,
                                                  bool reads)
{
    if (statements.size() < 2 || db.driverName() != QLatin1String("QPSQL"))
        return std::nullopt;
    QStringList texts;
    for (const Statement& statement : statements) {
        const QString text = serverText(statement);
        if (text.isEmpty())
            return std::nullopt;
        texts.append(text);
    }
    reopenIfLost(db);
    for (qsizetype i = 0; i < statements.size(); ++i)
        FaultInjection::beforeStatement(db);
    if (std::optional<std::vector<QSqlQuery>> done = sendDeferred(db, texts))
        return done;
    try {
        return sendTogether(db, texts, texts.size());
    } catch (const DbError& e) {
        if (!reads || e.kind() != DbError::Kind::ConnectionLost || Transaction::active(db))
            throw;
    }
    reopenIfLost(db);
    return sendTogether(db, texts, texts.size());
}

// Statements of executeAll() in a transaction on a server left to go with its
// next statement or its COMMIT; false when they cannot (not on a server, no
// transaction, a value that is no integer).
bool deferTogether(const QSqlDatabase& db, const QList<Statement>& statements)
{
    if (statements.isEmpty() || db.driverName() != QLatin1String("QPSQL") || !Transaction::active(db))
        return false;
    // They may go with a next statement as one text.
    if (std::any_of(statements.begin(), statements.end(),
                    [](const Statement& statement) { return serverText(statement).isEmpty(); }))
        return false;
    reopenIfLost(db);
    if (!Transaction::deferWrites(db, statements))
        return false;
    for (qsizetype i = 0; i < statements.size(); ++i)
        FaultInjection::beforeStatement(db);
    return true;
}

} // namespace

void sendWrites(const QSqlDatabase& db, const QStringList& statements)
{
    sendTogether(db, statements, 0);
}

void executeAll(const QSqlDatabase& db, const QList<Statement>& statements)
{
    if (deferTogether(db, statements))
        return;
    if (runTogether(db, statements, false))
        return;
    for (const Statement& statement : statements)
        execute(db, statement.sql, statement.params);
}

std::vector<QSqlQuery> executeReads(const QSqlDatabase& db, const QList<Statement>& statements)
{
    if (!statements.isEmpty() && db.driverName() == QLatin1String("QPSQL")) {
        reopenIfLost(db);
        if (std::optional<PreparedReads> reads = preparedReads(db, statements)) {
            for (qsizetype i = 0; i < statements.size(); ++i)
                FaultInjection::beforeStatement(db);
            const QStringList before = Transaction::takeDeferred(db);
            bool ran = false;
            try {
                return sendPrepared(db, *reads, before, &ran);
            } catch (const DbError& e) {
                // A connection that broke while it was idle, before anything
                // of them ran: outside a transaction the reads go once more on
                // a new one, and so does a transaction not begun on the
                // server yet, its BEGIN with them.
                const bool again = before.isEmpty() ? !Transaction::active(db)
                                                    : before.constFirst() == QLatin1String("BEGIN");
                if (e.kind() != DbError::Kind::ConnectionLost || ran || !again)
                    throw;
            }
            if (before.isEmpty())
                reopenIfLost(db);
            else
                reopenServer(db);
            reads = preparedReads(db, statements);
            if (!reads)
                throw lostError(db);
            return sendPrepared(db, *reads, before, nullptr);
        }
    }
    if (std::optional<std::vector<QSqlQuery>> done = runTogether(db, statements, true))
        return std::move(*done);
    std::vector<QSqlQuery> results;
    for (const Statement& statement : statements)
        results.push_back(execute(db, statement.sql, statement.params));
    return results;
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
