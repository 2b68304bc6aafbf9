// The group set-up page inside the main window: opened from a class item,
// showing what is stored, handing the user's choices to its data module, the
// drops between its lists, the boxes it shows and the way to the draw.
#include "groupapp.h"
#include "groupfixture.h"

#include "app/tmainform.h"
#include "controls/uibuttons.h"
#include "data/groupsettings.h"
#include "data/partnerrecords.h"
#include "draw/tauslosungsform.h"
#include "draw/tgruppe.h"
#include "groups/entrylist.h"
#include "groups/groupsetuppage.h"
#include "support/pagewrite.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace bw;
using namespace bw::test;
using namespace bw::test::groups;

namespace {

// Collects each row's visible text in display order, so a comparison checks both the entries and
// their order.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Uses an exact match and returns the first matching row. If no row matches, it records a test
// failure and returns -1; the caller keeps running with that -1.
int rowOf(const QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("no entry \"%1\"").arg(text)), __FILE__, __LINE__);
        return -1;
    }
    return list->row(found.first());
}

// Drags the entry at `from` of one list onto the entry at `to` of another as
// the mouse does: pressed on the entry, dropped on the other.
void drag(EntryList* source, int from, EntryList* target, int to)
{
    // The press and release on the source entry make it the selected entry. The mime payload below
    // carries only the source list's object name, not a row, so this click is what marks the entry
    // at `from`.
    QTest::mousePress(source->viewport(), Qt::LeftButton, {}, source->visualItemRect(source->item(from)).center());
    QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, source->visualItemRect(source->item(from)).center());
    QMimeData data;
    data.setData(QStringLiteral("application/x-brackwell-entry"), source->objectName().toUtf8());
    // A negative `to` drops 2 pixels in from the viewport's bottom-left corner rather than on an
    // entry. This is how a test drops onto the list as a whole, for example returning a pair to
    // the list without partner.
    const QPoint at = to < 0 ? QPoint(2, target->viewport()->height() - 2)
                             : target->visualItemRect(target->item(to)).center();
    // The target must accept the enter event before it gets the drop. If it refuses, QVERIFY
    // returns from this helper without sending the drop, and the failure is recorded.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // The drop event takes a QPointF, so the same point is converted here.
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target->viewport(), &drop);
}

} // namespace

// QtTest runs each private slot as one test. Each test builds its own GroupApp, so no page, prompt
// script or database state carries from one test to the next.
class TestGroupPage : public QObject {
    Q_OBJECT

private slots:
    // The caption "U18 (m) (Einzel)" names the class "U18 (m)", not "U18".
    void opensTheClassOfItsItem()
    {
        GroupApp app;
        TMainform* main = app.main();
        // The timer is started first so the test can show that opening a class stops it.
        main->Timer1->start();
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        GroupSetupPage* page = app.page();
        QCOMPARE(main->frontPanel(), main->Gruppen);
        QVERIFY(!main->Timer1->isActive());
        QCOMPARE(page->StaticText22->text(), QStringLiteral("Gruppeneinteilung für U18 (m) (Einzel)"));
        QCOMPARE(app.program->context.aktuelleKID, kU18m);
        QCOMPARE(app.program->context.aktuelleKlassenbeschriftung, QStringLiteral("U18 (m) (Einzel)"));
        // U18 (m) has 7 entrants in the fixture. The same seven appear in the data module's
        // default list.
        QCOMPARE(page->spieleranzahl->text(), QStringLiteral("7"));
        QCOMPARE(page->StaticText11->text(), QStringLiteral("Gemeldete Spieler"));
        QCOMPARE(page->StaticText12->text(), QStringLiteral("Gesetzte Spieler"));
        QVERIFY(page->doppelpanel->isHidden());
        QVERIFY(page->zurauslosung->isEnabled());
        QVERIFY(page->spielsystem_create->isEnabled());
        // Red: not checked in for this class.
        const QListWidget* list = page->gemeldete_spieler;
        // Entrant colours come from the check-in for this class: red is not checked in, black is.
        QCOMPARE(list->item(rowOf(list, QStringLiteral("Pohl, Paul")))->foreground().color(), QColor(Qt::red));
        QCOMPARE(list->item(rowOf(list, QStringLiteral("Abel, Anton")))->foreground().color(), QColor(Qt::black));

        // The same page is reopened on a doubles class. The captions switch to "Doppel" and the
        // partner panel appears.
        app.openClass(QStringLiteral("Herren (Doppel)"));
        QCOMPARE(page->StaticText11->text(), QStringLiteral("Gemeldete Doppel"));
        QCOMPARE(page->StaticText12->text(), QStringLiteral("Gesetzte Doppel"));
        QVERIFY(!page->doppelpanel->isHidden());
        QCOMPARE(texts(page->ohnepartner), (QStringList{"Cramer, Carl", "Dorn, Dieter", "Ebert, Emil"}));
        // An unpaired doubles entry reads "Name, I. / " with nothing after the slash, and it is
        // red as well when not checked in.
        QCOMPARE(list->item(rowOf(list, QStringLiteral("Cramer, C. / ")))->foreground().color(), QColor(Qt::red));
        app.openClass(QStringLiteral("Liga (Team)"));
        QCOMPARE(page->StaticText11->text(), QStringLiteral("Gemeldete Mannschaften"));
        // No prompt was expected in this test, so verify() checks the three openings against an
        // empty prompt script.
        QVERIFY(app.fake->prompter.verify());
    }

