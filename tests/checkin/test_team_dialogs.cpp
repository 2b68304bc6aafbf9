// The team builder and the team check-in dialog on a real SQLite file: loading
// a class with its first team, the drag rules between the lists, storing with a
// proposed name, the checks before storing, overwriting and deleting a team,
// and the member boxes of the check-in dialog.
#include "checkinfixture.h"

#include "controls/uicheckctrls.h"
#include "data/classkind.h"
#include "data/sql.h"
#include "data/teamrecords.h"
#include "results/tteam_melden.h"
#include "results/tteamauswahl.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace bw;
using namespace bw::test;
using namespace bw::test::seed;

namespace {

// Gives the id that Tteamauswahl::entryId reports for each row, in row order. The tests compare an
// empty slot with 0, so the result has one element per slot: for an empty team the players list
// gives {0, 0, 0, 0}.
QList<int> ids(const QListWidget* list)
{
    QList<int> result;
    for (int row = 0; row < list->count(); ++row)
        result << Tteamauswahl::entryId(list, row);
    return result;
}

// Gives the shown text of each row, in row order. A slot whose player is gone shows as "", as in
// slotOfPlayerNotEntered.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

} // namespace

// Each test gets its own seeded SQLite database, a FakePrompter and a new team builder from
// init(). The prompter answers every question the dialog asks, and cleanup() checks that each
// expected prompt was shown.
class TestTeamDialogs : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<FakePrompter> m_prompter;
    // The dialog keeps a reference to *m_prompter and a function that calls db(). It must
    // therefore be destroyed before either of them, which cleanup() does explicitly.
    std::unique_ptr<Tteamauswahl> m_dialog;

    QSqlDatabase db() const { return m_tdb->db(); }
    // Maps the numbers used in the drop strings to the dialog's lists. In these tests 1 is the
    // players, 2 the reserves, 3 the registered players, 4 double 1 and 6 the class list. Any
    // other number, 0 included, falls through to ListBox6.
    QListWidget* list(int n) const
    {
        switch (n) {
        case 1: return m_dialog->ListBox1;
        case 2: return m_dialog->ListBox2;
        case 3: return m_dialog->ListBox3;
        case 4: return m_dialog->ListBox4;
        case 5: return m_dialog->ListBox5;
        default: return m_dialog->ListBox6;
        }
    }
    // A drop of source row `from` of list s on row `to` of list t.
    void drop(int s, int from, int t, int to)
    {
        // ListBoxDragDrop receives the target list, the source list and the target row, but no
        // source row. The dragged row is therefore set as the source's current row first. The
        // target comes first in the call, unlike in drop().
        list(s)->setCurrentRow(from);
        m_dialog->ListBoxDragDrop(list(t), list(s), to);
    }
    // Chooses a team in the name list as the user does.
    void chooseTeam(const QString& name)
    {
        // findText gives -1 for a name that is not listed, so an unknown name leaves no team
        // chosen.
        const int index = m_dialog->ComboBox1->findText(name);
        m_dialog->ComboBox1->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction.
        // Emitting it here runs the dialog's reaction to a choice the user made.
        emit m_dialog->ComboBox1->activated(index);
    }
    // Shows the dialog with the empty team "SV Brunnhain" loaded, then a new team.
    void showEmptyTeam()
    {
        // show() loads the first team, "SV Brunnhain", whose slots are all empty. newClick() then
        // starts a new team, so dragRules begins with every slot at 0.
        m_dialog->show();
        m_dialog->newClick();
    }

