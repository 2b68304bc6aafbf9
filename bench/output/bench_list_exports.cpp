// The player list of 2,000 players and the match plan of 6,000 matches, each
// exported as a sheet and as a PDF file (reading the rows included), against
// floors measured in the same run on the rows read once: a bare libxlsxwriter
// loop writing the same cells with the same formats, and the report layer
// placing the same labels (titles, headings and cells, each in its column's
// place and width) on the same pages. Median of seven runs per backend, ours
// and the floor's taken in turn so that other work on the machine weighs on
// both alike. The goal: the PDF lists within 2x of their floor on both
// backends; the sheets within 2x on SQLite and 3x on PostgreSQL.
#include "benchtiming.h"

#include "data/sql.h"
#include "data/transaction.h"
#include "output/listexports.h"
#include "output/pdflists.h"
#include "output/storedtext.h"
#include "platform/germantext.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace bw;
using namespace bw::test;
using namespace bw::timing;

namespace {

// These counts match the row names below: 2,000 players of 13 sheet columns and 6,000 matches of
// 10 sheet columns. Each case is run seven times for ours and seven times for its floor.
constexpr int kPlayers = 2000;
constexpr int kMatches = 6000;
constexpr int kRuns = 7;

// Seeds one class (TID 1, KID 1) with kPlayers players and kMatches matches, all inside a single
// transaction. Every match belongs to that class, so the match plan read for class 1 holds all
// 6,000 rows.
void seed(const QSqlDatabase& db)
{
    insertRow(db, s("Turnierklassen"), {{s("TID"), 1}, {s("KID"), 1}, {s("system"), 0}, {s("kbezeichnung"), s("Herren A")}});
    // Payment, strength, class, federations and country are fixed in the statement. kverband is
    // NULL for every player, so that cell's text can be empty in each row.
    PreparedStatement player(db, s("INSERT INTO Spielerdaten (TID, SID, nachname, vorname, verein, geb, mann, bezahlt, "
                                   "email, spielstaerke, spklasse, kverband, bverband, lverband, land) VALUES "
                                   "(1, :sid, :n, :v, :verein, :geb, :mann, 0, :email, 'B', 'Herren', NULL, 'Süd', "
                                   "'WTTV', 'DE')"));
    PreparedStatement match(db, s("INSERT INTO Spielplan (TID, KID, spielnummer, SID1, spieler1, SID2, spieler2, "
                                  "ergebnis, phase, gruppe, an_platte, schiri, spielstart) VALUES "
                                  "(1, 1, :nr, :a, :s1, :b, :s2, :erg, 1, :g, :platte, 'Huber, Uwe', :start)"));
    Transaction t(db);
    // Because 7919 shares no factor with 2,000, i * 7919 % 2000 visits every residue exactly once
    // for i from 1 to 2,000. The names are therefore distinct but not in SID order: i=1 gives
    // Müller-1919, i=2 gives Müller-1838, i=2000 gives Müller-0. The day stays within 1..28, so
    // every birth date is valid.
    for (int i = 1; i <= kPlayers; ++i)
        player.exec({{s("sid"), i},
                     {s("n"), QStringLiteral("Müller-%1").arg(i * 7919 % kPlayers)},
                     {s("v"), QStringLiteral("Jürgen")},
                     {s("verein"), QStringLiteral("TTC Rabenweiß %1").arg(i % 97)},
                     {s("geb"), QDateTime(QDate(1950 + i % 50, 3, 1 + i % 28), QTime())},
                     {s("mann"), i % 2},
                     {s("email"), QStringLiteral("spieler%1@example.org").arg(i)}});
    // The players run 1..2000, the results are "3:1", "3:2" or "0:0" (every third match), the
    // groups 0..15 and the tables 1..24. Start times run from 9:00 to 18:59 and then begin again:
    // i=600 starts at 9:00.
    for (int i = 1; i <= kMatches; ++i)
        match.exec({{s("nr"), i},
                    {s("a"), i % kPlayers + 1},
                    {s("s1"), QStringLiteral("Müller-%1, Jürgen").arg(i % kPlayers)},
                    {s("b"), (i + 1) % kPlayers + 1},
                    {s("s2"), QStringLiteral("Schäfer-%1, Björn").arg(i % kPlayers)},
                    {s("erg"), i % 3 ? QStringLiteral("3:%1").arg(i % 3) : QStringLiteral("0:0")},
                    {s("g"), i % 16},
                    {s("platte"), QString::number(i % 24 + 1)},
                    {s("start"), QDateTime(QDate(2026, 5, 1), QTime(9, 0).addSecs(60 * (i % 600)))}});
    t.commit();
}

// The medians of our runs and the floor's, taken in turn.
std::pair<double, double> timed(const std::function<void()>& ours, const std::function<void()>& floor)
{
    std::vector<double> ourTimes;
    std::vector<double> floorTimes;
    for (int run = 0; run < kRuns; ++run) {
        // In each run ours goes first and its floor right after. The returned pair keeps that
        // order, ours then floor, which the structured binding in bench relies on.
        ourTimes.push_back(millis(ours));
        floorTimes.push_back(millis(floor));
    }
    return {median(ourTimes), median(floorTimes)};
}

// The floors: the same cells with the same formats, straight into libxlsxwriter.
struct Formats {
    // The title is bold at 16 points. The header has a solid fill and a thin border. Plain and
    // date cells get thin borders, and dates also get a day.month.year number format.
    lxw_format* title;
    lxw_format* header;
    lxw_format* cell;
    lxw_format* date;
};

// The formats are made per workbook because libxlsxwriter formats belong to the workbook they were
// added to and end with its workbook_close.
Formats formats(lxw_workbook* book)
{
    Formats f{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book), workbook_add_format(book)};
    format_set_bold(f.title);
    format_set_font_size(f.title, 16);
    format_set_pattern(f.header, LXW_PATTERN_SOLID);
    format_set_bg_color(f.header, 0xFFFF99);
    format_set_border(f.header, LXW_BORDER_THIN);
    format_set_border(f.cell, LXW_BORDER_THIN);
    format_set_border(f.date, LXW_BORDER_THIN);
    format_set_num_format(f.date, "dd.mm.yyyy");
    return f;
}

