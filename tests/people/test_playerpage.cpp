// The player page in the whole program, offscreen on a real SQLite database:
// the save checks in their order, inserting with classes, fee and partner
// lines, the class questions, acting on the loaded player's key (two players of
// one name, a referee's key in aktuelleSID), the club click keeping the class
// ticks and check-ins, the type-ahead, the partner dialog and the referee page
// opened from the side bar.
#include "../app/appfixture.h"
#include "app/tmainform.h"
#include "app/tr_nummer.h"
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/db_procedures.h"
#include "data/playerrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "draw/tdoppelauswahl.h"
#include "peoplefixtures.h"
#include "people/playerpage.h"
#include "people/refereepage.h"
#include "support/pagewrite.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// Compared letter for letter with the prompt, including the "\n\r" break, so any change to the
// page's wording must be copied here.
const QString kSexQuestion = QString::fromUtf8("Der Spieler entspricht nicht den Geschlechtskriterien dieser Klasse\n\r"
                                               "Spieler trotzdem für diese Klasse melden?");
const QString kAgeQuestion = QString::fromUtf8("Der Spieler entspricht nicht den Alterskriterien dieser Klasse.\n\r"
                                               "Spieler trotzdem für diese Klasse melden?");

// The program on a tournament with four classes and two players named alike.
struct Fixture {
    AppFixture app;
    TestDatabase tdb{Backend::SQLite};
    PlayerPage* page = nullptr;

    Fixture()
    {
        const QSqlDatabase db = tdb.db();
        // Every seeded row uses TID 1, the tournament opened below.
        insertRow(db, s("Turnierdaten"), {{s("TID"), 1}, {s("turniername"), s("Stadtmeisterschaft")}});
        // U18 spans births from 2008-01-01 to 2012-12-31; classQuestions tries 2000, outside, and
        // 2010, inside.
        seedAgeClass(db, 1, s("U18"), QDate(2008, 1, 1), QDate(2012, 12, 31));
        // Fees are 1.1 for the singles and 2.2 for the doubles, so ticking both shows 3,30;
        // classQuestions shows class 1 asks the sex question for a woman.
        seedClass(db, 1, 1, s("Herren"), ClassKind::Einzel, 1.1, QString(), true, false);
        seedClass(db, 1, 2, s("Herren"), ClassKind::Doppel, 2.2);
        seedClass(db, 1, 3, s("Jugend"), ClassKind::Einzel, 5, s("U18"));
        seedClass(db, 1, 4, s("Mannschaft"), ClassKind::Team, 0);
        // Two players share the name "Meier, Hans" and differ in club and start number (1 and 2);
        // checksInTheirOrder relies on number 2 being taken.
        seedPlayer(db, 1, 1, s("Meier"), s("Hans"), s("TTC A"), 1);
        seedPlayer(db, 1, 2, s("Meier"), s("Hans"), s("TTC B"), 2);
        // Müller has no start number and the last flag false; typeAhead shows her with sv_weiblich
        // checked.
        seedPlayer(db, 1, 3, QString::fromUtf8("Müller"), s("Eva"), s("TTC A"), nullInt(), false);
        // Player 2 is entered and checked in for class 1 and entered, not checked in, for class 2;
        // player 3 only for the doubles.
        seedEntry(db, 1, 1, 2, true);
        seedEntry(db, 1, 2, 2, false);
        seedEntry(db, 1, 2, 3, false);
        // The database is filled before the program starts, so opening the tournament already sees
        // every row.
        app.start();
        app.openTournament(tdb.sqlitePath());
        app.main().resize(1100, 720);
        app.main().show();
        // Side-bar item 0 shows the player page; page is read only after that click.
        app.main().SpielerbuttonItemClick(0);
        page = app.main().spielerseite;
    }
    QSqlDatabase db() const { return tdb.db(); }
    FakePrompter& prompter() { return app.prompter(); }
    // Finds an item by the key in Qt::UserRole and returns nullptr when none holds it, which some
    // tests assert on.
    QListWidgetItem* entry(QListWidget* list, int key)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toInt() == key)
                return list->item(i);
        }
        return nullptr;
    }
    // Selects the player's list item and runs the click handler as a mouse click would; the last
    // check makes sure the page now holds that key.
    void loadPlayer(int sid)
    {
        QListWidgetItem* item = entry(page->spielerliste, sid);
        // QVERIFY in a helper returns only from the helper; the calling test is marked failed but
        // keeps running.
        QVERIFY(item);
        page->spielerliste->setCurrentItem(item);
        page->spielerlisteClick();
        QCOMPARE(page->loadedSid(), sid);
    }
    // Ticks a class as a click would (the selection toggles, then the handler runs).
    void clickClass(int kid)
    {
        QListWidgetItem* item = entry(page->sklassen, kid);
        QVERIFY(item);
        // Toggling first matters: the handler reads the new selection and may untick it again, as
        // a No to a class question does.
        item->setSelected(!item->isSelected());
        page->sklassenClick(item);
    }
    void newPlayer(const QString& nachname, const QString& vorname)
    {
        click(page->neuerspielerbutton);
        page->snachname->setText(nachname);
        page->svorname->setText(vorname);
    }
    // Reads the stored entries, not the page, each as class and check-in flag.
    QList<ClassEntryRow> classes(int sid) { return readPlayer(db(), sid)->classes; }
};

} // namespace