private slots:
    void init()
    {
        m_tdb = std::make_unique<TestDatabase>(Backend::SQLite);
        QVERIFY(m_tdb->ready());
        seedCheckInTournament(db());
        m_prompter = std::make_unique<FakePrompter>();
        // The database and the tournament id are passed as functions rather than values. Capturing
        // this means the dialog always reads the current m_tdb.
        m_dialog = std::make_unique<Tteamauswahl>(nullptr, *m_prompter, [this] { return db(); }, [] { return kTid; });
    }
    void cleanup()
    {
        // The dialog goes first because it holds the prompter and the database. The prompter is
        // verified only after the dialog is gone, so a prompt shown while closing is still
        // counted.
        m_dialog.reset();
        QVERIFY(m_prompter->verify());
        m_prompter.reset();
        m_tdb.reset();
    }

    // The class list and the player list load what they highlight, moved by
    // the arrow keys or by typed letters as by the mouse: the class's teams,
    // the team of the player.
    void listsFollowTheirHighlight()
    {
        // Adds a second class of team kind, "Liga" with KID 99. The class list then holds two rows
        // and the highlight has somewhere to move.
        insertRow(db(), QStringLiteral("Turnierklassen"),
                  {{QStringLiteral("TID"), kTid}, {QStringLiteral("KID"), 99},
                   {QStringLiteral("system"), storedKind(ClassKind::Team)},
                   {QStringLiteral("kbezeichnung"), QStringLiteral("Liga")}});
        m_dialog->show();
        QCOMPARE(m_dialog->ListBox6->count(), 2);
        QCOMPARE(m_dialog->ListBox6->currentRow(), 0);
        // No click follows the key press. teamklasse changing proves that the highlight alone
        // loads the class.
        QTest::keyClick(m_dialog->ListBox6, Qt::Key_Down);
        QCOMPARE(m_dialog->teamklasse->text(), m_dialog->ListBox6->item(1)->text());
        // Typed letters search the list: "mann" lands on "Mannschaft", and its five registered
        // players load.
        QTest::keyClicks(m_dialog->ListBox6, QStringLiteral("mann"));
        QCOMPARE(m_dialog->teamklasse->text(), QStringLiteral("Mannschaft"));
        QCOMPARE(texts(m_dialog->ListBox3).size(), 5);

        m_dialog->newClick();
        QCOMPARE(m_dialog->ComboBox1->currentText(), QString());
        // After newClick the name is empty. Typing "cr" highlights Cramer, and that alone loads
        // his team, TSV A, with its four players.
        QTest::keyClicks(m_dialog->ListBox3, QStringLiteral("cr"));
        QCOMPARE(m_dialog->ListBox3->currentItem()->text(), QStringLiteral("Cramer, Carl"));
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("TSV A"));
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{kAbel, kBerg, kCramer, kDorn}));
        m_dialog->newClick();
        // Moving by the Down key alone, with no letters typed, also loads a team for the newly
        // highlighted player.
        QTest::keyClick(m_dialog->ListBox3, Qt::Key_Down);
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("TSV A"));
    }

    void showLoadsClassAndFirstTeam()
    {
        m_dialog->show();
        // Of the five seeded classes only "Mannschaft" is of team kind, so it is the only entry
        // here.
        QCOMPARE(texts(m_dialog->ListBox6), QStringList{"Mannschaft"});
        QCOMPARE(m_dialog->teamklasse->text(), QStringLiteral("Mannschaft"));
        QCOMPARE(texts(m_dialog->ListBox3),
                 (QStringList{"Abel, Anna", "Berg, Bernd", "Cramer, Carl", "Dorn, Dora", "Ebert, Emil"}));
        // The two seeded teams are "SV Brunnhain" and "TSV A"; the first alphabetically is loaded.
        QCOMPARE(m_dialog->ComboBox1->count(), 2);
        // The alphabetically first team, "SV Brunnhain", with its empty slots.
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("SV Brunnhain"));
        QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("SV Brunnhain"));
        // The slot counts come from the class's format: four players, one reserve and two slots in
        // double 1.
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(ids(m_dialog->ListBox2), (QList<int>{0}));
        QCOMPARE(ids(m_dialog->ListBox4), (QList<int>{0, 0}));
        QVERIFY(m_dialog->deleteButton->isEnabled());

        // Choosing "TSV A" fills the slots; the registered players in it are blue.
        chooseTeam(QStringLiteral("TSV A"));
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{kAbel, kBerg, kCramer, kDorn}));
        QCOMPARE(texts(m_dialog->ListBox2), QStringList{"Ebert, Emil"});
        QCOMPARE(ids(m_dialog->ListBox4), (QList<int>{kAbel, kBerg}));
        QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("TSV A"));
        // Abel and Berg are in double 1 as well as among the players, yet the set names each of
        // the five players only once.
        QCOMPARE(m_dialog->assignedPlayers(), (QSet<int>{kAbel, kBerg, kCramer, kDorn, kEbert}));

        // A click on a registered player shows his team.
        m_dialog->newClick();
        QVERIFY(!m_dialog->deleteButton->isEnabled());
        // Row 2 of the alphabetical registered list is Cramer. ListBox3Click is called directly,
        // as a mouse click would call it.
        m_dialog->ListBox3->setCurrentRow(2);
        m_dialog->ListBox3Click();
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("TSV A"));
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{kAbel, kBerg, kCramer, kDorn}));
        QVERIFY(m_dialog->deleteButton->isEnabled());
    }

    // Every slot shows whole: no scroll bar covers the last reserve, also with
    // a long name.
    void slotsShowWhole()
    {
        m_dialog->show();
        chooseTeam(QStringLiteral("TSV A"));
        // Puts a very long name in the only reserve slot. processEvents lets the layout settle
        // before any geometry is read.
        m_dialog->ListBox2->item(0)->setText(QStringLiteral("Müller-Lüdenscheidt-Oberberg, Hans-Peter Maximilian"));
        QCoreApplication::processEvents();
        for (QListWidget* slotList : {m_dialog->ListBox1, m_dialog->ListBox2, m_dialog->ListBox4, m_dialog->ListBox5}) {
            QVERIFY(!slotList->horizontalScrollBar()->isVisible());
            // The last row's bottom must lie inside the viewport. It must not be cut off or
            // covered by a scroll bar.
            const QRect last = slotList->visualItemRect(slotList->item(slotList->count() - 1));
            QVERIFY2(last.bottom() < slotList->viewport()->height(), qPrintable(slotList->objectName()));
        }
    }

    // A player in a slot who is no longer entered in the class still shows with
    // his name, so storing the team again keeps him; one who is gone leaves an
    // empty slot.
    void slotOfPlayerNotEntered()
    {
        // Dorn loses only his class entries and stays in Spielerdaten, so he still shows by name.
        // Berg is removed from Spielerdaten altogether, so his slot shows "" with id 0.
        execute(db(), QStringLiteral("DELETE FROM Spieler_im_turnier WHERE SID=:s"), {{QStringLiteral("s"), kDorn}});
        execute(db(), QStringLiteral("DELETE FROM Spielerdaten WHERE SID=:s"), {{QStringLiteral("s"), kBerg}});
        m_dialog->show();
        chooseTeam(QStringLiteral("TSV A"));
        QCOMPARE(texts(m_dialog->ListBox1), (QStringList{"Abel, Anna", "", "Cramer, Carl", "Dorn, Dora"}));
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{kAbel, 0, kCramer, kDorn}));
    }

    // Each row: drops "s:from>t:to" in order, then the ids of the players,
    // reserves and double-1 slots.
    void dragRules_data()
    {
        QTest::addColumn<QStringList>("drops");
        QTest::addColumn<QList<int>>("players");
        QTest::addColumn<QList<int>>("reserves");
        QTest::addColumn<QList<int>>("double1");
        // Each drop string reads "s:from>t:to" with list numbers as in list(). For example,
        // "3:0>1:2" drops registered row 0 (Abel) on player slot 2.
        QTest::newRow("registered player into the players") << QStringList{"3:0>1:2"} << QList<int>{0, 0, kAbel, 0}
                                                            << QList<int>{0} << QList<int>{0, 0};
        QTest::newRow("the same player twice stays in one slot")
            << QStringList{"3:0>1:0", "3:0>1:1"} << QList<int>{kAbel, 0, 0, 0} << QList<int>{0} << QList<int>{0, 0};
        QTest::newRow("from the players to the reserves moves him")
            << QStringList{"3:0>1:0", "1:0>2:0"} << QList<int>{0, 0, 0, 0} << QList<int>{kAbel} << QList<int>{0, 0};
        QTest::newRow("from the players into a double copies him")
            << QStringList{"3:0>1:0", "1:0>4:1"} << QList<int>{kAbel, 0, 0, 0} << QList<int>{0} << QList<int>{0, kAbel};
        // Trace: Abel goes into slot 0 and Berg into slot 3. Dropping slot 0 on slot 3 then swaps
        // them, giving {Berg, 0, 0, Abel}.
        QTest::newRow("two slots of the players change places")
            << QStringList{"3:0>1:0", "3:1>1:3", "1:0>1:3"} << QList<int>{kBerg, 0, 0, kAbel} << QList<int>{0}
            << QList<int>{0, 0};
        QTest::newRow("a registered player cannot go into a double directly")
            << QStringList{"3:0>4:0"} << QList<int>{0, 0, 0, 0} << QList<int>{0} << QList<int>{0, 0};
        QTest::newRow("a player already in the reserves is not placed twice")
            << QStringList{"3:4>2:0", "3:4>2:0"} << QList<int>{0, 0, 0, 0} << QList<int>{kEbert} << QList<int>{0, 0};
        // Abel goes into slot 0 and is copied into double 1. Dropping him from the double onto the
        // registered list empties only the double; he stays among the players.
        QTest::newRow("a double's player dropped on the registered list leaves the double")
            << QStringList{"3:0>1:0", "1:0>4:0", "4:0>3:3"} << QList<int>{kAbel, 0, 0, 0} << QList<int>{0}
            << QList<int>{0, 0};
        QTest::newRow("a player dropped on the registered list leaves the team")
            << QStringList{"3:1>1:1", "1:1>3:0"} << QList<int>{0, 0, 0, 0} << QList<int>{0} << QList<int>{0, 0};
    }
    void dragRules()
    {
        QFETCH(QStringList, drops);
        QFETCH(QList<int>, players);
        QFETCH(QList<int>, reserves);
        QFETCH(QList<int>, double1);
        showEmptyTeam();
        for (const QString& d : drops) {
            // The part before ':' is the list number and the part after it is the row, for both
            // source and target.
            const QStringList parts = d.split(QLatin1Char('>'));
            drop(parts[0].section(QLatin1Char(':'), 0, 0).toInt(), parts[0].section(QLatin1Char(':'), 1).toInt(),
                 parts[1].section(QLatin1Char(':'), 0, 0).toInt(), parts[1].section(QLatin1Char(':'), 1).toInt());
        }
        QCOMPARE(ids(m_dialog->ListBox1), players);
        QCOMPARE(ids(m_dialog->ListBox2), reserves);
        QCOMPARE(ids(m_dialog->ListBox4), double1);
        // The registered list keeps all five players in every case. Drops into slots place a copy
        // and never remove the player from it.
        QCOMPARE(m_dialog->ListBox3->count(), 5);
    }

    void dropOnRegisteredClearsTeamName()
    {
        m_dialog->show();
        chooseTeam(QStringLiteral("TSV A"));
        // Dropping a slot onto the registered list writes at once: without any storing, Berg's
        // stored team name is already cleared.
        drop(1, 1, 3, 0); // Berg out of the players
        QCOMPARE(teamNameOf(db(), kBerg, kTeam), QStringLiteral("<null>"));
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{kAbel, 0, kCramer, kDorn}));
        // Double-1 row 0 is Abel. Removing him from the double leaves his name stored, because he
        // is still among the players, and Berg stays in the double's second slot.
        drop(4, 0, 3, 0); // Abel out of double 1: his team name stays
        QCOMPARE(teamNameOf(db(), kAbel, kTeam), QStringLiteral("TSV A"));
        QCOMPARE(ids(m_dialog->ListBox4), (QList<int>{0, kBerg}));
    }

    // An empty name: the proposal from the first two players' surnames.
    void storeWithProposedName_data()
    {
        QTest::addColumn<QStringList>("drops");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("two players") << QStringList{"3:0>1:0", "3:1>1:1"} << QStringLiteral("Abel / Berg");
        QTest::newRow("second slot empty") << QStringList{"3:2>1:0"} << QStringLiteral("Cramer / ");
    }
    void storeWithProposedName()
    {
        QFETCH(QStringList, drops);
        QFETCH(QString, proposal);
        showEmptyTeam();
        for (const QString& d : drops)
            drop(3, d.mid(2, 1).toInt(), 1, d.right(1).toInt());
        m_dialog->ComboBox2->setCurrentIndex(m_dialog->ComboBox2->findText(QStringLiteral("TSV A")));
        // With an empty name the dialog first shows the proposal, then asks whether to use it. The
        // proposal is built from the surnames of player slots 0 and 1; with slot 1 empty, "Cramer
        // / " keeps its separator.
        m_prompter->expect(PromptKind::Information, proposal)
            .expect(PromptKind::Question, QStringLiteral("Soll der Teamname ") + proposal + QStringLiteral(" verwendet werden?"),
                    PromptAnswer::Yes);
        click(m_dialog->ok);
        const std::optional<int> mid = teamByName(db(), kTeam, proposal);
        QVERIFY(mid);
        // The new team gets the next id after the two seeded teams. The name list then holds three
        // entries and shows the new name.
        QCOMPARE(*mid, 3);
        QCOMPARE(m_dialog->ComboBox1->currentText(), proposal);
        QCOMPARE(m_dialog->ComboBox1->count(), 3);
        QCOMPARE(readTeam(db(), *mid)->verein, QStringLiteral("TSV A"));
        QVERIFY(m_dialog->isVisible()); // the dialog stays open
    }

    // Checks before storing: each stops without writing.
    void storeRefused()
    {
        // Answering No to the proposal leaves no name, so the missing-name warning follows and
        // nothing is stored.
        showEmptyTeam();
        drop(3, 0, 1, 0);
        const QStringList before = dumpTables(db());
        m_prompter->expect(PromptKind::Information, QStringLiteral("Abel / "))
            .expect(PromptKind::Question, QStringLiteral("Soll der Teamname Abel /  verwendet werden?"), PromptAnswer::No)
            .expect(PromptKind::Warning, QStringLiteral("Sie müssen einen Mannschaftsname eingeben"));
        click(m_dialog->ok);
        m_dialog->ComboBox1->setEditText(QStringLiteral("Neu"));
        // Index -1 leaves the club box empty, which is refused with its own warning.
        m_dialog->ComboBox2->setCurrentIndex(-1);
        m_prompter->expect(PromptKind::Warning, QStringLiteral("Sie müssen einen Verein eingeben"));
        click(m_dialog->ok);
        // An existing name, not overwritten.
        m_dialog->ComboBox1->setEditText(QStringLiteral(" TSV A "));
        m_dialog->ComboBox2->setCurrentIndex(0);
        m_prompter->expectLoss(PromptKind::Warning, QStringLiteral("Dieser Mannschaftsname existiert bereits!\nÜberschreiben?"),
                           PromptAnswer::Cancel);
        click(m_dialog->ok);
        // None of the three refusals changed any table.
        QCOMPARE(dumpTables(db()), before);
    }

    // Overwriting keeps the team's check-in state and takes the name from a
    // player who was replaced in his slot.
    void overwriteKeepsCheckIn()
    {
        // The team is checked in beforehand, so the test can show that an overwrite keeps that
        // state.
        execute(db(), QStringLiteral("UPDATE Teams SET angemeldet=1 WHERE MID=:m"), {{QStringLiteral("m"), kTeamA}});
        m_dialog->show();
        chooseTeam(QStringLiteral("TSV A"));
        // Registered row 4 is Ebert, and he is dropped on player slot 3, which held Dorn.
        drop(3, 4, 1, 3); // Ebert into Dorn's slot
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{kAbel, kBerg, kCramer, kEbert}));
        m_prompter->expectLoss(PromptKind::Warning, QStringLiteral("Dieser Mannschaftsname existiert bereits!\nÜberschreiben?"),
                           PromptAnswer::Ok);
        click(m_dialog->ok);
        const std::optional<TeamRow> row = readTeam(db(), kTeamA);
        QVERIFY(row->angemeldet);
        // The fifth column is the reserve, so Ebert appears both in player slot 3 and in the
        // reserve. Dorn, replaced in his slot, loses his stored team name.
        QCOMPARE(row->slotColumns.mid(0, 5), (QList<QVariant>{kAbel, kBerg, kCramer, kEbert, kEbert}));
        QCOMPARE(teamNameOf(db(), kDorn, kTeam), QStringLiteral("<null>"));
        QCOMPARE(teamNameOf(db(), kEbert, kTeam), QStringLiteral("TSV A"));
        // Still two names: overwriting an existing team adds no entry to the list.
        QCOMPARE(m_dialog->ComboBox1->count(), 2);
    }

    // Deleting takes the team's name from its players as stored: another
    // desk renames the team while the question is open.
    void deleteTeam()
    {
        m_dialog->show();
        chooseTeam(QStringLiteral("TSV A"));
        // Cancel on the question leaves the team in place.
        m_prompter->expectLoss(PromptKind::Warning, QStringLiteral("Wollen Sie das Team wirklich löschen?"), PromptAnswer::Cancel);
        click(m_dialog->deleteButton);
        QVERIFY(readTeam(db(), kTeamA));
        // While the question is open, the callback renames the team to "TSV Alpha" and adds Ebert
        // as reserve. Deleting must still clear every member's name as stored at that moment.
        m_prompter->expectLoss(PromptKind::Warning, QStringLiteral("Wollen Sie das Team wirklich löschen?"), PromptAnswer::Ok,
                           [this] {
                               storeTeam(db(), kTid, kTeam, kTeamA, QStringLiteral("TSV Alpha"), QStringLiteral("TSV A"),
                                         {{kAbel, kBerg, kCramer, kDorn}, {kEbert}, {0, 0}, {0, 0}});
                           });
        click(m_dialog->deleteButton);
        QVERIFY(!readTeam(db(), kTeamA));
        for (int sid : {kAbel, kBerg, kCramer, kDorn, kEbert})
            QCOMPARE(teamNameOf(db(), sid, kTeam), QStringLiteral("<null>"));
        // Only rows of the team class are cleared. Abel's name in the Doppel class stays.
        QCOMPARE(teamNameOf(db(), kAbel, kDoppel), QStringLiteral("TSV A"));
        QCOMPARE(m_dialog->ComboBox1->findText(QStringLiteral("TSV A")), -1);
        QCOMPARE(ids(m_dialog->ListBox1), (QList<int>{0, 0, 0, 0}));
        QVERIFY(m_dialog->assignedPlayers().isEmpty());
        QVERIFY(!m_dialog->deleteButton->isEnabled());
    }

    // A team of a drawn plan is deleted only after a question that names
    // what it plays there (Nein the default); Ja while another desk calls
    // its match deletes nothing; asked again, Ja deletes it and its matches
    // stay.
    void deleteTeamOfADrawnPlan()
    {
        // Two matches of team A against team B are inserted: match 1 is finished with a result,
        // and match 2 is open and not called.
        for (const int n : {1, 2}) {
            insertRow(db(), QStringLiteral("Spielplan"),
                      {{QStringLiteral("KID"), kTeam}, {QStringLiteral("spielnummer"), n}, {QStringLiteral("phase"), 1},
                       {QStringLiteral("SID1"), kTeamA}, {QStringLiteral("SID2"), kTeamB},
                       {QStringLiteral("in_planung"), 0}, {QStringLiteral("begonnen"), 0},
                       {QStringLiteral("beendet"), n == 1 ? 1 : 0}, {QStringLiteral("ergebnis"), QStringLiteral("5:3")},
                       {QStringLiteral("geplanter_tag"), QVariant()}, {QStringLiteral("geplante_zeit"), QVariant()},
                       {QStringLiteral("geplanter_tisch"), QVariant()}});
        }
        m_dialog->show();
        chooseTeam(QStringLiteral("TSV A"));
        const QString question = QStringLiteral(
            "Wollen Sie das Team wirklich löschen?\nEs spielt in der bereits ausgelosten Klasse:\n- "
            "Mannschaft (Team): 1 beendetes Spiel mit seinem Ergebnis, %1\nSeine Spiele bleiben im Spielplan; seine "
            "Aufstellung geht verloren.");
        const QStringList before = dumpTables(db());
        // The first answer is No, and the tables stay unchanged. The question's default button is
        // No.
        m_prompter->expect(PromptKind::Question, question.arg(QStringLiteral("1 noch offenes Spiel")), PromptAnswer::No);
        click(m_dialog->deleteButton);
        QVERIFY(m_prompter->verify());
        QCOMPARE(m_prompter->shown().last().buttons, PromptButtons::YesNoDefaultNo);
        QCOMPARE(dumpTables(db()), before);

        // While the question is open, the callback marks match 2 as called. The delete is then
        // refused with an error, and the team stays.
        m_prompter->expect(PromptKind::Question, question.arg(QStringLiteral("1 noch offenes Spiel")), PromptAnswer::Yes,
                           [this] {
                               execute(db(), QStringLiteral("UPDATE Spielplan SET in_planung=1 WHERE spielnummer=2"));
                           });
        m_prompter->expect(PromptKind::Error, QStringLiteral("Das Team wurde inzwischen an einem anderen Arbeitsplatz "
                                                              "geändert. Die Seite wird neu geladen."));
        click(m_dialog->deleteButton);
        QVERIFY(m_prompter->verify());
        QVERIFY(readTeam(db(), kTeamA));
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("TSV A"));

        const QStringList matches = dumpTables(db(), {QStringLiteral("Spielplan")});
        // Asked again, the question counts match 2 as called. Yes deletes the team, while every
        // row of Spielplan stays exactly as before.
        m_prompter->expect(PromptKind::Question, question.arg(QStringLiteral("1 aufgerufenes Spiel")), PromptAnswer::Yes);
        click(m_dialog->deleteButton);
        QVERIFY(m_prompter->verify());
        QVERIFY(!readTeam(db(), kTeamA));
        QCOMPARE(dumpTables(db(), {QStringLiteral("Spielplan")}), matches);
    }

    void closingEndsTheDialog()
    {
        m_dialog->show();
        // The spy is attached before the click, so it counts finished being emitted exactly once.
        QSignalSpy finished(m_dialog.get(), &QDialog::finished);
        click(m_dialog->cancel);
        QCOMPARE(int(finished.count()), 1);
        QVERIFY(!m_dialog->isVisible());
    }

    // The check-in dialog: a team of four players and one reserve shows five
    // ticked boxes; the captions follow the direction.
    void checkInDialogBoxes()
    {
        Tteam_melden dialog;
        // prepare(false) sets the direction to check-out, which decides the window title,
        // checksIn() and the captions of the boxes.
        dialog.prepare(false);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Team abmelden"));
        QVERIFY(!dialog.checksIn());
        dialog.FormActivate(teamMembers(db(), kTeamA));
        dialog.show();
        // Of the kMembers boxes only the first five show, for four players and one reserve. Every
        // shown box starts ticked.
        for (int i = 0; i < Tteam_melden::kMembers; ++i) {
            auto* box = child<TuiCheckbox>(&dialog, QStringLiteral("uiCheckbox%1").arg(i + 1));
            QCOMPARE(box->isVisible(), i < 5);
            QVERIFY(box->Checked());
            QCOMPARE(box->Caption(), QStringLiteral("abmelden"));
        }
        QCOMPARE(child<QLabel>(&dialog, QStringLiteral("st2"))->text(), QStringLiteral("Berg, Bernd"));
        QCOMPARE(child<QLabel>(&dialog, QStringLiteral("r1"))->text(), QStringLiteral("Ebert, Emil"));
        QCOMPARE(child<QLabel>(&dialog, QStringLiteral("r2"))->text(), QString());
        // boxes[1] belongs to Berg. Clicking it unticks him, leaving the other four in slot order.
        dialog.boxes[1]->Click();
        QCOMPARE(dialog.tickedMembers(), (QList<int>{kAbel, kCramer, kDorn, kEbert}));

        // Filled again for another team: everything from the start.
        dialog.prepare(true);
        dialog.FormActivate(teamMembers(db(), kTeamB));
        QVERIFY(dialog.tickedMembers().isEmpty());
        QCOMPARE(dialog.boxes[0]->Caption(), QStringLiteral("anmelden"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    }
};

// QTEST_MAIN creates a GUI application, because these tests show widgets and send key clicks.
QTEST_MAIN(TestTeamDialogs)
#include "test_team_dialogs.moc"
