// The plan panel on classes drawn for real (SQLite): opening a class by its bar
// caption, tabs and zoom panel per phase system and page, the group layout
// redrawing the pages, the start button, the refusals and the question of
// "Phase neu auslosen", the print dispatch, a rebuild from an icon's own click,
// controls looked up per page.
#include "../results/dialoglinks.h"
#include "platform/clock.h"
#include "planfixture.h"
#include "planlinks.h"

#include "data/sql.h"
#include "platform/apppaths.h"
#include "plans/placementpage.h"
#include "plans/plancanvas.h"
#include "plans/planpanel.h"
#include "plans/tspielplaene.h"
#include "plans/tspielplan_form.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "results/tergebnis.h"
#include "results/tergebnis_team.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace bw;
using namespace bw::test;

namespace {

// One print dispatch as seen by the printer; the defaulted equality lets QCOMPARE compare whole
// lists of calls field by field, name included.
struct PrintCall {
    QString operation;
    int size, flag, phase;
    bool operator==(const PrintCall&) const = default;
};

// Implements PlanPrinter by appending each call's kind and its size, flag and phase to calls, so
// printDispatch can check which plan kind the panel chose and with which arguments; nothing is
// printed.
class RecordingPrinter : public PlanPrinter {
public:
    QList<PrintCall> calls;
    void gruppenplan(int size, int flag, int phase) override { calls.append({"gruppenplan", size, flag, phase}); }
    void koplan(int size, int flag, int phase) override { calls.append({"koplan", size, flag, phase}); }
    void doppelterkoplan(int size, int flag, int phase) override
    {
        calls.append({"doppelterkoplan", size, flag, phase});
    }
};

// Members are constructed in declaration order, so this order matters: desk needs prompter, clock,
// tdb and spielplaene to exist first, and both result dialogs take their links from desk.
struct PanelFixture {
    TestDatabase tdb{Backend::SQLite};
    FakePrompter prompter;
    RecordingPrinter printer;
    PlanPanel panel{nullptr};
    Tspielplaene spielplaene{nullptr};
    // A fixed time keeps any timestamp the panel writes the same on every run.
    FixedClock clock{QDateTime(QDate(2026, 6, 7), QTime(11, 0))};
    // The lambda asks tdb for its connection each time it is called, rather than holding one
    // connection captured at construction.
    DialogLinks desk{prompter, clock, [this] { return tdb.db(); }, spielplaene, kPlanTid};
    Tergebnis ergebnis{nullptr, desk.links(spielplaene)};
    Tergebnis_team ergebnis_team{nullptr, desk.links(spielplaene)};
    Tspielplan_form spielplan_form{nullptr, {}};
    QTimer Timer1;
    // Each list records one callback in call order: redraws holds the phase given to redrawPhase,
    // matchLists holds the group Tag on the form at each showMatchList, and busy holds every busy
    // on/off switch.
    QList<int> redraws;
    QList<int> matchLists;
    QList<bool> busy;
    // An optional hook run from inside showMatchList, so a test can act while an icon's click is
    // still being handled.
    std::function<void()> onMatchList;

    PanelFixture()
    {
        // planLinks supplies the prompter, database and timer; the fields set below then replace
        // or add the callbacks and dialogs these tests observe.
        PlanLinks links = planLinks(prompter, [this] { return tdb.db(); }, &Timer1);
        links.redrawPhase = [this](int phase) { redraws.append(phase); };
        links.spielplan_form = &spielplan_form;
        links.showMatchList = [this] {
            // StaticText1's "Tag" property is read at the moment the match list is requested,
            // which records the group the clicked icon asked for.
            matchLists.append(spielplan_form.StaticText1->property("Tag").toInt());
            if (onMatchList)
                onMatchList();
        };
        links.printer = &printer;
        links.ergebnis = &ergebnis;
        links.ergebnis_team = &ergebnis_team;
        links.busy = [this](bool shown) { busy.append(shown); };
        // attach receives the finished links, so every override above must already be set when it
        // runs.
        spielplaene.attach(&panel, links);
        panel.resize(1000, 700);
    }

