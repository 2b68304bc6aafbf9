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
#include "platformui/printfit.h"
#include "results/umpiresheet.h"
#include "support/printcheck.h"
#include "support/tempprogramfolder.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <tuple>

using namespace bw;
using bw::test::boxOf;
using bw::test::describe;
using bw::test::outsideArea;
using bw::test::overlappingTexts;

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

// The fonts' widths, each text measured once for all the papers.
const TextWidthFn& measured()
{
    static const TextWidthFn widths = test::cachedTextWidth();
    return widths;
}

// Printers measure at this resolution; what is drawn is rounded to it.
constexpr int kDpi = 1200;

const QString kTournament = s("Internationale Offene Gießener Stadtmeisterschaft der Jugend und Senioren im Tischtennis 2026");
const QString kClass = s("Spielplan für Herren-Doppel Leistungsklasse A (Einzel und Doppel, Vorrunde)");
const QString kPair = s("Müller-Lüdenscheidt, Hans-Jürgen / Schäfer-Großkopf, Karl-Günther (Rot-Weiß)");
const QString kLong = s("Schmidt-Leutheusser-Wendelstein, Maximilian-Alexander Johannes");
const QString kClub = s("Tischtennisgemeinschaft Rot-Weiß Oberkirchen-Süd 1921 e.V. Abteilung Jugend");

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

// A knock-out of n first-round matches (n a power of two) played to its
// end, each later match fed by the two before it.
QList<PlanMatchRow> playedKnockOut(int n)
{
    QList<PlanMatchRow> rows = koRows(n);
    int feeding = 1;
    for (qsizetype i = n; i < rows.size(); ++i, feeding += 2) {
        rows[i].parentspiel1 = feeding;
        rows[i].parentspiel2 = feeding + 1;
    }
    return rows;
}

// Four doubles partners of 30 characters each, as two pairs, and two players
// of one family who differ only by their first names.
const QStringList kPartners{s("Falkenhausen-Weißenfels, Sören"), s("Wolkenstein-Rödeneck, Quirinus"),
                            s("Ehrenbreitstein-Kowalski, Mila"), s("Müller-Lüdenscheidt, Annegrete")};
const QString kPair1 = kPartners[0] + s(" / ") + kPartners[1];
const QString kPair2 = kPartners[2] + s(" / ") + kPartners[3];
const QString kSibling = s("Ehrenbreitstein-Kowalski, Maxi");

// The sheet of match 17 at table 12 between two sides of clubs of usual length.
UmpireSheet sheetBetween(const QString& name1, const QString& name2)
{
    UmpireSheet sheet;
    sheet.spielnummer = s("17");
    sheet.schiri = s("Meier, Hans");
    sheet.anPlatte = s("Tisch 12");
    sheet.name1 = name1;
    sheet.name2 = name2;
    sheet.verein1 = s("TTC Rot-Weiß Oberkirchen");
    sheet.verein2 = s("TSV Blau-Gelb Untergrombach");
    sheet.saetze = 3;
    return sheet;
}

// What a desk prints for the two pairs: an umpire sheet, the match list in
// both displays of a knock-out class (no group, three sets to win, umpires
// of 30 characters too), the start numbers of the four partners and a
// sibling (clubs of 40 characters).
struct PairPrintouts {
    QList<PrintPage> sheet, listOne, listTwo, numbers;
};

PairPrintouts pairPrintouts(const UmpireSheetPage& sheetPage, const PageMetrics& listPage, const PageMetrics& numberPage,
                            const TextWidthFn& textWidth)
{
    const UmpireSheet sheet = sheetBetween(kPair1, kPair2);
    QList<matchlist::Entry> entries;
    for (int i = 0; i < 12; ++i) {
        matchlist::Entry e;
        e.nummer = QString::number(101 + i);
        e.zeit = s("14:30");
        e.spieler1 = i % 2 ? kPair2 : kPair1;
        e.spieler2 = i % 2 ? kPair1 : kPair2;
        e.tisch = s("Tisch 12");
        e.schiri = i % 3 ? s("Meier, Hans") : kSibling;
        e.ergebnis = s("3:1");
        e.status = s("Beendet");
        e.saetze = {s("+9"), s("-7"), s("+11"), s("+5")};
        entries.append(e);
    }
    QList<StartNumberRow> rows;
    for (int i = 0; i < kPartners.size(); ++i)
        rows.append({i + 1, kPartners[i], s("TTC Rot-Weiß Oberkirchen")});
    rows.append({5, kSibling, s("Tischtennisgemeinschaft Rot-Weiß Oberkirch")});
    const matchlist::PrintTitles titles{s("Offene Stadtmeisterschaft 2026"), s("Spielplan für Herren-Doppel (Doppel)")};
    return {{layoutUmpireSheet(sheet, sheetPage, textWidth)},
            matchlist::layoutPrint(matchlist::Display::One, entries, 3, titles, listPage, textWidth),
            matchlist::layoutPrint(matchlist::Display::Two, entries, 3, titles, listPage, textWidth),
            layoutStartNumberPrint(rows, s("Offene Stadtmeisterschaft 2026"), numberPage, textWidth)};
}

