// Random sequences on the match road of classes with placement matches (singles
// and team classes; knock-out, double knock-out, groups, and groups before
// later group or knock-out phases, with best-placed qualifiers), one desk, on
// both backends: placement slots dropped from the candidates (early
// from groups that have not ended, from matches decided or not), matches
// called up and started, results recorded with sets of every shape (deuce,
// "0", "-0", 13:11 as "-11"), corrected (with and without another winner) and
// taken back. After every action the class is recounted from what is stored:
//   - the standings are the sums of the finished matches and every winner,
//     loser and group place stands where it is waited for (inconsistency());
//   - no match, played or not, has one entrant on both sides: a drop that
//     could lead there is refused;
//   - a called, running or finished match has two entrants and the sides it
//     was called with until it is open again;
//   - a finished match's sets agree with its result, and its winner and loser
//     are its sides as the result says;
//   - a match offered as playable has two different entrants and no side
//     taken from a group with a match still to play;
//   - the games of a team match hold its two teams.
// And a drop while another desk corrects the result it takes its entrant from.
#include "agreedtakeback.h"
#include "fakeresultplan.h"
#include "standingsfixture.h"

#include "data/connection.h"
#include "data/matchdialogrecords.h"
#include "data/matchrecords.h"
#include "data/matchstaterecords.h"
#include "data/placementrecords.h"
#include "data/takebackrecords.h"
#include "data/transaction.h"
#include "platform/clock.h"
#include "plans/placement.h"
#include "results/resultengine.h"
#include "results/scoremodel.h"
#include "results/takeback.h"
#include "support/testdatabase.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <memory>

using namespace bw;
using namespace bw::plan;
using namespace bw::test;

namespace {

constexpr int kSteps = 260;

// The set entries of a result a:b in a random order that ends with the
// winner's deciding set: deuce sets, sets won without a point ("0", "-0").
std::array<QString, 9> randomSets(QRandomGenerator& random, const Ergebnis& result)
{
    const int total = result.saetze1 + result.saetze2;
    QList<int> order; // 1: side 1 won the set
    for (int k = 0; k < result.saetze1; ++k)
        order << 1;
    for (int k = 0; k < result.saetze2; ++k)
        order << 2;
    // The last set is the winner's; the others in any order.
    order.removeOne(result.sieger());
    for (qsizetype k = order.size() - 1; k > 0; --k)
        order.swapItemsAt(k, random.bounded(int(k + 1)));
    order << result.sieger();
    std::array<QString, 9> sets;
    for (int k = 0; k < total; ++k) {
        const int loserPoints = int(random.bounded(15)); // 10..14: deuce
        if (order[k] == 1)
            sets[size_t(k)] = random.bounded(2) ? QString::number(loserPoints) : u'+' + QString::number(loserPoints);
        else
            sets[size_t(k)] = loserPoints == 0 ? QStringLiteral("-0") : u'-' + QString::number(loserPoints);
    }
    return sets;
}

Ergebnis randomResult(QRandomGenerator& random)
{
    const int toWin = 3;
    const int other = int(random.bounded(toWin));
    return random.bounded(2) ? Ergebnis{toWin, other} : Ergebnis{other, toWin};
}

// Nine games in a team match; a team result is 5:n.
TeamFormat nineGames()
{
    TeamFormat format;
    format.spieler = 3;
    format.reserve = 1;
    for (int n = 0; n < 9; ++n) {
        format.a[size_t(n)] = n % 3 + 1;
        format.b[size_t(n)] = (n + 1) % 3 + 1;
    }
    return format;
}

// A team class drawn as drawnClass() draws the others: the teams are the
// entrants 100, 101, ...
int drawnTeamClass(const QSqlDatabase& db, const QList<PhaseSettings>& phases, int entrants)
{
    ClassRecord record;
    record.system = ClassKind::Team;
    record.kbezeichnung = QStringLiteral("Liga");
    record.saetze = 3;
    const int kid = insertClass(db, kPlanTid, record, {}, nineGames());
    FinishedDraw draw = firstDraw(kPlanTid, kid, phases, entrants);
    draw.kind = ClassKind::Team;
    saveGroupSettings(db, kid, draw.settings, {});
    finishDraw(db, draw, readPlanDefinitions(draw, shippedPlanFile("system.txt"), shippedPlanFile("ko_system.txt")));
    return kid;
}

struct Road {
    QSqlDatabase db;
    int kid = 0;
    bool team = false;
    QRandomGenerator random;
    SystemClock clock;
    QHash<int, MatchSides> called; // the sides each called, running or finished match was called with
    QStringList log;

