// What the player card, the certificate, the knock-out pools and the call-up
// reminders read, on both backends: classes in German order, Null dates, the
// partner, the names and clubs of players, pairs and teams, the class's
// tables, the called matches with their calls.
#include "planfixture.h"

#include "data/planviewrecords.h"
#include "data/sql.h"
#include "plans/playercard.h"
#include "support/testdatabase.h"

#include <QTest>

using namespace bw;
using namespace bw::test;

// Runs the player-card line layout and card placement without a database, then the card,
// certificate, pool and call-up reads once per backend, each row on its own TestDatabase.
class TestCardRecords : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a card height with how many of the twelve class names should fit under the
    // four fixed lines.
    void cardLines_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("classes");
        // Class lines start at 140 in steps of 25 and must end by the height: 8 classes end at 140
        // + 7 × 25 + 25 = 340, and a ninth would need 365.
        QTest::newRow("picture height") << 340 << 8;
        // 140 + 25 = 165 fits exactly; at 150 the first class line would end at 165, so none is
        // shown.
        QTest::newRow("room for one") << 165 << 1;
        QTest::newRow("room for none") << 150 << 0;
    }
    void cardLines()
    {
        QFETCH(int, height);
        QFETCH(int, classes);
        // The class list starts empty and gets twelve zero-padded names, "Klasse 00" to "Klasse
        // 11", more than any row leaves room for.
        PlayerCardRow row{QStringLiteral("Abel"), QStringLiteral("Eva"), QStringLiteral("TTC"), QDate(2001, 2, 3), {}};
        for (int i = 0; i < 12; ++i)
            row.klassen << QStringLiteral("Klasse %1").arg(i, 2, 10, QLatin1Char('0'));
        const QList<plan::CardLine> lines = plan::playerCardLines(row, height);
        // Name, club, birth date and "Gemeldet für:" always come first, then only the classes that
        // fit.
        QCOMPARE(lines.size(), 4 + classes);
        QCOMPARE(lines[0], (plan::CardLine{40, QStringLiteral("Abel, Eva")}));
        QCOMPARE(lines[1], (plan::CardLine{65, QStringLiteral("TTC")}));
        // The birth date is shown as day.month.year.
        QCOMPARE(lines[2], (plan::CardLine{90, QStringLiteral("03.02.2001")}));
        QCOMPARE(lines[3], (plan::CardLine{115, QStringLiteral("Gemeldet für:")}));
        if (classes > 0) {
            QCOMPARE(lines[4], (plan::CardLine{140, QStringLiteral("Klasse 00")}));
            // Each line takes 25 pixels, so the last line must end within the card's height.
            QVERIFY(lines.last().y + 25 <= height);
        }
        // No player: empty lines.
        const QList<plan::CardLine> none = plan::playerCardLines(std::nullopt, height);
        // Without a player the four fixed lines are still there, with empty text, and no class
        // lines follow.
        QCOMPARE(none.size(), 4);
        QCOMPARE(none[0].text, QString());
        QCOMPARE(none[2].text, QString());
    }

    void cardPosition_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QPoint>("at");
        const QSize card(250, 340);
        // The card's top goes 100 above the pointer at the pointer's x, then is pushed into the
        // 1000 × 700 panel: 50 − 100 clamps to 0, 590 + 340 overflows and becomes 700 − 340, and
        // two cards need 2 × 250 = 500, so x becomes 1000 − 500.
        QTest::newRow("at the pointer") << QPoint(100, 300) << 1 << QPoint(100, 200);
        QTest::newRow("near the top") << QPoint(100, 50) << 1 << QPoint(100, 0);
        QTest::newRow("near the bottom") << QPoint(100, 690) << 1 << QPoint(100, 700 - 340);
        QTest::newRow("two near the right edge") << QPoint(900, 300) << 2 << QPoint(1000 - 500, 200);
        QTest::newRow("left of the panel") << QPoint(-20, 300) << 1 << QPoint(0, 200);
    }
    void cardPosition()
    {
        QFETCH(QPoint, pointer);
        QFETCH(int, cards);
        QFETCH(QPoint, at);
        QCOMPARE(plan::cardPosition(pointer, QSize(250, 340), cards, QSize(1000, 700)), at);
    }

    // The rows come from the fixture's backend helpers, one per backend.
    void reads_data() { addBackendColumn(); addBackendRows(); }
    void reads()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        // A backend that is not available ends its row without a failure.
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // These are typed Null values for the date and text columns.
        const QVariant nullDate(QMetaType(QMetaType::QDateTime));
        const QVariant nullText(QMetaType(QMetaType::QString));
        insertRow(db, s("Spielerdaten"), {{s("SID"), 1}, {s("TID"), kPlanTid}, {s("nachname"), s("Abel")},
                                          {s("vorname"), s("Eva")}, {s("verein"), s("TTC Nord")},
                                          {s("geb"), QDate(2001, 2, 3)}});
        insertRow(db, s("Spielerdaten"), {{s("SID"), 2}, {s("TID"), kPlanTid}, {s("nachname"), s("Bach")},
                                          {s("vorname"), s("Lena")}, {s("verein"), s("TTC Süd")},
                                          {s("geb"), nullDate}});
        int kid = 1;
        // Player 1 is entered in four classes, KID 1 to 4, that are not in alphabetical order.
        for (const QString& name : {s("Zwerge"), s("Äpfel"), s("damen"), s("Birnen")}) {
            insertRow(db, s("Turnierklassen"), {{s("KID"), kid}, {s("TID"), kPlanTid}, {s("kbezeichnung"), name}});
            insertRow(db, s("Spieler_im_turnier"), {{s("TID"), kPlanTid}, {s("KID"), kid}, {s("SID"), 1}});
            ++kid;
        }
        const std::optional<PlayerCardRow> abel = readPlayerCard(db, 1);
        QVERIFY(abel);
        QCOMPARE(abel->nachname, s("Abel"));
        QCOMPARE(abel->geb, QDate(2001, 2, 3));
        // German order puts "Äpfel" with A and ignores case, so "damen" falls between "Birnen" and
        // "Zwerge".
        QCOMPARE(abel->klassen, (QStringList{"Äpfel", "Birnen", "damen", "Zwerge"}));
        const std::optional<PlayerCardRow> bach = readPlayerCard(db, 2);
        QVERIFY(bach);
        // A Null birth date reads back as an invalid QDate.
        QVERIFY(!bach->geb.isValid());
        QVERIFY(bach->klassen.isEmpty());
        // An SID with no player row gives no card at all.
        QVERIFY(!readPlayerCard(db, 3));

        insertRow(db, s("Doppelpartner"), {{s("KID"), 2}, {s("SID"), 1}, {s("partner_SID"), 2}});
        // The partner is found by class and player; a class without a partner row gives 0.
        QCOMPARE(readDoublesPartner(db, 1, 2), 2);
        QCOMPARE(readDoublesPartner(db, 1, 3), 0);
        // The certificate's name and club by the entrant's key: a player, a
        // pair with and without a partner in the class, a team (its name
        // ending in a number in brackets), and keys of nobody.
        insertRow(db, s("Teams"), {{s("TID"), kPlanTid}, {s("KID"), 4}, {s("MID"), 7},
                                   {s("teamname"), s("TTC Nord (2)")}, {s("verein"), s("TTV Team")}});
        // Cases: a doubles entrant with a partner row gets both names shortened, and player 2 has
        // no row of its own in class 2, so gets a single name; teams are found by MID, and unknown
        // keys give nullopt.
        const struct {
            int kid;
            ClassKind kind;
            int id;
            std::optional<EntrantName> entrant;
        } names[] = {
            {1, ClassKind::Einzel, 1, EntrantName{s("Abel, Eva"), s("TTC Nord")}},
            {2, ClassKind::Doppel, 1, EntrantName{s("Abel, E. / Bach, L"), s("TTC Nord")}},
            {3, ClassKind::Mixed, 1, EntrantName{s("Abel, Eva"), s("TTC Nord")}},
            {2, ClassKind::Doppel, 2, EntrantName{s("Bach, Lena"), s("TTC Süd")}},
            {4, ClassKind::Team, 7, EntrantName{s("TTC Nord (2)"), s("TTV Team")}},
            {1, ClassKind::Einzel, 9, std::nullopt},
            {4, ClassKind::Team, 8, std::nullopt},
        };
        for (const auto& n : names)
            QCOMPARE(readEntrantName(db, n.kid, n.kind, n.id), n.entrant);

        // "Tisch 2" is inserted twice for class 1, and class 2's table must not appear; the
        // expected list has each name once, ordered by number, so 10 comes after 2.
        for (const char* table : {"Tisch 2", "Tisch 10", "Tisch 1", "Tisch 2"})
            insertRow(db, s("Platten"), {{s("KID"), 1}, {s("GID"), -1}, {s("platte"), QString::fromLatin1(table)}});
        insertRow(db, s("Platten"), {{s("KID"), 2}, {s("GID"), -1}, {s("platte"), s("Anderer")}});
        // In the order of the groups' pools: numbers by value.
        QCOMPARE(readClassTableNames(db, 1), (QStringList{"Tisch 1", "Tisch 2", "Tisch 10"}));

        // Called matches in match order with their calls; Null stays Null.
        const QDateTime ten(QDate(2026, 6, 6), QTime(10, 0));
        // Matches are inserted as 3, 1, 2. Match 2 is not in planning and is left out. Only match
        // 3 has a referee.
        for (int n : {3, 1, 2}) {
            QVariantMap row{{s("KID"), 1}, {s("spielnummer"), n}, {s("spieler1"), QStringLiteral("A%1").arg(n)},
                            {s("spieler2"), QStringLiteral("B%1").arg(n)}, {s("in_planung"), n != 2},
                            {s("schiri"), n == 3 ? QVariant(s("Sam")) : nullText}};
            // All nine call columns start as Null, then only the second call's referee column gets
            // 10:00 plus n minutes.
            for (const char* column : {"aufruf1_sp1", "aufruf1_sp2", "aufruf1_sch", "aufruf2_sp1", "aufruf2_sp2",
                                       "aufruf2_sch", "aufruf3_sp1", "aufruf3_sp2", "aufruf3_sch"})
                row.insert(QString::fromLatin1(column), nullDate);
            row.insert(s("aufruf2_sch"), ten.addSecs(60 * n));
            insertRow(db, s("Spielplan"), row);
        }
        const QList<CalledMatchRow> called = readCalledMatches(db, 1);
        QCOMPARE(called.size(), 2);
        QCOMPARE(called[0].spieler1, s("A1"));
        QVERIFY(!called[0].schiri);
        // aufruf is indexed by call, then side (sp1, sp2, sch), so [1][2] is match 1's second call
        // to the referee, at 10:01.
        QCOMPARE(called[0].aufruf[1][2], std::optional<QDateTime>(ten.addSecs(60)));
        QVERIFY(!called[0].aufruf[0][0]);
        QCOMPARE(called[1].spieler2, s("B3"));
        QCOMPARE(called[1].schiri, std::optional<QString>(s("Sam")));
    }
};

// QTEST_MAIN builds the application object the tests need and runs every private slot.
QTEST_MAIN(TestCardRecords)
#include "test_cardrecords.moc"
