#include "output/pdflists.h"

#include "output/storedtext.h"
#include "pdf/pdffonts.h"
#include "platform/apperror.h"
#include "platform/apppaths.h"
#include "platform/cp1252.h"
#include "platform/germantext.h"
#include "platformui/printfit.h"

#include <QDir>

#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>
#include <vector>

namespace bw {

using namespace pdf;

namespace {

constexpr int kLine = 13;
// A row whose line position passed this goes onto a new page.
constexpr int kPageEnd = 470;
// The space kept free between a column's texts and the next column.
constexpr int kColumnGap = 4;
// Titles are made no smaller than this; a longer one is cut.
constexpr float kSmallestTitle = 10;
// The lists' texts are 10 points high. Texts are fitted into their columns
// as every printout fits them (platformui/printfit.h), in tenths of a point.
constexpr int kTextSize = 100;

const QDateTime kCreationDate(QDate(2006, 9, 9), QTime(14, 4, 54));

// One column of a list: its heading and its left edge where its texts fit.
// A column of names, clubs, classes, tables or addresses may be narrower than
// its texts and gives way to the others; a column of doubles pairs may break
// a pair onto a second line.
struct Column {
    const char* heading; // UTF-8
    int left;
    bool shortens = false;
    int lines = 1;
};

// The birth date ("dd.MM.yyyy", 50 points) ends before "Verein".
constexpr Column kPlayerColumns[] = {{"Nachname, Vorname", 0, true}, {"Geb.Dat.", 174}, {"Verein", 230, true},
                                     {"M/W", 390},                   {"Email", 430, true}, {"Verband", 580, true}};
constexpr Column kMatchColumns[] = {{"Klasse", 20, true},      {"Spiel", 100},  {"Spieler/Team 1", 150, true, 2},
                                    {"Spieler/Team 2", 300, true, 2}, {"Ergebnis", 450}, {"Tisch", 520, true},
                                    {"Gruppe", 570},           {"Spielbeginn", 620}};
constexpr Column kTeamColumns[] = {
    {"Teamname", 10, true}, {"Verein", 130, true}, {"Spieler", 270, true}, {"Reservespieler", 430, true}, {"Doppel", 580, true}};
constexpr Column kStandingColumns[] = {{"Pos", 20},     {"Spieler", 50, true, 2}, {"Spiele", 250},
                                       {"Sätze", 300}, {"Punkte", 350},          {"Bälle", 400}};

} // namespace

// The columns of one list as its texts need them: each holds its heading and
// its short texts (numbers, dates, results) whole; names, clubs, classes and
// addresses take the room the others leave and are fitted into it (a pair
// onto two lines, set smaller, then shortened with "…").
class PdfListPages::Columns {
public:
    Columns(PdfListPages& pages, std::span<const Column> columns)
        : m_pages(pages), m_columns(columns), m_need(columns.size(), 0), m_smallest(columns.size(), 0),
          m_onTwoLines(columns.size()), m_measure([this](const PrintItem& t) { return width(t.text, t.bold, t.height); })
    {
        m_headings.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            m_headings.push_back(pages.cell(QString::fromUtf8(columns[i].heading), int(i), 0, true));
            m_need[i] = headingWidth(i);
        }
    }
    Columns(const Columns&) = delete;
    Columns& operator=(const Columns&) = delete;

    // Before any is placed: what each column's texts need.
    void measure(Row row)
    {
        for (const Cell& cell : row) {
            const auto i = size_t(cell.column);
            m_need[i] = std::max(m_need[i], cell.width + gap(i));
            const int oneLine = PdfListPages::fittedWidth(cell.units, m_smallestHeight) + gap(i);
            if (m_columns[i].lines >= 2)
                m_onTwoLines[i].push_back({cell.text, oneLine});
            else
                m_smallest[i] = std::max(m_smallest[i], oneLine);
        }
    }

