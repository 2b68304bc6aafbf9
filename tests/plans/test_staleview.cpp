// A match played from a stale view, on both backends. Desk A shows the plan
// of a class and has the match dialog of match T open (or T's context menu);
// desk B, on a connection of its own, then
//   - takes back the result that fed a side of T: a knock-out feeder, or a
//     group result of an ended group (its winner goes back to "Sieger Gruppe
//     A"); a T that was called, running or finished is set back with it;
//   - or takes it back and records it anew with the other winner, and brings
//     T back to where desk A saw it (called, running, finished), now with
//     another side.
// Desk A's call-up, start, result, correction and "Spiel zurücksetzen" (from
// the plan's menu of a called, running or finished T, or from the dialog's
// menu) are all refused with the message, nothing is written, and T's icon
// shows T as it is stored.
//
// The placement page from a stale view: desk A shows the third-place match
// with both losers; desk B calls it, or empties one of its slots. Desk A's
// drop onto a slot, the slot dragged back onto the list and (after an
// emptied slot) a new count of places are refused with the message, nothing
// is written, and the page shows the slots and the state as stored.
#include "twodesksfixture.h"

#include "controls/uibuttons.h"
#include "data/placementrecords.h"
#include "platform/apperror.h"
#include "platform/prompter.h"
#include "plans/placement.h"
#include "plans/placementpage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <tuple>

using namespace bw;
using namespace bw::test;