    // The controls show the stored values as they are; the user's changes
    // run the rules.
    void showsStoredValuesAndRunsTheRulesOnChanges()
    {
        GroupApp app;
        GroupSettings stored;
        // Phase 1 is stored with values the page's rules would not allow: 20 places where typing
        // gives at most 13, and 25 best where only 20 places exist. This shows that loading does
        // not clamp.
        stored.phases[0] = PhaseSettings{PlaySystem::Gruppenphase, 2, 20, 25, 9};
        stored.gesetzt = 6;
        // Written straight to the database before the class is opened, so the page only ever sees
        // the stored row.
        saveGroupSettings(app.db(), kU18m, stored, {});
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        GroupSetupPage* page = app.page();
        QCOMPARE(page->teilnehmer[0]->value(), 20);
        QCOMPARE(page->beste[0]->value(), 25);
        QCOMPARE(page->bestplazierte[0]->value(), 9);
        QCOMPARE(page->gesetztespieleredit->value(), 6);
        QCOMPARE(page->gesetztespielerliste->count(), 6);
        // Only phase 1 was stored. Loading leaves phase 2 hidden even though the stored "beste" is
        // 25; only a change made through the page runs the rule that shows it.
        QVERIFY(page->spielsystempanel[1]->isHidden());

        page->teilnehmer[0]->setValue(14);
        // Asking for 14 places gives the cap of 13, and "beste" is pulled down from 25 to 13 with
        // it. A nonzero "beste" then shows phase 2.
        QCOMPARE(page->teilnehmer[0]->value(), 13);
        QCOMPARE(page->beste[0]->value(), 13);
        QVERIFY(!page->spielsystempanel[1]->isHidden());
        page->gesetztespieleredit->setValue(5);
        // With 7 entrants the seed count is bounded at 4, so 5 becomes 4 and the slot list shrinks
        // to match.
        QCOMPARE(page->gesetztespieleredit->value(), 4);
        QCOMPARE(page->gesetztespielerliste->count(), 4);

        // Choosing knock-out for phase 1 hides the group box and phase 2, and sets the places to
        // 0.
        click(qobject_cast<QRadioButton*>(page->spielsystem[0]->button(int(PlaySystem::EinfachesKO))));
        QVERIFY(page->ph_gruppe[0]->isHidden());
        QVERIFY(page->spielsystempanel[1]->isHidden());
        QCOMPARE(page->teilnehmer[0]->value(), 0);
        QVERIFY(app.fake->prompter.verify());
    }

    // A number typed into a value counts once it is complete (Enter) and
    // goes through the rules as a step of the arrows does.
    void typedValuesRunTheRules()
    {
        GroupApp app;
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        GroupSetupPage* page = app.page();
        // The cases run in order, and each depends on the ones before. For example, the
        // best-placed value of 5 is cut to 3 only because the first case set 3 groups.
        const struct {
            QSpinBox* edit;
            const char* typed;
            int shown;
        } cases[] = {
            {page->gruppenanzahl[0], "3", 3},
            {page->teilnehmer[0], "20", 13}, // at most 13 places
            {page->beste[0], "2", 2},
            {page->bestplazierte[0], "5", 3}, // never more than groups
            {page->gruppenanzahl[0], "2", 2},
        };
        // selectAll makes the typed digits replace the old value instead of adding to it, and
        // Return commits the entry so the rules run.
        for (const auto& c : cases) {
            c.edit->selectAll();
            typeText(c.edit, QString::fromLatin1(c.typed));
            QTest::keyClick(c.edit, Qt::Key_Return);
            QCOMPARE(c.edit->value(), c.shown);
        }
        // The lowered group count took the best-placed down with it, as the arrows do.
        QCOMPARE(page->bestplazierte[0]->value(), 2);
        // The up arrow at the cap of 13 leaves the value at 13.
        QTest::keyClick(page->teilnehmer[0], Qt::Key_Up);
        QCOMPARE(page->teilnehmer[0]->value(), 13);
        // "beste" is still 2, so phase 2 stays shown.
        QVERIFY(!page->spielsystempanel[1]->isHidden());
        QVERIFY(app.fake->prompter.verify());
    }

