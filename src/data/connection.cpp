#include "data/connection.h"

#include "data/sql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <initializer_list>

namespace bw {

namespace {

// SQLite's result codes without their extended part.
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

int sqliteCode(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

// Why an SQLite file cannot be opened, in words for the user.
QString sqliteOpenError(const QString& path, const QSqlError& error)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(QDir::toNativeSeparators(path));
    switch (sqliteCode(error)) {
    case kSqliteNotADatabase:
        return QStringLiteral("Die Datei \"%1\" ist keine SQLite-Datenbank.").arg(QDir::toNativeSeparators(path));
    case kSqliteCantOpen:
        return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path));
    default:
        return errorText(error);
    }
}

// SQLite opens a file it may not write as if it could, and fails only at the
// first save. A write of the value the file already holds finds out now: it
// needs the file and, for its journal, the folder.
void requireWritable(const QSqlDatabase& db)
{
    const int version = scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA user_version=%1").arg(version)))
        return;
    switch (sqliteCode(q.lastError())) {
    case kSqliteReadOnly:
        throw DbError(QStringLiteral("Die Datenbankdatei ist schreibgeschützt; Brackwell kann in ihr nicht speichern."));
    case kSqliteCantOpen:
        throw DbError(QStringLiteral("Der Ordner der Datenbankdatei ist schreibgeschützt; Brackwell kann in der Datei "
                                     "nicht speichern."));
    default:
        throw DbError(errorText(q.lastError()));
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

} // namespace

QString serverConnectError(const QString& host, int port, const QString& database, int timeoutSeconds,
                           const QSqlError& error)
{
    const QString library = oneLine(errorText(error));
    const auto says = [&](std::initializer_list<const char*> phrases) {
        for (const char* phrase : phrases) {
            if (library.contains(QLatin1String(phrase), Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    const bool socketFolder = host.startsWith(QLatin1Char('/'));
    const QString server = socketFolder ? QStringLiteral("im Ordner %1").arg(host) : QStringLiteral("\"%1\"").arg(host);
    QString reason;
    if (says({"could not translate host name", "Name or service not known", "nodename nor servname",
              "Temporary failure in name resolution", "No address associated"}))
        reason = QStringLiteral("Einen Rechner namens \"%1\" gibt es im Netzwerk nicht.").arg(host);
    else if (says({"timeout expired", "timed out"}))
        reason = timeoutSeconds > 0
                     ? QStringLiteral("Der Datenbankserver %1 hat nicht innerhalb von %2 Sekunden geantwortet "
                                      "(Zeitüberschreitung).")
                           .arg(server)
                           .arg(timeoutSeconds)
                     : QStringLiteral("Der Datenbankserver %1 hat nicht rechtzeitig geantwortet (Zeitüberschreitung).")
                           .arg(server);
    else if (says({"password authentication failed", "authentication failed", "role \""}))
        reason = QStringLiteral("Der Datenbankserver %1 hat die Anmeldung abgelehnt: Benutzername oder Kennwort "
                                "sind falsch.")
                     .arg(server);
    else if (says({"no password supplied"}))
        reason = QStringLiteral("Der Datenbankserver %1 verlangt ein Kennwort, es ist aber keines hinterlegt "
                                "(~/.pgpass).")
                     .arg(server);
    else if (says({"no pg_hba.conf entry"}))
        reason = QStringLiteral("Der Datenbankserver %1 lässt Verbindungen von diesem Rechner oder für diesen "
                                "Benutzer nicht zu.")
                     .arg(server);
    else if (says({"database \""}) && says({"does not exist"}))
        reason = QStringLiteral("Auf dem Datenbankserver %1 gibt es die Datenbank \"%2\" nicht.").arg(server, database);
    else if (says({"starting up", "shutting down", "in recovery mode", "too many clients"}))
        reason = QStringLiteral("Der Datenbankserver %1 nimmt gerade keine Verbindungen an (er startet, fährt "
                                "herunter oder ist ausgelastet). Bitte versuchen Sie es gleich noch einmal.")
                     .arg(server);
    else if (says({"Connection refused"}))
        reason = socketFolder ? QStringLiteral("Im Ordner %1 läuft kein Datenbankserver.").arg(host)
                              : QStringLiteral("Der Rechner \"%1\" hat die Verbindung abgewiesen: Auf Port %2 "
                                               "läuft dort kein Datenbankserver.")
                                    .arg(host)
                                    .arg(port);
    else if (says({"No such file or directory"}) && socketFolder)
        reason = QStringLiteral("Im Ordner %1 läuft kein Datenbankserver.").arg(host);
    else if (says({"Network is unreachable", "No route to host", "Host is unreachable"}))
        reason = QStringLiteral("Der Rechner \"%1\" ist im Netzwerk nicht erreichbar.").arg(host);
    else
        reason = QStringLiteral("Der Datenbankserver %1 ist nicht erreichbar.").arg(server);
    return reason + QStringLiteral("\r(Meldung der Datenbankbibliothek: %1)").arg(library);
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
                          const ServerWaits& waits)
{
    if (!source.accessDB)
        return openPostgres(ServerAddress::forServer(source.serverName), catalog, connectionName, waits);
    QSqlDatabase db = openSqlite(source.dbPfad, connectionName);
    try {
        // SQLite reads the file only when first asked: a file that is not a
        // database opens without complaint and fails here.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
            throw DbError(sqliteOpenError(source.dbPfad, q.lastError()));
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
                          const ServerWaits& waits)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    if (!server.user.isEmpty())
        db.setUserName(server.user);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(waits.connectSeconds));
    if (!db.open())
        failOpen(db, serverConnectError(server.host, server.port, database, waits.connectSeconds, db.lastError()));
    return db;
}

QSqlDatabase openSqlite(const QString& path, const QString& connectionName, bool create)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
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
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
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
