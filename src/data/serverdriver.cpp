#include "data/serverdriver.h"

#include "data/connection.h"
#include "data/libpqfunctions.h"
#include "platform/waitwatch.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlDriverCreator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <climits>
#include <memory>
#include <poll.h>
#include <utility>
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

public:
    // IntColumns of the current row.
    int integerAt(int field, int null)
    {
        PGresult* r = m_result.get();
        if (PQgetisnull(r, at(), field))
            return null;
        switch (PQftype(r, field)) {
        case 21:
        case 23: return integerOf<int>(r, field, PQgetvalue(r, at(), field));
        default: return data(field).toInt();
        }
    }

protected:
    bool reset(const QString& sql) override;
    // Values are bound by execute(), which prepares on the connection
    // itself; here they are refused, never written into the text: prepare()
    // fails, and so does exec(), which QSqlQuery calls all the same (Qt's
    // own would splice the bound values into the statement's text).
    bool prepare(const QString&) override
    {
        refuseBoundValues();
        return false;
    }
    bool exec() override
    {
        refuseBoundValues();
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
    void refuseBoundValues()
    {
        setLastError(QSqlError(QStringLiteral("Anweisungen mit gebundenen Werten laufen über execute()."), {},
                               QSqlError::StatementError));
    }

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

// The value of the connect option `key` ("key=value;..."), `fallback`
// when it names none or no positive number.
int optionValue(const QString& options, const QString& key, int fallback)
{
    for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int value = option.section(QLatin1Char('='), 1).trimmed().toInt();
        if (option.section(QLatin1Char('='), 0, 0).trimmed() == key && value > 0)
            return value;
    }
    return fallback;
}

// How long a statement on each open connection waits for a lock another
// desk holds (its "lock_timeout"): a round trip that outlasts it waits no
// more for a desk but for a server that does not answer.
QMutex g_lockWaitsGuard;
QHash<const PGconn*, int> g_lockWaits;

int lockWaitOf(const PGconn* connection)
{
    QMutexLocker lock(&g_lockWaitsGuard);
    return g_lockWaits.value(connection, DatabaseWaits().lockMilliseconds);
}

// What a round trip waits for after `waited` milliseconds on `connection`,
// told to the window (WaitWatch): another desk's lock or a busy server while
// a lock may still be waited for, then a server that does not answer.
void tickRoundTrip(WaitWatch& watch, const PGconn* connection, const QDeadlineTimer& deadline)
{
    if (watch.elapsed() < kWaitShownAfterMilliseconds)
        return;
    // The server refuses the statement a moment after the lock wait.
    const qint64 lockLeft = lockWaitOf(connection) + kWaitTickMilliseconds * 5 - watch.elapsed();
    const qint64 left = deadline.remainingTime() < 0 ? lockLeft : deadline.remainingTime();
    if (lockLeft > 0)
        watch.tick(WaitFor::Server, std::min(lockLeft, left));
    else
        watch.tick(WaitFor::Silent, left);
}

