// Choosing and deleting records in the whole program on a real SQLite file:
// every list whose choice loads a record shows the highlighted record however
// the highlight moved (mouse, arrow keys, letters typed into the list), and
// every question before a delete answers Enter with the harmless button.
#include "../people/peoplefixtures.h"
#include "appfixture.h"

#include "app/tmainform.h"
#include "app/tmsdenetworkform.h"
#include "app/tturnierladen.h"
#include "classes/classpage.h"
#include "classes/taltersklassen.h"
#include "classes/ttisch_verwaltung.h"
#include "data/db_procedures.h"
#include "people/playerpage.h"
#include "people/refereepage.h"
#include "support/widgethelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// The program on a tournament with three players, three referees, three
// classes of every kind and a class with three tables.
struct Fixture {
    // Declared before tdb, so the program folder and its fakes are built first and, since members
    // are destroyed in reverse order, are torn down after the test database.
    AppFixture app;
    TestDatabase tdb{Backend::SQLite};

    // Every row is seeded before start() and openTournament(), so the program finds all of them
    // when it loads tournament 1.
    Fixture()
    {
        const QSqlDatabase db = tdb.db();
        // TID 1 with this name matches the defaults of openTournament(), which opens tournament 1
        // and expects "Stadtmeisterschaft".
        insertRow(db, s("Turnierdaten"), {{s("TID"), 1}, {s("turniername"), s("Stadtmeisterschaft")}});
        seedAgeClass(db, 1, s("U18"), QDate(2008, 1, 1), QDate(2012, 12, 31));
        // kid counts across all four kinds: Einzel gets KID 1 to 3, Doppel 4 to 6, Mixed 7 to 9,
        // Team 10 to 12, each kind in the order Anfänger, Bezirk, Senioren.
        int kid = 0;
        for (const ClassKind kind : {ClassKind::Einzel, ClassKind::Doppel, ClassKind::Mixed, ClassKind::Team}) {
            for (const char* name : {"Anfänger", "Bezirk", "Senioren"})
                seedClass(db, 1, ++kid, QString::fromUtf8(name), kind);
        }
        // KID 2 is the Einzel "Bezirk" (second class of the first kind). That is why the "Tische"
        // row clicks row 1 of the Einzel list before opening the table dialog.
        for (const char* table : {"Tisch 1", "Tisch 2", "Mitte"})
            insertRow(db, s("Platten1"), {{s("KID"), 2}, {s("platte"), s(table)}, {s("TID"), 1}});
        // The last names are chosen so that typing "von" from row 1 can only land on the third
        // player.
        seedPlayer(db, 1, 1, s("Abel"), s("Anna"));
        seedPlayer(db, 1, 2, s("Bauer76"), s("Felix"));
        seedPlayer(db, 1, 3, s("von Hohenzollern-Sigmaringen"), s("Ludwig-Ferdinand"));
        // The referees get SCHIRIID 1 to 3 in the order Adler, Brandt, Zeller. The
        // "Schiedsrichter" row reaches Zeller by typing "zel", and the delete row names Brandt at
        // row 1.
        int id = 0;
        for (const auto& [nachname, vorname] : {std::pair{"Adler", "Ute"}, {"Brandt", "Kai"}, {"Zeller", "Tom"}})
            insertRow(db, s("Schiri"), {{s("TID"), 1}, {s("SCHIRIID"), ++id}, {s("snname"), s(nachname)},
                                        {s("svname"), s(vorname)}});
        app.start();
        app.openTournament(tdb.sqlitePath());
        // A fixed size and a shown window give the lists real item rectangles, which centre() and
        // the mouse clicks need, and satisfy the isVisible() check in the test.
        app.main().resize(1100, 720);
        app.main().show();
    }
    TMainform& main() { return app.main(); }
};

// A list and what its page or dialog shows of the record it loaded.
struct Shown {
    // The list the test drives; every row returns one with exactly three entries.
    QListWidget* list = nullptr;
    // Called after each move of the highlight, it reads what the page shows now and formats it
    // like the list entry, e.g. "Abel, Anna", so the two can be compared directly.
    std::function<QString()> record;
};

using Opening = std::function<Shown(Fixture&)>;
using Action = std::function<void(Fixture&)>;

// Item 0 of the class bar shows the class page. The member pointer then picks which of the four
// kind lists to drive, and the record is the name field of that shared page.
Shown classList(Fixture& f, QListWidget* (TMainform::*list)() const)
{
    f.main().KlassenbuttonItemClick(0);
    ClassPage* page = f.main().classPage;
    return {(f.main().*list)(), [page] { return page->kbezeichnung->text(); }};
}

