// The checks every printout's tests share: what a page lays out lies within the
// printer's printable area and no two of its texts overlap; what a PDF file
// really prints, read back word by word with pdftotext, has no two words over
// each other and no two texts run together into one word ("Nr.Tag").
#pragma once

#include "platformui/printcanvas.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace bw::test {

// An item's box on its page in tenths of a millimetre from the printable area's
// top-left corner, x to the right and depth downwards; a text's as wide as it
// is drawn (at most its width limit).
struct PrintBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
PrintBox boxOf(const PrintItem& item, const TextWidthFn& textWidth = printTextWidth);

// `textWidth` measuring each text once for its font, height and style: a
// table of layouts measures the same texts again and again.
TextWidthFn cachedTextWidth(TextWidthFn textWidth = printTextWidth);

// "\"Name\" [10..200] x [30..66]", for messages.
QString describe(const PrintItem& item, const PrintBox& box);

// Every pair of texts of a page whose boxes overlap, page by page. A text's box
// is its cell, whose top and foot hold ink only of accents and descenders: two
// texts may share an eighth of a cell in depth (rows set closer than their
// cells) and half a millimetre across.
QStringList overlappingTexts(const QList<PrintPage>& pages, const TextWidthFn& textWidth = printTextWidth);

// What lies outside the printable area of its page, and every blank page.
QStringList outsideArea(const QList<PrintPage>& pages, const PageMetrics& page,
                        const TextWidthFn& textWidth = printTextWidth);

// Those of `names` that no page prints whole: as a text within its width
// limit, or as texts that follow one another and read it together (a pair on
// two lines).
QStringList notPrintedWhole(const QList<PrintPage>& pages, const QStringList& names,
                            const TextWidthFn& textWidth = printTextWidth);

// What a text item shows: its text, or shortened to its width limit as the
// printer shortens it.
QString shownText(const PrintItem& item, const TextWidthFn& textWidth = printTextWidth);

// Every place where a page shows the first partner of one of `pairs`
// ("Partner 1 / Partner 2") without the second: on one line each partner
// whole or shortened with "…", or the first line ending in " /" and the
// next text the second partner, the second shown at least half as far as
// the first (four characters at least); and every pair shown nowhere.
QStringList pairsWithoutPartner(const QList<PrintPage>& pages, const QStringList& pairs,
                                const TextWidthFn& textWidth = printTextWidth);

// The column and row of the grid of sheets that a knock-out plan's sheet
// tells by its mark ("Blatt 2 von 5: Spalte 1, Reihe 2" is column 0, row 1);
// (-1, -1) for a sheet without one.
QPoint sheetPlace(const PrintPage& sheet);

// ---- Read back from PDF files ----------------------------------------------

// A word as pdftotext -bbox-layout finds it, in points from the page's
// top-left corner.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};
QList<PdfWord> pdfWords(const QString& file);
// What a reading tool (pdftotext, pdfinfo, qpdf) writes to its output.
QString toolOutput(const QString& program, const QStringList& args);
// The number of pages pdfinfo reports; -1 when it cannot read the file.
int pdfPageCount(const QString& file);

// Pairs of words of a page that lie over each other: more than a third of the
// lower one's height in depth and more than half a point across. pdftotext
// takes a word's box from the font's whole height, so words of rows set
// closely touch without overlapping that much.
QStringList overlappingWords(const QList<PdfWord>& words);

// Words that are part of none of `texts` (the texts laid out; a word ending
// in "…" counts by what stands before it): two texts printed so close that
// pdftotext reads them as one word.
QStringList wordsRunTogether(const QList<PdfWord>& words, const QStringList& texts);

// The texts of laid-out pages.
QStringList textsOf(const QList<PrintPage>& pages);

// The pairs of `pairs` whose first partner the words read back show more or
// less often than the second (by his first word, or a start of it ending in
// "…"): a partner left out somewhere. A plan cut into sheets may show the
// partners of a pair on two sheets side by side, so the file counts as one.
QStringList partnersUnevenlyRead(const QList<PdfWord>& words, const QStringList& pairs);

} // namespace bw::test
