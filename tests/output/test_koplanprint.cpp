// The knock-out printouts without a printer: the sheet estimates of the
// print-size dialog, the single and double knock-out brackets laid out in plan
// coordinates (with texts ten tenths of a millimetre a character wide, so every
// position can be checked exactly), the winner by the result's digits, and the
// cutting of a plan into page tiles; no two texts over each other in any plan
// of 2 to 128 slots, no rule across a text and no sheet printed without
// something of its own over a table of tile widths, and a part of them printed
// into PDF files and read back word by word with pdftotext.
#include "data/sql.h"
#include "output/koplanprint.h"
#include "support/printcheck.h"
#include "support/tempprogramfolder.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <tuple>

using namespace bw;
using namespace bw::koprint;

namespace {

int tenPerChar(const PrintItem& item)
{
    return int(item.text.size()) * 10;
}

const PageMetrics kA4Portrait{210, 297, 5, 5};
const PageMetrics kA4Landscape{297, 210, 5, 5};
const PlanHeader kHeader{s("Pokal"), s("Spielplan für KO")};

// A knock-out phase of n first-round matches as the draw writes it: the first
// round numbered 1..n with "Spieler k", every later match fed by the two before.
QList<PlanMatchRow> koRows(int n)
{
    QList<PlanMatchRow> rows;
    for (int i = 0; i < n; ++i) {
        PlanMatchRow row;
        row.spielnummer = i + 1;
        row.spieler1 = s("Spieler %1").arg(2 * i + 1);
        row.spieler2 = s("Spieler %1").arg(2 * i + 2);
        row.phase = 1;
        rows.append(row);
    }
    int feeding = 1;
    for (int count = n / 2; count >= 1; count /= 2) {
        for (int i = 0; i < count; ++i) {
            PlanMatchRow row;
            row.spielnummer = int(rows.size()) + 1;
            row.parentspiel1 = feeding;
            row.parentspiel2 = feeding + 1;
            row.spieler1 = s("Sieger Spiel %1").arg(feeding);
            row.spieler2 = s("Sieger Spiel %1").arg(feeding + 1);
            row.phase = 1;
            rows.append(row);
            feeding += 2;
        }
    }
    return rows;
}

PrintItem text(int x, int depth, int height, const QString& t)
{
    return PrintItem::textAt(x, -depth, s("Arial"), height, t);
}
PrintItem line(int x1, int depth1, int x2, int depth2)
{
    return PrintItem::lineFrom(x1, -depth1, x2, -depth2);
}

QStringList texts(const PrintPage& items)
{
    QStringList list;
    for (const PrintItem& item : items)
        if (item.kind == PrintItem::Kind::Text)
            list << item.text;
    return list;
}

int lineCount(const PrintPage& items)
{
    return int(std::count_if(items.begin(), items.end(),
                             [](const PrintItem& item) { return item.kind == PrintItem::Kind::Line; }));
}

// A name of exactly `length` characters (at most 40), told apart by `k`: a
// doubles pair as far as it reaches ("Wolkenstein-Rödeneck, Q. /
// Müller-Lüdenscheidt, A."), or a player.
QString nameOf(int length, int k, bool pair = true)
{
    static const QString pairs[] = {s("Wolkenstein-Rödeneck, Q. / Müller-Lüdenscheidt, Anton"),
                                    s("Falkenhausen-Weißenfels, S. / Schäfer-Großkopf, Karl"),
                                    s("Ehrenbreitstein-Kowalski, M. / Oberwöhrmann, Günther")};
    static const QString people[] = {s("Wolkenstein-Rödeneck, Quirinus-Maximilian"),
                                     s("Falkenhausen-Weißenfels, Sören-Alexander"),
                                     s("Ehrenbreitstein-Kowalski, Mila-Henriette")};
    const QString number = s(" %1").arg(k);
    return (pair ? pairs : people)[k % 3].left(length - number.size()) + number;
}

// The phase's matches played to the end: each later match between the
// winners of the two matches feeding it.
void playOut(QList<PlanMatchRow>& rows)
{
    QHash<int, QString> winners;
    for (PlanMatchRow& row : rows) {
        if (row.parentspiel1 > 0) {
            row.spieler1 = winners.value(row.parentspiel1);
            row.spieler2 = winners.value(row.parentspiel2);
        }
        winners.insert(row.spielnummer, resultWinner(row.ergebnis, row.spieler1, row.spieler2));
    }
}

// A name on a line ending at `lineEnd`, written as it stands.
void addName(PlanPrint& plan, const PrintItem& name, int lineEnd)
{
    plan.names.append({plan.items.size(), lineEnd, name});
    plan.items.append(name);
}

void compareItems(PrintPage actual, PrintPage expected)
{
    const auto order = [](const PrintItem& a, const PrintItem& b) {
        return std::tie(a.kind, a.x, a.y, a.x2, a.y2, a.text) < std::tie(b.kind, b.x, b.y, b.x2, b.y2, b.text);
    };
    std::sort(actual.begin(), actual.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    QCOMPARE(actual, expected);
}

} // namespace

class TestKoPlanPrint : public QObject {
    Q_OBJECT
private slots:
    void estimates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("entry");
        const int ko = int(PlanKind::KnockOut);
        const int dko = int(PlanKind::DoubleKnockOut);
        QTest::newRow("16 entrants, size 0") << ko << 8 << 0 << 0 << 0 << 0 << 1100 << 1180
                                             << s("Größe 0 (1x1) DIN A4 Seiten");
        QTest::newRow("16 entrants, size 4") << ko << 8 << 0 << 0 << 4 << 0 << 4100 << 4720
                                             << s("Größe 4 (2x2) DIN A4 Seiten");
        QTest::newRow("16 entrants, size 4 landscape") << ko << 8 << 0 << 0 << 4 << 1 << 4100 << 4720
                                                       << s("Größe 4 (2x3) DIN A4 Seiten");
        QTest::newRow("2 entrants, size 2") << ko << 1 << 0 << 0 << 2 << 0 << 900 << 680
                                            << s("Größe 2 (1x1) DIN A4 Seiten");
        QTest::newRow("double knock-out of 16, size 2") << dko << 8 << 7 << 72 << 2 << 0 << 3200 << 3280
                                                        << s("Größe 2 (2x2) DIN A4 Seiten");
        QTest::newRow("double knock-out of 16, size 0 landscape") << dko << 8 << 7 << 72 << 0 << 1 << 1600 << 1640
                                                                  << s("Größe 0 (1x1) DIN A4 Seiten");
    }
    void estimates()
    {
        QFETCH(int, kind);
        QFETCH(int, n);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, size);
        QFETCH(int, orientation);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, entry);
        const SheetEstimate e = estimateSheets({PlanKind(kind), n, columns, rows}, size, Orientation(orientation));
        QCOMPARE(e.width, width);
        QCOMPARE(e.height, height);
        QCOMPARE(sizeEntryText(size, e), entry);
    }

    // The estimate of a double knock-out of 16 slots from the block the program ships.
    void estimateFromShippedBlock()
    {
        const DoubleKoPlan block = readDoubleKoPlan(
            test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt"), 16);
        QVERIFY(block.found());
        const PlanFigures figures{PlanKind::DoubleKnockOut, 8, block.columns, block.rows};
        QCOMPARE(estimateSheets(figures, 2, Orientation::Portrait), (SheetEstimate{3200, 3280, 2, 2}));
        QCOMPARE(estimateSheets(figures, 4, Orientation::Landscape), (SheetEstimate{6400, 6560, 3, 4}));
    }

    void bracketSizes()
    {
        const QList<std::pair<int, KoBracket>> cases{{1, {0, 2}}, {2, {1, 4}}, {3, {2, 8}}, {8, {3, 16}},
                                                     {9, {4, 32}}, {64, {6, 128}}};
        for (const auto& [n, bracket] : cases) {
            QCOMPARE(koBracket(n).r, bracket.r);
            QCOMPARE(koBracket(n).slotCount, bracket.slotCount);
        }
    }

    void winnerByDigits_data()
    {
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QString>("winner");
        QTest::newRow("3:1") << s("3:1") << s("A");
        QTest::newRow("2:3") << s("2:3") << s("B");
        QTest::newRow("3:3, the first-named side") << s("3:3") << s("A");
        QTest::newRow("0:0, none yet") << s("0:0") << QString();
        QTest::newRow("empty, none yet") << QString() << QString();
        QTest::newRow("no digit counts 0") << s("x:1") << s("B");
    }
    void winnerByDigits()
    {
        QFETCH(QString, ergebnis);
        QFETCH(QString, winner);
        QCOMPARE(resultWinner(ergebnis, s("A"), s("B")), winner);
    }

    // Two entrants: the first round holds the final, the winner column follows
    // it with the winner and the result beside it, printed once.
    void finalInTheFirstColumn_data()
    {
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QStringList>("winnerTexts"); // at x 561, then at x 519
        QTest::newRow("open") << QString() << QStringList{s("Sieger Spiel 1")};
        QTest::newRow("0:0 is open") << s("0:0") << QStringList{s("Sieger Spiel 1")};
        QTest::newRow("3:1") << s("3:1") << QStringList{s("Spieler 1"), s("3:1")};
        QTest::newRow("2:3") << s("2:3") << QStringList{s("Spieler 2"), s("2:3")};
    }
    void finalInTheFirstColumn()
    {
        QFETCH(QString, ergebnis);
        QFETCH(QStringList, winnerTexts);
        QList<PlanMatchRow> rows = koRows(1);
        rows[0].ergebnis = ergebnis;
        const PlanPrint plan = koPlan(rows, kHeader, 2, kA4Portrait, tenPerChar);
        // h = 105, m = 365, u = 400, l = 80, o = 36, t = 50, s = 2, "10:10" 50 wide.
        QCOMPARE(plan.width, 2 * 400 + 105);
        QCOMPARE(plan.height, 3 * 80 + 365 + 80);
        PrintPage expected{
            text(905 / 2 - 25, 55, 72, s("Pokal")),
            text(905 / 2 - 80, 55 + 108, 54, s("Spielplan für KO")),
            line(105, 365, 505, 365),
            line(105, 445, 505, 445),
            line(505, 365, 505, 445),
            text(108, 315, 36, s("Spieler 1")),
            text(108, 395, 36, s("Spieler 2")),
            line(555, 405, 905, 405),
            text(561, 355, 36, winnerTexts[0]),
        };
        if (winnerTexts.size() > 1)
            expected << text(519, 355, 36, winnerTexts[1]); // not again as the first round's
        compareItems(plan.items, expected);
    }

    // A name too long for its line is set smaller, down to three quarters of
    // the bracket's font, on the foot of its cell; then shortened with "…" to
    // end a quarter of the font (9) before the line does, a pair each partner
    // to as many characters.
    void namesEndBeforeTheirLine()
    {
        // Ten a character at the bracket's font, less at a smaller one.
        const TextWidthFn byHeight = [](const PrintItem& item) {
            return int(item.text.size()) * item.height * 10 / 36;
        };
        const QString fifty = s("Wolkenstein-Rödeneck, Quirinus / Müller-Lüdenschei");
        const QString sixty = fifty + s("dt, Anton");
        QCOMPARE(fifty.size(), 50);
        QList<PlanMatchRow> rows = koRows(1);
        rows[0].spieler1 = fifty;
        rows[0].spieler2 = sixty + s(" Maximilian");
        const PlanPrint plan = koPlan(rows, kHeader, 2, kA4Portrait, byHeight);
        // The first round's line ends at 505: room from 108 to 505 - 9.
        const int room = 505 - 9 - 108;
        // Fifty characters fit at 28 (388 wide), its foot where it was.
        QVERIFY(plan.items.contains(PrintItem::textIn(108, -315 - 8, room, s("Arial"), 28, fifty)));
        const QString both = s("Wolkenstein-Rödeneck, Q") + QChar(0x2026) + s(" / Müller-Lüdenscheidt, An") + QChar(0x2026);
        QVERIFY(plan.items.contains(PrintItem::textIn(108, -395 - 9, room, s("Arial"), 27, both)));
    }

    // Four entrants: the final's slots in column 0, joined in the winner column.
    void laterColumns()
    {
        QList<PlanMatchRow> rows = koRows(2);
        rows[0].ergebnis = s("3:1");
        rows[1].ergebnis = s("0:0");
        rows[2].spieler1 = s("Spieler 1");
        rows[2].ergebnis = s("1:3");
        const PlanPrint plan = koPlan(rows, kHeader, 2, kA4Portrait, tenPerChar);
        QCOMPARE(plan.width, 3 * 400 + 105);
        QCOMPARE(plan.height, 2 * 240 + 365 + 80);
        const PrintPage bracket{
            line(105, 605, 505, 605),
            line(105, 685, 505, 685),
            text(108, 555, 36, s("Spieler 3")),
            text(108, 635, 36, s("Spieler 4")),
            text(521, 363, 36, s("3:1")),
            // Column 0: the final's two slots.
            line(555, 405, 905, 405),
            line(555, 645, 905, 645),
            text(561, 355, 36, s("Spieler 1")),
            text(561, 595, 36, s("Sieger Spiel 2")),
            // The winner column joins them; only the final's result beside the winner.
            line(955, 525, 1305, 525),
            line(905, 405, 905, 645),
            text(961, 475, 36, s("Sieger Spiel 2")),
            text(919, 475, 36, s("1:3")),
        };
        for (const PrintItem& item : bracket)
            QVERIFY2(plan.items.contains(item), qPrintable(item.text));
        QCOMPARE(texts(plan.items).count(s("1:3")), 1);
        QVERIFY(!texts(plan.items).contains(s("0:0")));
        QCOMPARE(lineCount(plan.items), 2 * 3 + 2 + 2);
    }

    // 16 entrants at size 2: W = 2000 + h, H = 1920 + m + 80 on A4 with
    // pages 2000 wide: the winner's line ends 10.5 mm past the first page,
    // which holds everything else, and gets no page for that.
    void sixteenEntrantsOnOnePage()
    {
        QList<PlanMatchRow> rows = koRows(8);
        const PlanPrint plan = koPlan(rows, kHeader, 2, kA4Portrait, tenPerChar);
        QCOMPARE(plan.width, 2000 + 105);
        QCOMPARE(plan.height, 1920 + 365 + 80);
        QCOMPARE(tileSize(kA4Portrait), QSize(2000, 2870));
        QCOMPARE(sheetsOf(plan, tileSize(kA4Portrait), tenPerChar).across, 1);
        const QList<PrintPage> pages = tilePages(plan, tileSize(kA4Portrait), tenPerChar);
        QCOMPARE(pages.size(), 1);
        // 8 first-round matches; the slots of the later rounds and the winner,
        // and the joins from the second round on.
        QCOMPARE(lineCount(plan.items), 8 * 3 + (8 + 4 + 2 + 1) + (4 + 2 + 1));
        QCOMPARE(lineCount(pages[0]), lineCount(plan.items));
        QVERIFY(texts(pages[0]).contains(s("Spieler 16")));
        QVERIFY(texts(pages[0]).contains(s("Sieger Spiel 15")));
        QVERIFY(texts(pages[0]).contains(s("Blatt 1 von 1: Spalte 1, Reihe 1")));
    }

    // The orientation changes the tiles, not the plan.
    void landscapeChangesTheTilesOnly()
    {
        const QList<PlanMatchRow> rows = koRows(16);
        const PlanPrint portrait = koPlan(rows, kHeader, 3, kA4Portrait, tenPerChar);
        const PlanPrint landscape = koPlan(rows, kHeader, 3, kA4Landscape, tenPerChar);
        QCOMPARE(landscape.items, portrait.items);
        QCOMPARE(sheetsOf(portrait, tileSize(kA4Portrait), tenPerChar), (SheetEstimate{3705, 6425, 2, 3}));
        QCOMPARE(sheetsOf(landscape, tileSize(kA4Landscape), tenPerChar), (SheetEstimate{3705, 6425, 2, 4}));
    }

    void doubleKoLines_data()
    {
        QTest::addColumn<int>("offset");
        QTest::newRow("phase 1") << 0;
        QTest::newRow("a later phase") << 10;
    }
    void doubleKoLines()
    {
        QFETCH(int, offset);
        DoubleKoPlan block;
        block.lookup = PlanLookup::Found;
        block.columns = 2;
        block.rows = 4;
        DoubleKoLine match;
        match.f0 = 1;
        match.f3 = -3;
        match.f7 = 1;
        match.f9 = 2;
        DoubleKoLine winnerLabel;
        winnerLabel.f1 = 3;
        winnerLabel.f3 = 1;
        winnerLabel.f6 = 1;
        winnerLabel.f7 = 2;
        winnerLabel.f8 = 1;
        DoubleKoLine loserLabel = winnerLabel;
        loserLabel.f3 = 0;
        loserLabel.f8 = 3;
        block.lines = {match, winnerLabel, loserLabel};
        PlanMatchRow row;
        row.spielnummer = 1 + offset;
        row.spieler1 = s("Anna");
        row.spieler2 = s("Berta");
        row.ergebnis = s("3:2");
        PlanMatchRow other; // a match of the same number in another phase is not the one meant
        other.spielnummer = 1 + (offset ? 0 : 10);
        other.spieler1 = s("Falsch");
        const PlanPrint plan = doubleKoPlan(block, {row, other}, offset, kHeader, 2, kA4Portrait, tenPerChar);
        // h = 105, m = 365, u = 400, row 40, t = 50, "10:10" 50 and "0" 10 wide.
        QCOMPARE(plan.width, 3 * 400);
        QCOMPARE(plan.height, 5 * 40 + 365);
        compareItems(plan.items,
                     {
                         text(600 - 25, 55, 72, s("Pokal")),
                         text(600 - 80, 163, 54, s("Spielplan für KO")),
                         line(105, 365, 505, 365),
                         line(105, 445, 505, 445),
                         line(505, 365, 505, 445),
                         text(108, 315, 36, s("Anna")),
                         text(108, 395, 36, s("Berta")),
                         text(515, (365 + 445 - 50) / 2, 36, s("3:2")),
                         line(555, 405, 955, 405),
                         text(558, 355, 36, s("Sieger Spiel %1").arg(3 + offset)),
                         line(555, 485, 955, 485),
                         text(558, 435, 36, s("Verlierer Spiel %1").arg(3 + offset)),
                     });
    }

    // The block the program ships for 16 slots: every match line drawn, the
    // first round's names from the class's matches.
    void doubleKoFromShippedBlock()
    {
        const DoubleKoPlan block = readDoubleKoPlan(
            test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt"), 16);
        const PlanPrint plan = doubleKoPlan(block, koRows(8), 0, kHeader, 0, kA4Portrait, tenPerChar);
        QCOMPARE(plan.width, 8 * 200);
        QCOMPARE(plan.height, 73 * 20 + 185);
        QCOMPARE(lineCount(plan.items), 30 * 3);
        QVERIFY(texts(plan.items).contains(s("Spieler 16")));
    }

    // Every size and orientation of 2 to 128 slots, single and double
    // knock-out, with long names and a played final, on A4 without margins,
    // with 5 mm and with unequal margins: the grid the dialog tells is the
    // grid printed, its sheets told by their marks; nothing lies left of or
    // above the first page, nothing starts and no text passes beyond the last
    // column or row of sheets, and the header is printed whole.
    void pagesAsEstimated()
    {
        const TextWidthFn measure = test::cachedTextWidth();
        const QString folder = test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt");
        const PlanHeader header{s("Offene Gießener Stadtmeisterschaft im Tischtennis 2026 der Vereine"),
                                s("Spielplan für Herren A (Einzel)")};
        const QList<PageMetrics> pages{{210, 297, 0, 0, 2100, 2970}, {210, 297, 5, 5, 2000, 2870},
                                       {210, 297, 4, 3, 2000, 2820}};
        int checked = 0;
        int left = 0; // sheets of the grid holding nothing of their own
        for (const bool doubleKo : {false, true}) {
            for (int slotCount = 2; slotCount <= 128; slotCount *= 2) {
                const int n = slotCount / 2;
                QList<PlanMatchRow> rows = koRows(n);
                for (PlanMatchRow& row : rows) {
                    if (row.spielnummer <= n) {
                        row.spieler1 += s(" Müller-Lüdenscheidt, Hans-Jürgen");
                        row.ergebnis = s("3:1");
                    }
                }
                rows.last().spieler1 = s("Schäfer-Großkopf, Maximilian-Alexander (1)");
                rows.last().ergebnis = s("3:2");
                const DoubleKoPlan block = readDoubleKoPlan(folder, slotCount);
                QVERIFY(!doubleKo || block.found());
                for (const PageMetrics& page : pages) {
                    for (const bool landscape : {false, true}) {
                        PageMetrics turned = page;
                        if (landscape) {
                            turned = {page.heightMm, page.widthMm, page.topOffsetMm, page.leftOffsetMm,
                                      page.printableHeight, page.printableWidth};
                        }
                        const QSize tile = tileSize(turned);
                        for (int size = 0; size <= 4; ++size) {
                            const QString what = s("%1 slots%2, size %3, %4 mm, %5")
                                                     .arg(slotCount)
                                                     .arg(doubleKo ? s(" double") : QString())
                                                     .arg(size)
                                                     .arg(page.leftOffsetMm)
                                                     .arg(landscape ? s("landscape") : s("portrait"));
                            const PlanPrint plan = doubleKo ? doubleKoPlan(block, rows, 0, header, size, turned, measure)
                                                            : koPlan(rows, header, size, turned, measure);
                            const SheetEstimate estimate = sheetsOf(plan, tile, measure);
                            // The dialog lays the plan out for the count alone, with the same count.
                            const PlanPrint counted =
                                doubleKo ? doubleKoPlan(block, rows, 0, header, size, turned, measure, LayoutUse::SheetCount)
                                         : koPlan(rows, header, size, turned, measure, LayoutUse::SheetCount);
                            QVERIFY2(sheetsOf(counted, tile, measure) == estimate, qPrintable(what));
                            const QList<PrintPage> printed = tilePages(plan, tile, measure);
                            QVERIFY2(printed.size() <= estimate.across * estimate.down, qPrintable(what));
                            left += estimate.across * estimate.down - int(printed.size());
                            const int right = estimate.across * tile.width();
                            const int bottom = estimate.down * tile.height();
                            for (const PrintItem& item : plan.items) {
                                QVERIFY2(std::min(item.x, item.kind == PrintItem::Kind::Text ? item.x : item.x2) >= 0,
                                         qPrintable(what + s(": left of the first page: ") + item.text));
                                QVERIFY2(-item.y >= 0, qPrintable(what));
                                if (item.kind != PrintItem::Kind::Text) {
                                    QVERIFY2(std::min(item.x, item.x2) < right && -std::max(item.y, item.y2) < bottom,
                                             qPrintable(what));
                                }
                            }
                            // Texts as the sheets draw them: within the last column and row.
                            for (const PrintPage& sheet : printed) {
                                const QPoint place = test::sheetPlace(sheet);
                                const int i = place.x();
                                const int j = place.y();
                                QVERIFY2(i >= 0 && i < estimate.across && j < estimate.down, qPrintable(what));
                                for (const PrintItem& item : sheet) {
                                    if (item.kind != PrintItem::Kind::Text)
                                        continue;
                                    const int width = item.width > 0 ? std::min(item.width, measure(item)) : measure(item);
                                    QVERIFY2(item.x + i * tile.width() + width <= right,
                                             qPrintable(what + s(": past the last page: ") + item.text));
                                    QVERIFY2(-item.y + j * tile.height() + item.height <= bottom,
                                             qPrintable(what + s(": below the last page: ") + item.text));
                                    // The header whole and on one page (a page its end
                                    // may reach on a printer has it outside).
                                    const bool shown = item.x < tile.width() && item.x + width > 0;
                                    if (shown && (item.text == header.tournament || item.text == header.title)) {
                                        QCOMPARE(item.width, 0);
                                        QVERIFY2(item.x >= 0 && item.x + width <= tile.width(), qPrintable(what));
                                    }
                                }
                            }
                            ++checked;
                        }
                    }
                }
            }
        }
        QCOMPARE(checked, 2 * 7 * 3 * 2 * 5);
        QVERIFY(left > 0); // tall brackets leave sheets blank beside their later rounds
    }

    // Every knock-out and double knock-out plan of 2 to 128 slots, sizes 0
    // to 4, with names of 20, 33 and 40 characters, results in every match, on
    // A4 and A3 either way round: no two texts of a sheet lie over each other,
    // nor does any pass the sheets' outer edges.
    void noTextsOverlap()
    {
        const TextWidthFn measure = test::cachedTextWidth();
        const QString folder = test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt");
        const PlanHeader header{s("Offene Gießener Stadtmeisterschaft im Tischtennis 2026 der Vereine"),
                                s("Spielplan für Herren-Doppel A (Doppel)")};
        const QList<PageMetrics> papers{{210, 297, 5, 5, 2000, 2870}, {297, 210, 5, 5, 2870, 2000},
                                        {297, 420, 5, 5, 2870, 4100}, {420, 297, 5, 5, 4100, 2870}};
        QStringList faults;
        int checked = 0;
        for (int slotCount = 2; slotCount <= 128; slotCount *= 2) {
            const int n = slotCount / 2;
            const DoubleKoPlan block = readDoubleKoPlan(folder, slotCount);
            QVERIFY(block.found());
            for (const int length : {20, 33, 40}) {
                QList<PlanMatchRow> rows = koRows(n);
                int k = 0;
                for (PlanMatchRow& row : rows) {
                    if (row.spielnummer <= n) {
                        row.spieler1 = nameOf(length, k++);
                        row.spieler2 = nameOf(length, k++);
                    }
                    row.ergebnis = row.spielnummer % 3 ? s("3:2") : s("1:3");
                }
                for (const bool doubleKo : {false, true}) {
                    for (const PageMetrics& page : papers) {
                        const QSize tile = tileSize(page);
                        for (int size = 0; size <= 4; ++size) {
                            const PlanPrint plan = doubleKo ? doubleKoPlan(block, rows, 0, header, size, page, measure)
                                                            : koPlan(rows, header, size, page, measure);
                            const QList<PrintPage> pages = tilePages(plan, tile, measure);
                            const QString what = s("%1 slots%2, names of %3, size %4, %5x%6 mm: ")
                                                     .arg(slotCount)
                                                     .arg(doubleKo ? s(" double") : QString())
                                                     .arg(length)
                                                     .arg(size)
                                                     .arg(page.widthMm)
                                                     .arg(page.heightMm);
                            for (const QString& fault : test::overlappingTexts(pages, measure))
                                faults << what + fault;
                            ++checked;
                        }
                    }
                }
            }
        }
        QCOMPARE(checked, 7 * 3 * 2 * 4 * 5);
        QVERIFY2(faults.isEmpty(), qPrintable(s("%1 overlaps, as\n").arg(faults.size()) + faults.mid(0, 12).join(u'\n')));
    }

    void toPdf_data()
    {
        QTest::addColumn<bool>("doubleKo");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("a3");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("8 slots, size 0") << false << 8 << 0 << 40 << false << false;
        QTest::newRow("32 slots, size 2, landscape") << false << 32 << 2 << 33 << false << true;
        QTest::newRow("64 slots, size 4, A3") << false << 64 << 4 << 40 << true << false;
        QTest::newRow("128 slots, size 1") << false << 128 << 1 << 40 << false << false;
        QTest::newRow("double 2 slots, size 3") << true << 2 << 3 << 40 << false << false;
        QTest::newRow("double 8 slots, size 4") << true << 8 << 4 << 40 << false << false;
        QTest::newRow("double 16 slots, size 2, A3 landscape") << true << 16 << 2 << 33 << true << true;
        QTest::newRow("double 64 slots, size 0, landscape") << true << 64 << 0 << 40 << false << true;
    }
    // Plans printed as the program prints them, laid out with the printer's
    // widths: the pages laid out are the pages printed, and what pdftotext
    // reads has no two words over each other and no two texts run together.
    void toPdf()
    {
        QFETCH(bool, doubleKo);
        QFETCH(int, slotCount);
        QFETCH(int, size);
        QFETCH(int, length);
        QFETCH(bool, a3);
        QFETCH(bool, landscape);
        const int n = slotCount / 2;
        QList<PlanMatchRow> rows = koRows(n);
        int k = 0;
        for (PlanMatchRow& row : rows) {
            if (row.spielnummer <= n) {
                row.spieler1 = nameOf(length, k++);
                row.spieler2 = nameOf(length, k++);
            }
            row.ergebnis = s("3:2");
        }
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(s("plan.pdf")));
        printer.setPageLayout(QPageLayout(QPageSize(a3 ? QPageSize::A3 : QPageSize::A4),
                                          landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        const PageMetrics page = PageMetrics::of(printer);
        const PlanHeader header{s("Offene Gießener Stadtmeisterschaft im Tischtennis 2026 der Vereine"),
                                s("Spielplan für Herren-Doppel A (Doppel)")};
        QList<PrintPage> pages;
        {
            PrintJob job(printer);
            const TextWidthFn measure = job.canvas().measure();
            const PlanPrint plan =
                doubleKo ? doubleKoPlan(readDoubleKoPlan(test::TempProgramFolder::sourceDir() +
                                                             s("/resources/Files/ko_system.txt"),
                                                         slotCount),
                                        rows, 0, header, size, page, measure)
                         : koPlan(rows, header, size, page, measure);
            pages = tilePages(plan, tileSize(page), measure);
            job.printPages(pages);
            job.finish();
        }
        QCOMPARE(test::pdfPageCount(printer.outputFileName()), pages.size());
        const QList<test::PdfWord> words = test::pdfWords(printer.outputFileName());
        QVERIFY(words.size() > n);
        const QStringList faults = test::overlappingWords(words) + test::wordsRunTogether(words, test::textsOf(pages));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(u'\n')));
    }

    // A text moved off a page's foot or side never lands on another: it goes
    // the other way, and a name a result is moved onto ends before it.
    void tilesKeepTextsApart()
    {
        PlanPrint plan;
        plan.width = 2000;
        plan.height = 2000;
        // Mostly below the foot at 1000, but the row below holds a text there.
        plan.items.append(text(100, 990, 40, s("oben")));
        plan.items.append(text(120, 1005, 40, s("unten")));
        // A result mostly right of the side at 1000, where a name starts.
        plan.items.append(text(995, 500, 40, s("3:2")));
        addName(plan, text(1020, 500, 40, s("Rechts")), 1400);
        addName(plan, text(900, 505, 40, s("Links Name")), 990);
        const QList<PrintPage> pages = tilePages(plan, QSize(1000, 1000), tenPerChar);
        // The fourth sheet of the grid holds nothing.
        QCOMPARE(pages.size(), 3);
        // Up onto the first row of pages, not down onto "unten".
        QVERIFY(pages[0].contains(text(100, 960, 40, s("oben"))));
        QVERIFY(pages[2].contains(text(120, 5, 40, s("unten"))));
        // Left, as far as its share past the side and the room a printer may
        // need (10 + a twentieth of its width); the name before it ends 10
        // (a quarter of its font) before it.
        QVERIFY(pages[0].contains(text(995 - 36, 500, 40, s("3:2"))));
        QVERIFY(pages[0].contains(PrintItem::textIn(900, -505, 959 - 10 - 900, s("Arial"), 40, s("Links Name"))));
        QVERIFY(pages[1].contains(text(20, 500, 40, s("Rechts"))));
        QVERIFY(test::overlappingTexts(pages, tenPerChar).isEmpty());

        // A result mostly left of the side, with its match's closing rule
        // 3 before it and a name right after the side: neither way is
        // clear, so it goes to the free place nearest to it, whole on a page
        // and over nothing.
        PlanPrint ruled;
        ruled.width = 2000;
        ruled.height = 1000;
        ruled.items.append(line(962, 450, 962, 600));
        ruled.items.append(text(965, 500, 40, s("3:2")));
        addName(ruled, text(1010, 500, 40, s("Rechts")), 1400);
        const QList<PrintPage> sheets = tilePages(ruled, QSize(1000, 1000), tenPerChar);
        QCOMPARE(sheets.size(), 2);
        const PrintItem* result = nullptr;
        for (const PrintPage& sheet : sheets)
            for (const PrintItem& item : sheet)
                if (item.text == s("3:2"))
                    result = &item;
        QVERIFY(result);
        QVERIFY(result->x >= 0 && result->x + 30 + 10 <= 1000);
        QVERIFY2(result->x + 30 <= 962 || result->x >= 962 || -result->y + 40 <= 450 || -result->y >= 600,
                 qPrintable(QString::number(result->x)));
        QVERIFY(test::overlappingTexts(sheets, tenPerChar).isEmpty());
    }


    // Knock-out and double knock-out plans of 8 to 64 slots with a result in
    // every match, pairs of 33 characters or players of 20 to 40 played to
    // the end, sizes 0 to 4, on tiles from 100 to 410 mm wide (and 200 or
    // 287 mm high): every text lies whole within its sheet's sides, no rule
    // crosses a result or any other text; every sheet printed holds a text
    // starting on it or a rule of its own (starting on it or passing through
    // it), never only the end of a line or a name's tail; each carries one
    // mark, on a line no text of the sheet shares, which tells it among the
    // sheets printed and its place in the grid the dialog tells, and the
    // grid's last column and row are printed.
    void sheetsOverTileWidths()
    {
        const TextWidthFn measure = test::cachedTextWidth();
        const QString folder = test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt");
        const QRegularExpression markText(s("^Blatt (\\d+) von (\\d+): Spalte (\\d+), Reihe (\\d+)$"));
        QStringList faults;
        int layouts = 0;
        int withoutText = 0; // sheets holding only rules of their own
        for (int slotCount = 8; slotCount <= 64; slotCount *= 2) {
            const int n = slotCount / 2;
            const DoubleKoPlan block = readDoubleKoPlan(folder, slotCount);
            QVERIFY(block.found());
            for (const bool pairs : {true, false}) {
                QList<PlanMatchRow> rows = koRows(n);
                int k = 0;
                for (PlanMatchRow& row : rows) {
                    if (row.spielnummer <= n) {
                        row.spieler1 = nameOf(pairs ? 33 : 20 + k * 7 % 21, k, pairs);
                        ++k;
                        row.spieler2 = nameOf(pairs ? 33 : 20 + k * 7 % 21, k, pairs);
                        ++k;
                    }
                    row.ergebnis = row.spielnummer % 3 ? s("3:2") : s("1:3");
                }
                playOut(rows);
                for (const bool doubleKo : {false, true}) {
                    for (int size = 0; size <= 4; ++size) {
                        for (int tw = 1000; tw <= 4100; tw += 20) {
                            const int th = tw % 40 ? 2870 : 2000;
                            const QSize tile(tw, th);
                            const PageMetrics page{210, 297, 5, 5, tw, th};
                            const auto layOut = [&](LayoutUse use) {
                                return doubleKo ? doubleKoPlan(block, rows, 0, kHeader, size, page, measure, use)
                                                : koPlan(rows, kHeader, size, page, measure, use);
                            };
                            const SheetEstimate grid = sheetsOf(layOut(LayoutUse::SheetCount), tile, measure);
                            const QList<PrintPage> pages = tilePages(layOut(LayoutUse::Printout), tile, measure);
                            const QString what = s("%1 slots%2, %3, size %4, tile %5 x %6")
                                                     .arg(slotCount)
                                                     .arg(doubleKo ? s(" double") : QString())
                                                     .arg(pairs ? s("pairs") : s("singles"))
                                                     .arg(size)
                                                     .arg(tw)
                                                     .arg(th);
                            ++layouts;
                            QPoint last;
                            int previous = -1;
                            for (qsizetype p = 0; p < pages.size(); ++p) {
                                const QString sheet = what + s(", sheet %1: ").arg(p + 1);
                                QStringList marks;
                                test::PrintBox markBox;
                                QList<const PrintItem*> others;
                                bool ownText = false;
                                bool ownRule = false;
                                QList<test::PrintBox> rules;
                                for (const PrintItem& item : pages[p]) {
                                    if (item.kind != PrintItem::Kind::Text) {
                                        const test::PrintBox b = test::boxOf(item, measure);
                                        const bool starts = b.left >= 0 && b.left < tw && b.top >= 0 && b.top < th;
                                        const bool through = (b.left < 0 && b.right > tw && b.top >= 0 && b.top < th) ||
                                                             (b.top < 0 && b.bottom > th && b.left >= 0 && b.left < tw);
                                        ownRule = ownRule || starts || through;
                                        rules.append(b);
                                    }
                                }
                                for (const PrintItem& item : pages[p]) {
                                    if (item.kind != PrintItem::Kind::Text)
                                        continue;
                                    const test::PrintBox b = test::boxOf(item, measure);
                                    const bool starts = b.left >= 0 && b.left < tw && b.top >= 0 && b.top < th;
                                    for (const test::PrintBox& l : rules)
                                        if (l.left < b.right && b.left < l.right && l.top < b.bottom &&
                                            b.top < l.bottom)
                                            faults << sheet + s("a rule crosses ") + test::describe(item, b);
                                    // A name, a result or the header alike.
                                    if (b.left < 0 || b.right > tw)
                                        faults << sheet + s("across a side: ") + test::describe(item, b);
                                    if (item.text.startsWith(s("Blatt "))) {
                                        marks << item.text;
                                        markBox = b;
                                    } else {
                                        ownText = ownText || starts;
                                        others << &item;
                                    }
                                }
                                for (const PrintItem* other : others) {
                                    const test::PrintBox b = test::boxOf(*other, measure);
                                    if (b.top < markBox.bottom && markBox.top < b.bottom)
                                        faults << sheet + s("the mark on the line of ") + test::describe(*other, b);
                                }
                                if (!ownText && !ownRule)
                                    faults << sheet + s("nothing of its own");
                                withoutText += ownText ? 0 : 1;
                                const QRegularExpressionMatch mark =
                                    marks.size() == 1 ? markText.match(marks[0]) : QRegularExpressionMatch();
                                if (!mark.hasMatch()) {
                                    faults << sheet + s("marked ") + marks.join(s(", "));
                                    continue;
                                }
                                const int column = mark.captured(3).toInt() - 1;
                                const int row = mark.captured(4).toInt() - 1;
                                const int place = row * grid.across + column;
                                if (mark.captured(1).toInt() != p + 1 || mark.captured(2).toInt() != pages.size() ||
                                    column >= grid.across || row >= grid.down || place <= previous)
                                    faults << sheet + marks[0] +
                                                  s(" in a grid of %1 x %2").arg(grid.across).arg(grid.down);
                                previous = place;
                                last = QPoint(std::max(last.x(), column + 1), std::max(last.y(), row + 1));
                            }
                            if (last != QPoint(grid.across, grid.down))
                                faults << what + s(": the last sheet printed at %1, %2 of a grid of %3 x %4")
                                                     .arg(last.x())
                                                     .arg(last.y())
                                                     .arg(grid.across)
                                                     .arg(grid.down);
                            for (const QString& overlap : test::overlappingTexts(pages, measure))
                                faults << what + s(": ") + overlap;
                        }
                    }
                }
            }
        }
        QCOMPARE(layouts, 4 * 2 * 2 * 5 * 156);
        // Tall brackets have sheets holding only a part of their joins.
        QVERIFY(withoutText > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(s("%1 faults, as\n").arg(faults.size()) + faults.mid(0, 20).join(u'\n')));
    }

    // The grid covers what starts on it; only the sheets holding something of
    // their own are printed, each with its mark where it lies over nothing.
    void tiles()
    {
        PlanPrint plan;
        plan.width = 2500;
        plan.height = 3000;
        plan.items = {
            line(100, 100, 200, 100),                   // sheet 0
            line(900, 500, 1100, 500),                  // sheet 0, its end on sheet 1
            line(1000, 1200, 1000, 1300),               // on the edge of columns 0 and 1, row 1
            text(1950, 2950, 40, s("abc")),             // row 2, column 1
            text(-50, 10, 40, s("links")),              // left of the plan: the first sheet
        };
        // The grid covers what is drawn, not the plan's size: 2 x 3, of which
        // three sheets hold something of their own; the end of a line is
        // nothing of the sheet it reaches.
        const QList<PrintPage> pages = tilePages(plan, QSize(1000, 1000), tenPerChar);
        QCOMPARE(sheetsOf(plan, QSize(1000, 1000), tenPerChar), (SheetEstimate{2500, 3000, 2, 3}));
        QCOMPARE(pages.size(), 3);
        const auto mark = [](int x, int depth, int number, int count, int column, int row) {
            PrintItem item = sheetMark(number, count, column, row, 36);
            item.x = x;
            item.y = -depth;
            return item;
        };
        // The mark on no line of a text: below "links" by a gap (9, a
        // quarter of the font), a clear line (36) right of it and a gap
        // right of the rule at its height.
        compareItems(pages[0], {line(100, 100, 200, 100), line(900, 500, 1100, 500), text(-50, 10, 40, s("links")),
                                mark(209, 59, 1, 3, 0, 0)});
        compareItems(pages[1], {line(0, 200, 0, 300), mark(0, 0, 2, 3, 1, 1)});
        compareItems(pages[2], {text(950, 950, 40, s("abc")), mark(0, 0, 3, 3, 1, 2)});
        QCOMPARE(sheetMark(5, 6, 0, 2, 36).text, s("Blatt 5 von 6: Spalte 1, Reihe 3"));

        // A name lies whole on one sheet, never across a side: fitted
        // before the side (set smaller, then shortened, a pair in both
        // partners) where its line ends on its sheet or the sheet beside
        // shows no more of it; else on the sheet beside, where its line
        // comes onto it, a sheet of its own then.
        const QString pair = s("Abcdefghij / Klmnopqrst");
        PlanPrint named = plan;
        addName(named, text(1900, 2000, 40, s("Langer Name")), 1950);
        addName(named, text(900, 100, 40, s("Auf der Kante")), 980);
        addName(named, text(950, 200, 40, s("Weiter")), 1100);
        addName(named, text(800, 300, 40, pair), 1120);
        const QList<PrintPage> kept = tilePages(named, QSize(1000, 1000), tenPerChar);
        QCOMPARE(sheetsOf(named, QSize(1000, 1000), tenPerChar), (SheetEstimate{2500, 3000, 2, 3}));
        QCOMPARE(kept.size(), 4);
        const QString more = QString(QChar(0x2026));
        QVERIFY(kept[0].contains(PrintItem::textIn(900, -110, 100, s("Arial"), 30, s("Auf der K") + more)));
        const QString shortenedPair = s("Abcdefg") + more + s(" / Klmnopq") + more;
        QVERIFY(kept[0].contains(PrintItem::textIn(800, -310, 200, s("Arial"), 30, shortenedPair)));
        QVERIFY(kept[1].contains(text(3, 200, 40, s("Weiter"))));
        QVERIFY(!texts(kept[0]).contains(s("Weiter")));
        QVERIFY(kept[1].contains(line(-100, 500, 100, 500)));
        QVERIFY(kept[3].contains(PrintItem::textIn(900, -10, 100, s("Arial"), 30, s("Langer Na") + more)));
        // A name moved onto a further column of sheets has that column printed.
        PlanPrint across = plan;
        addName(across, text(1950, 2500, 40, s("Übers Blatt")), 2800);
        QCOMPARE(sheetsOf(across, QSize(1000, 1000), tenPerChar), (SheetEstimate{2500, 3000, 3, 3}));
        const QList<PrintPage> third = tilePages(across, QSize(1000, 1000), tenPerChar);
        QVERIFY(third.last().contains(text(3, 500, 40, s("Übers Blatt"))));

        // What reaches beyond the plan's size gets sheets of its own.
        plan.items.append(line(3100, 2000, 3200, 2000));
        plan.items.append(text(0, 3500, 40, s("unten")));
        const QList<PrintPage> wider = tilePages(plan, QSize(1000, 1000), tenPerChar);
        QCOMPARE(sheetsOf(plan, QSize(1000, 1000), tenPerChar), (SheetEstimate{2500, 3000, 4, 4}));
        QCOMPARE(wider.size(), 5);
        // Its mark starts a gap after the line at the sheet's top edge.
        compareItems(wider[3], {line(100, 0, 200, 0), mark(209, 0, 4, 5, 3, 2)});
        compareItems(wider[4], {text(0, 500, 40, s("unten")), mark(0, 0, 5, 5, 0, 3)});
    }
};

QTEST_MAIN(TestKoPlanPrint)
#include "test_koplanprint.moc"