    QSqlDatabase db() { return tdb.db(); }
    // Returns null when the page has no widget yet or when that widget is not a PlanCanvas, so
    // callers QVERIFY the pointer before using it.
    PlanCanvas* canvas(int page) { return qobject_cast<PlanCanvas*>(panel.page(page)->widget()); }
    void showPage(int index)
    {
        // Setting the index alone is not relied on; the change handler is called explicitly so the
        // panel's reaction, such as showing or hiding the zoom panel, has happened when this
        // returns.
        panel.sp_contol->setCurrentIndex(index);
        spielplaene.sp_contolChange();
    }
};

// Runs a probe whenever the watched object receives an event of one type.
class EventProbe : public QObject {
public:
    // The probe is installed as an event filter on the watched object for as long as this object
    // lives, so it must stay in scope for the whole action it observes.
    EventProbe(QObject* watched, QEvent::Type type, std::function<void()> probe)
        : m_type(type), m_probe(std::move(probe))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_probe();
        // Returning false lets the event go on to the watched object, so the probe only observes
        // and changes nothing.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_probe;
};

} // namespace

class TestPlanPanel : public QObject {
    Q_OBJECT
private slots:
    // Two phases give two visible phase tabs and a hidden third. The zoom panel is hidden on the
    // group page and shown on the knock-out page (1) and the placement page (3).
    void opensByCaptionAndShowsPhases()
    {
        PanelFixture f;
        const int kid = drawnClass(f.db(), QStringLiteral("U18 (m)"), {groupPhase(2, 4, 2), knockOut()}, 8);
        QVERIFY(f.spielplaene.openClass(kPlanTid, QStringLiteral("U18 (m) (Einzel)")));
        QCOMPARE(f.spielplaene.session().kid, kid);
        QCOMPARE(f.panel.spielplantext->text(), QStringLiteral("Spielplan für U18 (m) (Einzel)"));
        QCOMPARE(f.spielplan_form.StaticText1->text(), QStringLiteral("Spielplan für U18 (m) (Einzel)"));
        QVERIFY(f.panel.sp_contol->isTabVisible(0));
        QVERIFY(f.panel.sp_contol->isTabVisible(1));
        QVERIFY(!f.panel.sp_contol->isTabVisible(2));
        QVERIFY(f.panel.zoompanel->isHidden());
        f.showPage(1); // the knock-out phase
        QVERIFY(!f.panel.zoompanel->isHidden());
        f.showPage(3); // the placement page keeps it
        QVERIFY(!f.panel.zoompanel->isHidden());
        f.showPage(0);
        QVERIFY(f.panel.zoompanel->isHidden());

        // "Liste" at start: a status icon per match, none mirrored; "Matrix" redraws.
        PlanCanvas* list = f.canvas(0);
        QVERIFY(list);
        // The first phase's canvas is named "sp1"; in the list view its match icons are "statusN"
        // without the mirrored "statusxN".
        QCOMPARE(list->objectName(), QStringLiteral("sp1"));
        QVERIFY(list->findChild<QWidget*>(QStringLiteral("status1")));
        QVERIFY(!list->findChild<QWidget*>(QStringLiteral("statusx1")));
        // Index 0 is the "Matrix" view, and the change handler is called directly. The rebuilt
        // canvas then also carries the mirrored "statusx1" icons.
        f.panel.GruppeDarBox->setCurrentIndex(0);
        f.spielplaene.GruppeDarBoxChange();
        PlanCanvas* matrix = f.canvas(0);
        QVERIFY(matrix);
        QVERIFY(matrix->findChild<QWidget*>(QStringLiteral("statusx1")));
        QVERIFY(f.spielplaene.session().pools.contains(QStringLiteral("sliste1")));
        QCOMPARE(f.spielplaene.session().gruppenversatz.size(), 3);

        // A caption of no kind leaves the class as it was.
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Fremd"));
        QCOMPARE(f.spielplaene.session().kid, kid);
        // Checks that no prompt appeared during any of the steps above.
        QVERIFY(f.prompter.verify());
    }

