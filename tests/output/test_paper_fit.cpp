// Every paper printout on papers, orientations and margins of many kinds, with
// texts far longer than usual: whatever a page draws lies within the printer's
// printable area, no page is blank, and a knock-out plan prints the pages its
// estimate names. The layouts are checked as items for a table of papers; a
// smaller table is printed into PDF files through QPrinter and read back with
// pdfinfo and pdftotext -bbox.
#include "app/startnumberlist.h"
#include "draw/planfiles.h"
#include "output/groupplanprint.h"
#include "output/koplanprint.h"
#include "plans/matchlist.h"
#include "platformui/printcanvas.h"
#include "results/umpiresheet.h"
#include "support/tempprogramfolder.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

using namespace bw;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A paper as a printer offers it: size, orientation and margins in millimetres
// (left, top, right, bottom).
struct Paper {
    const char* name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    QMarginsF margins;

    QPageLayout layout() const
    {
        return QPageLayout(QPageSize(size), orientation, margins, QPageLayout::Millimeter);
    }
    // The paper turned as a printout turns it.
    QPageLayout layout(QPageLayout::Orientation turned) const
    {
        QPageLayout l = layout();
        l.setOrientation(turned);
        return l;
    }
};

constexpr auto P = QPageLayout::Portrait;
constexpr auto L = QPageLayout::Landscape;

const Paper kPapers[] = {
    {"A4 5 mm", QPageSize::A4, P, {5, 5, 5, 5}},
    {"A4 landscape no margins", QPageSize::A4, L, {0, 0, 0, 0}},
    {"A4 large margins", QPageSize::A4, P, {25, 25, 25, 25}},
    {"A4 unequal margins", QPageSize::A4, P, {3, 4, 22, 30}},
    {"A5", QPageSize::A5, P, {5, 5, 5, 5}},
    {"A5 landscape", QPageSize::A5, L, {4, 4, 4, 4}},
    {"A3 landscape", QPageSize::A3, L, {10, 10, 10, 10}},
    {"Letter", QPageSize::Letter, P, {6.35, 6.35, 6.35, 6.35}},
    {"Letter landscape", QPageSize::Letter, L, {6.35, 6.35, 6.35, 6.35}},
    {"Legal small margins", QPageSize::Legal, P, {2, 2, 2, 2}},
    {"Legal landscape unequal", QPageSize::Legal, L, {12, 3, 4, 18}},
    {"A4 large foot", QPageSize::A4, P, {20, 5, 5, 25}},
    {"A5 large foot", QPageSize::A5, P, {20, 5, 5, 25}},
    {"A4 landscape large foot", QPageSize::A4, L, {20, 5, 5, 25}},
    {"A6", QPageSize::A6, P, {5, 5, 5, 5}},
};

// Printers measure at this resolution; what is drawn is rounded to it.
constexpr int kDpi = 1200;

const QString kTournament = s("Internationale Offene Gießener Stadtmeisterschaft der Jugend und Senioren im Tischtennis 2026");
const QString kClass = s("Spielplan für Herren-Doppel Leistungsklasse A (Einzel und Doppel, Vorrunde)");
const QString kPair = s("Müller-Lüdenscheidt, Hans-Jürgen / Schäfer-Großkopf, Karl-Günther (Rot-Weiß)");
const QString kLong = s("Schmidt-Leutheusser-Wendelstein, Maximilian-Alexander Johannes");
const QString kClub = s("Tischtennisgemeinschaft Rot-Weiß Oberkirchen-Süd 1921 e.V. Abteilung Jugend");

// The box of an item on its page, in tenths of a millimetre from the printable
// area's top-left corner (x to the right, depth downwards).
struct Box {
    int left, top, right, bottom;
};

Box boxOf(const PrintItem& item)
{
    if (item.kind == PrintItem::Kind::Text) {
        const int measured = printTextWidth(item);
        const int width = item.width > 0 ? std::min(item.width, measured) : measured;
        return {item.x, -item.y, item.x + width, -item.y + item.height};
    }
    return {std::min(item.x, item.x2), -std::max(item.y, item.y2), std::max(item.x, item.x2),
            -std::min(item.y, item.y2)};
}

