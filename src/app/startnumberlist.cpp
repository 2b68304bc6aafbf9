#include "app/startnumberlist.h"

#include <algorithm>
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

} // namespace

StartNumberPreview layoutStartNumberPreview(const QList<StartNumberRow>& rows, const QString& turniername,
                                            int width, int viewportHeight)
{
    StartNumberPreview preview;
    // Tall enough for every row drawn, numbers of 0 and below included.
    preview.height = std::max(int(rows.size() + 1) * 20 + 60, viewportHeight - 4);
    PrintPage& items = preview.items;
    items << PrintItem::textAt(30, 5, kTitleFont, 12, QStringLiteral("Rückennummern: ") + turniername)
          << PrintItem::textAt(30, 30, kTitleFont, 12, QStringLiteral("Nr."))
          << PrintItem::textAt(60, 30, kTitleFont, 12, QStringLiteral("Name"))
          << PrintItem::textAt(270, 30, kTitleFont, 12, QStringLiteral("Verein"))
          << PrintItem::lineFrom(0, 50, width - 20, 50);
    int y = 60;
    for (const StartNumberRow& row : rows) {
        items << PrintItem::textAt(30, y, kRowFont, 10, QString::number(row.nummer))
              << PrintItem::textIn(70, y, 270 - 70 - kColumnGap, kRowFont, 10, row.name)
              << PrintItem::textIn(270, y, std::max(0, width - 20 - 270), kRowFont, 10, row.verein);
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
    const int nameX = x0 + rnd(s * 30);
    const int clubX = x0 + rnd(s * 200);
    const int titleHeight = rnd(s * 23);
    const int rowHeight = rnd(s * 20);

    // The right edge of the rule and the clubs: the page's less the left
    // margin, never past the printable area.
    const int right = std::min(page.widthMm * 10 - x0, page.areaWidth());
    const int depth = page.areaHeight();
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
        // A number too wide for its column is set smaller, so it never runs
        // into the name.
        const PrintItem number = PrintItem::textAt(x0, y, kRowFont, rowHeight, QString::number(row.nummer));
        const int numberHeight = heightToFit(number, nameX - x0 - rnd(s * kColumnGap / 2), textWidth);
        pages.last() << PrintItem::textAt(x0, y - (rowHeight - numberHeight), kRowFont, numberHeight, number.text)
                     << PrintItem::textIn(nameX, y, clubX - nameX - rnd(s * kColumnGap), kRowFont, rowHeight, row.name)
                     << PrintItem::textIn(clubX, y, std::max(1, right - clubX), kRowFont, rowHeight, row.verein);
        q += rnd(s * 40);
    }
    return pages;
}

} // namespace bw