    // The standings' heading "Spiele" stands over its own column (the games
    // played): a gap on the page before the "S" of the games won.
    void standingsHeadingsKeepApart()
    {
        PanelFixture f;
        drawnClass(f.db(), QStringLiteral("U18"), {groupPhase(2, 4)}, 8);
        QVERIFY(f.spielplaene.openClass(kPlanTid, QStringLiteral("U18 (Einzel)")));
        PlanCanvas* page = f.canvas(0);
        QVERIFY(page);
        const QImage picture = page->grab().toImage();
        // Returns true if any pixel in rows 30 to 45, between columns x0 and x1-1, is darker than
        // gray 160, that is, drawn text.
        const auto inkIn = [&](int x0, int x1) {
            // The heading row of the first group (A - 20 with A = 50).
            for (int y = 30; y < 46; ++y)
                for (int x = x0; x < x1; ++x)
                    if (qGray(picture.pixel(x, y)) < 160)
                        return true;
            return false;
        };
        // 390 + 170 = 560. Ink is expected in columns 560 to 587 ("Spiele"), a blank gap in 588 to
        // 596, and ink again in 597 to 605 for the "S".
        const int played = 390 + 170; // D + W in "Liste"
        QVERIFY(inkIn(played, played + 28));
        QVERIFY(!inkIn(played + 28, played + 37));
        QVERIFY(inkIn(played + 37, played + 46)); // "S"
    }

    // A class stored with no phase settings hides tabs 1 and 2 and leaves pages 0 to 2 without a
    // widget. The placement page still gets its count box, with empty text.
    void noSettingsRowDrawsNothing()
    {
        PanelFixture f;
        ClassRecord record;
        record.kbezeichnung = QStringLiteral("Leer");
        insertClass(f.db(), kPlanTid, record, {}, {});
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Leer (Einzel)"));
        QVERIFY(!f.panel.sp_contol->isTabVisible(1));
        QVERIFY(!f.panel.sp_contol->isTabVisible(2));
        // No phase page; the placement page only offers its count.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!f.panel.page(i)->widget());
        QVERIFY(f.spielplaene.placement()->countBox());
        QCOMPARE(f.spielplaene.placement()->countBox()->currentText(), QString());
    }

    void startButton()
    {
        PanelFixture f;
        const int kid = drawnClass(f.db(), QStringLiteral("Damen"), {groupPhase(1, 4)}, 4);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Damen (Einzel)"));
        // Before the click the start button is enabled and Timer1 is stopped. The click disables
        // the button, logs " - Turnier gestartet" as the last sp_info line and starts Timer1.
        QVERIFY(f.panel.turniergo->isEnabled());
        QVERIFY(!f.Timer1.isActive());
        f.panel.turniergo->Click();
        QVERIFY(!f.panel.turniergo->isEnabled());
        QCOMPARE(f.panel.sp_info->item(f.panel.sp_info->count() - 1)->text(), QStringLiteral(" - Turnier gestartet"));
        QVERIFY(f.Timer1.isActive());

        for (const char* column : {"in_planung", "begonnen", "beendet"}) {
            // All three flags are cleared first, so in each round exactly one flag is set, on
            // match 2 only. Any one of them is enough to keep the start button disabled after
            // planshow.
            execute(f.db(), s("UPDATE Spielplan SET in_planung=0, begonnen=0, beendet=0 WHERE KID=:k"), {{s("k"), kid}});
            f.spielplaene.planshow(kid);
            QVERIFY(f.panel.turniergo->isEnabled());
            execute(f.db(), QStringLiteral("UPDATE Spielplan SET %1=1 WHERE KID=:k AND spielnummer=2").arg(QLatin1String(column)),
                    {{s("k"), kid}});
            f.spielplaene.planshow(kid);
            QVERIFY2(!f.panel.turniergo->isEnabled(), column);
        }
    }

    // The class start ticks "anzeigen" and "aufrufen" on both result dialogs;
    // "aufrufen" is shown while the match-state step runs, hidden afterwards.
    void startTicksNextOnBothDialogs()
    {
        PanelFixture f;
        drawnClass(f.db(), QStringLiteral("Jugend"), {groupPhase(1, 4)}, 4);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Jugend (Einzel)"));
        // All four checkboxes and both next1 boxes start unticked and hidden, so the ticks and
        // visibility seen afterwards can only come from the start click.
        QList<TuiCheckbox*> boxes{f.ergebnis.next, f.ergebnis.next1, f.ergebnis_team.next, f.ergebnis_team.next1};
        for (TuiCheckbox* box : boxes)
            box->SetChecked(false);
        f.ergebnis.next1->hide();
        f.ergebnis_team.next1->hide();
        QList<bool> next1ShownWhileStarting;
        // Fires when the start button's enabled state changes during the click. It records whether
        // both next1 boxes are shown at that moment; the expected list of exactly two values means
        // one such change.
        EventProbe probe(f.panel.turniergo, QEvent::EnabledChange, [&] {
            next1ShownWhileStarting << !f.ergebnis.next1->isHidden() << !f.ergebnis_team.next1->isHidden();
        });
        f.panel.turniergo->Click();
        QCOMPARE(next1ShownWhileStarting, (QList<bool>{true, true}));
        for (TuiCheckbox* box : boxes)
            QVERIFY(box->Checked());
        QVERIFY(f.ergebnis.next1->isHidden());
        QVERIFY(f.ergebnis_team.next1->isHidden());
    }

