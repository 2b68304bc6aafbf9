#include "data/connection.h"

#include "data/libpqfunctions.h"
#include "data/serverdriver.h"
#include "data/sql.h"
#include "data/sqlitewait.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
#include <clocale>
#include <initializer_list>
#include <locale.h>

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
    const FileStatement statement;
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

// A server that is starting, recovering after a crash or shutting down turns
// every login away with 57P03; where its refusal came without the code (a
// refusal of the server process before the login was read), its own text
// tells, in English or German, the languages a desk's server speaks.
bool serverNotReady(const QString& library)
{
    return library.contains(QLatin1String("the database system is"), Qt::CaseInsensitive)
        || library.contains(QLatin1String("das Datenbanksystem"), Qt::CaseInsensitive);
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
    else if (code == QLatin1String("57P03") || (code.isEmpty() && serverNotReady(library)))
        reason = QStringLiteral("Der Datenbankserver %1 nimmt gerade keine Verbindungen an: Er startet, stellt nach "
                                "einem Absturz seine Daten wieder her oder fährt herunter. Bitte versuchen Sie es "
                                "gleich noch einmal.")
                     .arg(server);
    else if (code.startsWith(QLatin1String("53")))
        reason = QStringLiteral("Der Datenbankserver %1 ist ausgelastet und nimmt gerade keine Verbindung mehr an. "
                                "Bitte versuchen Sie es gleich noch einmal.")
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

bool openServer(QSqlDatabase& db, int timeoutSeconds, QString* reason, bool* refused)
{
    {
        const ClientMessagesInC english;
        if (db.open())
            return true;
    }
    // A reason of the client's own is told by its text; otherwise the server
    // answered, and its code tells why.
    const QSqlError error = db.lastError();
    const QString library = errorText(error);
    const ClientReason client = clientReason(library);
    const QString code = client == ClientReason::None ? error.nativeErrorCode() : QString();
    *reason = serverConnectError(db.hostName(), db.port(), db.databaseName(), timeoutSeconds, library, code);
    if (refused)
        *refused = !code.trimmed().isEmpty() || client == ClientReason::NoPasswordStored;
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
        const FileStatement statement;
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
    QSqlDatabase db = addServerDatabase(connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    if (!server.user.isEmpty())
        db.setUserName(server.user);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;lock_timeout=%2;answer_timeout=%3")
                             .arg(waits.connectSeconds)
                             .arg(std::max(1, waits.lockMilliseconds))
                             .arg(std::max(1, waits.answerMilliseconds)));
    QString reason;
    bool refused = false;
    if (!openServer(db, waits.connectSeconds, &reason, &refused)) {
        const QString name = db.connectionName();
        db = QSqlDatabase();
        closeConnection(name);
        if (refused)
            throw ServerRefusal(reason);
        throw DbError(reason);
    }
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
    // The same wait, told to the window while it lasts.
    waitForFile(db, std::max(1, busyMilliseconds));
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
    waitForFile(db, DatabaseWaits().lockMilliseconds);
    QSqlQuery q(db);
    const FileStatement statement;
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
        const QString reason = sqliteOpenError(path, q.lastError());
        q = QSqlQuery();
        failOpen(db, reason);
    }
    return db;
}

QString textEncodingWarning(const QSqlDatabase& db)
{
    PGconn* connection = serverConnectionOf(db);
    const QString encoding =
        connection ? QString::fromLatin1(PQparameterStatus(connection, "server_encoding")) : QString();
    // SQL_ASCII converts nothing and so refuses no character either.
    if (encoding.isEmpty() || encoding == QLatin1String("UTF8") || encoding == QLatin1String("SQL_ASCII"))
        return {};
    return QStringLiteral("Die Datenbank \"%1\" auf dem Server speichert Texte in der Zeichenkodierung %2, nicht in "
                          "UTF8. Namen mit Zeichen, die es darin nicht gibt (etwa Dvořák oder Łukasz), kann sie nicht "
                          "speichern; sie werden beim Speichern mit einer Meldung abgewiesen.")
        .arg(db.databaseName(), encoding);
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
