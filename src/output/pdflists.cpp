#include "output/pdflists.h"

#include "output/storedtext.h"
#include "pdf/pdffonts.h"
#include "platform/apperror.h"
#include "platform/apppaths.h"
#include "platform/germantext.h"

#include <QDir>

#include <array>
#include <cmath>
#include <functional>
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

const QDateTime kCreationDate(QDate(2006, 9, 9), QTime(14, 4, 54));

// One column of a list: its heading and its left edge. Its texts end before
// the next column, those of the last one at the panel's right edge.
struct Column {
    const char* heading; // UTF-8
    int left;
};

// The room of each column's texts.
std::vector<int> roomsOf(std::span<const Column> columns, int right)
{
    std::vector<int> rooms;
    for (size_t i = 0; i < columns.size(); ++i)
        rooms.push_back((i + 1 < columns.size() ? columns[i + 1].left - kColumnGap : right) - columns[i].left);
    return rooms;
}

// The birth date ("dd.MM.yyyy", 50 points) ends before "Verein".
constexpr Column kPlayerColumns[] = {
    {"Nachname, Vorname", 0}, {"Geb.Dat.", 174}, {"Verein", 230}, {"M/W", 390}, {"Email", 430}, {"Verband", 580}};
constexpr Column kMatchColumns[] = {
    {"Klasse", 20}, {"Spiel", 100},    {"Spieler/Team 1", 150}, {"Spieler/Team 2", 300},
    {"Ergebnis", 450}, {"Tisch", 520}, {"Gruppe", 570},         {"Spielbeginn", 620}};
constexpr Column kTeamColumns[] = {
    {"Teamname", 10}, {"Verein", 130}, {"Spieler", 270}, {"Reservespieler", 430}, {"Doppel", 580}};
constexpr Column kStandingColumns[] = {
    {"Pos", 20}, {"Spieler", 50}, {"Spiele", 250}, {"Sätze", 300}, {"Punkte", 350}, {"Bälle", 400}};

// The text cut to `room` points: whole characters and "…".
QString cutTo(const QString& text, double room, const std::function<double(QByteArrayView)>& width)
{
    const double ellipsis = width("\x85");
    QString cut;
    double used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        const double w = width(pdfText(character));
        if (used + w + ellipsis > room)
            break;
        used += w;
        cut += character;
        i += n;
    }
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return cut + QChar(0x2026);
}

} // namespace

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
// a new page (so a full last page gets no page of headings alone).
class PdfListPages::Table {
public:
    Table(PdfListPages& pages, std::span<const Column> columns, int headingTop, int rowGap)
        : m_pages(pages), m_columns(columns), m_rooms(roomsOf(columns, pages.PRLayoutPanel1.Width())), m_rowGap(rowGap)
    {
        for (const Column& column : columns)
            m_headings.push_back(QString::fromUtf8(column.heading));
        headings(headingTop);
    }

    void startRow()
    {
        if (m_y > kPageEnd) {
            m_pages.newPage();
            headings(10);
        }
    }
    // The text of a column on a line of the row; an empty one prints nothing
    // and gets no label.
    void cell(size_t column, const QString& text, int line = 0)
    {
        if (!text.isEmpty())
            m_pages.textIn(text, m_columns[column].left, m_rooms[column], m_y + line * kLine, 10);
    }
    // The row took `height` points.
    void endRow(int height) { m_y += height; }

private:
    void headings(int top)
    {
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_pages.textIn(m_headings[i], m_columns[i].left, m_rooms[i], top, 10, true);
        m_y = top + m_rowGap;
    }

