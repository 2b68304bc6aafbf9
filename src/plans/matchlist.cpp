#include "plans/matchlist.h"

#include "data/groupsettings.h"
#include "platform/germantext.h"
#include "platformui/printfit.h"
#include "results/scoremodel.h"

#include <QHash>

#include <algorithm>
#include <span>
#include <tuple>

namespace bw::matchlist {

namespace {

const QString kHeadFont = QStringLiteral("TimesNewRoman");
const QString kRowFont = QStringLiteral("Arial");
constexpr int kHeadPoints = 10;
constexpr int kRowPoints = 8;

} // namespace

QString stateText(const PlanListMatch& match)
{
    if (match.beendet)
        return QStringLiteral("Beendet");
    if (match.begonnen)
        return QStringLiteral("Begonnen");
    if (match.inPlanung)
        return QStringLiteral("Aufgerufen");
    if (match.spieler1.isEmpty() || match.spieler2.isEmpty())
        return QStringLiteral("-- kein Spiel --");
    return {};
}

Entry entryOf(const PlanListMatch& match)
{
    Entry e;
    e.nummer = QString::number(match.spielnummer);
    if (match.geplanterTag.isValid())
        e.tag = german::formatDate(match.geplanterTag);
    if (match.geplanteZeit.isValid())
        e.zeit = match.geplanteZeit.toString(QStringLiteral("hh:mm"));
    e.spieler1 = match.spieler1;
    e.spieler2 = match.spieler2;
    if (match.gruppe >= 0)
        e.gruppe = groupLetter(match.gruppe);
    e.tisch = match.geplanterTisch;
    e.schiri = match.schiri;
    if (match.beendet) {
        e.ergebnis = match.ergebnis;
        for (size_t i = 0; i < match.saetze.size(); ++i)
            e.saetze[i] = setEntryText(match.saetze[i]);
    }
    e.status = stateText(match);
    return e;
}

int setColumns(int saetze)
{
    return std::clamp(2 * saetze - 1, 0, 9);
}

// ---- The columns -----------------------------------------------------------

namespace {

enum class Field { Nummer, Tag, Zeit, Spieler1, Spieler2, Gruppe, Tisch, Schiri, Ergebnis, Status, Saetze };

// A column: its heading, what it shows, where it starts (pixels on screen,
// an offset the scale multiplies on paper), where its heading and its texts
// start within it, and whether its texts may be shortened.
struct ColumnDef {
    const char* heading;
    Field field;
    int at;
    int headAt = 0;
    int textAt = 0;
    bool shortens = false;
};

constexpr ColumnDef kScreenTwo[] = {
    {"Nr.", Field::Nummer, 10},           {"Zeit", Field::Zeit, 40},
    {"Spieler 1", Field::Spieler1, 85, 0, 0, true}, {"Spieler 2", Field::Spieler2, 235, 0, 0, true},
    {"Gruppe", Field::Gruppe, 370, 0, 15}, {"Tisch", Field::Tisch, 430, 0, 0, true},
    {"Schiedsrichter", Field::Schiri, 480, 0, 0, true}, {"Ergebnis", Field::Ergebnis, 600},
    {"Status", Field::Status, 680}};
constexpr ColumnDef kScreenOne[] = {
    {"Nr.", Field::Nummer, 10},           {"Zeit", Field::Zeit, 40},
    {"Spieler 1", Field::Spieler1, 85, 0, 0, true}, {"Spieler 2", Field::Spieler2, 235, 0, 0, true},
    {"Gruppe", Field::Gruppe, 370, 0, 15}, {"Tisch", Field::Tisch, 420, 0, 0, true},
    {"Satzergebnisse", Field::Saetze, 480}, {"Ergebnis", Field::Ergebnis, 700, 0, 20}};
constexpr ColumnDef kPaperTwo[] = {
    {"Nr.", Field::Nummer, 0},           {"Tag", Field::Tag, 25},         {"Zeit", Field::Zeit, 120},
    {"Spieler 1", Field::Spieler1, 200, 0, 0, true}, {"Spieler 2", Field::Spieler2, 450, 0, 0, true},
    {"Gruppe", Field::Gruppe, 700},      {"Tisch", Field::Tisch, 800, 0, 0, true},
    {"Schiedsrichter", Field::Schiri, 950, 0, 0, true}, {"Ergebnis", Field::Ergebnis, 1150},
    {"Status", Field::Status, 1250}};
constexpr ColumnDef kPaperOne[] = {
    {"Nr.", Field::Nummer, 0},           {"Tag", Field::Tag, 25},         {"Zeit", Field::Zeit, 120},
    {"Spieler 1", Field::Spieler1, 200, 0, 0, true}, {"Spieler 2", Field::Spieler2, 450, 0, 0, true},
    {"Gruppe", Field::Gruppe, 700},      {"Tisch", Field::Tisch, 800, 0, 0, true},
    {"Satzergebnisse", Field::Saetze, 890, 10}, {"Ergebnis", Field::Ergebnis, 1250, 0, 20}};

std::span<const ColumnDef> screenDefs(Display display)
{
    return display == Display::One ? std::span<const ColumnDef>(kScreenOne) : std::span<const ColumnDef>(kScreenTwo);
}

std::span<const ColumnDef> paperDefs(Display display)
{
    return display == Display::One ? std::span<const ColumnDef>(kPaperOne) : std::span<const ColumnDef>(kPaperTwo);
}

QString valueOf(const Entry& e, Field field)
{
    switch (field) {
    case Field::Nummer: return e.nummer;
    case Field::Tag: return e.tag;
    case Field::Zeit: return e.zeit;
    case Field::Spieler1: return e.spieler1;
    case Field::Spieler2: return e.spieler2;
    case Field::Gruppe: return e.gruppe;
    case Field::Tisch: return e.tisch;
    case Field::Schiri: return e.schiri;
    case Field::Ergebnis: return e.ergebnis;
    case Field::Status: return e.status;
    case Field::Saetze: break;
    }
    return {};
}

// How a display is drawn on screen or paper: where an offset stands, the
// fonts, the room kept before the next column, and a set column's width and
// the insets of its number and values.
struct Medium {
    std::function<int(int)> pos;
    QString headFont;
    int headHeight = 0;
    QString rowFont;
    int rowHeight = 0;
    int gap = 0;
    int setCell = 0;
    int setNumberAt = 0;
    int setValueAt = 0;
    // The lines a doubles pair may take in a row: two on paper, a partner on
    // each; on screen the rows keep one line.
    int pairLines = 1;
};

bool isName(Field field)
{
    return field == Field::Spieler1 || field == Field::Spieler2;
}

int insetOf(const Medium& m, const ColumnDef& def, int offset)
{
    return m.pos(def.at + offset) - m.pos(def.at);
}

// The two sides of a match share their columns' room. Where it does not
// hold both whole (set smaller where need be), neither side is narrower than
// the other but by what its texts need less, so the same pair is not shown
// whole as the first side and shortened as the second. A list without a
// group lends every row's group cell to the second side.
void shareBetweenSides(QList<int>& widths, std::span<const ColumnDef> defs, const QList<TableColumn>& table,
                       bool groupCellLent)
{
    const auto indexOf = [&](Field field) {
        const auto found =
            std::find_if(defs.begin(), defs.end(), [&](const ColumnDef& def) { return def.field == field; });
        return found == defs.end() ? qsizetype(-1) : qsizetype(found - defs.begin());
    };
    const qsizetype first = indexOf(Field::Spieler1);
    const qsizetype second = indexOf(Field::Spieler2);
    if (first < 0 || second < 0)
        return;
    const int lent = groupCellLent && second + 1 < widths.size() && defs[size_t(second + 1)].field == Field::Gruppe
                         ? widths[second + 1]
                         : 0;
    const auto whole = [&](qsizetype i) { return table[i].smallest > 0 ? table[i].smallest : table[i].need; };
    if (widths[first] >= whole(first) && widths[second] + lent >= whole(second))
        return;
    const int room = widths[first] + widths[second] + lent;
    int firstRoom = room / 2;
    if (whole(first) < firstRoom)
        firstRoom = whole(first);
    else if (whole(second) < room - firstRoom)
        firstRoom = room - whole(second);
    // Each column still holds its heading.
    firstRoom = std::max(table[first].least, std::min(firstRoom, room - lent - table[second].least));
    widths[first] = firstRoom;
    widths[second] = room - lent - firstRoom;
}

// The columns from `left` to `right`, and whether they are cramped there:
// the columns that cannot shorten and half of what those that can would
// take leave no room.
std::pair<Columns, bool> place(std::span<const ColumnDef> defs, const QList<Entry>& entries, int saetze,
                               const Medium& m, int right, const TextWidthFn& textWidth)
{
    QHash<QString, int> measured;
    const auto rowWidth = [&](const QString& text) {
        if (text.isEmpty())
            return 0;
        const auto found = measured.constFind(text);
        if (found != measured.constEnd())
            return *found;
        return *measured.insert(text, textWidth(PrintItem::textAt(0, 0, m.rowFont, m.rowHeight, text)));
    };
    // What a text of a column that shortens needs set smaller, each measured
    // once; a pair on its two lines.
    QHash<QString, int> measuredSmall;
    const auto smallestWidth = [&](const QString& text, Field field) {
        const auto found = measuredSmall.constFind(text);
        if (found != measuredSmall.constEnd())
            return *found;
        const int lines = isName(field) && isDoublesPair(text) ? m.pairLines : 1;
        return *measuredSmall.insert(
            text, leastWholeRoom(PrintItem::textAt(0, 0, m.rowFont, m.rowHeight, text), lines, textWidth));
    };
    const auto headWidth = [&](const char* text) {
        return textWidth(PrintItem::textAt(0, 0, m.headFont, m.headHeight, QString::fromUtf8(text)));
    };

    Columns placed;
    const int sets = setColumns(saetze);
    QList<TableColumn> table;
    for (size_t i = 0; i < defs.size(); ++i) {
        const ColumnDef& def = defs[i];
        const int heading = insetOf(m, def, def.headAt) + headWidth(def.heading) + m.gap;
        TableColumn column;
        column.shortens = def.shortens;
        column.least = heading;
        if (def.field == Field::Saetze) {
            int widest = 0;
            for (const Entry& e : entries)
                for (const QString& set : e.saetze)
                    widest = std::max(widest, rowWidth(set));
            placed.setCell = std::max(m.setCell, m.setValueAt + widest + m.gap);
            column.need = std::max(sets * placed.setCell, heading);
        } else {
            int widest = 0;
            int smallest = 0;
            for (const Entry& e : entries) {
                const QString value = valueOf(e, def.field);
                widest = std::max(widest, rowWidth(value));
                if (def.shortens && !value.isEmpty())
                    smallest = std::max(smallest, smallestWidth(value, def.field));
            }
            const int inset = insetOf(m, def, def.textAt);
            column.need = std::max(heading, widest > 0 ? inset + widest + m.gap : 0);
            column.smallest = smallest > 0 ? inset + smallest + m.gap : 0;
        }
        column.nominal = i + 1 < defs.size() ? m.pos(defs[i + 1].at) - m.pos(def.at) : column.need;
        table << column;
    }
    const int left = m.pos(defs.front().at);
    placed.width = columnWidths(table, right - left);
    shareBetweenSides(placed.width, defs, table,
                      std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.gruppe.isEmpty(); }));

