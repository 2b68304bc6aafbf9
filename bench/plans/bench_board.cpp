// The planning board of a large tournament day: 40 tables, 12 classes and
// 1,000 matches planned on one day (and 240 waiting in the lists). Measures, on
// SQLite and, with the variables ./test exports for its server, on PostgreSQL:
// - the window "Spieleplaner" shown (FormShow: the days, the class box, the
//   chosen class's list, the grid of the day) until it shows the day, laid
//   out and painted, against the floor of the same statements' rows put into
//   plain widgets -- a combo box, a list, and the grid's cells in a plain
//   model in a table view of the grid's rows, columns and sizes scrolled to
//   the same row -- in a dialog of the same size, shown the same way (goal:
//   within 3x). Both windows live for the whole run and are filled anew each
//   time they show, as the board is; they are hidden between the runs,
//   outside the timing.
// - a drop, the data step only: its guarded transaction and the board's model
//   updated, against its bare statement in one transaction (the ratio is
//   reported).
// Median of many alternating runs.
#include "plainrows.h"
#include "untilshown.h"

#include "data/boardrecords.h"
#include "data/dbvalue.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "plans/boardmodel.h"
#include "plans/boardviews.h"
#include "plans/tplanung.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace bw;
using namespace bw::test;
using bw::timing::median;
using bw::timing::millis;
using bw::timing::millisUntilShown;
using bw::timing::PlainRows;

namespace {

constexpr int kTid = 1;
constexpr int kTables = 40;
constexpr int kClasses = 12;
constexpr int kPlanned = 1000;
constexpr int kWaiting = 20; // per class
const QDate kDay(2026, 6, 6);

void seed(const QSqlDatabase& db)
{
    Transaction transaction(db);
    insertRow(db, QStringLiteral("Turnierdaten"),
              {{QStringLiteral("TID"), kTid}, {QStringLiteral("tvon"), kDay.startOfDay()},
               {QStringLiteral("tbis"), kDay.addDays(1).startOfDay()}});
    for (int k = 1; k <= kClasses; ++k)
        insertRow(db, QStringLiteral("Turnierklassen"),
                  {{QStringLiteral("KID"), k}, {QStringLiteral("TID"), kTid},
                   {QStringLiteral("kbezeichnung"), QStringLiteral("Klasse %1").arg(k, 2, 10, QLatin1Char('0'))},
                   {QStringLiteral("system"), 0}, {QStringLiteral("farbe"), boardColourNames()[k]}});
    for (int t = 1; t <= kTables; ++t)
        insertRow(db, QStringLiteral("Platten1"), {{QStringLiteral("KID"), 1 + t % kClasses},
                                                   {QStringLiteral("platte"), QString::number(t)},
                                                   {QStringLiteral("TID"), kTid}});
    PreparedStatement insert(db, QStringLiteral("INSERT INTO Spielplan (KID,spielnummer,spieler1,spieler2,TID,schiri,"
                                                "geplanter_tag,geplanter_tisch,geplante_zeit) "
                                                "VALUES (:k,:s,:a,:b,:t,:u,:d,:p,:z)"));
    insert.bind(QStringLiteral("t"), kTid);
    const QVariant nullDate = toDbValue(QDateTime());
    for (int i = 0; i < kPlanned + kClasses * kWaiting; ++i) {
        const int kid = 1 + i % kClasses;
        const bool planned = i < kPlanned;
        insert.bind(QStringLiteral("k"), kid);
        insert.bind(QStringLiteral("s"), 1 + i / kClasses);
        insert.bind(QStringLiteral("a"), QStringLiteral("Spieler %1 A").arg(i));
        insert.bind(QStringLiteral("b"), QStringLiteral("Spieler %1 B").arg(i));
        insert.bind(QStringLiteral("u"), planned ? QVariant(QStringLiteral("Schiri %1").arg(i % 50)) : QVariant());
        insert.bind(QStringLiteral("d"), planned ? toDbValue(kDay) : nullDate);
        insert.bind(QStringLiteral("p"), planned ? QVariant(QString::number(1 + i % kTables)) : QVariant());
        // 25 matches per table, one every 20 minutes from 08:00.
        insert.bind(QStringLiteral("z"), planned ? toDbValue(storedPlanTime(QTime(8, 0).addSecs(20 * 60 * (i / kTables))))
                                                 : nullDate);
        insert.exec();
    }
    transaction.commit();
}

const char* const kShow = "show the day";
const char* const kDrop = "a drop";

// The floor's window: plain widgets for what the board shows, its grid a
// plain model in a table view.
struct PlainBoard {
    QDialog dialog;
    QComboBox* classes = new QComboBox;
    QLineEdit* day = new QLineEdit;
    QLabel* von = new QLabel;
    QLabel* bis = new QLabel;
    QListWidget* list = new QListWidget;
    PlainRows* cells = new PlainRows(&dialog);
    QTableView* grid = new QTableView;

