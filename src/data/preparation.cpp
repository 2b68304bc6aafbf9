/*
 * Creates the tables and fixed rows of a tournament database, either in an open connection or as a
 * new SQLite file or PostgreSQL catalog. The file and server paths both end in prepareDatabase,
 * which checks the version, refuses a database that already has tables and writes everything in
 * one transaction that commits only at its end. The SQLite path builds the database under a hidden
 * temporary name beside the target and renames it into place only after its connection is closed.
 * The PostgreSQL path first works through an administrative connection to the "postgres" database,
 * then opens the target catalog.
 */
#include "data/preparation.h"

#include "data/kosystem.h"
#include "data/serverdriver.h"
#include "data/sql.h"
#include "data/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace bw {

bool hasTables(const QSqlDatabase& db)
{
    // SQLite lists its tables in sqlite_master; any other backend is asked through
    // information_schema, limited to the current schema so that tables of other schemas do not
    // count.
    const QString sql = backendOf(db) == Backend::SQLite
        ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table'")
        : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    return scalar(db, sql).toInt() > 0;
}

void prepareDatabase(const QSqlDatabase& db, int version)
{
    // The version is checked before the transaction opens, so an unknown version touches nothing.
    if (version < kOldestStructureVersion || version > kCurrentStructureVersion)
        throw AppError(QStringLiteral("Unbekannte Strukturversion %1").arg(version));
    Transaction transaction(db);
    if (hasTables(db))
        throw AppError(QStringLiteral("Die Datenbank enthält bereits Tabellen."));
    for (const QString& statement : createStatements(backendOf(db), version))
        execute(db, statement);

    for (const KoSystemRow& row : koSystemRows()) {
        execute(db, QStringLiteral("INSERT INTO KO_System VALUES (:spieler, :gesetzt, :position)"),
                {{QStringLiteral("spieler"), row.spieler},
                 {QStringLiteral("gesetzt"), row.gesetzt},
                 {QStringLiteral("position"), row.position}});
    }
    // This Einstellungen row under kVersionRowTid records the structure version; the four zeros
    // fill the columns between the key and the version.
    execute(db, QStringLiteral("INSERT INTO Einstellungen VALUES (:tid, 0, 0, 0, 0, :version)"),
            {{QStringLiteral("tid"), kVersionRowTid}, {QStringLiteral("version"), version}});
    // Reached only when every statement above succeeded; any throw leaves before this commit.
    transaction.commit();
}

void prepareSqliteFile(const QString& path, int version)
{
    const QFileInfo target(path);
    if (target.exists())
        throw AppError(QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.").arg(QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(target.absolutePath()))
        throw AppError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(target.absolutePath()));

    // For "turnier.db" this gives a name like ".turnier.db.AbC123" in the same folder, so the
    // later rename stays within one directory.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(path, temp.errorString()));
    // Closed so that openSqlite can open the file by name; the QTemporaryFile object still owns it
    // and removes it when a throw leaves the function.
    temp.close();
    {
        // The block ends the connection before the file's permissions are set and it is renamed.
        ScopedConnection connection(openSqlite(temp.fileName(), uniqueConnectionName(QStringLiteral("mkdb")), true));
        prepareDatabase(connection.db(), version);
    }
    // The temporary file was made private; the database gets the usual permissions.
    QFile::setPermissions(temp.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                               | QFile::ReadGroup | QFile::ReadOther);
    // rename() never replaces an existing file: a file made meanwhile stays untouched.
    if (!QFile::rename(temp.fileName(), path))
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(path));
    // Removal is turned off only after the rename succeeded; until then every throw above removes
    // the temporary file.
    temp.setAutoRemove(false);
}

bool preparePostgresCatalog(const ServerAddress& server, const QString& database, int version, QString* warning)
{
    // The name goes into CREATE DATABASE, where no parameter can stand.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    // The pattern admits lowercase letters, digits and underscores, starting with a letter or
    // underscore, 63 characters at most: "turnier_2" passes, "Turnier" and "2turnier" do not.
    if (!plainName.match(database).hasMatch())
        throw AppError(QStringLiteral("Ungültiger Datenbankname: ") + database);

    bool created = false;
    {
        // The admin connection is scoped so that it is closed before the new catalog is opened.
        ScopedConnection admin(openPostgres(server, QStringLiteral("postgres"),
                                            uniqueConnectionName(QStringLiteral("mkdb-admin"))));
        // The server copies a whole template for a new database.
        const LongServerWork longWork(admin.db(), kLongWorkMilliseconds);
        const bool exists = scalar(admin.db(), QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname=:n"),
                                   {{QStringLiteral("n"), database}})
                                .toInt() > 0;
        if (!exists) {
            execute(admin.db(), QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(database));
            // created stays false for a catalog that already existed; prepareDatabase then still
            // fills it, or refuses it if it holds tables.
            created = true;
        }
    }
    ScopedConnection connection(openPostgres(server, database, uniqueConnectionName(QStringLiteral("mkdb"))));
    {
        const LongServerWork longWork(connection.db(), kLongWorkMilliseconds);
        prepareDatabase(connection.db(), version);
    }
    // The warning is read through the catalog's own connection, only after preparation succeeded;
    // a throw above leaves it unset.
    if (warning)
        *warning = textEncodingWarning(connection.db());
    return created;
}

} // namespace bw
