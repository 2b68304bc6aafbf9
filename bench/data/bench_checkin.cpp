// "alle Spieler anmelden/abmelden" on a tournament of 24 classes (20 singles
// and doubles classes, 4 team classes), every player entered in two singles or
// doubles classes and one team class: on the tab "Alle" at 1,200 and 3,600
// players (every entry but the team ones), and on the tab of one class of 120
// players. A run flips every flag it sets ten times in a row, so that the disk
// sync of one commit does not decide it; the time of one flip, median of seven
// alternating runs per backend. The floor is the bare writes of the same flags:
// one UPDATE per class the run changes, over all its entries, in one
// transaction, as often. Goal: within 3x.
#include "benchtiming.h"

#include "data/checkinrecords.h"
#include "data/classkind.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

using namespace bw;
using namespace bw::test;
using namespace bw::timing;

namespace {

constexpr int kTid = 1;
constexpr int kRuns = 7;
// Actions timed together in one run: a single commit's disk sync alone would
// swing a run by several milliseconds.
constexpr int kActions = 10;
constexpr int kClasses = 24;
constexpr int kTeamClasses = 4; // the last ones

bool isTeamClass(int kid)
{
    return kid > kClasses - kTeamClasses;
}

// Classes 1..24; `players` players from SID 1, player p in the classes
// p mod 20 + 1 and (p + 7) mod 20 + 1 and in the team class p mod 4 + 21.
void seed(const QSqlDatabase& db, int players)
{
    Transaction transaction(db);
    execute(db, s("DELETE FROM Spieler_im_turnier"));
    execute(db, s("DELETE FROM Spielerdaten"));
    execute(db, s("DELETE FROM Turnierklassen"));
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

// The floor: the flags of the classes `kids` set for all their entries.
void bareWrites(const QSqlDatabase& db, const QList<int>& kids, bool flag)
{
    Transaction transaction(db);
    for (int kid : kids)
        execute(db, s("UPDATE Spieler_im_turnier SET gemeldet=:g WHERE TID=:tid AND KID=:kid"),
                {{s("g"), flag}, {s("tid"), kTid}, {s("kid"), kid}});
    transaction.commit();
}

// The list of the tab as the check-in page shows it after every flag was set
// to `flag`.
QList<Myitem> listedAfter(const QSqlDatabase& db, int kid, bool flag)
{
    setPlayersCheckIn(db, kTid, kid == 0 ? allPlayers(db, kTid) : classPlayers(db, kTid, kid), flag, kid);
    return kid == 0 ? allPlayers(db, kTid) : classPlayers(db, kTid, kid);
}

void measure(const QSqlDatabase& db, const char* what, const char* backendName, int kid)
{
    // Each flip writes over the list the one before left, as the page shows
    // it after its write (read before the timing).
    const QList<Myitem> afterTrue = listedAfter(db, kid, true);
    const QList<Myitem> afterFalse = listedAfter(db, kid, false);
    QList<int> kids;
    for (int k = 1; k <= kClasses; ++k) {
        if (kid == 0 ? !isTeamClass(k) : k == kid)
            kids << k;
    }
    std::vector<double> ours;
    std::vector<double> floors;
    bool flag = false; // as the flags are now
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(millis([&] {
            for (int i = 0; i < kActions; ++i) {
                setPlayersCheckIn(db, kTid, flag ? afterTrue : afterFalse, !flag, kid);
                flag = !flag;
            }
        }) / kActions);
        floors.push_back(millis([&] {
            for (int i = 0; i < kActions; ++i) {
                flag = !flag;
                bareWrites(db, kids, flag);
            }
        }) / kActions);
    }
    const double a = median(ours);
    const double b = median(floors);
    std::printf("%-10s %-36s %5d players: check-in %7.1f ms, bare writes %7.1f ms\n", backendName, what,
                int(afterTrue.size()), a, b);
    report(what, backendName, a / b, atMost(3));
}

void bench(Backend backend, const char* backendName)
{
    TestDatabase tdb(backend);
    if (!tdb.ready())
        return;
    const QSqlDatabase db = tdb.db();
    seed(db, 1200);
    measure(db, "alle Spieler, 1,200 players", backendName, 0);
    measure(db, "alle Spieler, one class of 120", backendName, 1);
    seed(db, 3600);
    measure(db, "alle Spieler, 3,600 players", backendName, 0);
}

} // namespace

int main(int argc, char** argv)
{
    setUpLikeTests();
    QCoreApplication app(argc, argv);
    forEachBackend([](Backend backend, const char* name) { bench(backend, name); });
    return 0;
}