QString describe(const PrintItem& item, const Box& b)
{
    return s("%1 [%2..%3] x [%4..%5]")
        .arg(item.kind == PrintItem::Kind::Text ? s("\"") + item.text.left(30) + s("\"") : s("line/fill"))
        .arg(b.left)
        .arg(b.right)
        .arg(b.top)
        .arg(b.bottom);
}

// What lies outside the printable area, and every blank page.
QStringList outside(const QList<PrintPage>& pages, const PageMetrics& page)
{
    QStringList found;
    const int w = page.areaWidth();
    const int h = page.areaHeight();
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (pages[p].isEmpty())
            found << s("page %1 blank").arg(p + 1);
        for (const PrintItem& item : pages[p]) {
            const Box b = boxOf(item);
            if (b.left < 0 || b.top < 0 || b.right > w || b.bottom > h)
                found << s("page %1 of %2x%3: %4").arg(p + 1).arg(w).arg(h).arg(describe(item, b));
        }
    }
    return found;
}

// Two texts of a page whose boxes overlap.
QStringList overlapping(const QList<PrintPage>& pages)
{
    QStringList found;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QList<std::pair<Box, const PrintItem*>> texts;
        for (const PrintItem& item : pages[p])
            if (item.kind == PrintItem::Kind::Text)
                texts.append({boxOf(item), &item});
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const Box& a = texts[i].first;
                const Box& b = texts[j].first;
                // Boxes are cells, whose top and foot hold no ink but accents
                // and descenders: lines set closer than their cells, as some
                // printouts always were, may share an eighth of a cell.
                const int across = std::min(a.right, b.right) - std::max(a.left, b.left);
                const int down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                const int cell = std::min(a.bottom - a.top, b.bottom - b.top);
                if (across > 5 && down > std::max(5, cell / 8))
                    found << s("page %1: %2 / %3")
                                 .arg(p + 1)
                                 .arg(describe(*texts[i].second, a), describe(*texts[j].second, b));
            }
        }
    }
    return found;
}

PageMetrics metricsOf(const QPageLayout& layout)
{
    return PageMetrics::of(layout, kDpi);
}

// ---- The printouts with long texts ------------------------------------------

QList<PrintPage> groupPages(const PageMetrics& page, int places, int groups,
                            const TextWidthFn& textWidth = printTextWidth)
{
    groupprint::Input in;
    in.turniername = kTournament;
    in.spielplantext = kClass;
    in.teilnehmer = places;
    in.punkteProSieg = 2;
    in.page = page;
    for (int g = 0; g < groups; ++g) {
        groupprint::Group group;
        group.letter = QString(QChar(u'A' + g % 26));
        for (int i = 0; i < places; ++i) {
            const int sid = g * 100 + i;
            const QString name = i % 2 ? kPair : kLong;
            group.places.append({sid, name});
            groupprint::Standing row;
            row.pos = i;
            row.bez = name;
            row.spielegewonnen = 10;
            row.spieleverloren = 10;
            row.saetzegewonnen = 99;
            row.saetzeverloren = 99;
            row.punktegewonnen = 999;
            row.punkteverloren = 999;
            group.standings.append(row);
            for (int j = 0; j < i; ++j)
                group.matches.append({g * 100 + j, sid, s("x"), s("y"), s("11:13")});
        }
        in.groups.append(group);
    }
    return groupprint::layout(in, textWidth);
}

QList<PrintPage> matchListPrintout(matchlist::Display display, const PageMetrics& page, int count,
                                   const TextWidthFn& textWidth = printTextWidth)
{
    QList<matchlist::Entry> entries;
    for (int i = 0; i < count; ++i) {
        matchlist::Entry e;
        e.nummer = QString::number(1000 + i);
        e.tag = s("31.12.2026");
        e.zeit = s("23:59");
        e.spieler1 = kPair;
        e.spieler2 = kLong;
        e.gruppe = s("Z");
        e.tisch = s("Tisch 128 Halle Nord");
        e.schiri = kLong;
        e.ergebnis = s("13:11");
        e.status = i % 2 ? s("-- kein Spiel --") : s("Aufgerufen");
        for (auto& set : e.saetze)
            set = s("-18");
        entries.append(e);
    }
    return matchlist::layoutPrint(display, entries, 5, {kTournament, kClass}, page, textWidth);
}

