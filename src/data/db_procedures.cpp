/*
 * Tdb_procedures opens candidate connections through openDatabase, each under a fresh unique
 * connection name and owned by a ScopedConnection. Only adopt() moves a candidate into
 * m_connection and copies its source into the public choice fields. db_verbinden chains the two
 * steps, so an open that throws never reaches adopt and the old connection stays. richtige_db
 * reads the structure version: it adds missing indexes to a current one, rejects a newer one and
 * upgrades an older one after a prompt, then warns about the server's text encoding.
 */
#include "data/db_procedures.h"

#include "data/schema.h"
#include "data/sql.h"
#include "data/sqlitewait.h"
#include "data/upgrade.h"
#include "platform/prompter.h"

#include <QSysInfo>

#include <algorithm>

namespace bw {

namespace {
// Thrown both when the user declines the upgrade and when the upgrade itself fails.
const QString kNotRightFormat = QStringLiteral("Datenbank nicht im richtigen Format.");
} // namespace

Tdb_procedures::Tdb_procedures(Prompter& prompter, QObject* parent)
    : QObject(parent), serverName(ComputerName()), m_prompter(prompter)
{
    setObjectName(QStringLiteral("db_procedures"));
}

Tdb_procedures::~Tdb_procedures() = default;

bool Tdb_procedures::isConnected() const
{
    return !m_connection.isNull() && m_connection.db().isOpen();
}

ScopedConnection Tdb_procedures::openCandidate(const DatabaseLocation& source, const QString& name) const
{
    return ScopedConnection(openDatabase(source, name, uniqueConnectionName(QStringLiteral("turnier_db")), waits));
}

ScopedConnection Tdb_procedures::openCandidate(const DatabaseLocation& source, const QString& name,
                                               int lockMilliseconds) const
{
    // A server connection ignores lockMilliseconds; the short wait applies only to an SQLite file.
    if (!source.accessDB)
        return openCandidate(source, name);
    DatabaseWaits brief = waits;
    brief.lockMilliseconds = lockMilliseconds;
    ScopedConnection candidate(openDatabase(source, name, uniqueConnectionName(QStringLiteral("turnier_db")), brief));
    // Opening used the brief lock wait; the candidate's wait is now set to the full
    // waits.lockMilliseconds, but never below 1 ms (a configured 0 becomes 1).
    waitForFile(candidate.db(), std::max(1, waits.lockMilliseconds));
    return candidate;
}

void Tdb_procedures::adopt(ScopedConnection candidate, const DatabaseLocation& source)
{
    // The move assignment resets the old connection first, so the previous one is closed before
    // the candidate takes its place.
    m_connection = std::move(candidate);
    accessDB = source.accessDB;
    dbPfad = source.dbPfad;
    serverName = source.serverName;
    dbWahrWert = 1;
}

void Tdb_procedures::db_verbinden(const QString& name)
{
    adopt(openCandidate(source(), name), source());
}

void Tdb_procedures::close()
{
    m_connection.reset();
}

void Tdb_procedures::richtige_db()
{
    richtige_db(ADOConnection1());
}

void Tdb_procedures::richtige_db(const QSqlDatabase& db)
{
    // Read errors from readStructureVersion propagate unchanged to the caller.
    const int version = readStructureVersion(db);
    if (version == kCurrentStructureVersion) {
        // A database made before an index joined the schema gets it now, as
        // far as no other desk is held for it; it serves without the rest.
        try {
            addMissingIndexes(db);
        } catch (const DbError&) {
        }
    }
    // A newer structure is not ours to change: "upgrading" it to 6 would leave a
    // database that claims a structure it does not have.
    if (version > kCurrentStructureVersion)
        throw AppError(kWrongDatabase);
    if (version < kCurrentStructureVersion) {
        if (!m_prompter.confirm(QStringLiteral("Die gewählte Datenbank hat eine alte Struktur.\r"
                                               "Soll die Struktur jetzt angepasst werden?")))
            throw AppError(kNotRightFormat);
        db_aktualisieren(db);
    }
    if (const QString warning = textEncodingWarning(db); !warning.isEmpty())
        m_prompter.warning(warning);
}

void Tdb_procedures::db_aktualisieren(const QSqlDatabase& db)
{
    QStringList report;
    try {
        report = upgradeStructure(db, waits.lockMilliseconds);
    } catch (const std::exception& e) {
        m_prompter.warning(QStringLiteral("Es trat ein Fehler beim Aktualisieren der Datenbank auf: \r")
                           + exceptionText(e));
        throw AppError(kNotRightFormat);
    }
    if (report.isEmpty())
        return; // another desk upgraded it meanwhile
    QString text = QStringLiteral("Die Datenbank wurde aktualisiert.\r\r");
    // Each report line ends in '\r', matching the line breaks of the other message texts here.
    for (const QString& line : report)
        text += line + QLatin1Char('\r');
    m_prompter.information(text);
}

QString Tdb_procedures::ComputerName()
{
    return QSysInfo::machineHostName();
}

QSqlQuery Tdb_procedures::query(const QString& sql, const SqlParams& params) const
{
    return execute(ADOConnection1(), sql, params);
}

void Tdb_procedures::exec(const QString& sql, const SqlParams& params) const
{
    // Same as query() but the result is dropped; errors still surface through execute().
    execute(ADOConnection1(), sql, params);
}

} // namespace bw