// A printer on a paper turned as a printout turns it.
void setUp(QPrinter& printer, const Paper& paper, QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(paper.layout(orientation));
}

// ---- Doubles pairs and long names on every plan printout --------------------

// A4 either way round with the margins desks use most.
const Paper kA4Papers[] = {
    {"A4 portrait 5 mm", QPageSize::A4, P, {5, 5, 5, 5}},
    {"A4 landscape 5 mm", QPageSize::A4, L, {5, 5, 5, 5}},
    {"A4 portrait 20/5/5/25 mm", QPageSize::A4, P, {20, 5, 5, 25}},
    {"A4 landscape 20/5/5/25 mm", QPageSize::A4, L, {20, 5, 5, 25}},
};

// Eight people of 26 characters, no two starting alike nor like a word the
// printouts print themselves.
const QStringList kPeople26{s("Quirnheim-Lauterbach, Anne"), s("Yorckshagen-Weißenfels, Jo"),
                            s("Ölbergen-Rosenthal, Hedwig"), s("Ueckermünde-Brandt, Louisa"),
                            s("Zwingenberg-Hollstein, Mia"), s("Knyphausen-Dörnberg, Heike"),
                            s("Wolkenstein-Rödeneck, Ilse"), s("Falkenhausen-Ahrensbök, Jo")};
const QStringList kTeams26{s("TTG Blau-Gold Obergrombach"), s("SV Rot-Weiß Oberkirchen 21")};

enum class Entrants { Pairs26, Singles26, Singles33 };
enum class Plan { KnockOut, DoubleKnockOut, Groups, MatchListOne, MatchListTwo, UmpireSheets };

// The entrants of a class: four pairs of the eight people, or the eight
// people alone, with 33 characters each.
QStringList entrantsOf(Entrants entrants)
{
    QStringList names;
    for (qsizetype i = 0; i < kPeople26.size(); ++i) {
        if (entrants == Entrants::Pairs26 && i % 2 == 0)
            names << kPeople26[i] + s(" / ") + kPeople26[i + 1];
        else if (entrants == Entrants::Singles26)
            names << kPeople26[i];
        else if (entrants == Entrants::Singles33)
            names << kPeople26[i] + s("-Sophie");
    }
    return names;
}

// The matches of the class, numbered from 1, each between two of the
// entrants, the first `decided` of them won 3:1.
QList<PlanMatchRow> matchesOf(const QStringList& names, int count)
{
    QList<PlanMatchRow> rows;
    for (int i = 0; i < count; ++i) {
        PlanMatchRow row;
        row.spielnummer = i + 1;
        row.spieler1 = names[(2 * i) % names.size()];
        row.spieler2 = names[(2 * i + 1) % names.size()];
        row.ergebnis = s("3:1");
        rows.append(row);
    }
    return rows;
}