    int x = left;
    for (size_t i = 0; i < defs.size(); ++i) {
        placed.left << x;
        if (defs[i].field == Field::Saetze)
            placed.setCells = std::clamp(placed.width[qsizetype(i)] / std::max(1, placed.setCell), sets, 9);
        x += placed.width[qsizetype(i)];
    }
    qint64 least = 0;
    for (const TableColumn& column : table)
        least += column.shortens ? std::max(column.least, std::min(column.need, column.nominal / 2)) : column.need;
    return {placed, least > right - left};
}

// The headings of the columns at `y`, each within its column; display 1's
// set numbers at `setY` over their columns.
void headings(PrintPage& items, std::span<const ColumnDef> defs, const Columns& columns, const Medium& m, int y,
              int setY, int saetze, const TextWidthFn& textWidth)
{
    for (size_t i = 0; i < defs.size(); ++i) {
        const ColumnDef& def = defs[i];
        const int x = columns.left[qsizetype(i)] + insetOf(m, def, def.headAt);
        const int room = columns.left[qsizetype(i)] + columns.width[qsizetype(i)] - m.gap - x;
        items.append(fitText(PrintItem::textAt(x, y, m.headFont, m.headHeight, QString::fromUtf8(def.heading)), room,
                             textWidth));
        if (def.field != Field::Saetze)
            continue;
        for (int n = 1; n <= setColumns(saetze); ++n)
            items.append(PrintItem::textAt(columns.left[qsizetype(i)] + (n - 1) * columns.setCell + m.setNumberAt, setY,
                                           m.headFont, m.headHeight, QString::number(n)));
    }
}