QList<PrintPage> startNumberPrintout(const PageMetrics& page, int count, const TextWidthFn& textWidth = printTextWidth)
{
    QList<StartNumberRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append({9000 + i, i % 2 ? kPair : kLong, kClub});
    return layoutStartNumberPrint(rows, kTournament, page, textWidth);
}

UmpireSheet longSheet(int saetze)
{
    UmpireSheet sheet;
    sheet.spielnummer = s("12345");
    sheet.schiri = kLong;
    sheet.anPlatte = s("Tisch 128 Halle Nord");
    sheet.name1 = kPair;
    sheet.name2 = kLong;
    sheet.verein1 = kClub;
    sheet.verein2 = kClub;
    sheet.saetze = saetze;
    return sheet;
}

QList<PlanMatchRow> koRows(int n)
{
    QList<PlanMatchRow> rows;
    int number = 1;
    for (int i = 0; i < n; ++i) {
        PlanMatchRow row;
        row.spielnummer = number++;
        row.spieler1 = i % 2 ? kPair : kLong;
        row.spieler2 = kLong;
        row.ergebnis = s("3:2");
        rows.append(row);
    }
    for (int left = n / 2; left >= 1; left /= 2) {
        for (int i = 0; i < left; ++i) {
            PlanMatchRow row;
            row.spielnummer = number++;
            row.spieler1 = kLong;
            row.spieler2 = kPair;
            row.ergebnis = s("2:3");
            rows.append(row);
        }
    }
    return rows;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a PDF file as pdftotext -bbox gives them, in points, by page.
struct Word {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};

QList<Word> wordsOf(const QString& file)
{
    QList<Word> words;
    QXmlStreamReader xml(run(s("pdftotext"), {s("-bbox"), file, s("-")}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            Word w{page, a.value(s("xMin")).toDouble(), a.value(s("yMin")).toDouble(), a.value(s("xMax")).toDouble(),
                   a.value(s("yMax")).toDouble(), {}};
            w.text = xml.readElementText();
            words.append(w);
        }
    }
    return words;
}

int pdfPages(const QString& file)
{
    const QRegularExpressionMatch m = QRegularExpression(s("Pages:\\s+(\\d+)")).match(run(s("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestPaperFit : public QObject {
    Q_OBJECT
private slots:
    void groupPrintout_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("places");
        for (int p = 0; p < int(std::size(kPapers)); ++p)
            for (const int places : {3, 5, 8, 12})
                QTest::addRow("%s, %d places", kPapers[p].name, places) << p << places;
    }
    // Portrait, as the printout turns the paper; 20 groups.
    void groupPrintout()
    {
        QFETCH(int, paper);
        QFETCH(int, places);
        const PageMetrics page = metricsOf(kPapers[paper].layout(P));
        const QList<PrintPage> pages = groupPages(page, places, 20);
        const QStringList faults = outside(pages, page) + overlapping(pages);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(u'\n')));
    }

    void matchList_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("display");
        for (int p = 0; p < int(std::size(kPapers)); ++p)
            for (const int display : {1, 2})
                QTest::addRow("%s, display %d", kPapers[p].name, display) << p << display;
    }
    // Landscape, as the printout turns the paper.
    void matchList()
    {
        QFETCH(int, paper);
        QFETCH(int, display);
        const PageMetrics page = metricsOf(kPapers[paper].layout(L));
        const QList<PrintPage> pages = matchListPrintout(matchlist::Display(display), page, 120);
        const QStringList faults = outside(pages, page) + overlapping(pages);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(u'\n')));
    }

    void startNumbers_data()
    {
        QTest::addColumn<int>("paper");
        for (int p = 0; p < int(std::size(kPapers)); ++p)
            QTest::addRow("%s", kPapers[p].name) << p;
    }
    // Portrait, as the printout turns the paper.
    void startNumbers()
    {
        QFETCH(int, paper);
        const PageMetrics page = metricsOf(kPapers[paper].layout(P));
        const QList<PrintPage> pages = startNumberPrintout(page, 150);
        const QStringList faults = outside(pages, page) + overlapping(pages);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(u'\n')));
    }

    void umpireSheet_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("saetze");
        for (int p = 0; p < int(std::size(kPapers)); ++p)
            for (const int saetze : {2, 3, 4, 5})
                QTest::addRow("%s, %d sets to win", kPapers[p].name, saetze) << p << saetze;
    }
    // The paper as the set-up of the sheets gives it, either way round.
    void umpireSheet()
    {
        QFETCH(int, paper);
        QFETCH(int, saetze);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(kPapers[paper].layout());
        const PageMetrics page = PageMetrics::of(printer);
        const QList<PrintPage> pages{layoutUmpireSheet(longSheet(saetze), umpireSheetPage(printer))};
        const QStringList faults = outside(pages, page) + overlapping(pages);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(u'\n')));
    }

    void knockOut_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("doubleKo");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("size");
        for (int p = 0; p < int(std::size(kPapers)); ++p)
            for (const bool doubleKo : {false, true})
                for (const int n : {1, 2, 3, 4, 9, 32, 64})
                    for (const int size : {0, 2, 4})
                        QTest::addRow("%s, %s %d, size %d", kPapers[p].name, doubleKo ? "double" : "single", n, size)
                            << p << doubleKo << n << size;
        // 256 entrants on a few papers.
        for (const int p : {3, 5, 8, 10})
            for (const bool doubleKo : {false, true})
                for (const int size : {0, 4})
                    QTest::addRow("%s, %s 128, size %d", kPapers[p].name, doubleKo ? "double" : "single", size)
                        << p << doubleKo << 128 << size;
    }
    // The plan as tiles on the paper: as many pages as estimated, none blank,
    // nothing past the outer edges of the sheets, the header on the first row
    // of sheets and whole there.
    void knockOut()
    {
        QFETCH(int, paper);
        QFETCH(bool, doubleKo);
        QFETCH(int, n);
        QFETCH(int, size);
        const PageMetrics page = metricsOf(kPapers[paper].layout());
        const koprint::PlanHeader header{kTournament, kClass};
        const QList<PlanMatchRow> rows = koRows(n);
        koprint::PlanPrint plan;
        if (doubleKo) {
            const DoubleKoPlan block =
                readDoubleKoPlan(test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt"), 2 * n);
            if (!block.found())
                QSKIP("no double knock-out plan of this size");
            plan = koprint::doubleKoPlan(block, rows, 0, header, size, page);
        } else {
            plan = koprint::koPlan(rows, header, size, page);
        }
        const QSize tile = koprint::tileSize(page);
        const koprint::SheetEstimate estimate = koprint::sheetsOf(plan, tile);
        const QList<PrintPage> pages = koprint::tilePages(plan, tile);
        QCOMPARE(pages.size(), qsizetype(estimate.across) * estimate.down);
        QStringList faults;
        for (qsizetype k = 0; k < pages.size(); ++k) {
            const int i = int(k % estimate.across);
            const int j = int(k / estimate.across);
            for (const PrintItem& item : pages[k]) {
                const Box b = boxOf(item);
                if (b.left < -i * tile.width() || b.right > (estimate.across - i) * tile.width() ||
                    b.top < -j * tile.height() || b.bottom > (estimate.down - j) * tile.height())
                    faults << s("sheet %1,%2: %3").arg(i + 1).arg(j + 1).arg(describe(item, b));
                // The header's two lines lie whole on the sheet of the first
                // row that shows them (a text is also handed to the sheet its
                // end may reach when printed a little wider than measured).
                const bool shown = b.right > 0 && b.left < tile.width() && b.bottom > 0 && b.top < tile.height();
                if (item.kind == PrintItem::Kind::Text && (item.text == kTournament || item.text == kClass) &&
                    shown && (j != 0 || b.left < 0 || b.right > tile.width() || b.bottom > tile.height()))
                    faults << s("header on sheet %1,%2: %3").arg(i + 1).arg(j + 1).arg(describe(item, b));
            }
        }
        // Every sheet shows something inside its edges: a part of the plan or,
        // on a sheet the plan leaves blank, its mark.
        for (qsizetype k = 0; k < pages.size(); ++k) {
            const bool shows = std::any_of(pages[k].begin(), pages[k].end(), [&](const PrintItem& item) {
                const Box b = boxOf(item);
                return b.right > 0 && b.left < tile.width() && b.bottom > 0 && b.top < tile.height();
            });
            if (!shows)
                faults << s("sheet %1 shows nothing inside its edges").arg(k + 1);
        }
        // No text is cut by a page's top or foot, no result by its sides nor
        // drawn beside them (a name may run on along its line).
        const QRegularExpression result(s("^\\d+:\\d+$"));
        for (qsizetype k = 0; k < pages.size(); ++k) {
            for (const PrintItem& item : pages[k]) {
                if (item.kind != PrintItem::Kind::Text)
                    continue;
                const Box b = boxOf(item);
                if ((b.top < 0 && b.bottom > 0) || (b.top < tile.height() && b.bottom > tile.height()))
                    faults << s("cut by the foot of a sheet above %1: %2").arg(k + 1).arg(describe(item, b));
                if (result.match(item.text).hasMatch() && (b.left < 0 || b.right > tile.width()))
                    faults << s("beyond a side of sheet %1: %2").arg(k + 1).arg(describe(item, b));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(u'\n')));
    }

    void toPdf_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("high");
        // The program's printer draws at the screen's resolution, whose whole
        // pixel sizes make texts wider or narrower than at a printer's.
        for (const bool high : {true, false})
            for (const int p : {2, 3, 5, 8, 10, 12})
                QTest::addRow("%s, %s resolution", kPapers[p].name, high ? "high" : "screen") << p << high;
    }
    // Each printout printed into a PDF file as the program prints it, laid
    // out with the widths of the printer's fonts: the pages laid out are the
    // pages in the file, and every word pdftotext finds lies within the
    // printable area of its page.
    void toPdf()
    {
        QFETCH(int, paper);
        QFETCH(bool, high);
        const QPrinter::PrinterMode mode = high ? QPrinter::HighResolution : QPrinter::ScreenResolution;
        QTemporaryDir dir;
        const auto print = [&](const QString& name, QPageLayout::Orientation orientation,
                               const std::function<QList<PrintPage>(const PageMetrics&, const TextWidthFn&)>& layOut) {
            QPrinter printer(mode);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(name));
            printer.setPageLayout(kPapers[paper].layout());
            printer.setPageOrientation(orientation);
            const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
            QList<PrintPage> pages;
            if (layOut) {
                PrintJob job(printer);
                pages = layOut(PageMetrics::of(printer), job.canvas().measure());
                job.printPages(pages);
                job.finish();
            } else {
                // The umpire sheet as the program prints it.
                printUmpireSheets(printer, {longSheet(4)});
                pages.append(PrintPage());
            }
            QStringList faults;
            if (pdfPages(printer.outputFileName()) != pages.size())
                faults << s("%1 pages printed, %2 laid out").arg(pdfPages(printer.outputFileName())).arg(pages.size());
            const QList<Word> words = wordsOf(printer.outputFileName());
            if (words.isEmpty())
                faults << s("no words");
            // pdftotext takes a word's box from the font's whole height.
            const double slack = 1.5;
            for (const Word& w : words) {
                if (w.xMin < area.left() - slack || w.xMax > area.right() + slack || w.yMin < area.top() - slack ||
                    w.yMax > area.bottom() + slack)
                    faults << s("page %1: \"%2\" at %3..%4 x %5..%6 outside %7..%8 x %9..%10")
                                  .arg(w.page)
                                  .arg(w.text)
                                  .arg(w.xMin)
                                  .arg(w.xMax)
                                  .arg(w.yMin)
                                  .arg(w.yMax)
                                  .arg(area.left())
                                  .arg(area.right())
                                  .arg(area.top())
                                  .arg(area.bottom());
            }
            return faults;
        };
        QStringList faults;
        faults << print(s("gruppen.pdf"), P, [](const PageMetrics& page, const TextWidthFn& measure) {
            return groupPages(page, 8, 6, measure);
        });
        for (const auto display : {matchlist::Display::One, matchlist::Display::Two})
            faults << print(s("spielplan.pdf"), L, [&](const PageMetrics& page, const TextWidthFn& measure) {
                return matchListPrintout(display, page, 40, measure);
            });
        faults << print(s("nummern.pdf"), P, [](const PageMetrics& page, const TextWidthFn& measure) {
            return startNumberPrintout(page, 60, measure);
        });
        faults << print(s("zettel.pdf"), kPapers[paper].orientation, {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(u'\n')));
    }
};

QTEST_MAIN(TestPaperFit)
#include "test_paper_fit.moc"
