#include "results/umpiresheet.h"

#include "data/teammatchrecords.h"

#include "platform/apperror.h"
#include "platform/prompter.h"
#include "platformui/printercontext.h"
#include "platformui/printfit.h"

#include <QFileInfo>
#include <QPrinter>

#include <cmath>

namespace bw {

namespace {

const QString kFont = QStringLiteral("TimesNewRoman");
const QString kPrinterError = QStringLiteral("Druckerfehler");

} // namespace

UmpireSheet umpireSheetOf(const UmpireSheetMatch& match, int saetze)
{
    UmpireSheet sheet;
    sheet.spielnummer = QString::number(match.spielnummer);
    sheet.schiri = match.schiri;
    sheet.anPlatte = match.anPlatte;
    sheet.name1 = match.spieler1;
    sheet.name2 = match.spieler2;
    sheet.verein1 = match.verein1;
    sheet.verein2 = match.verein2;
    sheet.saetze = saetze;
    return sheet;
}

UmpireSheetPage umpireSheetPage(const QPrinter& printer)
{
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 72;
    const double r = 25.4 / dpi;
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    const PageMetrics area = PageMetrics::of(printer);
    return {roundHalfEven(full.width() * r) * 10, roundHalfEven(paint.top() * r) + 50, area.areaWidth(),
            area.areaHeight()};
}

double umpireSheetScale(int pageWidth)
{
    if (pageWidth > 2000)
        return 1.5;
    if (pageWidth >= 1700)
        return 1.0;
    return 0.75;
}

namespace {

// The depth of the sheet's foot at scale q: the bottom of the winner's line.
int sheetDepth(int saetze, double q, int top)
{
    return roundHalfEven((240.0 * saetze - 120) * q + 640 * q) + top + roundHalfEven(55 * q);
}

// The scale of the sheet on the page: by its width, smaller where the page is
// too shallow for it.
double sheetScale(const UmpireSheetPage& page, int saetze)
{
    double q = umpireSheetScale(page.width);
    if (page.areaHeight <= 0 || sheetDepth(saetze, q, page.top) <= page.areaHeight)
        return q;
    q = std::max(0.05, double(page.areaHeight - page.top) / (240.0 * saetze + 575));
    while (q > 0.05 && sheetDepth(saetze, q, page.top) > page.areaHeight)
        q -= 0.01;
    return q;
}

} // namespace

PrintPage layoutUmpireSheet(const UmpireSheet& sheet, const UmpireSheetPage& page, const TextWidthFn& textWidth)
{
    const int s = std::max(1, sheet.saetze);
    const double q = sheetScale(page, s);
    const int T = page.top;
    // The sheet is drawn from the printable area's corner and centred on its
    // width: each side has its half whatever the margins.
    const int areaWidth = page.areaWidth > 0 ? page.areaWidth : page.width;
    const int full = areaWidth / 2;
    const int left = areaWidth / 4;
    const int right = areaWidth / 4 * 3;
    const auto y = [&](double Y) { return -(roundHalfEven(q * Y) + T); };

    // Where a text centred on a centre may reach: the printable area, and for
    // a side's text its half, kept apart from the other half by a gap. Both
    // sides get the same room about their centres, so the same text is shown
    // alike on either side.
    struct Room {
        int centre;
        int from;
        int to;
    };
    const int gap = 20;
    const Room whole{full, 0, areaWidth};
    const int half = std::max(0, std::min({left, full - gap - left, right - full - gap, areaWidth - right}));
    const Room side1{left, left - half, left + half};
    const Room side2{right, right - half, right + half};

    PrintPage items;
    // A text centred on `centre` by the width of `measured` (itself unless given).
    const auto centred = [&](int centre, int atY, int h, bool bold, bool italic, const QString& text,
                             const QString& measured) {
        const int height = roundHalfEven(q * h);
        const PrintItem probe = PrintItem::textAt(0, 0, kFont, height, measured).styled(bold, italic);
        items.append(PrintItem::textAt(centre - textWidth(probe) / 2, atY, kFont, height, text).styled(bold, italic));
    };
    const auto line = [&](int centre, double Y, int h, bool bold, bool italic, const QString& text) {
        centred(centre, y(Y), h, bold, italic, text, text);
    };

    // `before` + `text` + `after` centred on the room's centre by the width of
    // `text` alone (byText) or of the whole: where the whole passes the room,
    // set smaller on the foot of its cell, then `text` shortened with "…".
    const auto fitted = [&](const Room& room, double Y, int h, bool bold, bool italic, const QString& before,
                            const QString& text, const QString& after, bool byText) {
        const int own = roundHalfEven(q * h);
        const auto width = [&](const QString& t, int height) {
            return textWidth(PrintItem::textAt(0, 0, kFont, height, t).styled(bold, italic));
        };
        const auto leftOf = [&](const QString& t, int height) {
            return room.centre - width(byText ? t : before + t + after, height) / 2;
        };
        const auto fitsAt = [&](const QString& t, int height) {
            const int x = leftOf(t, height);
            return x >= room.from && x + width(before + t + after, height) <= room.to;
        };
        int height = fittingHeight(own, [&](int at) { return fitsAt(text, at); });
        QString shown = text;
        if (height == 0) {
            height = smallestTextHeight(own);
            shown = shortenedToFit(text, [&](const QString& t) { return fitsAt(t, height); });
        }
        items.append(PrintItem::textAt(leftOf(shown, height), y(Y) - (own - height), kFont, height,
                                       before + shown + after)
                         .styled(bold, italic));
    };
    const auto fittedLine = [&](const Room& room, double Y, int h, bool bold, bool italic, const QString& before,
                                const QString& text) { fitted(room, Y, h, bold, italic, before, text, {}, false); };

    line(full, 5, 50, true, false, QStringLiteral("Schiedsrichterzettel"));
    fittedLine(whole, 70, 45, false, false, QStringLiteral("Spielnummer: "), sheet.spielnummer);
    fittedLine(whole, 120, 45, false, false, QStringLiteral("Schiedsrichter: "), sheet.schiri);
    fittedLine(whole, 170, 45, false, false, QStringLiteral("An Tisch: "), sheet.anPlatte);
    fittedLine(side1, 240, 55, true, true, {}, sheet.kopf1);
    fittedLine(side2, 240, 55, true, true, {}, sheet.kopf2);

    // The umpire must know who plays: a side's name too long for its half
    // takes a second line (a doubles pair one partner each) before it is set
    // smaller; the clubs then follow a line lower, still above the sets.
    const int nameHeight = roundHalfEven(q * 55);
    const auto sideName = [&](const Room& room, const QString& name) {
        const int roomWidth = 2 * std::min(room.centre - room.from, room.to - room.centre);
        return fitLines(PrintItem::textAt(0, 0, kFont, nameHeight, name).styled(true, true), roomWidth, 2, textWidth);
    };
    const FittedText name1 = sideName(side1, sheet.name1);
    const FittedText name2 = sideName(side2, sheet.name2);
    const auto nameOut = [&](const Room& room, const FittedText& name) {
        // One line stands on the foot of its cell; two start at its top.
        int depth = roundHalfEven(q * 300) + T + (name.lines.size() > 1 ? 0 : nameHeight - name.height);
        for (const QString& text : name.lines) {
            const PrintItem probe = PrintItem::textAt(0, 0, kFont, name.height, text).styled(true, true);
            items.append(PrintItem::textAt(room.centre - textWidth(probe) / 2, -depth, kFont, name.height, text)
                             .styled(true, true));
            depth += name.height;
        }
    };
    nameOut(side1, name1);
    nameOut(side2, name2);
    if (sheet.mitVereinen) {
        // Centred by the club's name alone, the brackets around it. A club
        // that would be shortened on one line takes two where they show it
        // whole, each centred, in the room left above the first set's line.
        const double clubs = name1.lines.size() > 1 || name2.lines.size() > 1 ? 350 + 55 : 350;
        // Two lines stand between the names' foot and the first set's line.
        const auto nameFoot = [&](const FittedText& name) {
            return roundHalfEven(q * 300) + T + (name.lines.size() > 1 ? 2 * name.height : nameHeight);
        };
        const int clubsTop = std::max({roundHalfEven(q * clubs) + T, nameFoot(name1), nameFoot(name2)});
        const int firstSet = roundHalfEven(380 * q) + roundHalfEven(120 * q) + T;
        const auto club = [&](const Room& room, const QString& verein) {
            const int own = roundHalfEven(q * 55);
            const int lineHeight = std::min(own, (firstSet - clubsTop) / 2);
            const int roomWidth = 2 * std::min(room.centre - room.from, room.to - room.centre);
            const QString text = QStringLiteral("(") + verein + QStringLiteral(")");
            if (lineHeight >= smallestTextHeight(own) &&
                fitLines(PrintItem::textAt(0, 0, kFont, own, text), roomWidth, 1, textWidth).shortened) {
                const FittedText two =
                    fitLines(PrintItem::textAt(0, 0, kFont, lineHeight, text), roomWidth, 2, textWidth);
                if (!two.shortened) {
                    int depth = clubsTop + lineHeight - two.height;
                    for (const QString& line : two.lines) {
                        const int width = textWidth(PrintItem::textAt(0, 0, kFont, two.height, line));
                        items.append(PrintItem::textAt(room.centre - width / 2, -depth, kFont, two.height, line));
                        depth += lineHeight;
                    }
                    return;
                }
            }
            fitted(room, clubs, 55, false, false, QStringLiteral("("), verein, QStringLiteral(")"), true);
        };
        club(side1, sheet.verein1);
        club(side2, sheet.verein2);
    }

    const int step = roundHalfEven(120 * q);
    for (int i = 1; i <= 2 * s - 1; ++i)
        centred(full, -(roundHalfEven(380 * q) + i * step + T), 55, false, false,
                QStringLiteral("Satz %1: _________").arg(i), QStringLiteral("Satz %1: _________").arg(i));
    const double sets = (240.0 * s - 120) * q;
    const QString endergebnis = QStringLiteral("Endergebnis: _________");
    centred(full, -(roundHalfEven(sets + 520 * q) + T), 55, false, false, endergebnis, endergebnis);
    // The winner's line starts where a result line as long as it would.
    centred(full, -(roundHalfEven(sets + 640 * q) + T), 55, false, false, QStringLiteral("Sieger: ___________________"),
            QStringLiteral("Endergebnis: ___________________"));
    return items;
}

void printUmpireSheets(QPrinter& printer, const QList<UmpireSheet>& sheets)
{
    if (sheets.isEmpty())
        return;
    const UmpireSheetPage page = umpireSheetPage(printer);
    // Laid out with the widths the printer draws the texts in.
    PrintJob job(printer);
    QList<PrintPage> pages;
    for (const UmpireSheet& sheet : sheets)
        pages.append(layoutUmpireSheet(sheet, page, job.canvas().measure()));
    job.printPages(pages);
    job.finish();
}

void prepareUmpireSheetPrinter(Prompter& prompter, PrinterContext& printers, const QString& setupFile)
{
    if (QFileInfo::exists(setupFile)) {
        try {
            printers.loadSetup(setupFile);
            return;
        } catch (const AppError& e) {
            prompter.error(e.message());
        }
    }
    printers.setOrientation(QPageLayout::Portrait);
}

bool druckenUmpireSheets(Prompter& prompter, PrinterContext& printers, const QString& setupFile,
                         const std::function<QList<UmpireSheet>()>& sheets, QWidget* owner)
{
    prepareUmpireSheetPrinter(prompter, printers, setupFile);
    // A printer that writes into a file still names the file of the job before:
    // the organiser chooses the file anew before anything is written.
    if (printers.printsToFile() && !printers.setUp({}, owner))
        return false;
    try {
        printUmpireSheets(printers.printer(), sheets());
        return true;
    } catch (const std::exception&) {
        prompter.error(kPrinterError);
        return false;
    }
}

bool druckenUmpireSheet(Prompter& prompter, PrinterContext& printers, const QString& setupFile, const QSqlDatabase& db,
                        int kid, int spielnummer, int saetze, QWidget* owner)
{
    const auto sheets = [&] {
        const std::optional<UmpireSheetMatch> match = readUmpireSheetMatch(db, kid, spielnummer);
        if (!match)
            throw AppError(QStringLiteral("Das Spiel %1 ist nicht mehr in der Datenbank vorhanden.").arg(spielnummer));
        return QList<UmpireSheet>{umpireSheetOf(*match, saetze)};
    };
    return druckenUmpireSheets(prompter, printers, setupFile, sheets, owner);
}

QList<UmpireSheet> readTeamUmpireSheets(const QSqlDatabase& db, int kid, int spielnummer, int saetze)
{
    QList<UmpireSheet> sheets;
    for (const TeamGameRow& game : readTeamGames(db, kid, spielnummer)) {
        UmpireSheet sheet;
        sheet.spielnummer = QString::number(spielnummer);
        sheet.schiri = game.schiri;
        sheet.anPlatte = game.anPlatte;
        sheet.kopf1 = game.spieler1;
        sheet.kopf2 = game.spieler2;
        sheet.name1 = game.sbez1.value_or(QString());
        sheet.name2 = game.sbez2.value_or(QString());
        sheet.mitVereinen = false;
        sheet.saetze = saetze;
        sheets << sheet;
    }
    return sheets;
}

bool druckenTeamUmpireSheets(Prompter& prompter, PrinterContext& printers, const QString& setupFile,
                             const QSqlDatabase& db, int kid, int spielnummer, int saetze, QWidget* owner)
{
    const auto sheets = [&] {
        const QList<UmpireSheet> sheets = readTeamUmpireSheets(db, kid, spielnummer, saetze);
        if (sheets.isEmpty())
            throw AppError(QStringLiteral("Das Spiel %1 ist nicht mehr in der Datenbank vorhanden.").arg(spielnummer));
        return sheets;
    };
    return druckenUmpireSheets(prompter, printers, setupFile, sheets, owner);
}

bool PrinterUmpireSheets::printSheet(int kid, int spielnummer, QWidget* owner)
{
    const QSqlDatabase db = m_database();
    return druckenUmpireSheet(m_prompter, m_printers, m_setupFile, db, kid, spielnummer, readSetsToWin(db, kid), owner);
}

bool PrinterUmpireSheets::printTeamSheets(int kid, int spielnummer, QWidget* owner)
{
    const QSqlDatabase db = m_database();
    return druckenTeamUmpireSheets(m_prompter, m_printers, m_setupFile, db, kid, spielnummer, readSetsToWin(db, kid),
                                   owner);
}

} // namespace bw
