// The player import: its records on both backends (another tournament database
// as a source, the staging table, writing the players with the fault-injection
// loop and two desks importing the same list), the sheet mapping, the import
// dialog with its three sources and the import page with its lists.
#include "formsamples.h"

#include "data/connection.h"
#include "data/faultinjection.h"
#include "data/importrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "controls/uibuttons.h"
#include "output/importpage.h"
#include "output/importsources.h"
#include "output/registrationformwriter.h"
#include "output/timport_form.h"
#include "output/xlsxbook.h"
#include "support/fakeprompter.h"
#include "support/fakeservices.h"
#include "support/readonly.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace bw;
using namespace bw::test;

namespace {

// Tests the player import end to end against throwaway databases. seed fills two tournaments, the
// helpers build sheet and form entries and read results back as text rows, and each slot calls
// importPlayers, SourceDatabase, the sheet mapping functions, Timport_form or ImportPage and
// compares what they wrote or showed. Each slot with a _data twin runs once per backend row and
// returns early when that backend's TestDatabase is not ready. Atomicity is checked over repeated
// runs, through checkAtomic or through an explicit FaultInjection loop, by comparing tables with
// their state before. Sheets are written with XlsxBook into temporary directories or read from the
// fixtures folder.
constexpr int kTid = 1;
constexpr int kOtherTid = 2;
// Class keys of the open tournament; the form built by returnedForm uses the same keys, so its
// ticks land on these classes.
constexpr int kEinzel = 1;
constexpr int kDoppel = 2;
// Used to prove that a class key belonging to another tournament is refused and named, not
// written.
constexpr int kForeignClass = 3; // a class of the other tournament

// Two tournaments; the open one with a singles and a doubles class and the
// player "Müller, Jürgen"; the largest player key, 41, in the other one.
void seed(const QSqlDatabase& db)
{
    insertRow(db, s("Turnierdaten"), {{s("TID"), kTid}, {s("turniername"), s("Stadtmeisterschaft")}});
    insertRow(db, s("Turnierdaten"), {{s("TID"), kOtherTid}, {s("turniername"), s("Vereinsmeisterschaft")}});
    insertRow(db, s("Turnierklassen"), {{s("KID"), kEinzel}, {s("TID"), kTid}, {s("system"), 0}});
    insertRow(db, s("Turnierklassen"), {{s("KID"), kDoppel}, {s("TID"), kTid}, {s("system"), 1}});
    insertRow(db, s("Turnierklassen"), {{s("KID"), kForeignClass}, {s("TID"), kOtherTid}, {s("system"), 1}});
    // Key 5 in the open tournament: importing "Müller, Jürgen" again must be reported as already
    // present and skipped.
    insertRow(db, s("Spielerdaten"),
              {{s("TID"), kTid}, {s("SID"), 5}, {s("nachname"), s("Müller")}, {s("vorname"), s("Jürgen")}});
    // Key 41 is the largest of all tournaments, so new players in the open tournament get 42, 43
    // and so on, even though its own largest key is 5.
    insertRow(db, s("Spielerdaten"),
              {{s("TID"), kOtherTid}, {s("SID"), 41}, {s("nachname"), s("Alt")}, {s("vorname"), s("Anna")}});
}

// Builds an entry as a sheet would deliver it: the sheet id, no classes and "ohne Verein" as the
// club, matching what an unmapped club column yields.
ImportItem sheetItem(const QString& nachname, const QString& vorname)
{
    ImportItem item;
    item.id = kSheetItemId;
    item.nachname = nachname;
    item.vorname = vorname;
    item.verein = s("ohne Verein");
    return item;
}

// Builds an entry as a returned form would deliver it: the form id, a club, a playing class, male,
// and the class keys ticked, duplicates and unknown keys kept as given.
ImportItem formItem(const QString& nachname, const QString& vorname, const QList<int>& classIds)
{
    ImportItem item;
    item.id = kFormItemId;
    item.nachname = nachname;
    item.vorname = vorname;
    item.verein = s("TTC Brunnhain");
    item.spielklasse = s("Kreisliga");
    item.mann = true;
    item.classIds = classIds;
    return item;
}

// Reads every row of the query as one space-joined text with NULL shown as "-". For example, a
// NULL nummer and an empty spklasse give "ohne Verein - 0" and two spaces before the last column.
QStringList rows(const QSqlDatabase& db, const QString& sql)
{
    return queryRows(db, sql, s("-"), QLatin1Char(' '));
}

// Collects the item texts in display order, so comparisons also check the order of the list.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// WriteOnly truncates, so the file holds exactly these bytes; the empty array gives a zero-length
// file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// SHA-256 of the whole file, used to prove a read changed no byte; a file that cannot be opened
// yields an empty array.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString fixturePath(const QString& name)
{
    // The fixtures are found through the environment variable; when it is unset the path starts at
    // "/tests/output/fixtures".
    return QString::fromLocal8Bit(qgetenv("BRACKWELL_SOURCE_DIR")) + s("/tests/output/fixtures/") + name;
}

// A returned form of a tournament with a singles class (key 1) and a doubles
// class (key 2): Schulz ticked in both, Meyer in the doubles class only.
QByteArray returnedForm(const QString& verein = s("TTC Brunnhain"))
{
    ClassEntry einzel;
    einzel.kid = kEinzel;
    einzel.name = s("Einzel");
    einzel.kind = ClassKind::Einzel;
    ClassEntry doppel;
    doppel.kid = kDoppel;
    // The two entries differ in kind and name, so the singles and doubles columns of the generated
    // form can be told apart.
    doppel.name = s("Herrendoppel"); // the form's columns follow the names
    doppel.kind = ClassKind::Doppel;
    Filling filling;
    filling.verein = verein;
    // Keys 1 and 4 are form rows; the last brace lists the class keys ticked, so Schulz yields two
    // staging rows and Meyer one.
    filling.rows[1] = {s("Schulz"), s("Peter"), s("Kreisliga"), {1, 2}};
    filling.rows[4] = {s("Meyer"), s("Tom"), s("Bezirksliga"), {2}};
    // The writer produces the blank form for these two classes, and fillLikeWord fills it as an
    // edited document would come back.
    return fillLikeWord(RegistrationFormWriter(contentWith({einzel, doppel})).document(), filling);
}

// Keeps every box it is shown and answers Ok.
class RecordingPrompter : public Prompter {
public:
    // Buttons and the last argument are ignored; answering Ok lets the code under test carry on as
    // after a confirmed box.
    PromptAnswer prompt(PromptKind kind, const QString& text, PromptButtons, const QString&) override
    {
        shown.append({kind, text});
        return PromptAnswer::Ok;
    }
    // Kind and text of each box in the order shown, so a test can check both how many appeared and
    // what they said.
    QList<std::pair<PromptKind, QString>> shown;
};

// Runs `action` on a connection of its own in a thread.
class DeskThread {
public:
    // tdb and any references the action captures must outlive the thread; the destructor and
    // error() wait for it, which keeps that true within the caller's scope.
    DeskThread(const TestDatabase& tdb, std::function<void(const QSqlDatabase&)> action)
    {
        // The connection is opened inside the thread because a QSqlDatabase may only be used by
        // the thread that created it.
        m_thread.reset(QThread::create([this, &tdb, action] {
            try {
                const QString name = uniqueConnectionName(s("desk"));
                ScopedConnection desk(tdb.backend() == Backend::SQLite ? openSqlite(tdb.sqlitePath(), name)
                                                                         : tdb.pg()->open(name));
                // On PostgreSQL the server process id of this connection is published so the main
                // thread can ask whom it is waiting for; until then it reads 0, and on SQLite it
                // becomes -1.
                m_pid = tdb.backend() == Backend::PostgreSQL
                            ? scalar(desk.db(), s("SELECT pg_backend_pid()")).toInt()
                            : -1;
                action(desk.db());
            } catch (const std::exception& e) {
                m_error = QString::fromUtf8(e.what());
            }
        }));
        m_thread->start();
    }
    ~DeskThread() { m_thread->wait(); }
    int pid() const { return m_pid; }
    bool finished() const { return m_thread->isFinished(); }
    // Waits first, so m_error, a plain QString written by the thread, is read only after the
    // thread has ended.
    QString error()
    {
        m_thread->wait();
        return m_error;
    }

private:
    std::unique_ptr<QThread> m_thread;
    // Atomic because the main thread polls it while the desk thread sets it.
    std::atomic<int> m_pid{0};
    QString m_error;
};

} // namespace

