// The placement matches: the rules without widgets (rows and match numbers of a
// count, the candidates, what a dropped candidate stores), and the page on
// classes drawn for real on both backends: the count shown and changed (with
// the question before played placement matches are lost, atomic, no games left
// behind in a team class), the drops onto slots and back onto the list, the
// slots that do not change, writes refused when another desk changed the
// match or its slots since the page showed them, and no entrant on both sides
// of a match.
#include "planfixture.h"

#include "data/matchdialogrecords.h"
#include "data/matchstaterecords.h"
#include "data/placementrecords.h"
#include "data/sql.h"
#include "platform/apperror.h"
#include "plans/placement.h"
#include "plans/matchstates.h"
#include "plans/placementpage.h"
#include "plans/plancanvas.h"
#include "plans/planpanel.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

using namespace bw;
using namespace bw::plan;
using namespace bw::test;

namespace {

// Builds the placement page wired as the plan wires it: the test database, a fake prompter that
// expects and answers questions, a panel, and a page holding pointers to the panel and the
// prompter. Members are built in declaration order, so tdb, prompter and panel exist before page
// takes their addresses. Keep that order if members are added or moved.
struct PageFixture {
    explicit PageFixture(Backend backend) : tdb(backend) {}
    TestDatabase tdb;
    FakePrompter prompter;
    PlanPanel panel{nullptr};
    // The page gets a lambda that returns the fixture's connection, not a connection of its own;
    // the last argument is passed as null.
    PlacementPage page{&panel, &prompter, [this] { return tdb.db(); }, nullptr};
    // Resource pools that the page fills on each show; show clears them first, so a test sees only
    // what the last show put in.
    ResourcePools pools;
    // Class id of the page last shown, 0 until show is called. Every fixture query and update
    // binds it as :k.
    int kid = 0;

    QSqlDatabase db() { return tdb.db(); }
    // Shows class k the way the plan does. kid is set first because every helper below queries by
    // it, and the pools are emptied before the page refills them. Class infos are loaded for one
    // fixed day. Tests call this again to rebuild the page after any change, as the plan would.
    void show(int k)
    {
        kid = k;
        pools.clear();
        page.platzierungsspiele(kid, loadKlasseninfos(db(), kid, QDate(2026, 6, 6)), pools);
    }
    // Slot labels are named platz<side><row> and captions text<row>, all direct children of the
    // scroll box's content widget. Returns null when no label has that name, and rowCaptions
    // relies on that to stop.
    QLabel* label(const QString& name) const
    {
        return panel.sp_ScrollBox4->widget()->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    }
    // Status icons are named status<match number> and sit beside the labels; a null result means
    // the page drew no icon for that match.
    PlanIcon* icon(const QString& name) const
    {
        return panel.sp_ScrollBox4->widget()->findChild<PlanIcon*>(name, Qt::FindDirectChildrenOnly);
    }
    // Reads text1, text2 and onward until the first missing label, so the list holds one caption
    // per placement row drawn; a gap in the numbering would end it early.
    QStringList rowCaptions() const
    {
        QStringList captions;
        for (int k = 1; label(QStringLiteral("text%1").arg(k)); ++k)
            captions << label(QStringLiteral("text%1").arg(k))->text();
        return captions;
    }
    // Types the count into the editable box and calls the change handler directly, without relying
    // on the box's signals. An out-of-range count such as 17 writes nothing (groupClass).
    void choose(const QString& count)
    {
        page.countBox()->setEditText(count);
        page.anzahlchange();
    }
    // Phase-4 rows as "spielnummer:platz".
    QStringList placementRows()
    {
        // Ordered by match number, so an eight-entrant knock-out with count 6 reads "8:3", "9:5".
        QStringList rows;
        QSqlQuery q = execute(db(), s("SELECT spielnummer, platz FROM Spielplan WHERE KID=:k AND phase=4 ORDER BY spielnummer"),
                              {{s("k"), kid}});
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return rows;
    }
    // The stored side of a match: "id|text|parentspiel|parentGID|parentpos".
    QString side(int spielnummer, int side)
    {
        // The side number is pasted into the column names, so side 2 reads SID2, spieler2,
        // parentspiel2 and so on. An unknown match gives "none", an empty slot "-1||-1|-1|-1", and
        // a pending winner of match 5 "-1|Sieger Spiel 5|5|-1|-1".
        QSqlQuery q = execute(db(),
                              QStringLiteral("SELECT SID%1, spieler%1, parentspiel%1, parentGID%1, parentpos%1 FROM Spielplan "
                                             "WHERE KID=:k AND spielnummer=:n")
                                  .arg(side),
                              {{s("k"), kid}, {s("n"), spielnummer}});
        if (!q.next())
            return QStringLiteral("none");
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toString())
            .arg(q.value(2).toInt())
            .arg(q.value(3).toInt())
            .arg(q.value(4).toInt());
    }
    // Runs a statement as another desk would, straight on the database, so the page's view goes
    // stale. The statement finds the class through :k.
    void update(const QString& sql) { execute(db(), sql, {{s("k"), kid}}); }
    // The status icon of match n shows `tag`, as the plan panel sets it.
    void showState(int n, int tag)
    {
        // This search is recursive and dereferences its result, so match n must have a status icon
        // on the page shown. Setting kBeendet makes the page treat the match as finished, as
        // knockOutClass does for match 9.
        panel.sp_ScrollBox4->widget()->findChild<PlanIcon*>(QStringLiteral("status%1").arg(n))->Tag = tag;
    }
    // The placement matches as stored, as the page shows them after a fill.
    QMap<int, PlacementSlots> storedSlots()
    {
        // Keyed by match number. Tests pass this map to changePlacementCount as the slots the page
        // showed, together with the change that was asked about.
        QMap<int, PlacementSlots> stored;
        for (const PlacementMatchRow& row : readPlacementMatches(db(), kid))
            stored.insert(row.spielnummer, slotsOf(row));
        return stored;
    }
};

} // namespace

