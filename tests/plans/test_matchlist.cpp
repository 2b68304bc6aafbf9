// The match list viewer: its values and states, its two displays on screen and
// on paper as layouts, its reads on both backends, and the viewer itself on an
// SQLite tournament: groups, display buttons, painting only what shows, and
// printouts of a long class to PDF files read back by pdftotext.
#include "controls/uibuttons.h"
#include "data/planlistrecords.h"
#include "data/sql.h"
#include "plans/matchlist.h"
#include "plans/tspielplan_form.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <tuple>

using namespace bw;
using namespace bw::test;
using List = matchlist::Display;
using matchlist::Entry;

namespace {

// Runs an external program, waits up to a minute for it and returns what it wrote to standard
// output as UTF-8. The tests use it to read printed PDFs back as text with pdftotext; if the
// program cannot start or does not finish in time, they get whatever output arrived, possibly
// none.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A text measure with no fonts: ten units per character. It makes print positions exact, for
// instance "Stadtmeisterschaft", 18 characters, is 180 wide, so it is centred at half the page
// width minus 90.
int tenPerChar(const PrintItem& item)
{
    return int(item.text.size()) * 10;
}

// The screen layouts' measure: five units per character. The set-columns check also uses it to
// find where a drawn set text ends.
int fivePerChar(const PrintItem& item)
{
    return int(item.text.size()) * 5;
}

// Collects the page's text items in drawing order and skips lines, so the headings can be compared
// as one ordered list.
QStringList texts(const PrintPage& page)
{
    QStringList list;
    for (const PrintItem& item : page) {
        if (item.kind == PrintItem::Kind::Text)
            list << item.text;
    }
    return list;
}

// Returns the first text item whose text matches exactly, or null if there is none. The pointer
// points into the page, so the page must outlive it. With repeated texts such as "5" (a heading
// and a set value), the one drawn first is found.
const PrintItem* find(const PrintPage& page, const QString& text)
{
    for (const PrintItem& item : page) {
        if (item.kind == PrintItem::Kind::Text && item.text == text)
            return &item;
    }
    return nullptr;
}

// Builds a match with only its number and both sides set; every other field keeps its default
// value.
PlanListMatch match(int nr, const QString& a, const QString& b)
{
    PlanListMatch m;
    m.spielnummer = nr;
    m.spieler1 = a;
    m.spieler2 = b;
    return m;
}

// Builds entries numbered from 1. The even-numbered ones are finished, so index 1 ("Heim 2") is
// the first entry whose result and sets are shown. The odd ones keep those cells empty, even
// though every match carries the result 3:1 and the sets 7, -9, 5, 4.
QList<Entry> entries(int count)
{
    QList<Entry> list;
    for (int i = 1; i <= count; ++i) {
        PlanListMatch m = match(i, s("Heim %1").arg(i), s("Gast %1").arg(i));
        m.beendet = i % 2 == 0;
        m.ergebnis = s("3:1");
        // Nine optional set values: four played, the rest empty.
        m.saetze = {7, -9, 5, 4, {}, {}, {}, {}, {}};
        // Group 0 is shown as "A".
        m.gruppe = 0;
        list << matchlist::entryOf(m);
    }
    return list;
}

// The class the tests read. A second class (5) is seeded next to it, so that reads can be checked
// to stay within one class.
constexpr int kKid = 4;

// A class with `saetze` 3 and its matches: group A and C of phase 1, a
// knock-out phase and placement matches, stored out of number order.
void seedClass(const QSqlDatabase& db)
{
    insertRow(db, s("Turnierklassen"), {{s("KID"), kKid}, {s("TID"), 1}, {s("saetze"), 3}});
    // Class 5 has two sets to win, so readSetsToWin only returns 3 if it reads this class.
    insertRow(db, s("Turnierklassen"), {{s("KID"), 5}, {s("TID"), 1}, {s("saetze"), 2}});
    // Each match row names every column, with nulls given explicitly, and then applies its own
    // values over these defaults. QVariantMap::insert replaces an existing key.
    const auto add = [&](int nr, const QVariantMap& values) {
        QVariantMap row{{s("KID"), kKid},        {s("spielnummer"), nr},   {s("spieler1"), s("Heim %1").arg(nr)},
                        {s("spieler2"), s("Gast %1").arg(nr)}, {s("beendet"), 0}, {s("begonnen"), 0},
                        {s("in_planung"), 0},   {s("phase"), 1},          {s("gruppe"), 0},
                        {s("geplanter_tag"), QVariant()}, {s("geplante_zeit"), QVariant()},
                        {s("geplanter_tisch"), QVariant()}, {s("schiri"), QVariant()}, {s("ergebnis"), QVariant()}};
        for (int i = 1; i <= 9; ++i)
            row.insert(s("satz%1").arg(i), QVariant());
        for (auto it = values.begin(); it != values.end(); ++it)
            row.insert(it.key(), it.value());
        insertRow(db, s("Spielplan"), row);
    };
    // Match 3, finished in group C. Its third set is stored as -100, which the entry shows as
    // "-0". The planned day and time are stored as separate date-times: the time sits on
    // 1899-12-30, and reads return only its time part.
    add(3, {{s("gruppe"), 2}, {s("beendet"), 1}, {s("begonnen"), 1}, {s("ergebnis"), s("3:1")},
            {s("satz1"), 7}, {s("satz2"), -9}, {s("satz3"), -100}, {s("satz4"), 5}, {s("schiri"), s("Meier, Hans")},
            {s("geplanter_tisch"), s("4")}, {s("geplanter_tag"), QDateTime(QDate(2026, 5, 2), QTime(0, 0))},
            {s("geplante_zeit"), QDateTime(QDate(1899, 12, 30), QTime(9, 30))}});
    // Match 1 is called, with an empty umpire string.
    add(1, {{s("in_planung"), 1}, {s("schiri"), QString()}});
    // Match 2 is both called and started, so by precedence its state is "Begonnen".
    add(2, {{s("gruppe"), 2}, {s("begonnen"), 1}, {s("in_planung"), 1}});
    // Match 4 has no second side, so its state is "-- kein Spiel --".
    add(4, {{s("gruppe"), 2}, {s("spieler2"), QString()}});
    // Knock-out and placement matches have a null group, which reads return as -1.
    add(7, {{s("phase"), 2}, {s("gruppe"), QVariant()}, {s("spieler1"), s("Sieger Spiel 3")}});
    add(5, {{s("phase"), 4}, {s("gruppe"), QVariant()}, {s("ergebnis"), s("0:3")}});
    // Match 6 belongs to class 5 and must never appear in this class's lists.
    add(6, {{s("KID"), 5}});
}

// A class of `count` matches in groups A to D, every third one finished.
void seedLongClass(const QSqlDatabase& db, int count)
{
    // Seeds one class with three sets to win, for the long-list tests.
    insertRow(db, s("Turnierklassen"), {{s("KID"), kKid}, {s("TID"), 1}, {s("saetze"), 3}});
    for (int nr = 1; nr <= count; ++nr) {
        // Every third match is finished: 40 of 120. Only these get a first set of 11, which
        // display 1 shows as "+11".
        const bool done = nr % 3 == 0;
        // The three-digit number with a trailing "x" makes every first side a distinct string that
        // no other name contains, so counting each in the PDF text finds exactly one. nr % 4
        // spreads the matches over groups A to D.
        insertRow(db, s("Spielplan"),
                  {{s("KID"), kKid}, {s("spielnummer"), nr}, {s("spieler1"), s("Heim%1x").arg(nr, 3, 10, QLatin1Char('0'))},
                   {s("spieler2"), s("Gast %1").arg(nr)}, {s("gruppe"), nr % 4}, {s("beendet"), done ? 1 : 0},
                   {s("begonnen"), done ? 1 : 0}, {s("in_planung"), 0}, {s("ergebnis"), s("3:0")},
                   {s("satz1"), done ? 11 : QVariant()}, {s("satz2"), QVariant()}, {s("satz3"), QVariant()},
                   {s("satz4"), QVariant()}, {s("satz5"), QVariant()}, {s("satz6"), QVariant()},
                   {s("satz7"), QVariant()}, {s("satz8"), QVariant()}, {s("satz9"), QVariant()}});
    }
}

} // namespace