// An empty value becomes a blank cell that still carries its format, so its border shows. Any
// other value is passed as UTF-8, which libxlsxwriter expects.
void text(lxw_worksheet* sheet, int r, int c, const QString& value, lxw_format* f)
{
    if (value.isEmpty())
        worksheet_write_blank(sheet, lxw_row_t(r), lxw_col_t(c), f);
    else
        worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), value.toUtf8().constData(), f);
}

// Row 0 holds the title and row 1 holds 13 header cells, counted as in our sheet but with
// placeholder texts. Player rows start at row 2: name, first name, the birth date, then the ten
// text cells, giving 3 + 10 = 13 columns.
void floorPlayerSheet(const ListRows<ExportPlayer>& list, const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Spielerliste");
    const Formats f = formats(book);
    text(sheet, 0, 0, list.title, f.title);
    for (int c = 0; c < 13; ++c)
        text(sheet, 1, c, QStringLiteral("Kopf %1").arg(c), f.header);
    int r = 1;
    for (const ExportPlayer& p : list.rows) {
        ++r;
        text(sheet, r, 0, p.nachname, f.cell);
        text(sheet, r, 1, p.vorname, f.cell);
        // The birth date is written as a real date with time zero, so the cell gets the date
        // format rather than text.
        lxw_datetime geb{p.geb.year(), p.geb.month(), p.geb.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, lxw_row_t(r), 2, &geb, f.date);
        const QString cells[] = {p.verein,      p.mann ? s("M") : s("W"), p.bezahlt ? s("ja") : s("Nein"),
                                 p.email,       p.spielstaerke,           p.spklasse,
                                 p.kverband,    p.bverband,               p.lverband,
                                 p.land};
        for (int c = 0; c < 10; ++c)
            text(sheet, r, 3 + c, cells[c], f.cell);
    }
    // The filter spans the header row down to the last written row. With no players r stays 1 and
    // the filter covers the header alone.
    worksheet_autofilter(sheet, 1, 0, lxw_row_t(r), 12);
    workbook_close(book);
}

