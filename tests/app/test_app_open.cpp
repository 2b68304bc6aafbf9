// Creating and opening a tournament, and choosing the database server: the two
// dialogs against real SQLite files and the throwaway PostgreSQL server, with
// the exact messages, and the rule that only creating or opening switches the
// program's database.
#include "appfixture.h"

#include "app/navigationbar.h"
#include "app/tmainform.h"
#include "app/tournamentpage.h"
#include "app/tmsdenetworkform.h"
#include "app/tturnier_erstellen.h"
#include "app/tturnierladen.h"
#include "data/connection.h"
#include "data/db_procedures.h"
#include "data/preparation.h"
#include "data/sql.h"
#include "data/tournamentrecords.h"
#include "support/pgfixture.h"
#include "support/readonly.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace bw;
using namespace bw::test;

namespace {

// Shared by the open and create paths, which ask the same question before upgrading a version-5
// file; "\r" separates the lines of the box.
const QString kUpgradeQuestion =
    QStringLiteral("Die gewählte Datenbank hat eine alte Struktur.\rSoll die Struktur jetzt angepasst werden?");

// A prepared SQLite file in the program folder holding the named tournaments.
QString tournamentFile(AppFixture& app, const QString& name, const QStringList& tournaments)
{
    // Each tournament gets the place "<name> Halle", which openOnSqlite checks on the tournament
    // page. An empty list leaves a prepared file with no tournament.
    const QString path = app.folder.file(name);
    prepareSqliteFile(path);
    // The setup connection is scoped to this function, so it is closed again before the program
    // opens the file.
    ScopedConnection connection(openSqlite(path, uniqueConnectionName(QStringLiteral("setup"))));
    for (const QString& tournament : tournaments) {
        TournamentData data;
        data[TournamentField::turniername] = tournament;
        data[TournamentField::austragungsort] = tournament + QStringLiteral(" Halle");
        insertTournament(connection.db(), data, {true, true, true, true});
    }
    return path;
}

// Opens a fresh connection for each call and reads the first value as an int. It counts rows, and
// also reads the version of the TID -999 settings row.
int countRows(const QString& path, const QString& sql)
{
    ScopedConnection connection(openSqlite(path, uniqueConnectionName(QStringLiteral("count"))));
    return scalar(connection.db(), sql).toInt();
}

// The fake file dialog's answer is set before the click, because the dialog is asked inside it.
// createWithCancelledFileDialog passes an empty answer for a dialog closed without a choice.
void createOnFile(AppFixture& app, const QString& name, const QString& answer)
{
    app.main().TurnierbuttonItemClick(TMainform::TurnierErstellen);
    TTurnier_erstellen* dialog = app.program->forms.Turnier_erstellen;
    dialog->turniername->setText(name);
    dialog->fileOption->setChecked(true);
    app.fake.files.answer(answer);
    click(dialog->erstellen);
}

// Empty when the program holds no valid connection. Otherwise the connection's database name is
// read as a URL and turned into an absolute local path, so it compares with
// QFileInfo(path).absoluteFilePath().
QString openedFile(const Program& program)
{
    const QSqlDatabase db = program.forms.db_procedures->ADOConnection1();
    return db.isValid() ? QFileInfo(QUrl(db.databaseName()).toLocalFile()).absoluteFilePath() : QString();
}

} // namespace

class TestAppOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void createOnSqlite();
    void createFailures_data();
    void createFailures();
    void createWithCancelledFileDialog();
    void createOnOlderStructure_data();
    void createOnOlderStructure();
    void openOnSqlite();
    void openFailures();
    void openWhileAnotherProgramHoldsTheFile();
    void loadFromTheSideBarWhileTheFileIsHeld();
    void lookingElsewhereKeepsTheOpenDatabase();
    void serverPath();
    void attachIntoEmptyServer();
    void unreachableServer();
    void createOnARefusingServer();
    void loadFromARefusingServer();
    void typedServerNameIsTaken();
};

// Runs once before all tests. When a PostgreSQL test server is configured with a user, PGUSER is
// set for the whole run; an empty user leaves the environment as it was.
void TestAppOpen::initTestCase()
{
    PgServer server;
    if (PgFixture::configured(&server) && !server.user.isEmpty())
        qputenv("PGUSER", server.user.toUtf8());
}

