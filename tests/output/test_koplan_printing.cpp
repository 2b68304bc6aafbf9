// Printing a knock-out phase of a class drawn for real (SQLite) through the
// data module: the print-size dialog shown offscreen (its entries, the
// orientation, and that only "Drucken" prints), the checks before any dialog (no
// first-round match, a missing plan file or block), tiles printed into PDF files
// read back by pdfinfo, pdftotext and qpdf, and a printer that fails.
#include "../plans/planfixture.h"

#include "controls/uibuttons.h"
#include "data/planviewrecords.h"
#include "data/sql.h"
#include "output/tdruck_form.h"
#include "output/tdrucken.h"
#include "platform/apppaths.h"
#include "support/fakeprompter.h"
#include "support/printcheck.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace bw;
using namespace bw::test;

namespace {

QString pdfPageText(const QString& file, int page)
{
    const QString number = QString::number(page);
    return toolOutput(s("pdftotext"), {s("-f"), number, s("-l"), number, s("-layout"), file, s("-")});
}

// How many texts a page of the PDF file draws (its text objects, counted in
// the uncompressed file qpdf writes): pdftotext leaves out what lies off the
// page, this does not. With `lines`, its lines are counted too.
int textsDrawn(const QString& file, int page, bool withLines = false)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(s("plain.pdf"));
    toolOutput(s("qpdf"), {s("--qdf"), s("--object-streams=disable"), file, plain});
    QFile f(plain);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    const QByteArray start = "%% Contents for page " + QByteArray::number(page);
    int count = 0;
    bool inPage = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("%% Contents for page"))
            inPage = line == start;
        else if (inPage && (line == "BT" || (withLines && line.endsWith(" l"))))
            ++count;
    }
    return count;
}

// The words of a page that share the line of its mark "Blatt x von y: Spalte
// c, Reihe r" (more than half its height), read back.
QStringList wordsBesideTheMark(const QList<PdfWord>& words)
{
    static const QRegularExpression markWords(s("^(Blatt|von|Spalte|Reihe|\\d+:?|\\d+,)$"));
    QStringList found;
    for (const PdfWord& blatt : words) {
        if (blatt.text != s("Blatt"))
            continue;
        for (const PdfWord& w : words) {
            const bool markWord = std::abs(w.yMin - blatt.yMin) < 0.5 && w.xMin >= blatt.xMin &&
                                  markWords.match(w.text).hasMatch();
            const double shared = std::min(w.yMax, blatt.yMax) - std::max(w.yMin, blatt.yMin);
            if (w.page == blatt.page && !markWord && shared > (blatt.yMax - blatt.yMin) / 2)
                found << s("page %1: \"%2\" on the line of the mark").arg(w.page).arg(w.text);
        }
    }
    return found;
}

int textItems(const PrintPage& page)
{
    return int(std::count_if(page.begin(), page.end(),
                             [](const PrintItem& item) { return item.kind == PrintItem::Kind::Text; }));
}

struct PrintFixture {
    TestDatabase tdb{Backend::SQLite};
    FakePrompter prompter;
    Tdruck_form form{nullptr};
    Tdrucken drucken{nullptr};
    QPrinter printer;
    QTemporaryDir dir;
    QString programFolder = TempProgramFolder::sourceDir() + s("/resources");
    int kid = 0;
    QString turniername = s("Pokal");
    QMarginsF margins{5, 5, 5, 5};
    int printDialogs = 0;
    int sizeDialogs = 0;
    QString pdf;

    PrintFixture()
    {
        drucken.setLinks(DruckenLinks{
            .prompter = &prompter,
            .database = [this] { return tdb.db(); },
            .aktuelleKID = [this] { return kid; },
            .turniername = [this] { return turniername; },
            .spielplantext = [] { return s("Spielplan für Herren (Einzel)"); },
            .programFile = [this](const QString& relative) { return AppPaths::resolve(programFolder, relative); },
            .printer = [this]() -> QPrinter& { return printer; },
            .druck_form = &form,
            .klasseninfos = {}});
        // The platform's print dialog: the PDF file with 5 mm margins.
        drucken.PrintDialog1 = [this](QPrinter& p, QWidget*) {
            ++printDialogs;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setPageSize(QPageSize(QPageSize::A4));
            p.setPageMargins(margins, QPageLayout::Millimeter);
            return true;
        };
        pdf = dir.filePath(s("plan.pdf"));
    }

