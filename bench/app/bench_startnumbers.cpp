// The start numbers of a tournament of 3,600 players, every one numbered, on
// SQLite and PostgreSQL, in the program's window:
// - opening their list (the dialog "Rückennummern"): the dialog shown and
//   activated (the rows read, the list laid out) until the window shows it,
//   what the activation lays out and paints after it included. The floor,
//   measured in the same run: a dialog of the same size with as many plain
//   rows, the same statement's rows kept in a vector behind a plain model in a
//   table view of three columns, which paints the rows in view, shown the
//   same way. Both dialogs are closed between the runs, outside the timing.
//   Goal: within 2x. Also printed: the heap the process holds while the list
//   is shown and after the dialog closed, against before it opened (after a
//   first opening and closing, which made its window and fonts).
// - "erzeugen" on the player page, which fills in the next free number (here
//   3,601), until the window shows it; also in a file made before the index
//   that finds a number, which opening the file gives it. The floor: a plain
//   button in a window of the main window's size that runs the desk's own
//   statement bare and puts the number it gives into a plain field, clicked
//   and shown the same way. Both buttons are clicked as the keyboard clicks
//   them: a mouse click of the test library lands the release beside the
//   program's button on the offscreen platform, where it repaints the page
//   twice. Goal: within 3x.
// Median of seven alternating runs per backend.
#include "plainrows.h"
#include "programdatabase.h"
#include "untilshown.h"

#include "app/tr_nummer.h"
#include "controls/uibuttons.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "people/playerpage.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace bw;
using namespace bw::test;
using namespace bw::timing;

namespace {

constexpr int kRuns = 7;
constexpr int kPlayers = 3600;
const char* const kList = "3,600 players";
const char* const kCreate = "erzeugen, 3,600 players";
const char* const kCreateOld = "erzeugen, 3,600 players, file made before its index";
const char* const kNumberIndex = "ix_spielerdaten_nummer";

// The heap in use, in kB.
long heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

void seed(const QSqlDatabase& db)
{
    Transaction transaction(db);
    insertRow(db, s("Turnierdaten"), {{s("TID"), 1}, {s("turniername"), s("Stadtmeisterschaft")}});
    PreparedStatement player(db, s("INSERT INTO Spielerdaten (TID, SID, nachname, vorname, verein, nummer) "
                                   "VALUES (1, :sid, :n, :v, :c, :nr)"));
    for (int sid = 1; sid <= kPlayers; ++sid)
        player.exec({{s("sid"), sid},
                     {s("n"), s("Spielername-%1").arg(sid)},
                     {s("v"), s("Vorname")},
                     {s("c"), s("Tischtennisverein %1").arg(sid % 90)},
                     {s("nr"), sid}});
    transaction.commit();
}

// The floor's dialog: the rows of the same statement in a plain table.
std::unique_ptr<QDialog> plainRows(const QSqlDatabase& db, QSize size)
{
    auto dialog = std::make_unique<QDialog>();
    auto* rows = new PlainRows(dialog.get());
    auto* table = new QTableView(dialog.get());
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(table);
    table->verticalHeader()->hide();
    QSqlQuery q = execute(db, s("SELECT nummer,nachname,vorname,verein FROM Spielerdaten "
                                "WHERE TID=:tid AND nummer IS NOT NULL ORDER BY nummer,nachname,vorname"),
                          {{s("tid"), 1}});
    std::vector<PlainRows::Row> read;
    while (q.next())
        read.push_back({{q.value(0).toString(), q.value(1).toString() + s(", ") + q.value(2).toString(),
                         q.value(3).toString()}});
    rows->setRows(std::move(read), {s("Nr."), s("Name"), s("Verein")});
    table->setModel(rows);
    dialog->resize(size);
    dialog->show();
    return dialog;
}

void benchList(AppFixture& app, const QSqlDatabase& db, const char* backendName)
{
    TR_Nummer* dialog = app.program->forms.R_Nummer;
    // As the player page opens it: shown and activated, which reads and lays out the list.
    const auto open = [&] {
        dialog->show();
        dialog->activateWindow();
    };
    const auto close = [&] {
        dialog->close();
        drainEvents();
    };

    // The heap against what the process held after the dialog was opened
    // and closed once (its window, the fonts, the database's cache of the rows).
    open();
    drainEvents();
    close();
    const long before = heapKb();
    open();
    drainEvents();
    if (!dialog->sheet) {
        missed(kList, backendName, "the list was not shown");
        return;
    }
    const long shown = heapKb() - before;
    close();
    const long held = heapKb() - before;
    const QSize size = dialog->size();

    std::vector<double> ours;
    std::vector<double> floors;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(millisUntilShown(open));
        close();
        std::unique_ptr<QDialog> floor;
        floors.push_back(millisUntilShown([&] { floor = plainRows(db, size); }));
        floor.reset();
        drainEvents();
    }
    const double a = median(ours);
    const double b = median(floors);
    std::printf("%-10s %5d players: list opened %6.1f ms, plain rows %6.1f ms; heap while shown +%ld kB, "
                "held after closing +%ld kB\n",
                backendName, kPlayers, a, b, shown, held);
    report(kList, backendName, a / b, atMost(2));
}

