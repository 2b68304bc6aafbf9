// What the plan panel reads, on both backends: klasseninfos by the load rules,
// the result dialogs' set-up, the plan reads of a class drawn for real, and the
// group plan built from them.
#include "planfixture.h"

#include "data/planrecords.h"
#include "data/planviewrecords.h"
#include "data/standingsrecords.h"
#include "data/sql.h"
#include "plans/groupplanlayout.h"
#include "plans/plansession.h"
#include "support/testdatabase.h"

#include <QTest>

using namespace bw;
using namespace bw::test;

// Each test that reads the database runs once per backend row and returns without failing when
// that backend's test database is not ready, so a missing server skips its rows rather than
// failing them.
class TestPlanInfos : public QObject {
    Q_OBJECT
private slots:
    void resultItems_data()
    {
        QTest::addColumn<int>("saetze");
        QTest::addColumn<QStringList>("items");
        // With three sets to win, the loser takes zero to two sets, so six items: the first side's
        // wins from the closest, 3:2, to 3:0, then the mirror losses from 0:3 back to 2:3.
        QTest::newRow("3 sets") << 3 << QStringList{"3:2", "3:1", "3:0", "0:3", "1:3", "2:3"};
        QTest::newRow("1 set") << 1 << QStringList{"1:0", "0:1"};
        // Zero sets gives an empty list rather than an error, which the class without sets below
        // relies on.
        QTest::newRow("none") << 0 << QStringList{};
    }
    void resultItems()
    {
        QFETCH(int, saetze);
        QFETCH(QStringList, items);
        QCOMPARE(setResultItems(saetze), items);
    }

    void teamItemsAndCaptions()
    {
        // The captions number the game by the first argument; side codes 11 and 12 show as D1 and
        // D2, while 1 and 2 show as A1 and B2, the same mapping the team class below expects.
        QCOMPARE(teamResultItems(3), (QStringList{"3:0", "2:0", "2:1", "1:0", "1:2", "0:1", "0:2", "0:3"}));
        QCOMPARE(teamResultItems(0), QStringList{});
        QCOMPARE(teamGameCaption(9, 11, 12), QStringLiteral("Spiel 9: D1 - D2"));
        QCOMPARE(teamGameCaption(1, 1, 2), QStringLiteral("Spiel 1: A1 - B2"));
    }

    // One row per backend, both columns and rows added by the fixture helpers.
    void loadRules_data() { addBackendColumn(); addBackendRows(); }
    void loadRules()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const QDate firstDay(2026, 6, 6);

        // A class without settings row, sets and start day.
        ClassRecord record;
        record.kbezeichnung = QStringLiteral("Ohne");
        const int bare = insertClass(db, kPlanTid, record, {}, {});
        // Nulling sets, start day and time after the insert makes the loader fall back: -1 for
        // every phase value, 0 sets, the given first day as start day and an invalid time.
        execute(db, s("UPDATE Turnierklassen SET saetze=NULL, atag=NULL, uhrzeit=NULL WHERE KID=:k"), {{s("k"), bare}});
        const gruppeninfos none = loadKlasseninfos(db, bare, firstDay);
        for (int p = 1; p <= 3; ++p) {
            QCOMPARE(none.spielsystem(p), -1);
            QCOMPARE(none.gruppenanzahl(p), -1);
            QCOMPARE(none.teilnehmer(p), -1);
        }
        QCOMPARE(none.besten1, -1);
        QCOMPARE(none.bestplazierten3, -1);
        QCOMPARE(none.saetze, 0);
        QCOMPARE(none.atag.date(), firstDay);
        QVERIFY(!none.uhrzeit.isValid());
        // Zero sets yields no set entries and no result items, matching setResultItems(0).
        const ResultDialogSetup noSets = loadResultDialogSetup(db, bare, none);
        QCOMPARE(noSets.setEntries, 0);
        QVERIFY(noSets.ergebnisItems.isEmpty());

        // A drawn class of 3 sets in groups, then knock-out.
        ClassRecord played;
        played.saetze = 3;
        played.atag = QDate(2026, 6, 7);
        const int kid = drawnClass(db, QStringLiteral("U18 (m)"), {groupPhase(2, 4, 2), knockOut()}, 8,
                                   ClassKind::Einzel, played);
        const gruppeninfos infos = loadKlasseninfos(db, kid, firstDay);
        // The group and knock-out settings read back as 0 and 1, and the absent third phase as -1,
        // as every phase of the bare class did.
        QCOMPARE(infos.phase1, 0);
        QCOMPARE(infos.phase2, 1);
        QCOMPARE(infos.phase3, -1);
        QCOMPARE(infos.gruppenanzahl1, 2);
        QCOMPARE(infos.teilnehmer1, 4);
        QCOMPARE(infos.besten1, 2);
        QCOMPARE(infos.atag.date(), QDate(2026, 6, 7));
        QCOMPARE(infos.plattenbez, QStringLiteral("Tisch"));
        // Phase 2's group offset equals the two groups of phase 1.
        QCOMPARE(infos.gruppenOffset(2), 2);
        const ResultDialogSetup setup = loadResultDialogSetup(db, kid, infos);
        // Three sets to win means at most five sets, 3 + 2, hence five set entries.
        QCOMPARE(setup.setEntries, 5);
        QCOMPARE(setup.ergebnisItems, setResultItems(3));