// The match sheet has class text, then phase and match number as numbers, then seven text cells,
// giving 3 + 7 = 10 columns. A start time that is not valid becomes a blank cell.
void floorMatchSheet(const ListRows<ExportMatch>& list, const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Spielplan");
    const Formats f = formats(book);
    text(sheet, 0, 0, list.title, f.title);
    for (int c = 0; c < 10; ++c)
        text(sheet, 1, c, QStringLiteral("Kopf %1").arg(c), f.header);
    int r = 1;
    for (const ExportMatch& m : list.rows) {
        ++r;
        text(sheet, r, 0, m.kbezeichnung, f.cell);
        worksheet_write_number(sheet, lxw_row_t(r), 1, m.phase, f.cell);
        worksheet_write_number(sheet, lxw_row_t(r), 2, m.spielnummer, f.cell);
        const QString cells[] = {m.spieler1, m.spieler2, resultText(m.ergebnis), m.an_platte, m.schiri,
                                 m.spielstart.isValid() ? storedText(m.spielstart) : QString(), groupLetter(m.gruppe)};
        for (int c = 0; c < 7; ++c)
            text(sheet, r, 3 + c, cells[c], f.cell);
    }
    worksheet_autofilter(sheet, 1, 0, lxw_row_t(r), 9);
    workbook_close(book);
}

// The columns of a PDF list: heading and left edge.
struct PdfColumn {
    const char* heading;
    int left;
};
// These six columns give the "2,000 x 6" of the player PDF row. Each left edge also ends the
// column before it.
const std::vector<PdfColumn> kPlayerColumns{{"Nachname, Vorname", 0}, {"Geb.Dat.", 174}, {"Verein", 230},
                                            {"M/W", 390},           {"Email", 430},     {"Verband", 580}};
const std::vector<PdfColumn> kMatchColumns{{"Klasse", 20},   {"Spiel", 100},        {"Spieler/Team 1", 150},
                                           {"Spieler/Team 2", 300}, {"Ergebnis", 450}, {"Tisch", 520},
                                           {"Gruppe", 570},  {"Spielbeginn", 620}};

