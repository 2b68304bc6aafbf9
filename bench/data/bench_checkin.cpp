// The buttons "alle Spieler anmelden" and "alle Spieler abmelden" of the
// check-in page, in the program's main window, on a tournament of 24 classes
// (20 singles and doubles classes, 4 team classes), every player entered in
// two singles or doubles classes and one team class: on the tab "Alle" at
// 1,200 and 3,600 players, and on the tab of one class of 120 players. Timed:
// the click (as the keyboard clicks the button) until the window shows its
// outcome -- the flags written, the bar
// shown, the page reloaded (on "Alle" its tabs, players and teams), laid out
// and painted. A run clicks "anmelden" and then "abmelden", so that every
// click changes every flag; the time of one click, median of seven
// alternating runs per backend.
//
// The floor: the same flags written bare -- one UPDATE over all the entries
// of the classes the click changes, in one transaction -- and the list
// reloaded plainly: one ordered statement of the tab's players with their
// state, kept in a vector behind a plain model, in a plain list view of the
// page list's size (its entries of one height, as the page's are), shown the
// same way. Goal: within 3x.
#include "plainrows.h"
#include "programdatabase.h"
#include "untilshown.h"

#include "checkin/checkinpage.h"
#include "controls/uibuttons.h"
#include "data/classkind.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QListView>
#include <QSqlQuery>
#include <QTabBar>

#include <cstdio>
#include <vector>

using namespace bw;
using namespace bw::test;
using namespace bw::timing;

