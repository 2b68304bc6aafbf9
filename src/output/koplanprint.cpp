#include "output/koplanprint.h"

#include "plans/bracketlayout.h"
#include "platformui/printfit.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace bw::koprint {

namespace {

const QString kArial = QStringLiteral("Arial");

// Sheet size of the estimates: DIN A4 in tenths of a millimetre.
constexpr int kA4Width = 2100;
constexpr int kA4Height = 2970;

int ceilDiv(int value, int step)
{
    return step > 0 && value > 0 ? (value + step - 1) / step : 0;
}

int digitValue(const QString& text, int index)
{
    return index < text.size() && text.at(index).isDigit() ? text.at(index).digitValue() : 0;
}

bool hasResult(const QString& ergebnis)
{
    return !ergebnis.isEmpty() && ergebnis != QLatin1String("0:0");
}

// The room kept between a text and the next one on its line: at least a
// quarter of the bracket's font, so the two never read as one.
int textGap(int fontHeight)
{
    return std::max(4, fontHeight / 4);
}

// Lays a plan out: positions are given as depths below the plan's top edge.
class PlanWriter {
public:
    PlanWriter(PlanPrint& plan, const TextWidthFn& textWidth, LayoutUse use)
        : m_plan(plan), m_textWidth(textWidth), m_fitNames(use == LayoutUse::Printout)
    {
    }

    void line(int x1, int depth1, int x2, int depth2) { m_plan.items.append(PrintItem::lineFrom(x1, -depth1, x2, -depth2)); }
    void text(int x, int depth, int height, const QString& text)
    {
        if (!text.isEmpty())
            m_plan.items.append(PrintItem::textAt(x, -depth, kArial, height, text));
    }
    // A text that ends before `end`, where the next text of its line may
    // start: set smaller, then shortened, where it is too long.
    void textBefore(int x, int depth, int height, const QString& text, int end)
    {
        if (!text.isEmpty())
            m_plan.items.append(fitText(PrintItem::textAt(x, -depth, kArial, height, text),
                                        end - textGap(height) - x, m_textWidth));
    }
    // An entrant's name (or its slot's placeholder) on a line ending at
    // `lineEnd`: it ends before the line does, where a result, a join or the
    // next round's text may follow on its line.
    void name(int x, int depth, int height, const QString& name, int lineEnd)
    {
        if (name.isEmpty())
            return;
        m_plan.names.append({m_plan.items.size(), lineEnd});
        if (m_fitNames)
            textBefore(x, depth, height, name, lineEnd);
        else
            text(x, depth, height, name);
    }
    int width(int height, const QString& text) const
    {
        return m_textWidth(PrintItem::textAt(0, 0, kArial, height, text));
    }

    // The tournament name and the plan's title centred on the plan's width.
    // A line wider than the plan starts at its left edge, so nothing lies left
    // of the first page; one wider than a page is set smaller to fit it.
    void header(const PlanHeader& header, int o, int oy, int pageWidth)
    {
        headerLine(header.tournament, 2 * o, oy + 50, pageWidth);
        headerLine(header.title, roundHalfEven(1.5 * o), oy + 50 + 3 * o, pageWidth);
    }

private:
    void headerLine(const QString& line, int height, int depth, int pageWidth)
    {
        int w = width(height, line);
        while (pageWidth > 0 && w > pageWidth && height > 1) {
            height = std::max(1, std::min(height - 1, int(qint64(height) * pageWidth / w)));
            w = width(height, line);
        }
        int left = std::max(0, m_plan.width / 2 - w / 2);
        // Not across a page edge: onto the page that holds most of it.
        const int edge = pageWidth > 0 ? (left / pageWidth + 1) * pageWidth : left + w;
        if (left + w > edge)
            left = edge - left >= left + w - edge ? edge - w : edge;
        text(left, depth, height, line);
    }