        // A team class of three games, one of them a doubles game.
        TeamFormat format;
        format.spieler = 3;
        // Game i pairs a[i] with b[i]: 1 against 2, 11 against 12, shown as D1 - D2 for the
        // doubles game, and 2 against 1.
        format.a = {1, 11, 2};
        format.b = {2, 12, 1};
        ClassRecord teamRecord;
        teamRecord.system = ClassKind::Team;
        teamRecord.kbezeichnung = QStringLiteral("Teams");
        const int team = insertClass(db, kPlanTid, teamRecord, {}, format);
        const ResultDialogSetup teamSetup = loadResultDialogSetup(db, team, loadKlasseninfos(db, team, firstDay));
        // One game per pair of entries in a and b, so three.
        QCOMPARE(teamSetup.teamGames, 3);
        QCOMPARE(teamSetup.teamPlayers, 3);
        QCOMPARE(teamSetup.teamResultItems, teamResultItems(3));
        QCOMPARE(teamSetup.gameCaptions,
                 (QStringList{"Spiel 1: A1 - B2", "Spiel 2: D1 - D2", "Spiel 3: A2 - B1"}));
    }

    // The reads of a drawn class feed the group plan: every group match has its
    // cell, the pools hold the group's entrants and tables, the class starts
    // once a match is called.
    void drawnClassPlan_data() { addBackendColumn(); addBackendRows(); }
    void drawnClassPlan()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        const int kid = drawnClass(db, QStringLiteral("Herren"), {groupPhase(4, 4, 2), groupPhase(2, 4, 2)}, 16);
        const QList<PlanMatchRow> matches = readPlanMatches(db, kid);
        QVERIFY(!matches.isEmpty());
        // Strictly increasing numbers: the matches come sorted, and no match number is read twice.
        for (int i = 1; i < matches.size(); ++i)
            QVERIFY(matches[i - 1].spielnummer < matches[i].spielnummer);

        // The one read of the pages gives what the reads of each part give.
        const PlanClassRows rows = readPlanClassRows(db, kid, {1, 2});
        QCOMPARE(rows.groupTables, readGroupTableNames(db, kid));
        QCOMPARE(rows.referees, readPlanReferees(db, kid));
        // Asking only for phase 2 leaves phase 1's places out of the result.
        QVERIFY(!readPlanClassRows(db, kid, {2}).places.contains(1));

        const gruppeninfos infos = loadKlasseninfos(db, kid, QDate(2026, 6, 6));
        // Read with the match rows at once the same, and the standings rows of
        // the groups given, for their ranking.
        const PlanView view = readPlanView(db, kid, {{1, infos.gruppenOffset(1), 4}, {2, infos.gruppenOffset(2), 0}});
        QCOMPARE(view.matches, matches);
        QCOMPARE(view.rows.places, rows.places);
        QCOMPARE(view.rows.groupTables, rows.groupTables);
        QCOMPARE(view.rows.referees, rows.referees);
        QCOMPARE(view.rows.groupsStandings.keys(), QList<int>{1});
        QCOMPARE(view.rows.groupsStandings.value(1).size(), 4);
        QCOMPARE(view.rows.groupsStandings.value(1), readGroupsRows(db, kid, infos.gruppenOffset(1), 4));
        QVERIFY(readPlanView(db, kid, {{2, infos.gruppenOffset(2), 0}}).rows.groupsStandings.isEmpty());
        // Each phase's matrix layout is built from the separate reads, then checked for icons,
        // pools and headings.
        for (int phase : {1, 2}) {
            QCOMPARE(rows.places.value(phase), readPlanPlaces(db, kid, phase));
            plan::GroupPlanInput in;
            in.phase = phase;
            in.firstGroup = infos.gruppenOffset(phase);
            in.groups = infos.gruppenanzahl(phase);
            in.places = infos.teilnehmer(phase);
            in.kind = plan::GroupLayoutKind::Matrix;
            in.placeRows = readPlanPlaces(db, kid, phase);
            in.standingRows = readPlanStandings(db, kid, phase);
            in.matches = matches;
            in.tables = readGroupTableNames(db, kid);
            const plan::GroupPlan plan = plan::gruppenplanLayout(in);
            int icons = 0;
            for (const plan::ControlSpec& spec : plan.layout.controls)
                icons += spec.kind == plan::ControlKind::StatusIcon ? 1 : 0;
            int phaseMatches = 0;
            for (const PlanMatchRow& m : matches)
                phaseMatches += m.phase == phase ? 1 : 0;
            // The matrix layout gives every match of the phase exactly two status icons.
            QCOMPARE(icons, 2 * phaseMatches);
            QCOMPARE(plan.pools.first().first, QStringLiteral("sliste%1").arg(in.firstGroup));
            if (phase == 1) {
                // In phase 1 the first pool has four entries and the second two.
                QCOMPARE(plan.pools[0].second.size(), 4);
                QCOMPARE(plan.pools[1].second.size(), 2);
            } else {
                // Phase 2's heading above the grid reads Gruppe E, its letters continuing after
                // phase 1's four groups.
                QCOMPARE(plan.layout.textsAt(QPoint(plan::L, plan::A - 20)), QStringList{"Gruppe E"});
            }
        }

        // Nothing is called yet; setting in_planung on match 3 alone makes the class count as
        // started and lists that match as Called among phase 1's worked matches, while phase 2
        // still has none.
        QVERIFY(!classHasStarted(db, kid));
        QVERIFY(readWorkedMatches(db, kid, 1).isEmpty());
        execute(db, s("UPDATE Spielplan SET in_planung=1 WHERE KID=:k AND spielnummer=3"), {{s("k"), kid}});
        QVERIFY(classHasStarted(db, kid));
        const QList<WorkedMatch> worked = readWorkedMatches(db, kid, 1);
        QCOMPARE(worked.size(), 1);
        QCOMPARE(worked[0].spielnummer, 3);
        QCOMPARE(worked[0].work, MatchWork::Called);
        QVERIFY(readWorkedMatches(db, kid, 2).isEmpty());
    }

    void referees_data() { addBackendColumn(); addBackendRows(); }
    void referees()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Three referees for class 5, of whom Fort is not registered, sangemeldet 0.
        insertRow(db, s("Schiri"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), 2}, {s("snname"), s("Zorn")},
                                    {s("svname"), s("Anna")}, {s("sangemeldet"), 1}});
        insertRow(db, s("Schiri"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), 3}, {s("snname"), s("Abel")},
                                    {s("svname"), s("Ben")}, {s("sangemeldet"), 1}});
        insertRow(db, s("Schiri"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), 4}, {s("snname"), s("Fort")},
                                    {s("svname"), s("Carl")}, {s("sangemeldet"), 0}});
        for (int id : {2, 3, 4})
            insertRow(db, s("Schiri_im_turnier"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), id}, {s("KID"), 5}});
        // Only registered referees are read, ordered by surname, so Abel comes before Zorn and
        // Fort is dropped.
        QCOMPARE(readPlanReferees(db, 5), (QList<PlanReferee>{{3, "Abel", "Ben"}, {2, "Zorn", "Anna"}}));

        // The pages' one read orders them the same, also by first name, by
        // key, and with a Null name where the backend puts it; with the
        // tables of groups and of none.
        const auto referee = [&](int id, const QVariant& surname, const QString& name) {
            insertRow(db, s("Schiri"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), id}, {s("snname"), surname},
                                        {s("svname"), name}, {s("sangemeldet"), 1}});
            insertRow(db, s("Schiri_im_turnier"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), id}, {s("KID"), 5}});
        };
        referee(7, s("Abel"), s("Ada"));
        referee(6, s("Abel"), s("Ben"));
        // A Null surname, whose place in the order depends on the backend, so the order is only
        // compared with the separate read, never with a fixed list.
        referee(8, QVariant(QMetaType(QMetaType::QString)), s("Udo"));
        // Two tables for group 0, one for group 1, and one with a Null GID, marked by -9.
        for (const auto& [gid, table] : {std::pair{0, "Tisch 10"}, {0, "Tisch 2"}, {1, "Tisch 2"}, {-9, "Tisch 1"}})
            insertRow(db, s("Platten"), {{s("KID"), 5}, {s("GID"), gid == -9 ? QVariant() : QVariant(gid)},
                                         {s("platte"), s(table)}, {s("phase"), 1}});
        const PlanClassRows rows = readPlanClassRows(db, 5, {});
        QCOMPARE(rows.referees, readPlanReferees(db, 5));
        // Five registered referees in all: ids 2, 3, 6, 7 and 8.
        QCOMPARE(rows.referees.size(), 5);
        QCOMPARE(rows.groupTables, readGroupTableNames(db, 5));
        // Group 0's tables come in natural order, Tisch 2 before Tisch 10, not plain text order,
        // in which Tisch 10 would come first.
        QCOMPARE(rows.groupTables.value(0), (QStringList{"Tisch 2", "Tisch 10"}));
        // An empty phase list yields no places.
        QVERIFY(rows.places.isEmpty());
    }
};

// No widget is built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPlanInfos)
#include "test_planinfos.moc"
