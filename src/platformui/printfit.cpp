#include "platformui/printfit.h"

#include <algorithm>

namespace bw {

namespace {

// Where a text is broken into two lines: after a doubles pair's " /", else at
// the blank that makes the longer line the shortest; none without a blank.
QStringList splitInTwo(const QString& text, const std::function<int(const QString&)>& width)
{
    const QString pair = QStringLiteral(" / ");
    const qsizetype slash = text.indexOf(pair);
    if (slash > 0 && slash + pair.size() < text.size())
        return {text.left(slash + 2), text.mid(slash + pair.size())};
    QStringList best;
    int bestWidth = 0;
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const QString first = text.left(at).trimmed();
        const QString second = text.mid(at + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int wider = std::max(width(first), width(second));
        if (best.isEmpty() || wider < bestWidth) {
            best = {first, second};
            bestWidth = wider;
        }
    }
    return best;
}

// A text's width when it reads `line` at `height`, in its own font and style.
class WidthAt {
public:
    WidthAt(const PrintItem& text, const TextWidthFn& textWidth) : m_probe(text), m_textWidth(textWidth)
    {
        m_probe.width = 0;
    }
    int operator()(const QString& line, int height)
    {
        m_probe.text = line;
        m_probe.height = height;
        return m_textWidth(m_probe);
    }

private:
    PrintItem m_probe;
    const TextWidthFn& m_textWidth;
};

} // namespace

int smallestTextHeight(int height)
{
    if (height <= kSmallestReadableHeight)
        return height;
    return std::max(kSmallestReadableHeight, (3 * height + 3) / 4);
}

int fittingHeight(int height, const std::function<bool(int)>& fits)
{
    height = std::max(1, height);
    if (fits(height))
        return height;
    const int smallest = smallestTextHeight(height);
    if (smallest >= height || !fits(smallest))
        return 0;
    // fits(lo) holds, fits(hi) does not.
    int lo = smallest;
    int hi = height;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

FittedText fitLines(const PrintItem& text, int room, int maxLines, const TextWidthFn& textWidth)
{
    const int full = std::max(1, text.height);
    if (text.text.isEmpty())
        return {{text.text}, full, false};
    room = std::max(1, room);
    WidthAt widthAt{text, textWidth};
    const int smallest = smallestTextHeight(full);
    const auto heightFor = [&](const QStringList& lines) {
        return fittingHeight(full, [&](int height) {
            return std::all_of(lines.begin(), lines.end(),
                               [&](const QString& line) { return widthAt(line, height) <= room; });
        });
    };

    const int oneLine = heightFor({text.text});
    if (oneLine == full)
        return {{text.text}, full, false};
    const QStringList split =
        maxLines >= 2 ? splitInTwo(text.text, [&](const QString& line) { return widthAt(line, full); }) : QStringList();
    const int twoLines = split.isEmpty() ? 0 : heightFor(split);
    if (twoLines == full)
        return {split, full, false};
    if (oneLine > 0 || twoLines > 0)
        return oneLine >= twoLines ? FittedText{{text.text}, oneLine, false} : FittedText{split, twoLines, false};

    // No room even at the smallest height: shortened there, each line on its
    // own, a pair's first line keeping its " /".
    const auto shortened = [&](const QString& line) {
        const QString slash = line.endsWith(QStringLiteral(" /")) ? QStringLiteral(" /") : QString();
        return shortenedName(line.chopped(slash.size()),
                             [&](const QString& start) { return widthAt(start + slash, smallest) <= room; }) +
               slash;
    };
    const QStringList lines = split.isEmpty() ? QStringList{text.text} : split;
    FittedText fitted{{}, smallest, false};
    for (const QString& line : lines) {
        fitted.lines << shortened(line);
        fitted.shortened = fitted.shortened || fitted.lines.last() != line;
    }
    return fitted;
}

int leastWholeRoom(const PrintItem& text, int maxLines, const TextWidthFn& textWidth)
{
    if (text.text.isEmpty())
        return 0;
    const int full = std::max(1, text.height);
    WidthAt widthAt{text, textWidth};
    const int smallest = smallestTextHeight(full);
    int least = widthAt(text.text, smallest);
    if (maxLines >= 2) {
        // Broken where fitLines breaks it.
        const QStringList split = splitInTwo(text.text, [&](const QString& line) { return widthAt(line, full); });
        if (!split.isEmpty())
            least = std::min(least, std::max(widthAt(split[0], smallest), widthAt(split[1], smallest)));
    }
    return least;
}

PrintItem fitText(const PrintItem& text, int room, const TextWidthFn& textWidth)
{
    // Most texts fit as they are: measured once.
    PrintItem probe = text;
    probe.width = 0;
    if (text.text.isEmpty() || textWidth(probe) <= room)
        return text;
    const FittedText fitted = fitLines(text, room, 1, textWidth);
    PrintItem item = text;
    item.text = fitted.lines.value(0);
    // On the foot of the cell it had: y grows upwards.
    item.y -= text.height - fitted.height;
    // A text changed to fit names its room, so a printer drawing it a little
    // wider than measured still ends it there; one that fits as it is was
    // measured as the printer draws it and keeps its own limit.
    if (fitted.height != text.height || fitted.shortened)
        item.width = std::max(1, room);
    item.height = fitted.height;
    return item;
}

QList<int> columnWidths(const QList<TableColumn>& columns, int room)
{
    QList<int> widths;
    qint64 wide = 0;
    qint64 needed = 0;
    for (const TableColumn& column : columns) {
        wide += std::max(column.nominal, column.need);
        needed += column.need;
    }
    if (wide <= room) {
        for (const TableColumn& column : columns)
            widths << std::max(column.nominal, column.need);
        return widths;
    }
    if (needed <= room) {
        // Every column holds its texts; the room left is shared by what each
        // was wider than its texts.
        const qint64 spare = room - needed;
        const qint64 excess = wide - needed;
        for (const TableColumn& column : columns)
            widths << column.need + int(spare * (std::max(column.nominal, column.need) - column.need) / excess);
        return widths;
    }
    // The columns that cannot shorten keep what they need; the others share
    // the rest: each as wide as a common level, within its floor and its need.
    qint64 rest = room;
    QList<qsizetype> sharing;
    int highest = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        widths << columns[i].need;
        if (columns[i].shortens) {
            sharing << i;
            highest = std::max(highest, columns[i].need);
        } else {
            rest -= columns[i].need;
        }
    }
    // Each column's floor is its least, raised to what its texts need set
    // smaller for as many columns as the rest holds, the smallest raise first.
    QList<int> floors(columns.size(), 0);
    qint64 floorSum = 0;
    for (const qsizetype i : sharing) {
        floors[i] = std::min(columns[i].least, columns[i].need);
        floorSum += floors[i];
    }
    const auto smallest = [&](qsizetype i) {
        const TableColumn& c = columns[i];
        return std::min(c.need, std::max(floors[i], c.smallest));
    };
    QList<qsizetype> raised = sharing;
    std::stable_sort(raised.begin(), raised.end(),
                     [&](qsizetype a, qsizetype b) { return smallest(a) - floors[a] < smallest(b) - floors[b]; });
    for (const qsizetype i : raised) {
        const int more = smallest(i) - floors[i];
        if (floorSum + more > rest)
            break;
        floors[i] += more;
        floorSum += more;
    }
    const auto at = [&](qsizetype i, int level) { return std::max(floors[i], std::min(level, columns[i].need)); };
    const auto used = [&](int level) {
        qint64 sum = 0;
        for (const qsizetype i : sharing)
            sum += at(i, level);
        return sum;
    };
    // The highest level that the rest holds.
    int lo = 0;
    int hi = highest;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (used(mid) <= rest)
            lo = mid;
        else
            hi = mid - 1;
    }
    qint64 left = rest - used(lo);
    for (const qsizetype i : sharing) {
        widths[i] = at(i, lo);
        // What the level leaves goes to the columns still short, a unit each.
        if (left > 0 && widths[i] < columns[i].need) {
            ++widths[i];
            --left;
        }
    }
    return widths;
}

} // namespace bw
