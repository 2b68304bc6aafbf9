// The tournament database as prepared from the schema: structure and column
// order on both backends and in every structure version, the KO_System rows, the
// key helper (also under concurrent desks), the two delete cascades with their
// rollback, the stored forms of dates and yes/no values, integer values written
// into a statement, and brackwell-mkdb.
#include "data/cascades.h"
#include "data/concurrency.h"
#include "data/connection.h"
#include "data/dbvalue.h"
#include "data/faultinjection.h"
#include "data/keys.h"
#include "data/kosystem.h"
#include "data/preparation.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "support/tempprogramfolder.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <limits>

using namespace bw;
using namespace bw::test;

namespace {

// Wraps scalar() for counts and single integers. A Null result, such as MAX over an empty table,
// reads as 0 through QVariant::toInt.
int count(const QSqlDatabase& db, const QString& sql, const SqlParams& params = {})
{
    return scalar(db, sql, params).toInt();
}

// SHA-256 of the whole file's bytes. The mkdb slot uses it to show that a later run left the file
// byte for byte as it was. A file that can't be opened for reading gives an empty array.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Makes every DELETE on a table fail inside the database itself.
void breakDeletesOn(const QSqlDatabase& db, const QString& table)
{
    // SQLite only has row triggers, and RAISE(ABORT) fails the DELETE statement and undoes its
    // changes. PostgreSQL needs a trigger function first. In both cases the error fires only when
    // a row is actually deleted, so the table must hold a row that the cascade removes, which
    // seedTournament provides.
    if (backendOf(db) == Backend::SQLite) {
        execute(db, QStringLiteral("CREATE TRIGGER fault BEFORE DELETE ON %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'eingeschleuster Fehler'); END")
                        .arg(table));
    } else {
        // Both the function and the trigger are called fault. A database gets this once per slot,
        // right after seeding.
        execute(db, QStringLiteral("CREATE FUNCTION fault() RETURNS trigger AS $$ BEGIN "
                                   "RAISE EXCEPTION 'eingeschleuster Fehler'; END $$ LANGUAGE plpgsql"));
        // FOR EACH ROW makes the trigger fire per deleted row, matching the SQLite trigger above.
        // A DELETE that matches nothing still succeeds.
        execute(db, QStringLiteral("CREATE TRIGGER fault BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION fault()")
                        .arg(table));
    }
}

// A tournament with two classes and a row in every table that hangs off it.
void seedTournament(const QSqlDatabase& db, int tid, int firstKid, int firstSid)
{
    // Worked count for one tournament: 3 rows keyed by TID, plus 17 rows per class
    // (Turnierklassen, Spielerdaten, Spieler_im_turnier, Schiri, Schiri_im_turnier, Teams, the 4
    // tables of the first inner loop, the 6 KID-only tables and Import). That makes 3 + 2 × 17 =
    // 37 rows. rowsOfTournament leaves out the 2 Import rows and so reports 35.
    const QVariantMap t{{QStringLiteral("TID"), tid}};
    insertRow(db, QStringLiteral("Turnierdaten"), t);
    // Version is written as Null, so this tournament's settings row never carries the structure
    // version. That version lives in the row with TID -999, which the delete checks expect to
    // survive.
    insertRow(db, QStringLiteral("Einstellungen"), {{QStringLiteral("TID"), tid}, {QStringLiteral("version"), QVariant()}});
    insertRow(db, QStringLiteral("Altersklasse"), t);
    for (int i = 0; i < 2; ++i) {
        // The caller picks disjoint ranges, for example classes 10/11 with ids 100/101 and classes
        // 20/21 with ids 200/201. Rows of two seeded tournaments then never share a key.
        const int kid = firstKid + i;
        const int sid = firstSid + i;
        const QVariantMap tk{{QStringLiteral("TID"), tid}, {QStringLiteral("KID"), kid}};
        insertRow(db, QStringLiteral("Turnierklassen"), tk);
        // Spielerdaten and Schiri get only TID and their own key. rowsOfClass does not count them,
        // and deleteClass leaves them in place.
        insertRow(db, QStringLiteral("Spielerdaten"), {{QStringLiteral("TID"), tid}, {QStringLiteral("SID"), sid}});
        insertRow(db, QStringLiteral("Spieler_im_turnier"), {{QStringLiteral("TID"), tid}, {QStringLiteral("KID"), kid}, {QStringLiteral("SID"), sid}});
        insertRow(db, QStringLiteral("Schiri"), {{QStringLiteral("TID"), tid}, {QStringLiteral("SCHIRIID"), sid}});
        insertRow(db, QStringLiteral("Schiri_im_turnier"), {{QStringLiteral("TID"), tid}, {QStringLiteral("KID"), kid}, {QStringLiteral("SCHIRIID"), sid}});
        insertRow(db, QStringLiteral("Teams"), {{QStringLiteral("TID"), tid}, {QStringLiteral("KID"), kid}, {QStringLiteral("MID"), sid}});
        // These four tables get both TID and KID, so rowsOfTournament finds them by TID.
        for (const char* name : {"Platten1", "Teamsystem", "Spielplan", "Teamspiele"})
            insertRow(db, QString::fromLatin1(name), tk);
        // These tables get only KID. rowsOfTournament reaches them through the subquery on
        // Turnierklassen, which is why the Turnierklassen row must exist.
        for (const char* name : {"Platten", "Doppelpartner", "Gruppeneinstellungen", "Gesetzt", "Gruppen", "Tabellen"})
            insertRow(db, QString::fromLatin1(name), {{QStringLiteral("KID"), kid}});
        // Import gets a KID too, but both row-listing helpers leave Import out. The delete slot
        // checks Import by a plain count instead.
        insertRow(db, QStringLiteral("Import"), {{QStringLiteral("KID"), kid}});
    }
}

// The rows of the schema tables that belong to a tournament (by TID or by its classes).
QStringList rowsOfTournament(const QSqlDatabase& db, int tid)
{
    // Each matching row adds its table's name once, so the list records both how many rows there
    // are and where they sit. Two lists compare equal only when every table kept the same number
    // of the tournament's rows. Row contents are not compared.
    QStringList rows;
    for (const TableDef& t : schemaTables()) {
        QString where;
        // TID takes precedence. Only tables without a TID column fall back to the class link.
        if (t.column(QStringLiteral("TID")))
            where = QStringLiteral("TID=:id");
        else if (t.column(QStringLiteral("KID")) && t.name != QLatin1String("Import"))
            where = QStringLiteral("KID IN (SELECT KID FROM Turnierklassen WHERE TID=:id)");
        // Tables with neither column, such as KO_System, belong to no tournament and are skipped.
        if (where.isEmpty())
            continue;
        // The same :id feeds both the plain condition and the subquery form.
        QSqlQuery q = execute(db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(t.name, where), {{QStringLiteral("id"), tid}});
        while (q.next())
            rows << t.name;
    }
    return rows;
}

QStringList rowsOfClass(const QSqlDatabase& db, int kid)
{
    // Only tables with a KID column count, and Import is again left out. For one seeded class this
    // gives the 14 rows inserted with that kid in the class loop. Spielerdaten and Schiri are not
    // among them.
    QStringList rows;
    for (const TableDef& t : schemaTables()) {
        if (!t.column(QStringLiteral("KID")) || t.name == QLatin1String("Import"))
            continue;
        QSqlQuery q = execute(db, QStringLiteral("SELECT * FROM %1 WHERE KID=:id").arg(t.name), {{QStringLiteral("id"), kid}});
        while (q.next())
            rows << t.name;
    }
    return rows;
}

QString mkdbPath()
{
    // The mkdb program is taken from the build's program folder, not from the temporary folder the
    // slots create.
    return TempProgramFolder::buildProgramDir() + QStringLiteral("/brackwell-mkdb");
}

} // namespace

