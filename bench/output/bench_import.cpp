// The player import, three ways:
// - a sheet of 2,000 rows: the .xlsx read, mapped and the entries written
//   through importPlayers into a fresh tournament, against a floor of the same
//   2,000 Spielerdaten rows inserted through one prepared statement in one
//   transaction; median of five runs per backend. Goal: within 3 times the floor.
// - the same sheet shown by the import dialog (read, grid filled, the progress
//   bar advanced) with and without one stray cell in column XFD. Goal: as fast
//   with it as without.
// - 10,000 entries moved with "->>" and back with "<<-" on the shown import
//   page, until the page shows them. Goal: well under a second each.
// - Small hostile files answered through the import dialog, each in a
//   process of its own so that its peak memory is its own: a returned form of
//   62 KB whose club runs to 60 MiB, a sheet of 60 KB with two million filled
//   cells, an .xls of 6.5 KB claiming the whole grid to IV65536, .xls files of
//   eight sheets, seven of them claiming the grid to IV65536, whole and with
//   the stated size ending after the first, one whose hostile "Book" stands
//   before its "Workbook" (the inputs kept in fuzz/crashes), a sheet whose
//   part unpacks to 60 MiB of empty elements, one of 60 MiB in a single
//   attribute, and a federation's list of 20,000 players in 30 columns as a
//   measure. Goal: each refused, or read where it reads exactly, within
//   about a second and 100 MB.
#include "untilshown.h"

#include "data/importrecords.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "output/importpage.h"
#include "output/importsources.h"
#include "output/timport_form.h"
#include "output/xlsxbook.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include "output/ooxmlpackage.h"
#include "output/readprogress.h"
#include "output/registrationformreader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace bw;
using namespace bw::test;
using namespace bw::timing;

