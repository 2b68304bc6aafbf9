// The plan panel after every result recorded on it shows what a desk that
// opens the class afresh then shows: every match's state, the pools, the slot
// labels and status icons of every page. Classes played to their end on both
// backends: groups whose two best go on into a knock-out, once with a match
// for a place between the thirds of two groups on the placement page, and a
// knock-out with byes. Matches are started as another desk starts them, a whole round at a
// time, so the results of a round follow one another on the plan without a
// rebuild in between; the plan learns of the starts by a rebuild, or only
// with the next result. A road with corrections corrects the first result of
// every round to the other side's win ("Korrigieren"), which takes it back
// with what followed and records it again.
#include "planfixture.h"
#include "planlinks.h"

#include "data/matchdialogrecords.h"
#include "data/matchrecords.h"
#include "data/matchstaterecords.h"
#include "data/sql.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "plans/plancanvas.h"
#include "plans/placementpage.h"
#include "plans/planpanel.h"
#include "plans/tspielplaene.h"
#include "results/resultrecorder.h"
#include "results/standings.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// A plan panel showing the class.
struct Desk {
    PlanPanel panel{nullptr};
    Tspielplaene spielplaene{nullptr};

    Desk(Prompter& prompter, const QSqlDatabase& db)
    {
        PlanLinks links = planLinks(prompter, [db] { return db; }, nullptr);
        links.tabelleRechnen = [db](int kid, int first, int count, const KnownOfGroups& known) {
            return Tabelle_Rechnen(db, kid, first, count, known);
        };
        spielplaene.attach(&panel, links);
        panel.resize(1000, 700);
        spielplaene.openClass(kPlanTid, QStringLiteral("U18 (Einzel)"));
    }

    // What the panel shows, a line each: the states of the matches, the
    // pools, the name labels and status icons of every page.
    QStringList shown(const QList<int>& matches, const QList<int>& playedGroups)
    {
        QStringList lines;
        for (int n : matches) {
            const MatchState state = spielplaene.session().states.state(n);
            QStringList sets;
            for (const Satzwert& set : state.saetze)
                sets << (set ? QString::number(*set) : QStringLiteral("-"));
            lines << QStringLiteral("state %1: %2 %3 [%4] %5/%6")
                         .arg(n)
                         .arg(state.tag)
                         .arg(state.ergebnis, sets.join(u','))
                         .arg(state.sides.sid1)
                         .arg(state.sides.sid2);
        }
        // The pools' texts in order, as the dialogs offer them; but for the
        // pools of a group whose matches are all played: they offer nothing
        // any more, and a fresh view makes them anew from the group's rows.
        QSet<QString> ended;
        for (int g : playedGroups)
            ended << QStringLiteral("sliste%1").arg(g) << QStringLiteral("platte%1").arg(g);
        const ResourcePools& pools = spielplaene.session().pools;
        for (const QString& name : pools.names())
            if (!ended.contains(name))
                lines << QStringLiteral("pool %1: %2").arg(name, pools.texts(name).join(u' '));
        for (int i = 0; i < 4; ++i) {
            const QWidget* page = panel.page(i)->widget();
            if (!page)
                continue;
            QStringList controls;
            for (const QLabel* label : page->findChildren<QLabel*>())
                controls << QStringLiteral("page %1 label %2: %3 %4")
                                .arg(i)
                                .arg(label->objectName(), label->text())
                                .arg(label->property("Tag").toInt());
            for (const PlanIcon* icon : page->findChildren<PlanIcon*>())
                controls << QStringLiteral("page %1 icon %2: %3 %4 %5")
                                .arg(i)
                                .arg(icon->objectName())
                                .arg(icon->Tag)
                                .arg(icon->text(), icon->hint());
            controls.sort();
            lines += controls;
        }
        return lines;
    }
};

// The result of match n: 3:1 for the first side, every third match 1:3.
ResultEntry entryOf(int kid, const MatchStateRow& m)
{
    ResultEntry entry;
    entry.kid = kid;
    entry.spielnummer = m.spielnummer;
    entry.gruppe = m.gruppe;
    const bool firstWins = m.spielnummer % 3 != 0;
    entry.ergebnis = firstWins ? QStringLiteral("3:1") : QStringLiteral("1:3");
    const QString sign = firstWins ? QStringLiteral("+") : QStringLiteral("-");
    const QString other = firstWins ? QStringLiteral("-") : QStringLiteral("+");
    entry.saetze = {sign + QStringLiteral("5"), other + QStringLiteral("8"), sign + QStringLiteral("11"),
                    sign + QStringLiteral("3")};
    return entry;
}

// The same match won by the other side, each set seen from it.
ResultEntry otherSideWon(ResultEntry entry)
{
    entry.ergebnis = entry.ergebnis == QStringLiteral("3:1") ? QStringLiteral("1:3") : QStringLiteral("3:1");
    for (QString& set : entry.saetze) {
        if (!set.isEmpty())
            set[0] = set[0] == u'+' ? u'-' : u'+';
    }
    return entry;
}

// How the plan learns of a round's starts, and whether results are corrected.
enum class Road { StartsRebuilt, StartsUnseen, Corrected };

} // namespace
Q_DECLARE_METATYPE(Road)