// Each private slot is a Qt Test case. The ones with a _data twin run once per backend row and
// return early when that backend's database is not ready, so a missing server skips them and does
// not fail them.
class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void rowsAndMatches()
    {
        // Two class shapes. The bool marks a knock-out, and the int is the last match before the
        // placement matches: 7 for the knock-out, 12 for the groups.
        const PlacementClass knockOut{true, 7};
        const PlacementClass groups{false, 12};
        // One row per odd place up to the count. Counts 3 and 4 both need places 1 and 3, so two
        // rows; count 0 needs none.
        QCOMPARE(placementRows(0), 0);
        QCOMPARE(placementRows(3), 2);
        QCOMPARE(placementRows(4), 2);
        // With nothing stored, a knock-out shows 2, since its final already decides place 1, while
        // a group class shows 0 and leaves the box empty. Any stored count is shown as it is.
        QCOMPARE(knockOut.shownCount(0), 2);
        QCOMPARE(groups.shownCount(0), 0);
        QCOMPARE(groups.shownCount(3), 3);
        // Row 1 of a knock-out is the final itself, match 7, and it is fixed. In a group class row
        // 1 is a new match, 13, right after the last group match, and it can change.
        QCOMPARE(knockOut.rowMatch(1), 7);
        QVERIFY(knockOut.fixedRow(1));
        QVERIFY(!groups.fixedRow(1));
        QCOMPARE(groups.rowMatch(1), 13);
        // Count 6 needs places 1, 3 and 5, but the final already holds place 1. So only two
        // matches are made, numbered on from 7: match 8 for place 3 and match 9 for place 5, both
        // in phase 4 with group -1.
        const QList<NewMatch> six = knockOut.newMatches(6);
        QCOMPARE(six.size(), 2);
        QCOMPARE(six[0].spielnummer, 8);
        QCOMPARE(six[0].platz, 3);
        QCOMPARE(six[1].spielnummer, 9);
        QCOMPARE(six[1].platz, 5);
        QCOMPARE(six[1].phase, 4);
        QCOMPARE(six[1].gruppe, -1);
        // A group class has no final, so count 4 makes both matches itself: 13 for place 1 and 14
        // for place 3.
        const QList<NewMatch> four = groups.newMatches(4);
        QCOMPARE(four.size(), 2);
        QCOMPARE(four[0].spielnummer, 13);
        QCOMPARE(four[0].platz, 1);
        QCOMPARE(four[1].platz, 3);
        // Counts parse only as whole numbers from 0 to 16, the box's 17 items. 17, letters and
        // empty text give no value.
        QCOMPARE(countOf(QStringLiteral("16")), 16);
        QVERIFY(!countOf(QStringLiteral("17")));
        QVERIFY(!countOf(QStringLiteral("x")));
        QVERIFY(!countOf(QString()));
        // Row r plays for place 2r-1, so row 3 is for place 5.
        QCOMPARE(rowCaption(3), QStringLiteral("Spiel um 5. Platz"));
    }

    void candidates()
    {
        // For two matches and a second argument of 1, the list holds four match candidates
        // (winner, then loser, per match) and eight group ranks that start with the winner of A
        // and end with the fourth of B. With -1, three matches give six candidates and no ranks.
        const QList<Candidate> list = placementCandidates(2, 1);
        QCOMPARE(list.size(), 4 + 8);
        QCOMPARE(list[0], (Candidate{"Sieger Spiel 1", 1}));
        QCOMPARE(list[3], (Candidate{"Verlierer Spiel 2", 2}));
        QCOMPARE(list[4], (Candidate{"Sieger Gruppe A", 0}));
        QCOMPARE(list[11], (Candidate{"Vierter Gruppe B", 0}));
        QCOMPARE(placementCandidates(3, -1).size(), 6);
        // The source comes from the candidate text. Group and rank count from 0: the second of B
        // is group 1, rank 1, and the fourth of C is group 2, rank 3. A match number that differs
        // from the text's (5 against 6), or a rank word the list never offers, gives nothing.
        QCOMPARE(candidateSource({"Verlierer Spiel 5", 5}), (CandidateSource{CandidateSource::Loser, 5}));
        QCOMPARE(candidateSource({"Zweiter Gruppe B", 0}), (CandidateSource{CandidateSource::GroupRank, 0, 1, 1}));
        QCOMPARE(candidateSource({"Vierter Gruppe C", 0}), (CandidateSource{CandidateSource::GroupRank, 0, 2, 3}));
        QVERIFY(!candidateSource({"Sieger Spiel 5", 6}));
        QVERIFY(!candidateSource({"Fünfter Gruppe A", 0}));
        // A slot name is platz, then the side, then the row, so side 2 of row 11 is platz211.
        // Parsing does the reverse. Side 3, or a name without the platz prefix, gives no slot.
        QCOMPARE(slotName(2, 11), QStringLiteral("platz211"));
        QCOMPARE(slotRef(QStringLiteral("platz211"))->row, 11);
        QCOMPARE(slotRef(QStringLiteral("platz13"))->side, 1);
        QVERIFY(!slotRef(QStringLiteral("platz31")));
        QVERIFY(!slotRef(QStringLiteral("text1")));
    }

    void droppedValues_data()
    {
        // Each row holds the candidate dropped from match 5, that match's winner and loser SIDs,
        // and the id and text the slot must get. -1 means undecided, so the slot keeps the
        // candidate text; -2 on both sides means a bye.
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<int>("siegerSID");
        QTest::addColumn<int>("verliererSID");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("winner undecided") << "Sieger Spiel 5" << -1 << -1 << -1 << "Sieger Spiel 5";
        QTest::newRow("winner decided") << "Sieger Spiel 5" << 12 << 11 << 12 << "Zwei";
        QTest::newRow("winner of two byes") << "Sieger Spiel 5" << -2 << -2 << -2 << "Freilos";
        QTest::newRow("loser decided") << "Verlierer Spiel 5" << 12 << 11 << 11 << "Eins";
        QTest::newRow("loser undecided") << "Verlierer Spiel 5" << -1 << -1 << -1 << "Verlierer Spiel 5";
    }
    void droppedValues()
    {
        QFETCH(QString, candidate);
        QFETCH(int, siegerSID);
        QFETCH(int, verliererSID);
        QFETCH(int, id);
        QFETCH(QString, text);
        // Match 5 has 11 "Eins" on side 1 and 12 "Zwei" on side 2. A decided winner 12 maps to
        // "Zwei", and a decided loser 11 maps to "Eins".
        PlacementMatchRow match;
        match.spielnummer = 5;
        match.sid1 = 11;
        match.spieler1 = QStringLiteral("Eins");
        match.sid2 = 12;
        match.spieler2 = QStringLiteral("Zwei");
        match.siegerSID = siegerSID;
        match.verliererSID = verliererSID;
        const Candidate c{candidate, 5};
        // The expected value links to parent match 5 with no group or rank (-1, -1). The last
        // field is true only for winner candidates.
        QCOMPARE(matchCandidateValue(c, *candidateSource(c), match), (SlotValue{id, text, 5, -1, -1, candidate.startsWith(QStringLiteral("Sieger"))}));

        // A group rank becomes its holder only when the third argument is true and a holder is
        // known. In both other cases it stays the placeholder that points at group 2, rank 3, the
        // fourth of C.
        const Candidate rank{QStringLiteral("Vierter Gruppe C"), 0};
        const CandidateSource source = *candidateSource(rank);
        const SlotValue placeholder{-1, rank.text, -1, 2, 3, false};
        QCOMPARE(groupCandidateValue(rank, source, false, GroupRankHolder{7, "Sieben"}), placeholder);
        QCOMPARE(groupCandidateValue(rank, source, true, std::nullopt), placeholder);
        QCOMPARE(groupCandidateValue(rank, source, true, GroupRankHolder{7, "Sieben"}), (SlotValue{7, "Sieben", -1, 2, 3, false}));
    }

    void knockOutClass_data() { addBackendColumn(); addBackendRows(); }
    void knockOutClass()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        // Eight entrants in one knock-out give matches 1 to 7. The final, 7, waits for the winners
        // of 5 and 6.
        f.show(drawnClass(f.db(), QStringLiteral("KO"), {knockOut()}, 8));
        // No phase-4 rows: "2" and one row, the final with its sides.
        QCOMPARE(f.page.countBox()->currentText(), QStringLiteral("2"));
        // The count is typed or chosen from 0 to 16.
        QVERIFY(f.page.countBox()->isEditable());
        // Seventeen items, 0 through 16, the same range countOf accepts.
        QCOMPARE(f.page.countBox()->count(), 17);
        QCOMPARE(f.page.countBox()->itemText(16), QStringLiteral("16"));
        QCOMPARE(f.rowCaptions(), QStringList{QStringLiteral("Spiel um 1. Platz")});
        QCOMPARE(f.label(QStringLiteral("platz11"))->text(), QStringLiteral("Sieger Spiel 5"));
        QCOMPARE(f.label(QStringLiteral("platz21"))->text(), QStringLiteral("Sieger Spiel 6"));
        QVERIFY(f.icon(QStringLiteral("status7")));
        QCOMPARE(f.panel.platz->count(), 2 * 7); // no groups: matches only
        QVERIFY(f.pools.contains(QStringLiteral("allespieler")));
        // All eight entrants are in the entrant pool, and the tables T1 and T2 are in the table
        // pool.
        QCOMPARE(f.pools.items(QStringLiteral("allespieler")).size(), 8);
        QCOMPARE(f.pools.texts(QStringLiteral("alleplatten")), (QStringList{"T1", "T2"}));

        // "6": matches 8 and 9 for places 3 and 5; icons of rows 1..3.
        f.choose(QStringLiteral("6"));
        // Each new row gets a status icon, and the final's icon stays.
        QCOMPARE(f.placementRows(), (QStringList{"8:3", "9:5"}));
        for (const char* icon : {"status7", "status8", "status9"})
            QVERIFY2(f.icon(QString::fromLatin1(icon)), icon);
        QCOMPARE(f.rowCaptions().size(), 3);
        f.show(f.kid);
        // Shown again, the box reads 5, not the 6 chosen: both counts need the same rows, and the
        // stored rows end at place 5.
        QCOMPARE(f.page.countBox()->currentText(), QStringLiteral("5"));

        // The final's slots stay: a drop onto platz21, platz11 back onto the list.
        f.page.feldDragDrop(QStringLiteral("platz21"), {QStringLiteral("Sieger Spiel 1"), 1});
        f.page.platzDragDrop(QStringLiteral("platz11"));
        // Neither the drop nor the removal touched the final. Its sides still wait for the winners
        // of 5 and 6.
        QCOMPARE(f.side(7, 1), QStringLiteral("-1|Sieger Spiel 5|5|-1|-1"));
        QCOMPARE(f.side(7, 2), QStringLiteral("-1|Sieger Spiel 6|6|-1|-1"));

        // A drop stores the placeholder while match 5 is open, then the entrant.
        f.page.feldDragDrop(QStringLiteral("platz12"), {QStringLiteral("Verlierer Spiel 5"), 5});
        // Row 2 is match 8. The loser of 5 is stored as text with id -1 and parent 5, because
        // match 5 has no result yet; the label shows the same text.
        QCOMPARE(f.side(8, 1), QStringLiteral("-1|Verlierer Spiel 5|5|-1|-1"));
        QCOMPARE(f.label(QStringLiteral("platz12"))->text(), QStringLiteral("Verlierer Spiel 5"));
        // (Match 3 feeds match 6, so its winner never meets the loser of match 5.)
        f.update(s("UPDATE Spielplan SET beendet=1, siegerSID=SID1, verliererSID=SID2 WHERE KID=:k AND spielnummer=3"));
        // Match 3 is now finished, so its winner's id and name go in at once. Only the parent link
        // to 3 is kept from the candidate.
        f.page.feldDragDrop(QStringLiteral("platz22"), {QStringLiteral("Sieger Spiel 3"), 3});
        const QString winner = f.side(3, 1); // "id|text|..." of match 3's first side, its winner
        QCOMPARE(f.side(8, 2), winner.section(QLatin1Char('|'), 0, 1) + QStringLiteral("|3|-1|-1"));
        QCOMPARE(f.label(QStringLiteral("platz22"))->text(), winner.section(QLatin1Char('|'), 1, 1));
        // Both sides of match 2 are byes (-2), so its winner enters match 9 as the bye itself.
        f.update(s("UPDATE Spielplan SET beendet=1, siegerSID=-2, verliererSID=-2 WHERE KID=:k AND spielnummer=2"));
        f.page.feldDragDrop(QStringLiteral("platz13"), {QStringLiteral("Sieger Spiel 2"), 2});
        QCOMPARE(f.side(9, 1), QStringLiteral("-2|Freilos|2|-1|-1"));

        // Back onto the list empties the slot; a placement match shown
        // finished keeps its slots. One finished by another desk while the
        // page showed it open: the message, nothing written.
        f.page.platzDragDrop(QStringLiteral("platz12"));
        // An emptied slot clears its id, text and all three links.
        QCOMPARE(f.side(8, 1), QStringLiteral("-1||-1|-1|-1"));
        QCOMPARE(f.label(QStringLiteral("platz12"))->text(), QString());
        // Another desk finishes match 9, but the page still shows it open. The removal must throw
        // StaleRecord and leave the bye in place.
        f.update(s("UPDATE Spielplan SET beendet=1 WHERE KID=:k AND spielnummer=9"));
        QVERIFY_THROWS_EXCEPTION(StaleRecord, f.page.platzDragDrop(QStringLiteral("platz13")));
        QCOMPARE(f.side(9, 1), QStringLiteral("-2|Freilos|2|-1|-1"));
        // Once its icon shows finished, the page treats row 3 as fixed. The removal and the drop
        // change nothing, and no warning is expected.
        f.showState(9, kBeendet);
        f.page.platzDragDrop(QStringLiteral("platz13"));
        f.page.feldDragDrop(QStringLiteral("platz23"), {QStringLiteral("Sieger Spiel 3"), 3});
        QCOMPARE(f.side(9, 1), QStringLiteral("-2|Freilos|2|-1|-1"));
        QCOMPARE(f.side(9, 2), QStringLiteral("-1||-1|-1|-1"));
        QVERIFY(f.prompter.verify());
    }

    void groupClass_data() { addBackendColumn(); addBackendRows(); }
    void groupClass()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        // Groups of 4 (A, B) and of 3 (C) are not mixed by the draw; two classes.
        f.show(drawnClass(f.db(), QStringLiteral("Gruppen"), {groupPhase(2, 4)}, 8));
        // Two groups of four play six matches each, so m, the last group match, is 12.
        const int m = readPlacementNumbers(f.db(), f.kid).m;
        QCOMPARE(m, 12);
        // Without placement rows a group class shows an empty count and no captions.
        QCOMPARE(f.page.countBox()->currentText(), QString());
        QVERIFY(f.rowCaptions().isEmpty());
        // The list holds the winner and loser of each of the 12 matches, plus four ranks for each
        // of the two groups.
        QCOMPARE(f.panel.platz->count(), 2 * 12 + 4 * 2);
        f.choose(QStringLiteral("17"));
        QVERIFY(f.placementRows().isEmpty());
        // Count 4 gives match 13 for place 1 and match 14 for place 3, each with a status icon.
        f.choose(QStringLiteral("4"));
        QCOMPARE(f.placementRows(), (QStringList{"13:1", "14:3"}));
        QVERIFY(f.icon(QStringLiteral("status13")) && f.icon(QStringLiteral("status14")));
        f.show(f.kid);
        // Shown again, the box reads 3, the last place stored, and both rows are captioned.
        QCOMPARE(f.page.countBox()->currentText(), QStringLiteral("3"));
        QCOMPARE(f.rowCaptions(), (QStringList{"Spiel um 1. Platz", "Spiel um 3. Platz"}));
        // The list shown again follows the matches added.
        QCOMPARE(f.panel.platz->count(), 2 * 14 + 4 * 2);
        // Index 27 is the last match entry, the loser of 14. So match entries come before the
        // ranks, and the new placement matches are offered as sources themselves.
        QCOMPARE(f.panel.platz->item(2 * 14 - 1)->text(), QStringLiteral("Verlierer Spiel 14"));

        // The second of group B: the placeholder until group B has ended, also
        // after its first result, when the standings only say who leads now.
        const Candidate second{QStringLiteral("Zweiter Gruppe B"), 0};
        f.page.feldDragDrop(QStringLiteral("platz11"), second);
        // A placeholder has no parent match and points at group 1, rank 1.
        QCOMPARE(f.side(13, 1), QStringLiteral("-1|Zweiter Gruppe B|-1|1|1"));
        // A subquery spliced into the update, so that only the lowest-numbered match of group B is
        // finished.
        const QString firstOfB = s("(SELECT MIN(spielnummer) FROM Spielplan WHERE KID=:k AND gruppe=1)");
        f.update(s("UPDATE Spielplan SET beendet=1 WHERE KID=:k AND gruppe=1 AND spielnummer=") + firstOfB);
        QVERIFY(!groupHasEnded(f.db(), f.kid, 1));
        f.page.platzDragDrop(QStringLiteral("platz11"));
        f.page.feldDragDrop(QStringLiteral("platz11"), second);
        // One result only tells who leads, so the redrop still stores the placeholder and shows
        // its text.
        QCOMPARE(f.side(13, 1), QStringLiteral("-1|Zweiter Gruppe B|-1|1|1"));
        QCOMPARE(f.label(QStringLiteral("platz11"))->text(), QStringLiteral("Zweiter Gruppe B"));
        f.update(s("UPDATE Spielplan SET beendet=1 WHERE KID=:k AND gruppe=1"));
        QVERIFY(groupHasEnded(f.db(), f.kid, 1));
        // Once every match of B is finished, the standings give a holder of rank 1 with a real id.
        const std::optional<GroupRankHolder> holder = readGroupRankHolder(f.db(), f.kid, 1, 1);
        QVERIFY(holder && holder->sid > 0);
        f.page.platzDragDrop(QStringLiteral("platz11"));
        f.page.feldDragDrop(QStringLiteral("platz11"), second);
        // The redrop now stores that holder's id and name, still linked to group 1, rank 1.
        QCOMPARE(f.side(13, 1), QStringLiteral("%1|%2|-1|1|1").arg(holder->sid).arg(holder->bez));

        // "0" deletes the phase-4 rows only, after the question about the slot filled.
        const auto matches = [&] { return scalar(f.db(), s("SELECT COUNT(*) FROM Spielplan WHERE KID=:k"), {{s("k"), f.kid}}).toInt(); };
        const int before = matches();
        // Slot 11 of match 13 was filled by drag, so choosing 0 asks first. Only the start of the
        // question is checked.
        f.prompter.expectPrefix(PromptKind::Question, QStringLiteral("Die neue Anzahl der Platzierungen löscht:"),
                                PromptAnswer::Yes);
        f.choose(QStringLiteral("0"));
        QVERIFY(f.placementRows().isEmpty());
        // Exactly the two placement matches go; the twelve group matches stay.
        QCOMPARE(matches(), before - 2);
        QVERIFY(f.prompter.verify());
    }

    // The page takes its numbers from the match rows the plan read: the same
    // as the database's maxima, Null values left out as there.
    void numbersFromTheMatchRows_data() { addBackendColumn(); addBackendRows(); }
    void numbersFromTheMatchRows()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        // For class 99, which no test here draws, both ways of computing the numbers must also
        // agree.
        QCOMPARE(placementNumbers(readPlanMatches(f.db(), 99)), readPlacementNumbers(f.db(), 99));
        f.show(drawnClass(f.db(), QStringLiteral("Gruppen"), {groupPhase(2, 4)}, 8));
        f.choose(QStringLiteral("4"));
        const auto fromRows = [&] { return placementNumbers(readPlanMatches(f.db(), f.kid)); };
        // After count 4 the numbers are 3, 12, 14 and 1. The second is m, the last group match.
        QCOMPARE(readPlacementNumbers(f.db(), f.kid), (PlacementNumbers{3, 12, 14, 1}));
        QCOMPARE(fromRows(), readPlacementNumbers(f.db(), f.kid));
        // Each update adds to the ones before and nulls columns the numbers are read from. After
        // each one the numbers from the rows must still equal the database's, so both sides leave
        // Null out the same way.
        for (const char* change : {"UPDATE Spielplan SET platz=NULL WHERE KID=:k AND spielnummer=14",
                                   "UPDATE Spielplan SET phase=NULL WHERE KID=:k AND spielnummer=12",
                                   "UPDATE Spielplan SET gruppe=NULL WHERE KID=:k AND gruppe=1",
                                   "UPDATE Spielplan SET gruppe=NULL WHERE KID=:k",
                                   "UPDATE Spielplan SET phase=NULL, platz=NULL WHERE KID=:k"}) {
            f.update(QString::fromLatin1(change));
            QVERIFY2(fromRows() == readPlacementNumbers(f.db(), f.kid), change);
        }
        // With phase, place and group all Null, only the third number, 14, is left. No update
        // touches the match numbers.
        QCOMPARE(readPlacementNumbers(f.db(), f.kid), (PlacementNumbers{0, 0, 14, 0}));
    }

    // No placement match pairs an entrant with himself: a drop that would is
    // refused with the message and changes nothing, whether the other side
    // holds the entrant or the same placeholder; a match whose sides became
    // one entrant through results is never sent to a table.
    void anEntrantNeverMeetsHimself_data() { addBackendColumn(); addBackendRows(); }
    void anEntrantNeverMeetsHimself()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.show(drawnClass(f.db(), QStringLiteral("Gruppen"), {groupPhase(2, 4)}, 8));
        // Count 2 gives one row, a new match right after the group matches.
        f.choose(QStringLiteral("2"));
        const int n = f.page.placementClass().rowMatch(1);
        const Candidate second{QStringLiteral("Zweiter Gruppe B"), 0};
        f.page.feldDragDrop(QStringLiteral("platz11"), second);
        // The second drop of the same placeholder onto the other side must bring this warning.
        f.prompter.expect(PromptKind::Warning, kSameEntrant);
        f.page.feldDragDrop(QStringLiteral("platz21"), second);
        // The refused drop leaves side 2 empty, both in the database and on the page.
        QCOMPARE(f.side(n, 2), QStringLiteral("-1||-1|-1|-1"));
        QCOMPARE(f.label(QStringLiteral("platz21"))->text(), QString());

        f.update(s("UPDATE Spielplan SET beendet=1 WHERE KID=:k AND gruppe=1"));
        // Group B has ended, so its winner enters as a real entrant, replacing the placeholder in
        // slot 11.
        f.page.feldDragDrop(QStringLiteral("platz11"), {QStringLiteral("Sieger Gruppe B"), 0});
        const QString winner = f.side(n, 1);
        QVERIFY(winner.section(QLatin1Char('|'), 0, 0).toInt() > 0);
        f.prompter.expect(PromptKind::Warning, kSameEntrant);
        f.page.feldDragDrop(QStringLiteral("platz21"), {QStringLiteral("Sieger Gruppe B"), 0});
        QCOMPARE(f.side(n, 2), QStringLiteral("-1||-1|-1|-1"));
        // The second of B resolves to another entrant, so this drop is accepted.
        f.page.feldDragDrop(QStringLiteral("platz21"), second);
        QVERIFY(f.side(n, 2) != winner);
        QVERIFY(f.prompter.verify());

        // Both sides one entrant (a double knock-out's losers' slots can end so).
        f.update(s("UPDATE Spielplan SET SID2=SID1, spieler2=spieler1 WHERE KID=:k AND phase=4"));
        // The row read back does not count as decided and gives the same-entrant reason. Calling
        // it to T1 throws MatchConflict, and the match stays unplayed.
        const std::optional<MatchStateRow> row = readMatchStateRow(f.db(), f.kid, n);
        QVERIFY(row && !row->sidesDecided());
        QCOMPARE(unplayableReason(*row), QStringLiteral("Beide Seiten von Spiel %1 sind derselbe Teilnehmer.").arg(n));
        QVERIFY_THROWS_EXCEPTION(MatchConflict, callMatch(f.db(), f.kid, n, MatchSides{row->sid1, row->sid2}, {},
                                                          {QStringLiteral("T1"), {}, true, {}}));
        QCOMPARE(readMatchOfPlacement(f.db(), f.kid, n)->played, false);
    }

    // Two sources one entrant can fill both of, whatever the results, never
    // make one placement match, neither the match dropped on nor one it leads
    // into: the last drop is refused with its message and the slot stays
    // empty; sources that always give two entrants are taken. The drops are
    // "slot=candidate", each one before the last taken. "final" is the
    // class's last match below the placement matches, "P1", "P2" and "P3"
    // the placement matches of rows 2, 3 and 4.
    void sourcesOneEntrantCanFill_data()
    {
        // The columns: the backend, the phases of the drawn class, the drops in order, and the
        // warning expected for the last drop.
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QList<PhaseSettings>>("phases");
        QTest::addColumn<QStringList>("drops");
        QTest::addColumn<QString>("message"); // empty: the last drop is taken
        // The later warning names P2, which named turns into the real match number along with the
        // drops.
        const QString same = kMaySameEntrant;
        const QString later = kMaySameEntrantLater.arg(QStringLiteral("P2"));
        // Both drops go onto row 2, P1: one onto side 1, one onto side 2.
        const auto pair = [](const char* first, const char* second) {
            return QStringList{QStringLiteral("platz12=") + QString::fromUtf8(first),
                               QStringLiteral("platz22=") + QString::fromUtf8(second)};
        };
        // The match for place 3 between the semi-finals' losers, then the
        // drops named.
        const auto afterThird = [](const QStringList& drops) {
            // First the match for place 3 takes the semi-finals' losers (5 and 6 in an
            // eight-entrant knock-out), so that P1's winner and loser mean something.
            return QStringList{QStringLiteral("platz12=Verlierer Spiel 5"), QStringLiteral("platz22=Verlierer Spiel 6")}
                + drops;
        };
        const struct {
            const char* name;
            QList<PhaseSettings> phases;
            QStringList drops;
            QString message;
        } cases[] = {
            {"a first-round winner and the final's loser", {knockOut()}, pair("Sieger Spiel 1", "Verlierer Spiel final"),
             same},
            {"the final's loser and a first-round winner", {knockOut()}, pair("Verlierer Spiel final", "Sieger Spiel 1"),
             same},
            {"two first-round losers", {knockOut()}, pair("Verlierer Spiel 1", "Verlierer Spiel 2"), {}},
            {"two first-round winners", {knockOut()}, pair("Sieger Spiel 1", "Sieger Spiel 2"), {}},
            {"a first-round loser and the final's loser", {knockOut()}, pair("Verlierer Spiel 1", "Verlierer Spiel final"),
             {}},
            {"double knock-out: a first-round loser and the final's loser", {knockOut(PlaySystem::DoppeltesKO)},
             pair("Verlierer Spiel 1", "Verlierer Spiel final"), same},
            {"a group's winner and the final's loser", {groupPhase(2, 4, 2), knockOut()},
             pair("Sieger Gruppe A", "Verlierer Spiel final"), same},
            {"two groups' winners", {groupPhase(2, 4, 2), knockOut()}, pair("Sieger Gruppe A", "Sieger Gruppe B"), {}},
            {"a group match's winner and a place of his group", {groupPhase(2, 4)},
             pair("Sieger Spiel 1", "Dritter Gruppe A"), same},
            {"a group match's winner and a place of another group", {groupPhase(2, 4)},
             pair("Sieger Spiel 1", "Dritter Gruppe B"), {}},
            {"the winner and the loser of one group match", {groupPhase(2, 4)}, pair("Sieger Spiel 1", "Verlierer Spiel 1"),
             {}},
            {"two group matches of one group with a player in common", {groupPhase(2, 4)},
             pair("Sieger Spiel 1", "Sieger Spiel common"), same},
            {"two group matches of one group without one", {groupPhase(2, 4)}, pair("Sieger Spiel 1", "Sieger Spiel apart"),
             {}},
            // Through placement matches: P1 between the semi-finals' losers.
            {"the winner of P1 and a semi-final's loser", {knockOut()},
             afterThird({"platz13=Sieger Spiel P1", "platz23=Verlierer Spiel 5"}), same},
            {"a semi-final's loser and the loser of P1", {knockOut()},
             afterThird({"platz13=Verlierer Spiel 6", "platz23=Verlierer Spiel P1"}), same},
            {"the winner of P1 and a first-round winner, two matches before", {knockOut()},
             afterThird({"platz13=Sieger Spiel P1", "platz23=Sieger Spiel 1"}), same},
            {"the winner of P1 and a first-round loser", {knockOut()},
             afterThird({"platz13=Sieger Spiel P1", "platz23=Verlierer Spiel 1"}), {}},
            {"the winner and the loser of P1", {knockOut()},
             afterThird({"platz13=Sieger Spiel P1", "platz23=Verlierer Spiel P1"}), {}},
            {"the winner of P1 and a semi-final's winner", {knockOut()},
             afterThird({"platz13=Sieger Spiel P1", "platz23=Sieger Spiel 5"}), {}},
            {"a group match's winner dropped on P1 after P2 took its winner and that group's winner",
             {groupPhase(2, 4)}, QStringList{"platz13=Sieger Spiel P1", "platz23=Sieger Gruppe A", "platz12=Sieger Spiel 1"},
             later},
            {"a group's second dropped on P1 after P2 took its winner and that group's winner", {groupPhase(2, 4)},
             QStringList{"platz13=Sieger Spiel P1", "platz23=Sieger Gruppe A", "platz12=Zweiter Gruppe A"}, {}},
            {"the winners of two matches that both took one semi-final's loser", {knockOut()},
             QStringList{"platz12=Verlierer Spiel 5", "platz22=Verlierer Spiel 1", "platz13=Verlierer Spiel 5",
                         "platz23=Verlierer Spiel 2", "platz14=Sieger Spiel P1", "platz24=Sieger Spiel P2"},
             same},
            {"the winners of two matches of other losers", {knockOut()},
             QStringList{"platz12=Verlierer Spiel 5", "platz22=Verlierer Spiel 1", "platz13=Verlierer Spiel 6",
                         "platz23=Verlierer Spiel 2", "platz14=Sieger Spiel P1", "platz24=Sieger Spiel P2"},
             {}},
            {"a semi-final's loser dropped on P1 after P2 took its winner and that loser", {knockOut()},
             QStringList{"platz13=Sieger Spiel P1", "platz23=Verlierer Spiel 5", "platz12=Verlierer Spiel 5"}, later},
            {"a first-round winner dropped on P1 after P2 took its loser and a semi-final's loser", {knockOut()},
             QStringList{"platz13=Verlierer Spiel P1", "platz23=Verlierer Spiel 5", "platz22=Sieger Spiel 1"}, later},
            {"a first-round loser dropped on P1 after P2 took its winner and a semi-final's loser", {knockOut()},
             QStringList{"platz13=Sieger Spiel P1", "platz23=Verlierer Spiel 5", "platz12=Verlierer Spiel 1"}, {}},
            {"P1's own winner on P1", {knockOut()}, QStringList{"platz12=Sieger Spiel P1"},
             kWaitsForItself.arg(QStringLiteral("Sieger Spiel P1"))},
            {"the loser of P2 on P1 that P2 waits for", {knockOut()},
             QStringList{"platz13=Sieger Spiel P1", "platz22=Verlierer Spiel P2"},
             kWaitsForItself.arg(QStringLiteral("Verlierer Spiel P2"))},
        };
        // Every case runs on both backends, with the backend's name put before the case name.
        for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL})
            for (const auto& c : cases)
                QTest::addRow("%s %s", backend == Backend::SQLite ? "sqlite" : "postgresql", c.name)
                    << backend << c.phases << c.drops << c.message;
    }
    void sourcesOneEntrantCanFill()
    {
        QFETCH(Backend, backend);
        QFETCH(QList<PhaseSettings>, phases);
        QFETCH(QStringList, drops);
        QFETCH(QString, message);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        // Eight entrants and count 8 give rows for places 1, 3, 5 and 7, so P1 to P3 exist in
        // every case.
        f.show(drawnClass(f.db(), QStringLiteral("Klasse"), phases, 8));
        f.choose(QStringLiteral("8"));
        const PlacementClass shown = f.page.placementClass();
        // Group A plays the first match of a group phase.
        if (phases.first().system == PlaySystem::Gruppenphase)
            QCOMPARE(scalar(f.db(), s("SELECT gruppe FROM Spielplan WHERE KID=:k AND spielnummer=1"), {{s("k"), f.kid}})
                         .toInt(),
                     0);
        // "common" and "apart": another match of group A with and without a
        // player of match 1.
        const auto otherMatch = [&](bool common) {
            // Joins the class's rows with match 1: the same group, another number, and a side
            // shared with match 1 (or, with NOT, none shared). The smallest such number is
            // returned as text for replacement.
            return scalar(f.db(),
                          s("SELECT MIN(o.spielnummer) FROM Spielplan o, Spielplan m WHERE o.KID=:k AND m.KID=:k "
                            "AND m.spielnummer=1 AND o.gruppe=m.gruppe AND o.spielnummer<>1 AND ") +
                              (common ? s("") : s("NOT ")) +
                              s("(o.SID1 IN (m.SID1, m.SID2) OR o.SID2 IN (m.SID1, m.SID2))"),
                          {{s("k"), f.kid}})
                .toString();
        };
        // Turns the symbolic names into this class's numbers: final becomes m, P1 to P3 the
        // matches of rows 2 to 4, and common and apart the matches found above.
        const auto named = [&](QString text) {
            return text.replace(QStringLiteral("final"), QString::number(shown.m))
                .replace(QStringLiteral("P1"), QString::number(shown.rowMatch(2)))
                .replace(QStringLiteral("P2"), QString::number(shown.rowMatch(3)))
                .replace(QStringLiteral("P3"), QString::number(shown.rowMatch(4)))
                .replace(QStringLiteral("common"), otherMatch(true))
                .replace(QStringLiteral("apart"), otherMatch(false));
        };
        for (qsizetype i = 0; i < drops.size(); ++i) {
            const QString slot = drops[i].section(u'=', 0, 0);
            const QString text = named(drops[i].section(u'=', 1));
            // A match candidate takes its number from the third word ("Verlierer Spiel 9" gives
            // 9); a group rank gets 0.
            const Candidate candidate{text, text.contains(QStringLiteral(" Spiel ")) ? text.section(u' ', 2).toInt() : 0};
            const SlotRef ref = *slotRef(slot);
            const bool last = i == drops.size() - 1;
            // Only the last drop may be refused, and its warning must be expected before the drop
            // is made.
            if (last && !message.isEmpty())
                f.prompter.expect(PromptKind::Warning, named(message));
            f.page.feldDragDrop(slot, candidate);
            // No match here has a result, so a drop that is taken stores the candidate text
            // itself, and a refused one leaves the slot empty. The prompter is checked after every
            // drop.
            QCOMPARE(f.side(shown.rowMatch(ref.row), ref.side).section(u'|', 1, 1),
                     last && !message.isEmpty() ? QString() : text);
            QVERIFY(f.prompter.verify());
        }
    }

    // A drop beside a bye, or of the loser of a bye match, is settled at
    // once: the loser's slot gets the bye, the entrant dropped beside it wins.
    void byesSettledAtTheDrop_data() { addBackendColumn(); addBackendRows(); }
    void byesSettledAtTheDrop()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        // Six entrants in a knock-out leave first-round sides that hold a bye (-2); the smallest
        // such match is taken.
        f.show(drawnClass(f.db(), QStringLiteral("KO"), {knockOut()}, 6));
        f.choose(QStringLiteral("4"));
        const int n = f.page.placementClass().rowMatch(2);
        const QString bye = scalar(f.db(), s("SELECT MIN(spielnummer) FROM Spielplan WHERE KID=:k AND (SID1=-2 OR SID2=-2)"),
                                   {{s("k"), f.kid}})
                                .toString();
        QVERIFY(!bye.isEmpty());
        // The loser of a bye match is the bye. It is stored as -2 "Freilos", linked to that match,
        // and shown as "Freilos".
        f.page.feldDragDrop(QStringLiteral("platz12"), {QStringLiteral("Verlierer Spiel ") + bye, bye.toInt()});
        QCOMPARE(f.side(n, 1), QStringLiteral("-2|Freilos|%1|-1|-1").arg(bye));
        QCOMPARE(f.label(QStringLiteral("platz12"))->text(), QStringLiteral("Freilos"));
        // Dropping the winner of that match beside it settles match n at once. Side 2 gets a real
        // entrant, and that entrant becomes the match's winner.
        f.page.feldDragDrop(QStringLiteral("platz22"), {QStringLiteral("Sieger Spiel ") + bye, bye.toInt()});
        const int winner = f.side(n, 2).section(u'|', 0, 0).toInt();
        QVERIFY(winner > 0);
        QCOMPARE(readMatchOfPlacement(f.db(), f.kid, n)->siegerSID, winner);
        QVERIFY(f.prompter.verify());
    }

    void missingRankStaysAPlaceholder_data() { addBackendColumn(); addBackendRows(); }
    void missingRankStaysAPlaceholder()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        // Two groups of three from six entrants; group A is finished below.
        f.show(drawnClass(f.db(), QStringLiteral("Dreier"), {groupPhase(2, 3)}, 6));
        f.choose(QStringLiteral("2"));
        f.update(s("UPDATE Spielplan SET beendet=1 WHERE KID=:k AND gruppe=0"));
        f.page.feldDragDrop(QStringLiteral("platz21"), {QStringLiteral("Vierter Gruppe A"), 0});
        // A group of three has no fourth. So even after group A ends, the rank stays a placeholder
        // for group 0, rank 3, on side 2 of row 1 (match m+1).
        QCOMPARE(f.side(readPlacementNumbers(f.db(), f.kid).m + 1, 2), QStringLiteral("-1|Vierter Gruppe A|-1|0|3"));
    }

    // A new count of places keeps every placement match whose place stays,
    // with its slots, state and result, adds the new places empty and removes
    // the others; removing one a desk worked on (slots placed by drag, called,
    // running, finished), or emptying a slot that waits for one removed, is
    // asked about first, naming each, No the default; on No nothing changes.
    // The class: two groups of four (matches 1-12); the count 9 gives 13 for
    // place 1 (finished), 14 for place 3 (placed by drag: "Zweiter Gruppe A"
    // against the loser of 15), 15 (called), 16 (waiting, empty), 17 (running).
    // Each step: the count chosen, the question (empty: none) and the answer,
    // then the placement matches as "number:place:work:slot 1|slot 2".
    void countKeepsWhatWasPlayed_data() { addBackendColumn(); addBackendRows(); }
    void countKeepsWhatWasPlayed()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.show(drawnClass(f.db(), QStringLiteral("Gruppen"), {groupPhase(2, 4)}, 8));
        // Count 9 gives matches 13 to 17 for places 1, 3, 5, 7 and 9.
        f.choose(QStringLiteral("9"));
        f.page.feldDragDrop(QStringLiteral("platz12"), {QStringLiteral("Zweiter Gruppe A"), 0});
        f.page.feldDragDrop(QStringLiteral("platz22"), {QStringLiteral("Verlierer Spiel 15"), 15});
        // Writes sides and flags straight into the match, as another desk would. 100+n%4 and
        // 104+n%4 keep the two sides apart: match 13 gets 101 and 105.
        const auto play = [&](int n, const char* flags, const char* first, const char* second) {
            execute(f.db(),
                    s("UPDATE Spielplan SET SID1=:a, spieler1=:n1, SID2=:b, spieler2=:n2, ") + QString::fromLatin1(flags) +
                        s(" WHERE KID=:k AND spielnummer=:n"),
                    {{s("a"), 100 + n % 4}, {s("b"), 104 + n % 4}, {s("n1"), QString::fromUtf8(first)},
                     {s("n2"), QString::fromUtf8(second)}, {s("k"), f.kid}, {s("n"), n}});
        };
        play(13, "beendet=1, ergebnis='3:1', siegerSID=SID1, verliererSID=SID2", "Albers, Anton", "Berg, Bernd");
        play(15, "in_planung=1, an_platte='T1'", "Czech, Carl", "Dorn, Dora");
        play(17, "begonnen=1, an_platte='T2'", "Ernst, Emil", "Fink, Frida");
        // Shown again, so that the page knows of the work done on 13, 15 and 17.
        f.show(f.kid);

        // The expected rows read number:place:work:side1|side2. As these strings show, the
        // finished match has work 5, the dragged one 1 and the called one 3; in the steps the
        // running one has 4 and an untouched one 0.
        const QString finished = QStringLiteral("13:1:5:Albers, Anton|Berg, Bernd");
        const QString placed = QStringLiteral("14:3:1:Zweiter Gruppe A|Verlierer Spiel 15");
        const QString called = QStringLiteral("15:5:3:Czech, Carl|Dorn, Dora");
        // First No and then Yes on removing the running 17. Count 5 then drops the untouched 16
        // without asking. Count 3 removes the called 15 and empties the slot in 14 that waits for
        // its loser. Count 5 adds 15 back empty. Count 1 removes the dragged 14, and count 0 the
        // finished 13, warning that results are lost.
        const struct {
            const char* count;
            const char* question;
            PromptAnswer answer;
            QStringList rows;
        } steps[] = {
            {"7",
             "Die neue Anzahl der Platzierungen löscht:\n- Spiel um 9. Platz (Spiel 17): läuft, Ernst, Emil – Fink, "
             "Frida\nTrotzdem ändern?",
             PromptAnswer::No, {finished, placed, called, "16:7:0:|", "17:9:4:Ernst, Emil|Fink, Frida"}},
            {"7", "Die neue Anzahl der Platzierungen löscht:\n- Spiel um 9. Platz (Spiel 17): läuft, Ernst, Emil – Fink, "
                  "Frida\nTrotzdem ändern?",
             PromptAnswer::Yes, {finished, placed, called, "16:7:0:|"}},
            {"5", "", PromptAnswer::Yes, {finished, placed, called}},
            {"3",
             "Die neue Anzahl der Platzierungen löscht:\n- Spiel um 5. Platz (Spiel 15): aufgerufen, Czech, Carl – "
             "Dorn, Dora\nund leert:\n- im Spiel um 3. Platz (Spiel 14) den Platz \"Verlierer Spiel 15\"\nTrotzdem "
             "ändern?",
             PromptAnswer::Yes, {finished, "14:3:1:Zweiter Gruppe A|"}},
            {"5", "", PromptAnswer::Yes, {finished, "14:3:1:Zweiter Gruppe A|", "15:5:0:|"}},
            {"1",
             "Die neue Anzahl der Platzierungen löscht:\n- Spiel um 3. Platz (Spiel 14): Zweiter Gruppe A – "
             "offen\nTrotzdem ändern?",
             PromptAnswer::Yes, {finished}},
            {"0",
             "Die neue Anzahl der Platzierungen löscht:\n- Spiel um 1. Platz (Spiel 13): beendet, Albers, Anton – "
             "Berg, Bernd 3:1\nDie Ergebnisse gehen verloren. Trotzdem ändern?",
             PromptAnswer::No, {finished}},
            {"0",
             "Die neue Anzahl der Platzierungen löscht:\n- Spiel um 1. Platz (Spiel 13): beendet, Albers, Anton – "
             "Berg, Bernd 3:1\nDie Ergebnisse gehen verloren. Trotzdem ändern?",
             PromptAnswer::Yes, {}},
        };
        const auto stored = [&] {
            QStringList rows;
            for (const PlacementMatchRow& row : readPlacementMatches(f.db(), f.kid))
                rows << QStringLiteral("%1:%2:%3:%4|%5")
                            .arg(row.spielnummer)
                            .arg(row.platz)
                            .arg(int(row.work))
                            .arg(row.spieler1, row.spieler2);
            return rows;
        };
        for (const auto& step : steps) {
            const QString question = QString::fromUtf8(step.question);
            const QString shownBefore = f.page.countBox()->currentText();
            // Every table is kept so that a No can be shown to write nothing.
            const QStringList before = dumpTables(f.db());
            if (!question.isEmpty())
                f.prompter.expect(PromptKind::Question, question, step.answer);
            f.choose(QString::fromLatin1(step.count));
            QVERIFY2(f.prompter.verify(), step.count);
            if (!question.isEmpty())
                QCOMPARE(f.prompter.shown().last().buttons, PromptButtons::YesNoDefaultNo);
            QCOMPARE(stored(), step.rows);
            if (step.answer == PromptAnswer::No) {
                // After No, the tables and the count shown are as they were before the step.
                QCOMPARE(dumpTables(f.db()), before);
                QCOMPARE(f.page.countBox()->currentText(), shownBefore);
            } else {
                // The page as the plan rebuilds it after a new count.
                f.show(f.kid);
                QCOMPARE(f.rowCaptions().size(), placementRows(QString::fromLatin1(step.count).toInt()));
            }
        }
        // The last step leaves no placement matches at all.
        QCOMPARE(f.placementRows(), QStringList());
    }

    // In a knock-out class place 1 is the final, which no count changes: a
    // higher count keeps the match for place 3 with its result, a lower one
    // asks before it goes and leaves the final as it was.
    void knockOutCountKeepsTheFinal_data() { addBackendColumn(); addBackendRows(); }
    void knockOutCountKeepsTheFinal()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.show(drawnClass(f.db(), QStringLiteral("KO"), {knockOut()}, 8));
        // Count 6 adds 8 and 9. Match 8 is then given sides and a 3:2 result directly.
        f.choose(QStringLiteral("6"));
        f.update(s("UPDATE Spielplan SET SID1=100, spieler1='Albers, Anton', SID2=101, spieler2='Berg, Bernd', "
                   "beendet=1, ergebnis='3:2', siegerSID=100, verliererSID=101 WHERE KID=:k AND spielnummer=8"));
        f.show(f.kid);
        // Every column of the final, kept to show that no count touches it.
        const QString final = queryRows(f.db(), s("SELECT * FROM Spielplan WHERE KID=%1 AND spielnummer=7").arg(f.kid)).join(u'/');
        // Count 8 adds match 10 for place 7 and keeps 8 with its sides and its result.
        f.choose(QStringLiteral("8"));
        QCOMPARE(f.placementRows(), (QStringList{"8:3", "9:5", "10:7"}));
        QCOMPARE(f.side(8, 1), QStringLiteral("100|Albers, Anton|-1|-1|-1"));
        QCOMPARE(readMatchOfPlacement(f.db(), f.kid, 8)->ergebnis, QStringLiteral("3:2"));
        f.show(f.kid);
        // Going down to 2 removes 8, 9 and 10, but the question names only 8, the finished one.
        f.prompter.expect(PromptKind::Question,
                          QStringLiteral("Die neue Anzahl der Platzierungen löscht:\n- Spiel um 3. Platz (Spiel 8): "
                                         "beendet, Albers, Anton – Berg, Bernd 3:2\nDie Ergebnisse gehen verloren. "
                                         "Trotzdem ändern?"),
                          PromptAnswer::Yes);
        f.choose(QStringLiteral("2"));
        QVERIFY(f.prompter.verify());
        QVERIFY(f.placementRows().isEmpty());
        // The final is unchanged, column for column, and shown again the box reads 2.
        QCOMPARE(queryRows(f.db(), s("SELECT * FROM Spielplan WHERE KID=%1 AND spielnummer=7").arg(f.kid)).join(u'/'), final);
        f.show(f.kid);
        QCOMPARE(f.page.countBox()->currentText(), QStringLiteral("2"));
    }

    // The change the organiser was asked about is what is written: another
    // desk that calls, plans or fills a placement match between the question
    // and the write, or changes the count, makes it write nothing.
    void countGuardedByWhatWasAsked_data() { addBackendColumn(); addBackendRows(); }
    void countGuardedByWhatWasAsked()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        f.show(drawnClass(f.db(), QStringLiteral("Gruppen"), {groupPhase(2, 4)}, 8));
        // Count 6 gives matches 13, 14 and 15; count 4 would remove 15.
        f.choose(QStringLiteral("6"));
        // Four things another desk might do to match 15 in between: plan it, schedule it, fill a
        // side, or delete it.
        for (const QString& meanwhile :
             {s("UPDATE Spielplan SET in_planung=1 WHERE KID=:k AND spielnummer=15"),
              s("UPDATE Spielplan SET geplanter_tag='2026-06-06 00:00:00' WHERE KID=:k AND spielnummer=15"),
              s("UPDATE Spielplan SET spieler1='Sieger Spiel 1', parentspiel1=1 WHERE KID=:k AND spielnummer=15"),
              s("DELETE FROM Spielplan WHERE KID=:k AND spielnummer=15")}) {
            // Read while all three matches are empty, so nothing needs asking. This change and the
            // slots read next are the page's view before the other desk acts.
            const PlacementCountChange asked = readPlacementCountChange(f.db(), f.kid, false, 4);
            QVERIFY(!asked.asks());
            const QMap<int, PlacementSlots> shown = f.storedSlots();
            f.update(meanwhile);
            const QStringList before = dumpTables(f.db());
            // The write checks against that view, so each change to 15 makes it throw StaleRecord
            // with every table as before.
            QVERIFY_THROWS_EXCEPTION(StaleRecord, changePlacementCount(f.db(), f.kid, false, 4, asked, shown));
            QCOMPARE(dumpTables(f.db()), before);
            // Back to three empty placement matches.
            for (const int count : {0, 6})
                changePlacementCount(f.db(), f.kid, false, count, readPlacementCountChange(f.db(), f.kid, false, count),
                                     f.storedSlots());
        }
        // The page asked nothing and shows a count another desk changed: the message, nothing written.
        f.show(f.kid);
        // Another desk sets count 8 after the page showed count 6.
        changePlacementCount(f.db(), f.kid, false, 8, readPlacementCountChange(f.db(), f.kid, false, 8), f.storedSlots());
        const QStringList before = dumpTables(f.db());
        // The page compares its shown count with the stored one, refuses, and writes nothing.
        QVERIFY_THROWS_EXCEPTION(StaleRecord, f.choose(QStringLiteral("2")));
        QCOMPARE(dumpTables(f.db()), before);

        f.show(f.kid);
        const PlacementCountChange change = readPlacementCountChange(f.db(), f.kid, false, 2);
        // checkAtomic returns text that describes a failure; an empty result means the fresh
        // change to 2 passed.
        const QString failure =
            checkAtomic(f.db(), [&] { changePlacementCount(f.db(), f.kid, false, 2, change, f.storedSlots()); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void teamClassLeavesNoGames_data() { addBackendColumn(); addBackendRows(); }
    void teamClassLeavesNoGames()
    {
        QFETCH(Backend, backend);
        PageFixture f(backend);
        if (!f.tdb.ready())
            return;
        TeamFormat format;
        format.spieler = 2;
        format.a = {1, 2, 11};
        format.b = {1, 2, 12};
        ClassRecord record;
        record.system = ClassKind::Team;
        record.kbezeichnung = QStringLiteral("Liga");
        const int kid = insertClass(f.db(), kPlanTid, record, {}, format);
        // One group of four teams plays six matches, so the placement matches start at 7.
        FinishedDraw draw = firstDraw(kPlanTid, kid, {groupPhase(1, 4)}, 4);
        draw.kind = ClassKind::Team;
        saveGroupSettings(f.db(), kid, draw.settings, {});
        finishDraw(f.db(), draw, readPlanDefinitions(draw, shippedPlanFile("system.txt"), shippedPlanFile("ko_system.txt")));
        f.show(kid);
        f.choose(QStringLiteral("4"));
        const auto games = [&] {
            return scalar(f.db(), s("SELECT COUNT(*) FROM Teamspiele WHERE KID=:k AND spielnummer>6"), {{s("k"), kid}})
                .toInt();
        };
        // Count 4 gives matches 7 and 8 with three games each.
        QCOMPARE(games(), 2 * 3);
        // A game planned on the board plans its match: the count asks before it goes.
        f.update(s("UPDATE Teamspiele SET geplanter_tisch='T1' WHERE KID=:k AND spielnummer=8 AND nummer=2"));
        // Planning one game of match 8 on a table makes the match count as Planned, so removing it
        // is asked about first.
        QCOMPARE(readPlacementMatches(f.db(), kid).last().work, MatchWork::Planned);
        f.show(kid);
        f.prompter.expect(PromptKind::Question,
                          QStringLiteral("Die neue Anzahl der Platzierungen löscht:\n- Spiel um 3. Platz (Spiel 8): "
                                         "eingeplant, offen – offen\nTrotzdem ändern?"),
                          PromptAnswer::Yes);
        f.choose(QStringLiteral("2"));
        QVERIFY(f.prompter.verify());
        // Only match 7's three games remain.
        QCOMPARE(games(), 3);

        // A drop writes the team into every game of the match too, the
        // decided one and the placeholder alike.
        const int n = f.page.placementClass().rowMatch(1);
        f.update(s("UPDATE Spielplan SET beendet=1, siegerSID=SID1, verliererSID=SID2 WHERE KID=:k AND spielnummer=1"));
        f.page.feldDragDrop(QStringLiteral("platz11"), {QStringLiteral("Sieger Spiel 1"), 1});
        f.page.feldDragDrop(QStringLiteral("platz21"), {QStringLiteral("Verlierer Spiel 1"), 1});
        // Match 1 was finished with side 1 as winner; this is that team as id|name.
        const QString team = f.side(1, 1).section(u'|', 0, 1);
        QVERIFY(team.section(u'|', 0, 0).toInt() > 0);
        // Each of the three games of match n holds the winner, then the loser, of match 1, with
        // ids and names.
        QCOMPARE(queryRows(f.db(), QStringLiteral("SELECT MID1, spieler1, MID2, spieler2 FROM Teamspiele "
                                                  "WHERE KID=%1 AND spielnummer=%2 ORDER BY nummer")
                                       .arg(kid)
                                       .arg(n)),
                 QStringList(3, team + QStringLiteral("|") + f.side(1, 2).section(u'|', 0, 1)));
        f.prompter.expectPrefix(PromptKind::Question, QStringLiteral("Die neue Anzahl der Platzierungen löscht:"),
                                PromptAnswer::Yes);
        // Count 0 removes the last placement match and all of its games.
        f.choose(QStringLiteral("0"));
        QCOMPARE(games(), 0);
    }

    void theDragCarriesItsCandidate()
    {
        // No backend rows and no ready check: this case runs on SQLite alone.
        PageFixture f(Backend::SQLite);
        f.show(drawnClass(f.db(), QStringLiteral("KO"), {knockOut()}, 4));
        f.panel.platz->setCurrentRow(0);
        // The list runs winner 1, loser 1, winner 2, loser 2, so row 3 is the loser of match 2.
        const QModelIndex dragged = f.panel.platz->model()->index(3, 0);
        // The model's mime data belongs to the caller and is deleted here. It must decode back to
        // the candidate with match number 2.
        std::unique_ptr<QMimeData> data(f.panel.platz->model()->mimeData({dragged}));
        QCOMPARE(PlacementPage::candidateOf(data.get()), (Candidate{"Verlierer Spiel 2", 2}));
    }
};

// Runs every private slot of TestPlacement under an application object. The moc include is needed
// because the class with Q_OBJECT lives in this file.
QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