    void dropsBetweenTheLists()
    {
        GroupApp app;
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        GroupSetupPage* page = app.page();
        // Two seed slots, both added by raising the count, so both start as "n." with no blank.
        page->gesetztespieleredit->setValue(2);
        // Dropping on row 1 seeds Otto into slot 2; slot 1 stays empty.
        drag(page->gemeldete_spieler, rowOf(page->gemeldete_spieler, QStringLiteral("Otto, Olaf")),
             page->gesetztespielerliste, 1);
        // Slots added by raising the count read "n." with no blank; a swap
        // renumbers the empty one as "n. ".
        QCOMPARE(texts(page->gesetztespielerliste), (QStringList{"1.", "2. Otto, Olaf"}));
        // Dragging inside the seed list swaps the two slots.
        drag(page->gesetztespielerliste, 1, page->gesetztespielerliste, 0);
        QCOMPARE(texts(page->gesetztespielerliste), (QStringList{"1. Otto, Olaf", "2. "}));
        // A click in one list clears the other's selection.
        page->gemeldete_spieler->setCurrentRow(2);
        QTest::mouseClick(page->gesetztespielerliste->viewport(), Qt::LeftButton, {},
                          page->gesetztespielerliste->visualItemRect(page->gesetztespielerliste->item(0)).center());
        QVERIFY(page->gemeldete_spieler->selectedItems().isEmpty());
        // Dragging a seed back onto the entrant list empties its slot. The text reverts to "1."
        // and the data module's item holds -1, the mark for an emptied slot.
        drag(page->gesetztespielerliste, 0, page->gemeldete_spieler, 3);
        QCOMPARE(texts(page->gesetztespielerliste), (QStringList{"1.", "2. "}));
        QCOMPARE(app.program->forms.gruppe->gesetztespielerliste()[0].item.ID, -1);

        // Pairing uses a drag: a player without partner is dropped onto an unpaired entry. The new
        // pair shows both full names, Dorn leaves the list without partner, and the entrant count
        // drops from 4 to 3.
        app.openClass(QStringLiteral("Herren (Doppel)"));
        drag(page->ohnepartner, rowOf(page->ohnepartner, QStringLiteral("Dorn, Dieter")), page->gemeldete_spieler,
             rowOf(page->gemeldete_spieler, QStringLiteral("Ebert, E. / ")));
        QCOMPARE(texts(page->gemeldete_spieler),
                 (QStringList{"Abel, A. / Berg, B", "Cramer, C. / ", "Ebert, Emil / Dorn, Dieter"}));
        QCOMPARE(texts(page->ohnepartner), QStringList{"Cramer, Carl"});
        QCOMPARE(page->spieleranzahl->text(), QStringLiteral("3"));
        // Dropping the pair onto the list without partner splits it. Both players return there,
        // and Dorn's stored partner reads 0 again.
        drag(page->gemeldete_spieler, rowOf(page->gemeldete_spieler, QStringLiteral("Ebert, Emil / Dorn, Dieter")),
             page->ohnepartner, -1);
        QCOMPARE(texts(page->ohnepartner), (QStringList{"Cramer, Carl", "Dorn, Dieter", "Ebert, Emil"}));
        QCOMPARE(partnerOf(app.db(), kHerren, kDorn), 0);

        // The warning is expected before the drop: Hahn and Kurz have the same sex, so the mixed
        // pair is refused and nothing is stored for Hahn.
        app.fake->prompter.expect(PromptKind::Warning, QStringLiteral("Beide Spieler haben das gleiche Geschlecht"));
        app.openClass(QStringLiteral("Mixed (Mixed)"));
        drag(page->ohnepartner, rowOf(page->ohnepartner, QStringLiteral("Hahn, Hans")), page->gemeldete_spieler,
             rowOf(page->gemeldete_spieler, QStringLiteral("Kurz, K. / ")));
        QCOMPARE(partnerOf(app.db(), kMixed, kHahn), 0);
        QVERIFY(app.fake->prompter.verify());
    }