namespace {

constexpr int kTid = 1;
constexpr int kRuns = 7;
constexpr int kClasses = 24;
constexpr int kTeamClasses = 4; // the last ones

struct Case {
    const char* what;
    int players; // in the tournament
    int kid;     // the tab: 0 "Alle", else the class's
};
const Case kCases[] = {{"alle Spieler, 1,200 players", 1200, 0},
                       {"alle Spieler, one class of 120", 1200, 1},
                       {"alle Spieler, 3,600 players", 3600, 0}};

bool isTeamClass(int kid)
{
    return kid > kClasses - kTeamClasses;
}

// Classes 1..24; `players` players from SID 1, player p in the classes
// p mod 20 + 1 and (p + 7) mod 20 + 1 and in the team class p mod 4 + 21.
void seed(const QSqlDatabase& db, int players)
{
    Transaction transaction(db);
    for (const char* table : {"Spieler_im_turnier", "Spielerdaten", "Turnierklassen", "Turnierdaten"})
        execute(db, s("DELETE FROM ") + s(table));
    insertRow(db, s("Turnierdaten"), {{s("TID"), kTid}, {s("turniername"), s("Stadtmeisterschaft")}});
    for (int kid = 1; kid <= kClasses; ++kid)
        insertRow(db, s("Turnierklassen"),
                  {{s("TID"), kTid},
                   {s("KID"), kid},
                   {s("kbezeichnung"), s("Klasse %1").arg(kid)},
                   {s("system"), storedKind(isTeamClass(kid) ? ClassKind::Team
                                            : kid % 2       ? ClassKind::Einzel
                                                            : ClassKind::Doppel)}});
    PreparedStatement player(db, s("INSERT INTO Spielerdaten (TID, SID, nachname, vorname, verein) "
                                   "VALUES (:tid, :sid, :n, :v, :c)"));
    PreparedStatement entry(db, s("INSERT INTO Spieler_im_turnier (TID, KID, SID, gemeldet) VALUES (:tid, :kid, :sid, :g)"));
    player.bind(s("tid"), kTid);
    entry.bind(s("tid"), kTid);
    entry.bind(s("g"), false);
    const int ordinary = kClasses - kTeamClasses;
    for (int sid = 1; sid <= players; ++sid) {
        player.exec({{s("sid"), sid},
                     {s("n"), s("Spieler %1").arg(sid)},
                     {s("v"), s("Vorname")},
                     {s("c"), s("Verein %1").arg(sid % 40)}});
        for (int kid : {sid % ordinary + 1, (sid + 7) % ordinary + 1, sid % kTeamClasses + ordinary + 1})
            entry.exec({{s("kid"), kid}, {s("sid"), sid}});
    }
    transaction.commit();
}

// The floor's writes: the flags of the classes `kids` set for all their
// entries, in one statement.
void bareWrites(const QSqlDatabase& db, const QList<int>& kids, bool flag)
{
    QStringList keys;
    for (int kid : kids)
        keys << QString::number(kid);
    Transaction transaction(db);
    execute(db, s("UPDATE Spieler_im_turnier SET gemeldet=:g WHERE TID=:tid AND KID IN (%1)").arg(keys.join(u',')),
            {{s("g"), flag}, {s("tid"), kTid}});
    transaction.commit();
}

// The floor's reload: the tab's players in one ordered statement, each with
// his state (on "Alle" from all his entries), into a plain list.
void plainReload(const QSqlDatabase& db, int kid, PlainRows& list)
{
    QSqlQuery q =
        kid == 0 ? execute(db,
                           s("SELECT s.nachname, s.vorname, s.verein, MIN(e.gemeldet), MAX(e.gemeldet) "
                             "FROM Spielerdaten s LEFT JOIN Spieler_im_turnier e ON e.TID=s.TID AND e.SID=s.SID "
                             "WHERE s.TID=:tid GROUP BY s.SID, s.nachname, s.vorname, s.verein "
                             "ORDER BY s.nachname, s.vorname"),
                           {{s("tid"), kTid}})
                 : execute(db,
                           s("SELECT s.nachname, s.vorname, s.verein, e.gemeldet, e.gemeldet "
                             "FROM Spielerdaten s INNER JOIN Spieler_im_turnier e ON e.SID=s.SID "
                             "WHERE e.TID=:tid AND e.KID=:kid ORDER BY s.nachname, s.vorname"),
                           {{s("tid"), kTid}, {s("kid"), kid}});
    std::vector<PlainRows::Row> rows;
    while (q.next()) {
        const bool all = q.value(3).isNull() || q.value(3).toInt() != 0;
        const bool some = q.value(4).toInt() != 0;
        rows.push_back({{q.value(0).toString() + s(", ") + q.value(1).toString() + s(" (") + q.value(2).toString() +
                         s(")")},
                        QColor(all ? Qt::black : some ? Qt::blue : Qt::red)});
    }
    list.setRows(std::move(rows));
}

void measure(AppFixture& app, const QSqlDatabase& db, const Case& c, const char* backendName)
{
    TMainform& main = app.main();
    main.SpielerbuttonItemClick(2); // "Spieleranmeldung"
    CheckInPage* page = main.checkInPage.made();
    for (int i = 0; page && i < page->meldetab->count(); ++i) {
        if (page->meldetab->tabData(i).toInt() == c.kid)
            page->meldetab->setCurrentIndex(i);
    }
    drainEvents();
    if (!page || page->currentClass() != c.kid || page->anmeldeliste->count() == 0) {
        missed(c.what, backendName, "the check-in page does not show the tab");
        return;
    }
    const int listed = page->anmeldeliste->count();
    QList<int> kids;
    for (int k = 1; k <= kClasses; ++k) {
        if (c.kid == 0 ? !isTeamClass(k) : k == c.kid)
            kids << k;
    }
    PlainRows rows;
    QListView plain(&main);
    plain.setWindowFlag(Qt::Window);
    plain.setUniformItemSizes(true);
    plain.setModel(&rows);
    plain.resize(page->anmeldeliste->size());
    plain.show();
    settle(main);

    std::vector<double> ours;
    std::vector<double> floors;
    for (int run = 0; run < kRuns; ++run) {
        for (TuiButton* button : {page->uiButton2, page->uiButton3})
            ours.push_back(millisUntilShown([&] { button->Click(); }));
        for (bool flag : {true, false})
            floors.push_back(millisUntilShown([&] {
                bareWrites(db, kids, flag);
                plainReload(db, c.kid, rows);
            }));
    }
    if (page->anmeldeliste->count() != listed || rows.rowCount() != listed) {
        missed(c.what, backendName, "the page or the floor lists other players than before");
        return;
    }
    const double a = median(ours);
    const double b = median(floors);
    std::printf("%-10s %-36s %5d players: the button %7.1f ms, bare writes and a plain list %7.1f ms\n", backendName,
                c.what, listed, a, b);
    report(c.what, backendName, a / b, atMost(3));
}

void bench(Backend backend, const char* backendName)
{
    TestDatabase tdb(backend);
    if (!ready(tdb, backendName))
        return;
    const QSqlDatabase db = tdb.db();
    int seeded = 0;
    for (const Case& c : kCases) {
        if (c.players != seeded) {
            seed(db, c.players);
            seeded = c.players;
        }
        // The program opened anew on the tournament, as a desk opens it.
        AppFixture app;
        app.start();
        openInProgram(app, tdb, kTid, s("Stadtmeisterschaft"));
        measure(app, db, c, backendName);
    }
}

} // namespace

int main(int argc, char** argv)
{
    setUpLikeTests();
    QApplication app(argc, argv);
    for (const Case& c : kCases)
        stateOnEachBackend(c.what, atMost(3));
    forEachBackend([](Backend backend, const char* name) { bench(backend, name); });
    return 0;
}