    // After every row is measured: the widths and left edges of the columns.
    void place()
    {
        const int right = m_pages.PRLayoutPanel1.Width() * 10;
        const int room = right - m_columns.front().left * 10;
        // What the texts need set smaller counts only where the row has no
        // room for what they need as they are.
        if (std::accumulate(m_need.begin(), m_need.end(), qint64(0)) > room)
            addTwoLineNeeds();
        QList<TableColumn> table;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const int end = i + 1 < m_columns.size() ? m_columns[i + 1].left * 10 : right;
            const int heading = headingWidth(i);
            table << TableColumn{end - m_columns[i].left * 10, m_need[i], m_columns[i].shortens, heading,
                                 std::max(heading, m_smallest[i])};
        }
        const QList<int> widths = columnWidths(table, room);
        m_left.clear();
        m_room.clear();
        int x = m_columns.front().left * 10;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            m_left.push_back(x);
            m_room.push_back(std::max(1, widths[qsizetype(i)] - gap(i)));
            x += widths[qsizetype(i)];
        }
    }

    void headings(int top)
    {
        for (Cell heading : m_headings)
            put(heading, top, 1, true);
    }

    // The row's texts with their first lines at `top`; returns the lines it takes.
    int cells(Row row, int top)
    {
        int lines = 1;
        for (Cell& cell : row)
            lines = std::max(lines, cell.line + put(cell, top + cell.line * kLine,
                                                    m_columns[size_t(cell.column)].lines, false));
        return lines;
    }

private:
    // The room kept before the next column; the last ends at the panel's edge.
    int gap(size_t column) const { return column + 1 < m_columns.size() ? kColumnGap * 10 : 0; }
    int width(const QString& text, bool isBold, int height)
    {
        return PdfListPages::fittedWidth(m_pages.arialUnits(text, isBold), height);
    }
    // Broken in two a text needs no more than on one line: one that needs no
    // more than the column's widest text so far changes nothing.
    void addTwoLineNeeds()
    {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            for (const auto& [text, oneLine] : m_onTwoLines[i]) {
                if (oneLine > m_smallest[i])
                    m_smallest[i] = std::max(m_smallest[i], leastWholeRoom(PrintItem::textAt(0, 0, {}, kTextSize, text),
                                                                           m_columns[i].lines, m_measure) +
                                                                gap(i));
            }
            m_onTwoLines[i].clear();
        }
    }
    int headingWidth(size_t column) const
    {
        return m_headings[column].width + gap(column);
    }
    // A text fitted into its column at `top`, on as many lines as it may take
    // there; returns the lines it took. The label takes the cell's text.
    int put(Cell& cell, int top, int lines, bool isBold)
    {
        const auto column = size_t(cell.column);
        const int left = m_left[column] / 10;
        const int width = (m_room[column] + 9) / 10;
        // Most texts fit their column as they are.
        if (cell.width <= m_room[column]) {
            m_pages.label(std::move(cell.text), left, width, top, kTextSize / 10.0f, isBold);
            return 1;
        }
        const FittedText fitted = fitLines(PrintItem::textAt(0, 0, {}, kTextSize, cell.text).styled(isBold),
                                           m_room[column], lines, m_measure);
        // A text set smaller stands on the line's foot.
        const int lower = int(std::lround(0.85 * (kTextSize - fitted.height) / 10));
        for (qsizetype k = 0; k < fitted.lines.size(); ++k)
            m_pages.label(fitted.lines[k], left, width, top + int(k) * kLine + lower, float(fitted.height) / 10, isBold);
        return int(fitted.lines.size());
    }

    PdfListPages& m_pages;
    std::span<const Column> m_columns;
    // Tenths of a point, the gap before the next column included: what the
    // texts need, and set smaller.
    std::vector<int> m_need;
    std::vector<int> m_smallest;
    std::vector<int> m_left;
    std::vector<int> m_room;
    // The texts that may take two lines, with what each needs on one set
    // smaller (the gap included).
    std::vector<std::vector<std::pair<QString, int>>> m_onTwoLines;
    std::vector<Cell> m_headings;
    const int m_smallestHeight = smallestTextHeight(kTextSize);
    const TextWidthFn m_measure;
};

// The rows of a list, their texts kept in one block: a row needs no storage
// of its own, and each text is measured once for sizing the columns and
// placing it.
class PdfListPages::Rows {
public:
    Rows(PdfListPages& pages, size_t rows, size_t columns) : m_pages(pages)
    {
        m_cells.reserve(rows * columns);
        m_ends.reserve(rows);
    }