void TestAppOpen::createOnSqlite()
{
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    // The file is made after start() and already holds "Alt" as TID 1, so the tournament created
    // into it must become TID 2.
    const QString path = tournamentFile(app, QStringLiteral("halle.sqlite"), {QStringLiteral("Alt")});

    main.TurnierbuttonItemClick(TMainform::TurnierErstellen);
    TTurnier_erstellen* dialog = app.program->forms.Turnier_erstellen;
    QVERIFY(dialog->isVisible());
    QVERIFY(!main.workAreaEnabled());
    QCOMPARE(dialog->turniername->text(), QString());
    // All four settings start checked and cannot be unchecked; the Einstellungen query below finds
    // all four stored as 1.
    for (TuiCheckbox* box : {dialog->check1, dialog->check2, dialog->check3, dialog->check4})
        QVERIFY(box->Checked() && !box->isEnabled());

    // Spaces around the name are trimmed: the stored name and the title read "Kreismeisterschaft".
    dialog->turniername->setText(QStringLiteral("  Kreismeisterschaft  "));
    dialog->fileOption->setChecked(true);
    app.fake.files.answer(path);
    click(dialog->erstellen);

    QVERIFY(!dialog->isVisible());
    QVERIFY(main.workAreaEnabled());
    // The save dialog offered the default database of the data folder, and
    // only chose the file: no question whether to replace it.
    QCOMPARE(app.fake.files.calls().size(), 1);
    QCOMPARE(app.fake.files.calls().first().kind, QStringLiteral("choose"));
    QCOMPARE(app.fake.files.calls().first().dir, app.folder.file(QStringLiteral("turnier_db.sqlite")));
    QCOMPARE(app.fake.files.calls().first().filter, QStringLiteral("SQLite-Datenbank (*.sqlite *.db)"));

    const AppContext& context = app.context();
    const Tdb_procedures& database = *app.program->forms.db_procedures;
    QCOMPARE(context.aktuelleTID, 2);
    QCOMPARE(context.aktuellerTurniername, QStringLiteral("Kreismeisterschaft"));
    QVERIFY(database.accessDB);
    QCOMPARE(database.dbPfad, path);
    // dbWahrWert is 1 both for this file and for the server path.
    QCOMPARE(database.dbWahrWert, 1);
    QCOMPARE(context.liveLoginID, 0);
    QCOMPARE(openedFile(*app.program), QFileInfo(path).absoluteFilePath());
    QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten WHERE TID=2 AND turniername='Kreismeisterschaft'")), 1);
    // The new tournament's settings row stores all four flags as 1 and leaves version NULL.
    QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM Einstellungen WHERE TID=2 AND einstellung1=1 AND "
                                            "einstellung2=1 AND einstellung3=1 AND einstellung4=1 AND version IS NULL")),
             1);

    // The window shows the new tournament, which is the open one; the caption names it.
    QCOMPARE(main.windowTitle(), QStringLiteral("Brackwell 2.53 - Kreismeisterschaft"));
    QCOMPARE(main.frontPanel(), main.neuesTurnier);
    QCOMPARE(main.turnierseite->statictext1->text(), QStringLiteral("Kreismeisterschaft"));
    QCOMPARE(main.turnierseite->turniername->text(), QStringLiteral("Kreismeisterschaft"));
    QVERIFY(!main.turnierseite->turnier_speichern->isEnabled());
    // A freshly created tournament shows "Änderung übernehmen"; a loaded one shows "Änderung
    // speichern".
    QCOMPARE(main.turnierseite->turnier_speichern->Caption(), QStringLiteral("Änderung übernehmen"));
    QVERIFY(main.Turnierbutton->itemEnabled(TMainform::TurnierLoeschen));
    QVERIFY(main.Turnierbutton->itemEnabled(TMainform::TurnierBearbeiten));
    QVERIFY(main.Klassenbutton->isEnabled() && !main.Klassenbutton->collapsed());
    // A new tournament has no classes, so only "Klassen verwalten" is listed.
    QCOMPARE(main.Klassenbutton->itemCount(), 1);
    QVERIFY(main.Spielerbutton->isEnabled() && !main.Spielerbutton->collapsed());
    // No class means no plans: "Spielpläne" is enabled but collapsed and empty.
    QVERIFY(main.spielplanbutton->isEnabled() && main.spielplanbutton->collapsed());
    QCOMPARE(main.spielplanbutton->itemCount(), 0);
    QVERIFY(main.exportbutton->isEnabled() && main.exportbutton->collapsed());
    for (QAction* action : {main.Spieleplaner1, main.AKverwaltung, main.Kostenabrechnung, main.CourtcastMenuitem})
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));

    // A second tournament: the dialog starts in its name field again, and the
    // caption follows to the new one.
    main.TurnierbuttonItemClick(TMainform::TurnierErstellen);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->focusWidget(), dialog->turniername);
    dialog->turniername->setText(QStringLiteral("Stadtmeisterschaft"));
    app.fake.files.answer(path);
    click(dialog->erstellen);
    QCOMPARE(context.aktuellerTurniername, QStringLiteral("Stadtmeisterschaft"));
    QCOMPARE(main.windowTitle(), QStringLiteral("Brackwell 2.53 - Stadtmeisterschaft"));
}

void TestAppOpen::createFailures_data()
{
    QTest::addColumn<QString>("name");
    // The file column picks what wahl.sqlite is before the click; every row answers the file
    // dialog with that path.
    QTest::addColumn<QString>("file"); // "missing", "garbage", "empty" (no tables), "old" (version 5)
    QTest::addColumn<QString>("message");
    // Spaces alone are trimmed to an empty name. The message starts with "Bitte", so
    // createFailures expects an information box, not an error.
    QTest::newRow("empty name") << QStringLiteral("   ") << QStringLiteral("missing")
                                << QStringLiteral("Bitte geben Sie einen Namen ein");
    // The Part's text, then the reason; %1 is the file.
    QTest::newRow("missing file") << QStringLiteral("Neu") << QStringLiteral("missing")
                                  << QStringLiteral("Datenbank verbinden fehlgeschlagen\rDie Datei \"%1\" ist nicht "
                                                    "vorhanden.");
    QTest::newRow("not a database") << QStringLiteral("Neu") << QStringLiteral("garbage")
                                    << QStringLiteral("Datenbank verbinden fehlgeschlagen\rDie Datei \"%1\" ist keine "
                                                      "SQLite-Datenbank.");
    // A file with no tables opens, but it fails the check for the Einstellungen table.
    QTest::newRow("no Einstellungen") << QStringLiteral("Neu") << QStringLiteral("empty")
                                      << QStringLiteral("Es wurde eine falsche Datenbank ausgewählt");
}

void TestAppOpen::createFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, message);
    AppFixture app;
    app.start();
    const QString path = app.folder.file(QStringLiteral("wahl.sqlite"));
    // 4096 bytes of 'x' give a file that exists but is not a SQLite database.
    if (file == QLatin1String("garbage"))
        app.folder.write(QStringLiteral("wahl.sqlite"), QByteArray(4096, 'x'));
    // The connection is a temporary that closes at the end of the statement, leaving a file with
    // no tables.
    if (file == QLatin1String("empty"))
        ScopedConnection(openSqlite(path, uniqueConnectionName(QStringLiteral("empty")), true));
    // Worked example: "Bitte geben Sie einen Namen ein" gives Information; both "Datenbank
    // verbinden fehlgeschlagen" rows and the wrong-database row give Error.
    const PromptKind kind = message.startsWith(QStringLiteral("Bitte")) ? PromptKind::Information : PromptKind::Error;
    app.prompter().expect(kind, message.contains(QStringLiteral("%1")) ? message.arg(path) : message,
                          PromptAnswer::Cancel);

    createOnFile(app, name, path);

    QVERIFY(app.prompter().verify());
    // After any failure the dialog stays open, the program has no connection, and no tournament
    // name is set.
    QVERIFY(app.program->forms.Turnier_erstellen->isVisible());
    QVERIFY(!app.program->forms.db_procedures->isConnected());
    QCOMPARE(app.context().aktuellerTurniername, QString());
    QVERIFY(!app.program->forms.db_procedures->accessDB);
    // No database file is ever created by choosing one.
    if (file == QLatin1String("missing"))
        QVERIFY(!QFile::exists(path));
}

