#include "app/startnumberlist.h"

#include "platformui/printfit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bw {

namespace {

const QString kTitleFont = QStringLiteral("TimesNewRoman");
const QString kRowFont = QStringLiteral("Arial");
// The room kept free between a long name and the club column.
constexpr int kColumnGap = 8;

int rnd(double x)
{
    return int(std::lround(x));
}

// The three columns of the list from their nominal edges (number, name, club
// and the right end) with the texts they hold: each holds its heading and
// its numbers; names and clubs share the rest (platformui/printfit.h).
QList<int> columnsOf(const QList<StartNumberRow>& rows, const std::array<int, 4>& edges, const QString& headFont,
                     int headHeight, int rowHeight, int nameInset, int gap, const TextWidthFn& textWidth)
{
    const auto width = [&](const QString& font, int height, const QString& text) {
        return text.isEmpty() ? 0 : textWidth(PrintItem::textAt(0, 0, font, height, text));
    };
    // What a name or club needs set smaller.
    const auto smaller = [&](const QString& text) {
        return text.isEmpty() ? 0 : leastWholeRoom(PrintItem::textAt(0, 0, kRowFont, rowHeight, text), 1, textWidth);
    };
    int number = 0;
    int name = 0;
    int club = 0;
    int smallName = 0;
    int smallClub = 0;
    for (const StartNumberRow& row : rows) {
        number = std::max(number, width(kRowFont, rowHeight, QString::number(row.nummer)));
        name = std::max(name, width(kRowFont, rowHeight, row.name));
        club = std::max(club, width(kRowFont, rowHeight, row.verein));
        smallName = std::max(smallName, smaller(row.name));
        smallClub = std::max(smallClub, smaller(row.verein));
    }
    const int numberHead = width(headFont, headHeight, QStringLiteral("Nr.")) + gap;
    const int nameHead = width(headFont, headHeight, QStringLiteral("Name")) + gap;
    const int clubHead = width(headFont, headHeight, QStringLiteral("Verein"));
    const QList<TableColumn> columns{
        {edges[1] - edges[0], std::max(numberHead, number + gap), false, 0},
        {edges[2] - edges[1], std::max(nameHead, nameInset + name + gap), true, nameHead, nameInset + smallName + gap},
        {edges[3] - edges[2], std::max(clubHead, club), true, clubHead, smallClub}};
    return columnWidths(columns, edges[3] - edges[0]);
}

} // namespace

StartNumberPreview layoutStartNumberPreview(const QList<StartNumberRow>& rows, const QString& turniername,
                                            int width, int viewportHeight, const TextWidthFn& textWidth)
{
    StartNumberPreview preview;
    // Tall enough for every row drawn, numbers of 0 and below included.
    preview.height = std::max(int(rows.size() + 1) * 20 + 60, viewportHeight - 4);
    const QList<int> widths = columnsOf(rows, {30, 60, 270, std::max(270, width - 20)}, kTitleFont, 12, 10, 10,
                                        kColumnGap, textWidth);
    const int nameX = 30 + widths[0];
    const int clubX = nameX + widths[1];
    PrintPage& items = preview.items;
    // The picture is as wide as the window: a long title ends where the rule does.
    items << fitText(PrintItem::textAt(30, 5, kTitleFont, 12, QStringLiteral("Rückennummern: ") + turniername),
                     std::max(1, width - 50), textWidth)
          << PrintItem::textAt(30, 30, kTitleFont, 12, QStringLiteral("Nr."))
          << PrintItem::textAt(nameX, 30, kTitleFont, 12, QStringLiteral("Name"))
          << PrintItem::textAt(clubX, 30, kTitleFont, 12, QStringLiteral("Verein"))
          << PrintItem::lineFrom(0, 50, width - 20, 50);
    int y = 60;
    for (const StartNumberRow& row : rows) {
        items << PrintItem::textAt(30, y, kRowFont, 10, QString::number(row.nummer))
              << fitText(PrintItem::textAt(nameX + 10, y, kRowFont, 10, row.name), clubX - kColumnGap - nameX - 10,
                         textWidth)
              << fitText(PrintItem::textAt(clubX, y, kRowFont, 10, row.verein), std::max(1, width - 20 - clubX),
                         textWidth);
        y += 20;
    }
    return preview;
}

QList<PrintPage> layoutStartNumberPrint(const QList<StartNumberRow>& rows, const QString& turniername,
                                        const PageMetrics& page, const TextWidthFn& textWidth)
{
    const int x0 = page.leftOffsetMm + 50;
    const int top = page.topOffsetMm + 50;
    const double s = page.widthMm >= 200 ? 2.5 : 2.0;
    const int titleHeight = rnd(s * 23);
    const int rowHeight = rnd(s * 20);
    const int gap = rnd(s * kColumnGap / 2);

    // The right edge of the rule and the clubs: the page's less the left
    // margin, never past the printable area.
    const int right = std::min(page.widthMm * 10 - x0, page.areaWidth());
    const int depth = page.areaHeight();
    // The number, name and club columns where they always stood while their
    // texts fit; else names and clubs take the room the page has.
    const QList<int> widths = columnsOf(rows, {x0, x0 + rnd(s * 30), x0 + rnd(s * 200), std::max(x0 + rnd(s * 200), right)},
                                        kTitleFont, titleHeight, rowHeight, 0, gap, textWidth);
    const int nameX = x0 + widths[0];
    const int clubX = nameX + widths[1];
    // A title wider than the room right of its start is set smaller to fit,
    // as far as a third of its height, then shortened with "…".
    const QString title = QStringLiteral("Rückennummern: ") + turniername;
    int shownHeight = titleHeight;
    const int titleRoom = std::max(1, right - x0);
    while (shownHeight > titleHeight / 3 &&
           textWidth(PrintItem::textAt(0, 0, kTitleFont, shownHeight, title)) > titleRoom)
        --shownHeight;

    QList<PrintPage> pages(1);
    const PrintItem titleItem = shownHeight == titleHeight
                                    ? PrintItem::textAt(x0, -(top + 5), kTitleFont, titleHeight, title)
                                    : PrintItem::textIn(x0, -(top + 5), titleRoom, kTitleFont, shownHeight, title);
    pages.last() << titleItem
                 << PrintItem::textAt(x0, -(top + 70), kTitleFont, titleHeight, QStringLiteral("Nr."))
                 << PrintItem::textAt(nameX, -(top + 70), kTitleFont, titleHeight, QStringLiteral("Name"))
                 << PrintItem::textAt(clubX, -(top + 70), kTitleFont, titleHeight, QStringLiteral("Verein"))
                 << PrintItem::lineFrom(x0, -(top + 130), right, -(top + 130));
    int q = top + 100;
    for (const StartNumberRow& row : rows) {
        // A row goes on the page while it ends within the paper less 5 mm and
        // within the printable area.
        if (q + top + 50 > page.heightMm * 10 || q + top + rowHeight > depth) {
            pages.append(PrintPage());
            q = top;
        }
        const int y = -(q + top);
        pages.last() << fitText(PrintItem::textAt(x0, y, kRowFont, rowHeight, QString::number(row.nummer)),
                                nameX - gap - x0, textWidth)
                     << fitText(PrintItem::textAt(nameX, y, kRowFont, rowHeight, row.name), clubX - gap - nameX, textWidth)
                     << fitText(PrintItem::textAt(clubX, y, kRowFont, rowHeight, row.verein), std::max(1, right - clubX),
                                textWidth);
        q += rnd(s * 40);
    }
    return pages;
}

} // namespace bw
