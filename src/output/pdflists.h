// The four lists as PDF files: pages of placed labels on the report layer, the
// tournament's name and the list's title on the first page (each within the
// page's margins, made smaller where it is wider than they leave), column headings
// repeated on every page of the player list, the match plan and the team list.
// The columns stand where they always stood while their texts fit; else the
// columns of short texts (numbers, dates, results) keep what their texts need
// and names, clubs, classes, tables and addresses take the room the page has
// left. A text ends before the next column: a doubles pair too long for its
// column of the match plan or the group tables takes a second line, then a
// text is set smaller (down to 7.5 points) and only then cut with "…", as
// every printout fits its texts (platformui/printfit.h).
// Positions are points from the top-left corner of the layout panel (inside
// margins of 32). The files "Spielerliste.pdf", "Spielplan.pdf",
// "GruppenTabellen.pdf" and "Teamliste.pdf" in the output folder are replaced
// only when the whole document is written.
#pragma once

#include "output/listexportrows.h"
#include "pdf/pdfreport.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

namespace bw {

namespace pdf {
class TPdfType1Font;
}

class AppPaths;
class Clock;
struct PrintItem;

// The folder of the PDF lists in the data folder.
QString pdfExportFolder(const AppPaths& paths);

class PdfListPages {
public:
    // The clock gives the documents their saving time; nullptr: the system clock.
    explicit PdfListPages(const Clock* clock = nullptr);
    virtual ~PdfListPages();
    PdfListPages(const PdfListPages&) = delete;
    PdfListPages& operator=(const PdfListPages&) = delete;

    pdf::TPdfReport report;
    pdf::TRepPage PRPage1;
    pdf::TRepLayoutPanel& PRLayoutPanel1;
    // The label placed last.
    pdf::TRepLabel* aktlabel = nullptr;

    // Begins a document with its first page (landscape 800 x 596, else 596 x
    // 800), places the tournament's name and makes the output folder.
    void PDFSeiteVorbereiten(bool landscape, const QString& turniername, const QString& folder);
    // A left-aligned Arial label of height 10; it becomes aktlabel. The labels
    // of a printed page are taken again for the next one (making and freeing
    // one for every text costs more than a tenth of writing it), each set anew.
    pdf::TRepLabel& PDFLabelSetzen(QString text, int left, int width, int top, float fontSize);

    // Each writes its file into the folder and returns its path; the document
    // and the panel are left empty whatever happens.
    QString PDFSpielerliste(const ListRows<ExportPlayer>& list, const QString& turniername, const QString& folder,
                            ListProgress& progress);
    QString PDFSpielplan(const ListRows<ExportMatch>& list, const QString& turniername, const QString& folder,
                         ListProgress& progress);
    QString PDFGruppenTabellen(const ListRows<ExportStanding>& list, const QString& turniername,
                               const QString& folder, ListProgress& progress);
    QString PDFTeamliste(const ListRows<ExportTeam>& list, const QString& turniername, const QString& folder,
                         ListProgress& progress);

private:
    class Document;
    class Columns;
    class Table;
    class Rows;
    // One text of a list's row, made and measured once.
    struct Cell {
        QString text;
        int units = 0; // its width in Arial's units
        int width = 0; // in tenths of a point at 10 points, rounded up
        int column = 0;
        int line = 0; // the line of its row it starts on
    };
    // A row of a list: its texts that are not empty, in their columns. Placing
    // a row hands its texts to the labels.
    using Row = std::span<Cell>;
    // A text of a list measured in Arial (bold).
    Cell cell(QString text, int column, int line, bool isBold);
    // A bold title of `size` points centred on a label of `width`; a text that
    // would pass the page's margins there is centred between them and, where it
    // is wider, made smaller.
    void title(const QString& text, int width, int top, float size);
    // A label of `size` points whose text is cut to `room` with "…".
    pdf::TRepLabel& textIn(const QString& text, int left, int room, int top, float size, bool isBold = false);
    // A label of `size` points, as it is.
    pdf::TRepLabel& label(QString text, int left, int width, int top, float size, bool isBold);
    // The width in tenths of a point, rounded up, of a text `units` wide in
    // the font's units, set `height` tenths high: how the lists fit their texts.
    static int fittedWidth(int units, int height);
    // The width of Windows-1252 text in Arial (bold) of `size` points.
    double arialWidth(QByteArrayView text, bool isBold, float size);
    // Its width in the font's units, the same at every size.
    int arialUnits(QByteArrayView text, bool isBold);
    // The same of any text, as it is printed.
    int arialUnits(const QString& text, bool isBold);
    const pdf::TPdfType1Font& arial(bool isBold);
    // The width in points of `units` at `size` points.
    static double scaled(int units, float size);
    // Prints the page with the labels placed since the last one; the others
    // print nothing.
    void printPage();
    void newPage();
    // Frees every label.
    void clearLabels();

    // The labels made on the panel, in their order; the first m_used hold the
    // page being placed.
    std::vector<pdf::TRepLabel*> m_labels;
    size_t m_used = 0;
    // The width tables of Arial and Arial bold, taken from the page's
    // measuring canvas when first needed.
    std::array<const pdf::TPdfType1Font*, 2> m_arial{};
};

} // namespace bw
