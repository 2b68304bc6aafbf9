#include "output/koplanprint.h"

#include "plans/bracketlayout.h"
#include "platformui/printfit.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>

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
        m_plan.names.append({m_plan.items.size(), lineEnd, PrintItem::textAt(x, -depth, kArial, height, name)});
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

// An item's box in plan coordinates (x to the right, depth downwards); a
// line's is as thin as the line.
struct Box {
    int left, top, right, bottom;
    Box moved(QPoint by) const { return {left + by.x(), top + by.y(), right + by.x(), bottom + by.y()}; }
    int width() const { return right - left; }
};

// Whether two boxes share more than an edge: a rule lying across a text
// shares its inside, one along its edge does not.
bool overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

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

// The tile of `step` that holds `at` (tile i spans [i step, (i + 1) step));
// what lies before the first one counts to it.
int tileAt(int at, int step)
{
    return at <= 0 ? 0 : at / step;
}

// The room a text of this width keeps before a page's side: drawn on a
// printer it may come out a little wider than measured.
int printerSlack(int width)
{
    return 10 + width / 20;
}

// Where a name moved onto the sheet beside starts: as far after the side as
// a name starts after the start of its line.
constexpr int kNameInset = 3;

// A plan cut into page tiles. Its texts are first moved so no page's side or
// foot cuts one and no result lies on a rule; the grid of sheets then covers
// what the plan draws, each thing counted on the sheet that holds it as its
// own: a text where it starts (every text lies whole on one sheet), a line
// where it starts and where it passes through. The end of a line reaching
// onto a sheet is no reason for that sheet.
class Tiling {
    // Two ways to move a text, the one tried first first.
    using Shifts = std::array<QPoint, 2>;

public:
    // With `measureNames` false the names are not measured but taken one unit
    // wide where they start; only those whose line crosses a sheet's side are
    // measured, fitted to their lines as the printout fits them, since where
    // they start depends on their width.
    Tiling(const PlanPrint& plan, QSize tile, const TextWidthFn& textWidth, bool measureNames)
        : items(plan.items), tw(tile.width()), th(tile.height()), m_plan(plan), m_textWidth(textWidth),
          m_name(items.size(), -1), m_measured(items.size(), true)
    {
        for (qsizetype n = 0; n < plan.names.size(); ++n) {
            const qsizetype item = plan.names[n].item;
            if (item >= 0 && item < items.size() && items[item].kind == PrintItem::Kind::Text)
                m_name[item] = n;
        }
        boxes.reserve(items.size());
        for (qsizetype k = 0; k < items.size(); ++k) {
            const PrintItem& item = items[k];
            if (isName(k) && !measureNames) {
                // One unit wide: a name meets the names starting where it does.
                boxes.append({item.x, -item.y, item.x + 1, -item.y + item.height});
                m_measured[k] = false;
            } else {
                boxes.append(boxOf(item, textWidth));
            }
        }
        m_laidOut = boxes;
    }

    bool isText(qsizetype k) const { return items[k].kind == PrintItem::Kind::Text; }
    bool isName(qsizetype k) const { return m_name[k] >= 0; }

    // A name is never cut by a sheet's side. One that would be goes onto the
    // sheet beside, starting where its line comes onto it, where that shows
    // more of it (whole, else larger, else more of it), and is otherwise
    // fitted before the side; either way it ends before its line does.
    void keepNamesOnSheets()
    {
        for (qsizetype k = 0; k < items.size(); ++k) {
            if (!isName(k))
                continue;
            const PrintItem& written = whole(k);
            const int side = (tileAt(written.x, tw) + 1) * tw;
            const int lineEnd = m_plan.names[m_name[k]].lineEnd;
            const int gap = textGap(written.height);
            if (!m_measured[k]) {
                // A name ends before its line does: one whose line ends on
                // its sheet is no concern of the sides.
                if (lineEnd - gap <= side)
                    continue;
                boxes[k] = nameBox(k);
                m_measured[k] = true;
            }
            if (boxes[k].right <= side)
                continue;
            PrintItem chosen = fitText(written, side - written.x, m_textWidth);
            const int start = side + kNameInset;
            const int end = std::min(lineEnd - gap, side + tw);
            if (end > start) {
                PrintItem moved = written;
                moved.x = start;
                moved = fitText(moved, end - start, m_textWidth);
                const auto shown = [&](const PrintItem& item) {
                    return std::tuple(item.text == written.text, item.height, item.text.size());
                };
                if (shown(moved) > shown(chosen))
                    chosen = moved;
            }
            items[k] = chosen;
            boxes[k] = boxOf(chosen, m_textWidth);
        }
    }

