#include "data/connection.h"

#include "data/sql.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <initializer_list>
#include <locale.h>
#include <poll.h>
#include <vector>

namespace bw {

namespace {

// Why an SQLite file cannot be opened, in words for the user.
QString sqliteOpenError(const QString& path, const QSqlError& error)
{
    const QString file = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(file);
    switch (sqliteFailure(error.nativeErrorCode())) {
    case SqliteFailure::NotADatabase: return QStringLiteral("Die Datei \"%1\" ist keine SQLite-Datenbank.").arg(file);
    case SqliteFailure::Corrupt: return QStringLiteral("Die Datenbankdatei \"%1\" ist beschädigt.").arg(file);
    case SqliteFailure::CantOpen: return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(file);
    default: {
        const QString text = failureText(Backend::SQLite, error.nativeErrorCode());
        return text.isEmpty() ? errorText(error) : text;
    }
    }
}

// SQLite opens a file it may not write as if it could, and fails only at the
// first save. A write of the value the file already holds finds out now: it
// needs the file and, for its journal, the folder. No read may be running on
// the connection then: SQLite does not wait for another writer's lock for a
// connection that holds a read of its own, and fails at once.
void requireWritable(const QSqlDatabase& db)
{
    const int version = scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA user_version=%1").arg(version)))
        return;
    switch (sqliteFailure(q.lastError().nativeErrorCode())) {
    case SqliteFailure::ReadOnly: throw DbError(sqliteProblem(SqliteFailure::ReadOnly));
    case SqliteFailure::CantOpen:
        throw DbError(QStringLiteral("Der Ordner der Datenbankdatei ist schreibgeschützt; Brackwell kann in der Datei "
                                     "nicht speichern."));
    default: throw dbError(db, q.lastError());
    }
}

[[noreturn]] void failOpen(QSqlDatabase& db, const QString& text)
{
    const QString name = db.connectionName();
    db = QSqlDatabase();
    closeConnection(name);
    throw DbError(text);
}

// "host:port" -> host and port; false when the name carries no port.
bool splitPort(const QString& name, QString* host, int* port)
{
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || name.count(QLatin1Char(':')) != 1) // none, or an IPv6 address
        return false;
    bool ok = false;
    const int value = name.mid(colon + 1).toInt(&ok);
    if (!ok || value <= 0 || value >= 65536)
        return false;
    *host = name.left(colon);
    *port = value;
    return true;
}

// The client library's text on one line.
QString oneLine(const QString& text)
{
    return text.simplified();
}

// libpq speaks the language of LC_MESSAGES (gettext), and so do the C
// library's texts it quotes ("Connection refused"). While an object of this
// class lives, this thread's messages are those of the C locale, so the
// reasons that lie before the server answers are told apart by one set of
// texts whatever the desk's locale. Only this thread changes, nothing else.
class ClientMessagesInC {
public:
    ClientMessagesInC()
    {
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (base == locale_t(nullptr))
            return;
        m_pinned = newlocale(LC_MESSAGES_MASK, "C", base);
        if (m_pinned == locale_t(nullptr)) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_pinned);
    }
    ~ClientMessagesInC()
    {
        if (m_pinned == locale_t(nullptr))
            return;
        uselocale(m_previous);
        freelocale(m_pinned);
    }
    ClientMessagesInC(const ClientMessagesInC&) = delete;
    ClientMessagesInC& operator=(const ClientMessagesInC&) = delete;

private:
    locale_t m_pinned = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};

// The reasons found before the server answers, by the client library's texts
// in the C locale (ClientMessagesInC); the first that matches decides.
enum class ClientReason { None, NoSuchHost, Timeout, Refused, NoSocket, Unreachable, NoPasswordStored };

ClientReason clientReason(const QString& library)
{
    static const struct {
        ClientReason reason;
        std::initializer_list<const char*> phrases;
    } table[] = {
        {ClientReason::NoSuchHost,
         {"could not translate host name", "Name or service not known", "Temporary failure in name resolution",
          "No address associated"}},
        {ClientReason::Timeout, {"timeout expired", "timed out"}},
        {ClientReason::NoPasswordStored, {"no password supplied"}},
        {ClientReason::Refused, {"Connection refused"}},
        {ClientReason::NoSocket, {"No such file or directory"}},
        {ClientReason::Unreachable, {"Network is unreachable", "No route to host", "Host is unreachable"}},
    };
    for (const auto& row : table) {
        for (const char* phrase : row.phrases) {
            if (library.contains(QLatin1String(phrase), Qt::CaseInsensitive))
                return row.reason;
        }
    }
    return ClientReason::None;
}

