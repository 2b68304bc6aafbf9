// The umpire sheet: its layout as data over page widths and sets to win, the
// match it reads on both backends, and real printouts to PDF files read back by
// pdfinfo and pdftotext, with a failing printer and a missing match.
#include "data/planlistrecords.h"
#include "data/sql.h"
#include "platform/printersetupfile.h"
#include "platformui/printercontext.h"
#include "results/umpiresheet.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// Starts the tool, waits at most sixty seconds and returns only what it wrote to standard output,
// read as UTF-8; if the tool cannot be started the text is empty, so every check that searches it
// fails.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Ten tenths of a millimetre a character: x positions can be checked exactly.
int tenPerChar(const PrintItem& item)
{
    // For example "Berg, Eva" has nine characters and measures 90, so centred at a quarter-point
    // its x is that point minus 45.
    return int(item.text.size()) * 10;
}

// Returns the first item whose text matches exactly, or null; most callers dereference the result
// at once, so the text must be on the page.
const PrintItem* find(const PrintPage& page, const QString& text)
{
    for (const PrintItem& item : page) {
        if (item.text == text)
            return &item;
    }
    return nullptr;
}

// The one-player match the layout tests share: only the first player has a club, and with the
// fields left as they are the layout test expects the headings "Spieler 1" and "Spieler 2" and an
// empty "()" for the second club.
UmpireSheet sheet(int saetze)
{
    UmpireSheet u;
    u.spielnummer = s("12");
    u.schiri = s("Meier, Hans");
    u.anPlatte = s("3");
    u.name1 = s("Schulz, Anna");
    u.name2 = s("Berg, Eva");
    u.verein1 = s("TTC Musterstadt");
    u.saetze = saetze;
    return u;
}

// Class 4 plays three sets to win, player 22 has a null club, and match 12 of class 4 carries
// umpire and table; a second match 12 in class 5 makes a read that filters by number alone pick
// the wrong umpire.
void seedMatch(const QSqlDatabase& db)
{
    insertRow(db, s("Turnierklassen"), {{s("KID"), 4}, {s("TID"), 1}, {s("saetze"), 3}});
    insertRow(db, s("Spielerdaten"), {{s("SID"), 21}, {s("verein"), s("TTC Musterstadt")}});
    insertRow(db, s("Spielerdaten"), {{s("SID"), 22}, {s("verein"), QVariant()}});
    insertRow(db, s("Spielplan"), {{s("KID"), 4}, {s("spielnummer"), 12}, {s("SID1"), 21}, {s("SID2"), 22},
                                   {s("spieler1"), s("Schulz, Anna")}, {s("spieler2"), s("Berg, Eva")},
                                   {s("schiri"), s("Meier, Hans")}, {s("an_platte"), s("3")},
                                   {s("in_planung"), 1}, {s("gruppe"), 0}});
    // A match of another class with the same number.
    insertRow(db, s("Spielplan"), {{s("KID"), 5}, {s("spielnummer"), 12}, {s("SID1"), 22}, {s("SID2"), 21},
                                   {s("schiri"), s("Falsch")}});
}

} // namespace

class TestUmpireSheet : public QObject {
    Q_OBJECT
private slots:
    // Halves go to the even neighbour (52.5 to 52, 67.5 to 68, -2.5 to -2), anything else to the
    // nearest whole number; the expected layout positions below are rounded this way.
    void rounding()
    {
        QCOMPARE(roundHalfEven(52.5), 52);
        QCOMPARE(roundHalfEven(67.5), 68);
        QCOMPARE(roundHalfEven(262.5), 262);
        QCOMPARE(roundHalfEven(7.5), 8);
        QCOMPARE(roundHalfEven(7.49), 7);
        QCOMPARE(roundHalfEven(7.51), 8);
        QCOMPARE(roundHalfEven(-2.5), -2);
    }