// A row's texts at `y`, each fitted into its column; returns the lines the
// row takes. A doubles pair too long for one line takes two where the medium
// allows it, each partner shortened only where even that has no room. A
// match without a group (a placement match) leaves its group cell to the
// name before it.
int rowTexts(PrintPage& items, std::span<const ColumnDef> defs, const Columns& columns, const Medium& m,
             const Entry& e, int y, const TextWidthFn& textWidth)
{
    int lines = 1;
    for (size_t i = 0; i < defs.size(); ++i) {
        const ColumnDef& def = defs[i];
        const int left = columns.left[qsizetype(i)];
        if (def.field == Field::Saetze) {
            // A match played before its class was set to fewer sets keeps
            // them stored; those past the drawn columns would lie on the
            // result.
            for (int n = 1; n <= columns.setCells; ++n) {
                const QString& set = e.saetze[size_t(n - 1)];
                if (!set.isEmpty())
                    items.append(fitText(PrintItem::textAt(left + (n - 1) * columns.setCell + m.setValueAt, y,
                                                           m.rowFont, m.rowHeight, set),
                                         columns.setCell - m.setValueAt - m.gap / 2, textWidth));
            }
            continue;
        }
        const QString value = valueOf(e, def.field);
        if (value.isEmpty())
            continue;
        const int x = left + insetOf(m, def, def.textAt);
        int right = left + columns.width[qsizetype(i)];
        if (isName(def.field) && i + 1 < defs.size() && defs[i + 1].field == Field::Gruppe && e.gruppe.isEmpty())
            right += columns.width[qsizetype(i + 1)];
        const PrintItem text = PrintItem::textAt(x, y, m.rowFont, m.rowHeight, value);
        const int room = right - m.gap - x;
        if (m.pairLines > 1 && isName(def.field) && isDoublesPair(value) && textWidth(text) > room) {
            const FittedText fitted = fitLines(text, room, m.pairLines, textWidth);
            if (fitted.lines.size() > 1) {
                // Each line on the foot of its cell, the second a cell lower.
                for (qsizetype k = 0; k < fitted.lines.size(); ++k) {
                    PrintItem line = text;
                    line.text = fitted.lines[k];
                    line.y = y - int(k) * m.rowHeight - (m.rowHeight - fitted.height);
                    line.height = fitted.height;
                    line.width = room;
                    items.append(line);
                }
                lines = std::max(lines, int(fitted.lines.size()));
                continue;
            }
        }
        items.append(fitText(text, room, textWidth));
    }
    return lines;
}

