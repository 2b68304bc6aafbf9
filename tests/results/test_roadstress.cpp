// Three desks on the match road at once, on both backends, for a bounded
// time: each picks a match of one class at random and does what its state
// offers -- call it up and start it, record a result, take a result back or
// correct it -- from what it read a moment before, as a dialog left open
// would. Refusals (another desk was first) are expected; anything else fails
// the test. After every round the class is recounted from its stored results:
// the standings are the sums of the finished matches; the winner and loser of
// every finished match and the places of every ended group stand in the slots
// fed by them; no match was called, started or finished against a
// placeholder or a bye, a finished match's winner and loser are its sides as
// its result says; no slot still waits for a finished match; a match beside a
// bye is decided; no entrant is called to two matches.
#include "agreedtakeback.h"
#include "fakeresultplan.h"
#include "standingsfixture.h"

#include "data/connection.h"
#include "data/matchdialogrecords.h"
#include "data/matchstaterecords.h"
#include "data/takebackrecords.h"
#include "draw/byes.h"
#include "platform/clock.h"
#include "results/resultengine.h"
#include "results/takeback.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <memory>

using namespace bw;
using namespace bw::test;

namespace {

constexpr int kDesks = 3;
constexpr int kRounds = 3;
constexpr int kRoundMilliseconds = 1200;

// What a desk does with a finished match it picks: correct it in `correct`,
// take it back in `takeBack` of `of` turns, else leave it as it is.
struct Finished {
    int correct = 1;
    int takeBack = 2;
    int of = 3;
};

// One desk's turn: a match picked from what it read, and the action its state
// offers. Returns a failure in words; empty when the action was done or
// refused as another desk's work allows.
QString turn(const QSqlDatabase& db, int kid, int desk, QRandomGenerator& random, const Clock& clock,
             const Finished& finished)
{
    const QList<MatchStateRow> rows = readMatchStateRows(db, kid);
    const MatchStateRow row = rows.at(int(random.bounded(int(rows.size()))));
    const MatchSides seen{row.sid1, row.sid2};
    QThread::usleep(random.bounded(5000)); // the dialog is open a moment
    // A table of its own for every match: the desks meet over the match.
    const QString table = QStringLiteral("Tisch %1").arg(row.spielnummer);
    try {
        if (row.open()) {
            if (!row.sidesDecided())
                return {};
            callMatch(db, kid, row.spielnummer, seen, {}, {table, {}, true, clock.now()});
            startMatch(db, kid, row.spielnummer, MatchStage::Called, seen, {}, readMatchDialogRow(db, kid, row.spielnummer)->call(),
                       clock.now());
        } else if (row.inPlanung && !row.begonnen && !row.beendet) {
            startMatch(db, kid, row.spielnummer, MatchStage::Called, seen, {}, readMatchDialogRow(db, kid, row.spielnummer)->call(),
                       clock.now());
        } else if (row.begonnen || row.beendet) {
            FakePlan plan;
            WritingStep standings([](const QSqlDatabase& d, const RecordedResult& r, AfterCommit&) {
                updateStandings(d, r.kid, r.spielnummer);
            });
            ResultEngine engine(db, kPlanTid, clock, plan, &standings);
            ResultEntry entry;
            entry.kid = kid;
            entry.spielnummer = row.spielnummer;
            entry.gruppe = row.gruppe;
            entry.shown = seen;
            const bool first = random.bounded(2) == 0;
            const bool close = random.bounded(2) == 0;
            entry.ergebnis = first ? (close ? QStringLiteral("3:2") : QStringLiteral("3:0"))
                                   : (close ? QStringLiteral("2:3") : QStringLiteral("0:3"));
            const QStringList won{QStringLiteral("+5"), QStringLiteral("+7"), QStringLiteral("+9")};
            const QStringList lost{QStringLiteral("-5"), QStringLiteral("-7")};
            QStringList sets = first ? won : QStringList{QStringLiteral("-5"), QStringLiteral("-7"), QStringLiteral("-9")};
            if (close)
                sets = first ? QStringList{won[0], lost[0], won[1], lost[1], won[2]}
                             : QStringList{lost[0], won[0], lost[1], won[1], QStringLiteral("-9")};
            for (int k = 0; k < sets.size(); ++k)
                entry.saetze[size_t(k)] = sets[k];
            const int choice = int(random.bounded(finished.of));
            if (row.begonnen) {
                engine.recordResult(entry);
            } else if (choice < finished.correct) {
                const std::optional<ShownResult> shown = readShownResult(db, kid, row.spielnummer);
                engine.correctResult(entry, shown ? *shown : ShownResult(), agreeAll);
            } else if (choice < finished.correct + finished.takeBack) {
                const std::optional<TakeBackRow> shown = readTakeBackRow(db, kid, row.spielnummer);
                if (shown && shown->beendet)
                    takeBackAgreed(db, kid, row.spielnummer, *readShownResult(db, kid, row.spielnummer));
            }
        }
    } catch (const MatchConflict&) {
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Conflict)
            return QStringLiteral("desk %1, match %2: %3").arg(desk).arg(row.spielnummer).arg(e.message());
    } catch (const std::exception& e) {
        return QStringLiteral("desk %1, match %2: %3").arg(desk).arg(row.spielnummer).arg(exceptionText(e));
    }
    return {};
}