    ResultEntry entryFor(const MatchStateRow& row)
    {
        ResultEntry entry;
        entry.kid = kid;
        entry.spielnummer = row.spielnummer;
        entry.gruppe = row.gruppe;
        entry.shown = MatchSides{row.sid1, row.sid2};
        const Ergebnis result = randomResult(random);
        entry.ergebnis = result.text();
        // Now and then a result without sets (a walkover, a quick entry).
        if (random.bounded(6) != 0)
            entry.saetze = randomSets(random, result);
        return entry;
    }

    // A team result 5:n or n:5 over its games, each game with its sets now
    // and then.
    TeamResultEntry teamEntryFor(const MatchStateRow& row)
    {
        TeamResultEntry entry;
        entry.match = entryFor(row);
        entry.match.saetze = {};
        const int other = int(random.bounded(5));
        const bool firstWins = random.bounded(2);
        const Ergebnis result = firstWins ? Ergebnis{5, other} : Ergebnis{other, 5};
        entry.match.ergebnis = result.text();
        QList<int> winners; // per game: 1 or 2
        for (int k = 0; k < other; ++k)
            winners << (firstWins ? 2 : 1);
        for (int k = 0; k < 4; ++k)
            winners << (firstWins ? 1 : 2);
        for (qsizetype k = winners.size() - 1; k > 0; --k)
            winners.swapItemsAt(k, random.bounded(int(k + 1)));
        winners << (firstWins ? 1 : 2);
        for (int n = 0; n < int(winners.size()); ++n) {
            GameEntry game;
            game.nummer = n + 1;
            const Ergebnis sets = winners[n] == 1 ? Ergebnis{3, int(random.bounded(3))} : Ergebnis{int(random.bounded(3)), 3};
            game.ergebnis = sets.text();
            if (random.bounded(3) != 0)
                game.saetze = randomSets(random, sets);
            entry.spiele << game;
        }
        return entry;
    }

    void drop()
    {
        const QList<PlacementMatchRow> rows = readPlacementMatches(db, kid);
        if (rows.isEmpty())
            return;
        const PlacementMatchRow& row = rows.at(int(random.bounded(int(rows.size()))));
        const PlacementNumbers numbers = readPlacementNumbers(db, kid);
        const QList<Candidate> candidates = placementCandidates(numbers.m, numbers.maxGroup);
        const Candidate candidate = candidates.at(int(random.bounded(int(candidates.size()))));
        const int side = 1 + int(random.bounded(2));
        log << QStringLiteral("drop %1 on %2/%3").arg(candidate.text).arg(row.spielnummer).arg(side);
        try {
            dropCandidate(db, kid, row.spielnummer, side, candidate, slotsOf(row));
        } catch (const AppError&) {
            // Refused: the match is played, or it would meet himself.
        }
    }

    void act(const MatchStateRow& row)
    {
        const MatchSides seen{row.sid1, row.sid2};
        FakePlan plan;
        WritingStep standings([](const QSqlDatabase& d, const RecordedResult& r, AfterCommit&) {
            updateStandings(d, r.kid, r.spielnummer);
        });
        ResultEngine engine(db, kPlanTid, clock, plan, &standings);
        if (row.open()) {
            if (!row.sidesDecided())
                return;
            log << QStringLiteral("start %1 (%2/%3)").arg(row.spielnummer).arg(row.sid1).arg(row.sid2);
            try {
                callMatch(db, kid, row.spielnummer, seen, {}, {QStringLiteral("T1"), {}, true, clock.now()});
            } catch (const MatchConflict&) {
                return; // an entrant is in another match
            }
            called.insert(row.spielnummer, seen);
            startMatch(db, kid, row.spielnummer, MatchStage::Called, seen, {}, readMatchDialogRow(db, kid, row.spielnummer)->call(),
                       clock.now());
        } else if (row.begonnen && !row.beendet) {
            if (team) {
                const TeamResultEntry entry = teamEntryFor(row);
                log << QStringLiteral("record %1 %2").arg(row.spielnummer).arg(entry.match.ergebnis);
                QCOMPARE(engine.recordTeamResult(entry), RecordOutcome::Recorded);
                return;
            }
            const ResultEntry entry = entryFor(row);
            log << QStringLiteral("record %1 %2").arg(row.spielnummer).arg(entry.ergebnis);
            QCOMPARE(engine.recordResult(entry), RecordOutcome::Recorded);
        } else if (row.beendet) {
            const std::optional<ShownResult> shown = readShownResult(db, kid, row.spielnummer);
            QVERIFY(shown);
            const bool correct = random.bounded(2);
            if (correct && team) {
                const TeamResultEntry entry = teamEntryFor(row);
                log << QStringLiteral("correct %1 %2 -> %3").arg(row.spielnummer).arg(row.ergebnis, entry.match.ergebnis);
                QCOMPARE(engine.correctTeamResult(entry, *shown, agreeAll),
                         CorrectionOutcome::Corrected);
            } else if (correct) {
                const ResultEntry entry = entryFor(row);
                log << QStringLiteral("correct %1 %2 -> %3").arg(row.spielnummer).arg(row.ergebnis, entry.ergebnis);
                QCOMPARE(engine.correctResult(entry, *shown, agreeAll),
                         CorrectionOutcome::Corrected);
            } else {
                log << QStringLiteral("take back %1").arg(row.spielnummer);
                takeBackAgreed(db, kid, row.spielnummer, *shown);
            }
        }
    }

