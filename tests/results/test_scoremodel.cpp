// The score model: set entries read and shown again, the points of both sides,
// the set hints and the result text.
#include "results/scoremodel.h"

#include <QTest>

using namespace bw;

// Registers Satzwert with Qt's meta-type system so that QTest::addColumn<Satzwert> and QFETCH can
// carry it in the data rows below.
Q_DECLARE_METATYPE(bw::Satzwert)

class TestScoreModel : public QObject {
    Q_OBJECT

private slots:
    // Each row reads an entry and gives the stored value, the points of both sides and the text
    // shown again. Judging by the rows, a stored value is the loser's points, positive when the
    // first-named side won the set: +9 gives 11:9, -13 gives 13:15.
    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Satzwert>("stored");
        // -1 in both point columns marks an entry that stores no set; entries() then expects
        // setPoints to give nothing.
        QTest::addColumn<int>("points1"); // -1: no set
        QTest::addColumn<int>("points2");
        QTest::addColumn<QString>("shown");
        QTest::newRow("+9") << "+9" << Satzwert(9) << 11 << 9 << "+9";
        QTest::newRow("9") << "9" << Satzwert(9) << 11 << 9 << "+9";
        QTest::newRow("+0") << "+0" << Satzwert(0) << 11 << 0 << "+0";
        QTest::newRow("0") << "0" << Satzwert(0) << 11 << 0 << "+0";
        QTest::newRow("-7") << "-7" << Satzwert(-7) << 7 << 11 << "-7";
        // A negative zero cannot be kept apart from 0 in an int, so a set lost without a point is
        // stored as kSatzOhnePunkt and reads as 0:11.
        QTest::newRow("-0") << "-0" << Satzwert(kSatzOhnePunkt) << 0 << 11 << "-0";
        QTest::newRow("-00") << "-00" << Satzwert(kSatzOhnePunkt) << 0 << 11 << "-0";
        // Past 10:10 the winner has two points more than the loser, so +12 gives 14:12.
        QTest::newRow("+12") << "+12" << Satzwert(12) << 14 << 12 << "+12";
        QTest::newRow("-13") << "-13" << Satzwert(-13) << 13 << 15 << "-13";
        QTest::newRow("-9 deuce edge") << "-9" << Satzwert(-9) << 9 << 11 << "-9";
        QTest::newRow("10 deuce") << "10" << Satzwert(10) << 12 << 10 << "+10";
        QTest::newRow("blanks") << " -7 " << Satzwert(-7) << 7 << 11 << "-7";
        // Blank input is valid but stores an empty Satzwert, unlike "0", which stores a set won
        // 11:0.
        QTest::newRow("blank") << "" << Satzwert() << -1 << -1 << "";
        QTest::newRow("blanks only") << "   " << Satzwert() << -1 << -1 << "";
        // 99 is the most a loser may have; invalidEntries refuses 100.
        QTest::newRow("99") << "-99" << Satzwert(-99) << 99 << 101 << "-99";
        // The points of both sides, the first-named side first.
        QTest::newRow("11:9") << "11:9" << Satzwert(9) << 11 << 9 << "+9";
        QTest::newRow("9:11") << "9:11" << Satzwert(-9) << 9 << 11 << "-9";
        QTest::newRow("11:0") << "11:0" << Satzwert(0) << 11 << 0 << "+0";
        // "0:11" stores the same value as "-0", so both are shown as "-0".
        QTest::newRow("0:11") << "0:11" << Satzwert(kSatzOhnePunkt) << 0 << 11 << "-0";
        QTest::newRow("12:10") << "12:10" << Satzwert(10) << 12 << 10 << "+10";
        QTest::newRow("11:13") << "11:13" << Satzwert(-11) << 11 << 13 << "-11";
        QTest::newRow("blanks about the colon") << " 13 : 11 " << Satzwert(11) << 13 << 11 << "+11";
        QTest::newRow("101:99") << "101:99" << Satzwert(99) << 101 << 99 << "+99";
    }
    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(Satzwert, stored);
        QFETCH(int, points1);
        QFETCH(int, points2);
        QFETCH(QString, shown);

        // Every row, blank ones included, must read as valid.
        const SetEntry read = readSetEntry(entry);
        QVERIFY(read.valid);
        QCOMPARE(read.value, stored);
        const std::optional<SetPoints> points = setPoints(read.value);
        // Ties the -1 marker to whether setPoints gives any points.
        QCOMPARE(points.has_value(), points1 >= 0);
        if (points)
            QCOMPARE(*points, (SetPoints{points1, points2}));
        QCOMPARE(setEntryText(read.value), shown);
        // What is shown reads back as what was stored.
        QCOMPARE(readSetEntry(shown).value, stored);
    }

    // What is no set says why, naming the text: no form of a set entry, a
    // score at which no set ends, or more points than a loser may have.
    void invalidEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("why");
        const QString form = QStringLiteral("ist kein Satzergebnis. Geben Sie die Punkte des Satzverlierers ein");
        const QString end = QStringLiteral("ist kein gültiger Satz: Ein Satz endet bei 11 Punkten, ab 10:10 mit zwei "
                                           "Punkten Vorsprung (z.B. 11:9 oder 12:10).");
        const QString points = QStringLiteral("ist kein gültiger Satz: Der Verlierer eines Satzes hat höchstens 99 Punkte.");
        // Texts that have no form of a set entry: a lone sign, a doubled sign, a blank inside the
        // number, a sign in the colon form, or a third score.
        for (const char* text : {"+", "-", "x", "1x", "+-3", "- 3", "1 2", "3.5", "--0", "٣", "11:", ":9", "+11:9",
                                 "11:-9", "11:9:7", "1 1:9", "1111:9", "11;9"})
            QTest::newRow(text) << QString::fromUtf8(text) << form;
        // Scores at which no set ends: 11:10 is not two points ahead, and 12:9 goes past 11 while
        // more than two points ahead.
        for (const char* text : {"11:10", "10:11", "10:8", "11:11", "0:0", "15:3", "12:9", "13:10", "14:11", "11:12"})
            QTest::newRow(text) << QString::fromUtf8(text) << end;
        for (const char* text : {"100", "-100", "+123", "102:100"})
            QTest::newRow(text) << QString::fromUtf8(text) << points;
    }
    void invalidEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, why);
        const SetEntry read = readSetEntry(entry);
        QVERIFY(!read.valid);
        QVERIFY(!read.value);
        // The refusal must begin with the entry in „…“ quotes, a space and the reason; startsWith
        // lets more text follow.
        QVERIFY2(read.refusal.startsWith(QStringLiteral("„") + entry + QStringLiteral("“ ") + why),
                 qPrintable(read.refusal));
    }

    void hints()
    {
        Saetze saetze{};
        saetze[0] = 7;
        saetze[1] = -9;
        saetze[3] = kSatzOhnePunkt; // a gap stays out
        QCOMPARE(setHint(saetze), QStringLiteral("+7, -9, -0"));
        QCOMPARE(mirroredSetHint(saetze), QStringLiteral("-7, +9, +0"));
        saetze[8] = 0;
        QCOMPARE(setHint(saetze), QStringLiteral("+7, -9, -0, +0"));
        QCOMPARE(mirroredSetHint(saetze), QStringLiteral("-7, +9, +0, -0"));
        QCOMPARE(setHint(Saetze{}), QString());
        // The sets +7, -9, -0 and +0 count as 11:7, 9:11, 0:11 and 11:0, so the first side has 31
        // and the second 29.
        QCOMPARE(matchPoints(saetze), (SetPoints{11 + 9 + 0 + 11, 7 + 11 + 11 + 0}));
    }

    void results_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("sieger");
        QTest::newRow("3:2") << "3:2" << 3 << 2 << 1;
        QTest::newRow("2:3") << "2:3" << 2 << 3 << 2;
        QTest::newRow("3:0") << "3:0" << 3 << 0 << 1;
        QTest::newRow("0:3") << "0:3" << 0 << 3 << 2;
        // A team result may go past three wins.
        QTest::newRow("5:4 team") << "5:4" << 5 << 4 << 1;
    }
    void results()
    {
        QFETCH(QString, text);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, sieger);
        const std::optional<Ergebnis> e = readErgebnis(text);
        QVERIFY(e);
        QCOMPARE(*e, (Ergebnis{a, b}));
        QCOMPARE(e->sieger(), sieger);
        QCOMPARE(e->verlierer(), 3 - sieger);
        QCOMPARE(e->text(), text);
        // The mirror is built from the characters at 0 and 2, which holds only for the one-digit
        // scores all these rows use.
        QCOMPARE(e->mirrored().text(), QString(text.at(2)) + u':' + text.at(0));
    }

    void invalidResults()
    {
        // Unlike set entries, a result refuses a leading blank, and two-digit scores such as 10:2
        // are refused as well.
        for (const QString& text : {QString(), QStringLiteral("3"), QStringLiteral("3-1"), QStringLiteral("10:2"),
                                    QStringLiteral(" 3:1"), QStringLiteral("a:1"), QStringLiteral("3:")})
            QVERIFY2(!readErgebnis(text), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestScoreModel)
#include "test_scoremodel.moc"