namespace {

constexpr int kRows = 2000;
constexpr int kRuns = 5;

constexpr int kMovedEntries = 10000;

// The sheet of kRows players; with `strayCell` one cell far right in XFD1, as a
// stray keystroke leaves it.
QString writeSheet(const QTemporaryDir& dir, bool strayCell = false)
{
    const QString path = dir.filePath(strayCell ? QStringLiteral("meldungen-xfd.xlsx") : QStringLiteral("meldungen.xlsx"));
    XlsxBook book(path);
    XlsxSheet sheet = book.addSheet(QStringLiteral("Meldungen"));
    const QStringList header{QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Verein"),
                             QStringLiteral("Geburtstag"), QStringLiteral("Land")};
    for (int c = 0; c < header.size(); ++c)
        sheet.writeText(0, c, header[c]);
    for (int r = 1; r <= kRows; ++r) {
        sheet.writeText(r, 0, QStringLiteral("Spieler %1").arg(r));
        sheet.writeText(r, 1, QStringLiteral("Vorname %1").arg(r % 97));
        sheet.writeText(r, 2, QStringLiteral("TTC Verein %1").arg(r % 40));
        sheet.writeText(r, 3, QStringLiteral("%1.%2.19%3").arg(r % 28 + 1).arg(r % 12 + 1).arg(r % 60 + 40));
        sheet.writeText(r, 4, QStringLiteral("Deutschland"));
    }
    if (strayCell)
        sheet.writeText(0, 16383, QStringLiteral("x"));
    book.close();
    return path;
}

const char* const kPlayerImport = "player import";
const Goal kImportGoal = atMost(3);
const char* const kStrayCell = "sheet shown with a stray cell in XFD1";
const Goal kStrayGoal = atMost(1.5);
const char* const kMoves = "10,000 entries moved, share of a second";
const Goal kMovesGoal = atMost(0.5);

void bench(Backend backend, const char* name, const QString& sheetPath)
{
    const QStringList order{QStringLiteral("Nachname"), QStringLiteral("Vorname"), QStringLiteral("Verein"),
                            QStringLiteral("Geburtstag"), QStringLiteral("Land")};
    std::vector<double> imports, floors;
    for (int run = 0; run < kRuns; ++run) {
        {
            TestDatabase tdb(backend);
            if (!ready(tdb, name))
                return;
            insertRow(tdb.db(), s("Turnierdaten"), {{s("TID"), 1}});
            imports.push_back(millis([&] {
                const TextTable table = SheetReader::readFile(sheetPath);
                importPlayers(tdb.db(), 1, sheetItems(table, order));
            }));
        }
        {
            TestDatabase tdb(backend);
            if (!ready(tdb, name))
                return;
            insertRow(tdb.db(), s("Turnierdaten"), {{s("TID"), 1}});
            floors.push_back(millis([&] {
                PreparedStatement insert(tdb.db(), positionalInsert(s("Spielerdaten")));
                Transaction transaction(tdb.db());
                for (int r = 1; r <= kRows; ++r) {
                    insert.exec({{s("tid"), 1}, {s("sid"), r}, {s("nachname"), QStringLiteral("Spieler %1").arg(r)},
                                 {s("vorname"), QStringLiteral("Vorname")}, {s("verein"), QStringLiteral("TTC")},
                                 {s("geb"), QDate(1980, 1, 1)}, {s("nummer"), QVariant()}, {s("kverband"), QString()},
                                 {s("bverband"), QString()}, {s("lverband"), QString()},
                                 {s("land"), QStringLiteral("Deutschland")}, {s("zubezahlen"), QVariant()},
                                 {s("bezahlt"), false}, {s("angemeldet"), false}, {s("mann"), false},
                                 {s("frau"), false}, {s("spklasse"), QString()}, {s("spielstaerke"), QString()},
                                 {s("email"), QString()}, {s("livespielerid"), 0}});
                }
                transaction.commit();
            }));
        }
    }
    const double a = median(imports);
    const double b = median(floors);
    std::printf("%-10s %d sheet rows: import %8.1f ms, floor (plain inserts) %8.1f ms\n", name, kRows, a, b);
    report(kPlayerImport, name, a / b, kImportGoal);
}

// The import dialog showing a sheet: read, grid and progress bar.
double showSheet(const QString& path)
{
    FakePrompter prompter;
    QProgressBar bar;
    Timport_form dialog(nullptr, {prompter, {}, &bar, {}});
    dialog.importopenFilterIndex = Timport_form::Sheet;
    dialog.importopenFileName = path;
    const double ms = millis([&] { dialog.FormShow(); });
    if (dialog.DBGrid1->rowCount() != kRows)
        std::printf("unexpected grid of %d rows\n", dialog.DBGrid1->rowCount());
    return ms;
}

void benchStrayCell(const QTemporaryDir& dir)
{
    const QString plain = writeSheet(dir);
    const QString stray = writeSheet(dir, true);
    std::vector<double> plainTimes, strayTimes;
    for (int run = 0; run < kRuns; ++run) {
        plainTimes.push_back(showSheet(plain));
        strayTimes.push_back(showSheet(stray));
    }
    const double a = median(plainTimes);
    const double b = median(strayTimes);
    std::printf("dialog     %d sheet rows: shown %8.1f ms, with a stray cell in XFD1 %8.1f ms\n", kRows, a, b);
    report(kStrayCell, kNoBackend, b / a, kStrayGoal);
}

void benchMoves()
{
    QList<ImportItem> items;
    for (int i = 0; i < kMovedEntries; ++i) {
        ImportItem item;
        item.id = kSheetItemId;
        item.nachname = QStringLiteral("Spieler %1").arg(i, 5, 10, QLatin1Char('0'));
        item.vorname = QStringLiteral("Vorname %1").arg(i % 97);
        item.verein = QStringLiteral("TTC Verein %1").arg(i % 40);
        items.append(item);
    }
    FakePrompter prompter;
    const int tid = 1;
    std::vector<double> forth, back;
    for (int run = 0; run < kRuns; ++run) {
        // Shown at the main window's size, as the desk shows it.
        ImportPage page({prompter, {}, tid, nullptr, {}}, nullptr);
        page.resize(830, 670);
        page.setSourceEntries(items);
        page.show();
        drainEvents();
        forth.push_back(millisUntilShown([&] { page.importbutton1Click(); }));
        page.importliste2->selectAll();
        drainEvents();
        back.push_back(millisUntilShown([&] { page.importbutton2Click(); }));
        if (page.importliste1->count() != kMovedEntries || page.importliste2->count() != 0)
            std::printf("unexpected lists of %d and %d entries\n", page.importliste1->count(),
                        page.importliste2->count());
    }
    std::printf("page       %d entries: \"->>\" %8.1f ms, \"<<-\" %8.1f ms\n", kMovedEntries, median(forth),
                median(back));
    // As a share of one second, which the move must stay well under.
    report(kMoves, kNoBackend, std::max(median(forth), median(back)) / 1000.0, kMovesGoal);
}

// The peak memory of this process from here on, in MB.
void forgetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A one-sheet book whose sheet part is `sheet`.
QByteArray bookWithSheet(const QByteArray& sheet)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    OoxmlPackageWriter package;
    package.addPart(QStringLiteral("xl/workbook.xml"),
                    "<workbook xmlns:r=\"" + rel + "\"><sheets><sheet r:id=\"a\"/></sheets></workbook>");
    package.addPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                    "<Relationships><Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"s.xml\"/></Relationships>");
    package.addPart(QStringLiteral("xl/s.xml"), sheet);
    return package.finish();
}

