// The start-number list: the preview's and the printout's layout as data (scale,
// positions, page breaks); the dialog showing the rows in view as the whole
// list drawn at once shows them, after scrolling and after the data changed;
// and the dialog printing to a PDF file, checked with pdftotext and qpdf.
#include "../app/appfixture.h"
#include "controls/uibuttons.h"
#include "data/db_procedures.h"
#include "app/startnumberlist.h"
#include "app/tmainform.h"
#include "app/tr_nummer.h"
#include "platformui/printcanvas.h"
#include "peoplefixtures.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QApplication>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using namespace bw;
using namespace bw::test;

namespace {

QList<StartNumberRow> rows(int count)
{
    QList<StartNumberRow> list;
    for (int i = 1; i <= count; ++i)
        list.append({i, s("Spieler %1, Vorname").arg(i), s("TTC")});
    return list;
}

// Texts a quarter of their height wide a character: the short texts of the
// list fit their columns where they always stood.
int quarterPerChar(const PrintItem& item)
{
    return int(item.text.size()) * item.height / 4;
}

const PrintItem* find(const PrintPage& page, const QString& text)
{
    for (const PrintItem& item : page)
        if (item.kind == PrintItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

// The heading and every row of the list, as one page.
PrintPage allItems(const StartNumberPreview& preview)
{
    PrintPage items = preview.heading;
    for (int i = 0; i < preview.rows.size(); ++i)
        items += preview.rowItems(i);
    return items;
}

QList<int> textYs(const PrintPage& page, const QString& font)
{
    QList<int> ys;
    for (const PrintItem& item : page) {
        if (item.kind == PrintItem::Kind::Text && item.font == font && !ys.contains(item.y))
            ys << item.y;
    }
    return ys;
}

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestStartNumbers : public QObject {
    Q_OBJECT
private slots:
    // The picture is tall enough for every row it draws, 0 included.
    void previewLayout()
    {
        QList<StartNumberRow> list = rows(30);
        list.prepend({0, s("Null, N"), s("C")});
        const StartNumberPreview p = layoutStartNumberPreview(list, s("Stadtmeisterschaft"), 500, 300);
        QCOMPARE(p.height, 32 * 20 + 60);
        const PrintPage items = allItems(p);
        QCOMPARE(items.first(), PrintItem::textAt(30, 5, s("TimesNewRoman"), 12, s("Rückennummern: Stadtmeisterschaft")));
        QVERIFY(items.contains(PrintItem::lineFrom(0, 50, 480, 50)));
        const QList<int> ys = textYs(items, s("Arial"));
        QCOMPARE(ys.size(), 31);
        QCOMPARE(ys.last() + 20, p.height - 60 + 40); // the last row lies inside the picture
        QCOMPARE(layoutStartNumberPreview(rows(2), QString(), 500, 300).height, 296);
        // The rows a band of the picture shows: those whose 20 pixels it meets.
        const QList<std::tuple<int, int, int, int>> bands{
            {0, 60, 0, 0}, {0, 61, 0, 1}, {55, 100, 0, 2}, {79, 81, 0, 2}, {80, 100, 1, 2}, {600, 700, 27, 31}};
        for (const auto& [top, bottom, first, last] : bands)
            QCOMPARE(p.rowsIn(top, bottom), std::pair(first, last));
    }

    void printLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("titleHeight");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("nameX");
        QTest::addColumn<int>("clubX");
        QTest::newRow("A4, 210 mm") << 210 << 58 << 50 << 100 << 55 + 75 << 55 + 500;
        QTest::newRow("200 mm") << 200 << 58 << 50 << 100 << 55 + 75 << 55 + 500;
        QTest::newRow("narrow, 199 mm") << 199 << 46 << 40 << 80 << 55 + 60 << 55 + 400;
    }
    void printLayout()
    {
        QFETCH(int, width);
        QFETCH(int, titleHeight);
        QFETCH(int, rowHeight);
        QFETCH(int, step);
        QFETCH(int, nameX);
        QFETCH(int, clubX);
        const PageMetrics page{width, 297, 5, 5}; // x0 = T = 55
        const int top = 55;
        const QList<PrintPage> pages = layoutStartNumberPrint(rows(40), s("Turnier"), page, quarterPerChar);
        const PrintPage& first = pages.first();
        QCOMPARE(first.at(0), PrintItem::textAt(55, -(top + 5), s("TimesNewRoman"), titleHeight, s("Rückennummern: Turnier")));
        QCOMPARE(first.at(1), PrintItem::textAt(55, -(top + 70), s("TimesNewRoman"), titleHeight, s("Nr.")));
        QCOMPARE(first.at(2), PrintItem::textAt(nameX, -(top + 70), s("TimesNewRoman"), titleHeight, s("Name")));
        QCOMPARE(first.at(3), PrintItem::textAt(clubX, -(top + 70), s("TimesNewRoman"), titleHeight, s("Verein")));
        // The rule and the clubs end at the printable area's right edge.
        const int right = (width - 10) * 10;
        QCOMPARE(first.at(4), PrintItem::lineFrom(55, -(top + 130), right, -(top + 130)));
        QCOMPARE(std::tuple(first.at(5).x, first.at(5).y, first.at(5).height, first.at(5).text),
                 std::tuple(55, -(2 * top + 100), rowHeight, s("1")));
        QCOMPARE(first.at(6).x, nameX);
        QCOMPARE(first.at(7).x, clubX);
        // A name ends before the club column, with a gap.
        QVERIFY(nameX + quarterPerChar(first.at(6)) < clubX);

        // Rows go on while q + T + the row's height fits the printable area
        // (297 mm less both offsets); then a new page starts at -(2T).
        int expectedFirst = 0;
        for (int q = top + 100; q + top + rowHeight <= 2870; q += step)
            ++expectedFirst;
        const QList<int> ys = textYs(first, s("Arial"));
        QCOMPARE(ys.size(), expectedFirst);
        QCOMPARE(ys.at(1) - ys.at(0), -step);
        QVERIFY(pages.size() >= 2);
        const PrintPage& second = pages.at(1);
        QCOMPARE(std::tuple(second.first().x, second.first().y, second.first().text),
                 std::tuple(55, -(2 * top), QString::number(expectedFirst + 1)));
        int total = 0;
        for (const PrintPage& p : pages)
            total += int(textYs(p, s("Arial")).size());
        QCOMPARE(total, 40);
    }

    // A name too long for its column takes the room the clubs leave, on
    // screen and on paper, set smaller where that lets it stand whole; where
    // the page has no room even for that it ends in "…" before the club.
    void longNamesStayInTheirColumn()
    {
        const QString longName = s("Müller-Lüdenscheidt-Oberbergischer Kreis, Hans-Peter Maximilian");
        const QString longClub = s("Tischtennisgemeinschaft Rot-Weiß Oberkirchen-Süd 1921 e.V. Abteilung Jugend");
        const auto inkBetween = [](const QImage& image, int from, int to, int y0, int y1) {
            for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
                for (int x = from; x < to; ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };

        // On screen: whole beside a short club and beside a long one (the
        // club shortened), shortened where the window is narrow.
        const struct {
            QString club;
            int width;
            bool whole;
        } screens[] = {{s("TTC Süd"), 700, true}, {longClub, 700, true}, {longClub, 420, false}};
        for (const auto& c : screens) {
            const StartNumberPreview preview = layoutStartNumberPreview({{1, longName, c.club}}, s("T"), c.width, 300);
            const PrintPage items = allItems(preview);
            const PrintItem* name = nullptr;
            const PrintItem* club = nullptr;
            for (const PrintItem& item : items) {
                if (item.text.startsWith(s("Müller-Lüdenscheidt")))
                    name = &item;
                if (item.text.startsWith(c.club.left(5)))
                    club = &item;
            }
            const PrintItem* heading = find(items, s("Verein"));
            QVERIFY(name && club && heading);
            const PrintItem probe = PrintItem::textAt(0, 0, name->font, name->height, name->text);
            QVERIFY(name->x + screenTextWidth(probe) < heading->x);
            const QString what = QStringLiteral("%1 beside %2 in %3").arg(name->text, club->text).arg(c.width);
            QVERIFY2((name->text == longName) == c.whole, qPrintable(what));
            QVERIFY2(name->text.endsWith(QChar(0x2026)) == !c.whole, qPrintable(what));
            QVERIFY2(club->x + screenTextWidth(PrintItem::textAt(0, 0, club->font, club->height, club->text)) <= c.width - 20,
                     qPrintable(what));
        }

        // The title ends where the rule does, in the dialog's first width too.
        const QString tournament = s("Internationale Offene Stadtmeisterschaft Gießen-Wetzlar 2026!");
        for (const int width : {540, 400}) {
            const StartNumberPreview preview = layoutStartNumberPreview({{1, longName, longClub}}, tournament, width, 300);
            const PrintItem& title = preview.heading.first();
            QVERIFY2(title.text.startsWith(s("Rückennummern: Internationale")), qPrintable(title.text));
            const int shownWidth = screenTextWidth(PrintItem::textAt(0, 0, title.font, title.height, title.text));
            QVERIFY2(title.x + shownWidth <= width - 20, qPrintable(title.text));
        }

        const PageMetrics a4{210, 297, 0, 0};
        const QList<PrintPage> pages = layoutStartNumberPrint({{1, longName, longClub}}, s("T"), a4);
        QImage paper(794, 1123, QImage::Format_RGB32);
        paper.setDotsPerMeterX(3780);
        paper.setDotsPerMeterY(3780);
        paper.fill(Qt::white);
        {
            QPainter painter(&paper);
            PrintCanvas canvas(painter);
            canvas.draw(pages.first());
        }
        // On A4 the name stands whole, set smaller, the club shortened; on
        // A6 the name too ends in "…" before the club.
        const PrintItem& printed = pages.first().at(6);
        QCOMPARE(printed.text, longName);
        QVERIFY(printed.height < pages.first().at(5).height);
        QVERIFY2(pages.first().at(7).text.endsWith(QChar(0x2026)), qPrintable(pages.first().at(7).text));
        const QList<PrintPage> a6 = layoutStartNumberPrint({{1, longName, longClub}}, s("T"), PageMetrics{105, 148, 0, 0});
        const PrintItem& small = a6.first().at(6);
        QVERIFY2(small.text.endsWith(QChar(0x2026)), qPrintable(small.text));
        QVERIFY(small.x + printTextWidth(small) < a6.first().at(7).x);
        const double scale = paper.logicalDpiY() / 254.0;
        const int clubX = pages.first().at(7).x;
        const int top = int(-printed.y * scale);
        // Nothing of the name in the gap before the club column.
        QVERIFY(!inkBetween(paper, int((printed.x + printed.width) * scale) + 2, int(clubX * scale) - 1, top,
                            top + int(printed.height * scale)));
        // The club is printed there.
        QVERIFY(inkBetween(paper, int(clubX * scale), int(clubX * scale) + 40, top, top + int(printed.height * scale)));
    }

    // The dialog shows the rows it is scrolled to as the whole list drawn at
    // once shows them, also after scrolling by the wheel's small steps. An
    // activation that finds nothing changed keeps the list where it is
    // scrolled to; one after a change shows the rows anew. Closing the
    // dialog lets the list go.
    void showsTheRowsInView()
    {
        AppFixture app;
        app.start();
        TestDatabase tdb(Backend::SQLite);
        for (int i = 1; i <= 120; ++i)
            seedPlayer(tdb.db(), 1, i, s("Spieler%1").arg(i), s("X"), s("Verein %1").arg(i % 7), i);
        app.openTournament(tdb.sqlitePath());
        TR_Nummer* dialog = app.program->forms.R_Nummer;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->FormActivate();
        QScrollBar* bar = dialog->ScrollBox1->verticalScrollBar();
        QWidget* viewport = dialog->ScrollBox1->viewport();

        // The window as shown, where the box shows the list, against the
        // whole list drawn at once and cut where the box is scrolled to; and
        // the names of the rows in view.
        const auto check = [&](const QStringList& names) {
            QCoreApplication::processEvents();
            StartNumberSheet* sheet = dialog->sheet;
            QVERIFY(sheet);
            QImage whole(sheet->size(), QImage::Format_RGB32);
            sheet->render(&whole);
            const QRect box(viewport->mapTo(dialog, QPoint()), viewport->size());
            const QImage shown = dialog->screen()->grabWindow(dialog->winId()).toImage().copy(box);
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                     whole.copy(0, bar->value(), box.width(), box.height()));
            const StartNumberPreview& preview = sheet->preview();
            const auto [first, last] = preview.rowsIn(bar->value(), bar->value() + box.height());
            QStringList inView;
            for (int i = first; i < last; ++i)
                inView << preview.rowItems(i).at(1).text;
            QCOMPARE(inView.mid(0, names.size()), names);
        };
        const auto wheelDown = [&](int notches) {
            for (int i = 0; i < notches; ++i) {
                const QPointF at(10, 10);
                QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &event);
                QCoreApplication::processEvents();
            }
        };
        check({s("Spieler1, X"), s("Spieler2, X")});
        // 87 notches of 5 pixels: the band of row 19 (from y = 60 + 18 * 20) is half in view.
        wheelDown(87);
        QCOMPARE(bar->value(), 435);
        check({s("Spieler19, X"), s("Spieler20, X")});
        bar->setValue(1210);
        check({s("Spieler58, X"), s("Spieler59, X")});

        // Nothing changed: the same list, where it was.
        StartNumberSheet* sheet = dialog->sheet;
        dialog->FormActivate();
        QCOMPARE(dialog->sheet, sheet);
        QCOMPARE(bar->value(), 1210);
        // A name changed: the rows anew.
        execute(tdb.db(), s("UPDATE Spielerdaten SET nachname='Zander' WHERE TID=1 AND SID=59"));
        dialog->FormActivate();
        QVERIFY(dialog->sheet != sheet);
        bar->setValue(1210);
        check({s("Spieler58, X"), s("Zander, X"), s("Spieler60, X")});

        dialog->close();
        QVERIFY(!dialog->sheet);
        QVERIFY(!dialog->ScrollBox1->widget());
    }

    // The dialog prints to a PDF file; a printer that cannot start says "Druckerfehler".
    void printsToPdf()
    {
        AppFixture app;
        app.start();
        TestDatabase tdb(Backend::SQLite);
        seedPlayer(tdb.db(), 1, 1, s("Meier"), s("Hans"), QString::fromUtf8("TTC Süd"), 7);
        for (int i = 2; i <= 40; ++i)
            seedPlayer(tdb.db(), 1, i, s("Spieler%1").arg(i), s("X"), s("TTC"), i + 10);
        app.openTournament(tdb.sqlitePath());
        TR_Nummer* dialog = app.program->forms.R_Nummer;
        QTemporaryDir dir;
        QString target = dir.filePath(s("nummern.pdf"));
        dialog->PrintDialog1 = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
        dialog->show();
        dialog->FormActivate();
        QVERIFY(dialog->sheet);
        QCOMPARE(dialog->ScrollBox1->widget(), dialog->sheet);
        // The wheel moves the picture by 5 pixels a notch.
        QScrollBar* bar = dialog->ScrollBox1->verticalScrollBar();
        QVERIFY(bar->maximum() > 10);
        const auto wheel = [&](int delta) {
            const QPointF at(10, 10);
            QWheelEvent event(at, dialog->ScrollBox1->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(dialog->ScrollBox1->viewport(), &event);
        };
        wheel(-120);
        wheel(-120);
        QCOMPARE(bar->value(), 10);
        wheel(120);
        QCOMPARE(bar->value(), 5);
        click(dialog->uiButton1);
        QVERIFY(QFile::exists(target));
        int rc = -1;
        run(s("qpdf"), {s("--check"), target}, &rc);
        QCOMPARE(rc, 0);
        const QString text = run(s("pdftotext"), {s("-layout"), target, s("-")});
        QVERIFY2(text.contains(s("Rückennummern: Stadtmeisterschaft")), qPrintable(text));
        QVERIFY(text.contains(s("Meier, Hans")));
        QVERIFY(text.contains(QString::fromUtf8("TTC Süd")));
        QVERIFY(text.contains(s("Spieler40, X")));
        QVERIFY(text.contains(QLatin1Char('\f'))); // more than one page

        target = dir.filePath(s("fehlt/nummern.pdf"));
        app.prompter().expect(PromptKind::Error, s("Druckerfehler"));
        click(dialog->uiButton1);
        QVERIFY(app.prompter().verify());

        // Cancelling the print dialog prints nothing.
        dialog->PrintDialog1 = [](QPrinter&, QWidget*) { return false; };
        click(dialog->uiButton1);
    }
};

QTEST_MAIN(TestStartNumbers)
#include "test_startnumbers.moc"