    // A text is never cut by a page's foot: one across it goes whole onto the
    // row of pages that holds most of it, or onto the other where that one
    // would put it over another text or a rule (a name onto its own line); a
    // result goes to the free place nearest to it where neither way is clear.
    void moveOffFeet()
    {
        for (qsizetype k = 0; k < items.size(); ++k) {
            const Box& box = boxes[k];
            if (!isText(k) || box.top < 0)
                continue;
            const int foot = (box.top / th + 1) * th;
            if (box.bottom <= foot)
                continue;
            const QPoint up(0, foot - box.bottom);
            const QPoint down(0, foot - box.top);
            const auto anyText = [](qsizetype) { return true; };
            const Shifts shifts = down.y() < -up.y() ? Shifts{down, up} : Shifts{up, down};
            if (!moveBy(k, shifts, anyText) && (isName(k) || !placeNear(k)))
                shiftBy(k, shifts[0]);
        }
    }

    // Nor is a result cut by a page's side: it goes whole onto the column of
    // pages that holds most of it, with room for a wider print before the
    // side, and on no other page; onto the other where that one would put it
    // over a rule or the start of another text (a name it would end on is
    // shortened later); where either would, to the free place nearest to it.
    void moveOffSides()
    {
        for (qsizetype k = 0; k < items.size(); ++k) {
            const Box& box = boxes[k];
            if (!isText(k) || isName(k) || box.left < 0)
                continue;
            const int tileLeft = box.left / tw * tw;
            const int side = tileLeft + tw;
            if (box.right + printerSlack(box.width()) <= side)
                continue;
            const int before = side - box.left;
            const int after = box.right + printerSlack(box.width()) - side;
            const QPoint left(-std::min(after, box.left - tileLeft), 0);
            const QPoint right(before, 0);
            const auto startsWithin = [&](qsizetype j) { return !isName(j) || boxes[j].left >= boxes[k].left; };
            const bool leftFirst = before >= after;
            const Shifts shifts = leftFirst ? Shifts{left, right} : Shifts{right, left};
            if (moveBy(k, shifts, startsWithin) || placeNear(k))
                continue;
            // Clear of nothing either way: whole, where most of it was.
            shiftBy(k, shifts[0]);
        }
    }

    // The columns and rows of sheets that hold what the plan draws, each
    // thing counted where it is its sheet's own. Taken from the lines, the
    // texts' feet as laid out, the results as moved off the sides and the
    // names' starts as kept on their sheets, so it is the same whether the
    // names were measured or not.
    QSize grid() const
    {
        int right = 0;
        int bottom = 0;
        for (qsizetype k = 0; k < items.size(); ++k) {
            const Box& box = m_laidOut[k];
            if (!isText(k)) {
                right = std::max(right, tileAt(box.left, tw));
                bottom = std::max(bottom, tileAt(box.top, th));
                continue;
            }
            // A text's foot stays on its row of pages when it is moved, and
            // its rule lies below it.
            bottom = std::max(bottom, tileAt(box.bottom - 1, th));
            right = std::max(right, isName(k) ? tileAt(boxes[k].left, tw) : tileAt(boxes[k].right - 1, tw));
        }
        return {right + 1, bottom + 1};
    }

    QList<PrintItem> items;
    QList<Box> boxes;
    const int tw;
    const int th;

private:
    // Whether a box lies over a rule or over a text other than `self` for
    // which `counts` holds.
    bool liesOver(const Box& b, qsizetype self, const std::function<bool(qsizetype)>& counts) const
    {
        for (qsizetype j = 0; j < items.size(); ++j)
            if (j != self && overlap(boxes[j], b) && (!isText(j) || counts(j)))
                return true;
        return false;
    }

    // Moves text k by the first of the shifts that leaves it over nothing it
    // must keep clear of; whether there was one.
    bool moveBy(qsizetype k, const Shifts& shifts, const std::function<bool(qsizetype)>& counts)
    {
        for (const QPoint& shift : shifts) {
            if (!liesOver(boxes[k].moved(shift), k, counts)) {
                shiftBy(k, shift);
                return true;
            }
        }
        return false;
    }

    void shiftBy(qsizetype k, QPoint shift)
    {
        boxes[k] = boxes[k].moved(shift);
        items[k].x += shift.x();
        items[k].y -= shift.y();
    }