// Waits until the connection's socket is ready for `events` or the deadline
// passes; the events that came, 0 when the deadline passed first. A socket
// that is gone or failed counts as ready: libpq tells what happened. The wait
// goes in steps, each told to the window once it lasts (WaitWatch).
short waitForSocket(PGconn* connection, short events, const QDeadlineTimer& deadline)
{
    const int socket = PQsocket(connection);
    if (socket < 0)
        return events;
    WaitWatch watch;
    for (;;) {
        pollfd wait{socket, events, 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return 0;
        const int step = left < 0 ? kWaitTickMilliseconds : int(std::min<qint64>(left, kWaitTickMilliseconds));
        const int ready = ::poll(&wait, 1, step);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return events;
        if (ready == 0) {
            tickRoundTrip(watch, connection, deadline);
            continue;
        }
        return wait.revents & (POLLERR | POLLHUP | POLLNVAL) ? events : wait.revents;
    }
}

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// Runs `sql`, statements without values, on the connection and gives their
// results in order, waiting no longer than `deadline` for them; `late` is set
// when the deadline passed first (the connection then still owes results).
std::vector<Result> runText(PGconn* connection, const char* sql, const QDeadlineTimer& deadline, bool* late)
{
    std::vector<Result> results;
    *late = false;
    if (!PQsendQuery(connection, sql)) {
        results.emplace_back(nullptr, PQclear);
        return results;
    }
    if (!sendWithin(connection, deadline)) {
        *late = true;
        return results;
    }
    for (;;) {
        if (!awaitResult(connection, deadline)) {
            *late = true;
            return results;
        }
        PGresult* next = PQgetResult(connection);
        if (!next)
            return results;
        results.emplace_back(next, PQclear);
    }
}

// Whether a result is a statement's success.
bool succeeded(const PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A number that no opening of a connection had before.
quint64 newGeneration()
{
    static QAtomicInteger<quint64> last;
    return ++last;
}

class ServerDriver final : public QSqlDriver {
public:
    explicit ServerDriver(QObject* parent = nullptr) : QSqlDriver(parent) {}
    ~ServerDriver() override { close(); }

    PGconn* connection() const { return m_connection; }
    quint64 generation() const { return m_connection ? m_generation : 0; }
    int answerLimit() const { return std::max(m_answerMilliseconds, m_longWorkMilliseconds); }
    // The limit of long work (0: none); returns the one before.
    int setLongWork(int milliseconds) { return std::exchange(m_longWorkMilliseconds, milliseconds); }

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
        // A server gone without a word (a network cut, a machine switched
        // off) is noticed by the desk's side of the connection too: idle, by
        // keepalives after about a minute; with data unanswered, after 30
        // seconds. Over a Unix socket libpq leaves them aside.
        static const QByteArray on("1");
        static const QByteArray keepaliveIdle("30");
        static const QByteArray keepaliveInterval("10");
        static const QByteArray keepaliveCount("3");
        static const QByteArray userTimeout("30000");
        add("keepalives", on);
        add("keepalives_idle", keepaliveIdle);
        add("keepalives_interval", keepaliveInterval);
        add("keepalives_count", keepaliveCount);
        add("tcp_user_timeout", userTimeout);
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
        const DatabaseWaits waits;
        const QDeadlineTimer deadline(
            std::chrono::seconds(std::max(2, optionValue(options, QStringLiteral("connect_timeout"), waits.connectSeconds))));
        PostgresPollingStatusType state =
            PQstatus(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
        bool late = false;
        WaitWatch watch;
        while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
            pollfd wait{PQsocket(connection), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            const qint64 left = deadline.remainingTime();
            const int ready = left > 0 ? ::poll(&wait, 1, int(std::min<qint64>(left, kWaitTickMilliseconds))) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0 && left > kWaitTickMilliseconds) {
                watch.tick(WaitFor::Login, deadline.remainingTime());
                continue;
            }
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
        // Every wait of the connection is bounded from here on: its round
        // trips by the deadline the program's statements are sent with,
        // which needs the nonblocking mode (libpq would block in a send
        // that the server does not take).
        PQsetnonblocking(connection, 1);
        // A message the server sends while the desk waits for nothing is a
        // notice for libpq, an error that ends the session among them.
        m_ended = false;
        PQsetNoticeReceiver(connection, &ServerDriver::noticeReceived, this);
        m_answerMilliseconds = optionValue(options, QStringLiteral("answer_timeout"), waits.answerMilliseconds);
        if (!applySettings(connection, optionValue(options, QStringLiteral("lock_timeout"), waits.lockMilliseconds)))
            return false;
        m_connection = connection;
        {
            QMutexLocker lock(&g_lockWaitsGuard);
            g_lockWaits.insert(connection,
                               optionValue(options, QStringLiteral("lock_timeout"), waits.lockMilliseconds));
        }
        m_generation = newGeneration();
        setOpen(true);
        setOpenError(false);
        return true;
    }

    // What came from the server while the desk did not ask is read now: a
    // message of its own that ends the session (FATAL) reaches
    // noticeReceived, and the end of the connection breaks it.
    bool endedByServer()
    {
        if (!m_connection)
            return false;
        for (int round = 0; round < 3 && !m_ended && PQstatus(m_connection) == CONNECTION_OK; ++round) {
            pollfd wait{PQsocket(m_connection), POLLIN, 0};
            if (wait.fd < 0 || ::poll(&wait, 1, 0) <= 0 || !PQconsumeInput(m_connection))
                break;
            PQisBusy(m_connection); // parses it
        }
        return m_ended || PQstatus(m_connection) != CONNECTION_OK;
    }

    void close() override
    {
        if (m_connection) {
            {
                QMutexLocker lock(&g_lockWaitsGuard);
                g_lockWaits.remove(m_connection);
            }
            PQfinish(m_connection);
            m_connection = nullptr;
        }
        setOpen(false);
        setOpenError(false);
    }

    QSqlResult* createResult() const override { return new ServerRows(this); }

    QVariant handle() const override { return QVariant::fromValue(static_cast<void*>(m_connection)); }

private:
    // The session's settings, set after the login (not as options of it,
    // which a pooling proxy may refuse). Dates written as the rows above read
    // them, whatever the server's default. A lock another desk holds is
    // waited for `lockMilliseconds` (then the server refuses the statement,
    // 55P03), a transaction that waits for its desk is ended after
    // kIdleTransactionMilliseconds, and the server's side of a TCP connection
    // notices a desk gone as the desk's side notices the server. And the
    // desk runs the same few statements, prepared once on the connection,
    // with values that change nothing in how they are best run (a class, a
    // match): the server plans each once instead of planning it anew for
    // each of its first runs. Servers before 12 know neither that nor
    // tcp_user_timeout and go without. A setting refused fails the opening
    // (finishing the connection): the desk would otherwise read dates as
    // null or wait without a bound.
    bool applySettings(PGconn* connection, int lockMilliseconds)
    {
        QByteArray settings = "SET DateStyle = ISO; SET lock_timeout = " + QByteArray::number(lockMilliseconds) +
                              "; SET idle_in_transaction_session_timeout = " +
                              QByteArray::number(kIdleTransactionMilliseconds) +
                              "; SET tcp_keepalives_idle = 30; SET tcp_keepalives_interval = 10; "
                              "SET tcp_keepalives_count = 3";
        if (PQserverVersion(connection) >= 120000)
            settings += "; SET tcp_user_timeout = 30000; SET plan_cache_mode = force_generic_plan";
        bool late = false;
        const std::vector<Result> results =
            runText(connection, settings.constData(), QDeadlineTimer(m_answerMilliseconds), &late);
        const auto failed =
            std::find_if(results.begin(), results.end(), [](const Result& result) { return !succeeded(result.get()); });
        if (!late && failed == results.end() && !results.empty())
            return true;
        QString text = QStringLiteral("the session settings failed: ");
        QString code;
        if (late) {
            text += QStringLiteral("timeout expired");
        } else if (failed != results.end() && *failed) {
            text += QString::fromUtf8(PQresultErrorMessage(failed->get())).trimmed();
            code = QString::fromLatin1(PQresultErrorField(failed->get(), PG_DIAG_SQLSTATE));
        } else {
            text += QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        }
        PQfinish(connection);
        fail(text, code);
        return false;
    }

    static void noticeReceived(void* driver, const PGresult* result)
    {
        const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
        if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
            static_cast<ServerDriver*>(driver)->m_ended = true;
    }

    void fail(const QString& libraryText, const QString& code)
    {
        setLastError(QSqlError(QStringLiteral("Keine Verbindung zum Datenbankserver"), libraryText,
                               QSqlError::ConnectionError, code));
        setOpenError(true);
    }

    PGconn* m_connection = nullptr;
    quint64 m_generation = 0;
    int m_answerMilliseconds = DatabaseWaits().answerMilliseconds;
    int m_longWorkMilliseconds = 0;
    bool m_ended = false; // the server said it ends the session
};

bool ServerRows::reset(const QString& sql)
{
    // The driver is the connection's own object; dropping a connection that
    // does not answer changes it.
    auto* server = const_cast<ServerDriver*>(static_cast<const ServerDriver*>(driver()));
    PGconn* connection = server->connection();
    if (!connection) {
        setLastError(QSqlError(QStringLiteral("Die Anweisung konnte nicht ausgeführt werden."), {},
                               QSqlError::ConnectionError));
        return false;
    }
    // As PQexec: the last result counts, and the first failure.
    bool late = false;
    std::vector<Result> results =
        runText(connection, sql.toUtf8().constData(), QDeadlineTimer(server->answerLimit()), &late);
    if (late) {
        server->close();
        setLastError(QSqlError(QStringLiteral("Der Datenbankserver antwortet nicht."), {},
                               QSqlError::ConnectionError));
        return false;
    }
    const auto failed =
        std::find_if(results.begin(), results.end(), [](const Result& result) { return !succeeded(result.get()); });
    if (results.empty() || failed != results.end()) {
        const PGresult* result = failed != results.end() ? failed->get() : nullptr;
        setLastError(QSqlError(QStringLiteral("Die Anweisung konnte nicht ausgeführt werden."),
                               QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection))
                                   .trimmed(),
                               QSqlError::StatementError,
                               result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString()));
        return false;
    }
    take(results.back().release());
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

IntColumns::IntColumns(const QSqlQuery& q)
    // The query hands its result out only as const; reading a value changes
    // nothing of it.
    : m_query(q), m_serverRows(dynamic_cast<ServerRows*>(const_cast<QSqlResult*>(q.result())))
{
}

int IntColumns::operator()(int column, int null) const
{
    if (m_serverRows && m_query.isValid())
        return static_cast<ServerRows*>(m_serverRows)->integerAt(column, null);
    const QVariant value = m_query.value(column);
    return value.isNull() ? null : value.toInt();
}

int answerLimit(const QSqlDatabase& db)
{
    const auto* server = dynamic_cast<const ServerDriver*>(db.driver());
    return server ? server->answerLimit() : 0;
}

quint64 serverGeneration(const QSqlDatabase& db)
{
    const auto* server = dynamic_cast<const ServerDriver*>(db.driver());
    return server ? server->generation() : 0;
}

LongServerWork::LongServerWork(const QSqlDatabase& db, int milliseconds) : m_db(db)
{
    if (auto* server = dynamic_cast<ServerDriver*>(m_db.driver()))
        m_previous = server->setLongWork(milliseconds);
}

LongServerWork::~LongServerWork()
{
    if (auto* server = dynamic_cast<ServerDriver*>(m_db.driver()))
        server->setLongWork(m_previous);
}

bool endedByServer(const QSqlDatabase& db)
{
    auto* server = dynamic_cast<ServerDriver*>(db.driver());
    return server && server->endedByServer();
}

bool sendWithin(PGconn* connection, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (PQflush(connection) <= 0)
            return true; // all sent, or failed: the next step reports it
        const short ready = waitForSocket(connection, POLLOUT | POLLIN, deadline);
        if (ready == 0)
            return false;
        // A server that answers while it still reads must not find the
        // desk's side full: what it sent is taken in meanwhile.
        if ((ready & POLLIN) && !PQconsumeInput(connection))
            return true;
    }
}

bool awaitResult(PGconn* connection, const QDeadlineTimer& deadline)
{
    // What came in already is read first: a pipeline's answer arrives in one
    // piece mostly, and asking the socket again for each of its results costs
    // a system call each.
    while (PQisBusy(connection)) {
        if (!PQconsumeInput(connection) || !PQisBusy(connection))
            return true; // a broken connection: PQgetResult says so
        if (waitForSocket(connection, POLLIN, deadline) == 0)
            return false;
    }
    return true;
}

} // namespace bw