class TestPlanAfterResults : public QObject {
    Q_OBJECT
private slots:
    void likeAFreshView_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QList<PhaseSettings>>("phases");
        QTest::addColumn<int>("entrants");
        QTest::addColumn<QStringList>("placed"); // dropped on the match for place 3, side 1 and 2
        QTest::addColumn<Road>("road");
        const QList<PhaseSettings> groups{groupPhase(4, 4, 2), knockOut()};
        const QStringList thirds{QStringLiteral("Dritter Gruppe A"), QStringLiteral("Dritter Gruppe B")};
        for (const auto& [backend, name] :
             {std::pair(Backend::SQLite, "SQLite"), std::pair(Backend::PostgreSQL, "PostgreSQL")}) {
            QTest::addRow("%s, 4 groups of 4 into a knock-out", name)
                << backend << groups << 16 << QStringList() << Road::StartsRebuilt;
            QTest::addRow("%s, 4 groups of 4 into a knock-out, the thirds of A and B for a place", name)
                << backend << groups << 16 << thirds << Road::StartsRebuilt;
            QTest::addRow("%s, knock-out of 12", name)
                << backend << QList<PhaseSettings>{knockOut()} << 12 << QStringList() << Road::StartsRebuilt;
            QTest::addRow("%s, 4 groups of 4, starts seen with the next result", name)
                << backend << groups << 16 << thirds << Road::StartsUnseen;
            QTest::addRow("%s, knock-out of 12, starts seen with the next result", name)
                << backend << QList<PhaseSettings>{knockOut()} << 12 << QStringList() << Road::StartsUnseen;
            QTest::addRow("%s, 3 groups of 4 with the best third, corrected", name)
                << backend << QList<PhaseSettings>{groupPhase(3, 4, 2, 1), knockOut()} << 12 << QStringList()
                << Road::Corrected;
            QTest::addRow("%s, knock-out of 12, corrected", name)
                << backend << QList<PhaseSettings>{knockOut()} << 12 << QStringList() << Road::Corrected;
        }
    }
    void likeAFreshView()
    {
        QFETCH(Backend, backend);
        QFETCH(QList<PhaseSettings>, phases);
        QFETCH(int, entrants);
        QFETCH(QStringList, placed);
        QFETCH(Road, road);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const int kid = drawnClass(db, QStringLiteral("U18"), phases, entrants);
        NoBoxes boxes;
        KeepTies ties;
        FixedClock clock(QDateTime(QDate(2026, 6, 6), QTime(10, 0)));
        Desk desk(boxes, db);
        ResultRecorder recorder({.prompter = boxes,
                                 .clock = clock,
                                 .database = [&] { return db; },
                                 .tid = [] { return kPlanTid; },
                                 .tieResolver = ties,
                                 .plan = desk.spielplaene});
        if (!placed.isEmpty()) {
            // Two places: the final, and the match for place 3 in row 2.
            PlacementPage* page = desk.spielplaene.placement();
            page->countBox()->setEditText(QStringLiteral("4"));
            page->anzahlchange();
            for (int side = 1; side <= 2; ++side)
                page->feldDragDrop(QStringLiteral("platz%1%2").arg(side).arg(2), {placed[side - 1], 0});
            QCOMPARE(readMatchSlots(db, kid).last().sides[1].text, placed[1]);
        }
        QList<int> numbers;
        for (const MatchStateRow& m : readMatchStateRows(db, kid))
            numbers << m.spielnummer;

        int recorded = 0;
        for (;;) {
            // The round: every match between two known entrants not finished.
            QList<MatchStateRow> round;
            for (const MatchStateRow& m : readMatchStateRows(db, kid))
                if (!m.beendet && m.sid1 > 0 && m.sid2 > 0)
                    round << m;
            if (round.isEmpty())
                break;
            for (const MatchStateRow& m : round)
                execute(db, s("UPDATE Spielplan SET begonnen=1, an_platte='T1' WHERE KID=:k AND spielnummer=:n"),
                        {{s("k"), kid}, {s("n"), m.spielnummer}});
            if (road != Road::StartsUnseen || recorded == 0)
                desk.spielplaene.rebuildStates(kid);
            for (const MatchStateRow& m : round) {
                QVERIFY2(recorder.spielBeendet(entryOf(kid, m), false, [] {}),
                         qPrintable(QStringLiteral("match %1").arg(m.spielnummer)));
                if (road == Road::Corrected && m.spielnummer == round.front().spielnummer) {
                    const std::optional<ShownResult> seen = readShownResult(db, kid, m.spielnummer);
                    QVERIFY(seen);
                    QVERIFY2(recorder.korrigieren(otherSideWon(entryOf(kid, m)), *seen, false, [] {}),
                             qPrintable(QStringLiteral("correcting match %1").arg(m.spielnummer)));
                }
                ++recorded;
                Desk fresh(boxes, db);
                QSet<int> groups;
                QSet<int> playing;
                for (const MatchStateRow& r : readMatchStateRows(db, kid)) {
                    groups << r.gruppe;
                    if (!r.beendet)
                        playing << r.gruppe;
                }
                const QList<int> played = (groups - playing).values();
                const QStringList now = desk.shown(numbers, played);
                const QStringList afresh = fresh.shown(numbers, played);
                for (qsizetype i = 0; i < std::max(now.size(), afresh.size()); ++i)
                    QVERIFY2(now.value(i) == afresh.value(i),
                             qPrintable(QStringLiteral("after match %1: %2 / afresh %3")
                                            .arg(m.spielnummer)
                                            .arg(now.value(i), afresh.value(i))));
            }
        }
        // Played to the end: the final too.
        QVERIFY(recorded >= entrants / 2);
        for (const MatchStateRow& m : readMatchStateRows(db, kid))
            QVERIFY(m.beendet || m.sid1 <= 0 || m.sid2 <= 0);
    }
};

QTEST_MAIN(TestPlanAfterResults)
#include "test_planafterresults.moc"