    // What the recount finds, in words.
    QStringList problems()
    {
        QStringList found;
        if (const QString standings = inconsistency(db, kid, team); !standings.isEmpty())
            found << standings;
        if (team) {
            // The games of a match hold its teams.
            QSqlQuery q = execute(db,
                                  QStringLiteral("SELECT m.spielnummer,g.nummer,m.SID1,m.SID2,g.MID1,g.MID2 FROM Spielplan m "
                                                 "JOIN Teamspiele g ON g.KID=m.KID AND g.spielnummer=m.spielnummer "
                                                 "WHERE m.KID=:k AND (COALESCE(g.MID1,-1)<>COALESCE(m.SID1,-1) "
                                                 "OR COALESCE(g.MID2,-1)<>COALESCE(m.SID2,-1)) ORDER BY m.spielnummer,g.nummer"),
                                  {{QStringLiteral("k"), kid}});
            if (q.next())
                found << QStringLiteral("match %1 holds %3/%4, its game %2 %5/%6")
                             .arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                             .arg(q.value(3).toInt()).arg(q.value(4).toInt()).arg(q.value(5).toInt());
        }
        const QList<MatchStateRow> rows = readMatchStateRows(db, kid);
        QHash<int, bool> groupOpen; // a group with a match between two known sides still to play
        for (const MatchStateRow& r : rows) {
            if (r.gruppe >= 0 && !r.beendet && !r.spieler1.isEmpty() && !r.spieler2.isEmpty())
                groupOpen[r.gruppe] = true;
        }
        QHash<int, MatchSlots> matchSlots;
        for (const MatchSlots& m : readMatchSlots(db, kid))
            matchSlots.insert(m.spielnummer, m);
        for (const MatchStateRow& r : rows) {
            const QString n = QString::number(r.spielnummer);
            if (r.sid1 > 0 && r.sid1 == r.sid2)
                found << QStringLiteral("match %1 pairs %2 with himself").arg(n, r.spieler1);
            if (r.open()) {
                called.remove(r.spielnummer);
                if (r.sidesDecided()) {
                    for (const MatchSide& side : matchSlots.value(r.spielnummer).sides) {
                        if (side.parentGID >= 0 && groupOpen.value(side.parentGID))
                            found << QStringLiteral("match %1 playable with %2 from group %3, which has not ended")
                                         .arg(n, side.text)
                                         .arg(side.parentGID);
                    }
                }
                continue;
            }
            if (r.sid1 <= 0 || r.sid2 <= 0 || r.sid1 == r.sid2)
                found << QStringLiteral("match %1 played by %2 / %3").arg(n, r.spieler1, r.spieler2);
            const MatchSides sides{r.sid1, r.sid2};
            if (!called.contains(r.spielnummer))
                found << QStringLiteral("match %1 played but never called").arg(n);
            else if (called.value(r.spielnummer) != sides)
                found << QStringLiteral("match %1 called with %2/%3 now has %4/%5")
                             .arg(n)
                             .arg(called.value(r.spielnummer).sid1)
                             .arg(called.value(r.spielnummer).sid2)
                             .arg(r.sid1)
                             .arg(r.sid2);
            if (r.beendet) {
                const std::optional<Ergebnis> result = readErgebnis(r.ergebnis);
                if (!result)
                    found << QStringLiteral("match %1 finished with result \"%2\"").arg(n, r.ergebnis);
                else {
                    if (const std::optional<QString> wrong = setsDisagreement(r.saetze, *result))
                        found << QStringLiteral("match %1: %2").arg(n, *wrong);
                    const MatchSlots m = matchSlots.value(r.spielnummer);
                    const int winner = result->sieger() == 1 ? r.sid1 : r.sid2;
                    const int loser = result->sieger() == 1 ? r.sid2 : r.sid1;
                    if (m.siegerSID != winner || m.verliererSID != loser)
                        found << QStringLiteral("match %1 %2 between %3/%4 has winner %5, loser %6")
                                     .arg(n, r.ergebnis)
                                     .arg(r.sid1)
                                     .arg(r.sid2)
                                     .arg(m.siegerSID)
                                     .arg(m.verliererSID);
                }
            }
        }
        return found;
    }
};

} // namespace

