#include "data/serverdriver.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlDriverCreator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <climits>
#include <memory>
#include <poll.h>
#include <vector>

namespace bw {

namespace {

// The rows of a statement run on the server: the whole result at once, each
// value converted when read. A QSqlQuery made on the connection runs its text
// here too, alone and unprepared (values are bound by sql.h's execute()).
class ServerRows : public QSqlResult {
public:
    explicit ServerRows(const QSqlDriver* driver, PGresult* result = nullptr)
        : QSqlResult(driver), m_result(nullptr, PQclear)
    {
        if (result)
            take(result);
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
    bool reset(const QString& sql) override;
    // Values are bound by execute(), which prepares on the connection itself.
    bool prepare(const QString&) override
    {
        setLastError(QSqlError(QStringLiteral("Anweisungen mit gebundenen Werten laufen über execute()."), {},
                               QSqlError::StatementError));
        return false;
    }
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
        for (int field = 0; r && field < PQnfields(r); ++field)
            columns.append(QSqlField(QString::fromUtf8(PQfname(r, field)), QMetaType(typeOf(PQftype(r, field)))));
        return columns;
    }

private:
    void take(PGresult* result)
    {
        m_result.reset(result);
        setSelect(PQresultStatus(result) == PGRES_TUPLES_OK);
        setActive(true);
        m_rowsAffected = QByteArray(PQcmdTuples(result)).toInt();
    }

    // An integer as the server writes it, read in place: a plan's reads
    // give thousands of them. 0 for a text that is none.
    template <typename T>
    T integerOf(PGresult* r, int field, const char* text) const
    {
        T value = 0;
        const char* end = text + PQgetlength(r, at(), field);
        if (std::from_chars(text, end, value).ptr != end)
            return 0;
        return value;
    }