    PlanPrint& m_plan;
    const TextWidthFn& m_textWidth;
    bool m_fitNames;
};

} // namespace

SizePreset sizePreset(int size)
{
    switch (size) {
    case 0: return {200, 40, 20, 18, 25};
    case 1: return {300, 60, 30, 27, 37};
    case 3: return {600, 120, 60, 54, 75};
    case 4: return {800, 160, 80, 72, 100};
    default: return {400, 80, 40, 36, 50};
    }
}

KoBracket koBracket(int n)
{
    KoBracket bracket;
    if (n > 1) {
        bracket.r = 1;
        while ((1 << bracket.r) < n)
            ++bracket.r;
    }
    bracket.slotCount = 2 << bracket.r;
    return bracket;
}

SheetEstimate estimateSheets(const PlanFigures& figures, int size, Orientation orientation)
{
    const SizePreset p = sizePreset(size);
    SheetEstimate e;
    if (figures.kind == PlanKind::KnockOut) {
        const KoBracket b = koBracket(figures.n);
        e.width = (b.r + 2) * p.u + 100;
        e.height = (b.slotCount / 2) * 3 * p.l + 10 * p.o + p.l;
    } else {
        e.width = (figures.columns + 1) * p.u;
        e.height = (figures.rows + 1) * p.halfL + 10 * p.o;
    }
    const bool portrait = orientation == Orientation::Portrait;
    e.across = ceilDiv(e.width, portrait ? kA4Width : kA4Height);
    e.down = ceilDiv(e.height, portrait ? kA4Height : kA4Width);
    return e;
}

QString sizeEntryText(int size, const SheetEstimate& estimate)
{
    return QStringLiteral("Größe %1 (%2x%3) DIN A4 Seiten").arg(size).arg(estimate.across).arg(estimate.down);
}

QString resultWinner(const QString& ergebnis, const QString& spieler1, const QString& spieler2)
{
    if (!hasResult(ergebnis))
        return QString();
    return digitValue(ergebnis, 0) < digitValue(ergebnis, 2) ? spieler2 : spieler1;
}

PlanPrint koPlan(const QList<PlanMatchRow>& rows, const PlanHeader& header, int size, const PageMetrics& page,
                 const TextWidthFn& textWidth, LayoutUse use)
{
    const SizePreset p = sizePreset(size);
    const int s = size >= 0 && size <= 4 ? size : 2; // as the preset takes it
    const int u = p.u, l = p.l, o = p.o, t = p.t;
    const int h = 100 + page.leftOffsetMm;
    const int m = 10 * o + page.topOffsetMm;
    const KoBracket b = koBracket(plan::firstRoundMatches(rows));
    const int r = b.r;
    const int half = b.slotCount / 2;

    PlanPrint laidOut;
    laidOut.fontHeight = o;
    laidOut.width = (r + 2) * u + h;
    laidOut.height = half * 3 * l + m + l;
    PlanWriter out(laidOut, textWidth, use);
    out.header(header, o, page.topOffsetMm, page.areaWidth());
    // Column c holds the slots that the matches of round c + 1 feed; the last
    // one the phase's winner. A gap as wide as "10:10" before its texts leaves
    // room for a result.
    const int w = out.width(o, QStringLiteral("10:10"));

    // The records are taken one after the other as the bracket needs them.
    qsizetype next = 0;
    const PlanMatchRow* last = nullptr;
    auto take = [&]() -> const PlanMatchRow* {
        if (next >= rows.size())
            return nullptr;
        last = &rows[next++];
        return last;
    };

    for (int q = 0; q < half; ++q) {
        const int L = 3 * q;
        const int upper = m + L * l;
        const int lower = m + (L + 1) * l;
        out.line(h, upper, h + u, upper);
        out.line(h, lower, h + u, lower);
        out.line(h + u, upper, h + u, lower);
        const PlanMatchRow* row = take();
        if (!row)
            continue;
        out.name(h + 3, upper - t, o, row->spieler1, h + u);
        out.name(h + 3, lower - t, o, row->spieler2, h + u);
        // The result of a first round that is the final stands beside its
        // winner alone.
        if (hasResult(row->ergebnis) && r > 0)
            out.textBefore(h + u + 8 * s, upper + l / 2 + 4 * s - t, o, row->ergebnis, h + u + w + 3 * s);
    }

    int Lc = 1;
    for (int c = 0; c <= r; ++c) {
        const int E = half >> c;
        const int O = (3 * l) << c;
        const int mc = m + (l / 2) * Lc;
        const int x = h + (c + 1) * u;
        for (int e = 0; e < E; ++e) {
            const int D = mc + e * O;
            const int lineEnd = h + (c + 2) * u;
            out.line(x + w, D, lineEnd, D);
            if (c > 0)
                out.line(x, D - O / 4, x, D + O / 4);
            const int textX = x + w + 3 * s;
            const int textDepth = D - l / 2 - 10;
            if (c == r) {
                if (!last)
                    break;
                if (hasResult(last->ergebnis)) {
                    out.name(textX, textDepth, o, resultWinner(last->ergebnis, last->spieler1, last->spieler2), lineEnd);
                    out.textBefore(x + 3 * s + 8, textDepth, o, last->ergebnis, textX);
                } else {
                    out.name(textX, textDepth, o, QStringLiteral("Sieger Spiel %1").arg(last->spielnummer), lineEnd);
                }
                break;
            }
            const PlanMatchRow* row = next < rows.size() ? &rows[next] : nullptr;
            if (!row)
                continue;
            if (e % 2 == 0) {
                out.name(textX, textDepth, o, row->spieler1, lineEnd);
            } else {
                out.name(textX, textDepth, o, row->spieler2, lineEnd);
                take();
            }
        }
        Lc = 2 * Lc + 2;
    }
    return laidOut;
}