    // Of the same size as `board`, its grid's rows and columns of the same sizes.
    PlainBoard(QWidget* owner, const Tplanung& board) : dialog(owner)
    {
        auto* top = new QHBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{classes, von, day, bis})
            top->addWidget(w);
        auto* lower = new QHBoxLayout;
        lower->addWidget(list);
        lower->addWidget(grid, 1);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(top);
        layout->addLayout(lower);
        grid->setModel(cells);
        list->setFixedWidth(board.ListBox1->width());
        const QHeaderView* columns = board.StringGrid1->horizontalHeader();
        const QHeaderView* rows = board.StringGrid1->verticalHeader();
        grid->horizontalHeader()->setMinimumSectionSize(columns->defaultSectionSize());
        grid->horizontalHeader()->setDefaultSectionSize(columns->defaultSectionSize());
        grid->verticalHeader()->setMinimumSectionSize(rows->defaultSectionSize());
        grid->verticalHeader()->setDefaultSectionSize(rows->defaultSectionSize());
        grid->verticalHeader()->setFixedWidth(rows->width());
        dialog.resize(board.size());
    }

    // The rows of the board's statements put into the widgets, the grid
    // scrolled to the board's current row, shown.
    void show(const QSqlDatabase& db, const QList<Statement>& statements)
    {
        classes->clear();
        list->clear();
        QList<QSqlQuery> read;
        for (const Statement& statement : statements)
            read.append(execute(db, statement.sql, statement.params));
        QSqlQuery& days = read[0];
        if (days.next()) {
            von->setText(readWallDate(days.value(0)).toString(s("dd.MM.yyyy")));
            bis->setText(readWallDate(days.value(1)).toString(s("dd.MM.yyyy")));
            day->setText(von->text());
        }
        while (read[1].next())
            classes->addItem(read[1].value(2).toString());
        QStringList tables;
        while (read[2].next())
            tables << read[2].value(0).toString();
        std::sort(tables.begin(), tables.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QStringList times;
        for (int row = 1; row < kBoardRows; ++row)
            times << rowTime(row).toString(s("hh:mm"));
        std::vector<PlainRows::Row> board(kBoardRows - 1, {QStringList(tables.size())});
        // KID, spielnummer, spieler1, spieler2, schiri, geplanter_tisch, geplante_zeit
        QSqlQuery& waiting = read[3];
        while (waiting.next()) {
            if (waiting.isNull(6) && !waiting.value(2).toString().isEmpty() && !waiting.value(3).toString().isEmpty())
                list->addItem(waiting.value(2).toString() + QLatin1Char('-') + waiting.value(3).toString());
        }
        for (QSqlQuery* planned : {&read[4], &read[5]}) {
            // The games have their number after spielnummer.
            const int first = planned == &read[5] ? 3 : 2;
            while (planned->next()) {
                const int column = int(tables.indexOf(planned->value(first + 3).toString()));
                if (planned->isNull(first + 4) || column < 0)
                    continue;
                const size_t row = size_t(boardRow(readWallClock(planned->value(first + 4)).time()) - 1);
                board[row].cells[column] = planned->value(first).toString();
                board[row + 1].cells[column] = planned->value(first + 1).toString();
            }
        }
        cells->setRows(std::move(board), tables, times);
        const QModelIndex current = cells->index(kCurrentBoardRow - 1, 0);
        grid->setCurrentIndex(current);
        grid->scrollTo(current, QAbstractItemView::PositionAtCenter);
        dialog.show();
    }
};

void bench(Backend backend, const char* name)
{
    TestDatabase tdb(backend);
    if (!bw::timing::ready(tdb, name))
        return;
    const QSqlDatabase db = tdb.db();
    seed(db);

    FakePrompter prompter;
    const int tid = kTid;
    QWidget owner;
    Tplanung form(&owner, PlanungLinks{.prompter = prompter,
                                       .database = [&] { return db; },
                                       .aktuelleTID = tid,
                                       .editMatch = [](int, int, int) {}});
    form.show();
    bw::timing::drainEvents();
    // The first class by name is the one shown chosen: "Klasse 01", no team class.
    const QList<Statement> showQueries = boardShowQueries(kTid, kDay, 1, false);
    PlainBoard plain(&owner, form);
    std::vector<double> shown, floors;
    for (int run = 0; run < 15; ++run) {
        form.hide();
        bw::timing::drainEvents();
        shown.push_back(millisUntilShown([&] { form.show(); }));
        plain.dialog.hide();
        bw::timing::drainEvents();
        floors.push_back(millisUntilShown([&] { plain.show(db, showQueries); }));
    }
    const BoardModel& board = form.board();
    if (!board.chosenClassItem() || board.chosenClassItem()->KID != 1 || form.ListBox1->count() != plain.list->count()) {
        bw::timing::missed(kShow, name, "the board shows another class chosen than its floor reads");
        return;
    }
    int placed = 0;
    for (int row = 1; row < kBoardRows; ++row)
        for (int column = 1; column < board.columnCount(); ++column)
            placed += board.cell(row, column) && board.cell(row, column)->ersteZeile ? 1 : 0;
    const double a = median(shown), b = median(floors);
    std::printf("%-10s the board shown (%d matches placed, %d tables, %d waiting): %7.2f ms, "
                "its statements into plain widgets %7.2f ms\n",
                name, placed, int(board.tables().size()), form.ListBox1->count(), a, b);
    bw::timing::report(kShow, name, a / b, bw::timing::atMost(3));
    form.hide();

    // The first match of table "1" moved to the evening, when the table is
    // free, and back, on the board's model; the bare statement plans a
    // waiting match.
    BoardModel model;
    showBoard(model, db, kTid);
    std::vector<double> dropped, bareDrop;
    const int column = model.columnOf(QStringLiteral("1"));
    const int first = boardRow(QTime(8, 0));
    int row = first, target = boardRow(QTime(20, 0));
    const auto bareUpdate = [&](const QTime& time) {
        Transaction transaction(db);
        execute(db,
                QStringLiteral("UPDATE Spielplan SET geplanter_tag=:d,geplanter_tisch=:t,geplante_zeit=:z "
                               "WHERE KID=:k AND spielnummer=:s"),
                {{QStringLiteral("d"), toDbValue(kDay)},
                 {QStringLiteral("t"), QStringLiteral("2")},
                 {QStringLiteral("z"), toDbValue(storedPlanTime(time))},
                 {QStringLiteral("k"), kClasses},
                 {QStringLiteral("s"), 100}});
        transaction.commit();
    };
    for (int run = 0; run < 30; ++run) {
        const std::optional<BoardDrop> drop = model.move(row, column, target, column);
        if (!drop) {
            bw::timing::missed(kDrop, name, "the drop does nothing");
            return;
        }
        dropped.push_back(millis([&] { dropOnBoard(model, db, *drop); }));
        std::swap(row, target);
        bareDrop.push_back(millis([&] { bareUpdate(rowTime(run % 2 ? 120 : 130)); }));
    }
    const double c = median(dropped), d = median(bareDrop);
    std::printf("%-10s a drop: %7.2f ms, its bare statement in one transaction %7.2f ms\n", name, c, d);
    bw::timing::report(kDrop, name, c / d);
}

} // namespace

int main(int argc, char** argv)
{
    bw::timing::setUpLikeTests();
    QApplication app(argc, argv);
    bw::timing::stateOnEachBackend(kShow, bw::timing::atMost(3));
    bw::timing::stateOnEachBackend(kDrop);
    bw::timing::forEachBackend(bench);
    return 0;
}