// visualItemRect is in viewport coordinates, so the result is only meant for clicks sent to
// list->viewport().
QPoint centre(const QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

} // namespace

// The two std::function aliases need metatypes before QTest columns and QFETCH can carry them.
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Action)

class TestAppChoices : public QObject {
    Q_OBJECT
private slots:
    void pagesShowTheHighlightedRecord_data()
    {
        QTest::addColumn<Opening>("open");
        QTest::addColumn<QString>("typed"); // the start of the third entry
        // Item 0 of the Spieler bar is the player page; the record joins last and first name in
        // the same "Nachname, Vorname" form the list shows.
        QTest::newRow("Spieler") << Opening([](Fixture& f) -> Shown {
            f.main().SpielerbuttonItemClick(0);
            PlayerPage* page = f.main().spielerseite;
            return {page->spielerliste, [page] { return page->snachname->text() + s(", ") + page->svorname->text(); }};
        }) << s("von");
        // Item 4 of the same bar is the referee page.
        QTest::newRow("Schiedsrichter") << Opening([](Fixture& f) -> Shown {
            f.main().SpielerbuttonItemClick(4);
            RefereePage* page = f.main().schiriseite;
            return {page->schiriliste,
                    [page] { return page->schirinname->text() + s(", ") + page->schirivname->text(); }};
        }) << s("zel");
        QTest::newRow("Einzelklassen") << Opening([](Fixture& f) { return classList(f, &TMainform::einzelliste); })
                                       << s("sen");
        QTest::newRow("Doppelklassen") << Opening([](Fixture& f) { return classList(f, &TMainform::doppelliste); })
                                       << s("s");
        QTest::newRow("Mixedklassen") << Opening([](Fixture& f) { return classList(f, &TMainform::mixedliste); })
                                      << s("se");
        // "senioren" checks that the typed search is not case-sensitive: the entry is "Senioren".
        QTest::newRow("Teamklassen") << Opening([](Fixture& f) { return classList(f, &TMainform::courbliste); })
                                     << s("senioren");
        // The table dialog lists the three tables seeded for KID 2, in the order they were
        // inserted, so "mi" reaches "Mitte" at row 2.
        QTest::newRow("Tische") << Opening([](Fixture& f) -> Shown {
            const Shown classes = classList(f, &TMainform::einzelliste);
            // "Bezirk", the class with three tables.
            QTest::mouseClick(classes.list->viewport(), Qt::LeftButton, {}, centre(classes.list, 1));
            click(f.main().classPage->uiButton1);
            Ttisch_verwaltung* dialog = f.app.program->forms.tisch_verwaltung;
            return {dialog->ListBox1, [dialog] { return dialog->Edit1->text(); }};
        }) << s("mi");
        // Choosing the server and then "Durchsuchen" opens the server dialog. Its list is replaced
        // with three fixed names so the row does not depend on which hosts the network lists.
        QTest::newRow("Server") << Opening([](Fixture& f) -> Shown {
            f.main().TurnierbuttonItemClick(TMainform::TurnierLaden);
            Tturnierladen* load = f.app.program->forms.turnierladen;
            load->MSDESelBox->click();
            click(load->AccessSelButton);
            TMSDENetworkForm* dialog = f.app.program->forms.MSDENetworkForm;
            dialog->ListBox1->clear();
            dialog->ListBox1->addItems({s("halle-a"), s("kasse"), s("turnierpc")});
            return {dialog->ListBox1, [dialog] { return dialog->SelValBox->text(); }};
        }) << s("tu");
    }
    // One path over every list: mouse to row 0, Down to row 1, typed letters to row 2, Home back
    // to row 0. After each move, the shown record must be the highlighted entry.
    void pagesShowTheHighlightedRecord()
    {
        QFETCH(Opening, open);
        QFETCH(QString, typed);
        Fixture f;
        const Shown shown = open(f);
        QListWidget* list = shown.list;
        QVERIFY(list->isVisible());
        // Three entries is what the seeded data and the server row give; the row numbers below
        // rely on it.
        QCOMPARE(list->count(), 3);
        const auto entry = [list](int row) { return list->item(row)->text(); };

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(list, 0));
        QCOMPARE(shown.record(), entry(0));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(shown.record(), entry(1));
        // The search starts from row 1, and each typed prefix matches only the third entry, so the
        // highlight must end on row 2.
        QTest::keyClicks(list, typed);
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(shown.record(), entry(2));
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(shown.record(), entry(0));
        // No message box may have appeared while choosing, since none was scripted.
        QVERIFY(f.app.prompter().verify());
    }

    // Enter answers every question before a delete with Nein (Abbrechen),
    // and that answer deletes nothing.
    void deleteQuestionsDefaultToNo_data()
    {
        QTest::addColumn<Action>("ask");
        QTest::addColumn<QString>("question");
        // The button a plain Enter must hit. The class delete asks with a Cancel choice, the
        // others with No.
        QTest::addColumn<PromptAnswer>("harmless");
        QTest::newRow("Spieler") << Action([](Fixture& f) {
            f.main().SpielerbuttonItemClick(0);
            PlayerPage* page = f.main().spielerseite;
            QTest::mouseClick(page->spielerliste->viewport(), Qt::LeftButton, {}, centre(page->spielerliste, 0));
            click(page->spielerdelbutton);
        }) << s("Wollen Sie den Spieler \"Abel, Anna\" wirklich löschen?") << PromptAnswer::No;
        QTest::newRow("Schiedsrichter") << Action([](Fixture& f) {
            f.main().SpielerbuttonItemClick(4);
            RefereePage* page = f.main().schiriseite;
            QTest::mouseClick(page->schiriliste->viewport(), Qt::LeftButton, {}, centre(page->schiriliste, 1));
            click(page->schiri_del);
        }) << s("Wollen Sie den Schiedsrichter \"Brandt, Kai\" wirklich löschen?") << PromptAnswer::No;
        // Row 1 of the Doppel list is "Bezirk", so the question names "Bezirk (Doppel)".
        QTest::newRow("Klasse") << Action([](Fixture& f) {
            const Shown classes = classList(f, &TMainform::doppelliste);
            QTest::mouseClick(classes.list->viewport(), Qt::LeftButton, {}, centre(classes.list, 1));
            click(f.main().classPage->klasse_delete);
        }) << s("Wollen Sie die Klasse \"Bezirk (Doppel)\" wirklich löschen?\n\rBereits erstellte Spielpläne gehen "
                "verloren!")
                                << PromptAnswer::Cancel;
        // "U18" is the one age class seeded, so the dialog's box starts on it and its delete
        // button asks about it.
        QTest::newRow("Altersklasse") << Action([](Fixture& f) {
            f.main().KlassenbuttonItemClick(0);
            f.main().AKverwaltungClick();
            TAltersklassen* dialog = f.app.program->forms.Altersklassen;
            QCOMPARE(dialog->AuswahlBox->currentText(), s("U18"));
            click(dialog->uiButton3);
        }) << s("Soll der Eintrag wirklich gelöscht werden?") << PromptAnswer::No;
        // Deleting the tournament needs no list; it asks about the open "Stadtmeisterschaft".
        QTest::newRow("Turnier") << Action([](Fixture& f) {
            f.main().TurnierbuttonItemClick(TMainform::TurnierLoeschen);
        }) << s("Wollen Sie das Turnier \"Stadtmeisterschaft\" wirklich löschen?") << PromptAnswer::No;
    }
    void deleteQuestionsDefaultToNo()
    {
        QFETCH(Action, ask);
        QFETCH(QString, question);
        QFETCH(PromptAnswer, harmless);
        Fixture f;
        // A dump of every table before the question, so the comparison at the end covers any table
        // the delete could touch.
        const QStringList before = dumpTables(f.tdb.db());
        // Scripted before ask() runs, because the box appears inside the click.
        f.app.prompter().expectLoss(PromptKind::Question, question, harmless);
        ask(f);
        QVERIFY(f.app.prompter().verify());
        QCOMPARE(dumpTables(f.tdb.db()), before);
    }

    // The delete acts on the player the list highlights: the question names
    // him, whichever key brought him there.
    void deleteNamesTheHighlightedPlayer()
    {
        // The mouse puts the highlight on row 1 and the typed "von" moves it to row 2. The delete
        // must name the player there, not the one that was clicked.
        Fixture f;
        f.main().SpielerbuttonItemClick(0);
        PlayerPage* page = f.main().spielerseite;
        QListWidget* list = page->spielerliste;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(list, 1));
        QTest::keyClicks(list, s("von"));
        f.app.prompter().expectLoss(
            PromptKind::Question,
            s("Wollen Sie den Spieler \"von Hohenzollern-Sigmaringen, Ludwig-Ferdinand\" wirklich löschen?"),
            PromptAnswer::No);
        click(page->spielerdelbutton);
        QVERIFY(f.app.prompter().verify());
    }
};

// Each test function builds its own Fixture, so every row starts from a fresh program and
// database.
QTEST_MAIN(TestAppChoices)
#include "test_app_choices.moc"