    // The printer set up before: A4 with the margins, as the print dialog leaves it.
    void setUpPrinter()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(margins, QPageLayout::Millimeter);
    }
    QSqlDatabase db() const { return tdb.db(); }

    // The print-size dialog answered without showing it.
    void choose(int size, koprint::Orientation orientation)
    {
        drucken.showPrintSize = [this, size, orientation](Tdruck_form& f) {
            ++sizeDialogs;
            f.setSize(size);
            f.setOrientation(orientation);
            return int(QDialog::Accepted);
        };
    }
};

} // namespace

class TestKoPlanPrinting : public QObject {
    Q_OBJECT
private slots:
    void printSizeDialog()
    {
        Tdruck_form form(nullptr);
        QCOMPARE(form.windowTitle(), s("Drucken"));
        QCOMPARE(form.RadioGroup1->title(), s("Druckgröße"));
        QCOMPARE(form.RadioGroup2->title(), s("Druckformat"));
        QCOMPARE(form.uiButton1->Caption(), s("Drucken"));
        QCOMPARE(form.uiButton2->Caption(), s("Abbrechen"));
        // A knock-out of 16 entrants.
        form.fillEntries({koprint::PlanKind::KnockOut, 8});
        QCOMPARE(form.Tag, 1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), 2);
        QCOMPARE(form.orientation(), koprint::Orientation::Portrait);
        const QStringList portrait{s("Größe 0 (1x1) DIN A4 Seiten"), s("Größe 1 (1x1) DIN A4 Seiten"),
                                   s("Größe 2 (1x1) DIN A4 Seiten"), s("Größe 3 (2x2) DIN A4 Seiten"),
                                   s("Größe 4 (2x2) DIN A4 Seiten")};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(form.entryText(i), portrait[i]);
        QTest::mouseClick(form.findChild<QRadioButton*>(s("RadioGroup2_1")), Qt::LeftButton);
        QCOMPARE(form.orientation(), koprint::Orientation::Landscape);
        QCOMPARE(form.entryText(4), s("Größe 4 (2x3) DIN A4 Seiten"));
        QCOMPARE(form.entryText(2), s("Größe 2 (1x2) DIN A4 Seiten"));
        form.setSize(4);
        form.hide();

        // Shown again: portrait and size 2, with portrait estimates.
        form.show();
        QCOMPARE(form.size(), 2);
        QCOMPARE(form.orientation(), koprint::Orientation::Portrait);
        QVERIFY(form.findChild<QRadioButton*>(s("RadioGroup2_0"))->isChecked());
        QCOMPARE(form.entryText(4), portrait[4]);
        form.hide();

