// Doubles partners on both backends: symmetric pairs, taking a partner over
// from a third player (asked first), a partner not entered in the class, team
// names kept, the partner candidates, one transaction; and the dialog.
#include "controls/uibuttons.h"
#include "data/partnerrecords.h"
#include "data/sql.h"
#include "draw/tdoppelauswahl.h"
#include "peoplefixtures.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// "KID|SID|partner|team" of every pair row, sorted.
QStringList pairs(const QSqlDatabase& db)
{
    // section(…, 1) keeps everything from the second field on, so the first field of each dumped
    // line is dropped and the rest compares directly with the expected strings of the tests below.
    QStringList rows;
    for (const QString& line : dumpTables(db, {s("Doppelpartner")}))
        rows << line.section(QLatin1Char('|'), 1);
    return rows;
}

// Class 1 doubles with players 1..4 entered; 3 and 4 are a pair.
void seedDoubles(const QSqlDatabase& db)
{
    // Class 2 is a team class used by teamRowsKeepTheirName; seedDoubles itself enters nobody
    // there.
    seedClass(db, 1, 1, s("D"), ClassKind::Doppel);
    seedClass(db, 1, 2, s("T"), ClassKind::Team);
    // Player 5 is created but, unlike 1 to 4, never entered in class 1, which the "partner not
    // entered" case and candidates rely on.
    for (int sid = 1; sid <= 5; ++sid) {
        seedPlayer(db, 1, sid, s("P%1").arg(sid), s("v"));
        if (sid <= 4)
            seedEntry(db, 1, 1, sid);
    }
    // A pair is two rows, one per direction, so the expected dumps list both 1|3|4 and 1|4|3.
    seedPair(db, 1, 3, 4);
    seedPair(db, 1, 4, 3);
}

} // namespace