    // Loading a class sets up the result dialog of its kind.
    void resultDialogsSetUp()
    {
        PanelFixture f;
        ClassRecord threeSets;
        threeSets.saetze = 3;
        drawnClass(f.db(), QStringLiteral("Drei"), {groupPhase(1, 4)}, 4, ClassKind::Einzel, threeSets);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Drei (Einzel)"));
        // With saetze = 3, set fields 0 to 4 (satz1 to satz5) are shown and 5 to 8 are hidden,
        // matching the 5 setEntries checked below.
        for (int n = 0; n < 9; ++n)
            QCOMPARE(f.ergebnis.satz[size_t(n)]->isHidden(), n >= 5);
        QCOMPARE(f.ergebnis.satz[4]->objectName(), QStringLiteral("satz5"));
        QStringList items;
        for (int i = 0; i < f.ergebnis.ergebniscombo->count(); ++i)
            items << f.ergebnis.ergebniscombo->itemText(i);
        QCOMPARE(items, (QStringList{"3:2", "3:1", "3:0", "0:3", "1:3", "2:3"}));
        QCOMPARE(f.ergebnis.resultSetup().setEntries, 5);

        TeamFormat format;
        format.spieler = 3;
        format.a = {1, 11, 2};
        format.b = {2, 12, 1};
        ClassRecord teamRecord;
        teamRecord.system = ClassKind::Team;
        teamRecord.kbezeichnung = QStringLiteral("Teams");
        teamRecord.saetze = 2;
        insertClass(f.db(), kPlanTid, teamRecord, {}, format);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Teams (Team)"));
        const ResultDialogSetup& team = f.ergebnis_team.resultSetup();
        QCOMPARE(team.teamGames, 3);
        QCOMPARE(team.gameCaptions.value(1), QStringLiteral("Spiel 2: D1 - D2"));
        QCOMPARE(team.ergebnisItems, (QStringList{"2:1", "2:0", "0:2", "1:2"}));
        // The team combo holds 8 entries with "2:1" at index 2, so it lists more than the four
        // ergebnisItems; those four start at index 2.
        QCOMPARE(f.ergebnis_team.ergebniscombo->count(), 8);
        QCOMPARE(f.ergebnis_team.ergebniscombo->itemText(2), QStringLiteral("2:1"));
        // The single match's dialog keeps the set-up of the class before.
        QCOMPARE(f.ergebnis.resultSetup().setEntries, 5);
    }