class TestPlacementRoad : public QObject {
    Q_OBJECT

private slots:
    // One desk drops "Verlierer Spiel 1" on the match for third place again
    // and again while another corrects match 1 with the winner turned round
    // each time: every drop stores match 1's loser as he stands when the slot
    // is written, which a later correction then sets back and fills anew.
    void dropWhileAnotherDeskCorrects_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::newRow("SQLite") << Backend::SQLite;
        QTest::newRow("PostgreSQL") << Backend::PostgreSQL;
    }
    void dropWhileAnotherDeskCorrects()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        // 1: 100-102, 2: 101-103, 3 the final, 4 for third place.
        const int kid = drawnClass(tdb.db(), QStringLiteral("Klasse"), {knockOut()}, 4);
        changePlacementCount(tdb.db(), kid, true, 4, readPlacementCountChange(tdb.db(), kid, true, 4), {});
        const SystemClock clock;
        const MatchSides sides{100, 102};
        callMatch(tdb.db(), kid, 1, sides, {}, {QStringLiteral("T1"), {}, true, clock.now()});
        startMatch(tdb.db(), kid, 1, MatchStage::Called, sides, {}, readMatchDialogRow(tdb.db(), kid, 1)->call(), clock.now());
        FakePlan plan;
        ResultEngine recorder(tdb.db(), kPlanTid, clock, plan);
        ResultEntry first;
        first.kid = kid;
        first.spielnummer = 1;
        first.ergebnis = QStringLiteral("3:0");
        QCOMPARE(recorder.recordResult(first), RecordOutcome::Recorded);
        const Candidate loser{loserPlaceholder(1), 1};
        QStringList failures;
        QMutex lock;
        std::atomic<int> ready{0};
        std::atomic<bool> dropping{true};
        // Neither desk writes on and on while the other waits: SQLite lets a
        // waiting desk in only when it happens to ask at a moment the file is
        // free, and one desk's writes back to back keep the other out past its
        // wait on a loaded machine. So a correction waits for a step of the
        // drops since it began, and a drop for a correction since it began;
        // the two desks' steps still meet at any point of a drop.
        std::atomic<int> dropSteps{0};
        std::atomic<int> corrections{0};
        const auto note = [&](const QString& failure) {
            QMutexLocker locked(&lock);
            failures << failure;
        };
        std::unique_ptr<QThread> dropper(QThread::create([&] {
            ScopedConnection connection(tdb.openDesk(uniqueConnectionName(QStringLiteral("drop"))));
            const QSqlDatabase db = connection.db();
            ++ready;
            while (ready < 2)
                QThread::yieldCurrentThread();
            for (int k = 0; k < 150; ++k) {
                const int correctionsBefore = corrections;
                try {
                    const auto shown = [&] { return slotsOf(*readMatchOfPlacement(db, kid, 4)); };
                    writePlacementSlot(db, kid, 4, 1, {}, shown());
                    ++dropSteps;
                    dropCandidate(db, kid, 4, 1, loser, shown());
                    const QString found = inTransaction(db, [&] {
                        lockClassMatches(db, kid);
                        return inconsistency(db, kid);
                    });
                    if (!found.isEmpty())
                        note(found);
                } catch (const StaleRecord&) {
                    // The correction set the slot back in between.
                } catch (const AppError& e) {
                    note(e.message());
                }
                ++dropSteps;
                while (corrections == correctionsBefore)
                    QThread::yieldCurrentThread();
            }
            dropping = false;
        }));
        std::unique_ptr<QThread> corrector(QThread::create([&] {
            ScopedConnection connection(tdb.openDesk(uniqueConnectionName(QStringLiteral("correct"))));
            const QSqlDatabase db = connection.db();
            FakePlan deskPlan;
            ResultEngine engine(db, kPlanTid, clock, deskPlan);
            ++ready;
            while (ready < 2)
                QThread::yieldCurrentThread();
            for (int k = 0; dropping; ++k) {
                const int dropStepsBefore = dropSteps;
                ResultEntry entry = first;
                entry.ergebnis = k % 2 == 0 ? QStringLiteral("0:3") : QStringLiteral("3:0");
                try {
                    engine.correctResult(entry, *readShownResult(db, kid, 1), agreeAll);
                } catch (const AppError& e) {
                    note(e.message());
                }
                ++corrections;
                while (dropping && dropSteps == dropStepsBefore)
                    QThread::yieldCurrentThread();
            }
        }));
        dropper->start();
        corrector->start();
        dropper->wait();
        corrector->wait();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(inconsistency(tdb.db(), kid), QString());
    }

    void randomRoads_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QList<PhaseSettings>>("phases");
        QTest::addColumn<int>("entrants");
        QTest::addColumn<int>("places");
        QTest::addColumn<bool>("team");
        const struct {
            const char* name;
            QList<PhaseSettings> phases;
            int entrants;
            int places;
            bool team = false;
        } cases[] = {
            {"knock-out", {knockOut()}, 8, 8},
            {"double knock-out", {knockOut(PlaySystem::DoppeltesKO)}, 8, 6},
            {"groups, then knock-out", {groupPhase(2, 4, 2), knockOut()}, 8, 8},
            {"groups", {groupPhase(2, 4)}, 8, 8},
            {"groups, then groups", {groupPhase(2, 4, 2), groupPhase(1, 4)}, 8, 4},
            {"groups, then groups with best-placed", {groupPhase(3, 3, 1, 1), groupPhase(1, 4)}, 9, 4},
            {"groups, then knock-out with best-placed", {groupPhase(3, 3, 1, 1), knockOut()}, 9, 4},
            {"groups, then groups, then knock-out", {groupPhase(2, 4, 2), groupPhase(2, 2, 1), knockOut()}, 8, 4},
            {"teams, knock-out", {knockOut()}, 8, 8, true},
            {"teams, double knock-out", {knockOut(PlaySystem::DoppeltesKO)}, 8, 6, true},
            {"teams, groups, then knock-out", {groupPhase(2, 4, 2), knockOut()}, 8, 8, true},
            {"teams, groups", {groupPhase(2, 4)}, 8, 8, true},
        };
        for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
            for (const auto& c : cases) {
                QTest::addRow("%s, %s", backend == Backend::SQLite ? "SQLite" : "PostgreSQL", c.name)
                    << backend << c.phases << c.entrants << c.places << c.team;
            }
        }
    }
    void randomRoads()
    {
        QFETCH(Backend, backend);
        QFETCH(QList<PhaseSettings>, phases);
        QFETCH(int, entrants);
        QFETCH(int, places);
        QFETCH(bool, team);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        fastCommits(tdb.db());
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        Road road;
        road.db = tdb.db();
        road.team = team;
        road.kid = team ? drawnTeamClass(tdb.db(), phases, entrants)
                        : drawnClass(tdb.db(), QStringLiteral("Klasse"), phases, entrants);
        road.random.seed(seed);
        const bool knockOutClass = phases.last().system != PlaySystem::Gruppenphase;
        changePlacementCount(road.db, road.kid, knockOutClass, places,
                             readPlacementCountChange(road.db, road.kid, knockOutClass, places), {});
        for (int step = 0; step < kSteps; ++step) {
            if (road.random.bounded(5) == 0) {
                road.drop();
            } else {
                const QList<MatchStateRow> rows = readMatchStateRows(road.db, road.kid);
                road.act(rows.at(int(road.random.bounded(int(rows.size())))));
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(road.log.join(u'\n')));
            }
            const QStringList found = road.problems();
            if (!found.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, step %2:\n%3\n--\n%4")
                                     .arg(seed)
                                     .arg(step)
                                     .arg(found.join(u'\n'), road.log.mid(std::max<qsizetype>(0, road.log.size() - 25)).join(u'\n'))));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlacementRoad)
#include "test_placementroad.moc"
