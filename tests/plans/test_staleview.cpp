// A match played from a stale view, on both backends. Desk A shows the plan
// of a class and has the match dialog of match T open; desk B, on a
// connection of its own, then
//   - takes back the result that fed a side of T: a knock-out feeder, or a
//     group result of an ended group (its winner goes back to "Sieger Gruppe
//     A"); a T that was called, running or finished is set back with it;
//   - or takes it back and records it anew with the other winner, and brings
//     T back to where desk A saw it (called, running, finished), now with
//     another side.
// Desk A's call-up, start, result and correction are all refused with the
// message, nothing is written, and T's icon shows T as it is stored.
#include "twodesksfixture.h"

#include "controls/uibuttons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

using namespace bw;
using namespace bw::test;

namespace {

enum class Action { Call, Start, Record, Correct };
enum class Change { FeederTakenBack, SideChanged };

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Change)

class TestStaleView : public QObject {
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Action>("action");
        const std::pair<const char*, Action> actions[] = {
            {"call", Action::Call}, {"start", Action::Start}, {"record", Action::Record}, {"correct", Action::Correct}};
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
            if (action == Action::Start)
                d.callB(kid, t);
            else if (action == Action::Record)
                d.startB(kid, t);
            else if (action == Action::Correct)
                d.recordB(kid, t, d.sidesB(kid, t).sid1);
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
        const bool result = action == Action::Record || action == Action::Correct;
        d.prompter.expect(result ? PromptKind::Error : PromptKind::Warning, kMatchChanged);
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
        }
        QVERIFY(d.prompter.verify());
        QVERIFY(!d.ergebnis.isVisible());
        QCOMPARE(dumpTables(d.db()), before);
        QCOMPARE(d.spielplaene.session().states.tag(t), d.storedTag(kid, t));
        QVERIFY(d.icon(kid, t));
        QCOMPARE(d.icon(kid, t)->Tag, d.storedTag(kid, t));
    }
};

QTEST_MAIN(TestStaleView)
#include "test_staleview.moc"