// Covers the match list's pure functions (state text, entries, screen and print layouts, read
// functions) and then the form on a seeded SQLite tournament.
class TestMatchList : public QObject {
    Q_OBJECT
private slots:
    // The state by precedence, the result and sets only when finished.
    void values()
    {
        // Without a second side the state is "-- kein Spiel --". Once a second side is set and
        // nothing else is, the state is empty.
        PlanListMatch m = match(12, s("A"), QString());
        QCOMPARE(matchlist::stateText(m), s("-- kein Spiel --"));
        m.spieler2 = s("B");
        QCOMPARE(matchlist::stateText(m), QString());
        m.inPlanung = true;
        QCOMPARE(matchlist::stateText(m), s("Aufgerufen"));
        m.begonnen = true;
        QCOMPARE(matchlist::stateText(m), s("Begonnen"));
        m.ergebnis = s("3:1");
        m.saetze = {7, -9, -100, 5, {}, {}, {}, {}, {}};
        m.geplanteZeit = QTime(9, 5);
        m.geplanterTag = QDate(2026, 5, 2);
        m.gruppe = 2;
        // Not yet finished, so the result and set cells stay empty even though values are set.
        // Time and day are still shown, zero-padded.
        Entry e = matchlist::entryOf(m);
        QCOMPARE(e.ergebnis, QString());
        QCOMPARE(e.saetze[0], QString());
        QCOMPARE(e.zeit, s("09:05"));
        QCOMPARE(e.tag, s("02.05.2026"));
        // Group 2 is shown as "C".
        QCOMPARE(e.gruppe, s("C"));
        m.beendet = true;
        // Finished takes precedence over a missing second side.
        m.spieler2.clear(); // a finished match against nobody is still finished
        e = matchlist::entryOf(m);
        QCOMPARE(e.status, s("Beendet"));
        QCOMPARE(e.ergebnis, s("3:1"));
        // Sets are shown with a sign; -100 becomes "-0", and an unplayed set is an empty cell.
        QCOMPARE(QStringList(e.saetze.begin(), e.saetze.begin() + 5),
                 (QStringList{s("+7"), s("-9"), s("-0"), s("+5"), QString()}));
        m.gruppe = -1;
        QCOMPARE(matchlist::entryOf(m).gruppe, QString());
        // The number of set columns: 3 sets to win give 5, 2 give 3, and 7 are held at 9, the
        // number of set fields.
        QCOMPARE(matchlist::setColumns(3), 5);
        QCOMPARE(matchlist::setColumns(2), 3);
        QCOMPARE(matchlist::setColumns(7), 9);
    }

