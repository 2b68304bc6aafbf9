// The list of start numbers (rows from loadStartNumbers() in data/playerrecords.h)
// laid out for the dialog's preview (pixels, fonts in points) and for the
// printout (tenths of a millimetre, y upwards, see platformui/printcanvas.h). Both
// layouts are plain data, so they can be checked without a screen or a printer.
#pragma once

#include "data/playerrecords.h"
#include "platformui/printcanvas.h"

#include <QList>
#include <QString>

#include <utility>

namespace bw {

// The list laid out for the dialog: its height, the heading drawn above the
// rows, and the columns of the rows, shared as the printout's. Texts carry
// their font size in points in `height`. Only the columns are measured from
// every row; a row's own texts are fitted when it is shown (rowItems), so
// painting the rows in view costs the same at 40 players and at 3,600.
struct StartNumberPreview {
    static constexpr int kFirstRowY = 60;
    static constexpr int kRowHeight = 20;

    int width = 0;
    int height = 0;
    PrintPage heading; // title, column heads and rule
    QList<StartNumberRow> rows;
    int nameX = 0;
    int clubX = 0;
    TextWidthFn textWidth;

    // Row i's number, name and club, fitted to their columns.
    PrintPage rowItems(int i) const;
    // The rows whose band [y, y + kRowHeight) meets [top, bottom): first and
    // one past the last.
    std::pair<int, int> rowsIn(int top, int bottom) const;
};
// The columns take what every row's texts need as `rowWidth` measures them;
// the heading and the rows shown are fitted as `textWidth` measures.
StartNumberPreview layoutStartNumberPreview(const QList<StartNumberRow>& rows, const QString& turniername,
                                            int width, int viewportHeight,
                                            const TextWidthFn& textWidth = screenTextWidth,
                                            const TextWidthFn& rowWidth = screenAdvanceWidths());

// The printout on a page of the given printer, page by page: the first page
// with title, heads and rule, every page as many rows as fit its printable
// area. The number, name and club columns stand where they always stood
// while their texts fit; else names and clubs take the room the page has, so
// a name is cut only where the page holds no more (platformui/printfit.h).
// Nothing passes the area's right edge: a long title is set smaller, names
// and clubs are set smaller, then end in "…".
// Texts are measured with `textWidth`: the job's printer when printing.
QList<PrintPage> layoutStartNumberPrint(const QList<StartNumberRow>& rows, const QString& turniername,
                                        const PageMetrics& page, const TextWidthFn& textWidth = printTextWidth);

} // namespace bw