    // A text of the row being made, on the `line` of its row; an empty one
    // takes no place.
    void add(int column, QString text, int line = 0)
    {
        if (!text.isEmpty())
            m_cells.push_back(m_pages.cell(std::move(text), column, line, false));
    }
    // A text made and measured before.
    void add(const Cell& cell) { m_cells.push_back(cell); }
    // Ends the row being made and returns it.
    Row endRow()
    {
        m_ends.push_back(m_cells.size());
        return (*this)[m_ends.size() - 1];
    }

    size_t size() const { return m_ends.size(); }
    Row operator[](size_t row)
    {
        const size_t begin = row == 0 ? 0 : m_ends[row - 1];
        return Row(m_cells).subspan(begin, m_ends[row] - begin);
    }

private:
    PdfListPages& m_pages;
    std::vector<Cell> m_cells;
    // Where each row's texts end.
    std::vector<size_t> m_ends;
};

QString pdfExportFolder(const AppPaths& paths)
{
    return paths.dataFile(QStringLiteral("ExportPDF"));
}

// One document being written: whatever happens, the document is dropped and
// the panel emptied when it ends, so the next export starts afresh.
class PdfListPages::Document {
public:
    Document(PdfListPages& pages, const QString& fileName, bool landscape, const QString& turniername,
             const QString& folder)
        : m_pages(pages)
    {
        try {
            m_pages.PDFSeiteVorbereiten(landscape, turniername, folder);
        } catch (...) {
            clear();
            throw;
        }
        m_pages.report.FileName = QDir(folder).filePath(fileName);
    }
    ~Document() { clear(); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Prints the last page and writes the file.
    QString finish()
    {
        m_pages.printPage();
        m_pages.report.EndDoc();
        return m_pages.report.FileName;
    }

private:
    void clear()
    {
        m_pages.report.Abort();
        m_pages.clearLabels();
    }

    PdfListPages& m_pages;
};

// The rows of a flat list under its column headings: the headings at the
// given top on the first page and at 10 on every further one, the first row
// `rowGap` below them; a row that would start below the page's depth begins
// a new page (so a full last page gets no page of headings alone). Every row
// is measured before the first is placed, so the columns hold what the rows
// need.
class PdfListPages::Table {
public:
    Table(PdfListPages& pages, std::span<const Column> columns, int headingTop, int rowGap)
        : m_columns(pages, columns), m_pages(pages), m_headingTop(headingTop), m_rowGap(rowGap)
    {
    }

    void measure(Row row) { m_columns.measure(row); }

    // Places the row below the one before; returns the lines it took.
    int place(Row row)
    {
        if (!m_placing) {
            m_columns.place();
            headings(m_headingTop);
            m_placing = true;
        } else if (m_y > kPageEnd) {
            m_pages.newPage();
            headings(10);
        }
        return m_columns.cells(row, m_y);
    }
    // The row took `height` points.
    void endRow(int height) { m_y += height; }

    // A table without rows still shows its headings.
    void finish()
    {
        if (!m_placing)
            place({});
    }

private:
    void headings(int top)
    {
        m_columns.headings(top);
        m_y = top + m_rowGap;
    }

    Columns m_columns;
    PdfListPages& m_pages;
    int m_headingTop;
    int m_rowGap;
    bool m_placing = false;
    int m_y = 0;
};

PdfListPages::PdfListPages(const Clock* clock) : report(clock), PRLayoutPanel1(PRPage1.Create<TRepLayoutPanel>())
{
    PRPage1.SetWidth(596);
    PRPage1.SetHeight(800);
    PRLayoutPanel1.SetAlign(TAlign::alClient);
    report.SetPageMode(TPdfPageMode::pmUseOutlines);
    report.SetUseOutlines(false);
    report.SetCreationDate(kCreationDate);
}

PdfListPages::~PdfListPages() = default;

void PdfListPages::PDFSeiteVorbereiten(bool landscape, const QString& turniername, const QString& folder)
{
    report.BeginDoc();
    PRPage1.SetWidth(landscape ? 800 : 596);
    PRPage1.SetHeight(landscape ? 596 : 800);
    title(turniername, landscape ? 760 : 560, 10, 26);
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Das AusgabeVerzeichnis konnte nicht erstellt werden:\r") +
                       QDir::toNativeSeparators(folder));
}