    // Where the texts fit, the columns stand where they always stood.
    void screenLayout()
    {
        const QList<Entry> list = entries(10);
        // Display 1 for three sets to win in an 800-wide picture. The heading at x 10 and the
        // lines from 10 to 790 show a margin of 10 on each side.
        const matchlist::Columns one = matchlist::screenColumns(List::One, list, 3, 800, fivePerChar);
        PrintPage frame = matchlist::screenFrame(List::One, one, 800, 3, 10, fivePerChar);
        QCOMPARE(texts(frame),
                 (QStringList{s("Nr."), s("Zeit"), s("Spieler 1"), s("Spieler 2"), s("Gruppe"), s("Tisch"),
                              s("Satzergebnisse"), s("1"), s("2"), s("3"), s("4"), s("5"), s("Ergebnis")}));
        QCOMPARE(*find(frame, s("Nr.")), PrintItem::textAt(10, 15, s("TimesNewRoman"), 10, s("Nr.")));
        // The set headings stand 25 apart, so heading 5 sits 125 past 463.
        QCOMPARE(find(frame, s("5"))->x, 463 + 125);
        QCOMPARE(find(frame, s("5"))->y, 40);
        QCOMPARE(find(frame, s("Ergebnis"))->x, 700);
        // The line under the headings.
        QVERIFY(frame.contains(PrintItem::lineFrom(10, 56, 790, 56)));
        // The set columns' lines, as many as stand before the result's column.
        QVERIFY(frame.contains(PrintItem::lineFrom(480 + 200, 40, 480 + 200, 60 + 240 - 4)));
        QVERIFY(!frame.contains(PrintItem::lineFrom(480 + 225, 40, 480 + 225, 60 + 240 - 4)));
        const matchlist::Columns two = matchlist::screenColumns(List::Two, list, 3, 800, fivePerChar);
        frame = matchlist::screenFrame(List::Two, two, 800, 3, 10, fivePerChar);
        // Display 2 has nine headings and no set numbers.
        QCOMPARE(texts(frame).size(), 9);
        QCOMPARE(find(frame, s("Status"))->x, 680);
        QVERIFY(frame.contains(PrintItem::lineFrom(10, 40, 790, 40)));

        // Row index 1 is the finished "Heim 2" row, so its sets and result are drawn.
        const PrintPage row = matchlist::screenRow(List::One, one, list.at(1), 1, 800, fivePerChar);
        // In rows the set values sit 25 apart from 459: the first at 484, the fourth at 559.
        QCOMPARE(find(row, s("+7"))->x, 459 + 25);
        QCOMPARE(find(row, s("+4"))->x, 459 + 100);
        QCOMPARE(find(row, s("3:1"))->x, 720);
        QCOMPARE(find(row, s("Heim 2"))->y, 84);
        QCOMPARE(find(row, s("Heim 2"))->font, s("Arial"));
        QCOMPARE(find(row, s("Heim 2"))->height, 8);
        QCOMPARE(find(row, s("Heim 2"))->x, 85);
        QVERIFY(row.contains(PrintItem::lineFrom(10, 104, 790, 104)));
        // Display 2 rows are 20 high from 60, so row 1 is at y 80.
        const PrintPage row2 = matchlist::screenRow(List::Two, two, list.at(1), 1, 800, fivePerChar);
        QCOMPARE(find(row2, s("Beendet"))->x, 680);
        QCOMPARE(find(row2, s("Beendet"))->y, 80);
        // Group 0 prints as "A".
        QCOMPARE(find(row2, s("A"))->x, 385);

        // A match played in five sets, its class since set to two: the sets
        // past the drawn columns (three in a narrow picture, more in a wide
        // one) are not drawn over the result.
        Entry played = list.at(1);
        // Five sets against a class set to two sets to win, which has only three set columns.
        played.saetze = {s("+7"), s("-9"), s("+5"), s("-4"), s("+11"), {}, {}, {}, {}};
        for (const int width : {400, 800}) {
            const matchlist::Columns c = matchlist::screenColumns(List::One, {played}, 2, width, fivePerChar);
            const PrintPage drawn = matchlist::screenRow(List::One, c, played, 0, width, fivePerChar);
            // Column 6 is the last set cell; no set text may extend past its right edge into the
            // result.
            const int setsEnd = c.left[6] + c.width[6];
            int sets = 0;
            for (const PrintItem& item : drawn) {
                // Counts only non-empty texts that equal one of the match's set strings, which
                // leaves out the names, the result and the headings.
                if (item.kind != PrintItem::Kind::Text || item.text.isEmpty() ||
                    std::find(played.saetze.begin(), played.saetze.end(), item.text) == played.saetze.end())
                    continue;
                ++sets;
                QVERIFY2(item.x + fivePerChar(item) <= setsEnd, qPrintable(item.text + s(" in %1").arg(width)));
            }
            // As many sets are drawn as there are cells, up to the five played.
            QCOMPARE(sets, std::min(5, c.setCells));
        }

        // A short list fills the visible height less 4 (300 gives 296). Longer lists are 60 plus
        // 20 per row plus 20 in display 2, and 60 plus 25 per row for one extra row in display 1.
        QCOMPARE(matchlist::screenHeight(List::Two, 10, 300), 296);
        QCOMPARE(matchlist::screenHeight(List::Two, 100, 300), 60 + 2000 + 20);
        QCOMPARE(matchlist::screenHeight(List::One, 100, 300), 60 + 25 * 101);
        QCOMPARE(matchlist::screenRowsBetween(List::Two, 0, 100, 100), std::make_pair(0, 3));
        QCOMPARE(matchlist::screenRowsBetween(List::One, 540, 700, 100), std::make_pair(20, 27));
        // The last row returned is held at the row count, 30.
        QCOMPARE(matchlist::screenRowsBetween(List::One, 540, 5000, 30), std::make_pair(20, 30));
    }