// The pages of a plan printout for `names` on the printer's page, as the
// program lays them out with the widths `textWidth` gives.
QList<PrintPage> planPages(Plan plan, const QStringList& names, const QPrinter& printer, const TextWidthFn& textWidth)
{
    const PageMetrics page = PageMetrics::of(printer);
    const koprint::PlanHeader header{s("Offene Stadtmeisterschaft 2026"), s("Spielplan für Doppel A")};
    switch (plan) {
    case Plan::KnockOut:
        return koprint::tilePages(koprint::koPlan(matchesOf(names, 7), header, 2, page, textWidth),
                                  koprint::tileSize(page), textWidth);
    case Plan::DoubleKnockOut: {
        const DoubleKoPlan block =
            readDoubleKoPlan(test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt"), 8);
        if (!block.found())
            return {};
        return koprint::tilePages(koprint::doubleKoPlan(block, matchesOf(names, 14), 0, header, 2, page, textWidth),
                                  koprint::tileSize(page), textWidth);
    }
    case Plan::Groups: {
        groupprint::Input in;
        in.turniername = header.tournament;
        in.spielplantext = header.title;
        in.teilnehmer = 8;
        in.punkteProSieg = 2;
        in.page = page;
        for (int g = 0; g < 3; ++g) {
            groupprint::Group group;
            group.letter = QString(QChar(u'A' + g));
            for (int i = 0; i < in.teilnehmer; ++i) {
                const QString& name = names[(g + i) % names.size()];
                group.places.append({10 * g + i, name});
                group.standings.append({i, name, 3, 2, 10, 7, 31, 28, 300, 280});
                if (i > 0)
                    group.matches.append({10 * g + i - 1, 10 * g + i, {}, {}, s("3:1")});
            }
            in.groups.append(group);
        }
        return groupprint::layout(in, textWidth);
    }
    case Plan::MatchListOne:
    case Plan::MatchListTwo: {
        // Group matches and placement matches (no group) of a class played
        // to five sets won: nine set columns.
        QList<matchlist::Entry> entries;
        for (const PlanMatchRow& row : matchesOf(names, 12)) {
            matchlist::Entry e;
            e.nummer = QString::number(row.spielnummer);
            e.tag = s("14.03.2026");
            e.zeit = s("14:30");
            e.spieler1 = row.spieler1;
            e.spieler2 = row.spieler2;
            e.gruppe = row.spielnummer <= 6 ? s("B") : QString();
            e.tisch = s("Tisch 12");
            e.schiri = s("Meier, Hans");
            e.ergebnis = row.ergebnis;
            e.status = s("Beendet");
            e.saetze = {s("+9"), s("-7"), s("+11"), s("-5"), s("+12"), s("-8"), s("+6")};
            entries.append(e);
        }
        return matchlist::layoutPrint(plan == Plan::MatchListOne ? matchlist::Display::One : matchlist::Display::Two,
                                      entries, 5, {header.tournament, header.title}, page, textWidth);
    }
    case Plan::UmpireSheets: {
        // A match's sheet and a team match's, whose game names the teams.
        const UmpireSheet match = sheetBetween(names[0], names[1]);
        UmpireSheet game = match;
        game.kopf1 = kTeams26[0];
        game.kopf2 = kTeams26[1];
        game.name1 = names[2];
        game.name2 = names[3];
        game.mitVereinen = false;
        const UmpireSheetPage sheetPage = umpireSheetPage(printer);
        return {layoutUmpireSheet(match, sheetPage, textWidth), layoutUmpireSheet(game, sheetPage, textWidth)};
    }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Plan)
Q_DECLARE_METATYPE(Entrants)

class TestPaperFit : public QObject {
    Q_OBJECT
private slots:
    // The shared rule of every printout: whole on one line; where a second
    // line is allowed, broken after a pair's " /"; set smaller as far as three
    // quarters of its height (never below 2 mm); then shortened with "…".
    void fitRule()
    {
        // Half its height wide a character.
        const TextWidthFn half = [](const PrintItem& item) { return int(item.text.size()) * item.height / 2; };
        QCOMPARE(smallestTextHeight(18), 18);
        QCOMPARE(smallestTextHeight(24), 20);
        QCOMPARE(smallestTextHeight(40), 30);
        QCOMPARE(smallestTextHeight(82), 62);
        const auto text = [](const QString& t) { return PrintItem::textAt(0, -100, s("Arial"), 40, t); };
        const QString pair = s("Abcdefghij / Klmnopqrst");
        struct Case {
            QString text;
            int room;
            int lines;
            QStringList shown;
            int height;
        };
        const QList<Case> cases{
            {s("Anna"), 100, 1, {s("Anna")}, 40},
            {pair, 250, 2, {s("Abcdefghij /"), s("Klmnopqrst")}, 40},   // the second line first
            {pair, 200, 2, {s("Abcdefghij /"), s("Klmnopqrst")}, 33},   // then smaller
            {s("Abcdefghijkl"), 200, 2, {s("Abcdefghijkl")}, 33},        // no blank: smaller on one line
            // Shortened at the smallest, a pair keeping both partners.
            {pair, 250, 1, {s("Abcde") + QChar(0x2026) + s(" / Klmno") + QChar(0x2026)}, 30},
            // Broken where the longer line is shortest; at the smallest height
            // that one is still too long and is shortened.
            {s("Abc defghijklmnop qrs"), 200, 2, {s("Abc"), s("defghijklmno") + QChar(0x2026)}, 30},
        };
        for (const Case& c : cases) {
            const FittedText fitted = fitLines(text(c.text), c.room, c.lines, half);
            const QString what = c.text + s(" in ") + QString::number(c.room);
            QVERIFY2(fitted.lines == c.shown, qPrintable(what + s(": ") + fitted.lines.join(u'|')));
            QCOMPARE(fitted.shortened, c.shown.last().endsWith(QChar(0x2026)));
            QVERIFY2(fitted.height == c.height, qPrintable(what + s(": %1").arg(fitted.height)));
        }
        // One line set smaller keeps the foot of its cell, and names its room.
        const PrintItem smaller = fitText(text(s("Abcdefghijkl")), 200, half);
        QCOMPARE(std::tuple(smaller.y, smaller.height, smaller.width), std::tuple(-100 - 7, 33, 200));
    }

    // The columns of a table: nominal while everything fits; else columns
    // give what they hold beyond their texts; else the short ones keep what
    // they need and the names share the rest, none narrower than its heading
    // and as many as there is room for wide enough to stand whole set smaller.
    void columnRule()
    {
        const QList<TableColumn> columns{{50, 80, false, 0}, {500, 300, true, 60}, {200, 120, false, 0},
                                         {500, 700, true, 60}};
        QCOMPARE(columnWidths(columns, 1480), (QList<int>{80, 500, 200, 700}));
        // 1200 = what all need (1200): every column whole.
        QCOMPARE(columnWidths(columns, 1200), (QList<int>{80, 300, 120, 700}));
        // 1300: the 100 beyond the needs shared by what each had to spare (200 and 80).
        QCOMPARE(columnWidths(columns, 1300), (QList<int>{80, 371, 148, 700}));
        // 900: 700 for the names, the narrow one whole first.
        QCOMPARE(columnWidths(columns, 900), (QList<int>{80, 300, 120, 400}));
        // 500: 300 shared equally.
        QCOMPARE(columnWidths(columns, 500), (QList<int>{80, 150, 120, 150}));
        // 300: 100 left, but none narrower than its heading.
        QCOMPARE(columnWidths(columns, 300), (QList<int>{80, 60, 120, 60}));

        // Names whose texts stand whole set smaller in 600 and in 200 (or
        // 450): as many as the rest holds get that room, the one needing the
        // least more first, before the rest is shared.
        const auto names = [](int firstSmallest, int secondSmallest) {
            return QList<TableColumn>{{50, 80, false, 0}, {500, 700, true, 60, firstSmallest}, {200, 120, false, 0},
                                      {500, 700, true, 60, secondSmallest}};
        };
        // 800 for the names: both whole, set smaller.
        QCOMPARE(columnWidths(names(600, 200), 1000), (QList<int>{80, 600, 120, 200}));
        // Not room for both: the second whole, the first takes the rest.
        QCOMPARE(columnWidths(names(600, 450), 1000), (QList<int>{80, 350, 120, 450}));
        // Room for neither: shared as before.
        QCOMPARE(columnWidths(names(600, 650), 700), (QList<int>{80, 250, 120, 250}));
    }

    void pairsWhole_data()
    {
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << 0;
        QTest::newRow("A5") << 4;
    }
    // Two pairs of 30-character partners: the umpire sheet, both displays of
    // the match list and the start numbers print every partner whole, with
    // no text over another, as laid out and as read back from PDF files; a
    // singles sheet prints clubs of 40 characters whole too.
    void pairsWhole()
    {
        QFETCH(int, paper);
        const Paper& on = kPapers[paper];
        QStringList faults;
        const auto check = [&](const QString& what, const QList<PrintPage>& pages, const PageMetrics& page,
                               const QStringList& names, const TextWidthFn& textWidth) {
            for (const QString& fault : test::notPrintedWhole(pages, names, textWidth))
                faults << what + s(": not whole: ") + fault;
            for (const QString& fault : test::overlappingTexts(pages, textWidth) + outsideArea(pages, page, textWidth))
                faults << what + s(": ") + fault;
        };
        {
            QPrinter sheet(QPrinter::HighResolution), list(QPrinter::HighResolution), numbers(QPrinter::HighResolution);
            setUp(sheet, on, P);
            setUp(list, on, L);
            setUp(numbers, on, P);
            const PairPrintouts printed = pairPrintouts(umpireSheetPage(sheet), PageMetrics::of(list),
                                                        PageMetrics::of(numbers), printTextWidth);
            check(s("umpire sheet"), printed.sheet, PageMetrics::of(sheet), {kPair1, kPair2}, printTextWidth);
            check(s("match list 1"), printed.listOne, PageMetrics::of(list), {kPair1, kPair2}, printTextWidth);
            check(s("match list 2"), printed.listTwo, PageMetrics::of(list), {kPair1, kPair2}, printTextWidth);
            check(s("start numbers"), printed.numbers, PageMetrics::of(numbers), kPartners + QStringList{kSibling},
                  printTextWidth);
            // A singles match of two of the partners, their clubs of 40
            // characters each whole below them.
            UmpireSheet singles;
            singles.spielnummer = s("18");
            singles.name1 = kPartners[0];
            singles.name2 = kPartners[3];
            singles.verein1 = s("Tischtennisgemeinschaft Rot-Weiß Oberkirch");
            singles.verein2 = s("TTC Blau-Gelb Untergrombach-Büchenau 1951");
            singles.saetze = 3;
            check(s("singles sheet"), {layoutUmpireSheet(singles, umpireSheetPage(sheet), printTextWidth)},
                  PageMetrics::of(sheet),
                  {s("(") + singles.verein1 + s(")"), s("(") + singles.verein2 + s(")"), kPartners[0], kPartners[3]},
                  printTextWidth);
        }
        // Printed as the program prints, with the printer's widths: every
        // word of every partner read back whole.
        QTemporaryDir dir;
        const auto pdf = [&](const QString& name, QPageLayout::Orientation orientation,
                             const std::function<QList<PrintPage>(const QPrinter&, const TextWidthFn&)>& layOut) {
            QPrinter printer(QPrinter::HighResolution);
            setUp(printer, on, orientation);
            printer.setOutputFileName(dir.filePath(name));
            QList<PrintPage> pages;
            {
                PrintJob job(printer);
                pages = layOut(printer, job.canvas().measure());
                job.printPages(pages);
                job.finish();
            }
            const QList<test::PdfWord> words = test::pdfWords(printer.outputFileName());
            QStringList read;
            for (const test::PdfWord& w : words) {
                read << w.text;
                if (w.text.endsWith(QChar(0x2026)))
                    faults << name + s(": shortened: ") + w.text;
            }
            for (const QString& partner : kPartners)
                for (const QString& word : partner.split(u' '))
                    if (!read.contains(word))
                        faults << name + s(": \"%1\" not read").arg(word);
            for (const QString& fault : test::overlappingWords(words) + test::wordsRunTogether(words, test::textsOf(pages)))
                faults << name + s(": ") + fault;
        };
        const auto both = [&](const QPrinter& printer, const TextWidthFn& textWidth) {
            return pairPrintouts(umpireSheetPage(printer), PageMetrics::of(printer), PageMetrics::of(printer), textWidth);
        };
        pdf(s("zettel.pdf"), P, [&](const QPrinter& p, const TextWidthFn& w) { return both(p, w).sheet; });
        pdf(s("liste1.pdf"), L, [&](const QPrinter& p, const TextWidthFn& w) { return both(p, w).listOne; });
        pdf(s("liste2.pdf"), L, [&](const QPrinter& p, const TextWidthFn& w) { return both(p, w).listTwo; });
        pdf(s("nummern.pdf"), P, [&](const QPrinter& p, const TextWidthFn& w) { return both(p, w).numbers; });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(u'\n')));
    }

    void namesOnEveryPlan_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<Plan>("plan");
        QTest::addColumn<Entrants>("entrants");
        const std::pair<Plan, const char*> plans[] = {
            {Plan::KnockOut, "knock-out"},        {Plan::DoubleKnockOut, "double knock-out"},
            {Plan::Groups, "groups"},             {Plan::MatchListOne, "match list 1"},
            {Plan::MatchListTwo, "match list 2"}, {Plan::UmpireSheets, "umpire sheets"}};
        const std::pair<Entrants, const char*> kinds[] = {
            {Entrants::Pairs26, "pairs of 2x26"}, {Entrants::Singles26, "singles of 26"},
            {Entrants::Singles33, "singles of 33"}};
        for (int p = 0; p < int(std::size(kA4Papers)); ++p)
            for (const auto& [plan, planName] : plans)
                for (const auto& [kind, kindName] : kinds)
                    QTest::addRow("%s, %s, %s", kA4Papers[p].name, planName, kindName) << p << plan << kind;
    }
    // Every plan printout of a class of pairs of 26-character partners, or of
    // players of 26 or 33 characters, printed into a PDF file as the program
    // prints it: no pair is named without its partner, as laid out and as
    // read back; a name shortened ends in "…"; an umpire sheet shows every
    // name and team whole; no text lies over another.
    void namesOnEveryPlan()
    {
        QFETCH(int, paper);
        QFETCH(Plan, plan);
        QFETCH(Entrants, entrants);
        const QStringList names = entrantsOf(entrants);
        const QStringList pairs = entrants == Entrants::Pairs26 ? names : QStringList();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer, kA4Papers[paper], kA4Papers[paper].orientation);
        printer.setOutputFileName(dir.filePath(s("plan.pdf")));
        PrintJob job(printer);
        const TextWidthFn textWidth = test::cachedTextWidth(job.canvas().measure());
        const QList<PrintPage> pages = planPages(plan, names, printer, textWidth);
        QVERIFY(!pages.isEmpty());
        job.printPages(pages);
        // Checked with the printer's widths while its job is open.
        QStringList faults = test::pairsWithoutPartner(pages, pairs, textWidth) + overlappingTexts(pages, textWidth);
        // A knock-out plan's lines run on over a sheet's sides, its texts
        // stay within the area as every other printout's do.
        if (plan != Plan::KnockOut && plan != Plan::DoubleKnockOut) {
            faults << outsideArea(pages, PageMetrics::of(printer), textWidth);
        } else {
            QList<PrintPage> texts = pages;
            for (PrintPage& page : texts)
                page.removeIf([](const PrintItem& item) { return item.kind != PrintItem::Kind::Text; });
            faults << outsideArea(texts, PageMetrics::of(printer), textWidth);
        }
        if (plan == Plan::UmpireSheets)
            for (const QString& name : test::notPrintedWhole(pages, names.mid(0, 4) + kTeams26, textWidth))
                faults << s("not whole: ") + name;
        // What names a person is the name whole, the first line of a pair or
        // a start of it ending in "…" (an umpire sheet's names are whole).
        const QStringList people = entrants == Entrants::Pairs26 ? kPeople26 : names;
        if (qEnvironmentVariableIsSet("DUMPTEXTS"))
            for (const PrintPage& page : pages)
                for (const PrintItem& item : page)
                    qDebug() << test::shownText(item, textWidth) << item.x << item.y << item.height;
        for (const PrintPage& page : plan == Plan::UmpireSheets ? QList<PrintPage>() : pages)
            for (const PrintItem& item : page) {
                if (item.kind != PrintItem::Kind::Text)
                    continue;
                const QString shown = test::shownText(item, textWidth);
                const bool named = std::any_of(people.begin(), people.end(),
                                               [&](const QString& person) { return shown.startsWith(person.left(8)); });
                if (named && !names.contains(shown) && !people.contains(shown) && !shown.endsWith(QChar(0x2026)) &&
                    !shown.endsWith(s(" /")))
                    faults << s("cut: \"%1\"").arg(shown);
            }
        job.finish();
        const QList<test::PdfWord> words = test::pdfWords(printer.outputFileName());
        if (words.isEmpty())
            faults << s("no words read back");
        faults << test::partnersUnevenlyRead(words, pairs) + test::overlappingWords(words) +
                      test::wordsRunTogether(words, test::textsOf(pages));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(u'\n')));
    }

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
        const QList<PrintPage> pages = groupPages(page, places, 20, measured());
        const QStringList faults = outsideArea(pages, page, measured()) + overlappingTexts(pages, measured());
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
        const QList<PrintPage> pages = matchListPrintout(matchlist::Display(display), page, 120, measured());
        const QStringList faults = outsideArea(pages, page, measured()) + overlappingTexts(pages, measured());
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
        const QList<PrintPage> pages = startNumberPrintout(page, 150, measured());
        const QStringList faults = outsideArea(pages, page, measured()) + overlappingTexts(pages, measured());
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
        const QList<PrintPage> pages{layoutUmpireSheet(longSheet(saetze), umpireSheetPage(printer), measured())};
        const QStringList faults = outsideArea(pages, page, measured()) + overlappingTexts(pages, measured());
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
    // The plan as tiles on the paper: the sheets printed within the grid
    // estimated, nothing starting past its outer edges, every text whole on
    // its sheet, the header on the first row of sheets, no two texts over
    // each other.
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
            plan = koprint::doubleKoPlan(block, rows, 0, header, size, page, measured());
        } else {
            plan = koprint::koPlan(rows, header, size, page, measured());
        }
        const QSize tile = koprint::tileSize(page);
        const koprint::SheetEstimate estimate = koprint::sheetsOf(plan, tile, measured());
        const QList<PrintPage> pages = koprint::tilePages(plan, tile, measured());
        QVERIFY(pages.size() <= qsizetype(estimate.across) * estimate.down);
        QStringList faults;
        for (qsizetype k = 0; k < pages.size(); ++k) {
            const int i = test::sheetPlace(pages[k]).x();
            const int j = test::sheetPlace(pages[k]).y();
            QVERIFY(i >= 0 && i < estimate.across && j >= 0 && j < estimate.down);
            for (const PrintItem& item : pages[k]) {
                const test::PrintBox b = boxOf(item, measured());
                // A line may end past them, where its end is cut.
                const bool text = item.kind == PrintItem::Kind::Text;
                if (b.left < -i * tile.width() || (text ? b.right : b.left + 1) > (estimate.across - i) * tile.width() ||
                    b.top < -j * tile.height() || (text ? b.bottom : b.top + 1) > (estimate.down - j) * tile.height())
                    faults << s("sheet %1,%2: %3").arg(i + 1).arg(j + 1).arg(describe(item, b));
                // The header's two lines lie on the first row of sheets.
                if (item.kind == PrintItem::Kind::Text && (item.text == kTournament || item.text == kClass) && j != 0)
                    faults << s("header on sheet %1,%2: %3").arg(i + 1).arg(j + 1).arg(describe(item, b));
            }
        }
        // Every sheet shows something inside its edges.
        for (qsizetype k = 0; k < pages.size(); ++k) {
            const bool shows = std::any_of(pages[k].begin(), pages[k].end(), [&](const PrintItem& item) {
                const test::PrintBox b = boxOf(item, measured());
                return b.right > 0 && b.left < tile.width() && b.bottom > 0 && b.top < tile.height();
            });
            if (!shows)
                faults << s("sheet %1 shows nothing inside its edges").arg(k + 1);
        }
        // Every text lies whole on its sheet: none is cut by a page's top,
        // foot or sides, nor drawn beside them.
        for (qsizetype k = 0; k < pages.size(); ++k) {
            for (const PrintItem& item : pages[k]) {
                if (item.kind != PrintItem::Kind::Text)
                    continue;
                const test::PrintBox b = boxOf(item, measured());
                if (b.top < 0 || b.bottom > tile.height() || b.left < 0 || b.right > tile.width())
                    faults << s("beyond the edges of sheet %1: %2").arg(k + 1).arg(describe(item, b));
            }
        }
        // Nor lies any text over another.
        faults << overlappingTexts(pages, measured());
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
    // Each printout (knock-out plans included) printed into a PDF file as
    // the program prints it, laid out with the widths of the printer's fonts:
    // the pages laid out are the pages in the file, every word pdftotext finds
    // lies within the printable area of its page, no two words lie over each
    // other and no two texts run together into one word.
    void toPdf()
    {
        QFETCH(int, paper);
        QFETCH(bool, high);
        const QPrinter::PrinterMode mode = high ? QPrinter::HighResolution : QPrinter::ScreenResolution;
        QTemporaryDir dir;
        using LayOut = std::function<QList<PrintPage>(const QPrinter&, const TextWidthFn&)>;
        const auto print = [&](const QString& name, QPageLayout::Orientation orientation, const LayOut& layOut) {
            QPrinter printer(mode);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(name));
            printer.setPageLayout(kPapers[paper].layout());
            printer.setPageOrientation(orientation);
            const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
            QList<PrintPage> pages;
            {
                PrintJob job(printer);
                pages = layOut(printer, job.canvas().measure());
                job.printPages(pages);
                job.finish();
            }
            QStringList faults;
            const int printed = test::pdfPageCount(printer.outputFileName());
            if (printed != pages.size())
                faults << s("%1: %2 pages printed, %3 laid out").arg(name).arg(printed).arg(pages.size());
            const QList<test::PdfWord> words = test::pdfWords(printer.outputFileName());
            if (words.isEmpty())
                faults << s("%1: no words").arg(name);
            // pdftotext takes a word's box from the font's whole height.
            const double slack = 1.5;
            for (const test::PdfWord& w : words) {
                if (w.xMin < area.left() - slack || w.xMax > area.right() + slack || w.yMin < area.top() - slack ||
                    w.yMax > area.bottom() + slack)
                    faults << s("%1 page %2: \"%3\" at %4..%5 x %6..%7 outside %8..%9 x %10..%11")
                                  .arg(name)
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
            if (qEnvironmentVariableIsSet("DUMPWORDS") && name == s("gruppen.pdf"))
                for (const test::PdfWord& w : words)
                    if (w.page == 1 && w.yMin < 200)
                        qDebug() << w.text << w.xMin << w.xMax << w.yMin << w.yMax;
            for (const QString& fault : test::overlappingWords(words) + test::wordsRunTogether(words, test::textsOf(pages)))
                faults << name + s(": ") + fault;
            return faults;
        };
        QStringList faults;
        faults << print(s("gruppen.pdf"), P, [](const QPrinter& printer, const TextWidthFn& measure) {
            return groupPages(PageMetrics::of(printer), 8, 6, measure);
        });
        for (const auto display : {matchlist::Display::One, matchlist::Display::Two})
            faults << print(s("spielplan.pdf"), L, [&](const QPrinter& printer, const TextWidthFn& measure) {
                return matchListPrintout(display, PageMetrics::of(printer), 40, measure);
            });
        faults << print(s("nummern.pdf"), P, [](const QPrinter& printer, const TextWidthFn& measure) {
            return startNumberPrintout(PageMetrics::of(printer), 60, measure);
        });
        // Both knock-out plans of 32 entrants, names and pairs on every line,
        // as the program tiles them.
        const DoubleKoPlan block =
            readDoubleKoPlan(test::TempProgramFolder::sourceDir() + s("/resources/Files/ko_system.txt"), 32);
        QVERIFY(block.found());
        for (const bool doubleKo : {false, true}) {
            const LayOut knockOut = [&](const QPrinter& printer, const TextWidthFn& measure) {
                const PageMetrics page = PageMetrics::of(printer);
                const koprint::PlanHeader header{kTournament, kClass};
                const koprint::PlanPrint plan =
                    doubleKo ? koprint::doubleKoPlan(block, playedKnockOut(16), 0, header, 1, page, measure)
                             : koprint::koPlan(playedKnockOut(16), header, 1, page, measure);
                return koprint::tilePages(plan, koprint::tileSize(page), measure);
            };
            faults << print(doubleKo ? s("doppelko.pdf") : s("ko.pdf"), kPapers[paper].orientation, knockOut);
        }
        // The umpire sheet as the program lays it out.
        faults << print(s("zettel.pdf"), kPapers[paper].orientation, [](const QPrinter& printer, const TextWidthFn& measure) {
            return QList<PrintPage>{layoutUmpireSheet(longSheet(4), umpireSheetPage(printer), measure)};
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(u'\n')));
    }
};

QTEST_MAIN(TestPaperFit)
#include "test_paper_fit.moc"
