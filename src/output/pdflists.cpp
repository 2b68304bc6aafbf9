#include "output/pdflists.h"

#include "output/storedtext.h"
#include "pdf/pdffonts.h"
#include "platform/apperror.h"
#include "platform/apppaths.h"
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
        for (size_t i = 0; i < columns.size(); ++i)
            m_need[i] = headingWidth(i);
    }
    Columns(const Columns&) = delete;
    Columns& operator=(const Columns&) = delete;

    // Before any is placed: what each column's texts need.
    void measure(const Row& row)
    {
        for (size_t i = 0; i < m_columns.size() && i < row.size(); ++i) {
            const int lines = row[i].size() == 1 ? m_columns[i].lines : 1;
            for (const QString& line : row[i]) {
                if (line.isEmpty())
                    continue;
                const int fontUnits = units(line, false);
                m_need[i] = std::max(m_need[i], PdfListPages::fittedWidth(fontUnits, kTextSize) + gap(i));
                const int oneLine = PdfListPages::fittedWidth(fontUnits, smallestTextHeight(kTextSize)) + gap(i);
                if (lines >= 2)
                    m_onTwoLines[i].push_back({line, oneLine});
                else
                    m_smallest[i] = std::max(m_smallest[i], oneLine);
            }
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
        for (size_t i = 0; i < m_columns.size(); ++i)
            put(QString::fromUtf8(m_columns[i].heading), i, top, 1, true);
    }

    // The row's texts with their first lines at `top`; returns the lines it takes.
    int cells(const Row& row, int top)
    {
        int lines = 1;
        for (size_t i = 0; i < m_columns.size() && i < row.size(); ++i) {
            const QStringList& texts = row[i];
            if (texts.size() == 1) {
                lines = std::max(lines, put(texts.front(), i, top, m_columns[i].lines, false));
                continue;
            }
            for (qsizetype k = 0; k < texts.size(); ++k) {
                if (!texts[k].isEmpty())
                    lines = std::max(lines, int(k) + put(texts[k], i, top + int(k) * kLine, 1, false));
            }
        }
        return lines;
    }

private:
    // The room kept before the next column; the last ends at the panel's edge.
    int gap(size_t column) const { return column + 1 < m_columns.size() ? kColumnGap * 10 : 0; }
    int units(const QString& text, bool isBold) { return m_pages.arialUnits(pdfText(text), isBold); }
    int width(const QString& text, bool isBold, int height)
    {
        return PdfListPages::fittedWidth(units(text, isBold), height);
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
    int headingWidth(size_t column)
    {
        return width(QString::fromUtf8(m_columns[column].heading), true, kTextSize) + gap(column);
    }
    // A text fitted into its column at `top`, on as many lines as it may take
    // there; returns the lines it took. An empty text gets no label.
    int put(const QString& text, size_t column, int top, int lines, bool isBold)
    {
        if (text.isEmpty())
            return 1;
        // Most texts fit their column as they are: fitLines would measure
        // them once and keep them.
        if (width(text, isBold, kTextSize) <= m_room[column]) {
            label(text, column, top, kTextSize, isBold);
            return 1;
        }
        const FittedText fitted =
            fitLines(PrintItem::textAt(0, 0, {}, kTextSize, text).styled(isBold), m_room[column], lines, m_measure);
        // A text set smaller stands on the line's foot.
        const int lower = int(std::lround(0.85 * (kTextSize - fitted.height) / 10));
        for (qsizetype k = 0; k < fitted.lines.size(); ++k)
            label(fitted.lines[k], column, top + int(k) * kLine + lower, fitted.height, isBold);
        return int(fitted.lines.size());
    }
    void label(const QString& text, size_t column, int top, int height, bool isBold)
    {
        m_pages.label(text, m_left[column] / 10, (m_room[column] + 9) / 10, top, float(height) / 10, isBold);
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
    const TextWidthFn m_measure;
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

    void measure(const Row& row) { m_columns.measure(row); }

    // Places the row below the one before; returns the lines it took.
    int place(const Row& row)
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

TRepLabel& PdfListPages::PDFLabelSetzen(const QString& text, int left, int width, int top, float fontSize)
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
    label.SetCaption(text);
    aktlabel = &label;
    return label;
}

int PdfListPages::arialUnits(QByteArrayView text, bool isBold)
{
    const TPdfType1Font*& font = m_arial[isBold ? 1 : 0];
    if (!font) {
        TPdfCanvas& canvas = PRPage1.MeasureCanvas();
        canvas.SetFont(isBold ? "Arial-Bold" : "Arial", kTextSize / 10.0f);
        font = dynamic_cast<const TPdfType1Font*>(canvas.Attribute().Font());
        if (!font)
            throw AppError(QStringLiteral("Die Schrift Arial hat keine Breitentabelle."));
    }
    int units = 0;
    for (const char c : text)
        units += font->widthOf(static_cast<unsigned char>(c));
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
    return int(std::ceil(scaled(units, float(height) / 10) * 10));
}

TRepLabel& PdfListPages::label(const QString& text, int left, int width, int top, float size, bool isBold)
{
    TRepLabel& label = PDFLabelSetzen(text, left, width, top, size);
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
    const auto rowOf = [](const ExportPlayer& p) -> Row {
        return {{memberText({p.nachname, p.vorname})},
                {p.geb.isValid() ? german::formatDate(p.geb) : QString()},
                {p.verein},
                {p.mann ? QStringLiteral("M") : QStringLiteral("W")},
                {p.email},
                {verbandText(p)}};
    };
    // Each row's texts are made once, measured, then placed.
    std::vector<Row> rows;
    rows.reserve(list.rows.size());
    for (const ExportPlayer& p : list.rows)
        table.measure(rows.emplace_back(rowOf(p)));
    for (const Row& row : rows) {
        table.endRow(kLine * table.place(row));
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
    // "<class>-<phase>", made anew only where it changes.
    QString klasse;
    const ExportMatch* klasseOf = nullptr;
    const auto rowOf = [&](const ExportMatch& m) -> Row {
        if (!klasseOf || m.phase != klasseOf->phase || m.kbezeichnung != klasseOf->kbezeichnung)
            klasse = m.kbezeichnung + QLatin1Char('-') + QString::number(m.phase);
        klasseOf = &m;
        return {{klasse},
                {QString::number(m.spielnummer)},
                {m.spieler1},
                {m.spieler2},
                {resultText(m.ergebnis)},
                {m.an_platte},
                {m.gruppe >= 0 ? groupLetter(m.gruppe) : QString()},
                {spielbeginnText(m)}};
    };
    const auto shown = [](const ExportMatch& m) { return !m.spieler1.isEmpty() && !m.spieler2.isEmpty(); };
    // Each row's texts are made once, measured, then placed.
    std::vector<Row> rows;
    rows.reserve(list.rows.size());
    for (const ExportMatch& m : list.rows)
        if (shown(m))
            table.measure(rows.emplace_back(rowOf(m)));
    auto row = rows.cbegin();
    for (const ExportMatch& m : list.rows) {
        if (shown(m))
            table.endRow(kLine * table.place(*row++));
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
    const auto rowOf = [](const ExportStanding& row) -> Row {
        return {{QString::number(row.pos + 1)},
                {row.bez},
                {QString::number(row.spielanzahl)},
                {QStringLiteral("%1:%2").arg(row.saetzegewonnen).arg(row.saetzeverloren)},
                {QStringLiteral("%1:%2").arg(row.spielegewonnen).arg(row.spieleverloren)},
                {QStringLiteral("%1:%2").arg(row.punktegewonnen).arg(row.punkteverloren)}};
    };
    // Every group's table has the same columns.
    Columns columns(*this, kStandingColumns);
    for (const ExportStanding& row : list.rows)
        if (!row.bez.isEmpty())
            columns.measure(rowOf(row));
    columns.place();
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
        below = columns.cells(rowOf(row), b) - 1;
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
    const auto rowOf = [](const ExportTeam& t) -> Row {
        Row row{{t.teamname}, {t.verein}, {}, {}, {}};
        const auto onLine = [&](size_t column, int k, const QString& text) {
            QStringList& lines = row[column];
            while (lines.size() < k)
                lines << QString();
            lines[k - 1] = text;
        };
        for (int k = 1; k <= 4; ++k)
            if (const auto& name = t.spieler[size_t(k - 1)])
                onLine(2, k, shortened(QStringLiteral("%1. ").arg(k), *name, 25));
        for (int k = 1; k <= 2; ++k)
            if (const auto& name = t.reserve[size_t(k - 1)])
                onLine(3, k, shortened(QString(), *name, 22));
        for (int k = 1; k <= 2; ++k)
            if (const auto& surnames = t.doppel[size_t(k - 1)])
                onLine(4, k, doubleText(*surnames));
        return row;
    };
    for (const ExportTeam& t : list.rows)
        table.measure(rowOf(t));
    for (const ExportTeam& t : list.rows) {
        // A block that would start below the page's depth goes onto a new page.
        const Row row = rowOf(t);
        table.place(row);
        // The players and reserves set the block's height; the doubles do not.
        const int h = int(std::max({qsizetype(1), row[2].size(), row[3].size()}));
        table.endRow(h * kLine + kLine);
        progress.step(1);
    }
    table.finish();
    return document.finish();
}

} // namespace bw