void TestAppOpen::createWithCancelledFileDialog()
{
    AppFixture app;
    app.start();
    // Nothing chosen before in this run: nothing happens.
    createOnFile(app, QStringLiteral("Neu"), QString());
    QVERIFY(app.program->forms.Turnier_erstellen->isVisible());
    QVERIFY(!app.program->forms.db_procedures->isConnected());

    // After a choice, a cancelled dialog uses the file chosen before.
    const QString path = tournamentFile(app, QStringLiteral("vorher.sqlite"), {});
    // The first attempt left the dialog open; reject() closes it so createOnFile can open it
    // fresh.
    app.program->forms.Turnier_erstellen->reject();
    // The file holds no tournament, so "Erstes" becomes TID 1.
    createOnFile(app, QStringLiteral("Erstes"), path);
    QCOMPARE(app.context().aktuelleTID, 1);
    // The empty answer makes the dialog reuse vorher.sqlite, so "Zweites" becomes TID 2 in the
    // same file, and the file counts two rows.
    createOnFile(app, QStringLiteral("Zweites"), QString());
    QCOMPARE(app.context().aktuelleTID, 2);
    QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten")), 2);
}

void TestAppOpen::openOnSqlite()
{
    // The file is made before start(), so it is the default the load dialog lists without
    // browsing.
    AppFixture app;
    // The default database of the data folder, with two tournaments of one name.
    const QString path = tournamentFile(app, QStringLiteral("turnier_db.sqlite"),
                                        {QStringLiteral("Pokal"), QStringLiteral("Pokal"), QStringLiteral("Liga")});
    app.start();
    TMainform& main = app.main();
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    Tturnierladen* dialog = app.program->forms.turnierladen;
    QVERIFY(dialog->isVisible());
    QVERIFY(!main.workAreaEnabled());
    QVERIFY(dialog->AccessDBSelButton->isChecked());
    QCOMPARE(dialog->DBPathEditBox->text(), path);
    QCOMPARE(dialog->ListBox1->count(), 3);
    QCOMPARE(dialog->ListBox1->currentRow(), 0);
    // tids follows the list rows, so the two "Pokal" rows are told apart only by TID 1 and 2.
    QCOMPARE(dialog->tids, (QList<int>{1, 2, 3}));
    // Looking does not open anything for the program.
    QVERIFY(!app.program->forms.db_procedures->isConnected());

    // Row 1 is the second "Pokal": the test expects TID 2, not the first tournament of that name.
    dialog->ListBox1->setCurrentRow(1);
    emit dialog->ListBox1->itemDoubleClicked(dialog->ListBox1->item(1));
    QVERIFY(!dialog->isVisible());
    QVERIFY(main.workAreaEnabled());
    QCOMPARE(app.context().aktuelleTID, 2);
    QCOMPARE(app.context().aktuellerTurniername, QStringLiteral("Pokal"));
    QVERIFY(app.program->forms.db_procedures->accessDB);
    QCOMPARE(app.program->forms.db_procedures->dbPfad, path);
    QCOMPARE(openedFile(*app.program), QFileInfo(path).absoluteFilePath());

    QCOMPARE(main.windowTitle(), QStringLiteral("Brackwell 2.53 - Pokal"));
    QCOMPARE(main.frontPanel(), main.neuesTurnier);
    // The place comes from tournamentFile, which appends " Halle" to the name.
    QCOMPARE(main.turnierseite->austragungsort->text(), QStringLiteral("Pokal Halle"));
    QCOMPARE(main.turnierseite->turnier_speichern->Caption(), QStringLiteral("Änderung speichern"));
    QVERIFY(!main.turnierseite->turnier_speichern->isEnabled());
    QVERIFY(main.Spielerbutton->isEnabled() && main.Spielerbutton->collapsed());
    QVERIFY(main.Klassenbutton->isEnabled() && !main.Klassenbutton->collapsed());
    QVERIFY(main.Spieleplaner1->isEnabled());

    // The next showing lists the file again; a double click on nothing does nothing.
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    QCOMPARE(dialog->ListBox1->count(), 3);
    // No current row: a double click with no item must leave the dialog open and change nothing.
    dialog->ListBox1->setCurrentRow(-1);
    dialog->ListBox1DblClick(nullptr);
    QVERIFY(dialog->isVisible());
    // uiButton2 closes without loading; TID 2 stays open.
    click(dialog->uiButton2);
    QVERIFY(main.workAreaEnabled());
    QCOMPARE(app.context().aktuelleTID, 2);
}