        // A double knock-out of 16 slots (7 columns, 72 rows).
        form.fillEntries({koprint::PlanKind::DoubleKnockOut, 8, 7, 72});
        QCOMPARE(form.Tag, 2);
        QCOMPARE(form.entryText(2), s("Größe 2 (2x2) DIN A4 Seiten"));
    }

    // Only "Drucken" prints; "Abbrechen", Escape and closing the window do not.
    void onlyDruckenPrints_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("printDialogs");
        QTest::newRow("Drucken") << s("Drucken") << 1;
        QTest::newRow("Abbrechen") << s("Abbrechen") << 0;
        QTest::newRow("Escape") << s("Escape") << 0;
        QTest::newRow("closing the window") << s("close") << 0;
    }
    void onlyDruckenPrints()
    {
        QFETCH(QString, ending);
        QFETCH(int, printDialogs);
        PrintFixture f;
        f.kid = drawnClass(f.db(), s("Herren"), {knockOut()}, 4);
        QStringList seen;
        QTimer::singleShot(0, &f.form, [&] {
            seen << f.form.entryText(2) << (f.form.isVisible() ? s("shown") : s("hidden"));
            if (ending == s("Drucken"))
                f.form.uiButton1->Click();
            else if (ending == s("Abbrechen"))
                f.form.uiButton2->Click();
            else if (ending == s("Escape"))
                QTest::keyClick(&f.form, Qt::Key_Escape);
            else
                f.form.close();
        });
        f.drucken.koplan(1, 1, 1);
        QCOMPARE(seen, (QStringList{s("Größe 2 (1x1) DIN A4 Seiten"), s("shown")}));
        QCOMPARE(f.printDialogs, printDialogs);
        QCOMPARE(QFile::exists(f.pdf), printDialogs > 0);
        QVERIFY(f.prompter.verify());
    }

    // A bracket of 2 x 3 tiles: 32 entrants at size 3 on A4 with 5 mm margins,
    // whose sheet beside the later rounds holds nothing and is not printed.
    void tilesIntoPdf()
    {
        PrintFixture f;
        f.kid = drawnClass(f.db(), s("Herren"), {knockOut()}, 32);
        f.choose(3, koprint::Orientation::Portrait);
        f.drucken.koplan(1, 1, 1);
        QVERIFY(f.prompter.verify());
        QCOMPARE(pdfPageCount(f.pdf), 5);
        const QString first = pdfPageText(f.pdf, 1);
        QVERIFY2(first.contains(s("Pokal")), qPrintable(first));
        QVERIFY(first.contains(s("Spieler 000")));
        // The last first-round match lies on the bottom row of pages.
        QVERIFY(!first.contains(s("Spieler 015")));
        QVERIFY(pdfPageText(f.pdf, 5).contains(s("Spieler 015")));
        // Page 1 draws the texts of its own tile and no others; the tiles laid
        // out again for a printer set up the same way.
        QPrinter same;
        f.drucken.PrintDialog1(same, nullptr);
        const PageMetrics page = PageMetrics::of(same);
        QCOMPARE(page.leftOffsetMm, 5);
        QCOMPARE(page.printableHeight, 2870);
        const koprint::PlanPrint plan =
            koprint::koPlan(readPlanMatches(f.db(), f.kid), {s("Pokal"), s("Spielplan für Herren (Einzel)")}, 3, page);
        const QList<PrintPage> tiles = koprint::tilePages(plan, koprint::tileSize(page));
        QCOMPARE(tiles.size(), 5);
        QCOMPARE(test::sheetPlace(tiles[4]), QPoint(0, 2));
        QCOMPARE(textsDrawn(f.pdf, 1), textItems(tiles[0]));
        QCOMPARE(textsDrawn(f.pdf, 5), textItems(tiles[4]));
        QVERIFY(textsDrawn(f.pdf, 1) < textItems(plan.items));

        f.choose(3, koprint::Orientation::Landscape);
        f.drucken.koplan(1, 1, 1);
        // 2 x 4 tiles, two of them beside the later rounds.
        QCOMPARE(pdfPageCount(f.pdf), 2 * 4 - 2);
        QCOMPARE(f.printer.pageLayout().orientation(), QPageLayout::Landscape);
    }

    // The pages the dialog tells for the chosen size and orientation are the
    // pages printed, on a printer without margins, with 5 mm and with unequal
    // ones; a played final names its winner, which stays on the pages; long
    // pairs with their results print no word over another.
    void pagesAsTheDialogTells_data()
    {
        QTest::addColumn<bool>("doubleKo");
        QTest::addColumn<int>("entrants");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QMarginsF>("margins");
        const QMarginsF none(0, 0, 0, 0), five(5, 5, 5, 5), unequal(4, 3, 6, 14);
        QTest::newRow("16, size 2, no margins") << false << 16 << 2 << false << none;
        QTest::newRow("16, size 2, 5 mm") << false << 16 << 2 << false << five;
        QTest::newRow("8, size 3 landscape, 5 mm") << false << 8 << 3 << true << five;
        QTest::newRow("8, size 3 landscape, no margins") << false << 8 << 3 << true << none;
        QTest::newRow("32, size 4, unequal") << false << 32 << 4 << false << unequal;
        QTest::newRow("2, size 0, unequal") << false << 2 << 0 << false << unequal;
        QTest::newRow("double 16, size 2, 5 mm") << true << 16 << 2 << false << five;
        QTest::newRow("double 8, size 4 landscape, unequal") << true << 8 << 4 << true << unequal;
    }
    void pagesAsTheDialogTells()
    {
        QFETCH(bool, doubleKo);
        QFETCH(int, entrants);
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(QMarginsF, margins);
        PrintFixture f;
        f.margins = margins;
        f.setUpPrinter();
        f.kid = drawnClass(f.db(), s("Herren"), {knockOut(doubleKo ? PlaySystem::DoppeltesKO : PlaySystem::EinfachesKO)}, entrants);
        const QString winner = s("Neumann-Großkopf, Lukas-Maximilian (1)");
        // Doubles pairs of 40 characters with their results in the first round.
        execute(f.db(),
                s("UPDATE Spielplan SET spieler1=:a, spieler2=:b, ergebnis='3:2' "
                  "WHERE KID=:k AND parentspiel1=-1 AND parentspiel2=-1"),
                {{s("a"), s("Wolkenstein-Rödeneck, Q. / Müller-Lüd, A")},
                 {s("b"), s("Falkenhausen-Weißenfels, S. / Schäfer, K")},
                 {s("k"), f.kid}});
        if (!doubleKo) {
            const QList<PlanMatchRow> rows = readPlanMatches(f.db(), f.kid);
            execute(f.db(), s("UPDATE Spielplan SET spieler1=:w, ergebnis='3:1' WHERE KID=:k AND spielnummer=:n"),
                    {{s("w"), winner}, {s("k"), f.kid}, {s("n"), rows.last().spielnummer}});
        }
        QString told;
        f.drucken.showPrintSize = [&](Tdruck_form& form) {
            form.setSize(size);
            form.setOrientation(landscape ? koprint::Orientation::Landscape : koprint::Orientation::Portrait);
            told = form.entryText(size);
            return int(QDialog::Accepted);
        };
        if (doubleKo)
            f.drucken.doppelterkoplan(2, 1, 1);
        else
            f.drucken.koplan(1, 1, 1);
        QVERIFY(f.prompter.verify());
        const QRegularExpressionMatch sheets = QRegularExpression(s("\\((\\d+)x(\\d+)\\)")).match(told);
        QVERIFY2(sheets.hasMatch(), qPrintable(told));
        const int across = sheets.captured(1).toInt();
        const int down = sheets.captured(2).toInt();
        // Of that grid the sheets holding something of their own, each
        // telling its place; its last column and row are among them.
        const int pages = pdfPageCount(f.pdf);
        QVERIFY(pages >= 1 && pages <= across * down);
        const QRegularExpression mark(s("Blatt (\\d+) von (\\d+): Spalte (\\d+), Reihe (\\d+)"));
        QString all;
        QPoint last;
        for (int p = 1; p <= pages; ++p) {
            QVERIFY2(textsDrawn(f.pdf, p, true) > 0, qPrintable(s("page %1 empty").arg(p)));
            const QString text =
                toolOutput(s("pdftotext"), {s("-f"), QString::number(p), s("-l"), QString::number(p), f.pdf, s("-")});
            const QRegularExpressionMatch place = mark.match(text.simplified());
            QVERIFY2(place.hasMatch(), qPrintable(text));
            QCOMPARE(place.captured(1).toInt(), p);
            QCOMPARE(place.captured(2).toInt(), pages);
            QVERIFY(place.captured(3).toInt() <= across && place.captured(4).toInt() <= down);
            last = QPoint(std::max(last.x(), place.captured(3).toInt()), std::max(last.y(), place.captured(4).toInt()));
            all += text;
        }
        QCOMPARE(last, QPoint(across, down));
        QVERIFY2(all.contains(s("Pokal")), qPrintable(all));
        if (!doubleKo)
            QVERIFY2(all.contains(winner.left(16)), qPrintable(all));
        // As the program's printer lays it out and draws it: no word over
        // another, every word within the printable area of its page (no name
        // runs over a sheet's side), and none sharing the line of the mark.
        const QList<PdfWord> words = test::pdfWords(f.pdf);
        QStringList faults = test::overlappingWords(words);
        const QRectF area = f.printer.pageLayout().paintRect(QPageLayout::Point);
        for (const PdfWord& w : words)
            if (w.xMin < area.left() - 1 || w.xMax > area.right() + 1)
                faults << s("page %1: \"%2\" at %3..%4 beside the area's %5..%6")
                              .arg(w.page)
                              .arg(w.text)
                              .arg(w.xMin)
                              .arg(w.xMax)
                              .arg(area.left())
                              .arg(area.right());
        faults << wordsBesideTheMark(words);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(u'\n')));
    }

    // A tournament name of 50 or 60 characters over a bracket of 2 or 4
    // entrants: printed whole on the first page, every word of which lies
    // within its printable area at the program printer's resolution, nothing
    // left of it.
    void longNameOverASmallBracket_data()
    {
        QTest::addColumn<int>("entrants");
        QTest::addColumn<int>("size");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<QString>("name");
        const QString name50 = s("Offene Gießener Stadtmeisterschaft Tischtennis '26");
        const QString name60 = s("Offene Gießener Stadtmeisterschaft im Tischtennis 2026 Jugend");
        for (const int entrants : {2, 4}) {
            for (const int size : {0, 2, 4}) {
                QTest::addRow("%d entrants, size %d", entrants, size) << entrants << size << QMarginsF(4, 3, 6, 14)
                                                                      << name50;
                QTest::addRow("%d entrants, size %d, large foot", entrants, size)
                    << entrants << size << QMarginsF(20, 5, 5, 25) << name60;
            }
        }
    }
    void longNameOverASmallBracket()
    {
        QFETCH(int, entrants);
        QFETCH(int, size);
        QFETCH(QMarginsF, margins);
        QFETCH(QString, name);
        PrintFixture f;
        f.margins = margins;
        f.setUpPrinter();
        f.turniername = name;
        f.kid = drawnClass(f.db(), s("Herren"), {knockOut()}, entrants);
        f.choose(size, koprint::Orientation::Portrait);
        f.drucken.koplan(1, 1, 1);
        QVERIFY(f.prompter.verify());
        const QString text = toolOutput(s("pdftotext"), {s("-f"), s("1"), s("-l"), s("1"), f.pdf, s("-")});
        QVERIFY2(text.contains(f.turniername), qPrintable(text));
        QVERIFY2(text.contains(s("Spielplan für Herren (Einzel)")), qPrintable(text));
        const QRectF area = f.printer.pageLayout().paintRect(QPageLayout::Point);
        const QString words = toolOutput(s("pdftotext"), {s("-bbox"), s("-f"), s("1"), s("-l"), s("1"), f.pdf, s("-")});
        static const QRegularExpression word(s("<word xMin=\"([^\"]*)\" yMin=\"[^\"]*\" xMax=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
        for (auto it = word.globalMatch(words); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QVERIFY2(m.captured(1).toDouble() >= area.left() - 1 && m.captured(2).toDouble() <= area.right() + 1,
                     qPrintable(s("%1 at %2..%3, the area %4..%5")
                                    .arg(m.captured(3), m.captured(1), m.captured(2))
                                    .arg(area.left())
                                    .arg(area.right())));
        }

        QPrinter same;
        f.drucken.PrintDialog1(same, nullptr);
        const PageMetrics page = PageMetrics::of(same);
        const koprint::PlanPrint plan = koprint::koPlan(readPlanMatches(f.db(), f.kid),
                                                        {f.turniername, s("Spielplan für Herren (Einzel)")}, size, page);
        for (const PrintItem& item : plan.items)
            QVERIFY2(item.x >= 0 && (item.kind == PrintItem::Kind::Text || item.x2 >= 0), qPrintable(item.text));
    }

    void doubleKoIntoPdf()
    {
        PrintFixture f;
        f.kid = drawnClass(f.db(), s("Doppel-KO"), {knockOut(PlaySystem::DoppeltesKO)}, 8);
        execute(f.db(), s("UPDATE Spielplan SET ergebnis=:e WHERE KID=:k AND spielnummer=1"),
                {{s("e"), s("3:1")}, {s("k"), f.kid}});
        f.choose(0, koprint::Orientation::Portrait);
        f.drucken.doppelterkoplan(2, 1, 1);
        QVERIFY(f.prompter.verify());
        QCOMPARE(f.sizeDialogs, 1);
        QCOMPARE(f.form.Tag, 2);
        QCOMPARE(pdfPageCount(f.pdf), 1);
        const QString text = pdfPageText(f.pdf, 1);
        for (const QString& expected : {s("Pokal"), s("Spieler 000"), s("Spieler 007"), s("3:1")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }

    // Checked before any dialog: nothing to print, or no plan for the bracket.
    void refusedBeforeTheDialog_data()
    {
        QTest::addColumn<QByteArray>("planFile"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("file missing") << QByteArray() << s("Die Datei ko_system.txt mit den Doppel-KO-Plänen fehlt.");
        QTest::newRow("block missing") << QByteArray("2:\r\n1,2,2\r\n1,-1,-1,-3,-3,0,0,1,0,1\r\n")
                                       << s("In ko_system.txt fehlt der Doppel-KO-Plan für 8 Plätze.");
    }
    void refusedBeforeTheDialog()
    {
        QFETCH(QByteArray, planFile);
        QFETCH(QString, message);
        PrintFixture f;
        TempProgramFolder folder(TempProgramFolder::Content::Empty);
        if (!planFile.isEmpty())
            QVERIFY(folder.write(s("Files/ko_system.txt"), planFile));
        f.programFolder = folder.path();
        f.kid = drawnClass(f.db(), s("Doppel-KO"), {knockOut(PlaySystem::DoppeltesKO)}, 8);
        f.choose(2, koprint::Orientation::Portrait);
        f.prompter.expect(PromptKind::Error, message);
        f.drucken.doppelterkoplan(2, 1, 1);
        QVERIFY(f.prompter.verify());
        QCOMPARE(f.sizeDialogs, 0);
        QCOMPARE(f.printDialogs, 0);
        QVERIFY(!QFile::exists(f.pdf));
    }

    void phaseWithoutFirstRound()
    {
        PrintFixture f;
        f.kid = drawnClass(f.db(), s("Gruppen"), {groupPhase(2, 4)}, 8);
        f.choose(2, koprint::Orientation::Portrait);
        f.prompter.expect(PromptKind::Information,
                          s("Diese Phase hat keine Spiele der ersten Runde. Es wird nichts gedruckt."));
        f.drucken.koplan(1, 1, 1);
        QVERIFY(f.prompter.verify());
        QCOMPARE(f.sizeDialogs, 0);
        QCOMPARE(f.printDialogs, 0);
    }

    // A printer that cannot start: the job is aborted and the error shown.
    void failingPrinter()
    {
        PrintFixture f;
        f.kid = drawnClass(f.db(), s("Herren"), {knockOut()}, 4);
        f.pdf = f.dir.filePath(s("fehlt/plan.pdf"));
        f.choose(2, koprint::Orientation::Portrait);
        f.prompter.expect(PromptKind::Error, s("Der Drucker konnte den Druck nicht beginnen."));
        f.drucken.koplan(1, 1, 1);
        QVERIFY(f.prompter.verify());
        QVERIFY(!QFile::exists(f.pdf));
    }
};

QTEST_MAIN(TestKoPlanPrinting)
#include "test_koplan_printing.moc"
