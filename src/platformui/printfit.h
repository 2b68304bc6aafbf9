// How every printout fits a text into the room its place gives it, so no text
// runs into another and a name is cut only where the paper has no room for it:
//
//   1. whole, on one line, at its own height;
//   2. where it may take a second line (a doubles pair on an umpire sheet),
//      broken after the pair's " /" or at a blank;
//   3. set smaller, down to three quarters of its height (a text of more than
//      2 mm never below 2 mm);
//   4. at that height shortened with "…"; a doubles pair keeps both
//      partners, each shortened to its share (shortenedName).
//
// A text set smaller keeps the foot of its cell, so it stays on its line or
// row. A table's columns share a row's room the same way: a column holds its
// heading and its short texts (numbers, times, results) whole, columns of
// names take what the others leave, and an unused column is narrowed first.
#pragma once

#include "platformui/printcanvas.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace bw {

// Below this cell height (2 mm) a text is never set smaller: it would no
// longer be read at arm's length.
inline constexpr int kSmallestReadableHeight = 20;

// The smallest height a text of cell height `height` is set at before it is
// shortened.
int smallestTextHeight(int height);

// The greatest height from `height` down to smallestTextHeight(height) at
// which `fits` holds (taken to hold at every height below one it holds at);
// 0 when it holds at none: the text must then be shortened at the smallest.
int fittingHeight(int height, const std::function<bool(int)>& fits);

// A text fitted into a room: its lines (one or two) and their cell height.
struct FittedText {
    QStringList lines;
    int height = 0;
    bool shortened = false; // the last line ends in "…"
};

// `text` (font, height and style of the item) in lines no wider than `room`,
// at most `maxLines` of them, by the steps above.
FittedText fitLines(const PrintItem& text, int room, int maxLines, const TextWidthFn& textWidth);

// The least room in which fitLines shows `text` whole: at its smallest
// height, on as many lines as it may take.
int leastWholeRoom(const PrintItem& text, int maxLines, const TextWidthFn& textWidth);

// A text item made to end within `room` right of its left edge, on one line:
// itself when it fits; else set smaller on the foot of its cell, then
// shortened, its width limit then set to the room, so a printer drawing it a
// little wider than measured still ends it there.
PrintItem fitText(const PrintItem& text, int room, const TextWidthFn& textWidth);

// A column of a printed table: where the layout would make it end (its
// nominal width) and what its widest text needs (heading included, with the
// gap before the next column). A column of names, clubs or tables may be
// narrower than it needs (its texts are fitted); any other never is.
struct TableColumn {
    int nominal = 0;
    int need = 0;
    bool shortens = false;
    int least = 0; // a column that shortens is never narrower (its heading)
    // What its texts need set smaller (leastWholeRoom, the gap included);
    // 0: not known, the column is not raised to it.
    int smallest = 0;
};

// The widths of the columns in a row of `room`: their nominal widths, or
// wider where a text needs it, while that fits; else narrower columns give
// what they hold beyond their texts to those that need it (an unused column
// narrows to its heading); else the columns that cannot shorten keep what
// they need and those that can share the rest, the narrow ones whole first,
// none narrower than its least, and as many as the rest holds at least as
// wide as their texts need set smaller (those that need the least more
// first), so a text is shortened only where the page has no room for it.
QList<int> columnWidths(const QList<TableColumn>& columns, int room);

} // namespace bw