    // Widths are in tenths of a millimetre; 200 mm down to 170 mm keep scale 1, while the A4 width
    // enlarges and the A5 width shrinks the sheet.
    void layoutOverPageWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("scale");
        QTest::newRow("A4 portrait, 210 mm") << 2100 << 1.5;
        QTest::newRow("200 mm") << 2000 << 1.0;
        QTest::newRow("180 mm") << 1800 << 1.0;
        QTest::newRow("170 mm") << 1700 << 1.0;
        QTest::newRow("A5 portrait, 148 mm") << 1480 << 0.75;
    }
    void layoutOverPageWidths()
    {
        QFETCH(int, width);
        QFETCH(double, scale);
        // Checked first, since every expected y and height below is derived from this scale.
        QCOMPARE(umpireSheetScale(width), scale);
        const int T = 5 + 50; // a printable area 5 mm below the edge
        // The second value is the top offset that every expected y includes, so each y is minus
        // its scaled distance plus T.
        const PrintPage page = layoutUmpireSheet(sheet(3), {width, T}, tenPerChar);
        // Expected values are rounded as the layout rounds: at scale 1.5 the title's 5 becomes 7.5
        // and rounds to 8, giving y = -(8 + 55) = -63, and the height 45 becomes 67.5 and rounds
        // to 68.
        const auto R = [&](double v) { return roundHalfEven(v); };
        // A line's expected x is its centre minus half its measured characters at ten tenths each.
        struct Line {
            QString text;
            int y;
            int height;
            bool bold;
            bool italic;
            int centre;
            int measured; // characters the line is centred by
        };
        const QString sets = s("Satz %1: _________");
        // "(TTC Musterstadt)" is measured without its parentheses (15), "()" by nothing so it
        // starts at its centre, and the winner's line by the 32 characters of "Endergebnis: " plus
        // nineteen underscores; set k lies R(380·scale) plus k times R(120·scale) down, so at
        // scale 0.75 set 1 is at -(285 + 90 + 55) = -430.
        const QList<Line> lines{
            {s("Schiedsrichterzettel"), -(R(scale * 5) + T), R(scale * 50), true, false, width / 2, 20},
            {s("Spielnummer: 12"), -(R(scale * 70) + T), R(scale * 45), false, false, width / 2, 15},
            {s("Schiedsrichter: Meier, Hans"), -(R(scale * 120) + T), R(scale * 45), false, false, width / 2, 27},
            {s("An Tisch: 3"), -(R(scale * 170) + T), R(scale * 45), false, false, width / 2, 11},
            {s("Spieler 1"), -(R(scale * 240) + T), R(scale * 55), true, true, width / 4, 9},
            {s("Spieler 2"), -(R(scale * 240) + T), R(scale * 55), true, true, width / 4 * 3, 9},
            {s("Schulz, Anna"), -(R(scale * 300) + T), R(scale * 55), true, true, width / 4, 12},
            {s("Berg, Eva"), -(R(scale * 300) + T), R(scale * 55), true, true, width / 4 * 3, 9},
            {s("(TTC Musterstadt)"), -(R(scale * 350) + T), R(scale * 55), false, false, width / 4, 15},
            {s("()"), -(R(scale * 350) + T), R(scale * 55), false, false, width / 4 * 3, 0},
            {sets.arg(1), -(R(380 * scale) + 1 * R(120 * scale) + T), R(scale * 55), false, false, width / 2, 17},
            {sets.arg(5), -(R(380 * scale) + 5 * R(120 * scale) + T), R(scale * 55), false, false, width / 2, 17},
            {s("Endergebnis: _________"), -(R(1120 * scale) + T), R(scale * 55), false, false, width / 2, 22},
            {s("Sieger: ___________________"), -(R(1240 * scale) + T), R(scale * 55), false, false, width / 2, 32},
        };
        for (const Line& line : lines) {
            const PrintItem* item = find(page, line.text);
            QVERIFY2(item, qPrintable(line.text));
            QCOMPARE(item->y, line.y);
            QCOMPARE(item->height, line.height);
            QCOMPARE(item->font, s("TimesNewRoman"));
            QCOMPARE(item->bold, line.bold);
            QCOMPARE(item->italic, line.italic);
            // E.g. at width 2100 the twenty-character title starts at 1050 - 100 = 950.
            QCOMPARE(item->x, line.centre - line.measured * 10 / 2);
        }
        // Three sets to win give 2·3 - 1 = 5 set lines.
        int setLines = 0;
        for (const PrintItem& item : page)
            setLines += item.text.startsWith(s("Satz ")) ? 1 : 0;
        QCOMPARE(setLines, 5);
        // Ten heading, player and club lines, five set lines, then the result and winner lines:
        // nothing else is on the page.
        QCOMPARE(page.size(), 10 + 5 + 2);
    }

    // Drawn from the printable area's corner, the sheet is centred on the
    // area's width: with a wide left margin each side still has its half.
    void centredOnThePrintableArea()
    {
        // The page is 2100 wide but the printable area only 1850, so the title's centre is 925,
        // not 1050.
        const PrintPage page = layoutUmpireSheet(sheet(3), {2100, 55, 1850, 2700}, tenPerChar);
        QCOMPARE(find(page, s("Schiedsrichterzettel"))->x, 925 - 100);
        // Integer division: 1850 / 4 is 462, and the twelve characters of "Schulz, Anna" take half
        // of 120 off it.
        QCOMPARE(find(page, s("Schulz, Anna"))->x, 1850 / 4 - 60);
        // 1850 / 4 * 3 is 1386, and the nine characters of "Berg, Eva" take 45 off it.
        QCOMPARE(find(page, s("Berg, Eva"))->x, 1850 / 4 * 3 - 45);
    }

    // Both sides have one room about their centres: the same name and club
    // come out alike on either side, shortened or set on two lines alike,
    // whatever the width of the printable area and the length of the club.
    void sidesAlike()
    {
        // Long enough at every tried length to force the layout into shortening or wrapping the
        // club on the narrower areas.
        const QString club = s("Tischtennisgemeinschaft Grün-Weiß Oberhausen-Sterkrade 1921 e.V. Abteilung Tischtennis");
        int compared = 0;
        for (const int areaWidth : {1390, 1850, 1990, 2000, 2870}) {
            for (qsizetype length = 12; length <= club.size(); length += 2) {
                UmpireSheet u = sheet(3);
                u.kopf1 = u.kopf2 = s("Spieler");
                u.name1 = u.name2 = s("Wolkenstein-Rödeneck, Quirinus / Müller-Lüdenscheidt, Anton");
                u.verein1 = u.verein2 = club.left(length);
                // No measuring function is passed, so widths come from the printer's fonts.
                const PrintPage page = layoutUmpireSheet(u, {2100, 55, areaWidth, 2870});
                // Each side's texts as they stand from its centre.
                QStringList sides[2];
                for (const PrintItem& item : page) {
                    // Items are sorted to a side by where they start relative to the middle of the
                    // area.
                    const int side = item.x < areaWidth / 2 ? 0 : 1;
                    const int centre = side == 0 ? areaWidth / 4 : areaWidth / 4 * 3;
                    // Items that cross the middle, such as the title and the set lines, belong to
                    // neither side and are left out of the comparison.
                    if (item.x + printTextWidth(item) <= areaWidth / 2 || item.x >= areaWidth / 2)
                        sides[side] << s("%1 %2 %3 %4").arg(item.x - centre).arg(item.y).arg(item.height).arg(item.text);
                }
                const QString what = s("%1 wide, club of %2").arg(areaWidth).arg(length);
                // Without this an empty left side would equal an empty right side and pass.
                QVERIFY2(!sides[0].isEmpty(), qPrintable(what));
                QVERIFY2(sides[0] == sides[1], qPrintable(what + s(":\n") + sides[0].join(u'\n') + s("\n--\n") +
                                                         sides[1].join(u'\n')));
                ++compared;
            }
        }
        // Guards against the loops comparing too few cases to mean anything.
        QVERIFY(compared > 100);
    }

    void setsToWin_data()
    {
        QTest::addColumn<int>("saetze");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("endY");
        QTest::addColumn<int>("siegerY");
        QTest::newRow("3 sets to win") << 3 << 5 << 1120 << 1240;
        QTest::newRow("2 sets to win") << 2 << 3 << 880 << 1000;
        QTest::newRow("4 sets to win") << 4 << 7 << 1360 << 1480;
    }
    void setsToWin()
    {
        QFETCH(int, saetze);
        QFETCH(int, lines);
        QFETCH(int, endY);
        QFETCH(int, siegerY);
        // Width 1800 keeps scale 1, so the expected distances are the unscaled ones plus the top
        // offset 50.
        const PrintPage page = layoutUmpireSheet(sheet(saetze), {1800, 50}, tenPerChar); // scale 1
        QStringList setTexts;
        for (const PrintItem& item : page) {
            if (item.text.startsWith(s("Satz ")))
                setTexts << item.text;
        }
        QCOMPARE(setTexts.size(), lines);
        QCOMPARE(setTexts.last(), s("Satz %1: _________").arg(lines));
        // The first set line is already one step of 120 below the 380 base.
        QCOMPARE(find(page, s("Satz 1: _________"))->y, -(380 + 120 + 50));
        QCOMPARE(find(page, s("Endergebnis: _________"))->y, -(endY + 50));
        QCOMPARE(find(page, s("Sieger: ___________________"))->y, -(siegerY + 50));
    }

    // With the printer's fonts every line is centred as measured, the winner's
    // line by the wider result line.
    void centredByPrinterFonts()
    {
        const PrintPage page = layoutUmpireSheet(sheet(3), {2100, 55});
        const PrintItem* title = find(page, s("Schiedsrichterzettel"));
        QVERIFY(printTextWidth(*title) > 0);
        // The page is 2100 wide, so the centre line is 1050 and the title starts half its measured
        // width before it.
        QCOMPARE(title->x, 1050 - printTextWidth(*title) / 2);
        const PrintItem* name = find(page, s("Berg, Eva"));
        QCOMPARE(name->x, 1575 - printTextWidth(*name) / 2);
        // Bold italic is wider than regular.
        PrintItem plain = *name;
        plain.bold = plain.italic = false;
        QVERIFY(printTextWidth(*name) > printTextWidth(plain));
        const PrintItem* sieger = find(page, s("Sieger: ___________________"));
        PrintItem wide = *sieger;
        wide.text = s("Endergebnis: ___________________");
        // The winner's line is placed by the width of the longer result text with nineteen
        // underscores, not by its own.
        QCOMPARE(sieger->x, 1050 - printTextWidth(wide) / 2);
        const PrintItem* club = find(page, s("(TTC Musterstadt)"));
        PrintItem name1 = *club;
        name1.text = s("TTC Musterstadt");
        // The club line is placed by the club's width without its parentheses, so "(" starts
        // before the measured text.
        QCOMPARE(club->x, 525 - printTextWidth(name1) / 2);
        // With no club the "()" starts exactly at the right-hand quarter-point 1575.
        QCOMPARE(find(page, s("()"))->x, 1575);
    }

    void readsTheMatch_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void readsTheMatch()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        // A backend with no database available is skipped without any check.
        if (!tdb.ready())
            return;
        seedMatch(tdb.db());
        const std::optional<UmpireSheetMatch> m = readUmpireSheetMatch(tdb.db(), 4, 12);
        QVERIFY(m);
        // The second player's null club is read as an empty string, and the class 5 match with the
        // same number is not picked up.
        QCOMPARE(*m, (UmpireSheetMatch{12, s("Meier, Hans"), s("3"), s("Schulz, Anna"), s("Berg, Eva"),
                                       s("TTC Musterstadt"), QString()}));
        // No match 13 exists in class 4, so no match is returned.
        QVERIFY(!readUmpireSheetMatch(tdb.db(), 4, 13));
        QCOMPARE(readSetsToWin(tdb.db(), 4), 3);
        // An unknown class gives zero sets to win.
        QCOMPARE(readSetsToWin(tdb.db(), 99), 0);
        const UmpireSheet fromRow = umpireSheetOf(*m, 3);
        QCOMPARE(fromRow.spielnummer, s("12"));
        QCOMPARE(fromRow.kopf1, s("Spieler 1"));
        QCOMPARE(fromRow.verein2, QString());
    }

    // A called match printed to a PDF file through Qt's print support: in
    // portrait without a sheet set-up, else on the set-up's printer, which
    // then stays current.
    void printsToPdf()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedMatch(tdb.db());
        QTemporaryDir dir;
        const QString target = dir.filePath(s("zettel.pdf"));
        const QString setup = dir.filePath(s("printerzettel.ini"));
        // The names this context knows as printers include "Zettel", the printer named by the
        // set-up saved later.
        PrinterContext printers([] { return QStringList{s("Zettel")}; });
        // The print dialog that comes first on a file: the same file chosen again.
        printers.setPrintDialog([](QPrinter&, QWidget*) { return true; });
        QPrinter& printer = printers.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Set to landscape on purpose: without a set-up the sheet must still come out in portrait.
        printer.setPageOrientation(QPageLayout::Landscape);
        FakePrompter prompter;
        QVERIFY(druckenUmpireSheet(prompter, printers, setup, tdb.db(), 4, 12, 3));
        QVERIFY(prompter.verify());
        // 2100 tenths is the 210 mm width of A4 in portrait.
        QCOMPARE(umpireSheetPage(printer).width, 2100);
        const QString info = run(s("pdfinfo"), {target});
        QVERIFY(info.contains(QRegularExpression(s("Pages:\\s+1\\n"))));
        // 595 by 841 or 842 points is A4 portrait; the pattern lets the height be rounded either
        // way.
        QVERIFY2(info.contains(QRegularExpression(s("Page size:\\s+595[.\\d]* x 84[12][.\\d]* pts"))), qPrintable(info));
        const QString text = run(s("pdftotext"), {target, s("-")});
        for (const QString& expected :
             {s("Schiedsrichterzettel"), s("Spielnummer: 12"), s("Schiedsrichter: Meier, Hans"), s("An Tisch: 3"),
              s("Schulz, Anna"), s("Berg, Eva"), s("(TTC Musterstadt)"), s("()"), s("Satz 1: _________"),
              s("Satz 5: _________"), s("Endergebnis: _________"), s("Sieger: ___________________")})
            QVERIFY2(text.contains(expected), qPrintable(expected + s(" not in:\n") + text));
        // Three sets to win give five set lines, so there must be no sixth.
        QVERIFY(!text.contains(s("Satz 6")));

        // A5 in landscape on "Zettel", so the next printout shows whether the set-up was applied.
        PrinterSettings zettel;
        zettel.printerName = s("Zettel");
        zettel.pageSizeId = int(QPageSize::A5);
        zettel.landscape = true;
        PrinterSetupFile::save(setup, zettel);
        // The set-up's printer is current when the dialog opens (here it still
        // writes into the file, "Zettel" being no printer of this system).
        QString openedOn;
        printers.setPrintDialog([&](QPrinter&, QWidget*) {
            openedOn = printers.printerName();
            return true;
        });
        QVERIFY(druckenUmpireSheet(prompter, printers, setup, tdb.db(), 4, 12, 3));
        QCOMPARE(openedOn, s("Zettel"));
        const QString a5 = run(s("pdfinfo"), {target});
        // A5 in landscape is 595 by about 419.5 points; either rounding of the height is accepted.
        QVERIFY2(a5.contains(QRegularExpression(s("Page size:\\s+595[.\\d]* x 419[.\\d]*|Page size:\\s+595[.\\d]* x 420 pts"))), qPrintable(a5));

        // A damaged set-up is told; the sheet still prints, in portrait.
        QFile(setup).resize(20);
        prompter.expect(PromptKind::Error, s("Die Druckereinstellungen in printerzettel.ini sind beschädigt."));
        QVERIFY(druckenUmpireSheet(prompter, printers, setup, tdb.db(), 4, 12, 3));
        QVERIFY(prompter.verify());
        // The damaged set-up is not applied, so the printer is back in portrait instead of the A5
        // landscape of before.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }

    // A team match prints one page per game, without the clubs.
    void severalSheetsInOneJob()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(s("spiele.pdf"));
        // A bare printer with no print dialog: the sheets are written straight into the file.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        printer.setPageSize(QPageSize(QPageSize::A5));
        UmpireSheet game = sheet(2);
        game.kopf1 = s("TTC A");
        game.kopf2 = s("TSV B");
        // Without clubs not even the empty "()" line appears.
        game.mitVereinen = false;
        printUmpireSheets(printer, {game, game, game, game});
        QVERIFY(run(s("pdfinfo"), {target}).contains(QRegularExpression(s("Pages:\\s+4\\n"))));
        const QString text = run(s("pdftotext"), {target, s("-")});
        // One occurrence of the second heading per page of the four.
        QCOMPARE(text.count(s("TSV B")), 4);
        QVERIFY(!text.contains(s("()")));
    }

    // After a printout into a file the print dialog comes first, with or
    // without a saved sheet set-up: cancelled, nothing is written; another file
    // chosen, the earlier one stays as it was; the same file chosen again, it
    // is written over.
    void dialogFirstAfterAPrintoutToAFile_data()
    {
        QTest::addColumn<bool>("withSetup");
        // "cancel" stops the printout, "other" picks a new file, "same" keeps the file of before.
        QTest::addColumn<QString>("answer"); // cancel, other, same
        for (const bool setup : {false, true}) {
            const char* kind = setup ? "with printerzettel.ini" : "without a set-up";
            QTest::addRow("%s, cancelled", kind) << setup << s("cancel");
            QTest::addRow("%s, another file", kind) << setup << s("other");
            QTest::addRow("%s, the same file again", kind) << setup << s("same");
        }
    }
    void dialogFirstAfterAPrintoutToAFile()
    {
        QFETCH(bool, withSetup);
        QFETCH(QString, answer);
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedMatch(tdb.db());
        QTemporaryDir dir;
        const QString earlier = dir.filePath(s("koplan.pdf"));
        const QString other = dir.filePath(s("zettel.pdf"));
        const QString setup = dir.filePath(s("printerzettel.ini"));
        PrinterContext printers([] { return QStringList{s("Zettel")}; });
        // The saved set-up names only the printer, so the dialog must still come first with it.
        if (withSetup) {
            PrinterSettings zettel;
            zettel.printerName = s("Zettel");
            PrinterSetupFile::save(setup, zettel);
        }
        // The knock-out plan printed into a file before.
        QPrinter& printer = printers.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(earlier);
        {
            QFile plan(earlier);
            QVERIFY(plan.open(QIODevice::WriteOnly));
            plan.write("the plan printed before");
        }
        int dialogs = 0;
        // The dialog answers as the row says only while nothing has been written yet and the
        // earlier file is still offered; otherwise it refuses.
        printers.setPrintDialog([&](QPrinter& p, QWidget*) {
            ++dialogs;
            // Nothing written yet, and the dialog offers the file of before.
            QFile plan(earlier);
            if (plan.open(QIODevice::ReadOnly) && plan.readAll() != "the plan printed before")
                return false;
            if (QFile::exists(other) || p.outputFileName() != earlier)
                return false;
            if (answer == s("other"))
                p.setOutputFileName(other);
            return answer != s("cancel");
        });
        FakePrompter prompter;
        // Only a cancelled dialog makes the printout report failure.
        QCOMPARE(druckenUmpireSheet(prompter, printers, setup, tdb.db(), 4, 12, 3), answer != s("cancel"));
        QVERIFY(prompter.verify());
        // Exactly one dialog per printout, with or without the set-up.
        QCOMPARE(dialogs, 1);
        QFile plan(earlier);
        QVERIFY(plan.open(QIODevice::ReadOnly));
        const QByteArray kept = plan.readAll();
        // The earlier file keeps its content unless the same file was chosen again.
        QCOMPARE(kept == "the plan printed before", answer != s("same"));
        QCOMPARE(QFile::exists(other), answer == s("other"));
        if (answer != s("cancel")) {
            const QString text = run(s("pdftotext"), {answer == s("other") ? other : earlier, s("-")});
            QVERIFY2(text.contains(s("Schiedsrichterzettel")), qPrintable(text));
        }
    }

    // A printer that cannot print, or a match that is gone: "Druckerfehler"
    // and no file.
    void failures()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedMatch(tdb.db());
        QTemporaryDir dir;
        PrinterContext printers;
        printers.setPrintDialog([](QPrinter&, QWidget*) { return true; });
        QPrinter& printer = printers.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The directory "fehlt" is never created in the temporary directory, so the file cannot be
        // written.
        printer.setOutputFileName(dir.filePath(s("fehlt/zettel.pdf")));
        FakePrompter prompter;
        prompter.expect(PromptKind::Error, s("Druckerfehler"));
        QVERIFY(!druckenUmpireSheet(prompter, printers, dir.filePath(s("printerzettel.ini")), tdb.db(), 4, 12, 3));
        QVERIFY(prompter.verify());

        const QString target = dir.filePath(s("zettel.pdf"));
        printer.setOutputFileName(target);
        prompter.expect(PromptKind::Error, s("Druckerfehler"));
        // No match 77 exists in class 4; the printout fails with the same message and creates no
        // file.
        QVERIFY(!druckenUmpireSheet(prompter, printers, dir.filePath(s("printerzettel.ini")), tdb.db(), 4, 77, 3));
        QVERIFY(prompter.verify());
        QVERIFY(!QFile::exists(target));
    }
};

// Qt Test's entry point runs every private slot of the class in order of declaration, each row of
// a data function once.
QTEST_MAIN(TestUmpireSheet)
#include "test_umpiresheet.moc"