// The hostile files, and whether refusing each has a goal (else its time and
// memory are only measured).
struct HostileKind {
    const char* what;
    bool goal;
};
const HostileKind kHostile[] = {
    {"form of 62 KB, club of 60 MiB", true},
    {"sheet of 60 KB, two million cells", true},
    {".xls of 6.5 KB claiming IV65536", true},
    {".xls of 8 sheets, 7 to IV65536", true},
    {".xls, 7 sheets past its stated size", true},
    {".xls, a hostile Book before its Workbook", true},
    {"sheet part of 60 MiB empty elements", true},
    {"sheet part of one 60 MiB attribute", true},
    {"a list of 20,000 players in 30 columns", false},
};

// The two rows of a hostile file: its time as a share of a second, its
// memory as a share of 100 MB.
std::array<QByteArray, 2> hostileRows(const HostileKind& kind)
{
    const QByteArray what(kind.what);
    return {what + ", share of a second", what + ", share of 100 MB"};
}

Goal hostileGoal(const HostileKind& kind)
{
    return kind.goal ? atMost(1) : Goal{};
}

struct HostileFile {
    const HostileKind& kind;
    QString path;
    int source; // Timport_form's
};

// The file shown by the import dialog in a child process, which writes its
// time, peak memory and the message shown to `out`.
void answerInChild(const HostileFile& file, int out)
{
    FakePrompter prompter;
    QProgressBar bar;
    Timport_form dialog(nullptr, {prompter, {}, &bar, {}});
    dialog.importopenFilterIndex = file.source;
    dialog.importopenFileName = file.path;
    forgetPeak();
    const double base = peakMegabytes();
    const double ms = millis([&] { dialog.FormShow(); });
    const double mb = peakMegabytes() - base;
    const QString shown = prompter.shown().isEmpty() ? QStringLiteral("(gelesen, %1 Zeilen)").arg(dialog.DBGrid1->rowCount())
                                                     : prompter.shown().last().text;
    const QByteArray line = QByteArray::number(ms) + ' ' + QByteArray::number(mb) + ' ' + shown.toUtf8();
    if (::write(out, line.constData(), size_t(line.size())) < 0)
        std::perror("write");
}