// The lines of display 1's set columns from `top` to `bottom`.
void setLines(PrintPage& items, std::span<const ColumnDef> defs, const Columns& columns, int top, int bottom)
{
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].field != Field::Saetze)
            continue;
        for (int k = 0; k <= columns.setCells; ++k) {
            const int x = columns.left[qsizetype(i)] + k * columns.setCell;
            items.append(PrintItem::lineFrom(x, top, x, bottom));
        }
    }
}

Medium screenMedium()
{
    return {[](int offset) { return offset; }, kHeadFont, kHeadPoints, kRowFont, kRowPoints, 5, 25, 8, 4};
}

} // namespace

// ---- On screen -------------------------------------------------------------

int screenRowStep(Display display)
{
    return display == Display::One ? 24 : 20;
}

int screenRowTop(Display display, int index)
{
    return 60 + screenRowStep(display) * index;
}

int screenHeight(Display display, int count, int viewportHeight)
{
    const int needed = display == Display::One ? 60 + 25 * (count + 1) : 60 + 20 * count + 20;
    return std::max(viewportHeight - 4, needed);
}

std::pair<int, int> screenRowsBetween(Display display, int top, int bottom, int count)
{
    const int step = screenRowStep(display);
    const int first = std::clamp((std::max(top, 60) - 60) / step, 0, count);
    const int last = std::clamp((std::max(bottom, 60) - 60) / step + 1, first, count);
    return {first, last};
}

Columns screenColumns(Display display, const QList<Entry>& entries, int saetze, int width,
                      const TextWidthFn& textWidth)
{
    return place(screenDefs(display), entries, display == Display::One ? saetze : 0, screenMedium(), width - 10,
                 textWidth)
        .first;
}

PrintPage screenFrame(Display display, const Columns& columns, int width, int saetze, int count,
                      const TextWidthFn& textWidth)
{
    PrintPage items;
    headings(items, screenDefs(display), columns, screenMedium(), 15, 40, display == Display::One ? saetze : 0,
             textWidth);
    items.append(PrintItem::lineFrom(10, 40, width - 10, 40));
    if (display == Display::One) {
        items.append(PrintItem::lineFrom(10, 56, width - 10, 56));
        setLines(items, screenDefs(display), columns, 40, screenRowTop(display, count) - 4);
    }
    return items;
}

PrintPage screenRow(Display display, const Columns& columns, const Entry& e, int index, int width,
                    const TextWidthFn& textWidth)
{
    PrintPage items;
    rowTexts(items, screenDefs(display), columns, screenMedium(), e, screenRowTop(display, index), textWidth);
    if (display == Display::One)
        items.append(PrintItem::lineFrom(10, 80 + 24 * index, width - 10, 80 + 24 * index));
    return items;
}