    // Result k, which a page's foot or side cuts and which neither whole
    // move clears, goes to the free place nearest to it, whole on one of the
    // pages it touches: on its line or a little above or below it, a text's
    // gap from every rule and text (half of it above and below), with room
    // for a wider print before the page's side; set smaller where no place
    // near it holds it at its height. Whether it found one.
    bool placeNear(qsizetype k)
    {
        const PrintItem own = items[k];
        const Box box = boxes[k];
        const int gap = textGap(own.height);
        const int gapDown = std::max(2, gap / 2);
        const int ownWidth = box.width();
        const int ownHeight = box.bottom - box.top;
        // Searched within three of its widths and heights about it.
        const Box window{box.left - 3 * ownWidth, box.top - 3 * ownHeight, box.right + 3 * ownWidth,
                         box.bottom + 3 * ownHeight};
        QList<Box> near;
        for (qsizetype j = 0; j < items.size(); ++j) {
            // A rule as the line it is.
            const Box& o = boxes[j];
            const Box thick{o.left, o.top, std::max(o.right, o.left + 1), std::max(o.bottom, o.top + 1)};
            if (j != k && overlap(thick, window))
                near.append(thick);
        }
        for (int height = own.height; height >= smallestTextHeight(own.height); --height) {
            PrintItem probe = own;
            probe.x = 0;
            probe.height = height;
            const int width = boxOf(probe, m_textWidth).right;
            const int ownTop = box.bottom - height;
            std::optional<QPoint> best;
            int bestScore = 0;
            for (int c = tileAt(box.left, tw); c <= tileAt(box.right - 1, tw); ++c) {
                for (int r = tileAt(box.top, th); r <= tileAt(box.bottom - 1, th); ++r) {
                    const int xFrom = std::max(c * tw, window.left);
                    const int xTo = std::min((c + 1) * tw - printerSlack(width) - width, window.right - width);
                    const int yFrom = std::max(r * th, window.top);
                    const int yTo = std::min((r + 1) * th - height, window.bottom - height);
                    if (xFrom > xTo || yFrom > yTo)
                        continue;
                    QList<int> tops{ownTop};
                    for (const Box& o : near)
                        tops << o.bottom + gapDown << o.top - gapDown - height;
                    for (const int top : tops) {
                        if (top < yFrom || top > yTo)
                            continue;
                        // Where its left edge may not be: beside each thing on its band.
                        QList<std::pair<int, int>> barred;
                        for (const Box& o : near)
                            if (o.top < top + height + gapDown && top < o.bottom + gapDown)
                                barred.append({o.left - gap - width, o.right + gap});
                        const auto free = [&](int x) {
                            return std::none_of(barred.begin(), barred.end(),
                                                [&](const auto& b) { return b.first < x && x < b.second; });
                        };
                        QList<int> lefts{std::clamp(box.left, xFrom, xTo), xFrom, xTo};
                        for (const auto& [from, to] : barred)
                            lefts << from << to;
                        for (const int x : lefts) {
                            if (x < xFrom || x > xTo || !free(x))
                                continue;
                            const int score = std::abs(x - box.left) + 2 * std::abs(top - ownTop);
                            if (!best || score < bestScore) {
                                best = QPoint(x, top);
                                bestScore = score;
                            }
                        }
                    }
                }
            }
            if (best) {
                PrintItem placed = own;
                placed.height = height;
                placed.x = best->x();
                placed.y = -best->y();
                items[k] = placed;
                boxes[k] = {best->x(), best->y(), best->x() + width, best->y() + height};
                return true;
            }
        }
        return false;
    }

    // Name k as written on its line, before it was fitted to it.
    const PrintItem& whole(qsizetype k) const { return m_plan.names[m_name[k]].whole; }

    // The box of name k as the printout lays it out on its line.
    Box nameBox(qsizetype k) const
    {
        if (m_measured[k])
            return m_laidOut[k];
        const PrintItem& item = m_plan.items[k];
        const int lineEnd = m_plan.names[m_name[k]].lineEnd;
        return boxOf(fitText(item, lineEnd - textGap(item.height) - item.x, m_textWidth), m_textWidth);
    }

    const PlanPrint& m_plan;
    const TextWidthFn& m_textWidth;
    QList<qsizetype> m_name; // per item: its entry in the plan's names, -1 for none
    QList<bool> m_measured;
    QList<Box> m_laidOut; // as the layout gives them, before any text moves
};