    // The type of a column by the server's type number.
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

// The connection's error message without what the verbose form adds to the
// plain one: the SQLSTATE after the severity ("FATAL:  28P01: ...") and the
// line naming the server's source ("LOCATION:  ..."). `code` gets the last
// SQLSTATE in it (of the last address or attempt), empty when the server
// answered none.
QString plainMessage(const QString& verbose, QString* code)
{
    static const QRegularExpression sqlState(QStringLiteral(":  ([0-9A-Z]{5}): "));
    static const QRegularExpression location(QStringLiteral("^LOCATION:  [^\n]*\n?"),
                                             QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator it = sqlState.globalMatch(verbose);
    code->clear();
    while (it.hasNext())
        *code = it.next().captured(1);
    QString plain = verbose;
    plain.replace(sqlState, QStringLiteral(":  "));
    plain.remove(location);
    return plain.trimmed();
}

class ServerDriver final : public QSqlDriver {
public:
    explicit ServerDriver(QObject* parent = nullptr) : QSqlDriver(parent) {}
    ~ServerDriver() override { close(); }

    PGconn* connection() const { return m_connection; }

    bool hasFeature(DriverFeature feature) const override
    {
        return feature == QuerySize || feature == BLOB || feature == Unicode;
    }

    bool isOpen() const override { return m_connection && PQstatus(m_connection) == CONNECTION_OK; }

    // One login: libpq reports the server's refusal with its SQLSTATE only
    // in its verbose form, which must be chosen before the connection starts.
    bool open(const QString& database, const QString& user, const QString& password, const QString& host, int port,
              const QString& options) override
    {
        close();
        const QByteArray hostBytes = host.toUtf8();
        const QByteArray portBytes = port > 0 ? QByteArray::number(port) : QByteArray();
        const QByteArray databaseBytes = database.toUtf8();
        const QByteArray userBytes = user.toUtf8();
        const QByteArray passwordBytes = password.toUtf8();
        std::vector<const char*> keys;
        std::vector<const char*> values;
        const auto add = [&](const char* key, const QByteArray& value) {
            if (!value.isEmpty()) {
                keys.push_back(key);
                values.push_back(value.constData());
            }
        };
        add("host", hostBytes);
        add("port", portBytes);
        add("dbname", databaseBytes);
        add("user", userBytes);
        add("password", passwordBytes);
        static const QByteArray encoding("UTF8");
        add("client_encoding", encoding);
        keys.push_back(nullptr);
        values.push_back(nullptr);

        PGconn* connection = PQconnectStartParams(keys.data(), values.data(), 0);
        if (!connection) {
            fail(QStringLiteral("out of memory"), {});
            return false;
        }
        PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
        // The asynchronous connect knows no timeout of its own; libpq's own
        // waits at least 2 seconds.
        const QDeadlineTimer deadline(std::chrono::seconds(std::max(2, connectTimeout(options))));
        PostgresPollingStatusType state =
            PQstatus(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
        bool late = false;
        while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
            pollfd wait{PQsocket(connection), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            const qint64 left = deadline.remainingTime();
            const int ready = left > 0 ? ::poll(&wait, 1, int(std::min<qint64>(left, INT_MAX))) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0) {
                late = ready == 0;
                break;
            }
            state = PQconnectPoll(connection);
        }
        if (state != PGRES_POLLING_OK) {
            QString code;
            QString text = plainMessage(QString::fromUtf8(PQerrorMessage(connection)), &code);
            if (late)
                text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("timeout expired");
            PQfinish(connection);
            fail(text, code);
            return false;
        }
        PQsetErrorVerbosity(connection, PQERRORS_DEFAULT);
        // Dates written as the rows above read them, whatever the server's
        // default. And the desk runs the same few statements, prepared once
        // on the connection, with values that change nothing in how they are
        // best run (a class, a match): the server plans each once instead of
        // planning it anew for each of its first runs. Servers before 12
        // know no such setting and plan as usual. Set after the login, not
        // as options of it, which a pooling proxy may refuse.
        PQclear(PQexec(connection, PQserverVersion(connection) >= 120000
                                       ? "SET DateStyle = ISO; SET plan_cache_mode = force_generic_plan"
                                       : "SET DateStyle = ISO"));
        m_connection = connection;
        setOpen(true);
        setOpenError(false);
        return true;
    }

    void close() override
    {
        if (m_connection) {
            PQfinish(m_connection);
            m_connection = nullptr;
        }
        setOpen(false);
        setOpenError(false);
    }

    QSqlResult* createResult() const override { return new ServerRows(this); }

    QVariant handle() const override { return QVariant::fromValue(static_cast<void*>(m_connection)); }

private:
    static int connectTimeout(const QString& options)
    {
        for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = option.section(QLatin1Char('='), 0, 0).trimmed();
            const int seconds = option.section(QLatin1Char('='), 1).trimmed().toInt();
            if (key == QLatin1String("connect_timeout") && seconds > 0)
                return seconds;
        }
        return 10; // none given: not for ever
    }

    void fail(const QString& libraryText, const QString& code)
    {
        setLastError(QSqlError(QStringLiteral("Keine Verbindung zum Datenbankserver"), libraryText,
                               QSqlError::ConnectionError, code));
        setOpenError(true);
    }

    PGconn* m_connection = nullptr;
};

bool ServerRows::reset(const QString& sql)
{
    const auto* server = static_cast<const ServerDriver*>(driver());
    PGconn* connection = server->connection();
    if (!connection) {
        setLastError(QSqlError(QStringLiteral("Die Anweisung konnte nicht ausgeführt werden."), {},
                               QSqlError::ConnectionError));
        return false;
    }
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        setLastError(QSqlError(QStringLiteral("Die Anweisung konnte nicht ausgeführt werden."),
                               QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection))
                                   .trimmed(),
                               QSqlError::StatementError,
                               result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString()));
        PQclear(result);
        return false;
    }
    take(result);
    return true;
}

} // namespace

QSqlDatabase addServerDatabase(const QString& connectionName)
{
    static const bool registered = [] {
        QSqlDatabase::registerSqlDriver(kServerDriver, new QSqlDriverCreator<ServerDriver>);
        return true;
    }();
    Q_UNUSED(registered);
    return QSqlDatabase::addDatabase(kServerDriver, connectionName);
}

PGconn* serverConnectionOf(const QSqlDatabase& db)
{
    const auto* server = dynamic_cast<const ServerDriver*>(db.driver());
    return server ? server->connection() : nullptr;
}

QSqlResult* serverRows(const QSqlDriver* driver, PGresult* result)
{
    return new ServerRows(driver, result);
}

} // namespace bw