    // Another desk paired the player meanwhile: the desk is told and the
    // page shows the pairs as stored.
    void pairingThatLostAgainstAnotherDesk()
    {
        GroupApp app;
        app.openClass(QStringLiteral("Herren (Doppel)"));
        GroupSetupPage* page = app.page();
        // An unsaved seed slot is made before the failed pairing, so the test can show that the
        // reload after the error keeps it.
        page->gesetztespieleredit->setValue(1);
        // Written straight to the database after the page loaded its lists, as another desk would,
        // so the page's list without partner is now out of date.
        pairPlayers(app.db(), kHerren, {{kCramer, kDorn}});
        app.fake->prompter.expect(PromptKind::Error, kPartnerTakenMeanwhile);
        drag(page->ohnepartner, rowOf(page->ohnepartner, QStringLiteral("Cramer, Carl")), page->gemeldete_spieler,
             rowOf(page->gemeldete_spieler, QStringLiteral("Ebert, E. / ")));
        QVERIFY(app.fake->prompter.verify());
        // After the error the page shows the stored pairs. Cramer / Dorn appears, Ebert is the
        // only player left without partner, and Ebert is still stored without partner.
        QCOMPARE(texts(page->gemeldete_spieler),
                 (QStringList{"Abel, A. / Berg, B", "Cramer, C. / Dorn, D", "Ebert, E. / "}));
        QCOMPARE(texts(page->ohnepartner), QStringList{"Ebert, Emil"});
        QCOMPARE(partnerOf(app.db(), kHerren, kEbert), 0);
        // The unsaved seed slot stays.
        QCOMPARE(page->gesetztespielerliste->count(), 1);
    }

    void randomPairingAsks()
    {
        GroupApp app;
        // The page is taken before any class is opened; the same page object serves every class
        // opened later.
        GroupSetupPage* page = app.page();
        app.openClass(QStringLiteral("Senioren (Doppel)"));
        click(page->uiButton7); // nobody without partner: nothing is asked
        QVERIFY(app.fake->prompter.verify());

        // Exact text of the question, with its "\r" line break, as the fake prompter compares it.
        const QString question = QStringLiteral("Sollen die Spieler ohne Partner jetzt zufällig zugelost werden?\r"
                                                "Achtung! die Losung kann nicht revidiert werden.");
        app.openClass(QStringLiteral("Herren (Doppel)"));
        // Answering No leaves all three players without partner and nothing stored.
        app.fake->prompter.expect(PromptKind::Question, question, PromptAnswer::No);
        click(page->uiButton7);
        QVERIFY(app.fake->prompter.verify());
        QCOMPARE(page->ohnepartner->count(), 3);
        QCOMPARE(partnerOf(app.db(), kHerren, kCramer), 0);

        // Answering Yes draws the pairs and then reports completion. Three players make one pair,
        // so one player is left and there are 3 entrants: Abel / Berg, the new pair and the
        // leftover.
        app.fake->prompter.expect(PromptKind::Question, question, PromptAnswer::Yes)
            .expect(PromptKind::Information, QStringLiteral("Auslosung abgeschlossen!"));
        click(page->uiButton7);
        QVERIFY(app.fake->prompter.verify());
        QCOMPARE(page->ohnepartner->count(), 1);
        QCOMPARE(page->gemeldete_spieler->count(), 3);
    }

    void checksBeforeTheDraw()
    {
        GroupApp app;
        TMainform* main = app.main();
        GroupSetupPage* page = app.page();
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        // 2 groups of 3 places give 6 places for 7 entrants, so moving on to the draw is refused
        // with a warning.
        page->gruppenanzahl[0]->setValue(2);
        page->teilnehmer[0]->setValue(3);
        app.fake->prompter.expect(PromptKind::Warning,
                                  QStringLiteral("Es sind mehr Spieler als verfügbare\n\rGruppenplätze gemeldet"));
        click(page->zurauslosung);
        QVERIFY(app.fake->prompter.verify());
        // After the refusal no settings row is written and the main work area stays enabled.
        QVERIFY(!readGroupSettings(app.db(), kU18m));
        QVERIFY(main->workAreaEnabled());

        // A knock-out phase 1 takes everybody: saved, and the draw opens for a first draw.
        click(qobject_cast<QRadioButton*>(page->spielsystem[0]->button(int(PlaySystem::EinfachesKO))));
        click(page->zurauslosung);
        QVERIFY(app.fake->prompter.verify());
        QCOMPARE(readGroupSettings(app.db(), kU18m)->phases[0]->system, PlaySystem::EinfachesKO);
        Tauslosungsform* wizard = app.program->forms.auslosungsform;
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->Tag, 1);
        // The draw window disables the main work area while it is open, and closing it enables the
        // area again.
        QVERIFY(!main->workAreaEnabled());
        wizard->close();
        QVERIFY(main->workAreaEnabled());

