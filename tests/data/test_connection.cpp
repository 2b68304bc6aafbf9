// The data module's connection: opening the SQLite file and the PostgreSQL
// catalog with their failures, open-then-swap, the structure check and the
// upgrade from every older structure (with the question, the report, a refusal,
// rollback on failure and the lock timeout), and fault injection on the upgrade
// and on a cascade.
#include "data/cascades.h"
#include "data/connection.h"
#include "data/db_procedures.h"
#include "data/faultinjection.h"
#include "data/preparation.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "data/upgrade.h"
#include "support/fakeprompter.h"
#include "support/readonly.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

using namespace bw;
using namespace bw::test;

namespace {

// The question the upgrade asks before it changes an old structure. The tests expect it word for
// word, with the carriage return (\r) that every prompt text in this file uses as its line break.
const QString kQuestion = QStringLiteral("Die gewählte Datenbank hat eine alte Struktur.\r"
                                         "Soll die Struktur jetzt angepasst werden?");
// The message of the AppError the caller gets when the user declines the upgrade or when the
// upgrade fails. decliningChangesNothing and upgradeFailingAnywhereRollsBack both check for it.
const QString kNotRightFormat = QStringLiteral("Datenbank nicht im richtigen Format.");
// Head of the information shown after a successful upgrade. upgradeFromEveryVersion appends each
// report line followed by \r, so a report {a, b} is expected as this head + "a\rb\r".
const QString kReportHead = QStringLiteral("Die Datenbank wurde aktualisiert.\r\r");
// Head of the warning after a failed upgrade. The tests follow it with the error text, either in
// full or as a prefix.
const QString kFailureHead = QStringLiteral("Es trat ein Fehler beim Aktualisieren der Datenbank auf: \r");

// Gives an empty array when the file cannot be opened. A missing file and an empty file therefore
// read the same, and the before/after comparison in unusableFilesAreRefusedOnOpening still works
// when nothing exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points a data module at a test database, as the open dialogs do.
void choose(Tdb_procedures& dbp, const TestDatabase& tdb)
{
    // SQLite is chosen by a file path. A server is chosen by a "host:port" name, the form that
    // serverNames shows ServerAddress::forServer splitting back into host and port.
    dbp.accessDB = tdb.backend() == Backend::SQLite;
    if (dbp.accessDB) {
        dbp.dbPfad = tdb.sqlitePath();
    } else {
        dbp.serverName = tdb.pg()->server().host + QLatin1Char(':') + QString::number(tdb.pg()->server().port);
    }
}

// A PostgreSQL test database has its own catalog. Otherwise kServerCatalog is passed, as the
// SQLite-only tests below also do.
QString catalogOf(const TestDatabase& tdb)
{
    return tdb.pg() ? tdb.pg()->databaseName() : kServerCatalog;
}

// The schema's indexes a database has, in the schema's order.
QStringList schemaIndexesIn(const QSqlDatabase& db)
{
    // Walks the schema's list rather than the live one. Indexes outside the schema are left out,
    // and the order matches allSchemaIndexes, so the two lists compare directly.
    const QStringList live = liveIndexes(db);
    QStringList names;
    for (const IndexDef& index : schemaIndexes()) {
        if (live.contains(QLatin1String(index.name)))
            names << QLatin1String(index.name);
    }
    return names;
}

QStringList allSchemaIndexes()
{
    // Every schema index by name, in schema order. A fully upgraded database must match this list
    // exactly.
    QStringList names;
    for (const IndexDef& index : schemaIndexes())
        names << QLatin1String(index.name);
    return names;
}

// A file without the schema's indexes: one of the old program, or one made
// before an index joined the schema.
void dropSchemaIndexes(const QSqlDatabase& db)
{
    // Runs one DROP INDEX per schema index, so the upgrade tests start without them and can show
    // the indexes coming back.
    for (const IndexDef& index : schemaIndexes())
        execute(db, QStringLiteral("DROP INDEX ") + QLatin1String(index.name));
}

// Rows written only into columns that every structure version has.
void seedOldRows(const QSqlDatabase& db)
{
    // Seeds one tournament, one player with a non-ASCII surname and a birth date, one class with a
    // fractional fee, one entry and one import row. Dates are bound as parameters rather than
    // written as literals.
    execute(db, QStringLiteral("INSERT INTO Turnierdaten (TID, turniername, tvon) VALUES (1, 'Pokal', :d)"),
            {{"d", QDate(2026, 6, 13)}});
    execute(db, QStringLiteral("INSERT INTO Spielerdaten (TID, SID, nachname, geb, bezahlt) VALUES (1, 1, 'Öztürk', :g, 1)"),
            {{"g", QDate(1999, 2, 28)}});
    execute(db, QStringLiteral("INSERT INTO Turnierklassen (KID, TID, kbezeichnung, gebuehr) VALUES (1, 1, 'Herren A', 7.5)"));
    execute(db, QStringLiteral("INSERT INTO Spieler_im_turnier (TID, KID, SID) VALUES (1, 1, 1)"));
    execute(db, QStringLiteral("INSERT INTO Import (nachname, vorname, KID) VALUES ('Berg', 'Ida', 1)"));
}

// A snapshot of the seeded columns: one '|'-joined string per row, table by table. Two snapshots
// then compare as plain string lists.
QStringList oldRows(const QSqlDatabase& db)
{
    QStringList rows;
    for (const QString& sql : {QStringLiteral("SELECT TID, turniername, tvon FROM Turnierdaten"),
                               QStringLiteral("SELECT TID, SID, nachname, geb, bezahlt FROM Spielerdaten"),
                               QStringLiteral("SELECT KID, TID, kbezeichnung, gebuehr FROM Turnierklassen"),
                               QStringLiteral("SELECT TID, KID, SID FROM Spieler_im_turnier"),
                               QStringLiteral("SELECT nachname, vorname, KID FROM Import")}) {
        QSqlQuery q = execute(db, sql);
        while (q.next()) {
            QStringList fields;
            // Each value goes through QVariant::toString, so a fee of 7.5 and a date compare as
            // text on both backends.
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Gives one entry per schema table as "name:col1,col2". Column names are lowercased, so a
// difference in case between backends does not count. This shows whether a refused or declined
// upgrade altered any table.
QStringList allColumns(const QSqlDatabase& db)
{
    QStringList all;
    for (const TableDef& t : schemaTables())
        all << t.name + QLatin1Char(':') + liveColumns(db, t.name).join(QLatin1Char(',')).toLower();
    return all;
}

// A prompter for runs repeated many times: answers Yes and OK and keeps the texts.
class AnsweringPrompter : public Prompter {
public:
    // Records every text. It answers Yes to any question, Cancel when the buttons are exactly
    // Cancel, and Ok otherwise. Because it needs no expectations, it suits checkAtomic's many
    // runs, where the same prompts come again each time.
    PromptAnswer prompt(PromptKind kind, const QString& text, PromptButtons buttons, const QString&) override
    {
        shown << text;
        if (kind == PromptKind::Question)
            return PromptAnswer::Yes;
        return buttons == PromptButtons::Cancel ? PromptAnswer::Cancel : PromptAnswer::Ok;
    }
    // Cleared between runs in upgradeFailingAnywhereRollsBack, so afterwards it holds only the
    // last run's texts.
    QStringList shown;
};

} // namespace

// Most slots build their own TestDatabase and return early when it is not ready. QtTest counts
// such a row as passed, so a backend that is not configured runs no checks.
class TestConnection : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    // The settings path is set before any QSettings object exists. Every per-user INI settings
    // object in the run then lives in the temporary folder.
    void initTestCase()
    {
        // The user name for the test server comes from the per-user settings file.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        PgServer server;
        // Only when a test server is configured is its user written. configured fills server with
        // its details.
        if (PgFixture::configured(&server)) {
            QSettings settings(serverSettingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Server/user"), server.user);
        }
    }

    // Worked rows: "desk2:6543" with a configured 7000 gives port 6543, because the name's own
    // port wins. "desk2:abc" keeps the whole text as host with the default 5432. A socket folder
    // and "::1" are not split at a colon.
    void serverNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("settingsPort");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("plain") << "desk2" << 0 << "desk2" << 5432;
        QTest::newRow("with port") << "desk2:6543" << 0 << "desk2" << 6543;
        QTest::newRow("configured port") << "desk2" << 7000 << "desk2" << 7000;
        QTest::newRow("own port wins") << "desk2:6543" << 7000 << "desk2" << 6543;
        QTest::newRow("socket folder") << "/run/postgresql" << 0 << "/run/postgresql" << 5432;
        QTest::newRow("ipv6") << "::1" << 0 << "::1" << 5432;
        QTest::newRow("not a port") << "desk2:abc" << 0 << "desk2:abc" << 5432;
    }
    void serverNames()
    {
        QFETCH(QString, name);
        QFETCH(int, settingsPort);
        QFETCH(QString, host);
        QFETCH(int, port);
        {
            // The settings object is scoped, so it is destroyed and its change written before
            // forServer reads the port.
            QSettings settings(serverSettingsFile(), QSettings::IniFormat);
            if (settingsPort)
                settings.setValue(QStringLiteral("Server/port"), settingsPort);
            else
                settings.remove(QStringLiteral("Server/port"));
        }
        const ServerAddress address = ServerAddress::forServer(name);
        QCOMPARE(address.host, host);
        QCOMPARE(address.port, port);
        // Removes the port again, so the next row starts without one.
        QSettings(serverSettingsFile(), QSettings::IniFormat).remove(QStringLiteral("Server/port"));
    }

    void upgradeFromEveryVersion_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("variant");
        // The report column has three meanings: an empty list means no prompt at all; the single
        // entry "refused" means richtige_db must throw; anything else is the expected report
        // lines.
        QTest::addColumn<QStringList>("report"); // empty: no upgrade; "refused": wrong database
        const QString imp = QStringLiteral("- Import Tabelle angepasst");
        const QString tsp = QStringLiteral("- Turnier-Spieler Tabelle angepasst");
        const QString sp = QStringLiteral("- Spieler Tabelle angepasst");
        const QString tk = QStringLiteral("- Turnierklassen Tabelle angepasst");
        const QString td = QStringLiteral("- Turnierdaten Tabelle angepasst");
        const QString ver = QStringLiteral("- DB-Versionsbezeichnung angepasst");
        // Each step lists the tables it changes. A database at version v gets every step after v.
        // Version 3 therefore reports step4, step5, step6 and the version line, and version 2 adds
        // the Import line in front.
        const QStringList step4{tsp, sp, tk}, step5{tsp, sp}, step6{td, sp, tk};
        struct Case {
            const char* name;
            int version;
            const char* variant;
            QStringList report;
        };
        // Version 6 is current and needs no upgrade. "no version" and "version 7" start from a
        // current structure but lack the version row or claim a newer version, and both must be
        // refused.
        const QList<Case> cases{
            {"2", 2, "", QStringList{imp} + step4 + step5 + step6 + QStringList{ver}},
            {"3", 3, "", step4 + step5 + step6 + QStringList{ver}},
            {"4", 4, "", step5 + step6 + QStringList{ver}},
            {"4 with gemeldet", 4, "gemeldet", step5 + step6 + QStringList{ver}},
            {"5", 5, "", step6 + QStringList{ver}},
            {"6", 6, "", {}},
            {"no version row", 6, "no version", {QStringLiteral("refused")}},
            {"7", 6, "version 7", {QStringLiteral("refused")}},
        };
        // Every case runs once per backend, and the row name says which.
        for (const Case& c : cases) {
            QTest::addRow("sqlite %s", c.name) << Backend::SQLite << c.version << QString::fromLatin1(c.variant) << c.report;
            QTest::addRow("postgresql %s", c.name) << Backend::PostgreSQL << c.version << QString::fromLatin1(c.variant) << c.report;
        }
    }
    void upgradeFromEveryVersion()
    {
        QFETCH(Backend, backend);
        QFETCH(int, version);
        QFETCH(QString, variant);
        QFETCH(QStringList, report);
        TestDatabase tdb(backend, version);
        if (!tdb.ready())
            return;
        const QSqlDatabase setup = tdb.db();
        // Rows are seeded and indexes dropped before the snapshots. The upgrade must then keep the
        // rows and restore the indexes.
        seedOldRows(setup);
        dropSchemaIndexes(setup);
        // A version-4 database that already has the gemeldet column the final structure has. The
        // upgrade must still succeed with it present.
        if (variant == QLatin1String("gemeldet"))
            execute(setup, QStringLiteral("ALTER TABLE Spieler_im_turnier ADD gemeldet INTEGER"));
        if (variant == QLatin1String("no version"))
            execute(setup, QStringLiteral("DELETE FROM Einstellungen WHERE TID=-999"));
        if (variant == QLatin1String("version 7"))
            execute(setup, QStringLiteral("UPDATE Einstellungen SET version=7 WHERE TID=-999"));
        const QStringList rowsBefore = oldRows(setup);
        const QStringList columnsBefore = allColumns(setup);

        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        choose(dbp, tdb);
        // Connecting succeeds in every case, including the refused ones. The structure is judged
        // only by richtige_db.
        dbp.db_verbinden(catalogOf(tdb));
        QVERIFY(dbp.isConnected());
        QCOMPARE(dbp.dbWahrWert, 1);

        // A refused database is left exactly as it was: its columns, its rows, and still none of
        // the dropped indexes. The index repair therefore comes only after the version check.
        if (report == QStringList{QStringLiteral("refused")}) {
            QVERIFY_THROWS_EXCEPTION(AppError, dbp.richtige_db());
            QCOMPARE(allColumns(setup), columnsBefore);
            QCOMPARE(oldRows(setup), rowsBefore);
            QCOMPARE(schemaIndexesIn(setup), QStringList());
            // richtige_db is called a second time to read the message. The throw itself is already
            // checked above, and the stored version must still be 7.
            if (variant == QLatin1String("version 7")) {
                try {
                    dbp.richtige_db();
                } catch (const AppError& e) {
                    QCOMPARE(e.message(), kWrongDatabase);
                }
                QCOMPARE(readStructureVersion(setup), 7);
            }
            return;
        }
        // An upgrade expects two prompts in order: the question, answered Yes, then the report.
        // For version 6 neither is set, so no prompt is expected.
        if (!report.isEmpty()) {
            prompter.expect(PromptKind::Question, kQuestion, PromptAnswer::Yes);
            prompter.expect(PromptKind::Information, kReportHead + report.join(QLatin1Char('\r')) + QLatin1Char('\r'));
        }
        dbp.richtige_db();
        QVERIFY(prompter.verify());
        // An empty list from verifyStructure means the live structure matches the schema.
        QCOMPARE(verifyStructure(setup), QStringList());
        QCOMPARE(readStructureVersion(setup), 6);
        QCOMPARE(oldRows(setup), rowsBefore);
        // Every version gets the indexes it lacked, without a word.
        QCOMPARE(schemaIndexesIn(setup), allSchemaIndexes());
        // A second repair finds nothing left to add, so the upgrade's own pass already made every
        // index.
        QVERIFY(!addMissingIndexes(setup));
        // The new columns work like those of a fresh database.
        execute(setup, QStringLiteral("UPDATE Spieler_im_turnier SET gemeldet=:g"), {{"g", true}});
        execute(setup, QStringLiteral("UPDATE Turnierklassen SET nachgebuehr=2.5"));
        QCOMPARE(scalar(setup, QStringLiteral("SELECT nachgebuehr FROM Turnierklassen")).toDouble(), 2.5);
    }

    void decliningChangesNothing_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("version");
        // Version 2 is the oldest and needs every step; version 5 needs only the last step.
        for (int v : {2, 5}) {
            QTest::addRow("sqlite %d", v) << Backend::SQLite << v;
            QTest::addRow("postgresql %d", v) << Backend::PostgreSQL << v;
        }
    }
    void decliningChangesNothing()
    {
        QFETCH(Backend, backend);
        QFETCH(int, version);
        TestDatabase tdb(backend, version);
        if (!tdb.ready())
            return;
        seedOldRows(tdb.db());
        // Contents and column lists are taken together, so the check after the refusal covers both
        // data and structure.
        const QStringList before = dumpTables(tdb.db()) + allColumns(tdb.db());
        FakePrompter prompter;
        // Answering No must leave everything untouched and make richtige_db throw with
        // kNotRightFormat.
        prompter.expect(PromptKind::Question, kQuestion, PromptAnswer::No);
        Tdb_procedures dbp(prompter);
        choose(dbp, tdb);
        dbp.db_verbinden(catalogOf(tdb));
        try {
            dbp.richtige_db();
            QFAIL("the refused upgrade must fail");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), kNotRightFormat);
        }
        QVERIFY(prompter.verify());
        QCOMPARE(dumpTables(tdb.db()) + allColumns(tdb.db()), before);
    }

    void upgradeFailingAnywhereRollsBack_data() { addBackendColumn(); addBackendRows(); }
    void upgradeFailingAnywhereRollsBack()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend, 2);
        if (!tdb.ready())
            return;
        seedOldRows(tdb.db());
        // AnsweringPrompter is used here because the upgrade runs many times and shows the same
        // prompts each time.
        AnsweringPrompter prompter;
        Tdb_procedures dbp(prompter);
        choose(dbp, tdb);
        dbp.db_verbinden(catalogOf(tdb));
        int runs = 0;
        // Its fourth argument clears the recorded prompts, so after the loop they hold only the
        // last, successful run's texts. runs receives the number of runs.
        const QString failure = checkAtomic(
            dbp.ADOConnection1(), [&] { dbp.richtige_db(); }, {}, [&](int) { prompter.shown.clear(); }, &runs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The last run went through; every run before failed in some step, the
        // last of them in the final step that writes the version.
        QVERIFY(runs > 10);
        QCOMPARE(prompter.shown.size(), 2);
        QVERIFY(prompter.shown.at(1).startsWith(kReportHead));
        QCOMPARE(readStructureVersion(tdb.db()), 6);

        // What a failed run shows: the question, the warning with the error, then
        // the caller's failure.
        TestDatabase again(backend, 3);
        if (!again.ready())
            return;
        FakePrompter fake;
        fake.expect(PromptKind::Question, kQuestion, PromptAnswer::Yes);
        // A prefix match, because the warning's error text may go on past the injected message.
        fake.expectPrefix(PromptKind::Warning, kFailureHead + QStringLiteral("Eingeschleuster Fehler"));
        Tdb_procedures other(fake);
        choose(other, again);
        other.db_verbinden(catalogOf(again));
        FaultInjection::failStatement(other.ADOConnection1(), 5);
        try {
            other.richtige_db();
            QFAIL("the failed upgrade must fail");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), kNotRightFormat);
        }
        // The fault is removed from the connection before the checks below.
        FaultInjection::clear(other.ADOConnection1());
        QVERIFY(fake.verify());
        // The failed run left version 3 and a version-3 structure. The steps already done were
        // rolled back, not kept.
        QCOMPARE(readStructureVersion(again.db()), 3);
        QCOMPARE(verifyStructure(again.db(), 3), QStringList());
    }

    void upgradeFindsTheWorkDoneByAnotherDesk_data() { addBackendColumn(); addBackendRows(); }
    void upgradeFindsTheWorkDoneByAnotherDesk()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend, 5);
        if (!tdb.ready())
            return;
        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        choose(dbp, tdb);
        dbp.db_verbinden(catalogOf(tdb));
        // This desk reads version 5 first. The other desk's upgrade then reports 4 lines: step6's
        // three tables and the version line. db_aktualisieren must find that work done, with no
        // prompt and no error.
        QCOMPARE(readStructureVersion(dbp.ADOConnection1()), 5);
        // Meanwhile the other desk upgrades; this desk goes ahead with what it read.
        QCOMPARE(upgradeStructure(tdb.db()).size(), 4);
        dbp.db_aktualisieren(dbp.ADOConnection1());
        QVERIFY(prompter.verify()); // nothing done, nothing reported
        QCOMPARE(verifyStructure(tdb.db()), QStringList());
    }

    // PostgreSQL only. A reader's open transaction holds a lock on Spielerdaten that a change to
    // the table's structure must wait for.
    void upgradeDoesNotWaitForeverOnAnotherDesk()
    {
        TestDatabase tdb(Backend::PostgreSQL, 5);
        if (!tdb.ready())
            return;
        // Another desk reads players inside an open transaction.
        QSqlDatabase other = tdb.open();
        Transaction reading(other);
        execute(other, QStringLiteral("SELECT COUNT(*) FROM Spielerdaten"));

        FakePrompter prompter;
        prompter.expect(PromptKind::Question, kQuestion, PromptAnswer::Yes);
        // In German, whatever language the server speaks.
        prompter.expect(PromptKind::Warning,
                        kFailureHead + QStringLiteral("Diese Daten sind gerade an einem anderen Arbeitsplatz in Arbeit. "
                                                      "Es wurde nichts gespeichert; bitte versuchen Sie es gleich noch "
                                                      "einmal."));
        Tdb_procedures dbp(prompter);
        // 200 ms instead of the 10 s default keeps the test short. The wait ends in the German
        // warning and an AppError rather than hanging.
        dbp.waits.lockMilliseconds = 200;
        choose(dbp, tdb);
        dbp.db_verbinden(catalogOf(tdb));
        QVERIFY_THROWS_EXCEPTION(AppError, dbp.richtige_db());
        QVERIFY(prompter.verify());
        // After the reader lets go, version 5 and its structure are found intact.
        reading.rollback();
        QCOMPARE(readStructureVersion(tdb.db()), 5);
        QCOMPARE(verifyStructure(tdb.db(), 5), QStringList());
    }

    // Another desk writes a player in a transaction it keeps open while this
    // desk opens a database made before the index on the players' start
    // numbers. The index is one the desk serves without: the opening waits
    // for nobody (the program's lock wait is 10 seconds), says nothing, and
    // on a server holds no third desk's write to the table behind it.
    // Opened again once the other desk is done, it gets the index.
    void indexHeldUpByAnotherDeskIsMadeLater_data() { addBackendColumn(); addBackendRows(); }
    void indexHeldUpByAnotherDeskIsMadeLater()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QString index = QStringLiteral("ix_spielerdaten_nummer");
        execute(tdb.db(), QStringLiteral("DROP INDEX ") + index);
        // A committed player, SID 2, for the third desk to update.
        insertRow(tdb.db(), QStringLiteral("Spielerdaten"), {{"TID", 1}, {"SID", 2}});
        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        // Checks the default lock wait. The 1000 ms bound below then shows that the opening did
        // not sit out a lock wait.
        QCOMPARE(dbp.waits.lockMilliseconds, 10000);
        choose(dbp, tdb);
        dbp.db_verbinden(catalogOf(tdb));
        QSqlDatabase other = tdb.open();
        // Held in an optional, so the transaction can be committed and destroyed before the second
        // opening.
        std::optional<Transaction> writing(std::in_place, other);
        // The uncommitted insert of SID 1 keeps this desk's write open while the opening runs.
        insertRow(other, QStringLiteral("Spielerdaten"), {{"TID", 1}, {"SID", 1}});

        // A third desk changes a player again and again meanwhile (a server
        // has room for writers beside each other; a file has not).
        std::atomic<bool> opened{false};
        std::atomic<qint64> longestWrite{0};
        std::atomic<int> writes{0};
        QString thirdError;
        std::unique_ptr<QThread> third;
        // Only PostgreSQL runs the third desk, because a SQLite file takes one writer at a time.
        if (backend == Backend::PostgreSQL) {
            third.reset(QThread::create([&] {
                try {
                    ScopedConnection desk(tdb.openDesk(uniqueConnectionName(QStringLiteral("third"))));
                    QElapsedTimer after;
                    // Keeps writing until 300 ms after the opening finished, so the writes cover
                    // the whole opening and a little after.
                    while (!opened || after.elapsed() < 300) {
                        if (opened && !after.isValid())
                            after.start();
                        QElapsedTimer write;
                        write.start();
                        execute(desk.db(), QStringLiteral("UPDATE Spielerdaten SET verein=:v WHERE SID=2"),
                                {{"v", QString::number(writes.load())}});
                        // Tracks the slowest single update. A long one would mean it queued behind
                        // something the opening held.
                        longestWrite = std::max<qint64>(longestWrite, write.elapsed());
                        ++writes;
                        QThread::msleep(10);
                    }
                } catch (const std::exception& e) {
                    // The error is kept as text and checked on the main thread, because QtTest
                    // checks are not meant to fail from a worker thread.
                    thirdError = exceptionText(e);
                }
            }));
            third->start();
            // Waits for the third desk's first write, so its writes start before the opening.
            QVERIFY(QTest::qWaitFor([&] { return writes > 0; }, 5000));
        }

        QElapsedTimer timer;
        timer.start();
        dbp.richtige_db();
        const qint64 opening = timer.elapsed();
        opened = true;
        // Under 1 s against a 10 s lock wait: the opening left the index for later instead of
        // waiting for the writer.
        QVERIFY2(opening < 1000, qPrintable(QStringLiteral("the opening took %1 ms").arg(opening)));
        QVERIFY(prompter.verify());
        // The index is still missing. This desk counts only the committed SID 2, not the other
        // desk's uncommitted SID 1.
        QVERIFY(!schemaIndexesIn(tdb.db()).contains(index));
        QCOMPARE(scalar(dbp.ADOConnection1(), QStringLiteral("SELECT COUNT(*) FROM Spielerdaten")).toInt(), 1);
        if (third) {
            third->wait();
            // The third desk ran without error, and none of its writes took 500 ms or more.
            QCOMPARE(thirdError, QString());
            QVERIFY2(longestWrite < 500, qPrintable(QStringLiteral("a write of the third desk took %1 ms")
                                                        .arg(qint64(longestWrite))));
        }

        // Opened again once the other desk is done, it gets the index.
        writing->commit();
        // With the writer done, the second opening builds the index and sees both rows.
        writing.reset();
        dbp.richtige_db();
        QCOMPARE(schemaIndexesIn(tdb.db()), allSchemaIndexes());
        QCOMPARE(scalar(dbp.ADOConnection1(), QStringLiteral("SELECT COUNT(*) FROM Spielerdaten")).toInt(), 2);
    }

    void cascadeUnderFaultInjection_data() { addBackendColumn(); addBackendRows(); }
    void cascadeUnderFaultInjection()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Two tournaments with two classes each, KIDs 10 and 11 for TID 1 and 20 and 21 for TID 2.
        // Each class has a row in five tables keyed by TID and KID, and one group.
        for (int t = 1; t <= 2; ++t) {
            insertRow(db, QStringLiteral("Turnierdaten"), {{"TID", t}});
            for (int k = 0; k < 2; ++k) {
                const int kid = t * 10 + k;
                for (const char* name : {"Turnierklassen", "Spielplan", "Teams", "Teamspiele", "Platten1"})
                    insertRow(db, QString::fromLatin1(name), {{"TID", t}, {"KID", kid}, {"MID", kid}});
                insertRow(db, QStringLiteral("Gruppen"), {{"KID", kid}});
            }
        }
        int runs = 0;
        const QString failure = checkAtomic(db, [&] { deleteTournament(db, 1); }, {}, {}, &runs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // 7 + 1 + 1 + 24 + 1 = 34 runs. The two classes of tournament 1 cost 12 each, so the count
        // pins the statements the cascade issues.
        QCOMPARE(runs, 7 + 1 + 1 + 2 * 12 + 1); // deletes by TID, Import, the class list, 12 per class, the run that completes
        // Tournament 1's classes are gone and tournament 2's two remain, so the cascade stayed
        // within TID 1.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Turnierklassen WHERE TID=1")).toInt(), 0);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Turnierklassen WHERE TID=2")).toInt(), 2);
    }

    // A file that cannot serve as the tournament database is refused when it is
    // opened, with the reason in German, and is never created or changed.
    void unusableFilesAreRefusedOnOpening_data()
    {
        QTest::addColumn<QString>("file");
        // %1 in a message is filled with the file's path in the test.
        QTest::addColumn<QString>("message"); // %1: the file
        QTest::newRow("missing") << s("missing") << s("Die Datei \"%1\" ist nicht vorhanden.");
        QTest::newRow("not a database") << s("garbage") << s("Die Datei \"%1\" ist keine SQLite-Datenbank.");
        QTest::newRow("read-only file")
            << s("read-only file") << s("Die Datenbankdatei ist schreibgeschützt; Brackwell kann in ihr nicht speichern.");
        QTest::newRow("read-only folder")
            << s("read-only folder")
            << s("Der Ordner der Datenbankdatei ist schreibgeschützt; Brackwell kann in der Datei nicht speichern.");
    }
    void unusableFilesAreRefusedOnOpening()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(s("turnier_db.sqlite"));
        // "garbage" is 4096 bytes of 'x', which is not a SQLite file. "missing" writes no file.
        // Both read-only cases start from a prepared, valid file.
        if (file == s("garbage")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (file != s("missing")) {
            prepareSqliteFile(path);
        }
        // The bytes before the attempt (empty for a missing file) show afterwards that nothing was
        // written.
        const QByteArray before = readFile(path);
        std::unique_ptr<ReadOnly> readOnly;
        if (file.startsWith(s("read-only"))) {
            // ReadOnly makes either the file or its folder read-only for as long as it lives.
            // Where that cannot be done, the row is skipped.
            readOnly = std::make_unique<ReadOnly>(file == s("read-only file") ? path : dir.path());
            if (!readOnly->ready())
                QSKIP("Cannot make a file read-only here");
        }
        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        dbp.accessDB = true;
        dbp.dbPfad = path;
        try {
            dbp.db_verbinden(kServerCatalog);
            QFAIL("the file was opened");
        } catch (const DbError& e) {
            // Only messages with %1 are given the path.
            QCOMPARE(e.message(), message.contains(s("%1")) ? message.arg(path) : message);
        }
        QVERIFY(!dbp.isConnected());
        // The attempt creates no file where none was.
        QCOMPARE(QFile::exists(path), file != s("missing"));
        QCOMPARE(readFile(path), before);
        // Writable again, the file opens.
        if (readOnly) {
            // Destroying ReadOnly makes the target writable again, and the same settings now
            // connect.
            readOnly.reset();
            dbp.db_verbinden(kServerCatalog);
            QVERIFY(dbp.isConnected());
        }
    }

    void emptyFileIsAWrongDatabase()
    {
        // A version-6 SQLite file with no content. It opens, but richtige_db throws DbError rather
        // than AppError.
        TestDatabase tdb(Backend::SQLite, 6, TestDatabase::Content::Empty);
        if (!tdb.ready())
            return;
        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        choose(dbp, tdb);
        dbp.db_verbinden(kServerCatalog);
        QVERIFY(dbp.isConnected());
        QVERIFY_THROWS_EXCEPTION(DbError, dbp.richtige_db()); // no table Einstellungen
    }

    void unreachableServerFailsWithinTheTimeout()
    {
        // A server that takes the connection and never answers: only the connect
        // timeout ends the wait, the shortest libpq allows here.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        // Two seconds, against the 9 s bound below, leaves room for slow machines while still
        // proving the timeout ended the wait.
        dbp.waits.connectSeconds = 2;
        dbp.accessDB = false;
        // The listener's port on the loopback address, in the "host:port" form forServer splits.
        dbp.serverName = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
        QElapsedTimer timer;
        timer.start();
        try {
            dbp.db_verbinden(kServerCatalog);
            QFAIL("connecting to a silent server must fail");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Der Datenbankserver \"127.0.0.1\" hat nicht innerhalb von "
                                                           "2 Sekunden geantwortet (Zeitüberschreitung).\r")),
                     qPrintable(e.message()));
        }
        QVERIFY2(timer.elapsed() < 9000, "the connect timeout did not end the wait");
        QVERIFY(!dbp.isConnected());
    }

    void candidateReplacesTheConnectionOnlyWhenAdopted_data() { addBackendColumn(); addBackendRows(); }
    void candidateReplacesTheConnectionOnlyWhenAdopted()
    {
        QFETCH(Backend, backend);
        TestDatabase first(backend);
        // The candidate is always SQLite, so adopting it also switches a server-backed module to a
        // file.
        TestDatabase second(Backend::SQLite);
        if (!first.ready() || !second.ready())
            return;
        insertRow(first.db(), QStringLiteral("Turnierdaten"), {{"TID", 1}, {"turniername", "Erstes"}});
        insertRow(second.db(), QStringLiteral("Turnierdaten"), {{"TID", 1}, {"turniername", "Zweites"}});
        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        choose(dbp, first);
        dbp.db_verbinden(catalogOf(first));
        const QString name = QStringLiteral("SELECT turniername FROM Turnierdaten");

        // Probing another database, e.g. to list its tournaments or to import from it.
        const DatabaseLocation other{true, second.sqlitePath(), QString()};
        // openCandidate gives a connection of its own. Checking and reading it must leave dbp's
        // connection, its queries and accessDB untouched.
        ScopedConnection candidate = dbp.openCandidate(other, kServerCatalog);
        dbp.richtige_db(candidate.db());
        QCOMPARE(scalar(candidate.db(), name).toString(), QStringLiteral("Zweites"));
        QCOMPARE(dbp.query(name).next(), true);
        QCOMPARE(scalar(dbp.ADOConnection1(), name).toString(), QStringLiteral("Erstes"));
        QCOMPARE(dbp.accessDB, backend == Backend::SQLite);

        // A failed connect keeps the open database.
        dbp.accessDB = true;
        dbp.dbPfad = second.sqlitePath() + QStringLiteral(".fehlt");
        QVERIFY_THROWS_EXCEPTION(DbError, dbp.db_verbinden(kServerCatalog));
        QCOMPARE(scalar(dbp.ADOConnection1(), name).toString(), QStringLiteral("Erstes"));

        const QString previous = dbp.ADOConnection1().connectionName();
        // adopt takes the candidate over. The scoped handle is emptied, the previous named
        // connection is removed from QSqlDatabase's registry, and accessDB and dbPfad follow the
        // new location.
        dbp.adopt(std::move(candidate), other);
        QVERIFY(candidate.isNull());
        QVERIFY(!QSqlDatabase::contains(previous));
        QCOMPARE(scalar(dbp.ADOConnection1(), name).toString(), QStringLiteral("Zweites"));
        QVERIFY(dbp.accessDB);
        QCOMPARE(dbp.dbPfad, second.sqlitePath());
        dbp.close();
        QVERIFY(!dbp.isConnected());
    }

    void computerNameIsThisHost()
    {
        // A fresh data module starts in server mode, with this host's name as its server.
        QVERIFY(!Tdb_procedures::ComputerName().isEmpty());
        FakePrompter prompter;
        Tdb_procedures dbp(prompter);
        QCOMPARE(dbp.serverName, Tdb_procedures::ComputerName());
        QVERIFY(!dbp.accessDB);
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