// Each slot builds its own database through TestDatabase and returns at once, without a check,
// when tdb.ready() is false. Slots with a _data twin run once per data row, and most of them read
// the backend from the row. The other slots name their backend themselves.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    // addBackendColumn supplies the "backend" column that QFETCH reads below. addBackendRows fills
    // the rows, so the same body runs against each backend it adds.
    void freshDatabaseHasTheColumnsInOrder_data() { addBackendColumn(); addBackendRows(); }
    void freshDatabaseHasTheColumnsInOrder()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // verifyStructure returns one line per difference from the current structure. An empty
        // list means the live tables match.
        QCOMPARE(verifyStructure(db), QStringList());

        // Expected column count per table, 21 tables in all.
        const QMap<QString, int> widths{
            {"Turnierdaten", 30}, {"Einstellungen", 6}, {"Turnierklassen", 20}, {"Altersklasse", 6},
            {"Platten1", 3}, {"Platten", 4}, {"Spielerdaten", 20}, {"Spieler_im_turnier", 4},
            {"Doppelpartner", 4}, {"Schiri", 13}, {"Schiri_im_turnier", 3}, {"Teamsystem", 23},
            {"Teams", 16}, {"Gruppeneinstellungen", 18}, {"Gesetzt", 4}, {"Gruppen", 10},
            {"Tabellen", 18}, {"Spielplan", 51}, {"Teamspiele", 47}, {"Import", 5}, {"KO_System", 3}};
        // A table added to schemaTables without an entry here makes the sizes differ. For such a
        // table, value() would also give 0.
        QCOMPARE(qsizetype(schemaTables().size()), widths.size());
        for (const TableDef& t : schemaTables()) {
            // liveColumns lists the columns in the order the database stores them.
            const QStringList live = liveColumns(db, t.name);
            QCOMPARE(live.size(), widths.value(t.name));
            const QStringList expected = columnNames(t.name);
            // Names are compared case-insensitively because PostgreSQL folds unquoted identifiers
            // to lower case. The order, though, must match exactly.
            for (qsizetype i = 0; i < live.size(); ++i)
                QCOMPARE(live[i].toLower(), expected[i].toLower());
        }
        // Spot checks of the order that inserts depend on.
        const QStringList spieler = liveColumns(db, QStringLiteral("Spielerdaten"));
        // Index 12 is the 13th column, counted from 0.
        QCOMPARE(spieler.at(12).toLower(), QStringLiteral("bezahlt"));
        QCOMPARE(spieler.at(19).toLower(), QStringLiteral("livespielerid"));
        // In both Spielplan and Teamspiele the TID column sits far from the front, at index 50 and
        // 34.
        QCOMPARE(liveColumns(db, QStringLiteral("Spielplan")).at(50).toLower(), QStringLiteral("tid"));
        QCOMPARE(liveColumns(db, QStringLiteral("Teamspiele")).at(34).toLower(), QStringLiteral("tid"));

        // The settings row with TID -999 carries the structure version. A fresh database is at 6,
        // the same as the mkdb slot's server check.
        QCOMPARE(count(db, QStringLiteral("SELECT version FROM Einstellungen WHERE TID=-999")), 6);
        // Only that one settings row exists in a fresh database, and no tournament.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Einstellungen")), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten")), 0);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM KO_System")), int(koSystemRows().size()));
        // The stored KO_System rows, read back per bracket size, must equal what seedPositions
        // computes, from the smallest bracket up to 1024.
        for (const int size : {2, 8, 256, 1024})
            QCOMPARE(readSeedPositions(db, size), seedPositions(size));
        // 12 is no power of two, so no stored rows exist and the result is empty rather than an
        // error.
        QVERIFY(readSeedPositions(db, 12).empty());
    }

    void olderStructureVersions_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("version");
        // Every structure version from the oldest to the current one is tried on both backends.
        for (int v = kOldestStructureVersion; v <= kCurrentStructureVersion; ++v) {
            QTest::addRow("sqlite-%d", v) << Backend::SQLite << v;
            QTest::addRow("postgresql-%d", v) << Backend::PostgreSQL << v;
        }
    }
    void olderStructureVersions()
    {
        QFETCH(Backend, backend);
        QFETCH(int, version);
        // The second argument builds the database in that older structure.
        TestDatabase tdb(backend, version);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        QCOMPARE(verifyStructure(db, version), QStringList());
        // Checked against the current structure, the list is empty only for the current version.
        QCOMPARE(verifyStructure(db).isEmpty(), version == kCurrentStructureVersion);
        QCOMPARE(count(db, QStringLiteral("SELECT version FROM Einstellungen WHERE TID=-999")), version);
        // Case-insensitive, because the backends differ in the case of the names they report.
        const auto has = [&](const char* t, const char* c) {
            return liveColumns(db, QString::fromLatin1(t)).contains(QString::fromLatin1(c), Qt::CaseInsensitive);
        };
        // klassen in Import appears from version 3 on.
        QCOMPARE(has("Import", "klassen"), version >= 3);
        QCOMPARE(has("Spielerdaten", "spielstaerke"), version >= 4);
        QCOMPARE(has("Turnierklassen", "nachgebuehr"), version >= 4);
        // gemeldet moved at version 5: it leaves Spielerdaten and appears in Spieler_im_turnier.
        // Version 4 therefore has it only in Spielerdaten.
        QCOMPARE(has("Spielerdaten", "gemeldet"), version <= 4);
        QCOMPARE(has("Spieler_im_turnier", "gemeldet"), version >= 5);
        // LiveID in Turnierdaten exists from version 6, the current one.
        QCOMPARE(has("Turnierdaten", "LiveID"), version >= 6);
    }

    void verifierNamesTheDifferences()
    {
        // Content::Empty starts from a file without tables. Only the tables created below exist.
        TestDatabase tdb(Backend::SQLite, kCurrentStructureVersion, TestDatabase::Content::Empty);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // The filter works on the statement text. Any statement that mentions Import or KO_System
        // is skipped, and Gesetzt is matched only as "TABLE Gesetzt".
        for (const QString& statement : createStatements(Backend::SQLite)) {
            if (!statement.contains(QLatin1String("Import")) && !statement.contains(QLatin1String("KO_System"))
                && !statement.contains(QLatin1String("TABLE Gesetzt")))
                execute(db, statement);
        }
        // The table name is lower case and so is NACHNAME's. Neither is reported below, because
        // the verifier matches names without regard to case. KID and vorname are swapped, and the
        // report numbers their positions from 1: column 2 holds KID, column 3 holds vorname.
        execute(db, QStringLiteral("CREATE TABLE import (NACHNAME TEXT, KID INTEGER, vorname TEXT, verein TEXT, klassen TEXT)"));
        // The first four columns match, and the fifth, extra, is reported as surplus.
        execute(db, QStringLiteral("CREATE TABLE Gesetzt (KID INTEGER, position INTEGER, SID INTEGER, partner_SID INTEGER, extra INTEGER)"));
        const QStringList differences = verifyStructure(db);
        // A missing table is reported once, without a line for each of its columns.
        QCOMPARE(differences,
                 QStringList({QStringLiteral("Tabelle Gesetzt: überzählige Spalte extra"),
                              QStringLiteral("Tabelle Import, Spalte 2: KID statt vorname"),
                              QStringLiteral("Tabelle Import, Spalte 3: vorname statt KID"),
                              QStringLiteral("Tabelle KO_System fehlt")}));
    }

    void koSystemSpreadsTheSeeds()
    {
        // Only powers of two, from 2 up to the largest bracket, are checked.
        for (int n = 2; n <= kLargestBracket; n *= 2) {
            // pos[s-1] is the slot of seed s, so half the bracket's slots hold seeds.
            const std::vector<int> pos = seedPositions(n);
            QCOMPARE(int(pos.size()), n / 2);
            QSet<int> places, matches;
            for (int p : pos) {
                // Slots run from 1 to n.
                QVERIFY(p >= 1 && p <= n);
                places.insert(p);
                matches.insert((p - 1) / 2); // slots 2m+1 and 2m+2 meet in the first round
            }
            // No two seeds share a slot.
            QCOMPARE(int(places.size()), n / 2);
            // No two seeds share a first-round match.
            QCOMPARE(int(matches.size()), n / 2);
            QCOMPARE(pos[0], 1);
            // Seed 2 sits in the last slot, opposite seed 1.
            if (n >= 4)
                QCOMPARE(pos[1], n);
            if (n >= 8) {
                // For n = 16, seeds 3 and 4 take slots 9 and 8, just across the middle of the
                // bracket, as the full vector at the end shows.
                QCOMPARE(pos[2], n / 2 + 1);
                QCOMPARE(pos[3], n / 2);
            }
            // Seeds 1..2^j sit one in each of the 2^j segments, and seed s meets
            // seed 2^j + 1 - s at the latest when 2^j players are left.
            for (int segments = 2; segments <= n / 2; segments *= 2) {
                // Worked example for n = 16 and segments = 4: size = 4, and seeds 1–4 at slots 1,
                // 16, 9, 8 fall into segments 0, 3, 2, 1, all distinct.
                const int size = n / segments;
                QSet<int> used;
                for (int s = 1; s <= segments; ++s)
                    used.insert((pos[size_t(s - 1)] - 1) / size);
                QCOMPARE(int(used.size()), segments);
                for (int s = 1; s <= segments / 2; ++s) {
                    // o is the partner seed of s at this depth. For 4 segments, seed 1 pairs with
                    // seed 4 and seed 2 with seed 3.
                    const int o = segments + 1 - s;
                    // In the n = 16 example, seeds 1 and 4 at slots 1 and 8 both give (p - 1) / 8
                    // = 0. Seeds 2 and 3 at slots 16 and 9 both give 1. Each pair shares a half of
                    // double the segment size.
                    QCOMPARE((pos[size_t(s - 1)] - 1) / (2 * size), (pos[size_t(o - 1)] - 1) / (2 * size));
                }
            }
        }
        // The complete placement for 16 players, which pins down the order, not just the
        // properties above.
        QCOMPARE(seedPositions(16), std::vector<int>({1, 16, 9, 8, 5, 12, 13, 4}));
    }

    void koSystemRowsAreStored_data() { addBackendColumn(); addBackendRows(); }
    void koSystemRowsAreStored()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        // The ORDER BY must yield the rows in the order koSystemRows lists them, or the row-by-row
        // comparison fails.
        QSqlQuery q = execute(tdb.db(), QStringLiteral("SELECT * FROM KO_System ORDER BY spieler, gesetzt"));
        for (const KoSystemRow& row : koSystemRows()) {
            QVERIFY(q.next());
            QCOMPARE(q.value(QStringLiteral("spieler")).toInt(), row.spieler);
            QCOMPARE(q.value(QStringLiteral("gesetzt")).toInt(), row.gesetzt);
            QCOMPARE(q.value(QStringLiteral("position")).toInt(), row.position);
        }
        // The table holds no rows beyond the computed ones.
        QVERIFY(!q.next());
    }

    void keysAreLargestPlusOne_data() { addBackendColumn(); addBackendRows(); }
    void keysAreLargestPlusOne()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Each table is mapped to the key column nextKey fills.
        const QMap<QString, QString> keyed{{"Turnierdaten", "TID"}, {"Turnierklassen", "KID"},
                                           {"Spielerdaten", "SID"}, {"Schiri", "SCHIRIID"}, {"Teams", "MID"}};
        for (auto it = keyed.cbegin(); it != keyed.cend(); ++it) {
            // nextKey refuses outside a transaction, as the end of this slot shows, so each table
            // gets its own transaction.
            Transaction transaction(db);
            // An empty table starts at 1.
            QCOMPARE(nextKey(db, it.key()), 1);
            // Across tournaments: the maximum of the whole table counts.
            insertRow(db, it.key(), {{it.value(), 7}, {"TID", it.value() == "TID" ? 7 : 1}});
            insertRow(db, it.key(), {{it.value(), 3}, {"TID", it.value() == "TID" ? 3 : 2}});
            // max(7, 3) + 1 = 8.
            QCOMPARE(nextKey(db, it.key()), 8);
            // A deleted key comes back only when it was the largest.
            execute(db, QStringLiteral("DELETE FROM %1 WHERE %2=3").arg(it.key(), it.value()));
            // Removing 3 leaves 7 as the largest, so the answer is still 8 and the gap at 3 is not
            // reused.
            QCOMPARE(nextKey(db, it.key()), 8);
            execute(db, QStringLiteral("DELETE FROM %1 WHERE %2=7").arg(it.key(), it.value()));
            // Removing 7 empties the table, and the count starts over at 1.
            QCOMPARE(nextKey(db, it.key()), 1);
            transaction.commit();
        }
        // Outside a transaction the key could be taken twice: refused.
        QVERIFY_THROWS_EXCEPTION(AppError, nextKey(db, QStringLiteral("Spielerdaten")));
        // Platten, which has no entry in keyed, is refused the same way here. The call also sits
        // outside any transaction.
        QVERIFY_THROWS_EXCEPTION(AppError, nextKey(db, QStringLiteral("Platten")));
    }

    void racingDesksGetDistinctKeys_data() { addBackendColumn(); addBackendRows(); }
    void racingDesksGetDistinctKeys()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        // 4 × 25 = 100 keys are taken in all.
        constexpr int desks = 4, players = 25;
        // The counter is atomic because every thread may add to it.
        std::atomic<int> failures{0};
        QString firstError;
        QList<QThread*> threads;
        for (int d = 0; d < desks; ++d) {
            // Each thread opens its own named connection, because a Qt database connection may
            // only be used from the thread that made it.
            threads << QThread::create([&, d] {
                const QString name = uniqueConnectionName(QStringLiteral("desk"));
                try {
                    ScopedConnection desk(backend == Backend::SQLite ? openSqlite(tdb.sqlitePath(), name)
                                                                     : tdb.pg()->open(name));
                    for (int i = 0; i < players; ++i) {
                        // One transaction per player: nextKey reads the maximum, and insertRow
                        // uses it before the commit.
                        Transaction transaction(desk.db());
                        const int sid = nextKey(desk.db(), QStringLiteral("Spielerdaten"));
                        // Yielding between the read and the insert widens the window in which
                        // another desk could read the same maximum.
                        QThread::yieldCurrentThread();
                        insertRow(desk.db(), QStringLiteral("Spielerdaten"), {{"SID", sid}, {"TID", d + 1}});
                        transaction.commit();
                    }
                } catch (const std::exception& e) {
                    // Only the thread that raises the counter from 0 writes firstError, so one
                    // message is kept. The others only count.
                    if (failures++ == 0)
                        firstError = QString::fromUtf8(e.what());
                }
            });
        }
        // All threads start before any is waited for, so the desks actually overlap.
        for (QThread* t : threads)
            t->start();
        for (QThread* t : threads) {
            t->wait();
            // QThread::create hands over an object the caller must delete, and that happens only
            // once the thread has finished.
            delete t;
        }
        QVERIFY2(failures == 0, qPrintable(firstError));
        // 100 distinct SIDs mean no key was handed out twice.
        QCOMPARE(count(tdb.db(), QStringLiteral("SELECT COUNT(DISTINCT SID) FROM Spielerdaten")), desks * players);
        // Together with the count, a maximum of 100 means the keys are exactly 1..100. Every desk
        // got max + 1 with no gap.
        QCOMPARE(count(tdb.db(), QStringLiteral("SELECT MAX(SID) FROM Spielerdaten")), desks * players);
    }

    void nestedTransactionsJoinTheOuter_data() { addBackendColumn(); addBackendRows(); }
    void nestedTransactionsJoinTheOuter()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        {
            // The inner Transaction on the same connection joins the outer one. Its commit does
            // not end the action, and the outer commit stores both rows.
            Transaction outer(db);
            insertRow(db, QStringLiteral("Turnierdaten"), {{"TID", 1}});
            {
                // TID 2 becomes visible to other connections only once the outer level commits.
                Transaction inner(db);
                insertRow(db, QStringLiteral("Turnierdaten"), {{"TID", 2}});
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten")), 2);
        // An inner level that ends without commit (an exception passed through it)
        // undoes the whole action, even if the outer level tries to commit.
        {
            Transaction outer(db);
            insertRow(db, QStringLiteral("Turnierdaten"), {{"TID", 3}});
            try {
                // The inner level is destroyed by the exception without a commit.
                Transaction inner(db);
                insertRow(db, QStringLiteral("Turnierdaten"), {{"TID", 4}});
                throw AppError(QStringLiteral("abgebrochen"));
            } catch (const AppError&) {
            }
            // The outer commit is refused with DbError, and TID 3 goes as well as TID 4.
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        // Only TIDs 1 and 2 remain from the first block.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten")), 2);
        // The failed commit leaves no transaction open on the connection.
        QVERIFY(!Transaction::active(db));
    }

    // Writes whose results nobody reads go together, on a server with the
    // transaction's next statement or with its COMMIT (prepared there, a text
    // once however often it comes): a read after them sees them, and one that
    // fails -- at that read or at the commit, also as the server first reads
    // its text -- fails the action with the database's message, and the
    // action keeps nothing.
    void writesTogetherStayInTheirTransaction_data() { addBackendColumn(); addBackendRows(); }
    void writesTogetherStayInTheirTransaction()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // A temporary table is visible only to this connection and disappears with it.
        execute(db, QStringLiteral("CREATE TEMPORARY TABLE notes (k INTEGER PRIMARY KEY, n INTEGER)"));
        execute(db, QStringLiteral("INSERT INTO notes (k, n) VALUES (1, 0)"));
        // add raises n by 5. taken inserts key 1, which already exists, and so breaks the primary
        // key. unknown names a column that does not exist.
        const Statement add{QStringLiteral("UPDATE notes SET n=n+:d WHERE k=1"), {{"d", 5}}};
        const Statement taken{QStringLiteral("INSERT INTO notes (k, n) VALUES (:k, 0)"), {{"k", 1}}};
        const Statement unknown{QStringLiteral("UPDATE notes SET nothere=:d WHERE k=1"), {{"d", 1}}};
        // One scenario per row. Each starts from n = 0 and runs as one inTransaction call.
        struct Case {
            const char* name;
            bool afterAWrite; // the transaction reached the server before them
            QList<Statement> writes;
            bool readAfter;
            bool fails;
            int stored;           // n afterwards
            const char* mentions; // the failure's message
        };
        // Worked values: "after a write" gives 1 + 5 + 5 = 11, "first of the transaction" 5, "seen
        // by a read" 1 + 5 = 6, and "the same again" 3 × 5 = 15. Every failing case stores 0,
        // because the +1 of the opening write is undone as well. The two cases after the refused
        // ones show that a failed text does not spoil later runs on the connection.
        const QList<Case> cases{
            {"after a write, with the commit", true, {add, add}, false, false, 11, ""},
            {"first of the transaction, with the commit", false, {add}, false, false, 5, ""},
            {"seen by a read after them", true, {add}, true, false, 6, ""},
            {"failing at the commit", true, {add, taken}, false, true, 0, "notes"},
            {"failing as the first, at the commit", false, {taken}, false, true, 0, "notes"},
            {"failing at the read after them", true, {add, taken}, true, true, 0, "notes"},
            {"refused as the server reads it, at the commit", true, {add, unknown, add}, false, true, 0, "nothere"},
            {"refused again, at the commit", true, {unknown}, false, true, 0, "nothere"},
            {"after those refused, with the commit", true, {add, taken}, false, true, 0, "notes"},
            {"the same again, stored", false, {add, add, add}, false, false, 15, ""},
        };
        for (const Case& c : cases) {
            // The reset runs outside any transaction, so it stays whatever the case does.
            execute(db, QStringLiteral("UPDATE notes SET n=0 WHERE k=1"));
            int seen = -1;
            bool failed = false;
            try {
                inTransaction(db, [&] {
                    // This opening write makes the transaction reach the server before the listed
                    // writes.
                    if (c.afterAWrite)
                        execute(db, QStringLiteral("UPDATE notes SET n=n+1 WHERE k=1"));
                    // executeAll may hold these writes until a later statement or the commit,
                    // which is why a failure can surface at the read or at the commit.
                    executeAll(db, c.writes);
                    if (c.readAfter)
                        seen = scalar(db, QStringLiteral("SELECT n FROM notes WHERE k=1")).toInt();
                });
            } catch (const DbError& e) {
                failed = true;
                // A statement error is Kind::Other, not a lost connection, and the message names
                // the table or the column involved.
                QCOMPARE(e.kind(), DbError::Kind::Other);
                QVERIFY2(e.message().contains(QLatin1String(c.mentions)), qPrintable(e.message()));
            }
            QVERIFY2(failed == c.fails, c.name);
            QVERIFY2(!Transaction::active(db), c.name);
            // Reads the stored n after the action, so a rolled-back case must show 0.
            QVERIFY2(scalar(db, QStringLiteral("SELECT n FROM notes WHERE k=1")).toInt() == c.stored, c.name);
            // A failed taken insert must not have left a second row behind.
            QVERIFY2(count(db, QStringLiteral("SELECT COUNT(*) FROM notes")) == 1, c.name);
            // The read inside the action saw the pending add, so it equals the stored value.
            if (c.readAfter && !c.fails)
                QVERIFY2(seen == c.stored, c.name);
        }
    }

    // Reads made once a transaction commits go with its COMMIT on a server,
    // in the same round trip, and run just before it in a file; they see what
    // it committed. When the commit fails nothing is read and nothing kept,
    // and when a read fails the commit stands and the caller reads for itself.
    void readsWithTheCommit_data() { addBackendColumn(); addBackendRows(); }
    void readsWithTheCommit()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        execute(db, QStringLiteral("CREATE TEMPORARY TABLE notes (k INTEGER PRIMARY KEY, n INTEGER)"));
        execute(db, QStringLiteral("INSERT INTO notes (k, n) VALUES (1, 0)"));
        const Statement add{QStringLiteral("UPDATE notes SET n=n+:d WHERE k=1"), {{"d", 5}}};
        const Statement taken{QStringLiteral("INSERT INTO notes (k, n) VALUES (:k, 0)"), {{"k", 1}}};
        const Statement read{QStringLiteral("SELECT n FROM notes WHERE k=:k"), {{"k", 1}}};
        // readAll returns several rows. Only the first read's rows are examined below.
        const Statement readAll{QStringLiteral("SELECT k FROM notes ORDER BY k"), {}};
        const Statement unknown{QStringLiteral("SELECT nothere FROM notes WHERE k=:k"), {{"k", 1}}};
        struct Case {
            const char* name;
            // These writes are still waiting for the commit when the reads are registered.
            QList<Statement> waiting; // writes that wait for the commit
            QList<Statement> reads;
            bool throwsInside;        // the action fails before its commit
            bool fails;
            int stored;
            bool readWithIt;
        };
        // Worked values: "after writes waiting" stores 1 + 5 + 5 = 11, and its first read sees 11.
        // "With nothing waiting" stores 1. "A read failing" keeps its commit with 1 + 5 = 6 but
        // hands back no reads. The failing commit and the failing action store 0 and hand back
        // nothing.
        const QList<Case> cases{
            {"after writes waiting", {add, add}, {read, readAll}, false, false, 11, true},
            {"with nothing waiting", {}, {read}, false, false, 1, true},
            {"the commit failing", {add, taken}, {read}, false, true, 0, false},
            {"a read failing", {add}, {unknown, read}, false, false, 6, false},
            {"the action failing", {add}, {read}, true, true, 0, false},
            {"again after those", {add}, {read, readAll}, false, false, 6, true},
        };
        for (const Case& c : cases) {
            // Reset outside the transaction, as in the previous slot.
            execute(db, QStringLiteral("UPDATE notes SET n=0 WHERE k=1"));
            bool failed = false;
            try {
                inTransaction(db, [&] {
                    // Every case starts with a write, so the transaction is open on the server
                    // before the reads are registered.
                    execute(db, QStringLiteral("UPDATE notes SET n=n+1 WHERE k=1"));
                    executeAll(db, c.waiting);
                    // Only registers the reads. They run with the commit, after the lambda
                    // returns.
                    Transaction::readWithCommit(db, c.reads);
                    if (c.throwsInside)
                        throw DbError(QStringLiteral("Abbruch"));
                });
            } catch (const DbError&) {
                failed = true;
            }
            // Taken after inTransaction has finished, whether it succeeded or failed. One entry
            // comes back per registered read, or none at all.
            std::vector<QSqlQuery> got = Transaction::takeCommitReads(db);
            QVERIFY2(failed == c.fails, c.name);
            QVERIFY2(!Transaction::active(db), c.name);
            QVERIFY2(scalar(db, QStringLiteral("SELECT n FROM notes WHERE k=1")).toInt() == c.stored, c.name);
            if (!c.readWithIt) {
                QVERIFY2(got.empty(), c.name);
                continue;
            }
            QVERIFY2(got.size() == size_t(c.reads.size()), c.name);
            // The first registered read is always the single-row read of n for k = 1.
            QSqlQuery first = std::move(got[0]);
            QVERIFY2(first.next() && first.value(0).toInt() == c.stored, c.name);
            // That read matches exactly one row.
            QVERIFY2(!first.next(), c.name);
            // A second call finds nothing, because the results are handed out only once.
            QVERIFY2(Transaction::takeCommitReads(db).empty(), c.name); // taken once
        }
    }

    void deletingATournamentRemovesOnlyItsRows_data() { addBackendColumn(); addBackendRows(); }
    void deletingATournamentRemovesOnlyItsRows()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedTournament(db, 1, 10, 100);
        seedTournament(db, 2, 20, 200);
        // 35 rows, as worked out at seedTournament: 37 inserted minus the 2 Import rows.
        QCOMPARE(rowsOfTournament(db, 1).size(), 35);
        // The list of tournament 2's rows is kept to compare after the delete.
        const QStringList otherBefore = rowsOfTournament(db, 2);
        // KO_System belongs to no tournament and must come through unchanged.
        const QStringList koBefore = dumpTables(db, {QStringLiteral("KO_System")});

        // Tournament 1 is deleted while tournament 2 and the shared tables stay.
        deleteTournament(db, 1);

        QCOMPARE(rowsOfTournament(db, 1), QStringList());
        QCOMPARE(rowsOfTournament(db, 2), otherBefore);
        // Import is emptied completely, even though tournament 2 still exists.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Import")), 0); // also tournament 2's staging rows
        QCOMPARE(dumpTables(db, {QStringLiteral("KO_System")}), koBefore);
        // The structure-version row with TID -999 survives the delete.
        QCOMPARE(count(db, QStringLiteral("SELECT version FROM Einstellungen WHERE TID=-999")), 6);
    }

    void deletingAClassRemovesOnlyItsRows_data() { addBackendColumn(); addBackendRows(); }
    void deletingAClassRemovesOnlyItsRows()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedTournament(db, 1, 10, 100);
        // A full dump of every table from before the delete.
        const QStringList before = dumpTables(db);
        // The 14 rows that seedTournament tied to class 10.
        QCOMPARE(rowsOfClass(db, 10).size(), 14);

        // Class 10 is deleted. Its sister class 11 in the same tournament must stay.
        deleteClass(db, 10);

        QCOMPARE(rowsOfClass(db, 10), QStringList());
        // Everything else stays, the other class included.
        const QStringList after = dumpTables(db);
        // Every line left after the delete was present before, so nothing was changed or added.
        for (const QString& line : after)
            QVERIFY2(before.contains(line), qPrintable(line));
        // The sister class still has all 14 of its rows.
        QCOMPARE(rowsOfClass(db, 11).size(), 14);
        // The dump shrank by exactly the class's 14 rows, so nothing outside the class went.
        QCOMPARE(before.size() - after.size(), 14);
    }

    void cascadesRollBackCompletely_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("wholeTournament");
        QTest::addColumn<QString>("failingTable");
        // Fault tables for deleting a whole tournament: its own row, the staging table, and two
        // tables that hang off its classes.
        for (const char* t : {"Turnierdaten", "Import", "Teams", "Teamspiele"}) {
            QTest::addRow("sqlite-tournament-%s", t) << Backend::SQLite << true << QString::fromLatin1(t);
            QTest::addRow("postgresql-tournament-%s", t) << Backend::PostgreSQL << true << QString::fromLatin1(t);
        }
        // Fault tables for deleting a class: the class row itself and two of its match tables.
        for (const char* t : {"Turnierklassen", "Spielplan", "Teamspiele"}) {
            QTest::addRow("sqlite-class-%s", t) << Backend::SQLite << false << QString::fromLatin1(t);
            QTest::addRow("postgresql-class-%s", t) << Backend::PostgreSQL << false << QString::fromLatin1(t);
        }
    }
    void cascadesRollBackCompletely()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, wholeTournament);
        QFETCH(QString, failingTable);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Two tournaments are seeded, so the rollback must also leave the untouched tournament
        // exactly as it was.
        seedTournament(db, 1, 10, 100);
        seedTournament(db, 2, 20, 200);
        // The trigger is installed after seeding and before the snapshot. It affects only deletes,
        // so the snapshot is the seeded state.
        breakDeletesOn(db, failingTable);
        const QStringList before = dumpTables(db);

        // The cascade must pass on the DbError raised inside the database rather than finish
        // partly.
        if (wholeTournament)
            QVERIFY_THROWS_EXCEPTION(DbError, deleteTournament(db, 1));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, deleteClass(db, 10));

        // The failure must not leave an open transaction on the connection.
        QVERIFY(!Transaction::active(db));
        // Every table matches the snapshot, including the rows deleted before the faulting table
        // was reached.
        QCOMPARE(dumpTables(db), before);
        // SQLite's integrity_check answers "ok" for a sound file.
        if (backend == Backend::SQLite)
            QCOMPARE(scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    void datesAndYesNoValuesRoundTrip_data() { addBackendColumn(); addBackendRows(); }
    void datesAndYesNoValuesRoundTrip()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Summer and winter time, a day at midnight, and the hour that comes twice.
        const QDateTime summer(QDate(2026, 7, 4), QTime(23, 30, 5));
        const QDateTime winter(QDate(2026, 1, 2), QTime(0, 0, 0));
        const QDateTime switchOver(QDate(2026, 10, 25), QTime(2, 30, 0));
        // Yes/no values are given as bools. begonnen and aufruf1_sp1 are Null. geplanter_tag
        // receives a QDate, while the others receive date-times.
        insertRow(db, QStringLiteral("Spielplan"),
                  {{"spielnummer", 1}, {"beendet", true}, {"in_planung", false}, {"begonnen", QVariant()},
                   {"spielstart", summer}, {"spielende", winter}, {"geplanter_tag", QDate(1990, 12, 31)},
                   {"geplante_zeit", switchOver}, {"aufruf1_sp1", QVariant()}});
        // A bool bound in WHERE must match the stored yes value.
        QSqlQuery q = execute(db, QStringLiteral("SELECT * FROM Spielplan WHERE spielnummer=1 AND beendet=:b"),
                              {{"b", true}});
        QVERIFY(q.next());
        // Yes/no values come back as 1 and 0 on both backends.
        QCOMPARE(q.value("beendet").toInt(), 1);
        QCOMPARE(q.value("in_planung").toInt(), 0);
        // A Null written to a yes/no column stays Null rather than turning into 0.
        QVERIFY(q.isNull(q.record().indexOf("begonnen")));
        QCOMPARE(readDateTime(q.value("spielstart")), summer);
        QCOMPARE(readDateTime(q.value("spielende")), winter);
        QCOMPARE(readDate(q.value("geplanter_tag")), QDate(1990, 12, 31));
        // Only the time of day is compared for geplante_zeit, the hour that comes twice at the
        // switchover.
        QCOMPARE(readDateTime(q.value("geplante_zeit")).time(), QTime(2, 30, 0));
        // A Null date reads as an invalid QDateTime.
        QVERIFY(!readDateTime(q.value("aufruf1_sp1")).isValid());
        for (const char* column : {"spielstart", "spielende", "geplanter_tag", "geplante_zeit"}) {
            // readWallClock returns UTC-spec values, as the wallClockTexts data show. Rebuilding
            // from date and time gives the default spec, so the comparison is of fields rather
            // than instants, because QDateTime equality compares instants.
            const QDateTime wall = readWallClock(q.value(column));
            QCOMPARE(QDateTime(wall.date(), wall.time()), readDateTime(q.value(column)));
            // The select expression the list exports read it through gives the same reading.
            const QDateTime selected =
                readWallClock(scalar(db, QStringLiteral("SELECT ") + wallClockColumn(db, QString::fromLatin1(column)) +
                                             QStringLiteral(" FROM Spielplan WHERE spielnummer=1")));
            QCOMPARE(selected, wall);
            // Also as a text column of TextColumns, as the date alone too.
            const QVariant text = scalar(db, QStringLiteral("SELECT ") +
                                                 TextColumns(db)(wallClockColumn(db, QString::fromLatin1(column))) +
                                                 QStringLiteral(" FROM Spielplan WHERE spielnummer=1"));
            QCOMPARE(readWallClock(text), wall);
            QCOMPARE(readWallDate(text), wall.date());
        }
        // A Null column read through the expression is still an invalid date-time.
        QVERIFY(!readWallClock(scalar(db, QStringLiteral("SELECT ") + wallClockColumn(db, QStringLiteral("aufruf1_sp1")) +
                                              QStringLiteral(" FROM Spielplan")))
                     .isValid());
        QVERIFY(!readWallClock(q.value("aufruf1_sp1")).isValid());
        // Dates compare and sort by their stored form on both backends.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Spielplan WHERE spielstart > :d"),
                       {{"d", QDateTime(QDate(2026, 7, 4), QTime(23, 30, 4))}}),
                 1);
        // A yes/no column holds nothing but 0 and 1.
        QVERIFY_THROWS_EXCEPTION(DbError, execute(db, QStringLiteral("UPDATE Spielplan SET beendet=-1")));

        // A server that writes dates the German way by default reads the same.
        if (backend == Backend::PostgreSQL) {
            // ALTER DATABASE changes the DateStyle only for sessions that start later. A new desk
            // connection is therefore opened below.
            execute(db, QStringLiteral("ALTER DATABASE \"%1\" SET DateStyle = 'German, DMY'")
                            .arg(scalar(db, QStringLiteral("SELECT current_database()")).toString()));
            const ScopedConnection desk(tdb.openDesk(QStringLiteral("german-dates")));
            const QSqlDatabase german = desk.db();
            // reset_val shows that the new session's default DateStyle comes from the database
            // setting.
            QCOMPARE(scalar(german, QStringLiteral("SELECT reset_val FROM pg_settings WHERE name='DateStyle'"))
                         .toString(),
                     QStringLiteral("German, DMY"));
            QSqlQuery again =
                execute(german, QStringLiteral("SELECT spielstart, geplanter_tag FROM Spielplan WHERE spielnummer=1"));
            QVERIFY(again.next());
            // The readers give the same date-time and date under the German style.
            QCOMPARE(readDateTime(again.value(0)), summer);
            QCOMPARE(readDate(again.value(1)), QDate(1990, 12, 31));
        }
    }

    // The wall-clock reading of the texts a date column may hold.
    void wallClockTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("read");
        // Every expected reading is UTC, as readWallClock returns it.
        const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };
        QTest::newRow("canonical") << "2026-07-04 23:30:05" << at(2026, 7, 4, 23, 30, 5);
        QTest::newRow("midnight") << "2026-01-02 00:00:00" << at(2026, 1, 2);
        // A date alone reads as midnight of that day.
        QTest::newRow("date alone") << "1990-12-31" << at(1990, 12, 31);
        QTest::newRow("T between") << "2026-07-04T08:15:00" << at(2026, 7, 4, 8, 15);
        QTest::newRow("blanks around") << " 2026-07-04 08:15:00 " << at(2026, 7, 4, 8, 15);
        // A time without seconds is not taken, so only the date counts and the time is midnight.
        QTest::newRow("time without seconds") << "2026-07-04 08:15" << at(2026, 7, 4);
        // Hour 24 gives midnight of the same day, not of the next day.
        QTest::newRow("hour 24") << "2026-07-04 24:00:00" << at(2026, 7, 4);
        // An impossible day gives a null QDateTime. Its date() is an invalid QDate, which
        // readWallDate must return too.
        QTest::newRow("day past the month") << "2026-02-30 10:00:00" << QDateTime();
        QTest::newRow("month 13") << "2026-13-01" << QDateTime();
        QTest::newRow("no date") << "gestern" << QDateTime();
        // The four-digit year 0999 reads as year 999.
        QTest::newRow("year before 1000") << "0999-12-31 10:00:00" << at(999, 12, 31, 10);
        // Text after the date that is no time leaves the date and midnight.
        QTest::newRow("no time after the date") << "2026-07-04 abcdefgh" << at(2026, 7, 4);
    }
    void wallClockTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, read);
        // readWallClock and readWallDate accept a QString here.
        QCOMPARE(readWallClock(stored), read);
        QCOMPARE(readWallDate(stored), read.date());
        // The same text as the stored UTF-8 bytes of TextColumns.
        QCOMPARE(readWallClock(stored.toUtf8()), read);
        QCOMPARE(readWallDate(stored.toUtf8()), read.date());
    }

    // Values of every kind are bound apart from the statement, whatever
    // stands around their placeholders: quotes, casts, a name used twice or
    // as the start of another, a minus before a negative number. On a server
    // a statement whose text the desk cannot number is refused, never sent
    // with a value in the wrong place.
    void valuesBoundWhateverSurroundsThem_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        // Each row lists one expected text per leading output column.
        QTest::addColumn<QStringList>("read"); // on a server; empty: refused
        const QVariantMap five{{"a", 5}};
        QTest::newRow("plain") << "SELECT :a" << five << QStringList{"5"};
        QTest::newRow("in quotes and names")
            << "SELECT ':a', 'it''s :a', \"c:a\".x FROM (SELECT 1 AS x) AS \"c:a\" WHERE :a=5" << five
            << QStringList{":a", "it's :a", "1"};
        // The :: of a cast is no placeholder, and :a followed by :: is still bound.
        QTest::newRow("cast") << "SELECT :a::bigint, 'x'::text" << five << QStringList{"5", "x"};
        QTest::newRow("repeated, one a prefix of another")
            << "SELECT :a + :a, :ab" << QVariantMap{{"a", 1}, {"ab", 2}} << QStringList{"2", "2"};
        QTest::newRow("negative after a minus")
            << "SELECT 1-:a, :a::int" << QVariantMap{{"a", -3}} << QStringList{"4", "-3"};
        QTest::newRow("beyond 32 bits") << "SELECT :a, :b + 1"
                                        << QVariantMap{{"a", qint64(5'000'000'000)}, {"b", qulonglong(7)}}
                                        << QStringList{"5000000000", "8"};
        // Bools arrive as 1 and 0, the stored yes/no form.
        QTest::newRow("yes/no") << "SELECT :a, :b" << QVariantMap{{"a", true}, {"b", false}} << QStringList{"1", "0"};
        QTest::newRow("a text that looks like SQL")
            << "SELECT :t" << QVariantMap{{"t", QStringLiteral("1'); DROP TABLE x; --")}}
            << QStringList{"1'); DROP TABLE x; --"};
        // 1.5 × 2 comes back as the text 3.
        QTest::newRow("a fraction") << "SELECT :a * 2" << QVariantMap{{"a", 1.5}} << QStringList{"3"};
        // These statements carry text the numbering does not handle: a dollar-quoted string, a
        // backslash escape, comments, an unclosed quote, or a placeholder without a value. Each is
        // expected to be refused.
        QTest::newRow("dollar quote") << "SELECT $$:a$$, :a" << five << QStringList();
        QTest::newRow("backslash") << "SELECT E'\\':a', :a" << five << QStringList();
        QTest::newRow("line comment") << "SELECT :a -- :a" << five << QStringList();
        QTest::newRow("block comment") << "SELECT :a /* :a */" << five << QStringList();
        QTest::newRow("open quote") << "SELECT :a, ':a" << five << QStringList();
        QTest::newRow("no value") << "SELECT :a, :b" << five << QStringList();
    }
    void valuesBoundWhateverSurroundsThem()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, read);
        // Only PostgreSQL runs this slot.
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        if (read.isEmpty()) {
            // A refused statement throws DbError and sends nothing.
            QVERIFY_THROWS_EXCEPTION(DbError, execute(db, sql, params));
            // The connection stays usable after a refusal.
            QCOMPARE(scalar(db, QStringLiteral("SELECT 1")).toInt(), 1); // the connection goes on
            return;
        }
        QSqlQuery q = execute(db, sql, params);
        QVERIFY(q.next());
        QStringList got;
        // Only the first read.size() columns are compared.
        for (int column = 0; column < read.size(); ++column)
            got << q.value(column).toString();
        QCOMPARE(got, read);
    }

    // Statements bound to integers read the same on both backends, whether
    // their values were written in or bound.
    void integerValuesReadTheSame_data() { addBackendColumn(); addBackendRows(); }
    void integerValuesReadTheSame()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // A temporary table local to this connection, with a 64-bit and a 16-bit integer column.
        execute(db, QStringLiteral("CREATE TEMPORARY TABLE numbers (big BIGINT, small SMALLINT, name VARCHAR(20))"));
        const qint64 big = 5'000'000'000;
        // A name holding ":small" is a bound value, so its colon is text.
        execute(db, QStringLiteral("INSERT INTO numbers VALUES (:big, :small, :name)"),
                {{"big", big}, {"small", -7}, {"name", QStringLiteral("x:small")}});
        // Inside the literal, 'y:small' is plain text. The two placeholders still bind 3 and 2.
        execute(db, QStringLiteral("INSERT INTO numbers VALUES (:big, :small, 'y:small')"), {{"big", 3}, {"small", 2}});
        QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM numbers WHERE big=:big AND small=:small"),
                        {{"big", big}, {"small", -7}})
                     .toString(),
                 QStringLiteral("x:small"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT big FROM numbers WHERE small=:small"), {{"small", 2}}).toLongLong(),
                 3);
        QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM numbers WHERE small=:small"), {{"small", 2}}).toString(),
                 QStringLiteral("y:small"));
        // A value beyond the column's range finds nothing instead of failing.
        QVERIFY(scalar(db, QStringLiteral("SELECT name FROM numbers WHERE small=:v"), {{"v", big}}).isNull());
        // ':a' is a literal. The rest: 4, then 4 + 4 = 8, then 10 - (-3) = 13, then -3 × 4 = -12.
        QSqlQuery q = execute(db, QStringLiteral("SELECT ':a', :a, :a + :a, 10-:b, :b * :a FROM numbers WHERE big=3"),
                              {{"a", 4}, {"b", -3}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral(":a"));
        QCOMPARE(q.value(1).toInt(), 4);
        QCOMPARE(q.value(2).toInt(), 8);
        QCOMPARE(q.value(3).toInt(), 13);
        QCOMPARE(q.value(4).toInt(), -12);
        // IN (-7, 2) matches both rows, and LIKE '%:small' matches both names, so the count is 2.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM numbers WHERE small IN (:a, :b) AND name LIKE :t"),
                        {{"a", -7}, {"b", 2}, {"t", QStringLiteral("%:small")}})
                     .toInt(),
                 2);
        // -7 + (-1) leaves -8 in the row with the large key.
        execute(db, QStringLiteral("UPDATE numbers SET small=small+:d WHERE big=:big"), {{"d", -1}, {"big", big}});
        QCOMPARE(scalar(db, QStringLiteral("SELECT small FROM numbers WHERE big=:big"), {{"big", big}}).toInt(), -8);
        // Null first, then a value, in the same statement.
        const QString rename = QStringLiteral("UPDATE numbers SET name=:n WHERE big=3");
        // The same statement text runs first with a Null value and then with a text.
        execute(db, rename, {{"n", QVariant()}});
        QVERIFY(scalar(db, QStringLiteral("SELECT name FROM numbers WHERE big=3")).isNull());
        execute(db, rename, {{"n", QStringLiteral("z")}});
        QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM numbers WHERE big=3")).toString(), QStringLiteral("z"));
        if (backend == Backend::PostgreSQL) {
            // 3,000,000 × 3,000,000 = 9,000,000,000,000. The cast to bigint lets the product pass
            // 32 bits, and the second :a is bound to the same value.
            QCOMPARE(scalar(db, QStringLiteral("SELECT :a::bigint * :a"), {{"a", 3'000'000}}).toLongLong(),
                     qint64(9'000'000'000'000));
            // -3 cast to text keeps its minus sign.
            QCOMPARE(scalar(db, QStringLiteral("SELECT :b::text"), {{"b", -3}}).toString(), QStringLiteral("-3"));
            // Integer values are bound too: the server holds the statement
            // with its placeholders, prepared once.
            QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement=:s"),
                            {{"s", QStringLiteral("SELECT big FROM numbers WHERE small=$1")}})
                         .toInt(),
                     1);
        }
        // A failure of a statement with its values written in still names its cause.
        try {
            // The failure comes from the server because the table does not exist.
            execute(db, QStringLiteral("INSERT INTO no_such_table VALUES (:a)"), {{"a", 1}});
            QFAIL("no failure");
        } catch (const DbError& e) {
            // e.what() supplies the failure text.
            QVERIFY2(e.message().contains(QLatin1String("no_such_table")), e.what());
        }
    }

    // A statement that changes rows with texts, dates, fractions and Null (a
    // null text too) among its values (on a server sent with its values apart, in one round
    // trip) stores them as bound, counts the rows it changed and fails with
    // the server's message: in a transaction that is then broken off, on a
    // connection the server ended as a lost one that the next action opens
    // again.
    void changingStatementsWithAnyValues_data() { addBackendColumn(); addBackendRows(); }
    void changingStatementsWithAnyValues()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // TIMESTAMP(0) keeps whole seconds, which is enough for the 10:30:05 written below.
        execute(db, QStringLiteral("CREATE TEMPORARY TABLE notes (k INTEGER PRIMARY KEY, name VARCHAR(40), "
                                   "at TIMESTAMP(0), share DOUBLE PRECISION, n INTEGER)"));
        const QString insert = QStringLiteral("INSERT INTO notes (k, name, at, share, n) VALUES (:k, :name, :at, :share, :n)");
        const QDateTime at(QDate(2026, 6, 6), QTime(10, 30, 5));
        // A quote, a placeholder-like :k, $1, a comment marker, a backslash, non-ASCII letters and
        // an emoji must all come back unchanged.
        const QString odd = QStringLiteral("O'Brien :k $1 -- \\ Jürgen “ß” 😀");
        // An insert reports one changed row.
        QCOMPARE(execute(db, insert, {{"k", 1}, {"name", odd}, {"at", at}, {"share", 0.25}, {"n", -3}}).numRowsAffected(),
                 1);
        // A null QString and an invalid QDateTime are stored as Null, like an empty QVariant.
        execute(db, insert, {{"k", 2}, {"name", QString()}, {"at", QDateTime()}, {"share", QVariant()}, {"n", 7}});
        // 1e-300 checks that very small doubles survive exactly.
        execute(db, insert, {{"k", 3}, {"name", QStringLiteral("x")}, {"at", at}, {"share", 1e-300}, {"n", 7}});
        QSqlQuery q = execute(db, QStringLiteral("SELECT name, at, share, n FROM notes ORDER BY k"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), odd);
        QCOMPARE(readDateTime(q.value(1)), at);
        QCOMPARE(q.value(2).toDouble(), 0.25);
        QCOMPARE(q.value(3).toInt(), -3);
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        QVERIFY(q.value(1).isNull());
        QVERIFY(q.value(2).isNull());
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toDouble(), 1e-300);
        QVERIFY(!q.next());

        // A name used twice is one value; a quoted ':k' is no placeholder.
        const QString rename = QStringLiteral("UPDATE notes SET name=:t, at=:at WHERE (n=:n OR name=:t) AND name<>':k'");
        // n = -3 matches k = 1 and name 'x' matches k = 3, so 2 rows change. Both get the date
        // 2026-07-01, stored as midnight.
        QCOMPARE(execute(db, rename, {{"t", QStringLiteral("x")}, {"at", QDate(2026, 7, 1)}, {"n", -3}})
                     .numRowsAffected(),
                 2);
        // A name and a number that nothing matches give 0 rows, not an error.
        QCOMPARE(execute(db, rename, {{"t", QStringLiteral("none")}, {"at", at}, {"n", 99}}).numRowsAffected(), 0);
        if (backend == Backend::PostgreSQL) {
            // The server was sent the statement with its values apart, not
            // prepared, run and dropped by the driver each time.
            const QSqlDatabase monitor = tdb.open();
            const int pid = scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toInt();
            // This run becomes the last statement that the watched backend reports.
            execute(db, rename, {{"t", QStringLiteral("none")}, {"at", at}, {"n", 99}});
            QCOMPARE(scalar(monitor, QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid=:pid"), {{"pid", pid}})
                         .toString(),
                     QStringLiteral("UPDATE notes SET name=$1, at=$2 WHERE (n=$3 OR name=$1) AND name<>':k'"));
            // So is one after a read left before its last row, as a reader of
            // one row leaves it; the connection goes on as usual after it.
            QSqlQuery left = execute(db, QStringLiteral("SELECT k FROM notes ORDER BY k"));
            // Only the first row of this read is taken.
            QVERIFY(left.next());
            QCOMPARE(execute(db, QStringLiteral("UPDATE notes SET name=:t WHERE k=2"), {{"t", QStringLiteral("two")}})
                         .numRowsAffected(),
                     1);
            // The update that followed the half-read query was also sent with $1.
            QCOMPARE(scalar(monitor, QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid=:pid"), {{"pid", pid}})
                         .toString(),
                     QStringLiteral("UPDATE notes SET name=$1 WHERE k=2"));
            QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM notes WHERE k=2")).toString(), QStringLiteral("two"));
        }
        // The two rows renamed above were stored at midnight on 2026-07-01.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM notes WHERE name='x' AND at=:at"),
                        {{"at", QDateTime(QDate(2026, 7, 1), QTime(0, 0))}})
                     .toInt(),
                 2);

        // A key taken twice: the server's message; the transaction is broken
        // off and keeps nothing.
        try {
            // The transaction is destroyed while the exception passes, and it keeps nothing.
            Transaction transaction(db);
            execute(db, QStringLiteral("UPDATE notes SET name=:t WHERE k=3"), {{"t", QStringLiteral("lost")}});
            // Key 1 exists already, so the insert fails.
            execute(db, insert, {{"k", 1}, {"name", QStringLiteral("y")}, {"at", at}, {"share", 0.5}, {"n", 1}});
            QFAIL("no failure");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Other);
            QVERIFY2(!e.message().isEmpty(), e.what());
        }
        // k = 3 keeps 'x' from before, so the update in the failed transaction was undone.
        QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM notes WHERE k=3")).toString(), QStringLiteral("x"));
        if (backend == Backend::PostgreSQL) {
            // The transaction refuses every statement after the failure.
            try {
                Transaction transaction(db);
                // The duplicate insert fails here and its error is swallowed, so the transaction
                // stays open in its failed state.
                try {
                    execute(db, insert, {{"k", 1}, {"name", QStringLiteral("y")}, {"at", at}, {"share", 0.5}, {"n", 1}});
                } catch (const DbError&) {
                }
                // The next statement is refused because of that earlier failure, and the refusal
                // again is DbError.
                execute(db, QStringLiteral("UPDATE notes SET name=:t WHERE k=3"), {{"t", QStringLiteral("lost")}});
                QFAIL("no failure");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Other);
            }
            // The refused update changed nothing.
            QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM notes WHERE k=3")).toString(), QStringLiteral("x"));
        }
    }

    // A loop over a read's rows that writes and reads again for each row
    // sees every row, on the server as in the file.
    void readGoesOnWhileOtherStatementsRun_data() { addBackendColumn(); addBackendRows(); }
    void readGoesOnWhileOtherStatementsRun()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // A temporary table with five rows, all named 'new'.
        execute(db, QStringLiteral("CREATE TEMPORARY TABLE notes (k INTEGER PRIMARY KEY, name VARCHAR(40))"));
        for (int k = 1; k <= 5; ++k)
            execute(db, QStringLiteral("INSERT INTO notes (k, name) VALUES (:k, 'new')"), {{"k", k}});
        // mark is prepared once and run for each row while the outer read is still open.
        PreparedStatement mark(db, QStringLiteral("UPDATE notes SET name=:t WHERE k=:k"));
        QList<int> seen;
        QSqlQuery rows = execute(db, QStringLiteral("SELECT k FROM notes WHERE name=:t ORDER BY k"),
                                 {{"t", QStringLiteral("new")}});
        // Each row goes from 'new' to 'seen' and then to 'marked' while the read still runs. The
        // read must still return all five keys.
        while (rows.next()) {
            const int k = rows.value(0).toInt();
            seen << k;
            execute(db, QStringLiteral("UPDATE notes SET name=:t WHERE k=:k"), {{"t", QStringLiteral("seen")}, {"k", k}});
            QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM notes WHERE k=:k"), {{"k", k}}).toString(),
                     QStringLiteral("seen"));
            // A fresh PreparedStatement per row. The reference exec returns stays valid only while
            // one exists.
            PreparedStatement one(db, QStringLiteral("SELECT COUNT(*) FROM notes WHERE name=:t"));
            QSqlQuery& count = one.exec({{"t", QStringLiteral("seen")}});
            QVERIFY(count.next());
            // Exactly one row is 'seen', because each earlier row had already moved on to
            // 'marked'.
            QCOMPARE(count.value(0).toInt(), 1);
            mark.exec({{"t", QStringLiteral("marked")}, {"k", k}});
        }
        // All five keys, in order, despite the writes made during the read.
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM notes WHERE name='marked'")).toInt(), 5);
    }

    // The server ends the connection while the desk is idle; the next
    // statement that changes rows with a text is told so and the one after
    // it runs on a new connection.
    void changingStatementOnAnEndedConnection()
    {
        // Only PostgreSQL, since the server must end the connection.
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // A second connection ends the first one and checks the stored value from outside.
        const QSqlDatabase monitor = tdb.open();
        // A row to rename, written before the connection is ended.
        insertRow(db, QStringLiteral("Spielerdaten"), {{"SID", 1}, {"nachname", QStringLiteral("A")}});
        const int pid = scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toInt();
        // pg_terminate_backend with a timeout of 10000 ms waits until the backend has gone and
        // answers true.
        QVERIFY(scalar(monitor, QStringLiteral("SELECT pg_terminate_backend(:pid, 10000)"), {{"pid", pid}}).toBool());
        const QString rename = QStringLiteral("UPDATE Spielerdaten SET nachname=:n WHERE SID=1");
        try {
            execute(db, rename, {{"n", QStringLiteral("B")}});
            QFAIL("no failure");
        } catch (const DbError& e) {
            // The lost connection gets its own kind, so callers can tell it from an SQL error.
            QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
            // The message is kConnectionLost, then "\r", then a second sentence.
            QCOMPARE(e.message(), kConnectionLost + QStringLiteral("\rSie wird bei der nächsten Aktion neu aufgebaut."));
        }
        // The next statement reconnects and runs, changing the one row.
        QCOMPARE(execute(db, rename, {{"n", QStringLiteral("C")}}).numRowsAffected(), 1);
        // The outside view shows 'C'. The 'B' from the failed attempt was never stored.
        QCOMPARE(scalar(monitor, QStringLiteral("SELECT nachname FROM Spielerdaten WHERE SID=1")).toString(),
                 QStringLiteral("C"));
    }

    // On the server a statement that changes rows with its values apart, and
    // the reads of executeReads, are prepared once on the connection and run
    // by name after that: also after the transaction that prepared one was
    // rolled back, and again on the new connection after the server ended the
    // old one. Reads together give what each gives alone; a failing one gives
    // the server's message and the connection goes on.
    void serverPreparesStatementsOnce()
    {
        TestDatabase tdb(Backend::PostgreSQL);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const QSqlDatabase monitor = tdb.open();
        // A permanent table rather than a temporary one, because it must still exist on the new
        // connection opened after the server ends the old one further down.
        execute(db, QStringLiteral("CREATE TABLE notes (k INTEGER PRIMARY KEY, name VARCHAR(40))"));
        const QString insert = QStringLiteral("INSERT INTO notes (k, name) VALUES (:k, :t)");
        const QString rename = QStringLiteral("UPDATE notes SET name=:t WHERE k=:k");
        const QList<Statement> reads{{QStringLiteral("SELECT name FROM notes WHERE k=:k"), {{"k", 1}}},
                                     {QStringLiteral("SELECT COUNT(*) FROM notes WHERE name<>:t"), {{"t", QStringLiteral("b")}}}};
        // Counts prepared statements with that text in the session of db.
        const auto prepared = [&](const char* text) {
            return count(db, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement=:s"),
                         {{"s", QString::fromLatin1(text)}});
        };
        // Runs both reads together. The first must give exactly one row with the name of k = 1,
        // and the second the count of names other than 'b'.
        const auto readsGive = [&](const QString& name, int others) {
            std::vector<QSqlQuery> read = executeReads(db, reads);
            return read.size() == 2 && read[0].next() && read[0].value(0).toString() == name && !read[0].next() &&
                   read[1].next() && read[1].value(0).toInt() == others;
        };
        {
            // The insert and the rename are prepared inside a transaction that is then rolled
            // back.
            Transaction transaction(db);
            execute(db, insert, {{"k", 1}, {"t", QStringLiteral("a")}});
            execute(db, rename, {{"k", 1}, {"t", QStringLiteral("b")}});
            transaction.rollback();
        }
        // The rolled-back rows are gone, but the statements stay prepared, as the counts further
        // down show.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM notes")), 0);
        // First pass: k = 1 gets 'a', and one name differs from 'b'. Second pass: k = 2 gets 'b'
        // and k = 1 is renamed to 'b', so no name differs from 'b'.
        for (const char* name : {"a", "b"}) {
            execute(db, insert, {{"k", name[0] == 'a' ? 1 : 2}, {"t", QString::fromLatin1(name)}});
            QCOMPARE(execute(db, rename, {{"k", 1}, {"t", QString::fromLatin1(name)}}).numRowsAffected(), 1);
            QVERIFY(readsGive(QString::fromLatin1(name), name[0] == 'a' ? 1 : 0));
        }
        // k = 3 as 'c' makes one name differ from 'b'.
        execute(db, insert, {{"k", 3}, {"t", QStringLiteral("c")}});
        QVERIFY(readsGive(QStringLiteral("b"), 1));
        // Each statement text is prepared exactly once after all these runs, the rolled-back ones
        // included.
        QCOMPARE(prepared("INSERT INTO notes (k, name) VALUES ($1, $2)"), 1);
        QCOMPARE(prepared("UPDATE notes SET name=$1 WHERE k=$2"), 1);
        QCOMPARE(prepared("SELECT name FROM notes WHERE k=$1"), 1);
        QCOMPARE(prepared("SELECT COUNT(*) FROM notes WHERE name<>$1"), 1);

        // A read that fails among others: its message, nothing kept of it.
        try {
            // The middle read names a column that does not exist.
            executeReads(db, {reads[0], {QStringLiteral("SELECT nothing FROM notes WHERE k=:k"), {{"k", 1}}}, reads[1]});
            QFAIL("no failure");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Other);
            QVERIFY2(e.message().contains(QLatin1String("nothing")), e.what());
        }
        // The failed read leaves no prepared statement behind.
        QCOMPARE(prepared("SELECT nothing FROM notes WHERE k=$1"), 0);
        // The good reads still run afterwards, so the connection goes on.
        QVERIFY(readsGive(QStringLiteral("b"), 1));

        // Inside a transaction the reads go as before and see its changes.
        {
            Transaction transaction(db);
            // k = 1 becomes 'd'. Now 'd' and 'c' differ from 'b', which makes 2.
            execute(db, rename, {{"k", 1}, {"t", QStringLiteral("d")}});
            QVERIFY(readsGive(QStringLiteral("d"), 2));
        }
        // The transaction ended without a commit, so k = 1 is 'b' again and the count is 1.
        QVERIFY(readsGive(QStringLiteral("b"), 1));

        // The server ends the connection while the desk is idle: the reads go
        // once more on a new one, where the statements are prepared anew.
        const int pid = scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toInt();
        QVERIFY(scalar(monitor, QStringLiteral("SELECT pg_terminate_backend(:pid, 10000)"), {{"pid", pid}}).toBool());
        // The reads run on a new connection.
        QVERIFY(readsGive(QStringLiteral("b"), 1));
        // The new backend pid differs from the ended one.
        QVERIFY(scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toInt() != pid);
        // k = 2 becomes 'e', so 'e' and 'c' differ from 'b'.
        QCOMPARE(execute(db, rename, {{"k", 2}, {"t", QStringLiteral("e")}}).numRowsAffected(), 1);
        QVERIFY(readsGive(QStringLiteral("b"), 2));
        // On the new session each text is prepared once again.
        QCOMPARE(prepared("UPDATE notes SET name=$1 WHERE k=$2"), 1);
        QCOMPARE(prepared("SELECT name FROM notes WHERE k=$1"), 1);

        // The first read of a transaction takes its BEGIN and lock along, and
        // after a connection ended while idle the transaction goes once more
        // on a new one, the lock held to its end.
        const Statement one{QStringLiteral("SELECT name FROM notes WHERE k=:k"), {{"k", 2}}};
        // Counts advisory locks held by the backend that db uses at that moment, so the count
        // follows a reconnect.
        const auto locks = [&] {
            return count(monitor, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype='advisory' AND pid=:p"),
                         {{"p", scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toInt()}});
        };
        for (const bool ended : {false, true}) {
            // The second pass ends the connection before the transaction begins.
            if (ended) {
                const int before = scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toInt();
                QVERIFY(scalar(monitor, QStringLiteral("SELECT pg_terminate_backend(:pid, 10000)"), {{"pid", before}})
                            .toBool());
            }
            Transaction transaction(db);
            // Shown by the count below to take one advisory lock, held until the transaction ends.
            lockTable(db, QStringLiteral("Spielerdaten"));
            std::vector<QSqlQuery> read = executeReads(db, {one});
            QVERIFY(read.front().next());
            QCOMPARE(read.front().value(0).toString(), QStringLiteral("e"));
            // The lock is held while the transaction runs, also on the new connection.
            QCOMPARE(locks(), 1);
            execute(db, rename, {{"k", 2}, {"t", ended ? QStringLiteral("g") : QStringLiteral("f")}});
            transaction.commit();
            // The commit releases the lock.
            QCOMPARE(locks(), 0);
            // k = 2 is set back to 'e', so the next pass reads 'e' again.
            execute(db, rename, {{"k", 2}, {"t", QStringLiteral("e")}});
        }
        // After all of this, the read's text is still prepared only once.
        QCOMPARE(prepared("SELECT name FROM notes WHERE k=$1"), 1);
    }

    // In an SQLite file a statement is prepared once and run again while
    // nobody reads it: the same text run while a first run's rows are still
    // being read runs apart and leaves them alone; a run that failed, one
    // missing a value the last run had, and the connection closed and opened
    // under a statement a caller still holds all give what a statement
    // prepared anew gives; a read dropped half-way holds the file for nobody,
    // and the next run sees another desk's change.
    void sqliteKeepsStatementsSafely()
    {
        TestDatabase tdb(Backend::SQLite);
        // A SQLite database is always ready, so the slot verifies it instead of returning.
        QVERIFY(tdb.ready());
        QSqlDatabase db = tdb.db();
        execute(db, QStringLiteral("CREATE TABLE notes (k INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)"));
        const QString insert = QStringLiteral("INSERT INTO notes (k, name) VALUES (:k, :t)");
        for (int k = 1; k <= 5; ++k)
            execute(db, insert, {{"k", k}, {"t", QStringLiteral("n%1").arg(k)}});
        const QString from = QStringLiteral("SELECT k, name FROM notes WHERE k>=:k ORDER BY k");
        const auto statementOf = [](const QSqlQuery& q) {
            // With the SQLite driver the result's handle holds the sqlite3_stmt pointer. Equal
            // pointers mean the same prepared statement was reused.
            return *static_cast<void* const*>(q.result()->handle().constData());
        };
        // Drains the remaining rows and joins their names with commas.
        const auto rest = [](QSqlQuery& q) {
            QStringList names;
            while (q.next())
                names << q.value(1).toString();
            return names.join(u',');
        };

        // The statement pointer from a run whose query has already been destroyed.
        void* kept = nullptr;
        {
            QSqlQuery once = execute(db, from, {{"k", 5}});
            kept = statementOf(once);
        }
        {
            QSqlQuery first = execute(db, from, {{"k", 1}});
            // With no one reading it, the kept statement is reused.
            QCOMPARE(statementOf(first), kept);
            QVERIFY(first.next());
            QCOMPARE(first.value(0).toInt(), 1);
            // first is still being read, so the same text gets a separate statement.
            QSqlQuery second = execute(db, from, {{"k", 4}});
            QVERIFY(statementOf(second) != kept);
            QCOMPARE(rest(second), QStringLiteral("n4,n5"));
            // The update runs on the same connection while first is halfway through its rows.
            execute(db, QStringLiteral("UPDATE notes SET name=:t WHERE k=:k"), {{"t", QStringLiteral("x3")}, {"k", 3}});
            // first sees the change to k = 3, which it had not yet reached.
            QCOMPARE(rest(first), QStringLiteral("n2,x3,n4,n5"));
        }
        {
            QSqlQuery again = execute(db, from, {{"k", 5}});
            // The run after both queries are gone starts again from k = 5.
            QCOMPARE(rest(again), QStringLiteral("n5"));
        }

        // A failed run (the key taken), then a good one; a run without a
        // value the last run bound fails as a fresh statement would.
        QVERIFY_THROWS_EXCEPTION(DbError, execute(db, insert, {{"k", 2}, {"t", QStringLiteral("twice")}}));
        // A good run right after the failed one stores its row.
        execute(db, insert, {{"k", 6}, {"t", QStringLiteral("n6")}});
        // No :t is given. If the reused statement still held 'n6', key 7 would be stored with that
        // name.
        QVERIFY_THROWS_EXCEPTION(DbError, execute(db, insert, {{"k", 7}}));
        // 'twice' was not stored, and 'n6' was stored once.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM notes WHERE name IN ('twice', 'n6')")), 1);
        // No row with key 7 exists.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM notes WHERE k=7")), 0);

        // The connection closed and opened again under a caller's rows.
        {
            QSqlQuery held = execute(db, from, {{"k", 6}});
            // The connection is closed while held still refers to its statement.
            db.close();
            QVERIFY(db.open());
        }
        {
            QSqlQuery reopened = execute(db, from, {{"k", 5}});
            // After reopening, the same text runs and reads 'n5' and 'n6'.
            QCOMPARE(rest(reopened), QStringLiteral("n5,n6"));
        }

        // A read dropped after its first row; another desk writes.
        {
            QSqlQuery part = execute(db, from, {{"k", 1}});
            // Only the first row is read before part is dropped.
            QVERIFY(part.next());
        }
        QSqlDatabase other = tdb.open();
        // The other desk writes to the file only after the half-read query is gone.
        execute(other, QStringLiteral("UPDATE notes SET name='y5' WHERE k=5"));
        QSqlQuery fresh = execute(db, from, {{"k", 5}});
        // The new run sees the other desk's 'y5'.
        QCOMPARE(rest(fresh), QStringLiteral("y5,n6"));
    }

    // execute() runs a file's statements through SQLite itself: every kind of
    // value is stored as the driver stores it and read back in the types it
    // gives, with the same record.
    void sqliteStoresAndReadsValuesAsTheDriver()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        QSqlDatabase db = tdb.db();
        // x has no declared type, so it keeps whatever storage class SQLite gives each value.
        execute(db, QStringLiteral("CREATE TABLE v (k INTEGER PRIMARY KEY, \"i\" INTEGER, d DOUBLE, t VARCHAR(20), "
                                   "b BLOB, x)"));
        // The values cover int, 64-bit, unsigned, bool, doubles, texts (empty and null), Null, a
        // typed null int, byte arrays with a NUL, empty and null, and date, time and date-time
        // forms.
        const QList<QVariant> values{42,
                                     qlonglong(1) << 40,
                                     uint(7),
                                     true,
                                     2.5,
                                     1.0 / 3,
                                     QStringLiteral("Müller 😀 \"';"),
                                     QStringLiteral(""),
                                     QString(),
                                     QVariant(),
                                     QVariant(QMetaType::fromType<int>()),
                                     QByteArray("\0\1x", 3),
                                     QByteArray(""),
                                     QByteArray(),
                                     QDateTime(QDate(2026, 6, 6), QTime(10, 0, 1, 5)),
                                     QDate(2026, 6, 6),
                                     QTime(9, 8, 7, 6),
                                     QTime(),
                                     qulonglong(9)};
        const QString insert = QStringLiteral("INSERT INTO v (k, x) VALUES (:k, :x)");
        for (int n = 0; n < values.size(); ++n) {
            // Each value is written twice: by execute under key n, and by Qt's own driver under
            // key 1000 + n after toDbValue.
            execute(db, insert, {{"k", n}, {"x", values[n]}});
            QSqlQuery driver(db);
            QVERIFY(driver.prepare(insert));
            driver.bindValue(QStringLiteral(":k"), 1000 + n);
            driver.bindValue(QStringLiteral(":x"), toDbValue(values[n]));
            QVERIFY2(driver.exec(), qPrintable(driver.lastError().text()));
        }
        // The other columns are filled from k: i = k, d = k / 4, t = 'T' followed by k for even k
        // and Null otherwise, and b copies x.
        execute(db, QStringLiteral("UPDATE v SET i=k, d=k/4.0, t=CASE WHEN k%2=0 THEN 'T' || k END, b=x"));

        // typeof(x) gives the storage class. k + 0.5 gives a real and the literal NULL gives a
        // null column.
        const QString read = QStringLiteral("SELECT typeof(x), x, i, d, t, b, k+0.5, NULL FROM v WHERE k=%1");
        for (int n = 0; n < values.size(); ++n) {
            // ours reads our row through execute. stored reads the driver's row through the
            // driver. theirs reads our row through the driver.
            QSqlQuery ours = execute(db, read.arg(n));
            QSqlQuery stored(db);
            QVERIFY(stored.exec(read.arg(1000 + n)));
            QSqlQuery theirs(db);
            QVERIFY(theirs.exec(read.arg(n)));
            QVERIFY(ours.next() && stored.next() && theirs.next());
            // Our write gives the same storage class and value as the driver's write.
            QCOMPARE(ours.value(0).toString(), stored.value(0).toString());
            QCOMPARE(ours.value(1), stored.value(1));
            // All 8 columns of our row match the driver's reading of it in type, value and both
            // null flags.
            for (int column = 0; column < 8; ++column) {
                const QByteArray where = QStringLiteral("value %1, column %2").arg(n).arg(column).toUtf8();
                QVERIFY2(ours.value(column).metaType() == theirs.value(column).metaType(), where.constData());
                QVERIFY2(ours.value(column) == theirs.value(column), where.constData());
                QVERIFY2(ours.isNull(column) == theirs.isNull(column), where.constData());
                QVERIFY2(ours.value(column).isNull() == theirs.value(column).isNull(), where.constData());
            }
            QVERIFY(!ours.next());
        }

        // The record names the columns as the driver does, its quotes gone.
        QSqlQuery ours = execute(db, QStringLiteral("SELECT * FROM v WHERE k=0"));
        QSqlQuery theirs(db);
        QVERIFY(theirs.exec(QStringLiteral("SELECT * FROM v WHERE k=0")));
        QVERIFY(ours.next() && theirs.next());
        QCOMPARE(ours.record().count(), theirs.record().count());
        for (int column = 0; column < theirs.record().count(); ++column)
            QCOMPARE(ours.record().fieldName(column), theirs.record().fieldName(column));
        // The lookup by "I" finds the column declared as "i" at index 1, so the name is stored
        // without its quotes.
        QCOMPARE(ours.record().indexOf(QStringLiteral("I")), 1);
        QCOMPARE(ours.value(QStringLiteral("t")), theirs.value(QStringLiteral("t")));

        // A write tells the rows it changed; a statement that fails names
        // SQLite's code and leaves the next run sound.
        QCOMPARE(execute(db, QStringLiteral("UPDATE v SET t='u' WHERE k<:k"), {{"k", 3}}).numRowsAffected(), 3);
        try {
            // Key 0 is taken, and the message carries SQLite's UNIQUE code.
            execute(db, insert, {{"k", 0}, {"x", 1}});
            QFAIL("a key taken twice was stored");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("UNIQUE")), qPrintable(e.message()));
        }
        // A statement that runs right after the failure succeeds.
        execute(db, insert, {{"k", 500}, {"x", 1}});
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM v WHERE k=500")), 1);
    }

    // Texts read through TextColumns are the stored texts, whatever their
    // letters, on both backends; Null is empty.
    void textColumnsReadTheStoredTexts_data() { addBackendColumn(); addBackendRows(); }
    void textColumnsReadTheStoredTexts()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // The texts cover letters beyond Latin-1, combining marks, CRLF, a literal %1 and a null
        // QString.
        const QStringList texts{QStringLiteral("Müller-Lüdenscheidt"), QStringLiteral("Straße ẞ € “Zitat”"),
                                QStringLiteral("Łukasz 李 😀"), QStringLiteral("e\u0301 a\u0308"),
                                QStringLiteral("zwei\r\nZeilen"), QStringLiteral("100 %1 ' \" ;"), QString()};
        // SIDs 1 to 7 in the order of the list.
        for (int i = 0; i < texts.size(); ++i)
            insertRow(db, QStringLiteral("Spielerdaten"), {{"SID", i + 1}, {"nachname", texts[i]}});
        // SID 100 has a Null name and sorts after the others.
        insertRow(db, QStringLiteral("Spielerdaten"), {{"SID", 100}, {"nachname", QVariant()}});
        const TextColumns text(db);
        // text() wraps each expression. Both wrapped expressions are put in through one arg call.
        QSqlQuery q = execute(db, QStringLiteral("SELECT SID, %1, %2 FROM Spielerdaten ORDER BY SID")
                                      .arg(text(QStringLiteral("nachname")), text(QStringLiteral("UPPER(vorname)"))));
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY(q.next());
            QCOMPARE(readText(q.value(1)), texts[i]);
            // vorname is not written here, and UPPER of it reads as X in every row.
            QCOMPARE(readText(q.value(2)), QStringLiteral("X"));
        }
        QVERIFY(q.next());
        // Null reads as an empty text.
        QCOMPARE(readText(q.value(1)), QString());
        QVERIFY(readText(q.value(1)).isEmpty());
    }

    // An SQLite database whose texts are kept as UTF-16 (made by another
    // program) is read through TextColumns as the texts the driver gives.
    void textColumnsOfAnUtf16Database()
    {
        QTemporaryDir dir;
        const QString name = uniqueConnectionName(QStringLiteral("utf16"));
        // The file lives in a temporary directory removed at the end of the slot.
        ScopedConnection c(openSqlite(dir.filePath(QStringLiteral("utf16.sqlite")), name, true));
        execute(c.db(), QStringLiteral("PRAGMA encoding = 'UTF-16le'"));
        execute(c.db(), QStringLiteral("CREATE TABLE t (name TEXT)"));
        execute(c.db(), QStringLiteral("INSERT INTO t VALUES (:n)"), {{"n", QStringLiteral("Jürgen Weiß")}});
        // The file really holds UTF-16le.
        QCOMPARE(scalar(c.db(), QStringLiteral("PRAGMA encoding")).toString(), QStringLiteral("UTF-16le"));
        const TextColumns text(c.db());
        // On this database text() returns the bare column name, unwrapped.
        QCOMPARE(text(QStringLiteral("name")), QStringLiteral("name"));
        QCOMPARE(readText(scalar(c.db(), QStringLiteral("SELECT %1 FROM t").arg(text(QStringLiteral("name"))))),
                 QStringLiteral("Jürgen Weiß"));
    }

    // A text pasted with U+0000 in it is stored without it (PostgreSQL cannot
    // hold the character at all), in a written value and a compared one alike.
    void nulCharactersAreLeftOut_data() { addBackendColumn(); addBackendRows(); }
    void nulCharactersAreLeftOut()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Two U+0000 characters, one inside the name and one at the end.
        const QString pasted = QStringLiteral("Mei") + QChar(0) + QStringLiteral("er") + QChar(0);
        insertRow(db, QStringLiteral("Spielerdaten"), {{"SID", 1}, {"nachname", pasted}});
        // Both are gone from the stored text.
        QCOMPARE(scalar(db, QStringLiteral("SELECT nachname FROM Spielerdaten")).toString(), QStringLiteral("Meier"));
        // The bound compared value is cleaned the same way, so it matches the stored text.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Spielerdaten WHERE nachname=:n"), {{"n", pasted}}), 1);
    }

    // One statement for many rows: values bound once stay for every run, each
    // run counts as a statement for the fault injection, a failed run reports the
    // database's error and leaves the statement usable.
    void preparedStatementRunsForManyRows_data() { addBackendColumn(); addBackendRows(); }
    void preparedStatementRunsForManyRows()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // One statement for all six columns of Altersklasse.
        PreparedStatement insert(db, QStringLiteral("INSERT INTO Altersklasse VALUES (:tid,:name,:von,:bis,:a,:j)"));
        // tid, von, bis and j are bound once and stay for every run of the loop.
        insert.bind({{"tid", 3}, {"von", QDate(2010, 1, 1)}, {"bis", QVariant()}, {"j", false}});
        for (const QString& name : {QStringLiteral("U14"), QStringLiteral("U16"), QStringLiteral("U18")}) {
            insert.bind(QStringLiteral("name"), name);
            // Only U16 gets a yes in aelter.
            insert.bind(QStringLiteral("a"), name == QLatin1String("U16"));
            QCOMPARE(insert.exec().numRowsAffected(), 1);
        }
        // All three rows carry the values bound once.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Altersklasse WHERE TID=3 AND von=:von AND bis IS NULL "
                                          "AND juenger=0"),
                       {{"von", QDate(2010, 1, 1)}}),
                 3);
        // Exactly one row, U16, has aelter = 1.
        QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM Altersklasse WHERE aelter=1")).toString(), "U16");

        PreparedStatement update(db, QStringLiteral("UPDATE Altersklasse SET aelter=:a WHERE name=:name"));
        // rowsAffected reports the row count of the last run: 1 for U18, then 0 for U99.
        update.exec({{"a", 1}, {"name", "U18"}});
        QCOMPARE(update.rowsAffected(), 1);
        update.exec({{"a", 1}, {"name", "U99"}});
        QCOMPARE(update.rowsAffected(), 0);
        // The refused run leaves the statement usable for the runs that follow.
        QVERIFY_THROWS_EXCEPTION(DbError, update.exec({{"a", 2}, {"name", "U14"}})); // yes/no holds 0 and 1 only
        // With 2, the first statement from here runs and the second fails.
        FaultInjection::failStatement(db, 2);
        // The first counted statement sets U14 to 0.
        update.exec({{"a", 0}, {"name", "U14"}});
        // exec() with no arguments reruns with the last bound values and meets the injected
        // failure.
        QVERIFY_THROWS_EXCEPTION(DbError, update.exec());
        QVERIFY(FaultInjection::fired(db));
        FaultInjection::clear(db);
        // After clear, U14 gets 1, so U14, U16 and U18 make 3.
        update.exec({{"a", 1}, {"name", "U14"}});
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Altersklasse WHERE aelter=1")), 3);
    }

    // Many rows of a table in few statements on a server (a row a statement on
    // SQLite): every row as it was bound, values bound once kept for later rows,
    // and on PostgreSQL 40 rows in three statements.
    void batchInsertWritesEveryRow_data() { addBackendColumn(); addBackendRows(); }
    void batchInsertWritesEveryRow()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Batches rows for the named table.
        BatchInsert insert(db, QStringLiteral("Altersklasse"));
        // nachname is not a column of Altersklasse, so bind refuses it with AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, insert.bind(QStringLiteral("nachname"), 1));
        // Values bound once and kept for every added row.
        insert.bind({{"tid", 3}, {"von", QDate(2010, 1, 1)}, {"bis", QVariant()}, {"juenger", false}});
        const bool server = backend == Backend::PostgreSQL;
        // PostgreSQL should need 3 statements and SQLite 40, so a failure set for the 4th or the
        // 41st statement must never fire.
        FaultInjection::failStatement(db, server ? 4 : 41);
        {
            Transaction transaction(db);
            for (int i = 0; i < 40; ++i) {
                // Each name contains a quote, which must be stored as written.
                insert.bind(QStringLiteral("name"), QStringLiteral("U'%1").arg(i));
                // i % 3 == 0 holds for i = 0, 3, …, 39, which is 14 rows.
                insert.bind(QStringLiteral("aelter"), i % 3 == 0);
                insert.addRow();
            }
            // flush sends any rows still pending before the commit.
            insert.flush();
            transaction.commit();
        }
        // The failure did not fire, so the statement count stayed below the limit.
        QVERIFY(!FaultInjection::fired(db));
        FaultInjection::clear(db);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Altersklasse WHERE TID=3 AND von=:von AND bis IS NULL "
                                          "AND juenger=0"),
                       {{"von", QDate(2010, 1, 1)}}),
                 40);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Altersklasse WHERE aelter=1")), 14);
        QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM Altersklasse WHERE name LIKE '%39'")).toString(),
                 QStringLiteral("U'39"));
    }

    void mkdbMakesTheSqliteFileOnce()
    {
        TempProgramFolder folder(TempProgramFolder::Content::Empty);
        // Runs the mkdb program. It returns the exit code, or -1 after a 60-second timeout or a
        // crash. The program-folder variable is set only when a folder is given.
        const auto run = [&](const QStringList& args, const QString& programDir = QString()) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (!programDir.isEmpty())
                env.insert(QStringLiteral("BRACKWELL_PROGRAM_DIR"), programDir);
            p.setProcessEnvironment(env);
            p.start(mkdbPath(), args);
            if (!p.waitForFinished(60000))
                return -1;
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        // The default database of ./run: made once in the data folder, then left alone.
        const QString defaultFile = folder.file(QStringLiteral("turnier_db.sqlite"));
        // The default file is made in the data folder of the temporary program folder.
        QCOMPARE(run({QStringLiteral("--default"), QStringLiteral("--if-missing")}, folder.path()), 0);
        QVERIFY(QFile::exists(defaultFile));
        {
            ScopedConnection c(openSqlite(defaultFile, uniqueConnectionName(QStringLiteral("check"))));
            QCOMPARE(verifyStructure(c.db()), QStringList());
            // The added row makes this file differ from a freshly made one, so a second creation
            // would change the hash.
            execute(c.db(), QStringLiteral("INSERT INTO Turnierdaten (TID) VALUES (1)"));
        }
        const QByteArray hash = fileHash(defaultFile);
        // With --if-missing, the existing file is left alone and the run still succeeds.
        QCOMPARE(run({QStringLiteral("--default"), QStringLiteral("--if-missing")}, folder.path()), 0);
        QCOMPARE(fileHash(defaultFile), hash);
        // Without --if-missing an existing file is an error, and stays as it was.
        QCOMPARE(run({QStringLiteral("--sqlite"), defaultFile}), 1);
        QCOMPARE(fileHash(defaultFile), hash);
        // An older structure for the upgrade tests.
        const QString old = folder.file(QStringLiteral("alt/v3.sqlite"));
        // Version 3 into a subfolder, alt, that does not exist yet.
        QCOMPARE(run({QStringLiteral("--sqlite"), old, QStringLiteral("--version"), QStringLiteral("3")}), 0);
        ScopedConnection c(openSqlite(old, uniqueConnectionName(QStringLiteral("check"))));
        // The file matches structure version 3.
        QCOMPARE(verifyStructure(c.db(), 3), QStringList());
        // Nothing but the database itself is left in the folder.
        QCOMPARE(QDir(folder.file(QStringLiteral("alt"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("v3.sqlite")}));
        // Version 7 is beyond the current 6, so the run exits with 1.
        QCOMPARE(run({QStringLiteral("--sqlite"), old, QStringLiteral("--version"), QStringLiteral("7")}), 1);
    }

    void mkdbPreparesTheServerCatalog()
    {
        PgFixture pg;
        if (!pg.ready())
            return;
        // A catalog name derived from the fixture's own, so it does not exist yet.
        const QString name = pg.databaseName() + QStringLiteral("_catalog");
        const auto run = [&](const QString& database) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // PGUSER passes the fixture's user to the program.
            env.insert(QStringLiteral("PGUSER"), pg.server().user);
            p.setProcessEnvironment(env);
            p.start(mkdbPath(), {QStringLiteral("--server"),
                                 pg.server().host + QLatin1Char(':') + QString::number(pg.server().port),
                                 QStringLiteral("--database"), database});
            // A timeout or a crash gives -1, otherwise the exit code.
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        // Made when missing ...
        QCOMPARE(run(name), 0);
        {
            ScopedConnection c(openPostgres({pg.server().host, pg.server().port, pg.server().user}, name,
                                            uniqueConnectionName(QStringLiteral("check"))));
            // The new catalog matches the current structure at version 6.
            QCOMPARE(verifyStructure(c.db()), QStringList());
            QCOMPARE(count(c.db(), QStringLiteral("SELECT version FROM Einstellungen WHERE TID=-999")), 6);
        }
        // ... refused once it holds tables.
        QCOMPARE(run(name), 1);
        // An existing empty catalog (the fixture's) is filled.
        QCOMPARE(run(pg.databaseName()), 0);
        // The catalog made by this slot is removed again.
        QVERIFY(pg.dropDatabase(name));
        // A name that is no plain identifier never reaches the server's SQL.
        QCOMPARE(run(QStringLiteral("x; DROP DATABASE postgres")), 1);
    }
};

// Runs the slots with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