// Each private slot is one test case; QTest runs a slot once per row its _data slot adds, fetching
// the row's values with QFETCH.
class TestImport : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ writing

    // Keys after the largest of all tournaments, in list order; an entry whose
    // name the tournament holds is skipped and named; sheet entries get no
    // classes, form entries theirs (an unknown class and one of another
    // tournament left out and named, a class twice entered once) and an open
    // partner row in the doubles class; yes/no columns hold 0/1.
    void writing_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void writing()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seed(db);
        QList<int> progress;
        // Four entries are given; the progress callback is called once per entry, the skipped one
        // included, hence 1 to 4.
        const ImportOutcome outcome = importPlayers(
            db, kTid,
            {sheetItem(s("Weiß"), s("Lena")), formItem(s("Schulz"), s("Peter"), {kDoppel, kEinzel, kDoppel, 77, kForeignClass}),
             sheetItem(s("Müller"), s("Jürgen")), formItem(s("Meyer"), s("Tom"), {})},
            [&](int done) { progress << done; });
        // Three are written: Weiß gets 42, Schulz 43 and Meyer 44. Müller is skipped without using
        // up a key.
        QCOMPARE(outcome.imported, 3);
        QCOMPARE(outcome.present, QStringList{s("Müller, Jürgen")});
        // The unknown keys are named in the order given: 77 first, then 3, which belongs to the
        // other tournament; the repeated 2 appears once.
        QCOMPARE(outcome.unknownClasses, (QStringList{s("Schulz, Peter: Klasse 77"), s("Schulz, Peter: Klasse 3")}));
        QCOMPARE(progress, (QList<int>{1, 2, 3, 4}));
        // SID>5 leaves out the seeded Müller row; the sheet entry has mann 0 and no class, the
        // form entries mann 1 and Kreisliga.
        QCOMPARE(rows(db, s("SELECT SID, nachname, vorname, verein, nummer, bezahlt, angemeldet, mann, frau, "
                            "spklasse, LiveSpielerID FROM Spielerdaten WHERE TID=1 AND SID>5 ORDER BY SID")),
                 (QStringList{s("42 Weiß Lena ohne Verein - 0 0 0 0  0"),
                              s("43 Schulz Peter TTC Brunnhain - 0 0 1 0 Kreisliga 0"),
                              s("44 Meyer Tom TTC Brunnhain - 0 0 1 0 Kreisliga 0")}));
        // Only Schulz has class rows, one per distinct key; Meyer came with an empty class list
        // and has none.
        QCOMPARE(rows(db, s("SELECT TID, KID, SID, gemeldet FROM Spieler_im_turnier ORDER BY SID, KID")),
                 (QStringList{s("1 1 43 0"), s("1 2 43 0")}));
        // The doubles class gives Schulz one partner row with partner and team still NULL.
        QCOMPARE(rows(db, s("SELECT KID, SID, partner_SID, mannschaft FROM Doppelpartner")),
                 QStringList{s("2 43 - -")});
    }

    // A birth date is written as a date; one that is no date stays empty.
    void birthDates_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void birthDates()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seed(db);
        ImportItem dated = sheetItem(s("A"), s("B"));
        // Given in day.month.year form, as the source reader also delivers it.
        dated.geb = s("07.03.1984");
        ImportItem undated = sheetItem(s("C"), s("D"));
        undated.geb = s("kein Datum");
        importPlayers(db, kTid, {dated, undated});
        // 42 and 43 are the two new keys, taken in list order after the largest key 41.
        QSqlQuery q = execute(db, s("SELECT geb FROM Spielerdaten WHERE SID IN (42, 43) ORDER BY SID"));
        QVERIFY(q.next());
        // Only the first ten characters are compared, so the check holds whether the backend
        // returns a plain date or a date with a time part.
        QCOMPARE(q.value(0).toString().left(10), s("1984-03-07"));
        QVERIFY(q.next());
        QVERIFY(q.isNull(0));
    }

    // A failure at any statement writes nothing: not of the players, not of
    // the staging table.
    void atomic_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void atomic()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seed(db);
        // A staging row exists before the import, so a failed run that touched the staging table
        // would show.
        replaceStagingRows(db, {{s("Alt"), s("Anna"), 9, s("x"), s("y")}});
        int runs = 0;
        QString failure = checkAtomic(
            db,
            [&] {
                importPlayers(db, kTid,
                              {sheetItem(s("Weiß"), s("Lena")), formItem(s("Schulz"), s("Peter"), {kEinzel, kDoppel})});
            },
            {}, {}, &runs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // More than five runs means the fault injection went through several statements of the
        // import, not only the first.
        QVERIFY(runs > 5);
        failure = checkAtomic(db, [&] {
            replaceStagingRows(db, {{s("Schulz"), s("Peter"), 1, s("TTC"), s("K")},
                                    {s("Schulz"), s("Peter"), 2, s("TTC"), s("K")}});
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Two rows after the call show the staging content was replaced: the earlier Alt row is
        // gone, not kept beside the new ones.
        QCOMPARE(stagingRows(db).size(), 2);
    }

    // Two desks import the same list at once: each name is written once; the
    // desk that comes second is told every entry is already there.
    void twoDesks_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void twoDesks()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase a = tdb.db();
        seed(a);
        const QList<ImportItem> list{sheetItem(s("Weiß"), s("Lena")), formItem(s("Schulz"), s("Peter"), {kDoppel})};
        ImportOutcome second;
        {
            // Desk A holds its transaction open with both names written, so desk B's import meets
            // rows that are not yet committed.
            Transaction transaction(a);
            QCOMPARE(importPlayers(a, kTid, list).imported, 2);
            DeskThread deskB(tdb, [&](const QSqlDatabase& b) { second = importPlayers(b, kTid, list); });
            // On PostgreSQL the test waits until desk B is actually blocked by A, or has already
            // finished, before committing; only then does B's outcome depend on A's commit.
            if (backend == Backend::PostgreSQL) {
                const QSqlDatabase monitor = tdb.open();
                QVERIFY(QTest::qWaitFor([&] {
                    return deskB.finished()
                        || scalar(monitor, s("SELECT cardinality(pg_blocking_pids(:pid))"), {{s("pid"), deskB.pid()}})
                                   .toInt()
                               > 0;
                }));
            }
            // After the commit desk B continues and must find both names already present.
            transaction.commit();
            // error() waits for the thread, so second is complete before it is read below.
            QCOMPARE(deskB.error(), QString());
        }
        QCOMPARE(second.imported, 0);
        // Desk B reports every entry of the list as present and writes nothing; each name has
        // exactly one row and there is one partner row.
        QCOMPARE(second.present, (QStringList{s("Weiß, Lena"), s("Schulz, Peter")}));
        QCOMPARE(rows(a, s("SELECT nachname, COUNT(*) FROM Spielerdaten WHERE TID=1 GROUP BY nachname ORDER BY nachname")),
                 (QStringList{s("Müller 1"), s("Schulz 1"), s("Weiß 1")}));
        QCOMPARE(rows(a, s("SELECT COUNT(*) FROM Doppelpartner")), QStringList{s("1")});
    }

    // ------------------------------------------------------------ sources

    // Another tournament database: its tournaments and players, read on a
    // connection of its own; the file is never changed and may be read-only.
    void sourceDatabase()
    {
        TestDatabase source(Backend::SQLite);
        QVERIFY(source.ready());
        seed(source.db());
        // The club text of a million characters checks that the reader cuts long texts to
        // kMaxImportText; geb, strength and e-mail check that every field is carried over.
        execute(source.db(), s("UPDATE Spielerdaten SET geb=:geb, mann=1, spielstaerke=:st, email=:em, verein=:v WHERE SID=5"),
                {{s("geb"), QDate(1984, 3, 7)}, {s("st"), s("1520")}, {s("em"), s("j@example.org")},
                 {s("v"), QString(1000000, QLatin1Char('v'))}});
        const QByteArray before = fileHash(source.sqlitePath());
        // The source file is read-only before SourceDatabase opens it, so the read must work
        // without write access; the hash before and after proves no byte changed.
        ReadOnly readOnly(source.sqlitePath());
        QVERIFY(readOnly.ready());
        SourceDatabase database(source.sqlitePath());
        QCOMPARE(database.tournaments(),
                 (QList<SourceTournament>{{kTid, s("Stadtmeisterschaft")}, {kOtherTid, s("Vereinsmeisterschaft")}}));
        const QList<ImportItem> players = database.players(kTid);
        QCOMPARE(players.size(), 1);
        QCOMPARE(players[0].id, 5);
        QCOMPARE(players[0].text(), s("Müller, Jürgen"));
        // A date column comes back as day.month.year text.
        QCOMPARE(players[0].geb, s("07.03.1984"));
        QCOMPARE(players[0].spielstaerke, s("1520"));
        QCOMPARE(players[0].email, s("j@example.org"));
        QCOMPARE(players[0].verein, QString(kMaxImportText, QLatin1Char('v'))); // any file: texts cut
        QVERIFY(players[0].mann);
        QCOMPARE(fileHash(source.sqlitePath()), before);
    }

    void sourceRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Text that is no SQLite file is refused as such. An empty file opens as an empty SQLite
        // database, so that case is refused instead for lacking the Turnierdaten table.
        QTest::newRow("no database") << QByteArray("Name;Vorname\n") << s("keine SQLite-Datenbank");
        QTest::newRow("an empty file") << QByteArray() << s("keine Turnierdatenbank: die Tabelle Turnierdaten fehlt");
    }
    void sourceRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(s("quelle.sqlite"));
        writeFile(path, content);
        try {
            SourceDatabase database(path);
            QFAIL("opened");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // The file keeps its size, so the attempt to open it did not write to it, not even to the
        // empty one.
        QCOMPARE(QFile(path).size(), qint64(content.size()));
    }

    // A database without the player columns the import reads is none.
    void sourceWithoutColumns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("andere.sqlite"));
        {
            ScopedConnection made(openSqlite(path, uniqueConnectionName(s("made")), true));
            execute(made.db(), s("CREATE TABLE Turnierdaten (TID INTEGER, turniername TEXT)"));
            // Spielerdaten has only three columns here, so the player columns the import reads are
            // missing and the constructor must throw.
            execute(made.db(), s("CREATE TABLE Spielerdaten (TID INTEGER, SID INTEGER, nachname TEXT)"));
        }
        QVERIFY_THROWS_EXCEPTION(AppError, SourceDatabase{path});
    }

    // ------------------------------------------------------------ sheet mapping

    void sheetMapping_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("entries"); // nachname|vorname|verein|geb|land
        QTest::newRow("names only")
            << QStringList{s("Nachname"), s("Vorname")} << QString()
            << QStringList{s("Müller|Jürgen|ohne Verein||"), s("Özdemir|Ayşe|ohne Verein||"),
                           s("Schäfer|Lena|ohne Verein||")};
        // The labels decide, not the cell contents: the first column becomes vorname, so the entry
        // reads "Jürgen|Müller". An empty club cell stays empty here because a column is mapped.
        // Six labels are accepted, so the sheet has six columns.
        QTest::newRow("first names first")
            << QStringList{s("Vorname"), s("Nachname"), s("Verein"), s("Geburtstag"), s("Kreisverband"), s("Land")}
            << QString()
            << QStringList{s("Jürgen|Müller|TTC Großdorf|07.03.1984|Deutschland"),
                           s("Ayşe|Özdemir||12.11.1999|Österreich"), s("Lena|Schäfer|TSV Süd||Schweiz")};
        QTest::newRow("no first name") << QStringList{s("Nachname")} << kNamesNotMapped << QStringList();
        // Seven labels against six columns are refused before any entry is built.
        QTest::newRow("more labels than columns")
            << QStringList{s("Nachname"), s("Vorname"), s("Verein"), s("Geburtstag"), s("Land"), s("Landesverband"),
                           s("Bundesverband")}
            << kTooManyColumns << QStringList();
    }
    void sheetMapping()
    {
        QFETCH(QStringList, order);
        QFETCH(QString, refusal);
        QFETCH(QStringList, entries);
        const TextTable table = SheetReader::readFile(fixturePath(s("players.xlsx")));
        // An empty refusal means the mapping is accepted; a refused row returns before sheetItems
        // is called.
        QCOMPARE(checkSheetMapping(table, order), refusal);
        if (!refusal.isEmpty())
            return;
        QStringList got;
        for (const ImportItem& item : sheetItems(table, order)) {
            QCOMPARE(item.id, kSheetItemId);
            got << QStringList{item.nachname, item.vorname, item.verein, item.geb, item.land}.join(QLatin1Char('|'));
        }
        QCOMPARE(got, entries);
    }

    // A sheet of one column cannot name both.
    void sheetOfOneColumn()
    {
        // One heading and one row; a single column can hold the surname or the first name, not
        // both, so the check refuses.
        const TextTable table{{s("Name")}, {{s("Müller")}}, {}, {}};
        QCOMPARE(checkSheetMapping(table, {s("Nachname"), s("Vorname")}), kNamesNotMapped);
    }

    // ------------------------------------------------------------ dialog

    void dialogDatabase()
    {
        TestDatabase program(Backend::SQLite);
        TestDatabase source(Backend::SQLite);
        QVERIFY(program.ready() && source.ready());
        seed(source.db());
        // Taken before the dialog runs, to prove that reading a source database writes nothing
        // into the program's database.
        const QStringList programBefore = dumpTables(program.db());
        FakePrompter prompter;
        QList<ImportItem> delivered;
        // The dialog only delivers entries through the callback; writing them is left to the
        // caller.
        Timport_form dialog(nullptr, {prompter, [&] { return program.db(); }, nullptr,
                                      [&](const QList<ImportItem>& items) { delivered = items; }});
        FakeFileDialogs files;
        files.answer(source.sqlitePath());
        QVERIFY(dialog.runImportOpen(files, nullptr));
        // The file dialog gets all file types as one Qt filter string with ";;" between them; with
        // no filter chosen the database type is used.
        QCOMPARE(files.calls().last().filter, Timport_form::kFileTypes.join(s(";;")));
        QCOMPARE(dialog.importopenFilterIndex, int(Timport_form::Database));
        dialog.FormShow();
        QVERIFY(!dialog.brackwell->isHidden() && dialog.excel->isHidden() && dialog.word->isHidden());
        QCOMPARE(texts(dialog.ListBox1), (QStringList{s("Stadtmeisterschaft"), s("Vereinsmeisterschaft")}));

        // OK with no tournament selected shows this error and delivers nothing.
        prompter.expect(PromptKind::Error, s("Daten konnten nicht übernommen werden"));
        dialog.okClick();
        QVERIFY(prompter.verify());
        QVERIFY(delivered.isEmpty());

        dialog.ListBox1->setCurrentRow(1);
        dialog.okClick();
        QCOMPARE(delivered.size(), 1);
        // Row 1 is the other tournament, whose only player has key 41; the dialog closes as
        // accepted.
        QCOMPARE(delivered[0].id, 41);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dumpTables(program.db()), programBefore);
    }

    void dialogInvalidSource()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("liste.db"));
        writeFile(path, "kein SQLite");
        FakePrompter prompter;
        // The dialog state is set directly, skipping the file dialog; the empty database getter is
        // never needed because opening the source fails first.
        Timport_form dialog(nullptr, {prompter, {}, nullptr, {}});
        dialog.importopenFilterIndex = Timport_form::Database;
        dialog.importopenFileName = path;
        // Only the first line of the message is fixed; the reason follows after the line break.
        prompter.expectPrefix(PromptKind::Error, s("Ungültige Quelle gewählt\n"));
        dialog.FormShow();
        QVERIFY(prompter.verify());
        QCOMPARE(dialog.ListBox1->count(), 0);
    }

    // The file type decides: an .xlsx chosen as "Exceldaten" is a sheet; the
    // labels dragged into "Datenreihenfolge" name the columns in order.
    void dialogSheet()
    {
        FakePrompter prompter;
        QProgressBar bar;
        QList<ImportItem> delivered;
        Timport_form dialog(nullptr, {prompter, {}, &bar, [&](const QList<ImportItem>& items) { delivered = items; }});
        FakeFileDialogs files;
        // The second file type is the spreadsheet one, and choosing it sets the sheet mode.
        files.answer(fixturePath(s("players.xls")), Timport_form::kFileTypes[1]);
        QVERIFY(dialog.runImportOpen(files, nullptr));
        QCOMPARE(dialog.importopenFilterIndex, int(Timport_form::Sheet));
        dialog.FormShow();
        // After the read the progress bar is back at 0.
        QCOMPARE(bar.value(), 0);
        QCOMPARE(dialog.DBGrid1->columnCount(), 6);
        // The sheet's columns are headed by number, counted from 1, so the sixth reads "Spalte 6".
        QCOMPARE(dialog.DBGrid1->horizontalHeaderItem(5)->text(), s("Spalte 6"));
        QCOMPARE(dialog.DBGrid1->rowCount(), 4);
        QCOMPARE(dialog.DBGrid1->item(0, 0)->text(), s("Müller"));

        // Selects a label in the pool list and drops it on the order list, as a drag would.
        auto drag = [&](const QString& label) {
            dialog.ListBox2->setCurrentItem(dialog.ListBox2->findItems(label, Qt::MatchExactly).first());
            dialog.ListBox3DragDrop(dialog.ListBox2);
        };
        drag(s("Nachname"));
        drag(s("Nachname")); // once only
        // With only the surname mapped, OK is refused with the same text the mapping check
        // returns.
        prompter.expect(PromptKind::Error, kNamesNotMapped);
        dialog.okClick();
        QVERIFY(prompter.verify());
        drag(s("Verein"));
        drag(s("Vorname"));
        QCOMPARE(texts(dialog.ListBox3), (QStringList{s("Nachname"), s("Verein"), s("Vorname")}));
        // Row 1 holds "Verein"; dropping it on the pool removes it, and the remaining order keeps
        // its sequence.
        dialog.ListBox3->setCurrentRow(1); // "Verein" dragged back
        dialog.ListBox2DragDrop(dialog.ListBox3);
        QCOMPARE(texts(dialog.ListBox3), (QStringList{s("Nachname"), s("Vorname")}));
        dialog.okClick();
        QCOMPARE(delivered.size(), 3); // "Weiß" has no first name
        QCOMPARE(delivered[1].text(), s("Özdemir, Ayşe"));
        // The club column is no longer mapped, so the default club is filled in.
        QCOMPARE(delivered[1].verein, s("ohne Verein"));
    }

    // The progress bar moves once per block of cells however the sheet is
    // shaped: drawing it is what a sheet with a heading in every one of its
    // 16,384 columns would otherwise spend seconds on.
    void dialogSheetProgress_data()
    {
        QTest::addColumn<int>("rows"); // below the heading
        QTest::addColumn<int>("columns");
        QTest::newRow("a heading in every column") << 0 << 16384;
        QTest::newRow("wide and deep") << 11 << 16384;
        QTest::newRow("long") << 20000 << 3;
    }
    void dialogSheetProgress()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QTemporaryDir dir;
        const QString path = dir.filePath(s("meldungen.xlsx"));
        {
            XlsxBook book(path);
            XlsxSheet sheet = book.addSheet(s("Meldungen"));
            for (int c = 0; c < columns; ++c)
                sheet.writeText(0, c, s("Feld %1").arg(c + 1));
            for (int r = 1; r <= rows; ++r)
                for (int c = 0; c < columns; ++c)
                    sheet.writeText(r, c, s("x"));
            book.close();
        }
        FakePrompter prompter;
        QProgressBar bar;
        int moves = 0;
        connect(&bar, &QProgressBar::valueChanged, this, [&] { ++moves; });
        Timport_form dialog(nullptr, {prompter, {}, &bar, {}});
        // Setting the mode and the file name directly lets FormShow read the sheet without the
        // file dialog.
        dialog.importopenFilterIndex = Timport_form::Sheet;
        dialog.importopenFileName = path;
        QElapsedTimer clock;
        clock.start();
        dialog.FormShow();
        QCOMPARE(dialog.DBGrid1->columnCount(), columns);
        QCOMPARE(dialog.DBGrid1->rowCount(), rows);
        // While the file is read the bar moves a few times a second.
        const qint64 cells = qint64(rows + 1) * columns;
        QVERIFY2(moves <= cells / 4096 + clock.elapsed() / 50 + 4, qPrintable(QString::number(moves)));
        // The bar is reset to 0 once the sheet is shown.
        QCOMPARE(bar.value(), 0);
    }

    // A federation's list, 20,000 players in 30 columns under their field
    // names, is read whole and every player with both names becomes an entry.
    void dialogFederationList()
    {
        constexpr int kPlayers = 20000;
        constexpr int kColumns = 30;
        QTemporaryDir dir;
        const QString path = dir.filePath(s("verband.xlsx"));
        {
            XlsxBook book(path);
            XlsxSheet sheet = book.addSheet(s("Meldungen"));
            sheet.writeText(0, 0, s("Name"));
            sheet.writeText(0, 1, s("Vorname"));
            // Every column from the third on has a field heading, so the sheet is 30 columns wide.
            for (int c = 2; c < kColumns; ++c)
                sheet.writeText(0, c, s("Feld %1").arg(c + 1));
            for (int r = 1; r <= kPlayers; ++r) {
                sheet.writeText(r, 0, s("Spieler %1").arg(r));
                // First names repeat every 97 rows; for row 20,000 that gives "Vorname 18".
                sheet.writeText(r, 1, s("Vorname %1").arg(r % 97));
                for (int c = 2; c < kColumns; ++c)
                    sheet.writeNumber(r, c, r * kColumns + c);
            }
            book.close();
        }
        FakePrompter prompter;
        QProgressBar bar;
        int moves = 0;
        connect(&bar, &QProgressBar::valueChanged, this, [&] { ++moves; });
        QList<ImportItem> delivered;
        Timport_form dialog(nullptr, {prompter, {}, &bar, [&](const QList<ImportItem>& items) { delivered = items; }});
        dialog.importopenFilterIndex = Timport_form::Sheet;
        dialog.importopenFileName = path;
        dialog.FormShow();
        // No expectation was set, so this passes only if no box was shown during the read.
        QVERIFY(prompter.verify());
        QVERIFY(moves > 0);
        QCOMPARE(dialog.DBGrid1->columnCount(), kColumns);
        // The heading row is not counted, so the grid has one row per player.
        QCOMPARE(dialog.DBGrid1->rowCount(), kPlayers);
        QCOMPARE(dialog.DBGrid1->item(kPlayers - 1, kColumns - 1)->text(),
                 QString::number(kPlayers * kColumns + kColumns - 1));
        // The sheet's heading "Name" plays no part; the labels map the first column to the surname
        // and the second to the first name.
        for (const QString& label : {s("Nachname"), s("Vorname")}) {
            dialog.ListBox2->setCurrentItem(dialog.ListBox2->findItems(label, Qt::MatchExactly).first());
            dialog.ListBox3DragDrop(dialog.ListBox2);
        }
        dialog.okClick();
        QCOMPARE(delivered.size(), kPlayers);
        QCOMPARE(delivered.last().text(), s("Spieler %1, Vorname %2").arg(kPlayers).arg(kPlayers % 97));
    }

    // What the read changed in the texts is told once the sheet shows: the
    // cells cut, the cells whose characters were taken out.
    void dialogSheetNotes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("meldungen.xlsx"));
        {
            XlsxBook book(path);
            XlsxSheet sheet = book.addSheet(s("Meldungen"));
            sheet.writeText(0, 0, s("Name"));
            sheet.writeText(0, 1, s("Vorname"));
            sheet.writeText(1, 0, s("Meier"));
            // 300 characters in B2 of the spreadsheet, the second column of the first row below
            // the heading.
            sheet.writeText(1, 1, QString(300, QLatin1Char('x')));
            // A tab in A3; the read turns it into a space.
            sheet.writeText(2, 0, s("Berg\tmann"));
            sheet.writeText(2, 1, s("Cem"));
            book.close();
        }
        FakePrompter prompter;
        Timport_form dialog(nullptr, {prompter, {}, nullptr, {}});
        dialog.importopenFilterIndex = Timport_form::Sheet;
        dialog.importopenFileName = path;
        prompter.expect(PromptKind::Information,
                        s("Der Text der Zelle B2 war länger als 255 Zeichen und wurde nach 255 Zeichen abgeschnitten.\n"
                          "In der Zelle A3 standen Zeichen, die in keinem Namen stehen können (Steuerzeichen oder "
                          "ungültige Zeichen); sie wurden entfernt, Tabulatoren und Zeilenumbrüche durch Leerzeichen "
                          "ersetzt."));
        dialog.FormShow();
        QVERIFY(prompter.verify());
        // The grid leaves out the heading, so A3 of the sheet is grid row 1, column 0, and B2 is
        // row 0, column 1.
        QCOMPARE(dialog.DBGrid1->item(1, 0)->text(), s("Berg mann"));
        QCOMPARE(dialog.DBGrid1->item(0, 1)->text().size(), 255);
    }

    // "Abbrechen" while a sheet is read ends the read at once: no grid,
    // no message, the dialog's buttons back; closing the dialog while it is
    // read ends the read and then the dialog.
    void dialogReadEnded_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("closing the dialog") << true;
    }
    void dialogReadEnded()
    {
        QFETCH(bool, closing);
        QTemporaryDir dir;
        const QString path = dir.filePath(s("lang.xlsx"));
        {
            XlsxBook book(path);
            XlsxSheet sheet = book.addSheet(s("Meldungen"));
            // 3,000 rows of 4 cells are 12,000 cells, so the read is still running when the timer
            // fires.
            for (int r = 0; r < 3000; ++r) // more than one block to unpack
                for (int c = 0; c < 4; ++c)
                    sheet.writeText(r, c, s("Text %1 %2").arg(r).arg(c));
            book.close();
        }
        FakePrompter prompter;
        QProgressBar bar;
        Timport_form dialog(nullptr, {prompter, {}, &bar, {}});
        dialog.importopenFilterIndex = Timport_form::Sheet;
        dialog.importopenFileName = path;
        dialog.show();
        QVERIFY(!dialog.readCancel->isVisible());
        bool usable = false;
        // The zero-delay timer runs from the event loop FormShow keeps turning while it reads, so
        // it sees the dialog in the middle of the read.
        QTimer::singleShot(0, &dialog, [&] {
            // During the read only the read's own cancel button may be used; OK and Abbrechen are
            // disabled.
            usable = dialog.readCancel->isVisible() && !dialog.ok->isEnabled() && !dialog.cancel->isEnabled();
            if (closing)
                dialog.close();
            else
                click(dialog.readCancel);
        });
        dialog.FormShow();
        QVERIFY(usable);
        QVERIFY(prompter.verify());
        // An ended read leaves no columns in the grid, and no box was shown.
        QCOMPARE(dialog.DBGrid1->columnCount(), 0);
        QVERIFY(!dialog.readCancel->isVisible());
        QVERIFY(dialog.ok->isEnabled() && dialog.cancel->isEnabled());
        QCOMPARE(bar.value(), 0);
        if (closing)
            QTRY_VERIFY(!dialog.isVisible());
        else
            QVERIFY(dialog.isVisible());
    }

    void dialogUnreadableSheet()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("liste.xlsx"));
        // A text file with the sheet extension: reading it fails with the sheet error, and the
        // grid stays empty.
        writeFile(path, "Name;Vorname\n");
        FakePrompter prompter;
        Timport_form dialog(nullptr, {prompter, {}, nullptr, {}});
        dialog.importopenFilterIndex = Timport_form::Sheet;
        dialog.importopenFileName = path;
        prompter.expectPrefix(PromptKind::Error, s("Die Excel-Datei kann nicht gelesen werden"));
        dialog.FormShow();
        QVERIFY(prompter.verify());
        QCOMPARE(dialog.DBGrid1->columnCount(), 0);
    }

    // A returned form: the staging rows replaced, the last row at the top, the
    // entries carrying their classes; a form that cannot be read leaves the
    // staging table as it was and the list empty.
    void dialogForm_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void dialogForm()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seed(db);
        // An old staging row, so a failed read that touched the staging table would show.
        replaceStagingRows(db, {{s("Alt"), s("Anna"), 9, s("x"), s("y")}});
        QTemporaryDir dir;
        const QString path = dir.filePath(s("Anmeldung.docx"));
        writeFile(path, returnedForm());
        FakePrompter prompter;
        QList<ImportItem> delivered;
        Timport_form dialog(nullptr, {prompter, [&] { return db; }, nullptr,
                                      [&](const QList<ImportItem>& items) { delivered = items; }});
        dialog.importopenFilterIndex = Timport_form::Form;
        dialog.importopenFileName = path;

        // The same dialog reads the form on every run; each run starts with a fresh expectation.
        const QString failure = checkAtomic(db, [&] {
            prompter.clear();
            prompter.expectPrefix(PromptKind::Information, s("Es trat ein Fehler auf!\n"));
            dialog.FormShow();
            // When the expected box was used up, the read failed; the check below and the throw
            // turn it into a failed run for checkAtomic.
            const bool failed = prompter.pending() == 0;
            prompter.clear();
            if (failed) {
                QVERIFY(dialog.ListBox4->count() == 0);
                throw AppError(s("failed"));
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The final run succeeds: the club is taken from the form.
        QCOMPARE(dialog.Vereintext->text(), s("TTC Brunnhain"));
        // Meyer stands in a lower form row than Schulz and is listed first, the last row at the
        // top.
        QCOMPARE(texts(dialog.ListBox4), (QStringList{s("Meyer, Tom"), s("Schulz, Peter")}));
        // One staging row per ticked class: Schulz in both classes, Meyer in the doubles class
        // only; the earlier Alt row is gone.
        QCOMPARE(stagingRows(db),
                 (QList<StagingRow>{{s("Schulz"), s("Peter"), kEinzel, s("TTC Brunnhain"), s("Kreisliga")},
                                    {s("Schulz"), s("Peter"), kDoppel, s("TTC Brunnhain"), s("Kreisliga")},
                                    {s("Meyer"), s("Tom"), kDoppel, s("TTC Brunnhain"), s("Bezirksliga")}}));
        dialog.okClick();
        QCOMPARE(delivered.size(), 2);
        QCOMPARE(delivered[0].id, kFormItemId);
        // The first entry is Meyer, with the doubles class only; Schulz carries both classes and
        // is male, not female.
        QCOMPARE(delivered[0].classIds, QList<int>{kDoppel});
        QCOMPARE(delivered[1].classIds, (QList<int>{kEinzel, kDoppel}));
        QVERIFY(delivered[1].mann && !delivered[1].frau);

        // A file that is no form: the error is shown and the list is cleared, while the staging
        // table keeps its three rows.
        writeFile(path, "kein Formular");
        prompter.expectPrefix(PromptKind::Information, s("Es trat ein Fehler auf!\n"));
        dialog.FormShow();
        QVERIFY(prompter.verify());
        QCOMPARE(dialog.ListBox4->count(), 0);
        QCOMPARE(stagingRows(db).size(), 3);
    }

    // The club read from a form shows as it was typed, never as markup.
    void dialogFormClubAsTyped_data()
    {
        QTest::addColumn<QString>("club");
        QTest::newRow("bold") << s("<b>TTC</b> Köln");
        QTest::newRow("script") << s("<script>alert(1)</script>");
        QTest::newRow("entity and tag") << s("A &amp; B <i>");
    }
    void dialogFormClubAsTyped()
    {
        QFETCH(QString, club);
        TestDatabase tdb(Backend::SQLite);
        // SQLite needs no server, so readiness is not checked here.
        const QSqlDatabase db = tdb.db();
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath(s("Anmeldung.docx"));
        writeFile(path, returnedForm(club));
        FakePrompter prompter;
        QList<ImportItem> delivered;
        Timport_form dialog(nullptr, {prompter, [&] { return db; }, nullptr,
                                      [&](const QList<ImportItem>& items) { delivered = items; }});
        dialog.importopenFilterIndex = Timport_form::Form;
        dialog.importopenFileName = path;
        dialog.FormShow();
        QCOMPARE(dialog.Vereintext->text(), club);
        // Shown whole: as wide as the text with its angle brackets.
        QVERIFY(dialog.Vereintext->sizeHint().width() >= dialog.Vereintext->fontMetrics().horizontalAdvance(club));
        dialog.okClick();
        QCOMPARE(delivered.first().verein, club);
    }

    // ------------------------------------------------------------ page

    // Moving: from the bottom up, an entry whose text the other list holds
    // stays; every field goes along and back.
    void pageMoves()
    {
        FakePrompter prompter;
        const int tid = kTid;
        // No database getter is given: moving between the lists does not touch the database.
        ImportPage page({prompter, {}, tid, nullptr, {}}, nullptr);
        ImportItem full = sheetItem(s("Zander"), s("Zoe"));
        full.spielklasse = s("A");
        full.spielstaerke = s("1700");
        full.email = s("z@example.org");
        full.frau = true;
        page.setSourceEntries({full, sheetItem(s("Ärmel"), s("Bea")), sheetItem(s("Berg"), s("Cem"))});
        // The source list is sorted by text, with Ä sorted among the A's, and every entry is
        // selected.
        QCOMPARE(texts(page.importliste1), (QStringList{s("Ärmel, Bea"), s("Berg, Cem"), s("Zander, Zoe")}));
        QCOMPARE(page.importliste1->selectedItems().size(), 3);
        page.importbutton1Click();
        // Moving works from the bottom up, so the right-hand list receives the entries in reverse
        // order.
        QCOMPARE(texts(page.importliste2), (QStringList{s("Zander, Zoe"), s("Berg, Cem"), s("Ärmel, Bea")}));
        QCOMPARE(page.importliste1->count(), 0);

        page.setSourceEntries({sheetItem(s("Berg"), s("Cem")), sheetItem(s("Dorn"), s("Eva"))});
        page.importbutton1Click();
        // Berg is already on the right, so it stays on the left, unselected; Dorn moves.
        QCOMPARE(texts(page.importliste1), QStringList{s("Berg, Cem")});
        QVERIFY(page.importliste1->selectedItems().isEmpty());
        page.importliste2->item(0)->setSelected(true);
        page.importbutton2Click();
        // Moving back appends the entry at the end of the left list, and every field of full, not
        // only its text, must compare equal.
        QCOMPARE(ImportPage::entries(page.importliste1).last(), full);
    }

    // "Importieren" writes the right-hand list in one transaction; a failure
    // at any statement keeps both lists and writes nothing; the end names what
    // was not taken and empties both lists.
    void pageImport_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void pageImport()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seed(db);
        RecordingPrompter boxes;
        const int tid = kTid;
        QProgressBar bar;
        ImportPage page({boxes, [&] { return db; }, tid, &bar, {}}, nullptr);
        const QList<ImportItem> list{sheetItem(s("Müller"), s("Jürgen")), formItem(s("Schulz"), s("Peter"), {kDoppel})};
        const QStringList before = dumpTables(db);
        int n = 1;
        // Each round fails statement n of the import. The lists are rebuilt each round: the two
        // names are already on the right, so they stay there, and the left list is replaced with
        // one unchosen entry.
        for (;; ++n) {
            boxes.shown.clear();
            page.setSourceEntries(list);
            page.importbutton1Click();
            page.setSourceEntries({sheetItem(s("Links"), s("Lea"))});
            FaultInjection::failStatement(db, n);
            page.importhinzuClick();
            // When no fault fired, statement n lay beyond the last one and the import went
            // through, so the loop ends.
            const bool fired = FaultInjection::fired(db);
            FaultInjection::clear(db);
            if (!fired)
                break;
            // A failed round shows one error box, leaves the tables as before and keeps both lists
            // and the reset bar unchanged.
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].first, PromptKind::Error);
            QCOMPARE(dumpTables(db), before);
            QCOMPARE(page.importliste2->count(), 2);
            QCOMPARE(page.importliste1->count(), 1);
            QCOMPARE(bar.value(), 0);
        }
        // More than three rounds means at least three different statements were made to fail.
        QVERIFY(n > 3);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].second,
                 s("Der Import wurde abgeschlossen.\n\nNicht übernommen, da schon im Turnier: Müller, Jürgen"));
        QCOMPARE(page.importliste1->count(), 0);
        QCOMPARE(page.importliste2->count(), 0);
        QCOMPARE(rows(db, s("SELECT SID, nachname FROM Spielerdaten WHERE TID=1 ORDER BY SID")),
                 (QStringList{s("5 Müller"), s("42 Schulz")}));

        FakePrompter prompter;
        ImportPage second({prompter, [&] { return db; }, tid, &bar, {}}, nullptr);
        second.setSourceEntries({sheetItem(s("Links"), s("Lea"))});
        prompter.expect(PromptKind::Information, s("Der Import wurde abgeschlossen."));
        // With nothing moved to the right, the import writes nothing, shows only the first
        // sentence and still empties the left list.
        second.importhinzuClick(); // nothing chosen: both lists emptied
        QVERIFY(prompter.verify());
        QCOMPARE(second.importliste1->count(), 0);
    }
};

// Builds a main function that creates the application object and runs every test slot of
// TestImport.
QTEST_MAIN(TestImport)
#include "test_import.moc"