    // "Phase neu auslosen" refuses while the phase before has a match to play;
    // otherwise the wizard opens, played matches or not: what a new draw
    // deletes is asked about when it is finished, against the matches then.
    void redraw_data()
    {
        // Columns: the tab index chosen, whether phase 1 is ended, whether match 1 was begun, the
        // warning expected (empty for none), and the phases passed to redrawPhase. Row "placement
        // page" expects neither a warning nor a redraw.
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("phase1Finished");
        QTest::addColumn<bool>("played");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QList<int>>("redraws");
        QTest::newRow("phase 1, nothing played") << 0 << false << false << QString() << QList<int>{1};
        QTest::newRow("phase 1 played") << 0 << false << true << QString() << QList<int>{1};
        QTest::newRow("phase 2, phase 1 open") << 1 << false << false << kPhase1Open << QList<int>{};
        QTest::newRow("phase 2, phase 1 done") << 1 << true << false << QString() << QList<int>{2};
        QTest::newRow("phase 3, phase 2 open") << 2 << true << false << kPhase2Open << QList<int>{};
        QTest::newRow("placement page") << 3 << false << false << QString() << QList<int>{};
    }
    void redraw()
    {
        QFETCH(int, page);
        QFETCH(bool, phase1Finished);
        QFETCH(bool, played);
        QFETCH(QString, warning);
        QFETCH(QList<int>, redraws);
        PanelFixture f;
        // Three phases (two group phases, then knock-out) for 16 entrants, so pages 0, 1 and 2
        // each hold a phase.
        const int kid = drawnClass(f.db(), QStringLiteral("Herren"), {groupPhase(4, 4, 2), groupPhase(2, 4, 1), knockOut()}, 16);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Herren (Einzel)"));
        if (phase1Finished) {
            // Ending every phase-1 match clears page 1's refusal. Giving phase 2's lowest-numbered
            // match two real entrants while leaving it unfinished makes the page-2 redraw refuse
            // with kPhase2Open.
            execute(f.db(), s("UPDATE Spielplan SET beendet=1 WHERE KID=:k AND phase=1"), {{s("k"), kid}});
            // Phase 2 gets a match between two known entrants that is still open.
            execute(f.db(),
                    s("UPDATE Spielplan SET SID1=100, spieler1='A', SID2=101, spieler2='B' WHERE KID=:k AND phase=2 "
                      "AND spielnummer=(SELECT MIN(spielnummer) FROM Spielplan WHERE KID=:k AND phase=2)"),
                    {{s("k"), kid}});
        } else if (played) {
            execute(f.db(), s("UPDATE Spielplan SET begonnen=1 WHERE KID=:k AND spielnummer=1"), {{s("k"), kid}});
        }
        // A warning is expected only in the rows that refuse. An unexpected or missing prompt
        // fails prompter.verify() below.
        if (!warning.isEmpty())
            f.prompter.expect(PromptKind::Warning, warning);
        // Only the index is set: neulosen reads the current tab itself, and the sp_contolChange
        // reaction is not needed here.
        f.panel.sp_contol->setCurrentIndex(page);
        f.spielplaene.neulosen();
        QCOMPARE(f.redraws, redraws);
        QVERIFY(f.prompter.verify());
    }

    void printDispatch_data()
    {
        QTest::addColumn<QList<PhaseSettings>>("phases");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<PrintCall>>("calls");
        // The double knock-out is tried both as the only phase and after groups. Only the first
        // case reaches doppelterkoplan; the second, like the placement page, prints nothing.
        const QList<PhaseSettings> groupsKo{groupPhase(2, 4, 2), knockOut()};
        const QList<PhaseSettings> doubleKo{knockOut(PlaySystem::DoppeltesKO)};
        const QList<PhaseSettings> groupsDouble{groupPhase(2, 4, 2), knockOut(PlaySystem::DoppeltesKO)};
        QTest::newRow("groups, phase 1") << groupsKo << 0 << QList<PrintCall>{{"gruppenplan", 1, 1, 1}};
        QTest::newRow("knock-out, phase 2") << groupsKo << 1 << QList<PrintCall>{{"koplan", 1, 1, 2}};
        QTest::newRow("double knock-out, phase 1") << doubleKo << 0 << QList<PrintCall>{{"doppelterkoplan", 2, 1, 1}};
        QTest::newRow("double knock-out, phase 2") << groupsDouble << 1 << QList<PrintCall>{};
        QTest::newRow("placement page") << groupsKo << 3 << QList<PrintCall>{};
    }
    void printDispatch()
    {
        QFETCH(QList<PhaseSettings>, phases);
        QFETCH(int, page);
        QFETCH(QList<PrintCall>, calls);
        PanelFixture f;
        drawnClass(f.db(), QStringLiteral("Druck"), phases, 8);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Druck (Einzel)"));
        f.panel.sp_contol->setCurrentIndex(page);
        f.spielplaene.plandrucken();
        QCOMPARE(f.printer.calls, calls);
    }