// The SQLSTATE with which the server turned a connection away, found by
// connecting once more with libpq itself: Qt's driver hands on only the text,
// and the server writes that in its own language, before the connection's
// settings could choose one. With the error verbosity "SQLSTATE" libpq puts
// the code where the text would be ("FATAL:  28P01"). Empty when the server
// gave no code (it let the connection in this time, or did not answer).
QString serverRefusalCode(const QSqlDatabase& db, int timeoutSeconds)
{
    const QByteArray host = db.hostName().toUtf8();
    const QByteArray port = QByteArray::number(db.port());
    const QByteArray database = db.databaseName().toUtf8();
    const QByteArray user = db.userName().toUtf8();
    std::vector<const char*> keys{"host", "port", "dbname"};
    std::vector<const char*> values{host.constData(), port.constData(), database.constData()};
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    const ClientMessagesInC english;
    PGconn* connection = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!connection)
        return {};
    PQsetErrorVerbosity(connection, PQERRORS_SQLSTATE);
    // The asynchronous connect knows no timeout of its own.
    const QDeadlineTimer deadline(std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 10));
    PostgresPollingStatusType state =
        PQstatus(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
        pollfd wait{PQsocket(connection), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || ::poll(&wait, 1, int(std::min<qint64>(left, INT_MAX))) <= 0)
            break;
        state = PQconnectPoll(connection);
    }
    QString code;
    if (state == PGRES_POLLING_FAILED) {
        static const QRegularExpression sqlState(QStringLiteral(":  ([0-9A-Z]{5})$"),
                                                 QRegularExpression::MultilineOption);
        const QString text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        QRegularExpressionMatchIterator it = sqlState.globalMatch(text);
        while (it.hasNext())
            code = it.next().captured(1); // the last attempt's
    }
    PQfinish(connection);
    return code;
}

} // namespace

QString serverConnectError(const QString& host, int port, const QString& database, int timeoutSeconds,
                           const QString& libraryText, const QString& serverCode)
{
    const QString library = oneLine(libraryText);
    const bool socketFolder = host.startsWith(QLatin1Char('/'));
    const QString server = socketFolder ? QStringLiteral("im Ordner %1").arg(host) : QStringLiteral("\"%1\"").arg(host);
    const QString code = serverCode.trimmed();
    QString reason;
    if (code == QLatin1String("28P01"))
        reason = QStringLiteral("Der Datenbankserver %1 hat die Anmeldung abgelehnt: Benutzername oder Kennwort "
                                "sind falsch.")
                     .arg(server);
    else if (code == QLatin1String("28000") || code == QLatin1String("42501"))
        reason = QStringLiteral("Der Datenbankserver %1 lässt Verbindungen von diesem Rechner oder für diesen "
                                "Benutzer nicht zu.")
                     .arg(server);
    else if (code == QLatin1String("3D000"))
        reason = QStringLiteral("Auf dem Datenbankserver %1 gibt es die Datenbank \"%2\" nicht.").arg(server, database);
    else if (code == QLatin1String("57P03") || code.startsWith(QLatin1String("53")))
        reason = QStringLiteral("Der Datenbankserver %1 nimmt gerade keine Verbindungen an (er startet, fährt "
                                "herunter oder ist ausgelastet). Bitte versuchen Sie es gleich noch einmal.")
                     .arg(server);
    else if (!code.isEmpty())
        reason = QStringLiteral("Der Datenbankserver %1 hat die Verbindung abgelehnt.").arg(server);
    else {
        switch (clientReason(library)) {
        case ClientReason::NoSuchHost:
            reason = QStringLiteral("Einen Rechner namens \"%1\" gibt es im Netzwerk nicht.").arg(host);
            break;
        case ClientReason::Timeout:
            reason = timeoutSeconds > 0
                         ? QStringLiteral("Der Datenbankserver %1 hat nicht innerhalb von %2 Sekunden geantwortet "
                                          "(Zeitüberschreitung).")
                               .arg(server)
                               .arg(timeoutSeconds)
                         : QStringLiteral("Der Datenbankserver %1 hat nicht rechtzeitig geantwortet "
                                          "(Zeitüberschreitung).")
                               .arg(server);
            break;
        case ClientReason::NoPasswordStored:
            reason = QStringLiteral("Der Datenbankserver %1 verlangt ein Kennwort, es ist aber keines hinterlegt "
                                    "(~/.pgpass).")
                         .arg(server);
            break;
        case ClientReason::Refused:
            reason = socketFolder ? QStringLiteral("Im Ordner %1 läuft kein Datenbankserver.").arg(host)
                                  : QStringLiteral("Der Rechner \"%1\" hat die Verbindung abgewiesen: Auf Port %2 "
                                                   "läuft dort kein Datenbankserver.")
                                        .arg(host)
                                        .arg(port);
            break;
        case ClientReason::NoSocket:
            if (socketFolder) {
                reason = QStringLiteral("Im Ordner %1 läuft kein Datenbankserver.").arg(host);
                break;
            }
            [[fallthrough]];
        case ClientReason::None:
            reason = QStringLiteral("Der Datenbankserver %1 ist nicht erreichbar.").arg(server);
            break;
        case ClientReason::Unreachable:
            reason = QStringLiteral("Der Rechner \"%1\" ist im Netzwerk nicht erreichbar.").arg(host);
            break;
        }
    }
    return reason + QStringLiteral("\r(Meldung der Datenbankbibliothek: %1)").arg(library);
}

