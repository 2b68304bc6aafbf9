// The check-in page on a real SQLite file: its tabs and lists, the colours, the
// keys of the edits and lists (the keypad's Enter included), CTRL+ENTER for a
// new player or team, the team check-in through its dialog, and the "alle"
// buttons.
#include "checkinfixture.h"

#include "checkin/checkinpage.h"
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "results/tteam_melden.h"
#include "results/tteamauswahl.h"
#include "support/fakeprompter.h"
#include "support/pagewrite.h"
#include "support/testdatabase.h"
#include "support/waitseen.h"
#include "support/widgethelpers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>

#include <algorithm>

using namespace bw;
using namespace bw::test;
using namespace bw::test::seed;

// Each private slot is a QtTest case run between init and cleanup, so every case starts from a
// freshly seeded SQLite tournament and a new CheckInPage wired to the fakes held below; the links
// and the assertions reach the same objects through these members.
class TestCheckInPage : public QObject {
    Q_OBJECT

private:
    // Owns the database under test; allPlayersWaitingForAnotherDeskIsShown replaces it with a
    // PostgreSQL one, and cleanup resets it last because the page still reaches it through db().
    std::unique_ptr<TestDatabase> m_tdb;
    // Records the prompts the page shows; cleanup fails the case when its verify() does not hold.
    std::unique_ptr<FakePrompter> m_prompter;
    // Handed to the page as its progress bar; allPlayersBarShowsTheShareDone records every value
    // it takes.
    std::unique_ptr<QProgressBar> m_bar;
    // Passed to the page by reference, so it must outlive m_page; cleanup destroys it only after
    // the page.
    std::unique_ptr<Tteam_melden> m_teamMelden;
    // Team builder the page opens for CTRL+ENTER on the team side; also passed by reference and
    // destroyed after the page.
    std::unique_ptr<Tteamauswahl> m_teamauswahl;
    // Reset first in cleanup, so the page never outlives the prompter, dialogs or database it was
    // linked to.
    std::unique_ptr<CheckInPage> m_page;
    // Passed as the page's aktuelleTID; starts at the seeded tournament kTid.
    int m_tid = kTid;
    // Every name the page hands to its newPlayer link, in call order; the CTRL+ENTER cases expect
    // exactly one.
    QList<TypedName> m_newPlayers;
    // Every widget the page hands to showWorkDialog, in call order.
    QList<QWidget*> m_workDialogs;
    // Answers the team check-in dialog; unset: a dialog nobody expected fails.
    std::function<int(Tteam_melden&)> m_answer;

    // Returns the handle of whatever m_tdb holds now; the page's database link calls this each
    // time, so it follows m_tdb when a case swaps the backend.
    QSqlDatabase db() const { return m_tdb->db(); }