    PdfListPages& m_pages;
    std::span<const Column> m_columns;
    std::vector<int> m_rooms;
    std::vector<QString> m_headings;
    int m_rowGap;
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

double PdfListPages::arialWidth(QByteArrayView text, bool isBold, float size)
{
    const TPdfType1Font*& font = m_arial[isBold ? 1 : 0];
    if (!font) {
        TPdfCanvas& canvas = PRPage1.MeasureCanvas();
        canvas.SetFont(isBold ? "Arial-Bold" : "Arial", size);
        font = dynamic_cast<const TPdfType1Font*>(canvas.Attribute().Font());
        if (!font)
            throw AppError(QStringLiteral("Die Schrift Arial hat keine Breitentabelle."));
    }
    int units = 0;
    for (const char c : text)
        units += font->widthOf(static_cast<unsigned char>(c));
    return units * double(size) / 1000;
}

TRepLabel& PdfListPages::textIn(const QString& text, int left, int room, int top, float size, bool isBold)
{
    TRepLabel& label = PDFLabelSetzen(text, left, room, top, size);
    label.SetFontBold(isBold);
    if (arialWidth(label.Text(), isBold, size) > room)
        label.SetCaption(cutTo(text, room, [&](QByteArrayView t) { return arialWidth(t, isBold, size); }));
    return label;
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
    if (arialWidth(label.Text(), true, fitted) > room)
        label.SetCaption(cutTo(text, room, [&](QByteArrayView t) { return arialWidth(t, true, fitted); }));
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
    for (const ExportPlayer& p : list.rows) {
        table.startRow();
        table.cell(0, memberText({p.nachname, p.vorname}));
        table.cell(1, p.geb.isValid() ? german::formatDate(p.geb) : QString());
        table.cell(2, p.verein);
        table.cell(3, p.mann ? QStringLiteral("M") : QStringLiteral("W"));
        table.cell(4, p.email);
        table.cell(5, verbandText(p));
        table.endRow(kLine);
        progress.step(1);
    }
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
    for (const ExportMatch& m : list.rows) {
        if (!m.spieler1.isEmpty() && !m.spieler2.isEmpty()) {
            table.startRow();
            if (!klasseOf || m.phase != klasseOf->phase || m.kbezeichnung != klasseOf->kbezeichnung)
                klasse = m.kbezeichnung + QLatin1Char('-') + QString::number(m.phase);
            klasseOf = &m;
            table.cell(0, klasse);
            table.cell(1, QString::number(m.spielnummer));
            table.cell(2, m.spieler1);
            table.cell(3, m.spieler2);
            if (const QString result = resultText(m.ergebnis); !result.isEmpty())
                table.cell(4, result);
            table.cell(5, m.an_platte);
            if (m.gruppe >= 0)
                table.cell(6, groupLetter(m.gruppe));
            table.cell(7, spielbeginnText(m));
            table.endRow(kLine);
        }
        progress.step(1);
    }
    return document.finish();
}

QString PdfListPages::PDFGruppenTabellen(const ListRows<ExportStanding>& list, const QString& turniername,
                                         const QString& folder, ListProgress& progress)
{
    Document document(*this, QStringLiteral("GruppenTabellen.pdf"), false, turniername, folder);
    title(list.title, 560, 40, 22);
    const int right = PRLayoutPanel1.Width();
    const std::vector<int> rooms = roomsOf(kStandingColumns, right);
    const auto columns = [&](const std::array<QString, std::size(kStandingColumns)>& texts, int top, bool isBold) {
        for (size_t i = 0; i < texts.size(); ++i)
            textIn(texts[i], kStandingColumns[i].left, rooms[i], top, 10, isBold);
    };
    int b = 50;
    int lastPhase = -1;
    int lastGroup = -1;
    for (const ExportStanding& row : list.rows) {
        if (row.bez.isEmpty())
            continue;
        if (row.phase != lastPhase) {
            lastPhase = row.phase;
            lastGroup = -1; // a new phase starts with its first group's heading
            if (b > 550) {
                newPage();
                b = -30;
            }
            b += 50;
            textIn(QStringLiteral("Phase %1").arg(row.phase), 20, right - 20, b, 16, true);
            b += 5;
        }
        if (row.gid == lastGroup) {
            b += kLine;
            if (b > 750) {
                newPage();
                b = 20;
            }
        } else {
            if (b > 650) {
                newPage();
                b = -10;
            }
            b += 26;
            textIn(QStringLiteral("Gruppe ") + groupLetter(row.gid), 20, right - 20, b, 14);
            b += 20;
            std::array<QString, std::size(kStandingColumns)> headings;
            for (size_t i = 0; i < headings.size(); ++i)
                headings[i] = QString::fromUtf8(kStandingColumns[i].heading);
            columns(headings, b, true);
            b += kLine;
            lastGroup = row.gid;
        }
        columns({QString::number(row.pos + 1), row.bez, QString::number(row.spielanzahl),
                 QStringLiteral("%1:%2").arg(row.saetzegewonnen).arg(row.saetzeverloren),
                 QStringLiteral("%1:%2").arg(row.spielegewonnen).arg(row.spieleverloren),
                 QStringLiteral("%1:%2").arg(row.punktegewonnen).arg(row.punkteverloren)},
                b, false);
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
    for (const ExportTeam& t : list.rows) {
        // A block that would start below the page's depth goes onto a new page.
        table.startRow();
        int h = 1;
        table.cell(0, t.teamname);
        table.cell(1, t.verein);
        for (int k = 1; k <= 4; ++k) {
            if (const auto& name = t.spieler[size_t(k - 1)]) {
                h = std::max(h, k);
                table.cell(2, shortened(QStringLiteral("%1. ").arg(k), *name, 25), k - 1);
            }
        }
        for (int k = 1; k <= 2; ++k) {
            if (const auto& name = t.reserve[size_t(k - 1)]) {
                h = std::max(h, k);
                table.cell(3, shortened(QString(), *name, 22), k - 1);
            }
        }
        for (int k = 1; k <= 2; ++k) {
            if (const auto& surnames = t.doppel[size_t(k - 1)])
                table.cell(4, doubleText(*surnames), k - 1);
        }
        table.endRow(h * kLine + kLine);
        progress.step(1);
    }
    return document.finish();
}

} // namespace bw