TRepLabel& PdfListPages::PDFLabelSetzen(QString text, int left, int width, int top, float fontSize)
{
    if (m_used == m_labels.size())
        m_labels.push_back(&PRLayoutPanel1.Create<TRepLabel>());
    TRepLabel& label = *m_labels[m_used++];
    // Everything a label of a page before may have had set anew.
    label.Alignment = TPdfAlignment::taLeftJustify;
    label.AlignJustified = false;
    label.Clipping = false;
    label.Printable = true;
    label.SetFontName(TRepFontName::fnArial);
    label.SetFontSize(fontSize);
    label.SetFontBold(false);
    label.SetFontItalic(false);
    label.SetFontColor(0);
    label.SetCharSpace(0);
    label.SetWordSpace(0);
    label.SetBounds(left, top, width, 10);
    label.SetCaption(std::move(text));
    aktlabel = &label;
    return label;
}

PdfListPages::Cell PdfListPages::cell(QString text, int column, int line, bool isBold)
{
    const int units = arialUnits(text, isBold);
    return {std::move(text), units, fittedWidth(units, kTextSize), column, line};
}

const TPdfType1Font& PdfListPages::arial(bool isBold)
{
    const TPdfType1Font*& font = m_arial[isBold ? 1 : 0];
    if (!font) {
        TPdfCanvas& canvas = PRPage1.MeasureCanvas();
        canvas.SetFont(isBold ? "Arial-Bold" : "Arial", kTextSize / 10.0f);
        font = dynamic_cast<const TPdfType1Font*>(canvas.Attribute().Font());
        if (!font)
            throw AppError(QStringLiteral("Die Schrift Arial hat keine Breitentabelle."));
    }
    return *font;
}

int PdfListPages::arialUnits(QByteArrayView text, bool isBold)
{
    const TPdfType1Font& font = arial(isBold);
    int units = 0;
    for (const char c : text)
        units += font.widthOf(static_cast<unsigned char>(c));
    return units;
}

int PdfListPages::arialUnits(const QString& text, bool isBold)
{
    const TPdfType1Font& font = arial(isBold);
    int units = 0;
    // Most texts are their own bytes in the printed code page, and are
    // measured without being put into it.
    for (const QChar c : text) {
        if (!cp1252::isOwnByte(c.unicode()))
            return arialUnits(QByteArrayView(pdfText(text)), isBold);
        units += font.widthOf(static_cast<unsigned char>(c.unicode()));
    }
    return units;
}

double PdfListPages::arialWidth(QByteArrayView text, bool isBold, float size)
{
    return scaled(arialUnits(text, isBold), size);
}

double PdfListPages::scaled(int units, float size)
{
    return units * double(size) / 1000;
}

int PdfListPages::fittedWidth(int units, int height)
{
    const double width = scaled(units, float(height) / 10) * 10;
    // Rounded up as std::ceil does for a width, which is never below 0,
    // without its call into the maths library for each of the list's texts.
    const int whole = int(width);
    return width > whole ? whole + 1 : whole;
}

TRepLabel& PdfListPages::label(QString text, int left, int width, int top, float size, bool isBold)
{
    TRepLabel& label = PDFLabelSetzen(std::move(text), left, width, top, size);
    label.SetFontBold(isBold);
    return label;
}

TRepLabel& PdfListPages::textIn(const QString& text, int left, int room, int top, float size, bool isBold)
{
    return label(shortenedToFit(text, [&](const QString& t) { return arialWidth(pdfText(t), isBold, size) <= room; }),
                 left, room, top, size, isBold);
}

void PdfListPages::title(const QString& text, int width, int top, float size)
{
    TRepLabel& label = PDFLabelSetzen(text, 0, width, top, size);
    label.Alignment = TPdfAlignment::taCenter;
    label.SetFontBold(true);
    const int room = PRLayoutPanel1.Width();
    const double textWidth = arialWidth(label.Text(), true, size);
    // Centred on its label, the title stays between the page's margins.
    if (textWidth <= 2 * std::min(width / 2.0, room - width / 2.0))
        return;
    // Else it is centred between the margins, and smaller where it is wider.
    label.SetWidth(room);
    if (textWidth <= room)
        return;
    // Half points, rounded down, so that the text fits.
    const float fitted = std::max(kSmallestTitle, float(std::floor(size * room / textWidth * 2) / 2));
    label.SetFontSize(fitted);
    label.SetCaption(shortenedToFit(text, [&](const QString& t) { return arialWidth(pdfText(t), true, fitted) <= room; }));
}