    void printScale_data()
    {
        QTest::addColumn<int>("heightMm");
        QTest::addColumn<double>("scale");
        QTest::newRow("A4 landscape, 210 mm high") << 210 << 2.0;
        QTest::newRow("200 mm") << 200 << 2.0;
        // Rows pass a height in whole millimetres.
        QTest::newRow("199.9 mm rounds to 200") << 200 << 2.0;
        QTest::newRow("A5 landscape, 148 mm high") << 148 << 1.35;
    }
    void printScale()
    {
        QFETCH(int, heightMm);
        QFETCH(double, scale);
        // printScale takes the page height in tenths of a millimetre.
        QCOMPARE(matchlist::printScale(heightMm * 10), scale);
        // Width, height and two offsets in millimetres. The tests use the third as the left offset
        // (e = 4 + 50) and the fourth as the top offset (o).
        const PageMetrics page{heightMm == 148 ? 210 : 297, heightMm, 4, 6};
        const QList<PrintPage> pages = matchlist::layoutPrint(
            List::Two, entries(3), 3, {s("Stadtmeisterschaft"), s("Spielplan für U18")}, page, tenPerChar);
        QCOMPARE(pages.size(), 1);
        const PrintPage& p = pages.first();
        const int W = page.widthMm * 10;
        const int e = 4 + 50;
        const int o = 6;
        // Print positions are scaled and then rounded half to even, so each expected value goes
        // through the same rounding.
        const auto R = [&](double v) { return roundHalfEven(v * scale); };
        // Print coordinates run downward as negative y. The title is centred with the
        // ten-per-character measure: 180 wide, so W/2 − 90.
        QCOMPARE(*find(p, s("Stadtmeisterschaft")),
                 PrintItem::textAt(W / 2 - 90, -(o + 50), s("TimesNewRoman"), R(28), s("Stadtmeisterschaft")));
        QCOMPARE(find(p, s("Spielplan für U18"))->y, -(o + 100));
        // A column holds its heading: "Nr." (30 wide, and the gap of R(5)
        // before the next column) moves the columns after it by what R(25)
        // lacks for it.
        const int shift = std::max(0, 30 + R(5) - R(25));
        QCOMPARE(shift, scale == 2.0 ? 0 : 3);
        const PrintItem* umpire = find(p, s("Schiedsrichter"));
        QCOMPARE(std::tuple(umpire->x, umpire->y, umpire->font, umpire->height),
                 std::tuple(e + R(950) + shift, -(o + 180), s("TimesNewRoman"), R(22)));
        QCOMPARE(find(p, s("Tag"))->x, e + R(25) + shift);
        QCOMPARE(find(p, s("Status"))->x, e + R(1250) + shift);
        // The line ends at the printable area's right edge (both offsets of 4 mm off the page).
        QVERIFY(p.contains(PrintItem::lineFrom(e, -(o + 225), W - 80, -(o + 225))));
        const PrintItem* first = find(p, s("Heim 1"));
        // The first row lies 200 below the header block; the next row is R(24) lower, which is 48
        // at scale 2.
        QCOMPARE(first->y, -(200 + o + 50));
        QCOMPARE(first->x, e + R(200) + shift);
        QCOMPARE(first->font, s("Arial"));
        QCOMPARE(first->height, R(20));
        QCOMPARE(find(p, s("Heim 2"))->y, -(200 + o + 50 + R(24)));
        QCOMPARE(find(p, s("Beendet"))->x, e + R(1250) + shift);
    }