// What the recount finds beyond the standings (inconsistency()), in words.
QStringList roadProblems(const QSqlDatabase& db, int kid)
{
    QStringList problems;
    const QList<MatchStateRow> rows = readMatchStateRows(db, kid);
    QHash<int, MatchStateRow> byNumber;
    QHash<int, int> holding; // entrant -> called match
    for (const MatchStateRow& r : rows) {
        byNumber.insert(r.spielnummer, r);
        if (!r.open() && (r.sid1 <= 0 || r.sid2 <= 0))
            problems << QStringLiteral("match %1 played against %2 / %3").arg(r.spielnummer).arg(r.spieler1, r.spieler2);
        // Called matches: a call-up checks that no other called or running
        // match holds its entrants. (A running match may meet another one:
        // taking a result back sets its match running again as it was.)
        if (r.inPlanung && !r.begonnen && !r.beendet) {
            for (const int sid : {r.sid1, r.sid2}) {
                if (holding.contains(sid))
                    problems << QStringLiteral("entrant %1 called in matches %2 and %3")
                                    .arg(sid)
                                    .arg(holding[sid])
                                    .arg(r.spielnummer);
                holding.insert(sid, r.spielnummer);
            }
        }
    }
    for (const MatchSlots& m : readMatchSlots(db, kid)) {
        const MatchStateRow& r = byNumber[m.spielnummer];
        if (r.beendet) {
            const bool firstWon = r.ergebnis.size() == 3 && r.ergebnis[0] > r.ergebnis[2];
            const int winner = firstWon ? r.sid1 : r.sid2;
            const int loser = firstWon ? r.sid2 : r.sid1;
            if (m.siegerSID != winner || m.verliererSID != loser)
                problems << QStringLiteral("match %1 %2 but winner %3 loser %4")
                                .arg(m.spielnummer)
                                .arg(r.ergebnis)
                                .arg(m.siegerSID)
                                .arg(m.verliererSID);
        }
        const int bye = byeMode(m);
        if ((bye == 1 && m.sides[1].id > 0 && m.siegerSID != m.sides[1].id) ||
            (bye == 2 && m.sides[0].id > 0 && m.siegerSID != m.sides[0].id))
            problems << QStringLiteral("bye match %1 undecided").arg(m.spielnummer);
        for (const MatchSide& side : m.sides) {
            if (side.id != leererPlatz)
                continue;
            for (const auto& [prefix, winner] : {std::pair{QStringLiteral("Sieger Spiel "), true},
                                                 {QStringLiteral("Verlierer Spiel "), false}}) {
                if (!side.text.startsWith(prefix))
                    continue;
                const int fed = side.text.mid(prefix.size()).toInt();
                if (byNumber.value(fed).beendet)
                    problems << QStringLiteral("match %1 still waits for the %2 of finished match %3")
                                    .arg(m.spielnummer)
                                    .arg(winner ? QStringLiteral("winner") : QStringLiteral("loser"))
                                    .arg(fed);
            }
        }
    }
    return problems;
}

} // namespace