void PdfListPages::printPage()
{
    for (size_t i = m_used; i < m_labels.size(); ++i)
        m_labels[i]->SetCaption(QString());
    report.Print(PRPage1);
    m_used = 0;
}

void PdfListPages::newPage()
{
    printPage();
    aktlabel = nullptr;
}

void PdfListPages::clearLabels()
{
    PRLayoutPanel1.DestroyComponents();
    m_labels.clear();
    m_used = 0;
    aktlabel = nullptr;
}

QString PdfListPages::PDFSpielerliste(const ListRows<ExportPlayer>& list, const QString& turniername,
                                      const QString& folder, ListProgress& progress)
{
    Document document(*this, QStringLiteral("Spielerliste.pdf"), true, turniername, folder);
    title(list.title, 760, 40, 22);
    Table table(*this, kPlayerColumns, 100, 14);
    // Each row's texts are made once, measured, then placed.
    Rows rows(*this, list.rows.size(), std::size(kPlayerColumns));
    for (const ExportPlayer& p : list.rows) {
        rows.add(0, memberText({p.nachname, p.vorname}));
        if (p.geb.isValid())
            rows.add(1, german::formatDate(p.geb));
        rows.add(2, p.verein);
        rows.add(3, p.mann ? QStringLiteral("M") : QStringLiteral("W"));
        rows.add(4, p.email);
        rows.add(5, verbandText(p));
        table.measure(rows.endRow());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        table.endRow(kLine * table.place(rows[i]));
        progress.step(1);
    }
    table.finish();
    return document.finish();
}

QString PdfListPages::PDFSpielplan(const ListRows<ExportMatch>& list, const QString& turniername,
                                   const QString& folder, ListProgress& progress)
{
    Document document(*this, QStringLiteral("Spielplan.pdf"), true, turniername, folder);
    title(list.title, 760, 40, 22);
    Table table(*this, kMatchColumns, 100, 14);
    // "<class>-<phase>", made and measured anew only where it changes.
    const ExportMatch* klasseOf = nullptr;
    Cell klasse;
    const auto shown = [](const ExportMatch& m) { return !m.spieler1.isEmpty() && !m.spieler2.isEmpty(); };
    // Each row's texts are made once, measured, then placed.
    Rows rows(*this, list.rows.size(), std::size(kMatchColumns));
    for (const ExportMatch& m : list.rows) {
        if (!shown(m))
            continue;
        if (!klasseOf || m.phase != klasseOf->phase || m.kbezeichnung != klasseOf->kbezeichnung)
            klasse = cell(m.kbezeichnung + QLatin1Char('-') + QString::number(m.phase), 0, 0, false);
        klasseOf = &m;
        rows.add(klasse);
        rows.add(1, QString::number(m.spielnummer));
        rows.add(2, m.spieler1);
        rows.add(3, m.spieler2);
        rows.add(4, resultText(m.ergebnis));
        rows.add(5, m.an_platte);
        if (m.gruppe >= 0)
            rows.add(6, groupLetter(m.gruppe));
        rows.add(7, spielbeginnText(m));
        table.measure(rows.endRow());
    }
    size_t row = 0;
    for (const ExportMatch& m : list.rows) {
        if (shown(m))
            table.endRow(kLine * table.place(rows[row++]));
        progress.step(1);
    }
    table.finish();
    return document.finish();
}