void TestAppOpen::openFailures()
{
    // No file is prepared, so there is no default database and the list stays empty.
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    Tturnierladen* dialog = app.program->forms.turnierladen;
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    // No default database: the dialog stays as it was.
    QCOMPARE(dialog->ListBox1->count(), 0);

    dialog->AccessDBSelButton->setChecked(true);
    // A typed path to a missing file is refused with an error as soon as "Turnier laden" is
    // pressed.
    dialog->DBPathEditBox->setText(app.folder.file(QStringLiteral("fehlt.sqlite")));
    app.prompter().expect(PromptKind::Error, QStringLiteral("Bitte wählen sie eine SQLite Datenbank aus !"));
    click(dialog->uiButton1);
    QVERIFY(app.prompter().verify());

    // "Durchsuchen" on a file that is no database: it is there, so only the reason.
    app.folder.write(QStringLiteral("kaputt.sqlite"), QByteArray(2048, '\0'));
    app.fake.files.answer(app.folder.file(QStringLiteral("kaputt.sqlite")));
    app.prompter().expect(PromptKind::Information,
                          QStringLiteral("Die Datei \"%1\" ist keine SQLite-Datenbank.")
                              .arg(app.folder.file(QStringLiteral("kaputt.sqlite"))));
    click(dialog->AccessSelButton);
    QVERIFY(app.prompter().verify());
    QCOMPARE(app.fake.files.calls().last().filter, QStringLiteral("SQLite-Datenbank (*.sqlite *.db)"));

    // A database without tournaments.
    const QString empty = tournamentFile(app, QStringLiteral("leer.sqlite"), {});
    app.fake.files.answer(empty);
    click(dialog->AccessSelButton);
    QCOMPARE(dialog->ListBox1->count(), 0);
    app.prompter().expect(PromptKind::Information, QStringLiteral("Es ist kein Turnier vorhanden"));
    click(dialog->uiButton1);
    QVERIFY(app.prompter().verify());

    // A database of an older structure whose upgrade is declined.
    const QString old = app.folder.file(QStringLiteral("alt.sqlite"));
    prepareSqliteFile(old, 5);
    app.fake.files.answer(old);
    click(dialog->AccessSelButton);
    // Scripted after browsing and before loading: the upgrade question comes when loading, not
    // when the file is chosen. Answering No leads to the wrong-database error.
    app.prompter().expect(PromptKind::Question, kUpgradeQuestion, PromptAnswer::No);
    app.prompter().expect(PromptKind::Error, QStringLiteral("Es wurde eine falsche Datenbank ausgewählt"));
    click(dialog->uiButton1);
    QVERIFY(app.prompter().verify());
    QVERIFY(dialog->isVisible());
    QVERIFY(!app.program->forms.db_procedures->isConnected());
    QCOMPARE(main.windowTitle(), QStringLiteral("Brackwell 2.53 - "));
    // The declined upgrade leaves the file's version at 5.
    QCOMPARE(countRows(old, QStringLiteral("SELECT version FROM Einstellungen WHERE TID=-999")), 5);

    // A file the program could not save in is refused before anyone types.
    const QString locked = tournamentFile(app, QStringLiteral("gesperrt.sqlite"), {QStringLiteral("Pokal")});
    // The file stays read-only while readOnly is in scope. Where the file system cannot do this,
    // the rest is skipped.
    const ReadOnly readOnly(locked);
    if (!readOnly.ready())
        QSKIP("Cannot make a file read-only here");
    dialog->DBPathEditBox->setText(locked);
    app.prompter().expect(PromptKind::Information,
                          QStringLiteral("Die Datenbankdatei ist schreibgeschützt; Brackwell kann in ihr nicht speichern."));
    click(dialog->uiButton1);
    QVERIFY(app.prompter().verify());
    QVERIFY(dialog->isVisible());
    QVERIFY(!app.program->forms.db_procedures->isConnected());
}