class TestRoadStress : public QObject {
    Q_OBJECT

private slots:
    // Two groups of four, the first two of each into a knock-out; or three
    // groups of three, the first two of each into a knock-out of eight whose
    // two free slots are byes, so group ends and their take-backs decide and
    // set back the matches beside the byes while the desks work on (there
    // the desks leave most finished matches as they are, so groups end).
    void threeDesks_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("byes");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::addRow("%s groups into a knock-out", name) << backend << false;
            QTest::addRow("%s groups into a knock-out with byes", name) << backend << true;
        }
    }
    void threeDesks()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, byes);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const int kid = byes ? drawnClassWith(tdb.db(), QStringLiteral("Stress"), {groupPhase(3, 3, 2), knockOut()}, 9,
                                              [](FinishedDraw& draw) {
                                                  for (DrawnEntry& slot : draw.phases[1]->bracket) {
                                                      if (slot.name.isEmpty())
                                                          slot = {Freilos, kFreilosText, -1, -1};
                                                  }
                                              })
                             : drawnClass(tdb.db(), QStringLiteral("Stress"), {groupPhase(2, 4, 2), knockOut()}, 8);
        if (byes) {
            QCOMPARE(scalar(tdb.db(), s("SELECT COUNT(*) FROM Spielplan WHERE KID=:k AND (SID1=:b OR SID2=:b)"),
                            {{s("k"), kid}, {s("b"), Freilos}})
                         .toInt(),
                     2);
        }
        const Finished finished = byes ? Finished{1, 1, 6} : Finished{};
        const SystemClock clock;
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        int actions = 0;
        int byesDecided = 0; // over the rounds' ends
        for (int round = 1; round <= kRounds; ++round) {
            std::atomic<int> done{0};
            QStringList failures;
            QMutex lock;
            std::vector<std::unique_ptr<QThread>> desks;
            for (int desk = 1; desk <= kDesks; ++desk) {
                desks.emplace_back(QThread::create([&, desk] {
                    QRandomGenerator random(seed + quint32(round * 10 + desk));
                    ScopedConnection connection(tdb.openDesk(uniqueConnectionName(QStringLiteral("stress"))));
                    QElapsedTimer timer;
                    timer.start();
                    while (timer.elapsed() < kRoundMilliseconds) {
                        const QString failure = turn(connection.db(), kid, desk, random, clock, finished);
                        ++done;
                        if (!failure.isEmpty()) {
                            QMutexLocker locked(&lock);
                            failures << failure;
                        }
                    }
                }));
                desks.back()->start();
            }
            for (auto& desk : desks)
                desk->wait();
            actions += done;
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
            const QString standings = inconsistency(tdb.db(), kid);
            QVERIFY2(standings.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(standings)));
            const QStringList road = roadProblems(tdb.db(), kid);
            QVERIFY2(road.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(road.join(u'\n'))));
            for (const MatchSlots& m : readMatchSlots(tdb.db(), kid))
                byesDecided += byeMode(m) > 0 && m.siegerSID > 0 ? 1 : 0;
        }
        qInfo("%d actions, %d matches beside a bye decided at the rounds' ends", actions, byesDecided);
    }
};

QTEST_GUILESS_MAIN(TestRoadStress)
#include "test_roadstress.moc"