void benchHostileFiles(const QTemporaryDir& dir)
{
    const QString crashes = QString::fromLocal8Bit(qgetenv("BRACKWELL_SOURCE_DIR")) + QStringLiteral("/fuzz/crashes/");
    const auto written = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    };
    QByteArray emptyElements = "<worksheet><sheetData>" + QByteArray("<x/>").repeated(15 * 1024 * 1024) + "</sheetData></worksheet>";
    const QString elements = written(QStringLiteral("leere-elemente.xlsx"), bookWithSheet(emptyElements));
    emptyElements.clear();
    const QString attribute = written(
        QStringLiteral("ein-attribut.xlsx"),
        bookWithSheet("<worksheet><sheetData><row a=\"" + QByteArray(60 * 1024 * 1024, 'a') + "\"/></sheetData></worksheet>"));
    QString largest;
    {
        largest = dir.filePath(QStringLiteral("verbandsliste.xlsx"));
        XlsxBook book(largest);
        XlsxSheet sheet = book.addSheet(QStringLiteral("Meldungen"));
        for (int r = 0; r <= 20000; ++r)
            for (int c = 0; c < 30; ++c)
                sheet.writeText(r, c, QStringLiteral("Text %1").arg(r * 30 + c));
        book.close();
    }
    const QList<HostileFile> files{
        {kHostile[0], crashes + QStringLiteral("registrationform/club_of_60_mib.docx"), Timport_form::Form},
        {kHostile[1], crashes + QStringLiteral("sheetreader/two_million_cells.xlsx"), Timport_form::Sheet},
        {kHostile[2], crashes + QStringLiteral("sheetreader/one_sheet_claiming_iv65536.xls"), Timport_form::Sheet},
        {kHostile[3], crashes + QStringLiteral("sheetreader/seven_sheets_claiming_iv65536.xls"), Timport_form::Sheet},
        {kHostile[4], crashes + QStringLiteral("sheetreader/stated_size_ends_after_the_first_sheet.xls"),
         Timport_form::Sheet},
        {kHostile[5], crashes + QStringLiteral("sheetreader/book_before_workbook.xls"), Timport_form::Sheet},
        {kHostile[6], elements, Timport_form::Sheet},
        {kHostile[7], attribute, Timport_form::Sheet},
        {kHostile[8], largest, Timport_form::Sheet},
    };
    for (const HostileFile& file : files) {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            answerInChild(file, pipe[1]);
            ::_exit(0);
        }
        ::close(pipe[1]);
        QByteArray answer;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, qsizetype(n));
        ::close(pipe[0]);
        ::waitpid(child, nullptr, 0);
        const QList<QByteArray> parts = answer.split(' ');
        if (parts.size() < 3) {
            std::printf("%-40s no answer\n", file.kind.what);
            continue;
        }
        const double ms = parts[0].toDouble();
        const double mb = parts[1].toDouble();
        std::printf("%-40s %8.1f ms %7.1f MB: %s\n", file.kind.what, ms, mb,
                    answer.mid(parts[0].size() + parts[1].size() + 2).constData());
        const std::array<QByteArray, 2> rows = hostileRows(file.kind);
        report(rows[0].constData(), kNoBackend, ms / 1000.0, hostileGoal(file.kind));
        report(rows[1].constData(), kNoBackend, mb / 100.0, hostileGoal(file.kind));
    }
}

} // namespace

int main(int argc, char** argv)
{
    setUpLikeTests();
    QApplication app(argc, argv);
    stateOnEachBackend(kPlayerImport, kImportGoal);
    state(kStrayCell, kNoBackend, kStrayGoal);
    state(kMoves, kNoBackend, kMovesGoal);
    for (const HostileKind& kind : kHostile)
        for (const QByteArray& row : hostileRows(kind))
            state(row.constData(), kNoBackend, hostileGoal(kind));
    QTemporaryDir dir;
    const QString sheet = writeSheet(dir);
    forEachBackend([&](Backend backend, const char* name) { bench(backend, name, sheet); });
    benchStrayCell(dir);
    benchMoves();
    benchHostileFiles(dir);
    return 0;
}