// ---- On paper --------------------------------------------------------------

double printScale(int pageHeight)
{
    return pageHeight > 1999 ? 2.0 : 1.35;
}

QList<PrintPage> layoutPrint(Display display, const QList<Entry>& entries, int saetze, const PrintTitles& titles,
                             const PageMetrics& page, const TextWidthFn& textWidth)
{
    const int W = page.widthMm * 10;
    const int H = page.heightMm * 10;
    // The offsets in millimetres are added as tenths, as the printouts always did.
    const int e = page.leftOffsetMm + 50;
    const int o = page.topOffsetMm;
    const bool one = display == Display::One;
    if (!one)
        saetze = 0;
    // The right edge of the lines, titles and columns: the page's less the
    // left margin, never past the printable area.
    const int right = std::min(W - e, page.areaWidth());
    const std::span<const ColumnDef> defs = paperDefs(display);
    // The columns are placed by a scale that follows the page's height; a
    // printable area too narrow for them at that scale takes a smaller one.
    const auto mediumAt = [&](double scale) {
        return Medium{[e, scale](int offset) { return e + roundHalfEven(offset * scale); },
                      kHeadFont,
                      roundHalfEven(22 * scale),
                      kRowFont,
                      roundHalfEven(20 * scale),
                      roundHalfEven(5 * scale),
                      roundHalfEven(38 * scale),
                      roundHalfEven(3 * scale),
                      roundHalfEven(3 * scale),
                      2};
    };
    double s = printScale(H);
    Medium m = mediumAt(s);
    Columns columns;
    bool cramped = false;
    std::tie(columns, cramped) = place(defs, entries, saetze, m, right, textWidth);
    while (cramped && s > 0.25) {
        s -= 0.05;
        m = mediumAt(s);
        std::tie(columns, cramped) = place(defs, entries, saetze, m, right, textWidth);
    }
    const int titleHeight = roundHalfEven(28 * s);
    const int firstRow = (one ? 230 : 200) + o + 50;
    const int step = roundHalfEven((one ? 35 : 24) * s);

    QList<PrintPage> pages;
    PrintPage current;
    const auto startPage = [&] {
        // Centred on the page; a title wider than the printable area is set
        // smaller to fit it, and none starts left of it or ends right of it.
        const int room = page.areaWidth();
        for (const auto& [text, at] : {std::pair{titles.turniername, 50}, std::pair{titles.spielplantext, 100}}) {
            int height = titleHeight;
            int width = textWidth(PrintItem::textAt(0, 0, kHeadFont, height, text));
            while (room > 0 && width > room && height > 1) {
                height = std::max(1, std::min(height - 1, int(qint64(height) * room / width)));
                width = textWidth(PrintItem::textAt(0, 0, kHeadFont, height, text));
            }
            current.append(PrintItem::textAt(std::clamp(W / 2 - width / 2, 0, std::max(0, room - width)), -(o + at),
                                             kHeadFont, height, text));
        }
        headings(current, defs, columns, m, -(o + 180), -(o + 225), saetze, textWidth);
        current.append(PrintItem::lineFrom(e, -(o + 225), right, -(o + 225)));
        if (one)
            current.append(PrintItem::lineFrom(e, -(o + 265), right, -(o + 265)));
    };
    // Display 1 closes a page with its column lines down to the next row.
    const auto endPage = [&](int position) {
        if (one)
            setLines(current, defs, columns, -(o + 225), -position);
        pages.append(current);
        current.clear();
    };

    startPage();
    int position = firstRow;
    PrintPage row;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Laid out at depth 0 first: a row of pairs on two lines is a line deeper.
        row.clear();
        const int extra = (rowTexts(row, defs, columns, m, entries.at(i), 0, textWidth) - 1) * m.rowHeight;
        // The page ends where the position reaches the page height less 10 mm,
        // or where this row (in display 1 with its line and the column lines
        // down to the row after it) would pass the printable area.
        if (i > 0 && (position >= H - 100 || position + extra + (one ? step : m.rowHeight) > page.areaHeight())) {
            endPage(position);
            startPage();
            position = firstRow;
        }
        for (PrintItem& item : row) {
            item.y -= position;
            current.append(item);
        }
        position += step + extra;
        if (one)
            current.append(PrintItem::lineFrom(e, -(position - 10), right, -(position - 10)));
    }
    endPage(position);
    return pages;
}

} // namespace bw::matchlist