        // "Spielsystem speichern" stores the slots too.
        page->gesetztespieleredit->setValue(2);
        click(page->spielsystem_create);
        // Two slots that were never filled are saved as positions 0 and 1 with both ids 0.
        QCOMPARE(readSeeds(app.db(), kU18m), (QList<StoredSeed>{{0, {0, 0}}, {1, {0, 0}}}));
        QVERIFY(app.fake->prompter.verify());
    }

    // New phase settings over a plan already played are asked about first,
    // naming what was played (the plan keeps its matches, but would be shown
    // and continued by settings it was not drawn with): Nein saves nothing and
    // opens no draw; Ja saves only while what was played is what was named.
    // Other changes, and any change before play, ask nothing.
    void playedClassAsksBeforeNewSettings()
    {
        GroupApp app;
        GroupSetupPage* page = app.page();
        app.openClass(QStringLiteral("U18 (m) (Einzel)"));
        click(qobject_cast<QRadioButton*>(page->spielsystem[0]->button(int(PlaySystem::EinfachesKO))));
        // Knock-out is saved before any match exists, so this first save asks nothing.
        click(page->spielsystem_create);
        // Two plan rows are added: match 1 finished and match 2 in planning. The question below
        // names these as one finished and one called match.
        for (const auto& [n, flag] : {std::pair{1, "beendet"}, std::pair{2, "in_planung"}})
            insertRow(app.db(), QStringLiteral("Spielplan"),
                      {{QStringLiteral("KID"), kU18m}, {QStringLiteral("spielnummer"), n}, {QStringLiteral("phase"), 1},
                       {QStringLiteral("geplanter_tag"), QVariant()}, {QString::fromLatin1(flag), 1}});

        page->gesetztespieleredit->setValue(1);
        click(page->spielsystem_create);
        QVERIFY(app.fake->prompter.verify());
        // A change of the seed count alone saves without a question, even though matches were
        // played.
        QCOMPARE(readGroupSettings(app.db(), kU18m)->gesetzt, 1);

        // Changing phase 1's play system counts as new phase settings, so the saves below ask
        // first.
        click(qobject_cast<QRadioButton*>(page->spielsystem[0]->button(int(PlaySystem::DoppeltesKO))));
        const QString question = QStringLiteral(
            "Die Klasse ist bereits ausgelost und wird gespielt:\n- 1 beendetes Spiel mit seinem Ergebnis\n- 1 "
            "aufgerufenes Spiel\nIhr Spielplan passt nicht zu den geänderten Einstellungen, bis sie neu ausgelost "
            "ist; dabei gehen diese Spiele verloren. Einstellungen trotzdem speichern?");
        // A snapshot of every table, used to show that answering No writes nothing.
        const QStringList before = dumpTables(app.db());
        app.fake->prompter.expect(PromptKind::Question, question, PromptAnswer::No);
        click(page->spielsystem_create);
        app.fake->prompter.expect(PromptKind::Question, question, PromptAnswer::No);
        click(page->zurauslosung);
        QVERIFY(app.fake->prompter.verify());
        // The question's default button is No.
        QCOMPARE(app.fake->prompter.shown().last().buttons, PromptButtons::YesNoDefaultNo);
        QCOMPARE(dumpTables(app.db()), before);
        QVERIFY(!app.program->forms.auslosungsform->isVisible());
        // The page keeps the user's unsaved settings after the refusals.
        QVERIFY(page->hasChanges());

        // Ja while another desk starts the called match: nothing is saved and
        // the page says so; the next save asks about what was played then.
        const auto start = [&] {
            execute(app.db(), QStringLiteral("UPDATE Spielplan SET in_planung=0,begonnen=1 WHERE KID=:k AND spielnummer=2"),
                    {{QStringLiteral("k"), kU18m}});
        };
        // The callback runs as part of answering the question. It sets match 2 to started between
        // the question and the save, so the matches named in the question are no longer what is
        // stored.
        app.fake->prompter.expect(PromptKind::Question, question, PromptAnswer::Yes, start);
        app.fake->prompter.expect(PromptKind::Error, kSettingsPlayedChanged);
        click(page->spielsystem_create);
        QVERIFY(app.fake->prompter.verify());
        // The save was refused, so the stored system is still knock-out and the page still holds
        // its changes.
        QCOMPARE(readGroupSettings(app.db(), kU18m)->phases[0]->system, PlaySystem::EinfachesKO);
        QVERIFY(page->hasChanges());

        // The next question names the started match as "laufendes" instead of "aufgerufenes".
        // Answering Yes this time stores double knock-out.
        app.fake->prompter.expect(PromptKind::Question,
                                  QString(question).replace(QStringLiteral("1 aufgerufenes Spiel"),
                                                            QStringLiteral("1 laufendes Spiel")),
                                  PromptAnswer::Yes);
        click(page->spielsystem_create);
        QVERIFY(app.fake->prompter.verify());
        QCOMPARE(readGroupSettings(app.db(), kU18m)->phases[0]->system, PlaySystem::DoppeltesKO);
    }

    // A write that fails at any statement shows one error box and leaves the
    // page as the user left it: the settings typed, the lists as stored.
    void failedWritesKeepThePage()
    {
        GroupApp app;
        GroupSetupPage* page = app.page();
        app.openClass(QStringLiteral("Herren (Doppel)"));
        // Typed settings and one seed slot give the page unsaved changes for a failed write to
        // keep.
        page->gruppenanzahl[0]->setValue(2);
        page->teilnehmer[0]->setValue(3);
        page->gesetztespieleredit->setValue(1);
        // The drop handler is called directly, with the entrant list as source, row 0 and slot 0.
        // This seeds Abel / Berg into slot 1, as the stored seeds below confirm.
        page->gesetztespielerlisteDragDrop(page->gemeldete_spieler, 0, 0);
        QVERIFY(page->hasChanges());
        // Captures what the page shows: the three lists and the two typed values.
        auto shown = [page] {
            return QStringList{texts(page->gemeldete_spieler).join(QLatin1Char(';')),
                               texts(page->ohnepartner).join(QLatin1Char(';')),
                               texts(page->gesetztespielerliste).join(QLatin1Char(';')),
                               QString::number(page->gruppenanzahl[0]->value()),
                               QString::number(page->teilnehmer[0]->value())};
        };
        QStringList before = shown();
        // Returns an empty string while the page matches the snapshot and still has changes.
        // Otherwise it returns the current state joined by "|", to explain the failure.
        auto unchanged = [&] {
            return shown() == before && page->hasChanges() ? QString() : shown().join(QLatin1Char('|'));
        };
        // An empty result from the helper is the same value `unchanged` gives when the page is as
        // it was.
        QString failure = checkPageWrite(app.db(), app.fake->prompter, [&] { click(page->spielsystem_create); },
                                         unchanged);
        QCOMPARE(failure, QString());
        // After the helper the save has gone through: nothing is pending and Abel / Berg is stored
        // in slot 0.
        QVERIFY(!page->hasChanges());
        QCOMPARE(readSeeds(app.db(), kHerren), (QList<StoredSeed>{{0, {kAbel, kBerg}}}));

        // A new typed value that is not saved. The pairing below must keep it when it reloads the
        // lists.
        page->teilnehmer[0]->setValue(4);
        before = shown();
        // Only the partner table is snapshotted, to show that the pairing did get stored in the
        // end.
        const QStringList stored = dumpTables(app.db(), {QStringLiteral("Doppelpartner")});
        failure = checkPageWrite(
            app.db(), app.fake->prompter,
            [&] {
                page->gemeldete_spielerDragDrop(page->ohnepartner, rowOf(page->ohnepartner, QStringLiteral("Dorn, Dieter")),
                                                rowOf(page->gemeldete_spieler, QStringLiteral("Ebert, E. / ")));
            },
            unchanged);
        QCOMPARE(failure, QString());
        QVERIFY(dumpTables(app.db(), {QStringLiteral("Doppelpartner")}) != stored);
        // Dorn is paired with Ebert, so only Cramer is left without partner, and the typed 4 is
        // still shown.
        QCOMPARE(texts(page->ohnepartner), QStringList{"Cramer, Carl"});
        QCOMPARE(page->teilnehmer[0]->value(), 4);
        QVERIFY(app.fake->prompter.verify());
    }
};

// Builds a QApplication, which the page's widgets need.
QTEST_MAIN(TestGroupPage)
#include "test_group_page.moc"
