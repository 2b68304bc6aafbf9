// Group standings on both backends from stored rows: the counters of a match,
// the rankings of the fixtures in every order of the draw positions (the direct
// comparison, ties left to the user, an order set by hand kept), the counters
// as sums over the finished matches, the positions written by the ranking, and
// the end of a group with an empty place.
#include "standingsfixture.h"

#include "data/planviewrecords.h"
#include "results/standings.h"
#include "support/testdatabase.h"

#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

QString describe(const QList<QList<tabellenitem>>& asked)
{
    QStringList lists;
    for (const QList<tabellenitem>& list : asked)
        lists << letters(list);
    return lists.join(QLatin1Char(' '));
}

} // namespace

class TestStandings : public QObject {
    Q_OBJECT
private slots:
    // The counters of one match with the sets -12, -9, +10, "-0" (the
    // second-named side won 3:1): both rows as sums of the finished matches.
    void countersFromSets()
    {
        GroupMatch m;
        m.spielnummer = 1;
        m.sid1 = 100;
        m.sid2 = 101;
        m.beendet = true;
        m.siegerSID = 101;
        m.verliererSID = 100;
        m.ergebnis = QStringLiteral("1:3");
        m.saetze = {-12, -9, 10, -100};
        GroupMatch open = m;
        open.spielnummer = 2;
        open.beendet = false;
        const StandingsCounters first = countersOf(100, {m, open});
        QCOMPARE(first.spielanzahl, 1);
        QCOMPARE(std::make_pair(first.spielegewonnen, first.spieleverloren), std::make_pair(0, 1));
        QCOMPARE(std::make_pair(first.saetzegewonnen, first.saetzeverloren), std::make_pair(1, 3));
        QCOMPARE(std::make_pair(first.punktegewonnen, first.punkteverloren), std::make_pair(33, 46));
        const StandingsCounters second = countersOf(101, {m, open});
        QCOMPARE(std::make_pair(second.spielegewonnen, second.spieleverloren), std::make_pair(1, 0));
        QCOMPARE(std::make_pair(second.saetzegewonnen, second.saetzeverloren), std::make_pair(3, 1));
        QCOMPARE(std::make_pair(second.punktegewonnen, second.punkteverloren), std::make_pair(46, 33));
    }