// The first place from the top of a page, and on its row from the left, where
// a box of `size` lies over none of the boxes kept clear of, within the tile
// and with room for a wider print before its right side; none where there is
// none.
std::optional<QPoint> freePlace(const QList<Box>& keepouts, QSize size, QSize tile)
{
    const int maxLeft = tile.width() - size.width() - printerSlack(size.width());
    const int maxTop = tile.height() - size.height();
    if (maxLeft < 0 || maxTop < 0)
        return std::nullopt;
    // The highest places are at the top edge and just below a box kept
    // clear of; the foot of the sheet is the last.
    QList<int> tops{0, maxTop};
    for (const Box& k : keepouts)
        if (k.bottom > 0 && k.bottom <= maxTop)
            tops.append(k.bottom);
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    QList<std::pair<int, int>> blocked;
    for (const int top : tops) {
        // What stands in the way on this band, by its left edge.
        blocked.clear();
        for (const Box& k : keepouts)
            if (k.top < top + size.height() && top < k.bottom)
                blocked.append({k.left, k.right});
        std::sort(blocked.begin(), blocked.end());
        int left = 0;
        for (const auto& [from, to] : blocked) {
            if (from >= left + size.width())
                break;
            left = std::max(left, to);
        }
        if (left <= maxLeft)
            return QPoint(left, top);
    }
    return std::nullopt;
}

// A sheet gets its mark where it reads as nothing but the sheet's mark: on
// a line that no text of the sheet shares, a clear line (its own height)
// from every text, over no rule. In the bracket's font, or smaller where the
// sheet has no room for that; failing that only on a line no text shares;
// failing that as near to the texts as the plan sets them, a quarter of its
// font; at its top-left corner where it has none at all.
void addSheetMark(PrintPage& page, PrintItem mark, QSize tile, const TextWidthFn& textWidth)
{
    QList<Box> texts;
    QList<Box> rules;
    for (const PrintItem& item : page) {
        const Box box = boxOf(item, textWidth);
        if (item.kind == PrintItem::Kind::Text)
            texts.append(box);
        else
            rules.append({box.left, box.top, std::max(box.right, box.left + 1), std::max(box.bottom, box.top + 1)});
    }
    const int gap = textGap(mark.height);
    // On a sheet narrower than it, smaller from the start.
    mark.height = heightToFit(mark, std::max(1, tile.width() - printerSlack(tile.width())), textWidth);
    const int smallest = std::min(mark.height, kSmallestReadableHeight);
    enum class Keep { ClearLine, OwnLine, Gap };
    for (const Keep keep : {Keep::ClearLine, Keep::OwnLine, Keep::Gap}) {
        for (int height = mark.height;; height = std::max(smallest, std::min(height - 1, (height + smallest) / 2))) {
            QList<Box> keepouts;
            keepouts.reserve(2 * texts.size() + rules.size());
            for (const Box& r : rules)
                keepouts.append({r.left - gap, r.top - gap, r.right + gap, r.bottom + gap});
            for (const Box& b : texts) {
                if (keep == Keep::Gap) {
                    keepouts.append({b.left - gap, b.top - gap, b.right + gap, b.bottom + gap});
                    continue;
                }
                // Its line, across the whole sheet.
                keepouts.append({std::numeric_limits<int>::min() / 2, b.top - gap, std::numeric_limits<int>::max() / 2,
                                 b.bottom + gap});
                if (keep == Keep::ClearLine)
                    keepouts.append({b.left - height, b.top - height, b.right + height, b.bottom + height});
            }
            PrintItem probe = mark;
            probe.height = height;
            if (const std::optional<QPoint> at = freePlace(keepouts, QSize(textWidth(probe), height), tile)) {
                probe.x = at->x();
                probe.y = -at->y();
                page.append(probe);
                return;
            }
            if (height == smallest)
                break;
        }
    }
    page.append(mark);
}

} // namespace

SheetEstimate sheetsOf(const PlanPrint& plan, QSize tile, const TextWidthFn& textWidth)
{
    if (tile.width() <= 0 || tile.height() <= 0)
        return {plan.width, plan.height, 0, 0};
    // Most of a plan's texts are names, and the print dialog estimates every
    // size: they are measured only where the count depends on their width.
    Tiling tiling(plan, tile, textWidth, false);
    tiling.keepNamesOnSheets();
    tiling.moveOffSides();
    const QSize grid = tiling.grid();
    return {plan.width, plan.height, grid.width(), grid.height()};
}