// The floor of "erzeugen": the statement the desk sends for it, run bare.
int plainNextNumber(const QSqlDatabase& db)
{
    QSqlQuery q = execute(db, s("SELECT CASE WHEN EXISTS (SELECT 1 FROM Spielerdaten WHERE TID=:t1 AND nummer=1) "
                                "THEN (SELECT MIN(n)+1 FROM (SELECT nummer AS n, "
                                "LEAD(nummer) OVER (ORDER BY nummer) AS following "
                                "FROM Spielerdaten WHERE TID=:t2 AND nummer>0) w "
                                "WHERE n<2147483647 AND (following IS NULL OR following-n>1)) "
                                "ELSE 1 END"),
                          {{s("t1"), 1}, {s("t2"), 1}});
    return q.next() && !q.isNull(0) ? q.value(0).toInt() : 1;
}

void benchCreate(AppFixture& app, const QSqlDatabase& db, const char* what, const char* backendName)
{
    TMainform& main = app.main();
    main.SpielerbuttonItemClick(0); // "Spieler verwalten"
    PlayerPage* page = main.spielerseite.made();
    if (!page) {
        missed(what, backendName, "the player page was not shown");
        return;
    }
    // The floor's window: of the main window's size, a plain button that puts
    // the number into a plain field.
    QWidget plain(&main, Qt::Window);
    auto* button = new QPushButton(s("erzeugen"), &plain);
    auto* field = new QLineEdit(&plain);
    auto* layout = new QHBoxLayout(&plain);
    layout->addWidget(field);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [&] { field->setText(QString::number(plainNextNumber(db))); });
    plain.resize(main.size());
    plain.show();
    settle(main);
    const QString expected = QString::number(kPlayers + 1);
    std::vector<double> ours;
    std::vector<double> floors;
    for (int run = 0; run < kRuns; ++run) {
        page->snummer->clear();
        drainEvents();
        ours.push_back(millisUntilShown([&] { page->snummerbutton->Click(); }));
        if (page->snummer->text() != expected) {
            missed(what, backendName, "\"erzeugen\" gave another number than the next free one");
            return;
        }
        field->clear();
        drainEvents();
        floors.push_back(millisUntilShown([&] { button->click(); }));
    }
    const double a = median(ours);
    const double b = median(floors);
    std::printf("%-10s %-52s %6.2f ms, its statement bare %6.2f ms\n", backendName, what, a, b);
    report(what, backendName, a / b, atMost(3));
}

void bench(Backend backend, const char* backendName)
{
    TestDatabase tdb(backend);
    TestDatabase older(backend);
    if (!ready(tdb, backendName) || !ready(older, backendName))
        return;
    seed(tdb.db());
    {
        AppFixture app;
        app.start();
        openInProgram(app, tdb, 1, s("Stadtmeisterschaft"));
        benchList(app, tdb.db(), backendName);
        benchCreate(app, tdb.db(), kCreate, backendName);
    }
    // A file of the same players made before the index joined the schema.
    seed(older.db());
    execute(older.db(), s("DROP INDEX ") + s(kNumberIndex));
    AppFixture app;
    app.start();
    openInProgram(app, older, 1, s("Stadtmeisterschaft"));
    if (!liveIndexes(older.db()).contains(QLatin1String(kNumberIndex))) {
        missed(kCreateOld, backendName, "opening the file did not make the index");
        return;
    }
    benchCreate(app, older.db(), kCreateOld, backendName);
}

} // namespace

int main(int argc, char** argv)
{
    setUpLikeTests();
    QApplication app(argc, argv);
    stateOnEachBackend(kList, atMost(2));
    stateOnEachBackend(kCreate, atMost(3));
    stateOnEachBackend(kCreateOld, atMost(3));
    forEachBackend([](Backend backend, const char* name) { bench(backend, name); });
    return 0;
}