PGconn* serverConnectionOf(const QSqlDatabase& db)
{
    // The driver names the handle's type by libpq's struct or by its typedef.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// The desk runs the same few statements, prepared once on the connection,
// with values that change nothing in how they are best run (a class, a
// match): the server plans each once instead of planning it anew for each of
// its first runs. Servers before 12 know no such setting and plan as usual.
static void planPreparedOnce(const QSqlDatabase& db)
{
    PGconn* connection = serverConnectionOf(db);
    if (!connection || PQserverVersion(connection) < 120000)
        return;
    PQclear(PQexec(connection, "SET plan_cache_mode = force_generic_plan"));
}

bool openServer(QSqlDatabase& db, int timeoutSeconds, QString* reason)
{
    {
        const ClientMessagesInC english;
        if (db.open()) {
            planPreparedOnce(db);
            return true;
        }
    }
    const QString library = errorText(db.lastError());
    // A reason of the client's own is told by its text; otherwise the server
    // answered, and its code tells why.
    const QString code = clientReason(library) == ClientReason::None ? serverRefusalCode(db, timeoutSeconds) : QString();
    *reason = serverConnectError(db.hostName(), db.port(), db.databaseName(), timeoutSeconds, library, code);
    return false;
}

ServerAddress ServerAddress::parse(const QString& serverName)
{
    ServerAddress address;
    address.host = serverName.trimmed();
    splitPort(serverName.trimmed(), &address.host, &address.port);
    return address;
}

QString serverSettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brackwell"),
                     QStringLiteral("datenbankserver"))
        .fileName();
}

ServerAddress ServerAddress::forServer(const QString& serverName)
{
    ServerAddress address;
    address.host = serverName.trimmed();
    const QSettings settings(serverSettingsFile(), QSettings::IniFormat);
    if (!splitPort(serverName.trimmed(), &address.host, &address.port)) {
        const int port = settings.value(QStringLiteral("Server/port")).toInt();
        if (port > 0 && port < 65536)
            address.port = port;
    }
    address.user = settings.value(QStringLiteral("Server/user")).toString().trimmed();
    return address;
}

QSqlDatabase openDatabase(const DatabaseLocation& source, const QString& catalog, const QString& connectionName,
                          const DatabaseWaits& waits)
{
    if (!source.accessDB)
        return openPostgres(ServerAddress::forServer(source.serverName), catalog, connectionName, waits);
    QSqlDatabase db = openSqlite(source.dbPfad, connectionName, false, waits.lockMilliseconds);
    try {
        // SQLite reads the file only when first asked: a file that is not a
        // database opens without complaint and fails here.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
            throw DbError(sqliteOpenError(source.dbPfad, q.lastError()),
                          failureKind(Backend::SQLite, q.lastError().nativeErrorCode()));
        q.finish(); // the read ends before the write of requireWritable
        requireWritable(db);
    } catch (...) {
        db = QSqlDatabase();
        closeConnection(connectionName);
        throw;
    }
    return db;
}

QString uniqueConnectionName(const QString& prefix)
{
    static QAtomicInt counter;
    QString name;
    do {
        name = QStringLiteral("%1-%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1));
    } while (QSqlDatabase::contains(name));
    return name;
}

QSqlDatabase openPostgres(const ServerAddress& server, const QString& database, const QString& connectionName,
                          const DatabaseWaits& waits)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    if (!server.user.isEmpty())
        db.setUserName(server.user);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(waits.connectSeconds));
    QString reason;
    if (!openServer(db, waits.connectSeconds, &reason))
        failOpen(db, reason);
    return db;
}

QSqlDatabase openSqlite(const QString& path, const QString& connectionName, bool create, int busyMilliseconds)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(1, busyMilliseconds));
    if (create) {
        db.setDatabaseName(path);
    } else {
        // mode=rw: a missing file is an error instead of a new, empty database.
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=rw"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    }
    db.setConnectOptions(options);
    if (!db.open())
        failOpen(db, sqliteOpenError(path, db.lastError()));
    return db;
}

QSqlDatabase openSqliteReadOnly(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                             .arg(DatabaseWaits().lockMilliseconds));
    if (!db.open())
        failOpen(db, sqliteOpenError(path, db.lastError()));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
        const QString reason = sqliteOpenError(path, q.lastError());
        q = QSqlQuery();
        failOpen(db, reason);
    }
    return db;
}

void closeConnection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace bw
