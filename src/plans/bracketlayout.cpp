/*
 * Turns a knockout phase's match rows into a PlanLayout of lines, player labels and status icons,
 * in two forms: koplanLayout computes a full binary bracket from the count of first-round matches,
 * while doubleKoLayout places matches and cross-references at the grid cells a DoubleKoPlan gives.
 * Both take their pixel sizes from bracketGeometry by zoom and start the control list with
 * toolIcons. They name status icons "status" plus the match number and winner slots "Sieger" plus
 * a match number. allPlayersPool gathers the distinct entrants of the non-group matches for a
 * pool.
 */
#include "plans/bracketlayout.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace bw::plan {

namespace {

ControlSpec nameLabel(const QString& name, const QRect& rect, const QString& caption, int tag, int fontSize)
{
    return {ControlKind::PlayerLabel, name, rect, caption, tag, PlanTool::None, fontSize};
}

ControlSpec statusIcon(int number, QPoint at)
{
    return {ControlKind::StatusIcon, QStringLiteral("status%1").arg(number), QRect(at, kBracketIconSize), QString(), 1,
            PlanTool::None, 0};
}

// A label ends this far before the end of its line, where a join, a status
// icon with its result or the next round's label follows.
constexpr int kLabelGap = 3;

// A label from `left` to `kLabelGap` before `lineEnd`.
QRect labelRect(int left, int top, int lineEnd, int height)
{
    // The width never drops below 1, so a line shorter than the gap still yields a usable
    // rectangle; e.g. left 23 and lineEnd 143 give width 117.
    return QRect(left, top, std::max(1, lineEnd - kLabelGap - left), height);
}

void addLine(PlanLayout& layout, int x1, int y1, int x2, int y2)
{
    layout.lines.append(QLine(x1, y1, x2, y2));
}

} // namespace

BracketGeometry bracketGeometry(int zoom, bool doubleKo)
{
    switch (zoom) {
    // Zoom 1 and 3 give the small and large geometry, every other value the middle one; a
    // double-KO plan gets half the second value of a single bracket (8 against 16 at zoom 1).
    case 1: return {120, doubleKo ? 8 : 16, 48, 20, 7, 10};
    case 3: return {240, doubleKo ? 15 : 30, 48, 40, 9, 16};
    default: return {180, doubleKo ? 12 : 24, 48, 30, 8, 13};
    }
}

int firstRoundMatches(const QList<PlanMatchRow>& phaseMatches)
{
    int count = 0;
    // Only matches fed by no earlier match (both parents -1) and outside any group (gruppe below
    // 0) count; these form the bracket's first round.
    for (const PlanMatchRow& match : phaseMatches)
        if (match.parentspiel1 == -1 && match.parentspiel2 == -1 && match.gruppe < 0)
            ++count;
    return count;
}

PhaseWinner phaseWinner(const PlanMatchRow& final)
{
    // An unfinished final names the match instead, with id -1 for no entrant.
    if (!final.beendet)
        return {QStringLiteral("Sieger Spiel %1").arg(final.spielnummer), -1};
    // Compared as numbers, so a team match won 10:8 names its winner as 3:1 does.
    const QStringList sides = final.ergebnis.split(QLatin1Char(':'));
    bool firstOk = false;
    bool secondOk = false;
    const int first = sides.value(0).trimmed().toInt(&firstOk);
    const int second = sides.value(1).trimmed().toInt(&secondOk);
    // Anything else, such as a tie, a first side behind, an empty result or one not of two whole
    // numbers, names the second side.
    if (sides.size() == 2 && firstOk && secondOk && first > second)
        return {final.spieler1, final.sid1};
    return {final.spieler2, final.sid2};
}

