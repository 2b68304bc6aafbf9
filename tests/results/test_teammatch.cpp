// One team match without its dialog: the line-up choices of a team, restoring
// the stored line-up, storing the games' plan and line-up, and the call-up and
// start of the match with its games -- guarded, atomic, and on two desks.
#include "teamfixture.h"

#include "data/sql.h"
#include "results/teammatch.h"
#include "support/testdatabase.h"

#include <QTest>

// Exercises the team-match functions of results/teammatch.h with Qt Test, first with pure checks
// of line-up choices and set entries, then with database tests that run once per backend row from
// addBackendRows. Each database test opens a TestDatabase, returns early when it is not ready,
// reads the fixture's team class, and loads a match through the local loaded helper before
// planning, calling or starting it. Stored state is checked through gameRows, scalar and
// dumpTables snapshots of Teamspiele and Spielplan, and a refused write must leave those snapshots
// unchanged. The metatype declaration lets TeamRoster serve as a data column type for QFETCH.
Q_DECLARE_METATYPE(bw::TeamRoster)

using namespace bw;
using namespace bw::test;

namespace {

// kMoment is the time handed to every call and start; kStartDay is the fill's start day, which
// game 1's stored day is later compared with.
const QDateTime kMoment(QDate(2026, 6, 7), QTime(10, 15, 0));
const QDate kStartDay(2026, 6, 7);

using Member = std::optional<TeamMemberName>;

// Builds an engaged roster slot from UTF-8 surname and first name; the rosters below use
// std::nullopt for an empty slot.
Member member(const char* nachname, const char* vorname)
{
    return TeamMemberName{QString::fromUtf8(nachname), QString::fromUtf8(vorname)};
}

// Loads match n of class c with the fixture's fill: kStartDay, T2 as the only free table and no
// free umpires, with callUp selecting the call-up view. qFatal aborts the whole run, so callers
// never see an empty optional.
TeamMatch loaded(const QSqlDatabase& db, const TeamClass& c, int n, bool callUp = false)
{
    TeamMatchFill fill;
    fill.startDay = kStartDay;
    fill.callUp = callUp;
    fill.freeTables = {QStringLiteral("T2")};
    std::optional<TeamMatch> match = loadTeamMatch(db, c.kid, n, fill);
    if (!match)
        qFatal("no team match %d", n);
    return *match;
}

// Returns the stored games of match n ordered by game number, one string per game; the
// expectations below read it as fields joined by '|', with NULL for null columns.
QStringList gameRows(const QSqlDatabase& db, const TeamClass& c, int n)
{
    return queryRows(db,
                     QStringLiteral("SELECT nummer,spieler1,spieler2,SID1,SID2,p1,p2,sbez1,sbez2,geplanter_tisch,"
                                    "an_platte,schiri FROM Teamspiele WHERE KID=%1 AND spielnummer=%2 ORDER BY nummer")
                         .arg(c.kid)
                         .arg(n));
}

} // namespace