class TestPartners : public QObject {
    Q_OBJECT
private slots:
    void store_data()
    {
        addBackendColumn();
        // Each element is one storePartners call for player 1 in class 1, applied in order; 0
        // stands for no partner, as the "no partner" row shows with a <null> partner.
        QTest::addColumn<QList<int>>("partners"); // class 1's partner of player 1, per call
        QTest::addColumn<bool>("takeOver");
        QTest::addColumn<QStringList>("expected");
        const QStringList pair34{s("1|3|4|<null>"), s("1|4|3|<null>")};
        // In "partner taken over", player 1 asks for 3 while 3 and 4 are paired; with (1, 3)
        // allowed, 1 and 3 point at each other and 4 keeps a row with a null partner. Without it
        // ("partner taken, kept") player 1 stays unpaired and 3|4 is untouched. "partner changed"
        // stores 2 then 0, so 1 and 2 both end with null partners.
        const QList<std::tuple<const char*, QList<int>, bool, QStringList>> cases{
            {"free partner", {2}, false, QStringList{s("1|1|2|<null>"), s("1|2|1|<null>")} + pair34},
            {"saved twice", {2, 2}, false, QStringList{s("1|1|2|<null>"), s("1|2|1|<null>")} + pair34},
            {"no partner", {0}, false, QStringList{s("1|1|<null>|<null>")} + pair34},
            {"partner taken, kept", {3}, false, QStringList{s("1|1|<null>|<null>")} + pair34},
            {"partner taken over", {3}, true,
             QStringList{s("1|1|3|<null>"), s("1|3|1|<null>"), s("1|4|<null>|<null>")}},
            {"partner not entered", {5}, false, QStringList{s("1|1|<null>|<null>")} + pair34},
            {"partner changed", {2, 0}, false,
             QStringList{s("1|1|<null>|<null>"), s("1|2|<null>|<null>")} + pair34},
        };
        // Every case runs once per backend; the row name joins backend and label, e.g. "sqlite
        // free partner".
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const auto& [label, partners, takeOver, expected] : cases)
                QTest::newRow(qPrintable(s(name) + s(" ") + s(label))) << backend << partners << takeOver << expected;
        }
    }
    void store()
    {
        QFETCH(Backend, backend);
        QFETCH(QList<int>, partners);
        QFETCH(bool, takeOver);
        QFETCH(QStringList, expected);
        TestDatabase tdb(backend);
        // A backend whose database cannot be opened ends the row early without failing.
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedDoubles(db);
        for (int p : partners) {
            const QList<PartnerLine> lines{{1, p}};
            // The allowed set holds (class, partner) pairs the user agreed to take over; left
            // empty, a partner already paired elsewhere is refused.
            QSet<std::pair<int, int>> allowed;
            if (takeOver)
                allowed.insert({1, p});
            storePartners(db, 1, lines, allowed);
        }
        QStringList got = pairs(db);
        // pairs returns sorted rows, so the expected list is sorted the same way before comparing.
        expected.sort();
        QCOMPARE(got, expected);
    }

    void conflictsAreReported()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        seedDoubles(db);
        // Only the line asking for 3 conflicts, since 3 is paired with 4, while 2 is free; a
        // conflict carries class, wanted partner, current partner and both display names.
        QCOMPARE(partnerConflicts(db, 1, {{1, 3}, {1, 2}}), (QList<PartnerConflict>{{1, 3, 4, s("v P3"), s("v P4")}}));
        // Player 4 asking for 3 is no conflict because 3 already names him.
        QVERIFY(partnerConflicts(db, 4, {{1, 3}}).isEmpty()); // his own partner
    }

    // The team name of a team row stays; rows of classes no longer named go,
    // and nobody names the player as partner any more.
    void teamRowsKeepTheirName()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        seedDoubles(db);
        // Player 1 joins team class 2 with a team name and no partner.
        seedEntry(db, 1, 2, 1);
        seedPair(db, 2, 1, nullInt(), s("Die Füchse"));
        // A line with partner 0 for the team class leaves the team name in place, as the next
        // check shows.
        storePartners(db, 1, {{2, 0}}, {});
        QVERIFY(pairs(db).contains(s("2|1|<null>|Die Füchse")));
        // Storing no lines for player 3 removes his class-1 row and clears 4's partner, while the
        // team row stays.
        storePartners(db, 3, {}, {});
        QCOMPARE(pairs(db), (QStringList{s("1|4|<null>|<null>"), s("2|1|<null>|Die Füchse")}));
    }

    void failureLeavesTheRowsAsTheyWere_data() { addBackendColumn(); addBackendRows(); }
    void failureLeavesTheRowsAsTheyWere()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedDoubles(db);
        // Player 1 already has a row, so storing touches existing rows before reaching the INSERT
        // that is made to fail.
        seedPair(db, 1, 1, nullInt());
        breakStatementsOn(db, s("Doppelpartner"), s("INSERT"));
        const QStringList before = dumpTables(db);
        // The INSERT fails after earlier statements ran; the unchanged dump shows they were rolled
        // back with it.
        QVERIFY_THROWS_EXCEPTION(DbError, storePartners(db, 1, {{1, 3}}, {{1, 3}}));
        QCOMPARE(dumpTables(db), before);
    }

    void candidates()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        seedDoubles(db);
        // Player 2 gets a row with no partner; for player 1 in class 1 only 2 comes back, since 3
        // and 4 are paired and 5 is not entered.
        seedPair(db, 1, 2, nullInt());
        QCOMPARE(partnerCandidates(db, 1, 1, false, true, false), (QList<int>{2}));
        seedClass(db, 1, 7, s("M"), ClassKind::Mixed);
        // Players 10 and 11 are seeded with the last flag false, unlike 1 and 2; the lists below
        // split along it: player 1 is offered 10 and 11, player 10 is offered 1 and 2.
        seedPlayer(db, 1, 10, s("Frau"), s("A"), s("TTC"), nullInt(), false);
        seedPlayer(db, 1, 11, s("Frau"), s("B"), s("TTC"), nullInt(), false);
        for (int sid : {1, 2, 10, 11})
            seedEntry(db, 1, 7, sid);
        // 11 is paired with 2, yet the next call still lists 11 for player 1.
        seedPair(db, 7, 2, 11);
        seedPair(db, 7, 11, 2);
        QCOMPARE(partnerCandidates(db, 7, 1, true, true, false), (QList<int>{10, 11})); // paired ones too
        QCOMPARE(partnerCandidates(db, 7, 10, true, false, true), (QList<int>{1, 2}));
        QVERIFY(partnerCandidates(db, 7, 1, true, false, false).isEmpty());
    }

    void dialog()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        seedDoubles(db);
        // Player 1 starts with a row and no partner.
        seedPair(db, 1, 1, nullInt());
        FakePrompter prompter;
        TDoppelauswahl dialog(nullptr, prompter, [&] { return db; });
        dialog.request = {1, 1, true, false, {{1, s("P1, v")}, {2, s("P2, v")}, {3, s("P3, v")}, {4, s("P4, v")}}};
        dialog.doppelklasse->setText(s("Doppel - D:"));
        dialog.show();
        QStringList offered;
        for (int i = 0; i < dialog.doppelcombo->count(); ++i)
            offered << dialog.doppelcombo->itemText(i);
        // The empty first entry means no partner; only 2 is offered, as 3 and 4 are paired and 1
        // is the player himself.
        QCOMPARE(offered, (QStringList{QString(), s("P2, v")}));
        QSignalSpy chosen(&dialog, &TDoppelauswahl::partnerChosen);
        dialog.doppelcombo->setCurrentIndex(1);
        // Back from another program: the unconfirmed choice stays.
        QEvent deactivate(QEvent::WindowDeactivate);
        // Deactivating and reactivating the window must not reset the combo to the stored partner.
        QCoreApplication::sendEvent(&dialog, &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&dialog, &activate);
        QCOMPARE(dialog.doppelcombo->currentIndex(), 1);
        click(dialog.OK);
        QCOMPARE(chosen.size(), 1);
        // The signal carries class, partner key and the line text: the class label, a space, then
        // the chosen name.
        QCOMPARE(chosen.first(), (QVariantList{1, 2, s("Doppel - D: P2, v")}));
        QVERIFY(!dialog.isVisible());

        // Storing asks before the player takes a partner away from another.
        // The question names the players, never their keys.
        prompter.expectLoss(PromptKind::Question, s("v P3 spielt schon mit v P4 .Tauschen?"), PromptAnswer::No);
        // Answered No, player 1 keeps no partner and the 3|4 pair stays.
        dialog.partnercheck(db, 1, {{1, 3}});
        QVERIFY(prompter.verify());
        QVERIFY(pairs(db).contains(s("1|1|<null>|<null>")));
        prompter.expectLoss(PromptKind::Question, s("v P3 spielt schon mit v P4 .Tauschen?"), PromptAnswer::Yes);
        // Answered Yes, 1 and 3 are paired and 4 is left with a null partner.
        dialog.partnercheck(db, 1, {{1, 3}});
        QVERIFY(prompter.verify());
        QVERIFY(pairs(db).contains(s("1|1|3|<null>")));
        QVERIFY(pairs(db).contains(s("1|4|<null>|<null>")));
    }
};

QTEST_MAIN(TestPartners)
#include "test_partners.moc"