class TestPlayerPage : public QObject {
    Q_OBJECT
private slots:
    void opening()
    {
        Fixture f;
        QVERIFY(f.page->isVisible());
        // Three seeded players; the clubs are TTC A and TTC B.
        QCOMPARE(f.page->spielerliste->count(), 3);
        QStringList classes;
        for (int i = 0; i < f.page->sklassen->count(); ++i)
            classes << f.page->sklassen->item(i)->text();
        // Each class shows as kind, a dash and name, sorted by that text.
        QCOMPARE(classes, (QStringList{s("Doppel - Herren"), s("Einzel - Herren"), s("Einzel - Jugend"),
                                       s("Team - Mannschaft")}));
        QCOMPARE(f.page->vereinsliste->count(), 2);
        // Nothing loaded or typed yet, so the save button stays disabled.
        QVERIFY(!f.page->spielerspeichernbutton->isEnabled());
        QCOMPARE(f.page->spielerspeichernbutton->Caption(), s("Spieler speichern"));
    }

    // Players and clubs sort as German readers expect: case-insensitive,
    // umlauts beside their vowels, never by code point.
    void listsSortInGermanOrder()
    {
        Fixture f;
        seedPlayer(f.db(), 1, 4, s("de Vries"), s("Jan"), s("ohne Verein"));
        seedPlayer(f.db(), 1, 5, QString::fromUtf8("Äbersold"), s("Eva"), QString::fromUtf8("Äschach TTC"));
        seedPlayer(f.db(), 1, 6, QString::fromUtf8("Özdemir"), s("Ali"), s("TTC A"));
        seedPlayer(f.db(), 1, 7, s("Zimmer"), s("Max"), s("Zell"));
        // The four players are added after the page loaded; this side-bar click reloads both
        // lists.
        f.page->SpielerbuttonItems0Click();
        QStringList players;
        for (int i = 0; i < f.page->spielerliste->count(); ++i)
            players << f.page->spielerliste->item(i)->text();
        // Ä sorts as A and Ö as O, and the lowercase "de Vries" falls among the D names; the two
        // Meier entries are players 1 and 2.
        QCOMPARE(players, (QStringList{QString::fromUtf8("Äbersold, Eva"), s("de Vries, Jan"), s("Meier, Hans"),
                                       s("Meier, Hans"), QString::fromUtf8("Müller, Eva"),
                                       QString::fromUtf8("Özdemir, Ali"), s("Zimmer, Max")}));
        QStringList clubs;
        for (int i = 0; i < f.page->vereinsliste->count(); ++i)
            clubs << f.page->vereinsliste->item(i)->text();
        // "ohne Verein" of player 4 is listed like any club and sorts among the O names.
        QCOMPARE(clubs, (QStringList{QString::fromUtf8("Äschach TTC"), s("ohne Verein"), s("TTC A"), s("TTC B"),
                                     s("Zell")}));
    }