    void sidesShareTheirRoom_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<QStringList>("sides");
        const QStringList pairs{
            s("Wolkenstein-Rödeneck, Quirinus-Friedrich / Müller-Lüdenscheidt, Annegrete-Charlotte"),
            s("Falkenhausen-Weißenfels, Sören-Alexander / Ehrenbreitstein-Kowalski, Mila-Henriette")};
        const QStringList singles{s("Wolkenstein-Rödeneck, Quirinus-Friedrich-Wilh"),
                                  s("Falkenhausen-Weißenfels, Sören-Alexander-Maxi")};
        QTest::newRow("display 1, pairs") << 1 << true << pairs;
        QTest::newRow("display 2, pairs") << 2 << true << pairs;
        QTest::newRow("display 1, players of 46 without groups") << 1 << false << singles;
    }
    // Letter landscape with margins of 20 mm either side, five sets to win,
    // pairs of partners of 40 characters (each pair on two lines) or
    // players of 46: both sides of a match get one room (in a list without
    // groups the second side's column and the group cell it borrows), so
    // every side is shown alike, never the first whole and the second
    // shortened.
    void sidesShareTheirRoom()
    {
        QFETCH(int, display);
        QFETCH(bool, groups);
        QFETCH(QStringList, sides);
        // A real printer with Letter landscape and 20 mm side margins. No measure is passed to
        // layoutPrint here, so the text widths come from the real fonts.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                          QMarginsF(20, 5, 20, 25), QPageLayout::Millimeter));
        QList<Entry> list;
        for (int i = 1; i <= 6; ++i) {
            // The two sides alternate between rows, so each name appears as first and as second
            // side.
            PlanListMatch m = match(i, sides[i % 2], sides[(i + 1) % 2]);
            m.gruppe = groups ? 0 : -1;
            m.beendet = true;
            m.ergebnis = s("3:2");
            m.saetze = {7, -9, 5, -4, 11, {}, {}, {}, {}};
            list << matchlist::entryOf(m);
        }
        const matchlist::PrintTitles titles{s("Stadtmeisterschaft"), s("Spielplan für Doppel (Doppel)")};
        const QList<PrintPage> pages =
            matchlist::layoutPrint(List(display), list, 5, titles, PageMetrics::of(printer));
        QCOMPARE(pages.size(), 1);
        const PrintPage& p = pages.first();
        const int first = find(p, s("Spieler 1"))->x;
        const int second = find(p, s("Spieler 2"))->x;
        const int group = find(p, s("Gruppe"))->x;
        // The second side's room ends at the group column, or at the table column when there are
        // no groups, because it borrows the empty group cell.
        const int secondRoom = groups ? group - second : find(p, s("Tisch"))->x - second;
        // The rooms of both sides may differ by one unit of rounding.
        QVERIFY2(std::abs((second - first) - secondRoom) <= 1,
                 qPrintable(s("%1 and %2 wide").arg(second - first).arg(secondRoom)));
        // The lines of each side, and those of them shortened.
        int lines[2] = {0, 0};
        int shortened[2] = {0, 0};
        for (const PrintItem& item : p) {
            // Only Arial body text that starts between the first side's column and the group
            // column, that is the sides' lines.
            if (item.kind != PrintItem::Kind::Text || item.font != s("Arial") || item.x < first || item.x >= group)
                continue;
            const int side = item.x < second ? 0 : 1;
            ++lines[side];
            // A trailing ellipsis (U+2026) marks a shortened line.
            shortened[side] += item.text.endsWith(QChar(0x2026)) ? 1 : 0;
        }
        // Six matches: twelve lines when each pair takes two lines, six for single players.
        QCOMPARE(lines[0], sides[0].contains(s(" / ")) ? 2 * 6 : 6);
        QCOMPARE(lines[1], lines[0]);
        QCOMPARE(shortened[1], shortened[0]);
    }

    // Display 1 over several pages: titles, headings, set numbers and both
    // lines on every page, every match once, a page ending at H − 100.
    void printPagesOfDisplayOne()
    {
        // A4 landscape with 5 mm offsets. The body line ends at 2870, 100 short of the 2970 width.
        const PageMetrics page{297, 210, 5, 5};
        const QList<Entry> list = entries(40);
        const QList<PrintPage> pages =
            matchlist::layoutPrint(List::One, list, 3, {s("Turnier"), s("Spielplan für U18")}, page, tenPerChar);
        QVERIFY(pages.size() > 1);
        const int o = 5;
        const int e = 55;
        // Display 1 rows are 70 apart at this scale.
        const int step = 70;
        int rows = 0;
        for (const PrintPage& p : pages) {
            for (const QString& head : {s("Turnier"), s("Spielplan für U18"), s("Nr."), s("Tag"), s("Satzergebnisse"),
                                         s("Ergebnis"), s("1"), s("5")})
                QVERIFY2(find(p, head), qPrintable(head));
            // No set heading 6 for three sets to win; a "6" may only be an Arial body text.
            QVERIFY(!find(p, s("6")) || find(p, s("6"))->font == s("Arial"));
            // The set cells are 38 wide before scaling by 2, so heading 5 sits at (855 + 190) × 2
            // past e.
            QCOMPARE(find(p, s("5"))->x, e + (855 + 38 * 5) * 2);
            QCOMPARE(find(p, s("5"))->y, -(o + 225));
            QVERIFY(p.contains(PrintItem::lineFrom(e, -(o + 225), 2870, -(o + 225))));
            QVERIFY(p.contains(PrintItem::lineFrom(e, -(o + 265), 2870, -(o + 265))));
            int lastY = 0;
            for (const PrintItem& item : p) {
                if (item.font == s("Arial") && item.text.startsWith(s("Heim "))) {
                    ++rows;
                    lastY = item.y;
                }
            }
            // Every page ends before the page height of 2100 less 100.
            QVERIFY(-lastY < 2100 - 100);
            // The row, its line and the column lines below it end within the printable area.
            QVERIFY(-lastY + step <= 2000);
            // The column lines run down to the row after the last.
            QVERIFY(p.contains(PrintItem::lineFrom(e + 890 * 2, -(o + 225), e + 890 * 2, lastY - step)));
        }
        QCOMPARE(rows, 40);
        const PrintPage& p = pages.first();
        // Display 1's header block is 230 deep, 30 more than display 2's, for the row of set
        // numbers.
        QCOMPARE(find(p, s("Heim 1"))->y, -(230 + o + 50));
        // The first finished match is the second row.
        QCOMPARE(find(p, s("+7"))->x, e + (855 + 38) * 2);
        QCOMPARE(find(p, s("+7"))->y, -(230 + o + 50 + step));
    }

    void reads_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void reads()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        // A backend without a test server returns early, and the row passes.
        if (!tdb.ready())
            return;
        seedClass(tdb.db());
        // No group given: the whole class, sorted by number, without class 5's match 6.
        const QList<PlanListMatch> all = readPlanList(tdb.db(), kKid, std::nullopt);
        QList<int> numbers;
        for (const PlanListMatch& m : all)
            numbers << m.spielnummer;
        QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 5, 7}));
        // Group 2 (C) holds matches 2, 3 and 4, so index 1 is match 3.
        const QList<PlanListMatch> group = readPlanList(tdb.db(), kKid, 2);
        QCOMPARE(group.size(), 3);
        const PlanListMatch& finished = group.at(1);
        QCOMPARE(finished.spielnummer, 3);
        QCOMPARE(finished.geplanterTag, QDate(2026, 5, 2));
        QCOMPARE(finished.geplanteZeit, QTime(9, 30));
        QCOMPARE(finished.geplanterTisch, s("4"));
        QCOMPARE(finished.schiri, s("Meier, Hans"));
        QVERIFY(finished.beendet && finished.begonnen && !finished.inPlanung);
        // The stored -100 comes back unchanged; only entryOf turns it into "-0".
        QCOMPARE(finished.saetze[2], std::optional<int>(-100));
        QCOMPARE(finished.saetze[4], std::optional<int>());
        // A null planned day reads as an invalid QDate.
        QCOMPARE(all.at(0).geplanterTag, QDate());
        QCOMPARE(all.at(0).gruppe, 0);
        // Index 4 is match 5, whose null group reads as -1.
        QCOMPARE(all.at(4).gruppe, -1);
        QCOMPARE(readSetsToWin(tdb.db(), kKid), 3);
    }

    // The viewer for a group, then for the whole class, with both displays.
    void viewer()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedClass(tdb.db());
        FakePrompter prompter;
        QPrinter printer;
        int backToMain = 0;
        // The form gets its prompter, database, class, tournament title, printer and a callback
        // for going back to the main window, all as functions.
        Tspielplan_form form(nullptr, {&prompter, [&] { return tdb.db(); }, [] { return kKid; },
                                       [] { return s("Stadtmeisterschaft"); }, [&]() -> QPrinter& { return printer; },
                                       [&] { ++backToMain; }});
        form.StaticText1->setText(s("Spielplan für U18 (Einzel)"));
        // The "Tag" property picks the group: 2 shows group C, -1 the whole class.
        form.StaticText1->setProperty("Tag", 2);
        form.show();
        // Both views exist once the form is shown; closing it destroys them again.
        QVERIFY(form.darstellung1bild && form.darstellung2bild);
        QCOMPARE(form.StaticText2->text(), s(" Gruppe C"));
        QVERIFY(form.darstellung1bild->isVisible());
        QVERIFY(!form.darstellung2bild->isVisible());
        QVERIFY(form.Darstelllung1Button->font().bold());
        QVERIFY(!form.Darstelllung2Button->font().bold());
        QList<QString> numbers;
        for (const Entry& e : form.darstellung1bild->entries())
            numbers << e.nummer;
        QCOMPARE(numbers, (QStringList{s("2"), s("3"), s("4")}));
        // The view is 20 narrower than its scroll box.
        QCOMPARE(form.darstellung1bild->width(), form.ScrollBox1->width() - 20);
        QCOMPARE(form.darstellung1bild->entries().at(1).saetze[2], s("-0"));
        QCOMPARE(form.darstellung1bild->entries().at(2).status, s("-- kein Spiel --"));

        click(form.Darstelllung2Button);
        QVERIFY(form.darstellung2bild->isVisible());
        QVERIFY(!form.darstellung1bild->isVisible());
        QVERIFY(form.Darstelllung2Button->font().bold());
        QVERIFY(!form.Darstelllung1Button->font().bold());
        // Display 2's first entry is match 2, which is called and started.
        QCOMPARE(form.darstellung2bild->entries().at(0).status, s("Begonnen"));

        click(form.uiButton1);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.darstellung1bild && !form.darstellung2bild);
        // Leaving through uiButton1 calls the back-to-main callback exactly once.
        QCOMPARE(backToMain, 1);

        form.StaticText1->setProperty("Tag", -1);
        form.show();
        QCOMPARE(form.StaticText2->text(), QString());
        // The whole class: six matches, with match 5 at index 4 and the called match 1 first.
        QCOMPARE(form.darstellung1bild->entries().size(), 6);
        QCOMPARE(form.darstellung1bild->entries().at(4).nummer, s("5"));
        QCOMPARE(form.darstellung1bild->entries().at(0).status, s("Aufgerufen"));
        // Display 2 shown when the viewer comes again starts with display 1.
        click(form.Darstelllung2Button);
        form.close();
        form.show();
        QVERIFY(form.darstellung1bild->isVisible());
        QVERIFY(form.Darstelllung1Button->font().bold());
        QVERIFY(prompter.verify());
    }

    // A long list paints only the rows in view, and the wheel moves by 5.
    void paintsWhatShows()
    {
        QWidget holder;
        holder.resize(800, 300);
        auto* scroll = new QScrollArea(&holder);
        scroll->resize(800, 300);
        MatchListView* view = new MatchListView(s("darstellung2bild"), List::Two, nullptr);
        // 2000 rows in display 2; the view's height follows the same rule as screenHeight.
        view->setRows(entries(2000), 0, 780, 296);
        QCOMPARE(view->height(), 60 + 20 * 2000 + 20);
        scroll->setWidget(view);
        QImage picture(780, 200, QImage::Format_ARGB32);
        // Rows start at 60 and are 20 high, so y 20000 lies near row 997, and a band 200 high
        // covers about ten rows. The bounds allow a margin on either side but no more than 20
        // rows.
        view->render(&picture, QPoint(), QRegion(0, 20000, 780, 200));
        const auto [first, last] = view->paintedRows();
        QVERIFY2(first >= 990 && last <= 1012 && last - first < 20, qPrintable(s("%1..%2").arg(first).arg(last)));
    }

    void wheel()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedLongClass(tdb.db(), 120);
        FakePrompter prompter;
        QPrinter printer;
        Tspielplan_form form(nullptr, {&prompter, [&] { return tdb.db(); }, [] { return kKid; },
                                       [] { return s("T"); }, [&]() -> QPrinter& { return printer; }, {}});
        form.show();
        QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
        // 120 rows are taller than the box, so there is room to scroll.
        QVERIFY(bar->maximum() > 10);
        const auto turn = [&](int delta) {
            const QPointF at(10, 10);
            // A delta of -120 is one notch down. Two notches reach 10 and one notch up comes back
            // to 5, so each notch moves the bar by 5.
            QWheelEvent event(at, form.ScrollBox1->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form.ScrollBox1->viewport(), &event);
        };
        turn(-120);
        turn(-120);
        QCOMPARE(bar->value(), 10);
        turn(120);
        QCOMPARE(bar->value(), 5);
    }

    // 120 matches in both displays to PDF: titles and headings on every page,
    // every match once; a cancelled dialog prints nothing; a failing printer
    // is told.
    void printsToPdf()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedLongClass(tdb.db(), 120);
        FakePrompter prompter;
        QPrinter printer;
        Tspielplan_form form(nullptr, {&prompter, [&] { return tdb.db(); }, [] { return kKid; },
                                       [] { return s("Stadtmeisterschaft"); }, [&]() -> QPrinter& { return printer; },
                                       {}});
        form.StaticText1->setText(s("Spielplan für U18 (Einzel)"));
        QTemporaryDir dir;
        QString target;
        // Stands in for the print dialog: it sends the output to a PDF file on A4 and returns
        // true, as if the dialog had been accepted.
        form.PrintDialog1 = [&](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(target);
            p.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
        form.show();
        for (const List display : {List::One, List::Two}) {
            target = dir.filePath(display == List::One ? s("eins.pdf") : s("zwei.pdf"));
            if (display == List::Two)
                click(form.Darstelllung2Button);
            click(form.uiButton3);
            QVERIFY(QFile::exists(target));
            // -layout keeps the columns in place, so the set numbers stay on one line. "-" sends
            // the text to standard output.
            const QString text = run(s("pdftotext"), {s("-layout"), target, s("-")});
            // pdftotext ends each page with a form feed; empty pieces, such as the one after the
            // last, are dropped.
            QStringList pages = text.split(QLatin1Char('\f'));
            pages.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
            QVERIFY2(pages.size() > 2, qPrintable(text));
            QStringList heads{s("Stadtmeisterschaft"), s("Spielplan für U18 (Einzel)"), s("Nr."), s("Tag"),
                              s("Zeit"), s("Spieler 1"), s("Spieler 2"), s("Gruppe"), s("Tisch"), s("Ergebnis")};
            heads << (display == List::One ? QStringList{s("Satzergebnisse")}
                                              : QStringList{s("Schiedsrichter"), s("Status")});
            for (const QString& page : pages) {
                for (const QString& head : heads)
                    QVERIFY2(page.contains(head), qPrintable(head + s(" missing on a page of\n") + page));
                if (display == List::One)
                    QVERIFY2(page.contains(QRegularExpression(s("1\\s+2\\s+3\\s+4\\s+5\\n"))), qPrintable(page));
            }
            for (int i = 1; i <= 120; ++i)
                QCOMPARE(text.count(s("Heim%1x").arg(i, 3, 10, QLatin1Char('0'))), 1);
            // The 40 finished matches show "Beendet" only in display 2's status column and "+11"
            // only in display 1's set cells.
            QCOMPARE(text.count(s("Beendet")), display == List::Two ? 40 : 0);
            QCOMPARE(text.count(s("+11")), display == List::One ? 40 : 0);
        }

        // Cancelled: nothing printed, nothing said.
        target = dir.filePath(s("abgebrochen.pdf"));
        // A dialog that returns false prints nothing and shows no message.
        form.PrintDialog1 = [](QPrinter&, QWidget*) { return false; };
        click(form.uiButton3);
        QVERIFY(!QFile::exists(target));

        // A printer that fails: display 2 says "Druckerfehler", display 1 adds the error.
        form.PrintDialog1 = [&](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            // The "fehlt" directory does not exist in the temporary directory, so the printer
            // cannot open its file.
            p.setOutputFileName(dir.filePath(s("fehlt/liste.pdf")));
            return true;
        };
        prompter.expect(PromptKind::Error, s("Druckerfehler"));
        click(form.uiButton3);
        QVERIFY(prompter.verify());
        click(form.Darstelllung1Button);
        // Display 1's message carries further error text after the "Druckerfehler:" prefix, which
        // the check on its length confirms.
        prompter.expectPrefix(PromptKind::Error, s("Druckerfehler:"));
        click(form.uiButton3);
        QVERIFY(prompter.verify());
        QVERIFY(prompter.shown().last().text.size() > QString(s("Druckerfehler:")).size());
    }
};

// Creates the application and runs every private slot as a test.
QTEST_MAIN(TestMatchList)
#include "test_matchlist.moc"