QString PdfListPages::PDFGruppenTabellen(const ListRows<ExportStanding>& list, const QString& turniername,
                                         const QString& folder, ListProgress& progress)
{
    Document document(*this, QStringLiteral("GruppenTabellen.pdf"), false, turniername, folder);
    title(list.title, 560, 40, 22);
    const int right = PRLayoutPanel1.Width();
    // Every group's table has the same columns.
    Columns columns(*this, kStandingColumns);
    Rows rows(*this, list.rows.size(), std::size(kStandingColumns));
    for (const ExportStanding& row : list.rows) {
        if (row.bez.isEmpty())
            continue;
        rows.add(0, QString::number(row.pos + 1));
        rows.add(1, row.bez);
        rows.add(2, QString::number(row.spielanzahl));
        rows.add(3, QStringLiteral("%1:%2").arg(row.saetzegewonnen).arg(row.saetzeverloren));
        rows.add(4, QStringLiteral("%1:%2").arg(row.spielegewonnen).arg(row.spieleverloren));
        rows.add(5, QStringLiteral("%1:%2").arg(row.punktegewonnen).arg(row.punkteverloren));
        columns.measure(rows.endRow());
    }
    columns.place();
    size_t placed = 0;
    int b = 50;
    int lastPhase = -1;
    int lastGroup = -1;
    // The lines the row before took beyond its first.
    int below = 0;
    for (const ExportStanding& row : list.rows) {
        if (row.bez.isEmpty())
            continue;
        if (row.phase != lastPhase) {
            lastPhase = row.phase;
            lastGroup = -1; // a new phase starts with its first group's heading
            b += below * kLine;
            below = 0;
            if (b > 550) {
                newPage();
                b = -30;
            }
            b += 50;
            textIn(QStringLiteral("Phase %1").arg(row.phase), 20, right - 20, b, 16, true);
            b += 5;
        }
        if (row.gid == lastGroup) {
            b += (below + 1) * kLine;
            if (b > 750) {
                newPage();
                b = 20;
            }
        } else {
            b += below * kLine;
            if (b > 650) {
                newPage();
                b = -10;
            }
            b += 26;
            textIn(QStringLiteral("Gruppe ") + groupLetter(row.gid), 20, right - 20, b, 14);
            b += 20;
            columns.headings(b);
            b += kLine;
            lastGroup = row.gid;
        }
        below = columns.cells(rows[placed++], b) - 1;
        progress.step(1);
    }
    return document.finish();
}

namespace {

// "<nachname>, <vorname>", or with the first name cut to two letters and a
// full stop when the whole is longer than `longest`.
QString shortened(const QString& prefix, const ExportMemberName& name, int longest)
{
    const QString full = prefix + memberText(name);
    if (full.size() <= longest)
        return full;
    return prefix + name.nachname + QStringLiteral(", ") + name.vorname.left(2) + QLatin1Char('.');
}

} // namespace

QString PdfListPages::PDFTeamliste(const ListRows<ExportTeam>& list, const QString& turniername,
                                   const QString& folder, ListProgress& progress)
{
    Document document(*this, QStringLiteral("Teamliste.pdf"), true, turniername, folder);
    title(list.title, 760, 40, 22);
    Table table(*this, kTeamColumns, 90, 20);
    // Players, reserves and doubles one a line, each on the line of its number.
    Rows rows(*this, list.rows.size(), std::size(kTeamColumns) + 6);
    for (const ExportTeam& t : list.rows) {
        rows.add(0, t.teamname);
        rows.add(1, t.verein);
        for (int k = 1; k <= 4; ++k)
            if (const auto& name = t.spieler[size_t(k - 1)])
                rows.add(2, shortened(QStringLiteral("%1. ").arg(k), *name, 25), k - 1);
        for (int k = 1; k <= 2; ++k)
            if (const auto& name = t.reserve[size_t(k - 1)])
                rows.add(3, shortened(QString(), *name, 22), k - 1);
        for (int k = 1; k <= 2; ++k)
            if (const auto& surnames = t.doppel[size_t(k - 1)])
                rows.add(4, doubleText(*surnames), k - 1);
        table.measure(rows.endRow());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // A block that would start below the page's depth goes onto a new page.
        table.place(rows[i]);
        // The players and reserves set the block's height; the doubles do not.
        int h = 1;
        for (const Cell& cell : rows[i])
            if (cell.column == 2 || cell.column == 3)
                h = std::max(h, cell.line + 1);
        table.endRow(h * kLine + kLine);
        progress.step(1);
    }
    table.finish();
    return document.finish();
}

} // namespace bw