PlanPrint doubleKoPlan(const DoubleKoPlan& block, const QList<PlanMatchRow>& classMatches, int offset,
                       const PlanHeader& header, int size, const PageMetrics& page, const TextWidthFn& textWidth,
                       LayoutUse use)
{
    const SizePreset p = sizePreset(size);
    const int u = p.u, rh = p.halfL, o = p.o, t = p.t;
    const int h = 100 + page.leftOffsetMm;
    const int m = 10 * o + page.topOffsetMm;

    PlanPrint laidOut;
    laidOut.fontHeight = o;
    laidOut.width = (block.columns + 1) * u;
    laidOut.height = (block.rows + 1) * rh + m;
    PlanWriter out(laidOut, textWidth, use);
    out.header(header, o, page.topOffsetMm, page.areaWidth());

    QHash<int, const PlanMatchRow*> byNumber;
    for (const PlanMatchRow& match : classMatches)
        byNumber.insert(match.spielnummer, &match);
    const int w = out.width(o, QStringLiteral("10:10"));
    const int zero = out.width(o, QStringLiteral("0"));

    for (const DoubleKoLine& line : block.lines) {
        const int d = line.f6 * w;
        const int x1 = h + line.f6 * u + d;
        const int x2 = h + line.f7 * u + d;
        const int y8 = m + line.f8 * rh;
        const int y9 = m + line.f9 * rh;
        if (line.isLabel()) {
            out.line(x1, y8, x2, y8);
            out.name(x1 + 3, y8 - t, o,
                     (line.slot1IsWinner() ? QStringLiteral("Sieger Spiel %1") : QStringLiteral("Verlierer Spiel %1"))
                         .arg(line.f1 + offset),
                     x2);
            continue;
        }
        out.line(x1, y8, x2, y8);
        out.line(x1, y9, x2, y9);
        out.line(x2, y8, x2, y9);
        const PlanMatchRow* row = byNumber.value(line.f0 + offset);
        if (!row)
            continue;
        out.name(x1 + 3, y8 - t, o, row->spieler1, x2);
        out.name(x1 + 3, y9 - t, o, row->spieler2, x2);
        // In the gap before the next column's texts.
        if (hasResult(row->ergebnis))
            out.textBefore(x2 + zero, (y8 + y9 - t) / 2, o, row->ergebnis, h + line.f7 * (u + w) + 3);
    }
    return laidOut;
}