    // At the window's start size every control of the pages is whole, and the
    // lists are wide enough for a long name.
    void pagesFitTheStartSize_data()
    {
        QTest::addColumn<QString>("page");
        // One row per page, each opened through its own side-bar button below.
        for (const char* page : {"Spieler", "Schiedsrichter", "Anmeldung", "Klassen", "Turnier"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    void pagesFitTheStartSize()
    {
        QFETCH(QString, page);
        Fixture f;
        TMainform& main = f.app.main();
        // The window is shrunk to its minimum, pinned at 830×670 so a change to it shows here.
        main.resize(main.minimumSize());
        QCOMPARE(main.minimumSize(), QSize(830, 670));
        // Side-bar item 0 opens Spieler, 4 Schiedsrichter and 2 Anmeldung; Klassen and Turnier
        // come from their own buttons.
        if (page == QLatin1String("Spieler"))
            main.SpielerbuttonItemClick(0);
        else if (page == QLatin1String("Schiedsrichter"))
            main.SpielerbuttonItemClick(4);
        else if (page == QLatin1String("Anmeldung"))
            main.SpielerbuttonItemClick(2);
        else if (page == QLatin1String("Klassen"))
            main.KlassenbuttonItemClick(0);
        else
            main.TurnierbuttonItemClick(TMainform::TurnierBearbeiten);
        // Lets pending events run so the layout is settled before measuring.
        QCoreApplication::processEvents();
        QWidget* shown = main.frontPanel();
        QVERIFY(shown);
        // Width of a long umlaut name plus 20 pixels; whatever crampedControls reports against it
        // becomes the failure message.
        const int longName = shown->fontMetrics().horizontalAdvance(QString::fromUtf8("Müller-Lüde, Hans")) + 20;
        const QStringList cramped = crampedControls(shown, longName);
        QVERIFY2(cramped.isEmpty(), qPrintable(cramped.join(QLatin1Char('\n'))));
    }

    void checksInTheirOrder_data()
    {
        QTest::addColumn<QString>("nachname");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("geb");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("betrag");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // Information checks are answered Ok; the number clash is an Error answered Cancel, as the
        // test below chooses.
        const int info = int(PromptKind::Information);
        // Each row makes one check fail and lets the earlier ones pass, so the expected message
        // proves the order: surname, first name, birth date, number in use, number format, fee,
        // then the duplicate name.
        QTest::newRow("no names") << "" << "" << "" << "" << "" << info << "Bitte geben Sie einen Nachnamen ein";
        QTest::newRow("no first name") << "Neu" << "" << "" << "" << "" << info << "Bitte geben Sie einen Vornamen ein";
        // Month 13 makes the date invalid.
        QTest::newRow("bad date") << "Neu" << "Nina" << "1.13.2000" << "" << "" << info
                                  << "Das Geburtsdatum wurde nicht korrekt eingegeben";
        QTest::newRow("number in use") << "Neu" << "Nina" << "" << "2" << "" << int(PromptKind::Error)
                                       << "Diese Rückennummer existiert bereits";
        QTest::newRow("number not a number") << "Neu" << "Nina" << "" << "12a" << "" << info
                                             << "Die Rückennummer wurde nicht korrekt eingegeben";
        QTest::newRow("amount not a number") << "Neu" << "Nina" << "" << "" << "zwölf" << info
                                             << "Die Startgebühr wurde nicht korrekt eingegeben";
        // Number -99 gets past both number checks, so the name check is the one that stops "Meier,
        // Hans".
        QTest::newRow("name taken") << "Meier" << "Hans" << "" << "-99" << "" << info
                                    << "Ein Spieler mit diesem Namen existiert bereits";
    }
    void checksInTheirOrder()
    {
        QFETCH(QString, nachname);
        QFETCH(QString, vorname);
        QFETCH(QString, geb);
        QFETCH(QString, nummer);
        QFETCH(QString, betrag);
        QFETCH(int, kind);
        QFETCH(QString, message);
        Fixture f;
        // Snapshot before typing; after the refused save the tables must match it and no
        // transaction may be left open.
        const QStringList before = dumpTables(f.db());
        f.newPlayer(nachname, vorname);
        f.page->sgeb->setText(geb);
        f.page->snummer->setText(nummer);
        f.page->zuzahlen->setText(betrag);
        // kind is stored as int in the table and cast back here.
        f.prompter().expect(PromptKind(kind), message, kind == int(PromptKind::Error) ? PromptAnswer::Cancel : PromptAnswer::Ok);
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        QCOMPARE(dumpTables(f.db()), before);
        QVERIFY(!Transaction::active(f.db()));
    }

    void insertWithClassesFeeAndPartnerLine()
    {
        Fixture f;
        f.newPlayer(s("Neu"), s("Nils"));
        f.clickClass(1);
        f.clickClass(2);
        // 1.1 plus 2.2, shown with a decimal comma.
        QCOMPARE(f.page->zuzahlen->text(), s("3,30"));
        QCOMPARE(f.page->doppelpartner->count(), 1);
        // Ticking the doubles adds a partner line with an empty partner after the colon; unticking
        // removes it and the fee drops back.
        QCOMPARE(f.page->doppelpartner->item(0)->text(), s("Doppel - Herren: "));
        f.clickClass(2);
        QCOMPARE(f.page->doppelpartner->count(), 0);
        QCOMPARE(f.page->zuzahlen->text(), s("1,10"));
        // Ticked again so the saved player keeps both classes and the line.
        f.clickClass(2);
        // Numbers 1 and 2 are held by the Meiers; the button fills in 3.
        click(f.page->snummerbutton);
        QCOMPARE(f.page->snummer->text(), s("3"));
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        // The keyboard on the list that shows him, not on "Spieler löschen".
        QCOMPARE(f.app.main().focusWidget(), static_cast<QWidget*>(f.page->spielerliste));
        // The new player gets key 4, and aktuelleSID follows it.
        const int sid = f.page->loadedSid();
        QCOMPARE(sid, 4);
        QCOMPARE(f.app.context().aktuelleSID, 4);
        const auto data = readPlayer(f.db(), sid);
        // An empty club is stored as "ohne Verein" and added to the club list.
        QCOMPARE(data->record.verein, s("ohne Verein"));
        QCOMPARE(data->record.nummer, std::optional<int>(3));
        QCOMPARE(data->record.zubezahlen, std::optional<double>(3.3));
        // New entries start not checked in; the doubles line is stored as a row with no partner
        // and no team.
        QCOMPARE(data->classes, (QList<ClassEntryRow>{{1, false}, {2, false}}));
        QCOMPARE(data->pairs, (QList<PairRow>{{2, std::nullopt, std::nullopt}}));
        QVERIFY(!f.page->vereinsliste->findItems(s("ohne Verein"), Qt::MatchExactly).isEmpty());
        QCOMPARE(f.page->geladenerName, s("Neu, Nils"));
        // After saving, the page counts as unchanged until the email is typed, which turns the
        // caption into "Änderung übernehmen".
        QVERIFY(!f.page->spielerspeichernbutton->isEnabled());
        f.page->semail->setText(s("n@example.org"));
        QCOMPARE(f.page->spielerspeichernbutton->Caption(), s("Änderung übernehmen"));
    }

    void classQuestions()
    {
        Fixture f;
        f.newPlayer(s("Neu"), s("Nora"));
        // Choosing weiblich unticks sv_mann, which is what makes class 1 ask.
        click(f.page->sv_weiblich);
        QVERIFY(!f.page->sv_mann->Checked());
        f.page->sgeb->setText(s("01.06.2000"));
        // Men only: No leaves the class unticked and the fee as it was.
        f.prompter().expect(PromptKind::Question, kSexQuestion, PromptAnswer::No);
        // clickClass ticks the class, then No undoes it.
        f.clickClass(1);
        QVERIFY(!f.entry(f.page->sklassen, 1)->isSelected());
        QCOMPARE(f.page->zuzahlen->text(), QString());
        f.prompter().expect(PromptKind::Question, kSexQuestion, PromptAnswer::Yes);
        f.clickClass(1);
        QVERIFY(f.entry(f.page->sklassen, 1)->isSelected());
        // Yes keeps class 1 and adds its fee of 1,10.
        QCOMPARE(f.page->zuzahlen->text(), s("1,10"));
        // The age class of the own tournament decides.
        f.prompter().expect(PromptKind::Question, kAgeQuestion, PromptAnswer::No);
        // Born 2000 lies outside U18's 2008 to 2012.
        f.clickClass(3);
        QVERIFY(!f.entry(f.page->sklassen, 3)->isSelected());
        // Born 2010 fits, so no question comes and the class ticks.
        f.page->sgeb->setText(s("01.06.2010"));
        f.clickClass(3);
        QVERIFY(f.entry(f.page->sklassen, 3)->isSelected());
        // Unticking asks nothing; a bad birth date stops the click.
        f.clickClass(1);
        f.page->sgeb->setText(s("kein Datum"));
        f.prompter().expect(PromptKind::Information, s("Das Geburtsdatum wurde nicht korrekt eingegeben"));
        // The invalid date is reported, and class 2 stays unticked.
        f.clickClass(2);
        QVERIFY(!f.entry(f.page->sklassen, 2)->isSelected());
        QVERIFY(f.prompter().verify());
    }

    // Two players named "Meier, Hans": loading the second and saving changes him alone.
    void actsOnTheLoadedPlayer()
    {
        Fixture f;
        f.loadPlayer(2);
        // The club TTC B shows that the second Meier was loaded, not the first.
        QCOMPARE(f.page->sverein->text(), s("TTC B"));
        // Qt::UserRole + 1 holds the entry's check-in flag.
        QVERIFY(f.entry(f.page->sklassen, 1)->data(Qt::UserRole + 1).toBool()); // checked in
        f.page->semail->setText(s("hans.b@example.org"));
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        QCOMPARE(readPlayer(f.db(), 2)->record.email, s("hans.b@example.org"));
        // Player 1 keeps his seeded email; only the loaded key was written.
        QCOMPARE(readPlayer(f.db(), 1)->record.email, s("x"));
        // His check-in for the classes he stays in is kept.
        QCOMPARE(f.classes(2), (QList<ClassEntryRow>{{1, true}, {2, false}}));

        // A rename onto another player's name is refused.
        f.loadPlayer(3);
        // Müller renamed to an existing name is refused, and the tables stay unchanged.
        f.page->snachname->setText(s("Meier"));
        f.page->svorname->setText(s("Hans"));
        const QStringList before = dumpTables(f.db());
        f.prompter().expect(PromptKind::Information, s("Ein Spieler mit diesem Namen existiert bereits"));
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        QCOMPARE(dumpTables(f.db()), before);
    }

    // aktuelleSID may hold a referee's key; deleting acts on the loaded player only.
    void deleteActsOnTheLoadedPlayer()
    {
        Fixture f;
        f.app.context().aktuelleSID = 1; // as a referee's new key would leave it
        // Typed but unsaved: nothing is loaded, so the delete button has no key to act on even
        // though aktuelleSID holds 1.
        f.newPlayer(s("Meier"), s("Hans"));
        click(f.page->spielerdelbutton); // nothing loaded: nothing happens
        QVERIFY(readPlayer(f.db(), 1));
        QVERIFY(readPlayer(f.db(), 2));

        // Deleting player 2 asks with his name; Yes removes him alone.
        f.loadPlayer(2);
        f.prompter().expectLoss(PromptKind::Question, s("Wollen Sie den Spieler \"Meier, Hans\" wirklich löschen?"),
                            PromptAnswer::Yes);
        click(f.page->spielerdelbutton);
        QVERIFY(f.prompter().verify());
        QVERIFY(!readPlayer(f.db(), 2));
        QVERIFY(readPlayer(f.db(), 1));
        // Players 1 and 3 remain.
        QCOMPARE(f.page->spielerliste->count(), 2);
        // The club of the deleted player goes from the list when nobody else has it.
        QVERIFY(f.page->vereinsliste->findItems(s("TTC B"), Qt::MatchExactly).isEmpty());
        // TTC A is still used by players 1 and 3, and listed once.
        QCOMPARE(f.page->vereinsliste->findItems(s("TTC A"), Qt::MatchExactly).size(), 1);
        // A deleted player's name no longer blocks a new player.
        f.loadPlayer(1);
        f.prompter().expectLoss(PromptKind::Question, s("Wollen Sie den Spieler \"Meier, Hans\" wirklich löschen?"),
                            PromptAnswer::Yes);
        click(f.page->spielerdelbutton);
        // Both Meiers are gone, so the same name saves for a new player in a new club; the
        // tournament then holds Müller and him.
        f.newPlayer(s("Meier"), s("Hans"));
        f.page->sverein->setText(s("TTC C"));
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        QCOMPARE(loadPlayers(f.db(), 1).size(), 2);
    }

    // A player of a drawn plan is deleted only after a question that names
    // the classes and what he plays there (Nein the default): his singles,
    // and his pair of the doubles, entered under his partner's key. Ja while
    // another desk starts his called match deletes nothing and shows him as
    // stored; asked again, Ja deletes him and his matches stay.
    void deletingAPlayerOfADrawnPlanAsks()
    {
        Fixture f;
        const QSqlDatabase db = f.db();
        // Builds one Spielplan row with sid1 against player 1, unplanned and not started; more
        // replaces any of these keys, since inserting a map overwrites existing ones.
        const auto match = [&](int kid, int n, int sid1, const QVariantMap& more) {
            QVariantMap values{{s("KID"), kid}, {s("spielnummer"), n}, {s("phase"), 1}, {s("SID1"), sid1},
                               {s("SID2"), 1}, {s("in_planung"), 0}, {s("begonnen"), 0}, {s("beendet"), 0},
                               {s("geplanter_tag"), QVariant()}, {s("geplante_zeit"), QVariant()},
                               {s("geplanter_tisch"), QVariant()}};
            values.insert(more);
            insertRow(db, s("Spielplan"), values);
        };
        // Class 1 gets one finished match with a result and one open match for player 2.
        match(1, 1, 2, {{s("beendet"), 1}, {s("ergebnis"), s("3:0")}});
        match(1, 2, 2, {});
        // The class-2 match names player 3, and the pair row below ties 3 to 2, so player 2 plays
        // it under his partner's key.
        match(2, 1, 3, {{s("in_planung"), 1}});
        insertRow(db, s("Doppelpartner"), {{s("KID"), 2}, {s("SID"), 3}, {s("partner_SID"), 2}, {s("mannschaft"), QVariant()}});
        // %1 takes the state of that doubles match: aufgerufenes while in_planung is 1, laufendes
        // once begonnen is 1.
        const QString question = s("Wollen Sie den Spieler \"Meier, Hans\" wirklich löschen?\nEr spielt in bereits "
                                   "ausgelosten Klassen:\n- Herren (Einzel): 1 beendetes Spiel mit seinem Ergebnis, 1 "
                                   "noch offenes Spiel\n- Herren (Doppel): %1\nSeine Spiele bleiben im Spielplan; seine "
                                   "Angaben, Meldungen und Doppelpartner gehen verloren.");
        f.loadPlayer(2);
        const QStringList before = dumpTables(db);
        f.prompter().expect(PromptKind::Question, question.arg(s("1 aufgerufenes Spiel")), PromptAnswer::No);
        click(f.page->spielerdelbutton);
        QVERIFY(f.prompter().verify());
        // No is the question's default button.
        QCOMPARE(f.prompter().shown().last().buttons, PromptButtons::YesNoDefaultNo);
        QCOMPARE(dumpTables(db), before);

        // A second connection to the same file stands for another desk.
        const QSqlDatabase otherDesk = f.tdb.open();
        // The callback runs while the question is open: the other desk starts the doubles match,
        // so Yes meets changed data and the page reports the change instead of deleting.
        f.prompter().expect(PromptKind::Question, question.arg(s("1 aufgerufenes Spiel")), PromptAnswer::Yes, [&] {
            execute(otherDesk, s("UPDATE Spielplan SET in_planung=0,begonnen=1 WHERE KID=2 AND spielnummer=1"));
        });
        f.prompter().expect(PromptKind::Error, s("Der Spieler wurde inzwischen an einem anderen Arbeitsplatz geändert. "
                                                 "Die Seite wird neu geladen."));
        click(f.page->spielerdelbutton);
        QVERIFY(f.prompter().verify());
        QVERIFY(readPlayer(db, 2));
        // He stays loaded after the reload.
        QCOMPARE(f.page->loadedSid(), 2);

        const QStringList matches = dumpTables(db, {s("Spielplan")});
        // Asked again, the question shows the match as running; Yes now deletes and leaves every
        // Spielplan row as it was.
        f.prompter().expect(PromptKind::Question, question.arg(s("1 laufendes Spiel")), PromptAnswer::Yes);
        click(f.page->spielerdelbutton);
        QVERIFY(f.prompter().verify());
        QVERIFY(!readPlayer(db, 2));
        QCOMPARE(dumpTables(db, {s("Spielplan")}), matches);
    }

    // A write failing at any of its statements shows the error and leaves the
    // database as it was and the page as the user left it: typing, class ticks
    // and partner lines stay to be saved again, the list shows the stored players.
    void failedWriteKeepsPageAndDatabase_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("new with a partner") << "new";
        QTest::newRow("change") << "change";
        QTest::newRow("delete") << "delete";
    }
    void failedWriteKeepsPageAndDatabase()
    {
        QFETCH(QString, action);
        Fixture f;
        // The save button drives the new and change rows; delete switches to the delete button.
        TuiButton* button = f.page->spielerspeichernbutton;
        std::function<void(int)> beforeRun;
        if (action == s("new")) {
            f.newPlayer(s("Neu"), s("Nils"));
            f.page->sverein->setText(s("TTC C"));
            f.clickClass(1);
            f.clickClass(2);
            // Called as the dialog's signal would call it: class 2, partner 3 and the line text.
            f.page->partnerChosen(2, 3, s("Doppel - Herren: Müller, Eva"));
        } else if (action == s("change")) {
            f.loadPlayer(1);
            f.page->svorname->setText(s("Hansi"));
            f.clickClass(1);
        } else {
            f.loadPlayer(3);
            button = f.page->spielerdelbutton;
            // Run 1 fails the read of the plans that name her, before the question.
            beforeRun = [&](int n) {
                if (n > 1)
                    f.prompter().expectLoss(PromptKind::Question,
                                        s("Wollen Sie den Spieler \"Müller, Eva\" wirklich löschen?"),
                                        PromptAnswer::Yes);
            };
        }
        const auto texts = [](const QListWidget* list, bool selectedOnly) {
            QStringList result;
            for (int i = 0; i < list->count(); ++i) {
                if (!selectedOnly || list->item(i)->isSelected())
                    result << list->item(i)->text();
            }
            return result;
        };
        // State taken before the first run; the check below compares each failed run against it.
        const int loaded = f.page->loadedSid();
        const PageState::Mode mode = f.page->mode();
        const QString typed = f.page->svorname->text();
        const QStringList players = texts(f.page->spielerliste, false);
        const QStringList classes = texts(f.page->sklassen, true);
        const QStringList partners = texts(f.page->doppelpartner, false);
        int runs = 0;
        // checkPageWrite gets the connection, the prompter, the action, a check returning an empty
        // string when the page is as before or a reason otherwise, the hook and the run counter;
        // an empty result means no check returned a reason.
        const QString failure = checkPageWrite(
            f.app.program->forms.db_procedures->ADOConnection1(), f.prompter(), [&] { click(button); },
            [&]() -> QString {
                if (f.page->loadedSid() != loaded || f.page->mode() != mode)
                    return s("the page's player or mode changed");
                if (f.page->svorname->text() != typed || texts(f.page->sklassen, true) != classes
                    || texts(f.page->doppelpartner, false) != partners)
                    return s("the typing was lost");
                // The save button is enabled exactly when the mode is not Unchanged.
                if (f.page->spielerspeichernbutton->isEnabled() != (mode != PageState::Mode::Unchanged))
                    return s("the save button does not show the mode");
                return texts(f.page->spielerliste, false) == players ? QString() : s("the list changed");
            },
            beforeRun, &runs);
        QCOMPARE(failure, QString());
        // More than one run: at least one failing run came before the one that wrote.
        QVERIFY(runs > 1);
        QVERIFY(f.prompter().verify());

        // The last run wrote.
        QCOMPARE(f.page->mode(), PageState::Mode::Unchanged);
        if (action == s("delete")) {
            QVERIFY(!readPlayer(f.db(), loaded));
            // After deleting, nothing is loaded and two players remain.
            QCOMPARE(f.page->loadedSid(), 0);
            QCOMPARE(f.page->spielerliste->count(), 2);
            return;
        }
        const auto stored = readPlayer(f.db(), f.page->loadedSid());
        QVERIFY(stored);
        QCOMPARE(stored->record.vorname, typed);
        // The stored classes match the ticks kept through the failures.
        QCOMPARE(stored->classes.size(), classes.size());
        if (action == s("new"))
            QCOMPARE(readPlayer(f.db(), 3)->pairs, (QList<PairRow>{{2, f.page->loadedSid(), std::nullopt}}));
    }

    // A click on a club while a player is loaded keeps his class ticks.
    // Another desk changed or deleted the loaded player meanwhile: the save
    // writes nothing, says so, and the page shows him as he is now stored.
    void staleSaveReloadsThePlayer_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed") << false;
        QTest::newRow("deleted") << true;
    }
    void staleSaveReloadsThePlayer()
    {
        QFETCH(bool, deleted);
        Fixture f;
        f.loadPlayer(2);
        const QSqlDatabase otherDesk = f.tdb.open();
        // Player 2 as the other desk read him, passed to updatePlayer as the state it changes
        // from.
        const PlayerData before = *readPlayer(otherDesk, 2);
        if (deleted) {
            deletePlayer(otherDesk, 2);
        } else {
            PlayerRecord r = before.record;
            r.nachname = s("Maier");
            r.email = s("andere@example.org");
            // The change renames him, sets another email and keeps class 1 only, so class 2 is
            // unticked after the reload.
            updatePlayer(otherDesk, before, r, {1});
        }
        // Snapshot after the other desk wrote; the stale save must add nothing to it.
        const QStringList stored = dumpTables(f.db());
        f.page->semail->setText(s("meine@example.org"));
        f.prompter().expect(PromptKind::Error,
                            deleted ? s("Der Spieler ist nicht mehr in der Datenbank vorhanden.")
                                    : s("Der Spieler wurde inzwischen an einem anderen Arbeitsplatz geändert. "
                                        "Die Seite wird neu geladen."));
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        QCOMPARE(dumpTables(f.db()), stored);
        QCOMPARE(f.page->mode(), PageState::Mode::Unchanged);
        // Deleted elsewhere: the page empties and his list item is gone.
        if (deleted) {
            QCOMPARE(f.page->loadedSid(), 0);
            QVERIFY(!f.entry(f.page->spielerliste, 2));
            QCOMPARE(f.page->snachname->text(), QString());
            return;
        }
        QCOMPARE(f.page->loadedSid(), 2);
        // Changed elsewhere: the page shows the stored values, dropping the email typed here.
        QCOMPARE(f.page->semail->text(), s("andere@example.org"));
        QCOMPARE(f.entry(f.page->spielerliste, 2)->text(), s("Maier, Hans"));
        QVERIFY(f.entry(f.page->sklassen, 1)->isSelected());
        QVERIFY(!f.entry(f.page->sklassen, 2)->isSelected());
        // Typed again over what is now stored, the change is saved.
        f.page->semail->setText(s("meine@example.org"));
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        QCOMPARE(readPlayer(f.db(), 2)->record.email, s("meine@example.org"));
        // The surname set by the other desk survives the second save.
        QCOMPARE(readPlayer(f.db(), 2)->record.nachname, s("Maier"));
    }

    void clubClickKeepsTheClasses()
    {
        Fixture f;
        f.loadPlayer(2);
        // Player 2 belongs to TTC B; clicking TTC A moves him there.
        QListWidgetItem* club = f.page->vereinsliste->findItems(s("TTC A"), Qt::MatchExactly).value(0);
        QVERIFY(club);
        f.page->vereinsliste->setCurrentItem(club);
        f.page->vereinslisteClick();
        QCOMPARE(f.page->sverein->text(), s("TTC A"));
        // Players 1 and 3 are in TTC A.
        QCOMPARE(f.page->spielerliste->count(), 2); // the club's players
        // The club change alone makes the page changed and enables saving.
        QVERIFY(f.page->spielerspeichernbutton->isEnabled());
        click(f.page->spielerspeichernbutton);
        QCOMPARE(readPlayer(f.db(), 2)->record.verein, s("TTC A"));
        // Saving the club keeps his class 1 check-in and his class 2 entry.
        QCOMPARE(f.classes(2), (QList<ClassEntryRow>{{1, true}, {2, false}}));
        // A click into the surname field lifts the club filter.
        f.page->snachnameClick();
        QCOMPARE(f.page->spielerliste->count(), 3);
    }

    void typeAhead()
    {
        Fixture f;
        click(f.page->neuerspielerbutton);
        // "mü" selects the first player whose name starts so, Müller.
        typeText(f.page->snachname, QString::fromUtf8("mü"));
        QCOMPARE(f.page->spielerliste->selectedItems().value(0)->text(), QString::fromUtf8("Müller, Eva"));
        // Return loads the selected player, and the sex radio follows the stored record.
        QTest::keyClick(f.page->snachname, Qt::Key_Return);
        QCOMPARE(f.page->loadedSid(), 3);
        QVERIFY(f.page->sv_weiblich->Checked());
        f.page->sverein->clear();
        typeText(f.page->sverein, s("t"));
        // TTC A is the first club starting with "t".
        QCOMPARE(f.page->vereinsliste->selectedItems().value(0)->text(), s("TTC A"));
    }

    void partnerThroughTheDialog()
    {
        Fixture f;
        f.loadPlayer(3); // Eva, entered in the doubles class
        QCOMPARE(f.page->doppelpartner->count(), 0);
        f.clickClass(2); // untick and tick again: her line appears
        f.clickClass(2);
        QCOMPARE(f.page->doppelpartner->count(), 1);
        f.page->doppelpartner->setCurrentItem(f.page->doppelpartner->item(0));
        f.page->doppelpartnerClick();
        TDoppelauswahl* dialog = f.app.program->forms.Doppelauswahl;
        QVERIFY(dialog->isVisible());
        // While the dialog is open the main window's work area is disabled.
        QVERIFY(!f.app.main().workAreaEnabled());
        // The dialog label is the line text without its trailing space.
        QCOMPARE(dialog->doppelklasse->text(), s("Doppel - Herren:"));
        dialog->FormActivate();
        const int index = dialog->doppelcombo->findData(2);
        // Index 0 is the empty no-partner entry, so a real partner sits above it.
        QVERIFY(index > 0);
        dialog->doppelcombo->setCurrentIndex(index);
        click(dialog->OK);
        QVERIFY(f.app.main().workAreaEnabled());
        QCOMPARE(f.page->doppelpartner->item(0)->text(), s("Doppel - Herren: Meier, Hans"));
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        // Saving writes both directions: 3 names 2 and 2 names 3 in class 2.
        QCOMPARE(readPlayer(f.db(), 3)->pairs, (QList<PairRow>{{2, 2, std::nullopt}}));
        QCOMPARE(readPlayer(f.db(), 2)->pairs, (QList<PairRow>{{2, 3, std::nullopt}}));

        // A team line points to the team administration.
        f.clickClass(4);
        // Ticking the team class adds a line with an empty team after the colon.
        QListWidgetItem* team = f.page->doppelpartner->findItems(s("Team - Mannschaft: "), Qt::MatchExactly).value(0);
        QVERIFY(team);
        f.page->doppelpartner->setCurrentItem(team);
        f.prompter().expect(PromptKind::Question,
                            QString::fromUtf8("Die Teamverwaltung kann nur von im Menüpunkt \"Teamverwaltung\" erfolgen"));
        f.page->doppelpartnerClick();
        QVERIFY(f.prompter().verify());
    }

    // A dialog disables the main window's work area and the page with it; a
    // new player stays new and the save inserts him.
    void newPlayerSavedAfterTheDialog()
    {
        Fixture f;
        f.newPlayer(s("Neu"), s("Nina"));
        f.clickClass(2);
        f.page->doppelpartner->setCurrentItem(f.page->doppelpartner->item(0));
        f.page->doppelpartnerClick();
        TDoppelauswahl* dialog = f.app.program->forms.Doppelauswahl;
        QVERIFY(dialog->isVisible());
        // The open dialog disables the page, so the save button reads disabled until OK.
        QVERIFY(!f.page->spielerspeichernbutton->isEnabled());
        // findData(3) picks Müller by key.
        dialog->doppelcombo->setCurrentIndex(dialog->doppelcombo->findData(3));
        click(dialog->OK);
        QVERIFY(f.page->spielerspeichernbutton->isEnabled());
        click(f.page->spielerspeichernbutton);
        QVERIFY(f.prompter().verify());
        // Still a new player after the dialog, so saving inserts a key above the three seeded
        // ones.
        QVERIFY(f.page->loadedSid() > 3);
        QCOMPARE(readPlayer(f.db(), f.page->loadedSid())->record.nachname, s("Neu"));
        // Müller's class-2 row now names the new player.
        QCOMPARE(readPlayer(f.db(), 3)->pairs, (QList<PairRow>{{2, f.page->loadedSid(), std::nullopt}}));
    }

    void refereePageFromTheSideBar()
    {
        Fixture f;
        // Inserted after the program opened; the side-bar click below loads it.
        insertRow(f.db(), s("Schiri"), {{s("TID"), 1}, {s("SCHIRIID"), 1}, {s("snname"), s("Schulz")},
                                         {s("svname"), s("Karl")}});
        f.app.main().SpielerbuttonItemClick(4);
        RefereePage* referees = f.app.main().schiriseite;
        QVERIFY(referees->isVisible());
        QCOMPARE(referees->schiriliste->count(), 1);
        // The referee page lists all four classes.
        QCOMPARE(referees->schiriklassen->count(), 4);
        // "Nummern anzeigen" opens the start-number dialog with the work area disabled.
        f.app.main().SpielerbuttonItemClick(0);
        // rnr_show sits on the player page, hence the switch back to item 0.
        click(f.page->rnr_show);
        QVERIFY(f.app.program->forms.R_Nummer->isVisible());
        QVERIFY(!f.app.main().workAreaEnabled());
        f.app.program->forms.R_Nummer->close();
        // Closing the dialog enables the work area again.
        QVERIFY(f.app.main().workAreaEnabled());
    }
};

QTEST_MAIN(TestPlayerPage)
#include "test_playerpage.moc"