// The report layer placing the same labels on the same pages: the two titles,
// the headings on every page and each row's texts, made from the row as the
// list makes them, each label as wide as its column (to 4 points before the
// next one). No text is measured: a plain writer places them as they come.
template <class Row>
void floorPdf(const ListRows<Row>& list, const std::vector<PdfColumn>& columns,
              const std::function<QString(const Row&, size_t column)>& text, const QString& path)
{
    // The page is 800 wide and 596 high in the report's units. A single client-aligned panel holds
    // every label of the current page.
    pdf::TPdfReport report;
    report.FileName = path;
    pdf::TRepPage page;
    page.SetWidth(800);
    page.SetHeight(596);
    auto& panel = page.Create<pdf::TRepLayoutPanel>();
    panel.SetAlign(pdf::TAlign::alClient);
    report.BeginDoc();
    // Each label is 10 high. The reference is returned so that the titles can set their alignment
    // afterwards.
    const auto label = [&](const QString& caption, int left, int width, int top, float size, bool bold) -> pdf::TRepLabel& {
        auto& l = panel.Create<pdf::TRepLabel>();
        l.SetFontName(pdf::TRepFontName::fnArial);
        l.SetFontSize(size);
        l.SetFontBold(bold);
        l.SetHeight(10);
        l.SetWidth(width);
        l.SetTop(top);
        l.SetLeft(left);
        l.SetCaption(caption);
        return l;
    };
    std::vector<int> widths;
    QStringList headingTexts;
    for (size_t c = 0; c < columns.size(); ++c) {
        // Each column reaches to 4 before the next column's left edge, and the last column reaches
        // to the panel's width. For example, "Nachname, Vorname" at 0 with the next column at 174
        // is 170 wide.
        widths.push_back((c + 1 < columns.size() ? columns[c + 1].left - 4 : panel.Width()) - columns[c].left);
        headingTexts << QString::fromUtf8(columns[c].heading);
    }
    const auto headings = [&](int top) {
        for (size_t c = 0; c < columns.size(); ++c)
            label(headingTexts[qsizetype(c)], columns[c].left, widths[c], top, 10, true);
    };
    // Both titles, 760 wide and centred, appear only on the first page.
    label(s("Stadtmeisterschaft Köln"), 0, 760, 10, 26, true).Alignment = pdf::TPdfAlignment::taCenter;
    label(list.title, 0, 760, 40, 22, true).Alignment = pdf::TPdfAlignment::taCenter;
    // On the first page the rows start at 114 and step by 13 while y stays at or below 470, which
    // fits 28 rows (114..465). Later pages start at 24, which fits 35 rows (24..466).
    headings(100);
    int y = 114;
    for (const Row& row : list.rows) {
        if (y > 470) {
            report.Print(page);
            // The printed labels are destroyed so that the next page does not draw them again and
            // the panel's label count stays at one page's worth.
            panel.DestroyComponents();
            headings(10);
            y = 24;
        }
        for (size_t c = 0; c < columns.size(); ++c)
            label(text(row, c), columns[c].left, widths[c], y, 10, false);
        y += 13;
    }
    // The last, partly filled page is printed here. With no rows, this prints the first page with
    // its titles and headings only.
    report.Print(page);
    report.EndDoc();
}

// The lists, each with its goal on SQLite and on PostgreSQL.
struct ListRow {
    // goals[0] is the SQLite goal and goals[1] the PostgreSQL goal. bench chooses between them by
    // backend and main by backend index.
    const char* what;
    double goals[2];
};
const ListRow kPlayerSheet{"player list xlsx (2,000 x 13)", {2, 3}};
const ListRow kMatchSheet{"match plan xlsx (6,000 x 10)", {2, 3}};
const ListRow kPlayerPdf{"player list PDF (2,000 x 6)", {2, 2}};
const ListRow kMatchPdf{"match plan PDF (6,000 x 8)", {2, 2}};