// "Turnier laden" on a file another program holds: the dialog waits with the
// busy cursor and its wait text, paints meanwhile and offers only "Zurück";
// when the file stays held it says so, not that the database is missing;
// "Zurück" ends the wait at once and closes the dialog, nothing opened; once
// the file is free it opens.
void TestAppOpen::openWhileAnotherProgramHoldsTheFile()
{
    AppFixture app;
    const QString path = tournamentFile(app, QStringLiteral("turnier_db.sqlite"), {QStringLiteral("Pokal")});
    app.start();
    TMainform& main = app.main();
    Tturnierladen* dialog = app.program->forms.turnierladen;
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    QCOMPARE(dialog->ListBox1->count(), 1);

    // A second connection with an exclusive transaction holds the file the way another program
    // would, until ROLLBACK.
    ScopedConnection other(openSqlite(path, uniqueConnectionName(QStringLiteral("anderes Programm"))));
    QSqlQuery lock(other.db());
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // Seen while the dialog waits: its wait text, the busy cursor, and a
    // paint asked for then done.
    struct Seen {
        QString text;
        bool busyCursor = false;
        int paints = 0;
        bool loadEnabled = true; // "Turnier laden" while the dialog waits
    };
    // Counts paint events on the list's viewport and passes every event on, because it returns
    // false.
    class PaintCounter : public QObject {
    public:
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    dialog->ListBox1->viewport()->installEventFilter(&counter);
    // Single-shot timers fire only while the event loop runs. Readings taken 200 ms into a
    // blocking click therefore show the state during the wait. The counter is reset, a repaint is
    // asked for, and 200 ms later the paints done meanwhile are stored before the optional next
    // step. The watch captures seen, counter and dialog by reference, so they must outlive both
    // timers.
    const auto watch = [&](Seen& seen, const std::function<void()>& then) {
        QTimer::singleShot(200, dialog, [&, then] {
            seen.text = dialog->WaitPanel->isVisible() ? dialog->WaitText->text() : QString();
            seen.busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            seen.loadEnabled = dialog->uiButton1->isEnabled();
            counter.paints = 0;
            dialog->ListBox1->viewport()->update();
            QTimer::singleShot(200, dialog, [&, then] {
                seen.paints = counter.paints;
                if (then)
                    then();
            });
        });
    };
    const QString waitText = kWaitingForFile;

    // A 1000 ms wait outlasts the two 200 ms steps of the watch, so all readings fall inside the
    // wait and it then ends with the file still held.
    app.program->forms.db_procedures->waits.lockMilliseconds = 1000;
    Seen held;
    watch(held, {});
    app.prompter().expect(PromptKind::Information, kFileStillHeld);
    click(dialog->uiButton1);
    QVERIFY(app.prompter().verify());
    QCOMPARE(held.text, waitText);
    QVERIFY(held.busyCursor);
    QVERIFY(held.paints > 0);
    // "Turnier laden" is disabled while the dialog waits, so it cannot be pressed twice.
    QVERIFY(!held.loadEnabled);
    QVERIFY(dialog->isVisible());
    // After the wait the panel is hidden, the buttons and list work again, and the busy cursor is
    // gone.
    QVERIFY(!dialog->WaitPanel->isVisible());
    QVERIFY(dialog->uiButton1->isEnabled() && dialog->ListBox1->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!app.program->forms.db_procedures->isConnected());

    // Back to the default waits. The watch rolls the lock back about 400 ms into the wait, so the
    // same click then opens "Pokal".
    app.program->forms.db_procedures->waits = DatabaseWaits();
    Seen freed;
    watch(freed, [&] { QVERIFY(lock.exec(QStringLiteral("ROLLBACK"))); });
    click(dialog->uiButton1);
    QCOMPARE(freed.text, waitText);
    QVERIFY(freed.paints > 0);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(app.context().aktuellerTurniername, QStringLiteral("Pokal"));
    QCOMPARE(openedFile(*app.program), QFileInfo(path).absoluteFilePath());

    // Opened again while the file is held, the dialog waits to list it;
    // "Zurück" during a wait far longer than any test ends it at once: no box,
    // the dialog closed, the main window back, the open tournament kept.
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // 600000 ms is ten minutes; the test only finishes quickly because "Zurück" ends the wait.
    app.program->forms.db_procedures->waits.lockMilliseconds = 600000;
    Seen left;
    watch(left, [&] { click(dialog->uiButton2); });
    // This time the wait happens while the dialog lists the file on being shown, not on "Turnier
    // laden".
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    // QTRY_VERIFY runs the event loop until the dialog is gone or the QTRY time limit passes.
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(app.prompter().verify());
    QCOMPARE(left.text, waitText);
    QVERIFY(!left.loadEnabled);
    QVERIFY(main.centralWidget()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(dialog->uiButton1->isEnabled());
    QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(openedFile(*app.program), QFileInfo(path).absoluteFilePath());
    QCOMPARE(app.context().aktuellerTurniername, QStringLiteral("Pokal"));
    // counter is a local; the filter is removed before it goes out of scope while the dialog lives
    // on in the program.
    dialog->ListBox1->viewport()->removeEventFilter(&counter);
}

// "Turnier laden" clicked in the side bar while another program holds the
// default file: the dialog is on screen at once with its wait text and the
// busy cursor, and Escape ends the wait without a box; a file held past the
// wait is said to be held (not a failed save) and the dialog stays; a file
// freed during the wait is listed.
void TestAppOpen::loadFromTheSideBarWhileTheFileIsHeld()
{
    AppFixture app;
    const QString path = tournamentFile(app, QStringLiteral("turnier_db.sqlite"), {QStringLiteral("Pokal")});
    app.start();
    TMainform& main = app.main();
    Tturnierladen* dialog = app.program->forms.turnierladen;
    ScopedConnection other(openSqlite(path, uniqueConnectionName(QStringLiteral("anderes Programm"))));
    QSqlQuery lock(other.db());
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // The pointer on the item, then the click: the bar clicks the item it lights.
    const auto clickLoad = [&] {
        NavigationBar* bar = main.Turnierbutton;
        const QPoint at = bar->GetItemRect(TMainform::TurnierLaden).center();
        // The move event goes to the bar with both the local and the global position, so the bar
        // lights the item before it is clicked.
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        QVERIFY(dialog->isVisible());
    };
    struct Seen {
        bool onScreen = false;
        QString text;
        bool busyCursor = false;
    };
    const auto watch = [&](Seen& seen, const std::function<void()>& then) {
        // 300 ms into the wait the watch reads whether the dialog's native window is visible, the
        // wait text and the cursor, then runs the next step.
        QTimer::singleShot(300, dialog, [&, then] {
            seen.onScreen = dialog->windowHandle() && dialog->windowHandle()->isVisible();
            seen.text = dialog->WaitPanel->isVisible() ? dialog->WaitText->text() : QString();
            seen.busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            then();
        });
    };
    Tdb_procedures& database = *app.program->forms.db_procedures;

    database.waits.lockMilliseconds = 600000;
    Seen left;
    // Escape ends a ten-minute wait; no box may appear.
    watch(left, [&] { QTest::keyClick(dialog, Qt::Key_Escape); });
    clickLoad();
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(left.onScreen);
    QCOMPARE(left.text, kWaitingForFile);
    QVERIFY(left.busyCursor);
    QVERIFY(app.prompter().verify());
    QVERIFY(main.workAreaEnabled());
    QVERIFY(!QApplication::overrideCursor());

    database.waits.lockMilliseconds = 1000;
    app.prompter().expect(PromptKind::Information, kFileStillHeld);
    // The count of boxes before the click; QTRY_COMPARE then waits for exactly one more, the
    // "still held" box that comes after the one-second wait.
    const qsizetype shown = app.prompter().shown().size();
    clickLoad();
    QTRY_COMPARE(app.prompter().shown().size(), shown + 1);
    QVERIFY(app.prompter().verify());
    QVERIFY(dialog->isVisible());
    // A file still held after the wait lists nothing, and the dialog stays open.
    QCOMPARE(dialog->ListBox1->count(), 0);
    QVERIFY(!dialog->WaitPanel->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    click(dialog->uiButton2);

    database.waits = DatabaseWaits();
    Seen freed;
    // The lock is freed 300 ms into a default wait, so the list fills with "Pokal" once the file
    // is free.
    watch(freed, [&] { QVERIFY(lock.exec(QStringLiteral("ROLLBACK"))); });
    clickLoad();
    QTRY_COMPARE(dialog->ListBox1->count(), 1);
    QVERIFY(freed.onScreen);
    QCOMPARE(freed.text, kWaitingForFile);
    QCOMPARE(dialog->ListBox1->item(0)->text(), QStringLiteral("Pokal"));
    QVERIFY(!dialog->WaitPanel->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    click(dialog->uiButton1);
    QCOMPARE(app.context().aktuellerTurniername, QStringLiteral("Pokal"));
}

void TestAppOpen::createOnOlderStructure_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("upgrade accepted") << true;
    QTest::newRow("upgrade declined") << false;
}

void TestAppOpen::createOnOlderStructure()
{
    QFETCH(bool, accept);
    AppFixture app;
    app.start();
    const QString path = app.folder.file(QStringLiteral("fuenf.sqlite"));
    // Version 5 is the older structure. An accepted upgrade raises it to 6 and the tournament is
    // created; a declined one leaves 5 and no tournament.
    prepareSqliteFile(path, 5);
    // With Yes, the upgrade box lists each table that was adapted. With No, the wrong-database
    // error follows, answered with Cancel.
    app.prompter().expect(PromptKind::Question, kUpgradeQuestion, accept ? PromptAnswer::Yes : PromptAnswer::No);
    if (accept)
        app.prompter().expect(PromptKind::Information,
                              QStringLiteral("Die Datenbank wurde aktualisiert.\r\r- Turnierdaten Tabelle angepasst\r"
                                             "- Spieler Tabelle angepasst\r- Turnierklassen Tabelle angepasst\r"
                                             "- DB-Versionsbezeichnung angepasst\r"));
    else
        app.prompter().expect(PromptKind::Error, QStringLiteral("Es wurde eine falsche Datenbank ausgewählt"),
                              PromptAnswer::Cancel);
    createOnFile(app, QStringLiteral("Nach dem Umbau"), path);
    QVERIFY(app.prompter().verify());

    QCOMPARE(countRows(path, QStringLiteral("SELECT version FROM Einstellungen WHERE TID=-999")), accept ? 6 : 5);
    QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten")), accept ? 1 : 0);
    QCOMPARE(app.program->forms.Turnier_erstellen->isVisible(), !accept);
    QCOMPARE(app.program->forms.db_procedures->isConnected(), accept);
    QCOMPARE(app.context().aktuellerTurniername, accept ? QStringLiteral("Nach dem Umbau") : QString());
}

void TestAppOpen::lookingElsewhereKeepsTheOpenDatabase()
{
    AppFixture app;
    // The first file is the default and is opened. The other one is only looked at, so its
    // "Herbst" count must stay 0.
    const QString first = tournamentFile(app, QStringLiteral("turnier_db.sqlite"), {QStringLiteral("Offen")});
    const QString other = tournamentFile(app, QStringLiteral("anderes.sqlite"), {QStringLiteral("Fremd")});
    app.start();
    TMainform& main = app.main();
    Tturnierladen* dialog = app.program->forms.turnierladen;
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    // Pressing "Turnier laden" at once opens the current row 0, "Offen".
    click(dialog->uiButton1);
    QCOMPARE(app.context().aktuellerTurniername, QStringLiteral("Offen"));

    // Look at another file, then go back.
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    app.fake.files.answer(other);
    click(dialog->AccessSelButton);
    QCOMPARE(dialog->ListBox1->item(0)->text(), QStringLiteral("Fremd"));
    // Switching to the server only probes it; the open file connection is kept.
    dialog->MSDESelBox->click(); // probing the server does not switch either
    click(dialog->uiButton2);
    QVERIFY(main.workAreaEnabled());

    // The same in the create dialog: a database that fails the check.
    main.TurnierbuttonItemClick(TMainform::TurnierErstellen);
    app.prompter().expect(PromptKind::Error,
                          QStringLiteral("Datenbank verbinden fehlgeschlagen\rDie Datei \"%1\" ist nicht vorhanden.")
                              .arg(app.folder.file(QStringLiteral("nicht-da.sqlite"))),
                          PromptAnswer::Cancel);
    TTurnier_erstellen* create = app.program->forms.Turnier_erstellen;
    create->turniername->setText(QStringLiteral("X"));
    create->fileOption->setChecked(true);
    app.fake.files.answer(app.folder.file(QStringLiteral("nicht-da.sqlite")));
    click(create->erstellen);
    QVERIFY(app.prompter().verify());
    // zurueck closes the create dialog after the failure.
    click(create->zurueck);

    // The open tournament still lives in its own file, and saving writes there.
    QCOMPARE(openedFile(*app.program), QFileInfo(first).absoluteFilePath());
    QVERIFY(app.program->forms.db_procedures->accessDB);
    QCOMPARE(app.program->forms.db_procedures->dbPfad, first);
    main.turnierseite->zusatzname->setText(QStringLiteral("Herbst"));
    // Saving the tournament page writes the extra name to the file that was opened, as the two
    // counts show.
    click(main.turnierseite->turnier_speichern);
    QCOMPARE(countRows(first, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten WHERE zusatz='Herbst'")), 1);
    QCOMPARE(countRows(other, QStringLiteral("SELECT COUNT(*) FROM Turnierdaten WHERE zusatz='Herbst'")), 0);
}

void TestAppOpen::serverPath()
{
    // Without a PostgreSQL test server the test returns at once and passes.
    TestDatabase server(Backend::PostgreSQL);
    if (!server.ready())
        return;
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    // The program's server name takes the form "host:port", and serverCatalog names the database
    // on that server.
    app.program->forms.db_procedures->serverName =
        server.pg()->server().host + QLatin1Char(':') + QString::number(server.pg()->server().port);
    app.context().serverCatalog = server.pg()->databaseName();

    // Create on the server (the default choice of the dialog).
    main.TurnierbuttonItemClick(TMainform::TurnierErstellen);
    TTurnier_erstellen* create = app.program->forms.Turnier_erstellen;
    QVERIFY(create->serverOption->isChecked());
    create->turniername->setText(QStringLiteral("Bezirksrangliste"));
    click(create->erstellen);
    QVERIFY(!create->isVisible());
    QCOMPARE(app.context().aktuelleTID, 1);
    // A server tournament leaves accessDB false, while dbWahrWert stays 1 as on the file path.
    QVERIFY(!app.program->forms.db_procedures->accessDB);
    QCOMPARE(app.program->forms.db_procedures->dbWahrWert, 1);
    QCOMPARE(scalar(server.db(), QStringLiteral("SELECT turniername FROM Turnierdaten WHERE TID=1")).toString(),
             QStringLiteral("Bezirksrangliste"));

    // Open it from the server: the dialog remembers that the last one came from there.
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    Tturnierladen* load = app.program->forms.turnierladen;
    load->MSDESelBox->click();
    QCOMPARE(load->DBPathEditBox->text(), app.program->forms.db_procedures->serverName);
    QCOMPARE(load->ListBox1->count(), 1);
    // The attach button stays hidden while the server database already has its tables.
    QVERIFY(!load->AttachButton->isVisible());
    click(load->uiButton1);
    QVERIFY(load->lastFromServer());
    QCOMPARE(main.windowTitle(), QStringLiteral("Brackwell 2.53 - Bezirksrangliste"));
    // The next showing starts on the server choice again and lists its one tournament.
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    QVERIFY(load->MSDESelBox->isChecked());
    QCOMPARE(load->ListBox1->count(), 1);
    click(load->uiButton2);
}

void TestAppOpen::attachIntoEmptyServer()
{
    PgFixture pg; // an empty database of its own: no tables yet
    if (!pg.ready())
        return;
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    app.program->forms.db_procedures->serverName =
        pg.server().host + QLatin1Char(':') + QString::number(pg.server().port);
    app.context().serverCatalog = pg.databaseName();

    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    Tturnierladen* load = app.program->forms.turnierladen;
    load->MSDESelBox->click();
    QVERIFY(load->AttachButton->isVisible());
    QCOMPARE(load->ListBox1->count(), 0);

    // The first attach on an empty database reports success and creates the tables with settings
    // version 6.
    app.prompter().expect(PromptKind::Information, QStringLiteral("Der Befehl wurde ausgeführt."));
    click(load->AttachButton);
    QVERIFY(app.prompter().verify());
    // Prepared but still without a tournament: the button stays.
    QVERIFY(load->AttachButton->isVisible());
    QSqlDatabase db = pg.open(QStringLiteral("attach-check"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT version FROM Einstellungen WHERE TID=-999")).toInt(), 6);
    db.close();

    // A second attempt reports the real error instead of success.
    app.prompter().expectPrefix(PromptKind::Error, QStringLiteral("Die Turnier-Datenbank konnte nicht angelegt werden:\r"));
    click(load->AttachButton);
    QVERIFY(app.prompter().verify());
    click(load->uiButton2);

    // The prepared catalog takes a tournament.
    main.TurnierbuttonItemClick(TMainform::TurnierErstellen);
    app.program->forms.Turnier_erstellen->turniername->setText(QStringLiteral("Erstes"));
    click(app.program->forms.Turnier_erstellen->erstellen);
    QCOMPARE(app.context().aktuelleTID, 1);
}

void TestAppOpen::unreachableServer()
{
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    // Kept to check that a failed choice changes neither the server dialog, nor the program, nor
    // the load dialog.
    const QString previous = app.program->forms.db_procedures->serverName;
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    Tturnierladen* load = app.program->forms.turnierladen;
    load->MSDESelBox->click();
    load->DBPathEditBox->setText(previous);
    // In server mode "Durchsuchen" opens the server dialog and disables the load dialog until it
    // closes.
    click(load->AccessSelButton);
    TMSDENetworkForm* network = app.program->forms.MSDENetworkForm;
    QVERIFY(network->isVisible());
    QVERIFY(!load->isEnabled());
    QCOMPARE(network->SelValBox->text(), previous);
    QVERIFY(network->ListBox1->count() >= 1);
    QCOMPARE(network->ListBox1->item(0)->text(), previous);

    // Typed names keep only what a host name can hold.
    network->SelValBox->setText(QStringLiteral("\\\\kein host/"));
    QCOMPARE(network->SelValBox->text(), QStringLiteral("keinhost"));
    network->SelValBox->setText(QStringLiteral("brackwell-host-that-does-not-exist.invalid"));
    // What the load dialog lists stays listed.
    load->ListBox1->addItem(QStringLiteral("Pokal"));
    load->tids = {7};
    // The box names the reason found, the library's text last.
    app.prompter().expectPrefix(
        PromptKind::Error,
        TMSDENetworkForm::unreachableText(QStringLiteral("brackwell-host-that-does-not-exist.invalid"),
                                          QStringLiteral("Einen Rechner namens \"brackwell-host-that-does-not-exist."
                                                         "invalid\" gibt es im Netzwerk nicht.\r(Meldung der "
                                                         "Datenbankbibliothek: ")));
    click(network->uiButton1);
    QVERIFY(app.prompter().verify());
    // A server on a port of its own: the box names that port, not the default.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    network->SelValBox->setText(QStringLiteral("127.0.0.1:%1").arg(port));
    app.prompter().expectPrefix(
        PromptKind::Error,
        QStringLiteral("Die Datenbank konnte nicht erreicht werden. Dies kann die folgenden Gründe haben:\r\r"
                       "1.) Der Server 127.0.0.1:%1 konnte nicht erreicht werden.\r"
                       "2.) Auf dem Server ist die Turnier-Datenbank nicht vorhanden.\r"
                       "3.) Der Datenbank-Server ist für das Netzwerk nicht freigegeben.\r"
                       "4.) Eine Firewall blockiert den Netzwerkverkehr (Port %1).\r\r"
                       "Ursache: Der Rechner \"127.0.0.1\" hat die Verbindung abgewiesen: Auf Port %1 läuft dort "
                       "kein Datenbankserver.\r(Meldung der Datenbankbibliothek: ")
            .arg(port));
    click(network->uiButton1);
    QVERIFY(app.prompter().verify());
    // A failed server stays only in the dialog: the field returns to the previous name and the
    // program keeps its server and database choice.
    QVERIFY(network->isVisible());
    QCOMPARE(network->SelValBox->text(), previous);
    QCOMPARE(app.program->forms.db_procedures->serverName, previous);
    QCOMPARE(load->DBPathEditBox->text(), previous);
    QCOMPARE(load->ListBox1->count(), 1);
    QCOMPARE(load->tids, QList<int>{7});
    QVERIFY(!app.program->forms.db_procedures->accessDB);
    QCOMPARE(app.program->forms.db_procedures->dbWahrWert, 1);

    // uiButton2 closes the server dialog and enables the load dialog again, with no wait panel
    // left.
    click(network->uiButton2);
    QVERIFY(!network->isVisible());
    QVERIFY(load->isEnabled());
    QVERIFY(!load->WaitPanel->isVisible());
}

// Creating a tournament on a server that turns the connection away: the
// box keeps its first line and says why in German, the library's own text
// only last; nothing changes.
void TestAppOpen::createOnARefusingServer()
{
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    // The previous server name is restored at the end, since this test sets the program's server
    // directly.
    const QString previous = app.program->forms.db_procedures->serverName;
    app.program->forms.db_procedures->serverName = QStringLiteral("127.0.0.1:%1").arg(port);
    main.TurnierbuttonItemClick(TMainform::TurnierErstellen);
    TTurnier_erstellen* create = app.program->forms.Turnier_erstellen;
    QVERIFY(create->serverOption->isChecked());
    create->turniername->setText(QStringLiteral("Nirgends"));
    app.prompter().expectPrefix(PromptKind::Error,
                                QStringLiteral("Datenbank verbinden fehlgeschlagen\rDer Rechner \"127.0.0.1\" hat die "
                                               "Verbindung abgewiesen: Auf Port %1 läuft dort kein Datenbankserver.\r"
                                               "(Meldung der Datenbankbibliothek: ")
                                    .arg(port),
                                PromptAnswer::Cancel);
    click(create->erstellen);
    QVERIFY(app.prompter().verify());
    // TID 0 means no tournament became current.
    QCOMPARE(app.context().aktuelleTID, 0);
    click(create->zurueck);
    app.program->forms.db_procedures->serverName = previous;
}

// "Turnier laden" from a server that turns the desk away (here: it has no
// such database): the list stays empty with the button to attach one, and a
// box says why; a server that is not found at all leaves the list empty
// without a word (lookingElsewhereKeepsTheOpenDatabase).
void TestAppOpen::loadFromARefusingServer()
{
    PgServer server;
    // Unlike serverPath, a missing server is reported as skipped here.
    if (!PgFixture::configured(&server))
        QSKIP("no PostgreSQL test server");
    AppFixture app;
    app.start();
    app.program->forms.db_procedures->serverName = server.host + QLatin1Char(':') + QString::number(server.port);
    app.context().serverCatalog = QStringLiteral("gibt_es_nicht");
    app.main().TurnierbuttonItemClick(TMainform::TurnierLaden);
    Tturnierladen* load = app.program->forms.turnierladen;
    // Scripted before the click, because the box comes while the server choice lists the
    // tournaments; %1 is the server's host.
    app.prompter().expectPrefix(
        PromptKind::Error,
        QStringLiteral("Die Turniere auf dem Server können nicht gelesen werden:\rAuf dem Datenbankserver im Ordner %1 "
                       "gibt es die Datenbank \"gibt_es_nicht\" nicht.\r(Meldung der Datenbankbibliothek: ")
            .arg(server.host));
    load->MSDESelBox->click();
    QVERIFY(app.prompter().verify());
    QCOMPARE(load->ListBox1->count(), 0);
    // An empty list with the attach button shown is what lets a missing database be created from
    // here.
    QVERIFY(load->AttachButton->isVisible());
    QVERIFY(!load->WaitPanel->isVisible());
    click(load->uiButton2);
}

// A server name typed into the load dialog's field is taken: "Turnier laden"
// lists that server's tournaments first, and the next one opens the chosen
// tournament there. A server that cannot be reached is told as not reached.
void TestAppOpen::typedServerNameIsTaken()
{
    TestDatabase tdb(Backend::PostgreSQL);
    if (!tdb.ready())
        return;
    TournamentData data;
    data[TournamentField::turniername] = QStringLiteral("Stadtmeisterschaft");
    insertTournament(tdb.db(), data, {true, true, true, true});
    AppFixture app;
    app.start();
    app.context().serverCatalog = tdb.pg()->databaseName();
    Tdb_procedures& database = *app.program->forms.db_procedures;
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString nowhere = QStringLiteral("127.0.0.1:%1").arg(port);
    // The program starts on a port where nothing listens, so the first load fails.
    database.serverName = nowhere;
    app.main().TurnierbuttonItemClick(TMainform::TurnierLaden);
    Tturnierladen* load = app.program->forms.turnierladen;
    load->MSDESelBox->click();
    QVERIFY(!load->DBPathEditBox->isReadOnly());
    QCOMPARE(load->DBPathEditBox->text(), nowhere);

    // A server that cannot be reached is an information box, not an error, and the dialog stays
    // open.
    app.prompter().expectPrefix(PromptKind::Information,
                                QStringLiteral("Der Datenbankserver wurde nicht erreicht.\rDer Rechner \"127.0.0.1\" hat "
                                               "die Verbindung abgewiesen: Auf Port %1 läuft dort kein "
                                               "Datenbankserver.")
                                    .arg(port));
    click(load->uiButton1);
    QVERIFY(app.prompter().verify());
    QVERIFY(load->isVisible());

    const QString typed = tdb.pg()->server().host + QLatin1Char(':') + QString::number(tdb.pg()->server().port);
    load->DBPathEditBox->setText(typed);
    // The first press after typing takes the name and lists that server's tournaments; the dialog
    // stays open.
    click(load->uiButton1);
    QVERIFY(load->isVisible());
    QCOMPARE(load->DBPathEditBox->text(), typed);
    QCOMPARE(load->ListBox1->count(), 1);
    QCOMPARE(load->ListBox1->item(0)->text(), QStringLiteral("Stadtmeisterschaft"));
    QCOMPARE(database.serverName, typed);
    // The second press opens the tournament. The typed server stays the program's server, and the
    // file flag stays off.
    click(load->uiButton1);
    QVERIFY(!load->isVisible());
    QCOMPARE(app.context().aktuellerTurniername, QStringLiteral("Stadtmeisterschaft"));
    QVERIFY(!database.accessDB);
    QCOMPARE(database.serverName, typed);

    // A file is chosen by "Durchsuchen" alone.
    app.main().TurnierbuttonItemClick(TMainform::TurnierLaden);
    load->AccessDBSelButton->setChecked(true);
    // In file mode the path field is read-only, so a file can only come from "Durchsuchen".
    QVERIFY(load->DBPathEditBox->isReadOnly());
    click(load->uiButton2);
}

QTEST_MAIN(TestAppOpen)
#include "test_app_open.moc"