QList<PrintPage> tilePages(const PlanPrint& plan, QSize tile, const TextWidthFn& textWidth)
{
    const int tw = tile.width();
    const int th = tile.height();
    if (tw <= 0 || th <= 0)
        return {};

    Tiling tiling(plan, tile, textWidth, true);
    tiling.keepNamesOnSheets();
    tiling.moveOffFeet();
    tiling.moveOffSides();
    const QSize grid = tiling.grid();
    const int cx = grid.width();
    const int cy = grid.height();
    QList<PrintItem>& items = tiling.items;
    QList<Box>& boxes = tiling.boxes;
    const auto isText = [&](qsizetype k) { return tiling.isText(k); };
    const auto isName = [&](qsizetype k) { return tiling.isName(k); };

    // Which sheets of the grid hold something of their own and are printed.
    QList<bool> printed(qsizetype(cx) * cy, false);
    const auto own = [&](int i, int j) {
        printed[qsizetype(std::clamp(j, 0, cy - 1)) * cx + std::clamp(i, 0, cx - 1)] = true;
    };
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Box& box = boxes[k];
        const int i = tileAt(box.left, tw);
        const int j = tileAt(box.top, th);
        own(i, j);
        if (isText(k))
            continue;
        // A line passing through a sheet is part of it; its end on the
        // sheet it reaches last is not.
        const int lastColumn = tileAt(box.right - 1, tw);
        const int lastRow = tileAt(box.bottom - 1, th);
        for (int c = i + 1; c < lastColumn; ++c)
            own(c, j);
        for (int r = j + 1; r < lastRow; ++r)
            own(i, r);
    }
    const auto isPrinted = [&](int i, int j) {
        return i >= 0 && i < cx && j >= 0 && j < cy && printed[qsizetype(j) * cx + i];
    };

    // A name ends before the next text that shares its line, and at its
    // sheet's side, also where a printer draws it a little wider than
    // measured. The texts by their left edges, so a name looks only at those
    // starting along it.
    QList<qsizetype> byLeft;
    for (qsizetype k = 0; k < items.size(); ++k)
        if (isText(k))
            byLeft.append(k);
    std::sort(byLeft.begin(), byLeft.end(), [&](qsizetype a, qsizetype b) { return boxes[a].left < boxes[b].left; });
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (!isText(k) || !isName(k))
            continue;
        Box& box = boxes[k];
        const int side = (tileAt(box.left, tw) + 1) * tw;
        int end = side;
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
        } else if (box.right + printerSlack(box.width()) > side &&
                   (items[k].width <= 0 || items[k].x + items[k].width > side)) {
            items[k].width = side - items[k].x;
        }
    }

    // Tile i spans [i tw, (i + 1) tw].
    auto firstTile = [](int from, int step, int count) {
        return std::clamp(from <= 0 ? 0 : ceilDiv(from, step) - 1, 0, count - 1);
    };
    auto lastTile = [](int to, int step, int count) { return std::clamp(to < 0 ? 0 : to / step, 0, count - 1); };
    QList<PrintPage> sheets(qsizetype(cx) * cy);
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Box& box = boxes[k];
        const PrintItem& item = items[k];
        // A line on a tile's edge shows on both pages, a text only on the page
        // it lies on.
        const int edge = isText(k) ? 1 : 0;
        const int firstRow = firstTile(box.top + edge, th, cy);
        const int lastRow = lastTile(std::max(box.top, box.bottom - edge), th, cy);
        const int firstColumn = firstTile(box.left + edge, tw, cx);
        const int lastColumn = lastTile(std::max(box.left, box.right - edge), tw, cx);
        for (int j = firstRow; j <= lastRow; ++j) {
            for (int i = firstColumn; i <= lastColumn; ++i) {
                if (!isPrinted(i, j))
                    continue;
                PrintItem moved = item;
                moved.x -= i * tw;
                moved.y += j * th;
                if (item.kind != PrintItem::Kind::Text) {
                    moved.x2 -= i * tw;
                    moved.y2 += j * th;
                }
                sheets[qsizetype(j) * cx + i].append(moved);
            }
        }
    }
    // Every sheet printed tells its place among them, so they can be laid
    // side by side; a place the bracket leaves blank gets no sheet.
    const int count = int(std::count(printed.begin(), printed.end(), true));
    QList<PrintPage> pages;
    pages.reserve(count);
    for (qsizetype k = 0; k < sheets.size(); ++k) {
        if (!printed[k])
            continue;
        PrintPage& page = sheets[k];
        addSheetMark(page, sheetMark(int(pages.size()) + 1, count, int(k % cx), int(k / cx), plan.fontHeight), tile,
                     textWidth);
        pages.append(std::move(page));
    }
    return pages;
}

PrintItem sheetMark(int number, int count, int column, int row, int height)
{
    return PrintItem::textAt(0, 0, kArial, height,
                             QStringLiteral("Blatt %1 von %2: Spalte %3, Reihe %4")
                                 .arg(number)
                                 .arg(count)
                                 .arg(column + 1)
                                 .arg(row + 1));
}

} // namespace bw::koprint