PlanLayout koplanLayout(const QList<PlanMatchRow>& rows, int zoom)
{
    PlanLayout layout;
    const int M = firstRoundMatches(rows);
    if (M == 0)
        return layout;
    const BracketGeometry g = bracketGeometry(zoom, false);
    const int S = g.S, R = g.R, T = g.T, L = g.L, F = g.F;
    // K is the number of rounds after the first, the smallest K with 2^K not below M, and 0 for a
    // single match; for M = 4: K = 2, N = 8 slots, half = 4 first-round matches.
    int K = 0;
    if (M > 1)
        while ((1 << K) < M)
            ++K;
    const int N = 2 * (1 << K);
    const int half = N / 2;
    // Width: the first-round column, K later columns and the winner's column, K + 2 columns of S,
    // plus the left margin; height: 3R per first-round match plus the top margin and one row.
    layout.size = QSize(S * (K + 2) + L, half * 3 * R + T + R);
    layout.controls = toolIcons(L);
    // Rows are read by position: index i is first-round match i, and from index half on come the
    // later matches in the order the column loop uses them; an index past the end gives an empty
    // slot with tag -1 and no icon.
    auto rowAt = [&](int index) -> const PlanMatchRow* { return index < rows.size() ? &rows[index] : nullptr; };

    // The first round: two slots and the match's icon per match.
    for (int i = 0; i < half; ++i) {
        // Each match takes three rows, its two slots one row apart and a free row, so match i's
        // upper slot lies at T + 3iR.
        const int d = 3 * i;
        const int y1 = d * R + T;
        const int y2 = (d + 1) * R + T;
        addLine(layout, L, y1, L + S, y1);
        addLine(layout, L, y2, L + S, y2);
        addLine(layout, L + S, y1, L + S, y2);
        const PlanMatchRow* row = rowAt(i);
        layout.controls.append(nameLabel(QString(), labelRect(L + 3, y1 - F, L + S, R - 2),
                                         row ? row->spieler1 : QString(), row ? row->sid1 : -1, g.fontSize));
        layout.controls.append(nameLabel(QString(), labelRect(L + 3, y2 - F, L + S, R - 2),
                                         row ? row->spieler2 : QString(), row ? row->sid2 : -1, g.fontSize));
        if (row)
            layout.controls.append(statusIcon(row->spielnummer, QPoint(L + S + 1, y1 + R / 2 - F)));
    }

    // Column c holds the slots the matches of round c + 1 feed; the last one is
    // the phase's winner.
    int next = half;
    int D = 1;
    // D counts half rows from T to the column's first slot (1, 4, 10, 22 ...) while E, the slot
    // spacing, doubles per column; with M = 4 at c = 1, y0 = T + 2R lies midway between column 0's
    // slots at T + R/2 and T + 3.5R, and E = 6R.
    for (int c = 0; c <= K; ++c) {
        const int slotCount = N >> (c + 1);
        const int E = (3 * R) << c;
        const int y0 = T + (R / 2) * D;
        for (int j = 0; j < slotCount; ++j) {
            const int y = y0 + j * E;
            // The line starts 26 pixels right of the previous column's join, leaving room for the
            // status icon placed there.
            addLine(layout, L + S * (c + 1) + 26, y, L + S * (c + 2), y);
            if (c > 0)
                addLine(layout, L + S * (c + 1), y - E / 4, L + S * (c + 1), y + E / 4);
            const QRect rect = labelRect(L + S * (c + 1) + 29, y - R / 2 - 1, L + S * (c + 2), R - 2);
            if (c == K) {
                // Column K holds one slot, the phase's winner, taken from the last row as the
                // final; the break ends the loop since no pair is left to complete.
                const PlanMatchRow& final = rows.last();
                const PhaseWinner winner = phaseWinner(final);
                layout.controls.append(nameLabel(QStringLiteral("Sieger%1").arg(final.spielnummer), rect, winner.text,
                                                 winner.id, g.fontSize));
                break;
            }
            const PlanMatchRow* row = rowAt(next);
            // Slots pair up: the even slot is side 1 of rows[next], named after the match feeding
            // it, the odd slot side 2; next moves on only after the odd slot, so each row covers
            // two slots.
            if (j % 2 == 0) {
                layout.controls.append(nameLabel(row ? QStringLiteral("Sieger%1").arg(row->parentspiel1) : QString(),
                                                 rect, row ? row->spieler1 : QString(), row ? row->sid1 : -1,
                                                 g.fontSize));
            } else {
                layout.controls.append(nameLabel(row ? QStringLiteral("Sieger%1").arg(row->parentspiel2) : QString(),
                                                 rect, row ? row->spieler2 : QString(), row ? row->sid2 : -1,
                                                 g.fontSize));
                if (row)
                    layout.controls.append(statusIcon(row->spielnummer, QPoint(L + S * (c + 2) + 3, y - E / 2 - 14)));
                ++next;
            }
        }
        D = 2 * D + 2;
    }
    return layout;
}