QSize tileSize(const PageMetrics& page)
{
    return QSize(page.areaWidth(), page.areaHeight());
}

namespace {

// An item's box in plan coordinates (x to the right, depth downwards).
struct Box {
    int left, top, right, bottom;
};

Box boxOf(const PrintItem& item, const TextWidthFn& textWidth)
{
    if (item.kind == PrintItem::Kind::Text) {
        const int width = item.width > 0 ? std::min(item.width, textWidth(item)) : textWidth(item);
        return {item.x, -item.y, item.x + width, -item.y + item.height};
    }
    // From (x, y) to the opposite point (x2, y2).
    return {std::min(item.x, item.x2), -std::max(item.y, item.y2), std::max(item.x, item.x2),
            -std::min(item.y, item.y2)};
}

struct Grid {
    int across = 0;
    int down = 0;
};

// Which of the plan's items are names.
QList<bool> nameItems(const PlanPrint& plan)
{
    QList<bool> isName(plan.items.size(), false);
    for (const PlanPrint::Name& name : plan.names)
        if (name.item >= 0 && name.item < isName.size())
            isName[name.item] = true;
    return isName;
}

// The tiles that cover what the plan draws: its lines, results and header, and
// its names as far as they start; nothing beyond, so no row or column of pages
// holds nothing.
Grid gridOf(const PlanPrint& plan, QSize tile, const QList<Box>& boxes)
{
    const QList<bool> isName = nameItems(plan);
    int right = 0;
    int bottom = 0;
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        const Box& box = boxes[k];
        const bool name = isName[k];
        right = std::max(right, name ? box.left + 1 : box.right);
        bottom = std::max(bottom, box.bottom);
    }
    return {std::max(1, ceilDiv(right, tile.width())), std::max(1, ceilDiv(bottom, tile.height()))};
}

// Each item's box; a text that `unmeasured` marks is taken as wide as nothing.
QList<Box> boxesOf(const PlanPrint& plan, const TextWidthFn& textWidth, const QList<bool>& unmeasured = {})
{
    QList<Box> boxes;
    boxes.reserve(plan.items.size());
    for (qsizetype k = 0; k < plan.items.size(); ++k) {
        const PrintItem& item = plan.items[k];
        if (k < unmeasured.size() && unmeasured[k])
            boxes.append({item.x, -item.y, item.x, -item.y + item.height});
        else
            boxes.append(boxOf(item, textWidth));
    }
    return boxes;
}

} // namespace

SheetEstimate sheetsOf(const PlanPrint& plan, QSize tile, const TextWidthFn& textWidth)
{
    if (tile.width() <= 0 || tile.height() <= 0)
        return {plan.width, plan.height, 0, 0};
    // The grid counts a name by its start alone, so names are not measured:
    // most of a plan's texts are names, and the print dialog estimates every size.
    const Grid grid = gridOf(plan, tile, boxesOf(plan, textWidth, nameItems(plan)));
    return {plan.width, plan.height, grid.across, grid.down};
}

