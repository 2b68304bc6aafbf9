// Opening the list of start numbers (the dialog "Rückennummern") of a
// tournament of 3,600 players: the dialog shown and activated (the rows read,
// the list laid out) until the window shows it. The floor, measured in the
// same run: a dialog of the same size with as many plain rows, the same
// statement's rows put into a table of three columns that paints the rows in
// view, shown the same way. Both dialogs are closed between the runs, outside
// the timing. Median of seven alternating runs per backend. Goal: within 2x.
// Also printed: the heap the process holds while the list is shown and after
// the dialog closed, against before it opened (after a first opening and
// closing, which made its window and fonts).
#include "benchtiming.h"

#include "../../tests/app/appfixture.h"
#include "app/tr_nummer.h"
#include "data/db_procedures.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableWidget>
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

// The heap in use, in kB.
long heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// What the shown dialog posted (its layouts, its painting), and the deletion
// of what a closed one let go.
void drainEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void seed(const QSqlDatabase& db)
{
    Transaction transaction(db);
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
    auto* table = new QTableWidget(dialog.get());
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(table);
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({s("Nr."), s("Name"), s("Verein")});
    table->verticalHeader()->hide();
    QSqlQuery q = execute(db, s("SELECT nummer,nachname,vorname,verein FROM Spielerdaten "
                                "WHERE TID=:tid AND nummer IS NOT NULL ORDER BY nummer,nachname,vorname"),
                          {{s("tid"), 1}});
    QList<std::array<QString, 3>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString() + s(", ") + q.value(2).toString(),
                     q.value(3).toString()});
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[r][size_t(c)]));
    dialog->resize(size);
    dialog->show();
    return dialog;
}

void bench(Backend backend, const char* backendName)
{
    TestDatabase tdb(backend);
    if (!tdb.ready())
        return;
    const QSqlDatabase db = tdb.db();
    seed(db);
    AppFixture app;
    app.start();
    Tdb_procedures& data = *app.program->forms.db_procedures;
    if (backend == Backend::SQLite) {
        data.accessDB = true;
        data.dbPfad = tdb.sqlitePath();
        data.db_verbinden(QString());
    } else {
        // The program connects as the user libpq finds in its environment.
        qputenv("PGUSER", tdb.pg()->server().user.toUtf8());
        data.accessDB = false;
        data.serverName = tdb.pg()->server().host + QLatin1Char(':') + QString::number(tdb.pg()->server().port);
        data.db_verbinden(tdb.pg()->databaseName());
    }
    app.context().aktuelleTID = 1;
    app.context().aktuellerTurniername = s("Stadtmeisterschaft");
    TR_Nummer* dialog = app.program->forms.R_Nummer;
    // As the player page opens it: shown and activated, which reads and lays out the list.
    const auto open = [&] {
        dialog->show();
        dialog->activateWindow();
        drainEvents();
    };
    const auto close = [&] {
        dialog->close();
        drainEvents();
    };

    // The heap against what the process held after the dialog was opened
    // and closed once (its window, the fonts, the database's cache of the rows).
    open();
    close();
    const long before = heapKb();
    open();
    if (!dialog->sheet)
        qFatal("the list was not shown");
    const long shown = heapKb() - before;
    close();
    const long held = heapKb() - before;
    const QSize size = dialog->size();

    std::vector<double> ours;
    std::vector<double> floors;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(millis(open));
        close();
        std::unique_ptr<QDialog> floor;
        floors.push_back(millis([&] {
            floor = plainRows(db, size);
            drainEvents();
        }));
        floor.reset();
        drainEvents();
    }
    const double a = median(ours);
    const double b = median(floors);
    std::printf("%-10s %5d players: list opened %6.1f ms, plain rows %6.1f ms; heap while shown +%ld kB, "
                "held after closing +%ld kB\n",
                backendName, kPlayers, a, b, shown, held);
    report("3,600 players", backendName, a / b, atMost(2));
}

} // namespace

int main(int argc, char** argv)
{
    setUpLikeTests();
    QApplication app(argc, argv);
    forEachBackend([](Backend backend, const char* name) { bench(backend, name); });
    return 0;
}