PlanLayout doubleKoLayout(const DoubleKoPlan& plan, const QList<PlanMatchRow>& phaseMatches, int offset, int zoom)
{
    PlanLayout layout;
    const BracketGeometry g = bracketGeometry(zoom, true);
    const int S = g.S, R = g.R, T = g.T, L = g.L, F = g.F;
    // Without a found plan the page keeps a fixed 700 x 500 size and holds only the tool icons.
    layout.size = QSize(700, 500);
    layout.controls = toolIcons(L);
    if (!plan.found())
        return layout;
    layout.size = QSize((plan.columns + 1) * S, (plan.rows + 1) * R + T);

    QHash<int, const PlanMatchRow*> byNumber;
    // A later match with the same number replaces an earlier one; the pointers into phaseMatches
    // are used only within this call.
    for (const PlanMatchRow& match : phaseMatches)
        byNumber.insert(match.spielnummer, &match);
    // Plan grid to pixels: column c at c S + L, row r at r R + T.
    auto x = [&](int column) { return column * S + L; };
    auto y = [&](int row) { return row * R + T; };

    for (const DoubleKoLine& line : plan.lines) {
        // A label line draws a single slot carrying a cross-reference to another match's winner or
        // loser; f1 plus offset gives that match's number.
        if (line.isLabel()) {
            addLine(layout, x(line.f6) + 24, y(line.f8), x(line.f7), y(line.f8));
            const QString text = (line.slot1IsWinner() ? QStringLiteral("Sieger Spiel %1")
                                                       : QStringLiteral("Verlierer Spiel %1"))
                                     .arg(line.f1 + offset);
            layout.controls.append(nameLabel(
                QString(), labelRect(x(line.f6) + 24 + 3, y(line.f8) - F, x(line.f7), 2 * R - 2), text, -1, g.fontSize));
            continue;
        }
        // offset turns the plan's match numbers into the phase's spielnummer; a number without a
        // match row draws empty slots with tag -1.
        const int number = line.f0 + offset;
        const PlanMatchRow* row = byNumber.value(number);
        // Matches after the first column start 24 pixels in, as label lines do.
        const int indent = line.f6 == 0 ? 0 : 24;
        const int left = x(line.f6) + indent;
        addLine(layout, left, y(line.f8), x(line.f7), y(line.f8));
        addLine(layout, left, y(line.f9), x(line.f7), y(line.f9));
        addLine(layout, x(line.f7), y(line.f8), x(line.f7), y(line.f9));
        layout.controls.append(nameLabel(QString(), labelRect(left + 3, y(line.f8) - F, x(line.f7), 2 * R - 2),
                                         row ? row->spieler1 : QString(), row ? row->sid1 : -1, g.fontSize));
        layout.controls.append(nameLabel(QString(), labelRect(left + 3, y(line.f9) - F, x(line.f7), 2 * R - 2),
                                         row ? row->spieler2 : QString(), row ? row->sid2 : -1, g.fontSize));
        layout.controls.append(
            statusIcon(number, QPoint(x(line.f7) + 1, ((line.f8 + line.f9) * R + 2 * T - 2 * F) / 2)));
    }
    return layout;
}

QList<PoolItem> allPlayersPool(const QList<PlanMatchRow>& classMatches)
{
    QList<PoolItem> pool;
    QSet<int> seen;
    for (const PlanMatchRow& match : classMatches) {
        // Only non-group matches (gruppe exactly -1) count; each non-negative sid enters once, in
        // order of first appearance, with its number as the text.
        if (match.gruppe != -1)
            continue;
        for (int sid : {match.sid1, match.sid2})
            if (sid >= 0 && !seen.contains(sid)) {
                seen.insert(sid);
                pool.append({QString::number(sid), sid});
            }
    }
    return pool;
}

} // namespace bw::plan