    // Collects the texts of all rows in display order, which lets a case compare a whole list with
    // one QCOMPARE; an empty list gives an empty QStringList.
    QStringList entries(const QListWidget* list) const
    {
        QStringList result;
        for (int row = 0; row < list->count(); ++row)
            result << list->item(row)->text();
        return result;
    }
    // Takes the first row whose text starts with the prefix and reads its colour through
    // checkInColour on the page's item. With no match it returns an invalid QColor, so a
    // comparison with a real colour fails instead of crashing.
    QColor colourOf(const QListWidget* list, const QString& startOfText) const
    {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().startsWith(startOfText))
                return checkInColour(CheckInPage::item(list, row));
        }
        return {};
    }
    // Picks a tab by its exact text, which keeps the cases independent of tab order. QFAIL returns
    // only from this helper, so the caller carries on after the failure is recorded.
    void showTab(const QString& text)
    {
        for (int i = 0; i < m_page->meldetab->count(); ++i) {
            if (m_page->meldetab->tabText(i) == text) {
                m_page->meldetab->setCurrentIndex(i);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no tab ") + text));
    }
    // Requires exactly one exact match, so a team name that is missing or listed twice fails the
    // case before the current item is set.
    void selectTeam(const QString& name)
    {
        const QList<QListWidgetItem*> found = m_page->teammeldeliste->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        m_page->teammeldeliste->setCurrentItem(found.first());
    }

private slots:
    // Builds the fixture in dependency order: the seeded database, the fakes, the team dialogs,
    // then the links, and finally the page. The page is shown and then loaded on "Alle", the state
    // pageOpensOnAlle expects.
    void init()
    {
        m_tdb = std::make_unique<TestDatabase>(Backend::SQLite);
        QVERIFY(m_tdb->ready());
        seedCheckInTournament(db());
        m_prompter = std::make_unique<FakePrompter>();
        m_bar = std::make_unique<QProgressBar>();
        m_teamMelden = std::make_unique<Tteam_melden>();
        // The team builder gets the database as a lambda, like the page, and the tournament id as
        // a lambda that always yields kTid.
        m_teamauswahl = std::make_unique<Tteamauswahl>(nullptr, *m_prompter, [this] { return db(); }, [] { return kTid; });
        // Per-case state is cleared here, because QtTest reuses the one object for every slot.
        m_newPlayers.clear();
        m_workDialogs.clear();
        // With no answer set, any team check-in dialog the page opens fails the case.
        m_answer = nullptr;
        // Designated initializers must follow the declaration order of CheckInPageLinks;
        // bringToFront is left empty.
        CheckInPageLinks links{.prompter = *m_prompter,
                               .database = [this] { return db(); },
                               .aktuelleTID = m_tid,
                               .progressBar = m_bar.get(),
                               .team_melden = *m_teamMelden,
                               .teamauswahl = *m_teamauswahl,
                               .bringToFront = {},
                               .showWorkDialog = [this](QWidget* dialog) {
                                   // Records the widget before showing it, so
                                   // ctrlEnterStartsANewTeam can check both which dialog opened
                                   // and that it is visible.
                                   m_workDialogs << dialog;
                                   dialog->show();
                               },
                               .newPlayer = [this](const TypedName& name) { m_newPlayers << name; },
                               .execModal = [this](QDialog& dialog) {
                                   if (!m_answer) {
                                       // The failure is recorded, and Rejected lets the page go on
                                       // as if the dialog had been cancelled.
                                       QTest::qFail("unexpected team check-in dialog", __FILE__, __LINE__);
                                       return int(QDialog::Rejected);
                                   }
                                   return m_answer(static_cast<Tteam_melden&>(dialog));
                               }};
        m_page = std::make_unique<CheckInPage>(links);
        // The page is given a size and shown so that isVisible checks hold and rows have real
        // geometry for visualItemRect and mouse clicks.
        m_page->resize(700, 500);
        m_page->show();
        // Loads the "Alle" tab with its player and team lists.
        m_page->SpielerbuttonItems1Click();
    }
    void cleanup()
    {
        // Teardown runs in the reverse of construction: the page first, then the dialogs it
        // references, then the prompter check, and the database last.
        m_page.reset();
        m_teamauswahl.reset();
        m_teamMelden.reset();
        QVERIFY(m_prompter->verify());
        m_tdb.reset();
    }

    void pageOpensOnAlle()
    {
        // "Alle" plus five class tabs. The six players are sorted by name, the two teams are
        // listed, and the first row of each list is current.
        QCOMPARE(m_page->meldetab->count(), 6);
        QCOMPARE(m_page->meldetab->tabText(0), QStringLiteral("Alle"));
        QCOMPARE(m_page->meldetab->tabText(1), QStringLiteral("Herren A (Einzel)"));
        QCOMPARE(entries(m_page->anmeldeliste),
                 (QStringList{"Abel, Anna (TSV A)", "Berg, Bernd (SV Brunnhain)", "Cramer, Carl (TSV A)",
                              "Dorn, Dora (SV Brunnhain)", "Ebert, Emil (TSV A)", "Fuchs, Franz (TSV A)"}));
        QCOMPARE(entries(m_page->teammeldeliste), (QStringList{"SV Brunnhain", "TSV A"}));
        QCOMPARE(m_page->anmeldeliste->currentRow(), 0);
        QCOMPARE(m_page->teammeldeliste->currentRow(), 0);
        QVERIFY(m_page->teammeldeliste->isVisible());

        // A singles class hides the team side; the team class shows it again.
        showTab(QStringLiteral("Herren B (Einzel)"));
        // A singles class lists only its two entrants, and each widget of the team side is hidden.
        QCOMPARE(entries(m_page->anmeldeliste), (QStringList{"Abel, Anna (TSV A)", "Berg, Bernd (SV Brunnhain)"}));
        for (QWidget* w : {static_cast<QWidget*>(m_page->teammeldeliste), static_cast<QWidget*>(m_page->team_anmeldung),
                           static_cast<QWidget*>(m_page->StaticText91), static_cast<QWidget*>(m_page->RadioGroup2),
                           static_cast<QWidget*>(m_page->teammeldecheck)})
            QVERIFY(!w->isVisible());
        showTab(QStringLiteral("Mannschaft (Team)"));
        QVERIFY(m_page->teammeldeliste->isVisible());
        QCOMPARE(entries(m_page->teammeldeliste), (QStringList{"SV Brunnhain", "TSV A"}));
        // The team class lists five of the six players, the ones entered in it.
        QCOMPARE(m_page->anmeldeliste->count(), 5);

        // Opened again from a class tab: "Alle" with its lists.
        m_page->SpielerbuttonItems1Click();
        QCOMPARE(m_page->meldetab->currentIndex(), 0);
        QCOMPARE(m_page->meldetab->count(), 6);
        QCOMPARE(m_page->anmeldeliste->count(), 6);
        QVERIFY(m_page->teammeldeliste->isVisible());
    }

    void sortingByClub()
    {
        // Button id 1 of the sort group orders players by club, so kBerg's club comes first. The
        // case clicks again after the tab change instead of relying on the choice carrying over.
        m_page->RadioGroup1Buttons->button(1)->click();
        QCOMPARE(entries(m_page->anmeldeliste).first(), QStringLiteral("Berg, Bernd (SV Brunnhain)"));
        showTab(QStringLiteral("Herren B (Einzel)"));
        m_page->RadioGroup1Buttons->button(1)->click();
        QCOMPARE(entries(m_page->anmeldeliste), (QStringList{"Berg, Bernd (SV Brunnhain)", "Abel, Anna (TSV A)"}));
    }

    // Colours on "Alle": black for every class, blue for some, red for none; a
    // player in no class is black.
    void coloursOnAlle()
    {
        // A player entered in no class counts as black, while kAbel, entered in classes but
        // checked in nowhere, starts red.
        QCOMPARE(colourOf(m_page->anmeldeliste, "Fuchs"), QColor(Qt::black));
        QCOMPARE(colourOf(m_page->anmeldeliste, "Abel"), QColor(Qt::red));
        // ENTER on Abel: every class but the team class; after a reload he is blue.
        m_page->spieler_anmeldung->setFocus();
        // Typing "ab" is a type-ahead that selects row 0 without moving focus out of the edit.
        QTest::keyClicks(m_page->spieler_anmeldung, "ab");
        QCOMPARE(m_page->anmeldeliste->currentRow(), 0);
        QTest::keyClick(m_page->spieler_anmeldung, Qt::Key_Return);
        // On "Alle", Return writes the flag for each of kAbel's classes except the team class,
        // which only the team check-in sets.
        QCOMPARE(entryFlag(db(), kAbel, kHerrenB), 1);
        QCOMPARE(entryFlag(db(), kAbel, kDoppel), 1);
        QCOMPARE(entryFlag(db(), kAbel, kTeam), 0);
        // The row shows black right after the write, but reloading recomputes it from the database
        // as partly checked in, blue, because the team entry is still 0.
        QCOMPARE(colourOf(m_page->anmeldeliste, "Abel"), QColor(Qt::black));
        QVERIFY(m_page->anmeldecheck->Checked());
        m_page->SpielerbuttonItems1Click();
        QCOMPARE(colourOf(m_page->anmeldeliste, "Abel"), QColor(Qt::blue));
        // The legend in the same colours.
        QCOMPARE(m_page->Label2->text(), QStringLiteral("Teilweise angem."));
        QCOMPARE(m_page->Label2->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    // ENTER on a class tab toggles the entry of that class: Return, the keypad's
    // Enter, in the edit and in the list, and a double click.
    void enterTogglesOnClassTab_data()
    {
        // The rows cover Return and the keypad's Enter, in the edit and in the list. They add CTRL
        // with keypad Enter in the list, which still toggles rather than creating a new player, as
        // the empty m_newPlayers at the end shows.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("inList");
        QTest::newRow("Return in the edit") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
        QTest::newRow("keypad Enter in the edit") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                  << false;
        QTest::newRow("Return in the list") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad Enter in the list") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                  << true;
        QTest::newRow("CTRL+Enter in the list")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier) << true;
    }
    // "be" selects row 1, kBerg, on "Herren B (Einzel)". The first key checks him into that class
    // only, and a second press of the same key withdraws him, turning the row red.
    void enterTogglesOnClassTab()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, inList);
        showTab(QStringLiteral("Herren B (Einzel)"));
        QTest::keyClicks(m_page->spieler_anmeldung, "be");
        QCOMPARE(m_page->anmeldeliste->currentRow(), 1);
        QWidget* target = inList ? static_cast<QWidget*>(m_page->anmeldeliste) : m_page->spieler_anmeldung;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCOMPARE(entryFlag(db(), kBerg, kHerrenB), 1);
        QCOMPARE(entryFlag(db(), kBerg, kTeam), 0);
        QCOMPARE(colourOf(m_page->anmeldeliste, "Berg"), QColor(Qt::black));
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCOMPARE(entryFlag(db(), kBerg, kHerrenB), 0);
        QCOMPARE(colourOf(m_page->anmeldeliste, "Berg"), QColor(Qt::red));
        QVERIFY(m_newPlayers.isEmpty());
    }

    void typeAheadAndArrows()
    {
        // On a two-row list: "cr" matches no entrant of this class, so row 1 stays current. Up
        // from row 1 reaches row 0 and copies its name into the edit; Up at row 0 stays put; two
        // Downs stop at the last row.
        showTab(QStringLiteral("Herren B (Einzel)"));
        // Cramer is not entered in Herren B: nothing is selected anew.
        m_page->anmeldeliste->setCurrentRow(1);
        QTest::keyClicks(m_page->spieler_anmeldung, "cr");
        QCOMPARE(m_page->anmeldeliste->currentRow(), 1);
        m_page->spieler_anmeldung->clear();
        QTest::keyClick(m_page->spieler_anmeldung, Qt::Key_Up);
        QCOMPARE(m_page->anmeldeliste->currentRow(), 0);
        QCOMPARE(m_page->spieler_anmeldung->text(), QStringLiteral("Abel, Anna"));
        QTest::keyClick(m_page->spieler_anmeldung, Qt::Key_Up);
        QCOMPARE(m_page->anmeldeliste->currentRow(), 0);
        QTest::keyClick(m_page->spieler_anmeldung, Qt::Key_Down);
        QTest::keyClick(m_page->spieler_anmeldung, Qt::Key_Down);
        QCOMPARE(m_page->anmeldeliste->currentRow(), 1);
        // A click shows the entry's name and state.
        spieleranmeldung(db(), kTid, kAbel, true, kHerrenB);
        showTab(QStringLiteral("Herren A (Einzel)"));
        showTab(QStringLiteral("Herren B (Einzel)"));
        const QRect first = m_page->anmeldeliste->visualItemRect(m_page->anmeldeliste->item(0));
        // Clicks the centre of row 0 in the viewport, as a user would, rather than calling the
        // page's click slot.
        QTest::mouseClick(m_page->anmeldeliste->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(m_page->spieler_anmeldung->text(), QStringLiteral("Abel, Anna"));
        QVERIFY(m_page->anmeldecheck->Checked());
        // The check box sets the state it shows.
        click(m_page->anmeldecheck);
        QCOMPARE(entryFlag(db(), kAbel, kHerrenB), 0);
        QCOMPARE(colourOf(m_page->anmeldeliste, "Abel"), QColor(Qt::red));
    }

    // CTRL+ENTER in the player edit opens a new player with the typed name split.
    void ctrlEnterSplitsTheName_data()
    {
        // Each row gives the typed text, the key, and the expected split. A comma takes precedence
        // over a blank, blanks around the parts are trimmed, one word leaves vorname empty, and
        // even an empty edit still yields one newPlayer call.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("nachname");
        QTest::addColumn<QString>("vorname");
        QTest::newRow("comma") << "Meier, Hans" << int(Qt::Key_Return) << "Meier" << "Hans";
        QTest::newRow("blank") << "Meier Hans" << int(Qt::Key_Return) << "Meier" << "Hans";
        QTest::newRow("comma before the blank") << "von Berg,Ute" << int(Qt::Key_Return) << "von Berg" << "Ute";
        QTest::newRow("blanks around the parts") << "  Meier ,  Hans Peter " << int(Qt::Key_Enter) << "Meier"
                                                 << "Hans Peter";
        QTest::newRow("one word") << "Meier" << int(Qt::Key_Enter) << "Meier" << "";
        QTest::newRow("nothing typed") << "" << int(Qt::Key_Return) << "" << "";
    }
    void ctrlEnterSplitsTheName()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, nachname);
        QFETCH(QString, vorname);
        // setText fills the edit without key events, so no type-ahead moves the selection before
        // CTRL+ENTER.
        m_page->spieler_anmeldung->setText(typed);
        // Key_Enter gets the keypad modifier, as a real keypad sends it.
        const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(m_page->spieler_anmeldung, Qt::Key(key), Qt::ControlModifier | keypad);
        QCOMPARE(int(m_newPlayers.size()), 1);
        QCOMPARE(m_newPlayers.first(), (TypedName{nachname, vorname}));
        // Not a check-in.
        QCOMPARE(entryFlag(db(), kAbel, kHerrenB), 0);
    }

    // A team checked in with two of its four players ticked, on its class tab.
    // The check boxes and the team field show the entries the lists select
    // after a reload or a tab change, never an earlier entry's.
    void boxesFollowTheSelectionAfterReloadAndTabChange()
    {
        // "SV Brunnhain" comes first and is checked in, "TSV A" is not.
        execute(db(), QStringLiteral("UPDATE Teams SET angemeldet=1 WHERE MID=:m"), {{QStringLiteral("m"), kTeamB}});
        // This update has no KID condition, so kAbel becomes checked in for every one of his
        // classes.
        execute(db(), QStringLiteral("UPDATE Spieler_im_turnier SET gemeldet=1 WHERE SID=:s"), {{QStringLiteral("s"), kAbel}});
        // Reloads from the database: the first team is current with its box ticked, and the first
        // player's box is ticked too.
        m_page->SpielerbuttonItems1Click();
        QCOMPARE(m_page->teammeldeliste->currentItem()->text(), QStringLiteral("SV Brunnhain"));
        QVERIFY(m_page->teammeldecheck->Checked());
        QVERIFY(m_page->anmeldecheck->Checked());

        selectTeam(QStringLiteral("TSV A"));
        // Calling the list's click slot copies the team's name into the edit and its unchecked
        // state into the box.
        m_page->teammeldelisteClick();
        QCOMPARE(m_page->team_anmeldung->text(), QStringLiteral("TSV A"));
        QVERIFY(!m_page->teammeldecheck->Checked());
        // A tab change clears the edit and makes the first team current again; the box must show
        // that team's state, not the previously selected team's.
        showTab(QStringLiteral("Mannschaft (Team)"));
        QCOMPARE(m_page->team_anmeldung->text(), QString());
        QCOMPARE(m_page->teammeldeliste->currentItem()->text(), QStringLiteral("SV Brunnhain"));
        QVERIFY(m_page->teammeldecheck->Checked());

        execute(db(), QStringLiteral("UPDATE Teams SET angemeldet=0"));
        execute(db(), QStringLiteral("UPDATE Spieler_im_turnier SET gemeldet=0"));
        // With every flag cleared and the page reloaded, both boxes must be unticked rather than
        // keep the earlier ticks.
        m_page->SpielerbuttonItems1Click();
        QVERIFY(!m_page->teammeldecheck->Checked());
        QVERIFY(!m_page->anmeldecheck->Checked());
    }

    void teamWithTwoOfFourMembers()
    {
        showTab(QStringLiteral("Mannschaft (Team)"));
        selectTeam(QStringLiteral("TSV A"));
        // QVERIFY and QCOMPARE return void, so inside this int-returning lambda they sit in
        // immediately invoked lambdas. The page has already marked the entry gemeldet before the
        // dialog runs.
        m_answer = [this](Tteam_melden& dialog) {
            // The entry already shows the new state while the dialog is open.
            [&] { QVERIFY(CheckInPage::item(m_page->teammeldeliste, m_page->teammeldeliste->currentRow()).gemeldet); }();
            [&] { QCOMPARE(dialog.windowTitle(), QStringLiteral("Team anmelden")); }();
            // The boxes start ticked: clicking indices 1, 3 and 4 unticks three players, leaving
            // two in the team class. uiButton1 confirms, and result() hands the dialog's code back
            // through execModal.
            dialog.boxes[1]->Click(); // Berg
            dialog.boxes[3]->Click(); // Dorn
            dialog.boxes[4]->Click(); // Ebert, the reserve
            dialog.uiButton1->Click();
            return dialog.result();
        };
        // Return in the team list opens the dialog on the selected team.
        QTest::keyClick(m_page->teammeldeliste, Qt::Key_Return);
        QVERIFY(teamFlag(db(), kTeamA));
        QCOMPARE(entryFlag(db(), kAbel, kTeam), 1);
        QCOMPARE(entryFlag(db(), kCramer, kTeam), 1);
        QCOMPARE(entryFlag(db(), kBerg, kTeam), 0);
        QCOMPARE(entryFlag(db(), kDorn, kTeam), 0);
        QCOMPARE(entryFlag(db(), kEbert, kTeam), 0);
        // The team check-in touches only the team class; kAbel's Herren B entry stays 0.
        QCOMPARE(entryFlag(db(), kAbel, kHerrenB), 0);
        QCOMPARE(colourOf(m_page->teammeldeliste, "TSV A"), QColor(Qt::black));
        QCOMPARE(colourOf(m_page->anmeldeliste, "Abel"), QColor(Qt::black));
        QCOMPARE(colourOf(m_page->anmeldeliste, "Berg"), QColor(Qt::red));
    }

    // On "Alle" the members change in the team's class; out again with the box.
    void teamOnAlleAndOut()
    {
        // On "Alle", keypad Enter in the team edit opens the dialog, and confirming unchanged
        // enters all five members in the team class.
        selectTeam(QStringLiteral("TSV A"));
        m_answer = [](Tteam_melden& dialog) {
            dialog.uiButton1->Click();
            return dialog.result();
        };
        QTest::keyClick(m_page->team_anmeldung, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(teamFlag(db(), kTeamA));
        for (int sid : {kAbel, kBerg, kCramer, kDorn, kEbert})
            QCOMPARE(entryFlag(db(), sid, kTeam), 1);
        QCOMPARE(entryFlag(db(), kAbel, kHerrenB), 0);
        // The page was rebuilt: Cramer is blue (team yes, Herren A no).
        QCOMPARE(colourOf(m_page->anmeldeliste, "Cramer"), QColor(Qt::blue));
        QCOMPARE(colourOf(m_page->anmeldeliste, "Dorn"), QColor(Qt::black));

        selectTeam(QStringLiteral("TSV A"));
        m_answer = [](Tteam_melden& dialog) {
            // Unticking the team box opens the same dialog titled for withdrawal, and confirming
            // clears the team and its members.
            [&] { QCOMPARE(dialog.windowTitle(), QStringLiteral("Team abmelden")); }();
            dialog.uiButton1->Click();
            return dialog.result();
        };
        click(m_page->teammeldecheck);
        QVERIFY(!teamFlag(db(), kTeamA));
        QCOMPARE(entryFlag(db(), kDorn, kTeam), 0);
    }

    // "Abbrechen" writes nothing and the team shows its old state again.
    void cancelledTeamCheckInChangesNothing()
    {
        showTab(QStringLiteral("Mannschaft (Team)"));
        selectTeam(QStringLiteral("TSV A"));
        // Takes a snapshot of every table so the case can prove the cancelled dialog wrote
        // nothing.
        const QStringList before = dumpTables(db());
        m_answer = [](Tteam_melden& dialog) {
            // Box 0 is toggled first, so a cancel that still applied the boxes would show up in
            // the dump; uiButton2 cancels.
            dialog.boxes[0]->Click();
            dialog.uiButton2->Click();
            return dialog.result();
        };
        // The double-click slot is called directly to open the dialog.
        m_page->teammeldelisteDblClick();
        QCOMPARE(dumpTables(db()), before);
        // The team shows its old state again: red and unticked.
        QCOMPARE(colourOf(m_page->teammeldeliste, "TSV A"), QColor(Qt::red));
        QVERIFY(!m_page->teammeldecheck->Checked());
    }

    // CTRL+ENTER on the team side opens the team builder with a new team of the typed name.
    void ctrlEnterStartsANewTeam()
    {
        // CTRL+Return in the team edit opens the team builder through showWorkDialog instead of
        // checking anything in.
        m_page->team_anmeldung->setText(QStringLiteral("Neue Mannschaft"));
        QTest::keyClick(m_page->team_anmeldung, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_workDialogs, (QList<QWidget*>{m_teamauswahl.get()}));
        QVERIFY(m_teamauswahl->isVisible());
        // The builder starts with the typed name, its first entry's id is 0, delete is disabled,
        // and no team flag has been written.
        QCOMPARE(m_teamauswahl->ComboBox1->currentText(), QStringLiteral("Neue Mannschaft"));
        QCOMPARE(Tteamauswahl::entryId(m_teamauswahl->ListBox1, 0), 0);
        QVERIFY(!m_teamauswahl->deleteButton->isEnabled());
        QVERIFY(!teamFlag(db(), kTeamA));
        // Closed here so the shown dialog does not linger into the next case.
        m_teamauswahl->close();
    }

    // "alle Spieler abmelden" on a class tab: each player once, all red.
    void allPlayersOutOnClassTab()
    {
        // On the team class, uiButton2 enters its five players in that class only; uiButton3 then
        // withdraws them.
        showTab(QStringLiteral("Mannschaft (Team)"));
        m_page->uiButton2->Click();
        for (int sid : {kAbel, kBerg, kCramer, kDorn, kEbert})
            QCOMPARE(entryFlag(db(), sid, kTeam), 1);
        QCOMPARE(entryFlag(db(), kAbel, kHerrenB), 0);
        m_page->uiButton3->Click();
        QCOMPARE(int(entries(m_page->anmeldeliste).size()), 5);
        // removeDuplicates returns how many rows it dropped, so 0 proves each player is listed
        // once.
        QCOMPARE(int(entries(m_page->anmeldeliste).removeDuplicates()), 0);
        for (int row = 0; row < m_page->anmeldeliste->count(); ++row)
            QCOMPARE(checkInColour(CheckInPage::item(m_page->anmeldeliste, row)), QColor(Qt::red));
        // The bar is back at 0 once the bulk write is done.
        QCOMPARE(m_bar->value(), 0);
        QCOMPARE(entryFlag(db(), kEbert, kTeam), 0);
    }

    // "alle Spieler anmelden" with more entries than the bar has steps: the bar
    // shows the share written, rising to 100, and is back at 0 afterwards.
    void allPlayersBarShowsTheShareDone()
    {
        // The 300 inserts run in one transaction, committed before the page reads them.
        Transaction seeding(db());
        for (int sid = 100; sid < 250; ++sid) {
            insertRow(db(), QStringLiteral("Spielerdaten"),
                      {{QStringLiteral("TID"), kTid}, {QStringLiteral("SID"), sid},
                       {QStringLiteral("nachname"), QStringLiteral("Zeh %1").arg(sid)}});
            insertRow(db(), QStringLiteral("Spieler_im_turnier"),
                      {{QStringLiteral("TID"), kTid}, {QStringLiteral("KID"), kHerrenA},
                       {QStringLiteral("SID"), sid}, {QStringLiteral("gemeldet"), false}});
        }
        seeding.commit();
        showTab(QStringLiteral("Herren A (Einzel)"));
        // 150 inserted players (SIDs 100 to 249) plus the one seeded entrant of this class.
        QCOMPARE(m_page->anmeldeliste->count(), 151);
        // A range of 0 to 37 is left on the bar so the case shows the page sets its own range of
        // 100 rather than counting steps in whatever was there.
        m_bar->setRange(0, 37); // as another piece of work left it
        QList<int> shown;
        connect(m_bar.get(), &QProgressBar::valueChanged, this, [&](int value) { shown << value; });
        m_page->uiButton2->Click();
        QVERIFY(!shown.isEmpty());
        // The last value is the reset to 0. The values before it must never fall and must reach
        // 100, and the final maximum is 100.
        QCOMPARE(shown.last(), 0);
        shown.removeLast();
        QVERIFY2(shown.contains(100), qPrintable(QString::number(shown.size())));
        QVERIFY(std::is_sorted(shown.begin(), shown.end()));
        QCOMPARE(m_bar->maximum(), 100);
        // Both the last inserted player and the seeded one end up checked in.
        QCOMPARE(entryFlag(db(), 249, kHerrenA), 1);
        QCOMPARE(entryFlag(db(), kCramer, kHerrenA), 1);
    }

    // "alle Teams anmelden": every team of the list and all its players and reserves.
    void allTeamsIn()
    {
        // uiButton4 enters both teams and every member, reserves included, in the team class;
        // uiButton5 withdraws them again.
        m_page->uiButton4->Click();
        QVERIFY(teamFlag(db(), kTeamA));
        QVERIFY(teamFlag(db(), kTeamB));
        for (int sid : {kAbel, kBerg, kCramer, kDorn, kEbert})
            QCOMPARE(entryFlag(db(), sid, kTeam), 1);
        QCOMPARE(colourOf(m_page->teammeldeliste, "TSV A"), QColor(Qt::black));
        QCOMPARE(colourOf(m_page->teammeldeliste, "SV Brunnhain"), QColor(Qt::black));
        m_page->uiButton5->Click();
        QVERIFY(!teamFlag(db(), kTeamA));
        QCOMPARE(entryFlag(db(), kEbert, kTeam), 0);
    }

    // "alle Spieler anmelden" on a server while another desk holds one of
    // the entries: within half a second the page's window says that it waits
    // for another desk, under the wait cursor; the wait stays bounded (here
    // shortened) and ends in the refusal, nothing stored, the box and the
    // cursor gone.
    void allPlayersWaitingForAnotherDeskIsShown()
    {
        m_tdb = std::make_unique<TestDatabase>(Backend::PostgreSQL);
        // Without a reachable PostgreSQL server the case returns early and passes without running.
        if (!m_tdb->ready())
            return;
        seedCheckInTournament(db());
        // Bounds this session's wait for a row lock to 1500 ms, so the blocked write ends in an
        // error quickly.
        execute(db(), QStringLiteral("SET lock_timeout = 1500"));
        m_page->SpielerbuttonItems1Click();
        QVERIFY(m_page->anmeldeliste->count() > 0);
        // A second connection to the same server plays the other desk.
        const QSqlDatabase other = m_tdb->open();
        Transaction holding(other);
        // The no-op update still takes the row lock on kAbel's Herren B entry and holds it until
        // the transaction ends.
        execute(other, QStringLiteral("UPDATE Spieler_im_turnier SET gemeldet=gemeldet WHERE SID=:s AND KID=:k"),
                {{QStringLiteral("s"), kAbel}, {QStringLiteral("k"), kHerrenB}});
        const QStringList before = dumpTables(db(), {QStringLiteral("Spieler_im_turnier")});

        // The window must be exposed so the first paint of the wait notice can be timed.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        const WaitNotice notice(m_page.get());
        WaitSeen seen;
        // Expects one error prompt; its text is checked after the click.
        m_prompter->expectPrefix(PromptKind::Error, QString());
        seen.start();
        // Blocks until the lock timeout makes the bulk write fail.
        m_page->uiButton2->Click();
        QVERIFY(m_prompter->verify());
        QVERIFY2(m_prompter->shown().last().text.contains(
                     QStringLiteral("Diese Daten sind gerade an einem anderen Arbeitsplatz in Arbeit.")),
                 qPrintable(m_prompter->shown().last().text));
        // The wait must first appear on screen between 0 and 500 ms after the click, under the
        // wait cursor, with its text.
        QVERIFY2(seen.firstPaint >= 0 && seen.firstPaint < 500,
                 qPrintable(QStringLiteral("the wait was shown after %1 ms").arg(seen.firstPaint)));
        QVERIFY(seen.waitCursor);
        QVERIFY(!seen.texts.isEmpty());
        QVERIFY2(seen.texts.first().startsWith(QStringLiteral("Brackwell wartet auf einen anderen Arbeitsplatz")),
                 qPrintable(seen.texts.first()));
        // Afterwards no override cursor is left, and the notice box is either gone or hidden.
        QVERIFY(!QGuiApplication::overrideCursor());
        const auto* box = m_page->findChild<QLabel*>(WaitNotice::kBoxName);
        QVERIFY(!box || !box->isVisible());
        // Releases the lock, then shows that the refused write stored nothing in
        // Spieler_im_turnier.
        holding.rollback();
        QCOMPARE(dumpTables(db(), {QStringLiteral("Spieler_im_turnier")}), before);
    }

    // A check-in failing at any of its statements shows the error and leaves
    // the database as it was; the lists show it again on the rows they showed,
    // the ticks those rows' states.
    void failedWriteKeepsPageAndDatabase_data()
    {
        // Each row names the tab to open and the objectName of the control whose write is made to
        // fail.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("control");
        QTest::newRow("a player on Alle") << "Alle" << "anmeldecheck";
        QTest::newRow("all players of a class") << "Mannschaft (Team)" << "uiButton2";
        QTest::newRow("a team of its class") << "Mannschaft (Team)" << "teammeldecheck";
        QTest::newRow("all teams on Alle") << "Alle" << "uiButton4";
    }
    void failedWriteKeepsPageAndDatabase()
    {
        QFETCH(QString, tab);
        QFETCH(QString, control);
        showTab(tab);
        // The click slots are called after setting the current rows, so both boxes show those
        // rows' states before the snapshot.
        m_page->anmeldeliste->setCurrentRow(1);
        m_page->anmeldelisteClick();
        selectTeam(QStringLiteral("TSV A"));
        m_page->teammeldelisteClick();
        // Confirms the team dialog unchanged whenever a row's write opens it.
        m_answer = [](Tteam_melden& dialog) {
            dialog.uiButton1->Click();
            return dialog.result();
        };
        // What the page shows: every entry with its state, the current rows and the ticks.
        const auto shown = [this] {
            QStringList lines;
            for (const QListWidget* list : {m_page->anmeldeliste, m_page->teammeldeliste}) {
                for (int row = 0; row < list->count(); ++row) {
                    const Myitem entry = CheckInPage::item(list, row);
                    lines << QStringLiteral("%1 %2 %3").arg(list->item(row)->text()).arg(entry.gemeldet).arg(entry.teilgemeldet);
                }
                lines << QStringLiteral("row %1").arg(list->currentRow());
            }
            lines << QStringLiteral("ticks %1 %2").arg(m_page->anmeldecheck->Checked()).arg(m_page->teammeldecheck->Checked());
            return lines;
        };
        const QStringList before = shown();
        const QStringList stored = dumpTables(db());
        auto* button = m_page->findChild<TuiCustomControl*>(control);
        QVERIFY(button);
        int runs = 0;
        // checkPageWrite reruns the click, more than once according to runs. The check callback
        // returns empty when the page matches the earlier snapshot, and otherwise the joined
        // lines, which end up in the failure text.
        const QString failure = checkPageWrite(
            db(), *m_prompter, [&] { click(button); },
            [&] { return shown() == before ? QString() : shown().join(QLatin1Char(';')); }, {}, &runs);
        QCOMPARE(failure, QString());
        QVERIFY(runs > 1);
        QVERIFY(m_prompter->verify());
        // The tables differ from the start, so a write finally went through.
        QVERIFY(dumpTables(db()) != stored);
    }
};

// QTEST_MAIN provides main with the application object the widgets need; the Q_OBJECT class is
// declared in this .cpp, so its moc output is included below.
QTEST_MAIN(TestCheckInPage)
#include "test_checkin_page.moc"