namespace {

enum class Action { Call, Start, Record, Correct, TakeBackCalled, TakeBackRunning, TakeBackFinished, TakeBackInDialog };
enum class Change { FeederTakenBack, SideChanged };

enum class SlotAction { Drop, Empty, Count };
enum class SlotChange { Called, Emptied };

QLabel* placementLabel(TwoDesks& d, const QString& name)
{
    QWidget* page = d.panel.sp_ScrollBox4->widget();
    return page ? page->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(SlotAction)
Q_DECLARE_METATYPE(SlotChange)

class TestStaleView : public QObject {
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Action>("action");
        const std::pair<const char*, Action> actions[] = {{"call", Action::Call},
                                                          {"start", Action::Start},
                                                          {"record", Action::Record},
                                                          {"correct", Action::Correct},
                                                          {"take back called", Action::TakeBackCalled},
                                                          {"take back running", Action::TakeBackRunning},
                                                          {"take back finished", Action::TakeBackFinished},
                                                          {"take back in the dialog", Action::TakeBackInDialog}};
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const bool groups : {false, true}) {
                for (const Change change : {Change::FeederTakenBack, Change::SideChanged}) {
                    for (const auto& [what, action] : actions) {
                        QTest::addRow("%s %s %s, then %s", name, groups ? "group" : "knock-out",
                                      change == Change::FeederTakenBack ? "result taken back" : "side changed", what)
                            << backend << groups << change << action;
                    }
                }
            }
        }
    }
    void refused()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, groups);
        QFETCH(Change, change);
        QFETCH(Action, action);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const QString name = QStringLiteral("U18");
        int kid = 0;
        int feeder = 0; // the result desk B takes back
        int other = 0;  // who wins the feeder when desk B records it anew
        if (!groups) {
            // 1: 100-102, 2: 101-103; the final waits for both winners.
            kid = d.draw(name, {knockOut()}, 4);
            d.recordB(kid, 1, 100);
            d.recordB(kid, 2, 101);
            feeder = 1;
            other = 102;
        } else {
            // Group A holds 100, 103, 104 and B 101, 102, 105 (the snake
            // draw); 100 and 101 win their groups and meet in the final.
            kid = d.draw(name, {groupPhase(2, 3, 1), knockOut()}, 6);
            for (const auto& [winner, loser] :
                 {std::pair{100, 103}, {100, 104}, {103, 104}, {101, 102}, {101, 105}, {102, 105}})
                d.recordB(kid, d.matchOf(kid, winner, loser), winner);
            feeder = d.matchOf(kid, 100, 103);
            other = 103;
        }
        const int t = scalar(d.db(), s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND SID2=101 AND gruppe<0"),
                             {{s("k"), kid}})
                          .toInt();
        QCOMPARE(d.sidesB(kid, t), (MatchSides{100, 101}));
        // T where desk A sees it: open, called, running, finished.
        const auto toStage = [&] {
            switch (action) {
            case Action::Call: break;
            case Action::Start:
            case Action::TakeBackCalled: d.callB(kid, t); break;
            case Action::Record:
            case Action::TakeBackRunning:
            case Action::TakeBackInDialog: d.startB(kid, t); break;
            case Action::Correct:
            case Action::TakeBackFinished: d.recordB(kid, t, d.sidesB(kid, t).sid1); break;
            }
        };
        toStage();
        d.show(name);
        QCOMPARE(d.icon(kid, t)->Tag, d.storedTag(kid, t));

        QStringList before;
        const auto otherDesk = [&] {
            d.takeBackB(kid, feeder);
            if (change == Change::SideChanged) {
                d.recordB(kid, feeder, other);
                toStage();
                QCOMPARE(d.sidesB(kid, t), (MatchSides{other, 101}));
            } else {
                QCOMPARE(d.sidesB(kid, t).sid1, -1);
            }
            before = dumpTables(d.deskB);
        };
        const bool warned = action == Action::Call || action == Action::Start;
        d.prompter.expect(warned ? PromptKind::Warning : PromptKind::Error, kMatchChanged);
        switch (action) {
        case Action::Call:
            // The call-up dialog is modal: desk B acts while it is open.
            QTimer::singleShot(0, &d.ergebnis, [&] {
                otherDesk();
                QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            });
            QVERIFY(!d.modes.spielaufrufen1(t));
            break;
        case Action::Start:
            d.modes.spielaufgerufen(t);
            QCOMPARE(d.ergebnis.ok->Caption(), kSpielStarten);
            otherDesk();
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            break;
        case Action::Record:
        case Action::Correct:
            if (action == Action::Record)
                d.modes.spielstarten(t);
            else
                d.modes.spielbeendet(t);
            QCOMPARE(d.ergebnis.ok->Caption(), action == Action::Record ? kSpielBeendet : kKorrigieren);
            d.ergebnis.ergebniscombo->setCurrentIndex(d.ergebnis.ergebniscombo->findText(QStringLiteral("3:1")));
            for (int k = 0; k < 4; ++k)
                d.ergebnis.satz[size_t(k)]->setText(k == 2 ? QStringLiteral("-5") : QStringLiteral("+5"));
            otherDesk();
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            break;
        case Action::TakeBackCalled:
        case Action::TakeBackRunning:
        case Action::TakeBackFinished:
            // The icon pressed, then the menu item chosen.
            d.spielplaene.statusMouseDown(QStringLiteral("status%1").arg(t), d.icon(kid, t)->Tag, Qt::LeftButton, {});
            otherDesk();
            d.spielplaene.PopupMenu1->Spielzurcksetzen1->trigger();
            break;
        case Action::TakeBackInDialog:
            d.modes.spielstarten(t);
            otherDesk();
            d.ergebnis.Spielbeenden1->trigger();
            break;
        }
        QVERIFY(d.prompter.verify());
        QVERIFY(!d.ergebnis.isVisible());
        QCOMPARE(dumpTables(d.db()), before);
        QCOMPARE(d.spielplaene.session().states.tag(t), d.storedTag(kid, t));
        QVERIFY(d.icon(kid, t));
        QCOMPARE(d.icon(kid, t)->Tag, d.storedTag(kid, t));
    }

    void placementRefused_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<SlotChange>("change");
        QTest::addColumn<SlotAction>("action");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const auto& [changed, change] : {std::pair{"called", SlotChange::Called}, {"emptied", SlotChange::Emptied}}) {
                QTest::addRow("%s %s, then a drop", name, changed) << backend << change << SlotAction::Drop;
                QTest::addRow("%s %s, then a slot emptied", name, changed) << backend << change << SlotAction::Empty;
            }
            QTest::addRow("%s emptied, then a new count", name) << backend << SlotChange::Emptied << SlotAction::Count;
        }
    }
    void placementRefused()
    {
        QFETCH(Backend, backend);
        QFETCH(SlotChange, change);
        QFETCH(SlotAction, action);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        // 1: 100-102, 2: 101-103, 3 the final; 4 for third place holds the losers.
        const QString name = QStringLiteral("U18");
        const int kid = d.draw(name, {knockOut()}, 4);
        d.recordB(kid, 1, 100);
        d.recordB(kid, 2, 101);
        changePlacementCount(d.deskB, kid, true, 4, readPlacementCountChange(d.deskB, kid, true, 4), {});
        const auto slotsB = [&] { return slotsOf(*readMatchOfPlacement(d.deskB, kid, 4)); };
        for (const int side : {1, 2}) {
            const plan::Candidate loser{loserPlaceholder(side), side};
            writePlacementSlot(d.deskB, kid, 4, side, *resolveCandidate(d.deskB, kid, loser), slotsB());
        }
        QCOMPARE(d.sidesB(kid, 4), (MatchSides{102, 103}));
        d.show(name);
        PlacementPage& page = *d.spielplaene.placement();
        QCOMPARE(placementLabel(d, QStringLiteral("platz22"))->property("Tag").toInt(), 103);

        if (change == SlotChange::Called)
            d.callB(kid, 4);
        else
            writePlacementSlot(d.deskB, kid, 4, 2, {}, slotsB());
        const QStringList before = dumpTables(d.deskB);
        d.prompter.expect(PromptKind::Error, action == SlotAction::Count
                                                 ? StaleRecord::changed(QStringLiteral("Ein Plazierungsspiel")).message()
                                                 : StaleRecord::changed(QStringLiteral("Das Spiel 4")).message());
        runGuarded(d.prompter, [&] {
            switch (action) {
            case SlotAction::Drop: page.feldDragDrop(QStringLiteral("platz12"), plan::Candidate{winnerPlaceholder(1), 1}); break;
            case SlotAction::Empty: page.platzDragDrop(QStringLiteral("platz12")); break;
            case SlotAction::Count:
                page.countBox()->setEditText(QStringLiteral("6"));
                page.anzahlchange();
                break;
            }
        });
        QVERIFY(d.prompter.verify());
        QCOMPARE(dumpTables(d.db()), before);
        // The page drawn anew: the slots and the state as stored.
        const PlacementSlots stored = slotsOf(*readMatchOfPlacement(d.db(), kid, 4));
        for (const auto& [label, id, text] : {std::tuple{"platz12", stored.sid1, stored.spieler1},
                                              {"platz22", stored.sid2, stored.spieler2}}) {
            QCOMPARE(placementLabel(d, QString::fromLatin1(label))->text(), text);
            QCOMPARE(placementLabel(d, QString::fromLatin1(label))->property("Tag").toInt(), id);
        }
        QCOMPARE(d.icon(kid, 4)->Tag, d.storedTag(kid, 4));
        QCOMPARE(page.countBox()->currentText(), QStringLiteral("3"));
    }
};

QTEST_MAIN(TestStaleView)
#include "test_staleview.moc"