class TestTeamMatch : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a roster, the items of the four single choices, the preselected text of all
    // six choices, and the items of the two doubles choices. In the first row the reserve Dorn is
    // offered after the three players, the empty fourth slot preselects "", and doubles slots 3
    // and 4 give "Clausen, C. / " with an empty partner. In the second row the two Meiers keep
    // their full first names, Ott has no first name and shows the surname only, and a doubles pair
    // whose only entry is Meier, Jan gives no slash.
    void lineupOfATeam_data()
    {
        QTest::addColumn<TeamRoster>("roster");
        QTest::addColumn<QStringList>("singles");
        QTest::addColumn<QStringList>("preselected"); // choices 1..4, double 1, double 2
        QTest::addColumn<QStringList>("pairs");

        TeamRoster r;
        r.spieler = {member("Abel", "Anna"), member("Bader", "Ben"), member("Clausen", "Carl"), std::nullopt};
        r.reserve = {member("Dorn", "Dana"), std::nullopt};
        r.doppel = {member("Abel", "Anna"), member("Bader", "Ben"), member("Clausen", "Carl"), std::nullopt};
        QTest::newRow("three players and a reserve")
            << r << QStringList{"Abel, A.", "Bader, B.", "Clausen, C.", "Dorn, D."}
            << QStringList{"Abel, A.", "Bader, B.", "Clausen, C.", "", "Abel, A. / Bader, B.", "Clausen, C. / "}
            << QStringList{"Abel, A. / Bader, B.", "Clausen, C. / "};

        TeamRoster namesakes;
        namesakes.spieler = {member("Meier", "Jan"), member("Meier", "Jens"), member("Ott", ""), std::nullopt};
        namesakes.doppel = {std::nullopt, member("Meier", "Jan"), std::nullopt, std::nullopt};
        QTest::newRow("namesakes with their first names, none without")
            << namesakes << QStringList{"Meier, Jan", "Meier, Jens", "Ott"}
            << QStringList{"Meier, Jan", "Meier, Jens", "Ott", "", "Meier, Jan", ""}
            << QStringList{"Meier, Jan"};
    }
    // Choices 0 to 3 are compared with the single items and choices 4 and 5 with the pair items.
    // Without a roster, every choice must have neither items nor text.
    void lineupOfATeam()
    {
        QFETCH(TeamRoster, roster);
        QFETCH(QStringList, singles);
        QFETCH(QStringList, preselected);
        QFETCH(QStringList, pairs);
        const TeamLineup lineup = teamLineup(roster);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(lineup[size_t(i)].items, i < 4 ? singles : pairs);
            QCOMPARE(lineup[size_t(i)].text, preselected[i]);
        }
        for (const LineupChoice& choice : teamLineup(std::nullopt))
            QVERIFY(choice.items.isEmpty() && choice.text.isEmpty());
    }

    // opened is the count that openedSetEntries is expected to return. The offered results give
    // 3+1 = 4 and 0+3 = 3, while a result outside the offered list and an empty result both give
    // 0.
    void setEntriesOfAResult_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("opened");
        QTest::newRow("3:1") << "3:1" << 4;
        QTest::newRow("0:3") << "0:3" << 3;
        QTest::newRow("typed, not offered") << "4:1" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void setEntriesOfAResult()
    {
        QFETCH(QString, result);
        QFETCH(int, opened);
        // The offered results that the typed text is checked against; "4:1" is deliberately
        // absent.
        const QStringList items{"3:2", "3:1", "3:0", "0:3", "1:3", "2:3"};
        QCOMPARE(openedSetEntries(result, items), opened);
    }

    // Storing the games, reloading them, and what is refused.
    void storesAndRestoresTheLineup_data() { addBackendColumn(); addBackendRows(); }
    // Plans one match, checks the stored rows, reloads them, and then checks what planning refuses
    // or writes in special cases.
    void storesAndRestoresTheLineup()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const TeamClass c = teamClass(db);

        TeamMatch match = loaded(db, c, c.match);
        // These fixture expectations follow: four games, named teams, team ids of at least 100,
        // game 3 with 12 on both sides, and tables T1 and T2 offered.
        QCOMPARE(match.games.size(), size_t(4));
        QVERIFY(match.team1.startsWith(QStringLiteral("Team ")) && match.team2.startsWith(QStringLiteral("Team ")));
        QVERIFY(match.mid1 >= 100 && match.mid2 >= 100);
        QCOMPARE(match.games[2].p1, std::optional<int>(12));
        QCOMPARE(match.games[2].p2, std::optional<int>(12));
        QCOMPARE(match.games[0].tische, (QStringList{"T1", "T2"}));
        // No table is planned, so none is chosen for the organiser; a call-up
        // offers the first free one.
        for (const TeamGameEntry& game : match.games)
            QVERIFY(game.tisch.isEmpty());
        // In call-up mode the only free table, T2, is filled into every game.
        for (const TeamGameEntry& game : loaded(db, c, c.match, true).games)
            QCOMPARE(game.tisch, QStringLiteral("T2"));
        // With every table empty, the first game without a valid table is game 1. The result is
        // used like a pointer and is null when all games have valid tables.
        QCOMPARE(match.gameWithoutValidTable()->nummer, 1);
        QCOMPARE(match.games[0].tag, kStartDay);
        QVERIFY(match.games[0].zeit.isEmpty());
        // Every game gets T1 here, so only game 2's own T2 differs in the stored rows.
        for (TeamGameEntry& game : match.games)
            game.tisch = QStringLiteral("T1");

        // Player 3 of team 2 left empty; game 2 at 10:30 at T2.
        match.lineup2[2].text.clear();
        match.games[1].zeit = QStringLiteral("10:30");
        match.games[1].tisch = QStringLiteral("T2");
        match.games[1].schiri = QStringLiteral("Huber, Hans");
        planTeamMatch(db, c.kid, c.match, MatchStage::Open, match.sides, match.gamePlans(), false);
        // Every game carries game 1's texts of the two sides.
        const QString t1 = readTeamGames(db, c.kid, c.match).front().spieler1;
        const QString t2 = readTeamGames(db, c.kid, c.match).front().spieler2;
        const QString pair1 = match.lineup1[5].text, pair2 = match.lineup2[5].text;
        QVERIFY(pair1.contains(QStringLiteral(" / ")));
        // Traced: game 1 has positions 1 and 2, so it stores lineup1[0] and lineup2[1], and game 2
        // has positions 2 and 1, so it stores lineup1[1] and lineup2[0]. Game 3 (12/12) stores the
        // pair texts of choice 5. SID stays -1 and an_platte stays NULL, because planning assigns
        // no table in use.
        QCOMPARE(gameRows(db, c, c.match),
                 (QStringList{
                     QStringLiteral("1|%1|%2|-1|-1|1|2|%3|%4|T1|NULL|NULL")
                         .arg(t1, t2, match.lineup1[0].text, match.lineup2[1].text),
                     QStringLiteral("2|%1|%2|-1|-1|2|1|%3|%4|T2|NULL|Huber, Hans")
                         .arg(t1, t2, match.lineup1[1].text, match.lineup2[0].text),
                     QStringLiteral("3|%1|%2|-1|-1|12|12|%3|%4|T1|NULL|NULL").arg(t1, t2, pair1, pair2),
                     QStringLiteral("4|%1|%2|-1|-1|3|3|%3|NULL|T1|NULL|NULL").arg(t1, t2, match.lineup1[2].text),
                 }));

        // Reloading shows what was stored; team 2's player 3 stays unselected.
        TeamMatch again = loaded(db, c, c.match);
        QCOMPARE(again.lineup1, match.lineup1);
        QCOMPARE(again.lineup2, match.lineup2);
        QCOMPARE(again.games[1].zeit, QStringLiteral("10:30"));
        QCOMPARE(again.games[1].tisch, QStringLiteral("T2"));
        QCOMPARE(again.games[1].schiri, QStringLiteral("Huber, Hans"));

        // A stored text the team no longer offers restores as no selection.
        execute(db, s("UPDATE Teamspiele SET sbez1='Weg, W.' WHERE KID=:k AND spielnummer=:n AND nummer=1"),
                {{s("k"), c.kid}, {s("n"), c.match}});
        QVERIFY(loaded(db, c, c.match).lineup1[0].text.isEmpty());

        // A bad time in game 4 stores nothing and names the game.
        const QStringList before = dumpTables(db, {s("Teamspiele"), s("Spielplan")});
        again.games[1].zeit = QStringLiteral("11:00");
        again.games[3].zeit = QStringLiteral("25:70");
        try {
            planTeamMatch(db, c.kid, c.match, MatchStage::Open, again.sides, again.gamePlans(), false);
            QFAIL("a bad time was stored");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Spiel 4")), qPrintable(e.message()));
        }
        QCOMPARE(dumpTables(db, {s("Teamspiele"), s("Spielplan")}), before);

        // A team still open ("Sieger Spiel 7") is written to every game.
        execute(db,
                s("UPDATE Teamspiele SET MID1=-1,spieler1='Sieger Spiel 7' WHERE KID=:k AND spielnummer=:n "
                  "AND nummer=1"),
                {{s("k"), c.kid}, {s("n"), c.match}});
        TeamMatch open = loaded(db, c, c.match);
        QCOMPARE(open.team1, QStringLiteral("Sieger Spiel 7"));
        for (const LineupChoice& choice : open.lineup1)
            QVERIFY(choice.items.isEmpty());
        planTeamMatch(db, c.kid, c.match, MatchStage::Open, open.sides, open.gamePlans(), false);
        QCOMPARE(scalar(db, s("SELECT COUNT(*) FROM Teamspiele WHERE KID=:k AND spielnummer=:n AND spieler1=:t"),
                        {{s("k"), c.kid}, {s("n"), c.match}, {s("t"), QStringLiteral("Sieger Spiel 7")}})
                     .toInt(),
                 4);
    }

    // The call-up offers free tables and umpires; call and start store the
    // games with their tables and the match row without table and umpire.
    void callsAndStarts_data() { addBackendColumn(); addBackendRows(); }
    // Plans every game at T1 with umpire Huber, then checks the call-up view, the call, clashes
    // over a table, the manual call, and the order of call and start.
    void callsAndStarts()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const TeamClass c = teamClass(db);
        TeamMatch planned = loaded(db, c, c.match);
        for (TeamGameEntry& game : planned.games) {
            game.tisch = QStringLiteral("T1");
            game.schiri = QStringLiteral("Huber, Hans");
        }
        planTeamMatch(db, c.kid, c.match, MatchStage::Open, planned.sides, planned.gamePlans(), false);

        // Planned T1 is taken and Huber busy: T2 and no umpire.
        TeamMatchFill fill;
        fill.startDay = kStartDay;
        fill.callUp = true;
        fill.freeTables = {QStringLiteral("T2")};
        fill.freeUmpires = {QStringLiteral("Abel, Eva")};
        TeamMatch match = *loadTeamMatch(db, c.kid, c.match, fill);
        for (const TeamGameEntry& game : match.games) {
            QCOMPARE(game.tisch, QStringLiteral("T2"));
            QVERIFY(game.schiri.isEmpty());
            QCOMPARE(game.schiris, fill.freeUmpires);
        }
        QVERIFY(!match.gameWithoutValidTable());
        // T9 is not among the offered tables, so game 4 becomes the first game without a valid
        // table.
        match.games[3].tisch = QStringLiteral("T9");
        QCOMPARE(match.gameWithoutValidTable()->nummer, 4);
        // Typed in another letter case and with blanks, an offered table is
        // that table, stored as offered.
        match.games[3].tisch = QStringLiteral(" t2 ");
        QVERIFY(!match.gameWithoutValidTable());
        QCOMPARE(match.gamePlans()[3].plan.tisch, QStringLiteral("T2"));
        match.games[3].tisch = QStringLiteral("T2");

        // After the call, the match row keeps an_platte and schiri empty, while each of the four
        // games stores T2 in an_platte.
        callTeamMatch(db, c.kid, c.match, match.sides, match.gamePlans(), false, kMoment);
        const MatchDialogRow row = *readMatchDialogRow(db, c.kid, c.match);
        QCOMPARE(row.state(), MatchStage::Called);
        QVERIFY(row.anPlatte.isEmpty() && row.schiri.isEmpty());
        QCOMPARE(scalar(db, s("SELECT COUNT(*) FROM Teamspiele WHERE KID=:k AND spielnummer=:n AND an_platte='T2'"),
                        {{s("k"), c.kid}, {s("n"), c.match}})
                     .toInt(),
                 4);

        // The other match cannot be called to T2 now, by hand neither (one
        // game typed " t2 " names the same table); by hand to a table of the
        // hall that is free it can.
        TeamMatch other = loaded(db, c, c.other);
        for (TeamGameEntry& game : other.games)
            game.tisch = QStringLiteral("T9");
        const QStringList before = dumpTables(db, {s("Teamspiele"), s("Spielplan")});
        // Both spellings of T2 are tried both automatically and by hand, which makes four
        // attempts. Each one must throw ResourceBusy naming c.match, and each one must leave the
        // snapshot unchanged.
        for (const QString& typed : {s("T2"), s(" t2 ")}) {
            other.games[1].tisch = typed;
            for (const bool byHand : {false, true}) {
                try {
                    callTeamMatch(db, c.kid, c.other, other.sides, other.gamePlans(), byHand, kMoment);
                    QFAIL("not refused");
                } catch (const ResourceBusy& e) {
                    // The table named as the match that holds it stores it.
                    QCOMPARE(e.message(), s("Tisch T2 ist inzwischen mit Spiel %1 belegt.").arg(c.match));
                }
                QCOMPARE(dumpTables(db, {s("Teamspiele"), s("Spielplan")}), before);
            }
        }
        other.games[1].tisch = QStringLiteral("T9");
        // A manual call to a free table succeeds and marks the match row manuell.
        callTeamMatch(db, c.kid, c.other, other.sides, other.gamePlans(), true, kMoment);
        QVERIFY(readMatchDialogRow(db, c.kid, c.other)->manuell);

        // A second call or a start of a match not called is refused.
        QVERIFY_THROWS_EXCEPTION(MatchConflict, callTeamMatch(db, c.kid, c.match, match.sides, match.gamePlans(), false, kMoment));
        const CallAsRead called = *readCallAsRead(db, c.kid, c.match);
        // The start moves the match to Running. After that, a second start and a plan that expects
        // the Open stage are both refused with MatchConflict.
        startTeamMatch(db, c.kid, c.match, match.sides, match.gamePlans(), kMoment, called);
        QCOMPARE(readMatchDialogRow(db, c.kid, c.match)->state(), MatchStage::Running);
        QVERIFY_THROWS_EXCEPTION(MatchConflict,
                                 startTeamMatch(db, c.kid, c.match, match.sides, match.gamePlans(), kMoment, called));
        QVERIFY_THROWS_EXCEPTION(MatchConflict,
                                 planTeamMatch(db, c.kid, c.match, MatchStage::Open, match.sides, match.gamePlans(), false));
    }

    void twoDesksCallOneMatch_data() { addBackendColumn(); addBackendRows(); }
    // desk2 is a second connection from tdb.open(), and both desks load the match before either of
    // them calls it. After desk1's call, desk2's call from its older view, even with other tables,
    // must fail with kMatchChanged and leave desk1's snapshot as it was.
    void twoDesksCallOneMatch()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase desk1 = tdb.db();
        const QSqlDatabase desk2 = tdb.open();
        const TeamClass c = teamClass(desk1);
        const TeamMatch seen1 = loaded(desk1, c, c.match);
        TeamMatch seen2 = loaded(desk2, c, c.match);
        for (TeamGameEntry& game : seen2.games)
            game.tisch = QStringLiteral("T2");
        callTeamMatch(desk1, c.kid, c.match, seen1.sides, seen1.gamePlans(), false, kMoment);
        const QStringList before = dumpTables(desk1, {s("Teamspiele"), s("Spielplan")});
        try {
            callTeamMatch(desk2, c.kid, c.match, seen2.sides, seen2.gamePlans(), false, kMoment);
            QFAIL("the second call-up was stored");
        } catch (const MatchConflict& e) {
            QCOMPARE(e.message(), kMatchChanged);
        }
        QCOMPARE(dumpTables(desk1, {s("Teamspiele"), s("Spielplan")}), before);
    }

    void atomic_data() { addBackendColumn(); addBackendRows(); }
    // Hands plan, call and start in that order to checkAtomic, whose returned text must be empty.
    // The start's lambda reads the call-as-read only when it runs, so it sees the state the
    // earlier checks left.
    void atomic()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const TeamClass c = teamClass(db);
        const TeamMatch shown = loaded(db, c, c.match);
        const std::vector<TeamGamePlan> plans = shown.gamePlans();
        QString failure = checkAtomic(
            db, [&] { planTeamMatch(db, c.kid, c.match, MatchStage::Open, shown.sides, plans, false); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = checkAtomic(db, [&] { callTeamMatch(db, c.kid, c.match, shown.sides, plans, false, kMoment); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = checkAtomic(db, [&] {
            startTeamMatch(db, c.kid, c.match, shown.sides, plans, kMoment, *readCallAsRead(db, c.kid, c.match));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Runs the tests without a GUI application. The included moc file supplies the meta-object code
// that the Q_OBJECT class in this .cpp needs.
QTEST_GUILESS_MAIN(TestTeamMatch)
#include "test_teammatch.moc"
