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
// its numbers; names and clubs share the rest (platformui/printfit.h). The
// rows' texts are measured with `rowWidth`, the headings with `textWidth`.
QList<int> columnsOf(const QList<StartNumberRow>& rows, const std::array<int, 4>& edges, const QString& headFont,
                     int headHeight, int rowHeight, int nameInset, int gap, const TextWidthFn& textWidth,
                     const TextWidthFn& rowWidth)
{
    const auto width = [&](const QString& font, int height, const QString& text) {
        return text.isEmpty() ? 0 : textWidth(PrintItem::textAt(0, 0, font, height, text));
    };
    const auto rowTextWidth = [&](const QString& text) {
        return text.isEmpty() ? 0 : rowWidth(PrintItem::textAt(0, 0, kRowFont, rowHeight, text));
    };
    // What a name or club needs set smaller.
    const auto smaller = [&](const QString& text) {
        return text.isEmpty() ? 0 : leastWholeRoom(PrintItem::textAt(0, 0, kRowFont, rowHeight, text), 1, rowWidth);
    };
    int number = 0;
    int name = 0;
    int club = 0;
    for (const StartNumberRow& row : rows) {
        number = std::max(number, rowTextWidth(QString::number(row.nummer)));
        name = std::max(name, rowTextWidth(row.name));
        club = std::max(club, rowTextWidth(row.verein));
    }
    const int numberHead = width(headFont, headHeight, QStringLiteral("Nr.")) + gap;
    const int nameHead = width(headFont, headHeight, QStringLiteral("Name")) + gap;
    const int clubHead = width(headFont, headHeight, QStringLiteral("Verein"));
    QList<TableColumn> columns{
        {edges[1] - edges[0], std::max(numberHead, number + gap), false, 0},
        {edges[2] - edges[1], std::max(nameHead, nameInset + name + gap), true, nameHead},
        {edges[3] - edges[2], std::max(clubHead, club), true, clubHead}};
    // What names and clubs need set smaller counts only where they do not
    // fit as they are: measured only then.
    const int room = edges[3] - edges[0];
    if (columns[0].need + columns[1].need + columns[2].need > room) {
        int smallName = 0;
        int smallClub = 0;
        for (const StartNumberRow& row : rows) {
            smallName = std::max(smallName, smaller(row.name));
            smallClub = std::max(smallClub, smaller(row.verein));
        }
        columns[1].smallest = nameInset + smallName + gap;
        columns[2].smallest = smallClub;
    }
    return columnWidths(columns, room);
}

} // namespace

StartNumberPreview layoutStartNumberPreview(const QList<StartNumberRow>& rows, const QString& turniername,
                                            int width, int viewportHeight, const TextWidthFn& textWidth,
                                            const TextWidthFn& rowWidth)
{
    StartNumberPreview preview;
    preview.width = width;
    // Tall enough for every row drawn, numbers of 0 and below included.
    preview.height = std::max(int(rows.size()) * StartNumberPreview::kRowHeight + StartNumberPreview::kFirstRowY + 20,
                              viewportHeight - 4);
    // The columns from every row: measured by the characters' advances, as
    // shaping thousands of names would cost more than showing the list; the
    // rows shown are fitted into them as measured.
    const QList<int> widths = columnsOf(rows, {30, 60, 270, std::max(270, width - 20)}, kTitleFont, 12, 10, 10,
                                        kColumnGap, textWidth, rowWidth);
    preview.nameX = 30 + widths[0];
    preview.clubX = preview.nameX + widths[1];
    preview.rows = rows;
    preview.textWidth = textWidth;
    // The list is as wide as the window: a long title ends where the rule does.
    preview.heading << fitText(PrintItem::textAt(30, 5, kTitleFont, 12, QStringLiteral("Rückennummern: ") + turniername),
                               std::max(1, width - 50), textWidth)
                    << PrintItem::textAt(30, 30, kTitleFont, 12, QStringLiteral("Nr."))
                    << PrintItem::textAt(preview.nameX, 30, kTitleFont, 12, QStringLiteral("Name"))
                    << PrintItem::textAt(preview.clubX, 30, kTitleFont, 12, QStringLiteral("Verein"))
                    << PrintItem::lineFrom(0, 50, width - 20, 50);
    return preview;
}

PrintPage StartNumberPreview::rowItems(int i) const
{
    const StartNumberRow& row = rows.at(i);
    const int y = kFirstRowY + i * kRowHeight;
    return {PrintItem::textAt(30, y, kRowFont, 10, QString::number(row.nummer)),
            fitText(PrintItem::textAt(nameX + 10, y, kRowFont, 10, row.name), clubX - kColumnGap - nameX - 10,
                    textWidth),
            fitText(PrintItem::textAt(clubX, y, kRowFont, 10, row.verein), std::max(1, width - 20 - clubX), textWidth)};
}

std::pair<int, int> StartNumberPreview::rowsIn(int top, int bottom) const
{
    const auto rowAt = [](int y) { return y < kFirstRowY ? -1 : (y - kFirstRowY) / kRowHeight; };
    const int count = int(rows.size());
    const int first = std::clamp(rowAt(top), 0, count);
    const int last = std::clamp(rowAt(bottom - 1) + 1, first, count);
    return {first, last};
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
                                        kTitleFont, titleHeight, rowHeight, 0, gap, textWidth, textWidth);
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