    // The pages drawn anew from inside the click handler of an icon that goes
    // with it (another class's groups stand elsewhere).
    void rebuildFromAnIconsOwnClick()
    {
        PanelFixture f;
        drawnClass(f.db(), QStringLiteral("Mix"), {groupPhase(2, 3, 1)}, 6);
        drawnClass(f.db(), QStringLiteral("Vier"), {groupPhase(2, 4, 1)}, 8);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Mix (Einzel)"));
        // Opening another class from inside showMatchList makes the pages rebuild while the
        // clicked icon's own mouse handler is still running.
        f.onMatchList = [&] { f.spielplaene.openClass(kPlanTid, QStringLiteral("Vier (Einzel)")); };
        PlanCanvas* before = f.canvas(0);
        PlanIcon* groupIcon = nullptr;
        // Picks the phase-1 group icon with Tag 1 that opens the group's match list; the test
        // needs it to be found, checked right below.
        for (PlanIcon* icon : before->findChildren<PlanIcon*>())
            if (icon->toolTip() == QStringLiteral("Gruppenspielplan anzeigen") && icon->Tag == 1)
                groupIcon = icon;
        QVERIFY(groupIcon);
        QTest::mouseClick(groupIcon, Qt::LeftButton);
        QCOMPARE(f.matchLists, QList<int>{1});
        QPointer<PlanIcon> gone = groupIcon;
        // Right after the click the icon still exists but has been taken off the rebuilt page (no
        // parent). It is freed only once deferred deletes are processed, which the next two lines
        // check.
        QVERIFY(gone && !gone->parent());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);
        // The page drawn for the second class carries its own "status1" icon.
        QVERIFY(f.canvas(0)->findChild<QWidget*>(QStringLiteral("status1")));
    }

    void statusIconsArePerPage()
    {
        // Phase 1 and 2 each have their own "status" icons; each page finds its own.
        PanelFixture f;
        drawnClass(f.db(), QStringLiteral("Zwei"), {groupPhase(2, 4, 2), groupPhase(1, 4)}, 8);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Zwei (Einzel)"));
        // findChild searches only below one page's canvas, so each phase's icons are found on its
        // own page only: status1 on page 0 and status13 on page 1, never the other way round.
        QVERIFY(f.canvas(0)->findChild<QWidget*>(QStringLiteral("status1")));
        QVERIFY(!f.canvas(1)->findChild<QWidget*>(QStringLiteral("status1")));
        QVERIFY(f.canvas(1)->findChild<QWidget*>(QStringLiteral("status13")));
        QVERIFY(!f.canvas(0)->findChild<QWidget*>(QStringLiteral("status13")));
    }

    // The busy animation runs once around a whole rebuild, and stops when the drawing fails.
    void busyWhileDrawing()
    {
        PanelFixture f;
        const int kid = drawnClass(f.db(), QStringLiteral("Zwei"), {groupPhase(2, 4, 2), groupPhase(1, 4)}, 8);
        f.spielplaene.openClass(kPlanTid, QStringLiteral("Zwei (Einzel)"));
        // Opening a class, and redrawing one phase with gruppenplanerstellen, each switch the busy
        // animation on once and off once, not once per page.
        QCOMPARE(f.busy, (QList<bool>{true, false}));
        f.busy.clear();
        f.spielplaene.gruppenplanerstellen(kid, 2);
        QCOMPARE(f.busy, (QList<bool>{true, false}));
        f.busy.clear();
        // Dropping Tabellen makes planshow throw. Busy must still end with false, so the animation
        // is switched off on the error path too.
        execute(f.db(), s("DROP TABLE Tabellen"));
        QVERIFY_THROWS_EXCEPTION(std::exception, f.spielplaene.planshow(kid));
        QCOMPARE(f.busy, (QList<bool>{true, false}));
    }

    void missingPictureStopsTheDrawing()
    {
        PanelFixture f;
        drawnClass(f.db(), QStringLiteral("Bild"), {groupPhase(1, 3)}, 3);
        // A separate Tspielplaene and panel get links built from scratch, in which every program
        // file resolves under a directory that does not exist.
        PlanLinks links;
        links.prompter = &f.prompter;
        links.database = [&f] { return f.tdb.db(); };
        links.programFile = [](const QString& relative) { return QStringLiteral("/nonexistent/") + relative; };
        Tspielplaene other(nullptr);
        PlanPanel panel(nullptr);
        other.attach(&panel, links);
        // Opening the class throws AppError once a picture cannot be loaded, and page 0 is left
        // without a widget rather than half drawn.
        QVERIFY_THROWS_EXCEPTION(AppError, other.openClass(kPlanTid, QStringLiteral("Bild (Einzel)")));
        QVERIFY(!panel.page(0)->widget());
    }
};

// QTEST_MAIN supplies main for these slots; the .moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestPlanPanel)
#include "test_planpanel.moc"