    // Each fixture in every order of the draw positions: the wins recorded one
    // by one, the stored order after the last one and what the user was asked
    // (lower case: marked red).
    void rankings_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("tie");
        for (const auto& [name, backend] : {std::pair("sqlite", Backend::SQLite), std::pair("postgresql", Backend::PostgreSQL)}) {
            const auto row = [&](const char* fixture) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(fixture))));
            };
            row("3-cycle") << backend << 3 << QStringLiteral("AB BC CA") << QString() << true;
            row("group of 4") << backend << 4 << QStringLiteral("AB BC CA CD DA DB") << QStringLiteral("CDAB") << false;
            row("group of 5") << backend << 5 << QStringLiteral("AB AC BC BD CD CE DA EA EB ED")
                              << QStringLiteral("EABCD") << false;
        }
    }
    void rankings()
    {
        QFETCH(Backend, backend);
        QFETCH(int, places);
        QFETCH(QString, results);
        QFETCH(QString, expected);
        QFETCH(bool, tie);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        fastCommits(db);
        const int kid = drawnClass(db, QStringLiteral("Gruppe"), {groupPhase(1, places)}, places);
        const QString all = QStringLiteral("ABCDE").left(places);
        for (const QString& draw : permutations(all)) {
            resetGroup(db, kid, 0, draw);
            ScriptedTies resolver;
            StandingsOutcome outcome;
            for (const Win& win : wins(results))
                outcome = recordWin(db, kid, win, resolver);
            QVERIFY2(outcome.groupEnded, qPrintable(draw));
            // A tie of all keeps the order of the last ranking and is asked as it stands.
            const QString order = tie ? describe(resolver.asked).toUpper() : expected;
            QCOMPARE(storedOrder(db, kid, 0), order);
            QCOMPARE(describe(resolver.asked), tie ? order.toLower() : QString());
            if (tie)
                QCOMPARE(order.size(), places);
            // A later ranking keeps it.
            Tabelle_Rechnen(db, kid, 0);
            QCOMPARE(storedOrder(db, kid, 0), order);
        }
    }

    // Equal match difference: more matches won ranks higher despite the worse
    // set difference; the group is not over, so nobody is asked.
    void matchesWonBeforeSets_data() { addBackendColumn(); addBackendRows(); }
    void matchesWonBeforeSets()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        fastCommits(db);
        const int kid = drawnClass(db, QStringLiteral("Gruppe"), {groupPhase(1, 4)}, 4);
        for (const QString& draw : permutations(QStringLiteral("ABCD"))) {
            resetGroup(db, kid, 0, draw);
            NoTies resolver;
            const QList<Win> played{{u'A', u'C', {5, -5, 5, -5, 5}}, {u'A', u'D', {5, -5, 5, -5, 5}},
                                    {u'B', u'A'}, {u'C', u'D'}};
            for (const Win& win : played)
                QVERIFY(!recordWin(db, kid, win, resolver).groupEnded);
            QCOMPARE(storedOrder(db, kid, 0), QStringLiteral("ABCD"));
            QVERIFY(!resolver.asked);
        }
    }

    // The user's order of a tie is stored, survives later rankings, and an
    // answer that moves an entry outside its tie is refused.
    void orderSetByHand_data() { addBackendColumn(); addBackendRows(); }
    void orderSetByHand()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const int kid = drawnClass(db, QStringLiteral("Gruppe"), {groupPhase(1, 3)}, 3);
        ScriptedTies resolver(QStringLiteral("CAB"));
        for (const Win& win : wins(QStringLiteral("AB BC CA")))
            recordWin(db, kid, win, resolver);
        QCOMPARE(storedOrder(db, kid, 0), QStringLiteral("CAB"));
        Tabelle_Rechnen(db, kid, 0);
        QCOMPARE(storedOrder(db, kid, 0), QStringLiteral("CAB"));
        QCOMPARE(groupStandings(db, kid, 0).ranked.size(), 3);
        QCOMPARE(letters(groupStandings(db, kid, 0).ranked), QStringLiteral("cab"));

        // Ties of their own: A and B equal, C and D equal, apart from each other.
        QList<tabellenitem> ranked;
        for (const char* name : {"A", "B", "C", "D"}) {
            tabellenitem item;
            item.SID = keyOf(QLatin1Char(name[0]));
            item.spielegewonnen = name[0] < 'C' ? 2 : 1;
            ranked << item;
        }
        ranked = rankGroup(ranked, false, {});
        QCOMPARE(letters(ranked), QStringLiteral("abcd"));
        QVERIFY(ranked[1].tie != ranked[2].tie);
        QCOMPARE(letters(checkedOrder(ranked, {ranked[1], ranked[0], ranked[3], ranked[2]})), QStringLiteral("badc"));
        QVERIFY_THROWS_EXCEPTION(AppError, checkedOrder(ranked, {ranked[0], ranked[2], ranked[1], ranked[3]}));
        QVERIFY_THROWS_EXCEPTION(AppError, checkedOrder(ranked, {ranked[0], ranked[1], ranked[2]}));
        QVERIFY_THROWS_EXCEPTION(AppError, checkedOrder(ranked, {ranked[0], ranked[0], ranked[2], ranked[3]}));
    }

    // The ranking writes only what changed, and rows without an entrant
    // follow the ranked ones in their old order.
    void positionsWritten_data() { addBackendColumn(); addBackendRows(); }
    void positionsWritten()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const int kid = drawnClass(db, QStringLiteral("Gruppe"), {groupPhase(1, 5)}, 3);
        // Draw positions: -, B, -, A, C with B and C ahead of A by their counters.
        execute(db, s("UPDATE Tabellen SET pos=pos+10 WHERE KID=:k"), {{s("k"), kid}});
        const QList<std::pair<int, int>> draw{{-1, 0}, {keyOf(u'B'), 1}, {-1, 2}, {keyOf(u'A'), 3}, {keyOf(u'C'), 4}};
        int empty = 13;
        for (const auto& [sid, pos] : draw) {
            if (sid > -1)
                execute(db, s("UPDATE Tabellen SET pos=:p,spielegewonnen=:w WHERE KID=:k AND SID=:s"),
                        {{s("p"), pos}, {s("w"), sid == keyOf(u'A') ? 0 : 1}, {s("k"), kid}, {s("s"), sid}});
            else
                execute(db, s("UPDATE Tabellen SET pos=:p WHERE KID=:k AND SID=-1 AND pos=:old"),
                        {{s("p"), pos}, {s("k"), kid}, {s("old"), empty++}});
        }
        QCOMPARE(storedOrder(db, kid, 0), QStringLiteral("-B-AC"));
        // The rows the ranking gives back (a plan draws them) are those it stored.
        const QList<StandingsRow> given = Tabelle_Rechnen(db, kid, 0, 1);
        QCOMPARE(storedOrder(db, kid, 0), QStringLiteral("BCA--"));
        QCOMPARE(given, readGroupStandings(db, kid, 0));
        QList<int> positions;
        for (const StandingsRow& row : readGroupStandings(db, kid, 0))
            positions << row.pos;
        QCOMPARE(positions, (QList<int>{0, 1, 2, 3, 4}));
        const QStringList before = dumpTables(db, {QStringLiteral("Tabellen")});
        QCOMPARE(Tabelle_Rechnen(db, kid, 0, 1), given);
        QCOMPARE(dumpTables(db, {QStringLiteral("Tabellen")}), before);
        // A group without ranked rows is left alone.
        Tabelle_Rechnen(db, kid, 7);
    }

    // A plan ranks its groups by the finished matches of the match rows and
    // the draw orders of the places it read: the same as the ranking would
    // read, Null values and matches without a winner or a loser left out as
    // there, and the same rows stored.
    void outcomesFromTheMatchRows_data() { addBackendColumn(); addBackendRows(); }
    void outcomesFromTheMatchRows()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const int kid = drawnClass(db, QStringLiteral("Gruppen"), {groupPhase(2, 4)}, 8);
        const auto fromRows = [&](int first, int count) { return groupsOutcomes(readPlanMatches(db, kid), first, count); };
        const auto known = [&](int first, int count) {
            return KnownOfGroups{fromRows(first, count), groupsDrawOrder(readPlanPlaces(db, kid, 1), first, count), false,
                                 std::nullopt};
        };
        const auto same = [&] {
            for (const auto& [first, count] : {std::pair{0, 2}, std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 1}}) {
                const GroupsToRank read = readGroupsToRank(db, kid, first, count);
                const KnownOfGroups plan = known(first, count);
                if (plan.outcomes != readGroupsOutcomes(db, kid, first, count) || plan.drawOrder != read.drawOrder ||
                    plan.team != read.team || readGroupsRows(db, kid, first, count) != read.rows)
                    return false;
            }
            return true;
        };
        QVERIFY(same());
        const char* const inGroup = "spielnummer=(SELECT %1(spielnummer) FROM Spielplan WHERE KID=:k AND gruppe=%2)";
        for (const QString& change :
             {s("UPDATE Spielplan SET beendet=1,siegerSID=SID1,verliererSID=SID2 WHERE KID=:k AND gruppe IS NOT NULL"),
              s("UPDATE Spielplan SET beendet=0 WHERE KID=:k AND ") + s(inGroup).arg(s("MIN")).arg(0),
              s("UPDATE Spielplan SET siegerSID=NULL WHERE KID=:k AND ") + s(inGroup).arg(s("MAX")).arg(0),
              s("UPDATE Spielplan SET verliererSID=-1 WHERE KID=:k AND ") + s(inGroup).arg(s("MIN")).arg(1),
              s("UPDATE Spielplan SET beendet=NULL WHERE KID=:k AND ") + s(inGroup).arg(s("MAX")).arg(1),
              s("UPDATE Gruppen SET pos=3-pos WHERE KID=:k AND GID=0")}) {
            execute(db, change, {{s("k"), kid}});
            QVERIFY2(same(), qPrintable(change));
        }
        QCOMPARE(fromRows(0, 2).value(0).size(), 4);
        QCOMPARE(fromRows(0, 2).value(1).size(), 4);
        const QList<StandingsRow> ranked = Tabelle_Rechnen(db, kid, 0, 2, known(0, 2));
        QCOMPARE(ranked, readGroupStandings(db, kid, 0) + readGroupStandings(db, kid, 1));
        QCOMPARE(Tabelle_Rechnen(db, kid, 0, 2), ranked);
        QCOMPARE(Tabelle_Rechnen(db, kid, 0, 2, known(0, 2)), ranked);
        // The same with the groups' rows read along with the plan's.
        KnownOfGroups withRows = known(0, 2);
        withRows.rows = readGroupsRows(db, kid, 0, 2);
        QCOMPARE(Tabelle_Rechnen(db, kid, 0, 2, withRows), ranked);
        execute(db, s("UPDATE Spielplan SET gruppe=NULL WHERE KID=:k AND gruppe=1"), {{s("k"), kid}});
        QVERIFY(same());
        QVERIFY(!fromRows(0, 2).contains(1));
    }

    // A group of 4 with 3 entrants and the empty place at draw position 2:
    // the matches against it do not keep the group open, nobody is asked, and
    // "Dritter Gruppe A" gets the third.
    void emptyPlace_data() { addBackendColumn(); addBackendRows(); }
    void emptyPlace()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const int kid = drawnClassWith(db, QStringLiteral("Leer"), {groupPhase(1, 4, 3), knockOut()}, 3,
                                       [](FinishedDraw& draw) { std::swap(draw.phases[0]->groups[0][2], draw.phases[0]->groups[0][3]); });
        QCOMPARE(storedOrder(db, kid, 0), QStringLiteral("AB-C"));
        NoTies resolver;
        QVERIFY(!recordWin(db, kid, {u'C', u'A'}, resolver).groupEnded);
        QVERIFY(!recordWin(db, kid, {u'C', u'B'}, resolver).groupEnded);
        const StandingsOutcome outcome = recordWin(db, kid, {u'A', u'B'}, resolver);
        QVERIFY(outcome.groupEnded);
        QVERIFY(outcome.phaseEnded);
        QVERIFY(!resolver.asked);
        QCOMPARE(storedOrder(db, kid, 0), QStringLiteral("CAB-"));
        QSqlQuery q = execute(db,
                              s("SELECT parentpos1,SID1,spieler1,parentpos2,SID2,spieler2 FROM Spielplan "
                                "WHERE KID=:k AND phase=2 ORDER BY spielnummer"),
                              {{s("k"), kid}});
        QStringList sides;
        while (q.next()) {
            for (int side = 0; side < 2; ++side)
                sides << QStringLiteral("%1:%2 %3").arg(q.value(3 * side).toInt()).arg(q.value(3 * side + 1).toInt()).arg(q.value(3 * side + 2).toString());
        }
        QVERIFY2(sides.contains(QStringLiteral("2:%1 Spieler 001").arg(keyOf(u'B'))), qPrintable(sides.join(u'|')));
        QVERIFY2(sides.contains(QStringLiteral("0:%1 Spieler 002").arg(keyOf(u'C'))), qPrintable(sides.join(u'|')));
        QVERIFY2(sides.contains(QStringLiteral("1:%1 Spieler 000").arg(keyOf(u'A'))), qPrintable(sides.join(u'|')));
    }
};

QTEST_GUILESS_MAIN(TestStandings)
#include "test_standings.moc"