QList<PrintPage> tilePages(const PlanPrint& plan, QSize tile, const TextWidthFn& textWidth)
{
    const int tw = tile.width();
    const int th = tile.height();
    if (tw <= 0 || th <= 0)
        return {};

    QList<Box> boxes = boxesOf(plan, textWidth);
    const Grid grid = gridOf(plan, tile, boxes);
    const int cx = grid.across;
    const int cy = grid.down;
    const int rightEdge = cx * tw;

    // A name ends at the first page edge at or after its line's end (and its
    // own start): what reaches further is shortened with "…".
    QList<int> nameEnd(boxes.size(), rightEdge);
    QList<bool> isName(boxes.size(), false);
    for (const PlanPrint::Name& name : plan.names) {
        if (name.item < 0 || name.item >= boxes.size())
            continue;
        isName[name.item] = true;
        const int left = std::max(0, boxes[name.item].left);
        const int end = std::max(left / tw + 1, ceilDiv(name.lineEnd, tw)) * tw;
        nameEnd[name.item] = std::min(rightEdge, end);
    }

    // Tile i spans [i tw, (i + 1) tw].
    auto firstTile = [](int from, int step, int count) {
        return std::clamp(from <= 0 ? 0 : ceilDiv(from, step) - 1, 0, count - 1);
    };
    auto lastTile = [](int to, int step, int count) { return std::clamp(to < 0 ? 0 : to / step, 0, count - 1); };

    QList<PrintItem> items = plan.items;
    const auto isText = [&](qsizetype k) { return items[k].kind == PrintItem::Kind::Text; };
    // Whether a box lies over a text other than `self` for which `counts` holds.
    const auto liesOver = [&](const Box& b, qsizetype self, const std::function<bool(qsizetype)>& counts) {
        for (qsizetype j = 0; j < items.size(); ++j) {
            const Box& o = boxes[j];
            if (j != self && isText(j) && o.left < b.right && b.left < o.right && o.top < b.bottom &&
                b.top < o.bottom && counts(j))
                return true;
        }
        return false;
    };
    const auto anyText = [](qsizetype) { return true; };
    // Moves text k by the first of the shifts that leaves it over no other
    // text, else by the first.
    const auto moveBy = [&](qsizetype k, std::initializer_list<QPoint> shifts,
                            const std::function<bool(qsizetype)>& counts) {
        const Box& from = boxes[k];
        QPoint chosen = *shifts.begin();
        for (const QPoint& shift : shifts) {
            const Box to{from.left + shift.x(), from.top + shift.y(), from.right + shift.x(), from.bottom + shift.y()};
            if (!liesOver(to, k, counts)) {
                chosen = shift;
                break;
            }
        }
        boxes[k] = {from.left + chosen.x(), from.top + chosen.y(), from.right + chosen.x(), from.bottom + chosen.y()};
        items[k].x += chosen.x();
        items[k].y -= chosen.y();
    };
    // A text drawn on a printer may come out a little wider than measured.
    const auto slackOf = [&](qsizetype k) { return 10 + (boxes[k].right - boxes[k].left) / 20; };

    // A text is never cut by a page's foot: one across it goes whole onto the
    // row of pages that holds most of it, or onto the other where that one
    // would put it over another text.
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Box& box = boxes[k];
        if (!isText(k) || box.top < 0)
            continue;
        const int foot = (box.top / th + 1) * th;
        if (box.bottom <= foot)
            continue;
        const QPoint up(0, foot - box.bottom);
        const QPoint down(0, foot - box.top);
        if (down.y() < -up.y())
            moveBy(k, {down, up}, anyText);
        else
            moveBy(k, {up, down}, anyText);
    }
    // Nor is a result cut by a page's side (a name runs on along its line): it
    // goes whole onto the column of pages that holds most of it, with room for
    // a wider print before the side, and on no other page; onto the other
    // where that one would put it over the start of another text (a name it
    // would end on is shortened below).
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Box& box = boxes[k];
        if (!isText(k) || isName[k] || box.left < 0)
            continue;
        const int tileLeft = box.left / tw * tw;
        const int side = tileLeft + tw;
        const int slack = slackOf(k);
        if (box.right + slack <= side || side >= rightEdge)
            continue;
        const int before = side - box.left;
        const int after = box.right + slack - side;
        const QPoint left(-std::min(after, box.left - tileLeft), 0);
        const QPoint right(before, 0);
        const auto startsWithin = [&](qsizetype j) { return !isName[j] || boxes[j].left >= boxes[k].left; };
        if (before >= after)
            moveBy(k, {left, right}, startsWithin);
        else
            moveBy(k, {right, left}, startsWithin);
    }
    // A name ends before the next text that shares its line, and at the page
    // edge after its line's end: what reaches further is shortened with "…".
    // The texts by their left edges, so a name looks only at those starting
    // along it.
    QList<qsizetype> byLeft;
    for (qsizetype k = 0; k < items.size(); ++k)
        if (isText(k))
            byLeft.append(k);
    std::sort(byLeft.begin(), byLeft.end(), [&](qsizetype a, qsizetype b) { return boxes[a].left < boxes[b].left; });
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (!isText(k) || !isName[k])
            continue;
        Box& box = boxes[k];
        int end = nameEnd[k];
        const int gap = textGap(items[k].height);
        auto j = std::upper_bound(byLeft.begin(), byLeft.end(), box.left,
                                  [&](int left, qsizetype other) { return left < boxes[other].left; });
        for (; j != byLeft.end() && boxes[*j].left < box.right + gap; ++j) {
            const Box& o = boxes[*j];
            if (o.top < box.bottom && box.top < o.bottom)
                end = std::min(end, o.left - gap);
        }
        if (box.right > end) {
            items[k].width = std::max(1, end - items[k].x);
            box.right = items[k].x + items[k].width;
        }
    }

    QList<PrintPage> pages(qsizetype(cx) * cy);
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Box& box = boxes[k];
        const PrintItem& item = items[k];
        // A name running on also goes on the page its end may reach.
        const int reach = isText(k) && isName[k] ? std::min(nameEnd[k], box.right + slackOf(k)) : box.right;
        // A line on a tile's edge shows on both pages, a text only on the page
        // it lies on.
        const int edge = isText(k) ? 1 : 0;
        const int firstRow = firstTile(box.top + edge, th, cy);
        const int lastRow = lastTile(std::max(box.top, box.bottom - edge), th, cy);
        const int firstColumn = firstTile(box.left + edge, tw, cx);
        const int lastColumn = lastTile(std::max(box.left, reach - edge), tw, cx);
        for (int j = firstRow; j <= lastRow; ++j) {
            for (int i = firstColumn; i <= lastColumn; ++i) {
                PrintItem moved = item;
                moved.x -= i * tw;
                moved.y += j * th;
                if (item.kind != PrintItem::Kind::Text) {
                    moved.x2 -= i * tw;
                    moved.y2 += j * th;
                }
                pages[qsizetype(j) * cx + i].append(moved);
            }
        }
    }
    // A sheet the bracket leaves blank (beside the later rounds of a tall one),
    // or touches only along its edges, still belongs to the sheets laid side
    // by side: it tells its place.
    for (qsizetype k = 0; k < pages.size(); ++k) {
        const bool shows = std::any_of(pages[k].begin(), pages[k].end(), [&](const PrintItem& item) {
            const Box b = boxOf(item, textWidth);
            return b.right > 0 && b.left < tw && b.bottom > 0 && b.top < th;
        });
        if (!shows) {
            // Set smaller on a sheet narrower than it, with room for a wider print.
            PrintItem mark = sheetMark(int(k % cx), int(k / cx), cx, cy, plan.fontHeight);
            mark.height = heightToFit(mark, std::max(1, tw - 10 - tw / 20), textWidth);
            pages[k].append(mark);
        }
    }
    return pages;
}

PrintItem sheetMark(int column, int row, int across, int down, int height)
{
    return PrintItem::textAt(0, 0, kArial, height,
                             QStringLiteral("Blatt %1 von %2: Spalte %3, Reihe %4")
                                 .arg(row * across + column + 1)
                                 .arg(across * down)
                                 .arg(column + 1)
                                 .arg(row + 1));
}

} // namespace bw::koprint