void bench(Backend backend, const char* name)
{
    TestDatabase tdb(backend);
    if (!ready(tdb, name))
        return;
    seed(tdb.db());
    QTemporaryDir dir;
    NoProgress progress;
    PdfListPages pages;
    const ListExportJob tournament{tdb.db(), 1, QStringLiteral("Stadtmeisterschaft Köln"), klassenwahlinfo{0, 0, true, false}};
    const ListExportJob herren{tdb.db(), 1, QStringLiteral("Stadtmeisterschaft Köln"), klassenwahlinfo{1, 0, false, true}};
    const ListExportRows rows(tdb.db(), 1, tournament.turniername, tournament.info);
    const auto players = rows.spielerliste();
    // The floors' rows are read once before any timing, using the same infos that ours exports
    // with: the tournament's for the player list and the Herren class's for the match plan.
    const auto matches = ListExportRows(tdb.db(), 1, herren.turniername, herren.info).spielplan();

    // The cases follow the order of kPlayerColumns. The default case is the sixth column,
    // "Verband".
    const std::function<QString(const ExportPlayer&, size_t)> playerText = [](const ExportPlayer& p, size_t column) {
        switch (column) {
        case 0: return memberText({p.nachname, p.vorname});
        case 1: return german::formatDate(p.geb);
        case 2: return p.verein;
        case 3: return p.mann ? s("M") : s("W");
        case 4: return p.email;
        default: return verbandText(p);
        }
    };
    // The class column's text made anew only where the class changes, as the list does.
    QString klasse;
    // Points to the previous row of the list being placed. The class text is rebuilt only when the
    // phase or class name differs from that row.
    const ExportMatch* klasseOf = nullptr;
    const std::function<QString(const ExportMatch&, size_t)> matchText = [&](const ExportMatch& m, size_t column) {
        switch (column) {
        case 0:
            if (!klasseOf || m.phase != klasseOf->phase || m.kbezeichnung != klasseOf->kbezeichnung)
                klasse = m.kbezeichnung + QLatin1Char('-') + QString::number(m.phase);
            // The pointer points into matches.rows, which lives for the whole of bench.
            klasseOf = &m;
            return klasse;
        case 1: return QString::number(m.spielnummer);
        case 2: return m.spieler1;
        case 3: return m.spieler2;
        case 4: return resultText(m.ergebnis);
        case 5: return m.an_platte;
        // A negative group gives an empty cell. The seeded groups are 0..15, so every seeded row
        // gets a letter.
        case 6: return m.gruppe >= 0 ? groupLetter(m.gruppe) : QString();
        default: return spielbeginnText(m);
        }
    };

    int n = 0;
    // Each call counts n up, so every floor run writes a file of its own. The player-sheet floor
    // writes players-1 to players-7, then the match sheet continues with matches-8 onward.
    const auto file = [&](const char* stem) { return dir.filePath(QStringLiteral("%1-%2.out").arg(QLatin1String(stem)).arg(++n)); };
    const QString pdfFolder = dir.filePath(QStringLiteral("pdf"));
    const QDateTime time(QDate(2026, 12, 10), QTime(9, 0));

    struct Case {
        const ListRow& row;
        std::function<void()> ours;
        std::function<void()> floor;
    } cases[] = {
        {kPlayerSheet,
         [&] { exportExcelList(ExportListKind::Spielerliste, tournament, dir.path(), time, progress); },
         [&] { floorPlayerSheet(players, file("players")); }},
        {kMatchSheet,
         [&] { exportExcelList(ExportListKind::Spielplan, herren, dir.path(), time, progress); },
         [&] { floorMatchSheet(matches, file("matches")); }},
        {kPlayerPdf,
         [&] { exportPdfList(ExportListKind::Spielerliste, tournament, pages, pdfFolder, progress); },
         [&] { floorPdf(players, kPlayerColumns, playerText, file("players")); }},
        {kMatchPdf,
         [&] { exportPdfList(ExportListKind::Spielplan, herren, pages, pdfFolder, progress); },
         [&] {
             // Without this reset, a run's first row would be compared with the previous run's
             // last row. It would then keep the old text and skip the work the list does for a
             // first row.
             klasseOf = nullptr;
             floorPdf(matches, kMatchColumns, matchText, file("matches"));
         }},
    };
    for (const Case& c : cases) {
        // The ratio of ours to the floor is reported against the SQLite goal on SQLite and the
        // PostgreSQL goal on any other backend.
        const auto [ours, floor] = timed(c.ours, c.floor);
        std::printf("%-10s %-30s %8.1f ms, floor %8.1f ms\n", name, c.row.what, ours, floor);
        report(c.row.what, name, ours / floor, atMost(c.row.goals[backend == Backend::SQLite ? 0 : 1]));
    }
}

} // namespace

int main(int argc, char** argv)
{
    setUpLikeTests();
    QCoreApplication app(argc, argv);
    // Each list's goal is stated for both backend names before anything runs, the same index b
    // choosing both the name and the goal.
    for (const ListRow* row : {&kPlayerSheet, &kMatchSheet, &kPlayerPdf, &kMatchPdf})
        for (int b = 0; b < 2; ++b)
            state(row->what, kBackendNames[b], atMost(row->goals[b]));
    // bench returns early for a backend whose database is not ready, so that backend's rows keep
    // only their stated goals.
    forEachBackend([](Backend backend, const char* name) { bench(backend, name); });
    return 0;
}
