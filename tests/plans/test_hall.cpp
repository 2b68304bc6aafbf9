// Tables, umpires and players belong to the hall, on both backends. Two
// classes, Herren and Damen, each with its own tables "T1" and "T2" (the same
// two tables of the hall, also when one class spells them "t1" and "t2" or
// with two blanks inside), share the umpire Huber and the player Adler (100).
// While a Herren match holds T1, Huber and Adler:
//   - the Damen pools lose them when the Damen are started or rebuilt, the
//     Damen match of Adler waits, and all comes back at the rebuild after the
//     Herren match ended (also when this desk records it);
//   - a Damen call-up or start to T1 or with Huber is refused, the message
//     naming the Herren class, also when the match is started by hand with
//     the table typed (in any letter case); one of Adler is refused unless
//     the organiser agreed, and the dialog asks him first (Ja/Nein);
//   - two desks calling a Herren and a Damen match at the same moment to one
//     table, with one umpire, or with Adler in both: the second is refused,
//     Adler's unless the organiser let him play.
// A pair of a doubles class or a team of a team class holds each of its
// players: Berg (201) of the Damen, called in a pair or a team, is not
// offered to the Damen, and their match of her is asked about first.
//
// Desks acting on an old view and one person who plays and umpires, each case
// checked to store nothing it should not and by a recount of the stored rows
// (heldTwice) that finds every table, umpire and player held by one match:
//   - a start from the dialog of a called match (singles or team) that another
//     desk took back and called anew, before a third class took its old
//     table or umpire, is refused;
//   - an umpire named like a player who plays (in another class or his own)
//     is not offered and is asked about; a player who umpires is not offered
//     and his match is asked about; umpires typed with other blanks and
//     letter case are the hall's umpire;
//   - a finished match taken back while its table, umpire or a player of it
//     serves another match is asked about, Nein writes nothing;
//   - the messages name a table as stored, with the word "Tisch" once;
//   - a person who umpires a called or running match is not renamed (on the
//     player page, the referee page or by an online registration) until the
//     match has ended: the match keeps his name;
//   - an umpire taken from a list read before another desk renamed him is
//     not called under his old name (in sequence, raced, and through the
//     singles and team dialogs); a name typed by hand is.
#include "twodesksfixture.h"

#include "controls/uibuttons.h"
#include "data/connection.h"
#include "data/hallrecords.h"
#include "data/liveregistrationrecords.h"
#include "data/playerrecords.h"
#include "data/refereerecords.h"
#include "data/teamrecords.h"
#include "data/teammatchrecords.h"
#include "data/transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

using namespace bw;
using namespace bw::test;

namespace {

const QString kHerren = QStringLiteral("Herren");
const QString kDamen = QStringLiteral("Damen");
const QString kHuber = QStringLiteral("Huber, Hans");
const QString kAbel = QStringLiteral("Abel, Eva");

struct Hall {
    int herren = 0; // 1: 100-102, 2: 101-103
    int damen = 0;  // 1: 100-202, 2: 201-203
};

const QStringList kTables{QStringLiteral("T1"), QStringLiteral("T2")};

// The Herren drawn with 100..103, the Damen with 100 and 201..203, each class
// with its list of table names; Huber umpires for both, Abel for the Damen;
// 100 is Adler, Anton, 201 Berg, Bea.
Hall hall(TwoDesks& d, const QStringList& herrenTables = kTables, const QStringList& damenTables = kTables)
{
    Hall h;
    h.herren = d.draw(kHerren, {knockOut()}, 4, [&](FinishedDraw& draw) { draw.tables.tables = herrenTables; });
    h.damen = d.draw(kDamen, {knockOut()}, 4, [&](FinishedDraw& draw) {
        draw.tables.tables = damenTables;
        for (DrawnEntry& entry : draw.phases[0]->bracket) {
            if (entry.id > 100)
                entry = DrawnEntry::entrant(entry.id + 100, QStringLiteral("Spielerin %1").arg(entry.id + 100));
        }
    });
    insertRow(d.db(), s("Spielerdaten"),
              {{s("TID"), kPlanTid}, {s("SID"), 100}, {s("nachname"), s("Adler")}, {s("vorname"), s("Anton")}});
    insertRow(d.db(), s("Spielerdaten"),
              {{s("TID"), kPlanTid}, {s("SID"), 201}, {s("nachname"), s("Berg")}, {s("vorname"), s("Bea")}});
    const struct {
        int id;
        const char* snname;
        const char* svname;
        QList<int> classes;
    } umpires[] = {{1, "Huber", "Hans", {h.herren, h.damen}}, {2, "Abel", "Eva", {h.damen}}};
    for (const auto& u : umpires) {
        insertRow(d.db(), s("Schiri"),
                  {{s("TID"), kPlanTid}, {s("SCHIRIID"), u.id}, {s("snname"), s(u.snname)}, {s("svname"), s(u.svname)},
                   {s("sangemeldet"), 1}});
        for (const int kid : u.classes)
            insertRow(d.db(), s("Schiri_im_turnier"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), u.id}, {s("KID"), kid}});
    }
    return h;
}

QString busyTable(const QString& table, int spielnummer)
{
    return QStringLiteral("Tisch %1 ist inzwischen mit Spiel %2 belegt. Das Spiel gehört zur Klasse Herren (Einzel).")
        .arg(table)
        .arg(spielnummer);
}

const QString kAdlerElsewhere = QStringLiteral("Adler, Anton spielt gerade in Klasse Herren (Einzel) an Tisch T1.");
const QString kBusyHuber =
    QStringLiteral("Der Schiedsrichter Huber, Hans ist inzwischen in Spiel %1 eingesetzt. Das Spiel gehört zur Klasse "
                   "Herren (Einzel).");

// A doubles class "Paare" or a team class "Liga" drawn as a knock-out of
// 300..303 (match 1: 300 against 302); Berg (201) is 300's partner or plays
// in team 300.
int partnerClass(TwoDesks& d, ClassKind kind, const QStringList& tables = kTables)
{
    const bool team = kind == ClassKind::Team;
    ClassRecord record;
    record.saetze = 3;
    record.atag = QDate(2026, 6, 7);
    record.system = kind;
    record.kbezeichnung = team ? QStringLiteral("Liga") : QStringLiteral("Paare");
    TeamFormat format;
    if (team) {
        format.spieler = 2;
        format.a = {1, 2, 11};
        format.b = {1, 2, 12};
    }
    const int kid = insertClass(d.db(), kPlanTid, record, {}, format);
    FinishedDraw draw = firstDraw(kPlanTid, kid, {knockOut()}, 4, tables);
    draw.kind = kind;
    for (DrawnEntry& entry : draw.phases[0]->bracket)
        entry = DrawnEntry::entrant(entry.id + 200,
                                    QStringLiteral("%1 %2").arg(team ? "Team" : "Paar").arg(entry.id + 200));
    saveGroupSettings(d.db(), kid, draw.settings, {});
    finishDraw(d.db(), draw,
               readPlanDefinitions(draw, shippedPlanFile("system.txt"), shippedPlanFile("ko_system.txt")));
    if (team)
        insertRow(d.db(), s("Teams"),
                  {{s("TID"), kPlanTid}, {s("KID"), kid}, {s("MID"), 300}, {s("teamname"), s("Team 300")},
                   {s("s1"), 400}, {s("s2"), 201}});
    else
        insertRow(d.db(), s("Doppelpartner"), {{s("KID"), kid}, {s("SID"), 300}, {s("partner_SID"), 201}});
    return kid;
}

// Match 1 of the class of partnerClass() called to T1 by desk B.
void callPartnerMatch(TwoDesks& d, int kid, ClassKind kind)
{
    const MatchSides sides = d.sidesB(kid, 1);
    if (kind != ClassKind::Team) {
        callMatch(d.deskB, kid, 1, sides, {}, {s("T1"), {}, false, d.clock.now()});
        return;
    }
    std::vector<TeamGamePlan> games;
    for (const TeamGameRow& game : readTeamGames(d.deskB, kid, 1))
        games.push_back({game.nummer, MatchPlan{s("T1"), {}, {}, {}}, {}, {}, {}, {}});
    QVERIFY(!games.empty());
    callTeamMatch(d.deskB, kid, 1, sides, games, false, d.clock.now());
}


// Counted from the stored rows, apart from the hall's own reading: what more
// than one called or running match holds -- a table by its name, a person by
// his name as umpire or as player (a player without a name by his id), names
// compared without blanks and letter case -- as "what: KID/n KID/n".
QStringList heldTwice(const QSqlDatabase& db)
{
    const auto key = [](QString text) { return text.remove(QRegularExpression(s("\\s"))).toLower(); };
    QHash<int, QString> names;
    QSqlQuery people = execute(db, s("SELECT SID,nachname,vorname FROM Spielerdaten"));
    while (people.next())
        names.insert(people.value(0).toInt(), key(people.value(1).toString() + u',' + people.value(2).toString()));
    QHash<QString, QStringList> holders;
    const auto hold = [&](const QString& kind, const QString& what, const QString& match) {
        const QString k = key(what);
        if (!k.isEmpty() && k != s(",") && !holders[kind + k].contains(match))
            holders[kind + k] << match;
    };
    QSqlQuery q = execute(db, s("SELECT p.KID,p.spielnummer,p.an_platte,p.schiri,p.SID1,p.SID2,k.system FROM Spielplan p "
                                "INNER JOIN Turnierklassen k ON k.KID=p.KID "
                                "WHERE p.beendet=0 AND (p.in_planung<>0 OR p.begonnen<>0)"));
    while (q.next()) {
        const SqlParams match{{s("k"), q.value(0)}, {s("n"), q.value(1)}};
        const SqlParams sides{{s("k"), q.value(0)}, {s("a"), q.value(4)}, {s("b"), q.value(5)}};
        const QString holder = q.value(0).toString() + u'/' + q.value(1).toString();
        hold(s("Tisch "), q.value(2).toString(), holder);
        hold(s("Person "), q.value(3).toString(), holder);
        QList<int> players;
        if (q.value(6).toInt() == 3) {
            QSqlQuery games = execute(db,
                                      s("SELECT an_platte,geplanter_tisch,schiri FROM Teamspiele "
                                        "WHERE KID=:k AND spielnummer=:n"),
                                      match);
            while (games.next()) {
                const QString platte = games.value(0).toString();
                hold(s("Tisch "), platte.trimmed().isEmpty() ? games.value(1).toString() : platte, holder);
                hold(s("Person "), games.value(2).toString(), holder);
            }
            QSqlQuery teams = execute(db, s("SELECT s1,s2,s3,s4,r1,r2 FROM Teams WHERE KID=:k AND MID IN (:a,:b)"), sides);
            while (teams.next()) {
                for (int c = 0; c < 6; ++c)
                    players << teams.value(c).toInt();
            }
        } else {
            players << q.value(4).toInt() << q.value(5).toInt();
            QSqlQuery partners =
                execute(db, s("SELECT partner_SID FROM Doppelpartner WHERE KID=:k AND SID IN (:a,:b)"), sides);
            while (partners.next())
                players << partners.value(0).toInt();
        }
        for (const int sid : std::as_const(players)) {
            if (sid <= 0)
                continue;
            if (names.contains(sid))
                hold(s("Person "), names.value(sid), holder);
            else
                hold(s("Spieler "), QString::number(sid), holder);
        }
    }
    QStringList twice;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
        if (it.value().size() > 1)
            twice << it.key() + s(": ") + it.value().join(u' ');
    }
    twice.sort();
    return twice;
}

// The umpires Adler (a Herren and Damen player) and Berg (a Damen player)
// beside Huber and Abel, for both classes.
void playersAsUmpires(TwoDesks& d, const Hall& h)
{
    const struct {
        int id;
        const char* snname;
        const char* svname;
    } umpires[] = {{3, "Adler", "Anton"}, {4, "Berg", "Bea"}};
    for (const auto& u : umpires) {
        insertRow(d.db(), s("Schiri"),
                  {{s("TID"), kPlanTid}, {s("SCHIRIID"), u.id}, {s("snname"), s(u.snname)}, {s("svname"), s(u.svname)},
                   {s("sangemeldet"), 1}});
        for (const int kid : {h.herren, h.damen})
            insertRow(d.db(), s("Schiri_im_turnier"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), u.id}, {s("KID"), kid}});
    }
}

const QString kAdler = QStringLiteral("Adler, Anton");
const QString kBerg = QStringLiteral("Berg, Bea");
const QString kStillCall = QStringLiteral("\rSoll das Spiel trotzdem aufgerufen werden?");

// Match `n` of a singles class (or every game of a team class's) called by a
// desk to `platte` with the umpire `schiri`.
void callOn(const QSqlDatabase& desk, int kid, int n, bool team, const QString& platte, const QString& schiri,
            const QDateTime& moment)
{
    const MatchSides sides = readMatchDialogRow(desk, kid, n)->sides();
    if (!team) {
        callMatch(desk, kid, n, sides, {}, {platte, schiri, false, moment});
        return;
    }
    std::vector<TeamGamePlan> games;
    for (const TeamGameRow& game : readTeamGames(desk, kid, n))
        games.push_back({game.nummer, MatchPlan{platte, {}, {}, schiri}, {}, {}, {}, {}});
    callTeamMatch(desk, kid, n, sides, games, false, moment);
}

// Huber (referee 1) or Adler (player 100) given the surname `surname` on a desk.
void renameOn(const QSqlDatabase& desk, bool player, const QString& surname)
{
    if (!player) {
        const RefereeData loaded = *readReferee(desk, 1);
        RefereeRecord record = loaded.record;
        record.snname = surname;
        updateReferee(desk, loaded, record, loaded.kids);
        return;
    }
    const PlayerData loaded = *readPlayer(desk, 100);
    PlayerRecord record = loaded.record;
    record.nachname = surname;
    QList<int> kids;
    for (const ClassEntryRow& entry : loaded.classes)
        kids << entry.kid;
    updatePlayer(desk, loaded, record, kids);
}

const QString kHuberRenamed = QStringLiteral("Der Schiedsrichter Huber, Hans wurde inzwischen umbenannt.");

// Match `n` called with the umpire `schiri`, taken from the dialog's list or
// typed by hand: of a team class every game with him at T1.
void callWithUmpire(const QSqlDatabase& desk, int kid, int n, bool team, const QString& schiri, bool listed,
                    const QDateTime& moment)
{
    const MatchSides sides = readMatchDialogRow(desk, kid, n)->sides();
    if (!team) {
        callMatch(desk, kid, n, sides, {}, {s("T1"), schiri, false, moment, {}, listed});
        return;
    }
    std::vector<TeamGamePlan> games;
    for (const TeamGameRow& game : readTeamGames(desk, kid, n))
        games.push_back({game.nummer, MatchPlan{s("T1"), {}, {}, schiri}, {}, {}, {}, {}, listed});
    callTeamMatch(desk, kid, n, sides, games, false, moment);
}

// Two desks at the same moment: desk 1 runs `first` in a transaction it holds
// until desk 2, running `second` on a connection of its own, waits for it,
// then commits. `before` gets desk 1's tables after `first`, `refused` what
// desk 2 was refused (empty when it went ahead).
void race(TwoDesks& d, Backend backend, const std::function<void(const QSqlDatabase&)>& first,
          const std::function<void(const QSqlDatabase&)>& second, QStringList& before, QString& refused)
{
    const QSqlDatabase desk1 = d.db();
    std::atomic<int> pid{0};
    Transaction holding(desk1);
    first(desk1);
    before = dumpTables(desk1);
    std::unique_ptr<QThread> desk2(QThread::create([&] {
        ScopedConnection connection(d.tdb.openDesk(uniqueConnectionName(s("desk2"))));
        const QSqlDatabase db = connection.db();
        if (backend == Backend::PostgreSQL)
            pid = scalar(db, s("SELECT pg_backend_pid()")).toInt();
        try {
            second(db);
        } catch (const AppError& e) {
            refused = e.message();
        }
    }));
    desk2->start();
    bool waits = true;
    if (backend == Backend::PostgreSQL) {
        const QSqlDatabase monitor = d.tdb.open();
        waits = QTest::qWaitFor([&] {
            return desk2->isFinished() ||
                   (pid > 0 && scalar(monitor, s("SELECT cardinality(pg_blocking_pids(:p))"), {{s("p"), pid.load()}})
                                       .toInt() > 0);
        });
    } else {
        QTest::qWait(300);
    }
    waits = waits && !desk2->isFinished();
    holding.commit();
    desk2->wait();
    QVERIFY(waits);
}

// What another desk did with the called match since desk A opened it.
enum class Recall {
    None,        // nothing: the start goes ahead
    OtherTable,  // taken back, called anew to T2; a Damen match took T1 and Huber (a third desk)
    OtherUmpire, // taken back, called anew with Abel; a Damen match took Huber
    SameLater,   // taken back, called anew a minute later to the same table and umpire
};

} // namespace

Q_DECLARE_METATYPE(Recall)

class TestHall : public QObject {
    Q_OBJECT

private slots:
    // The Herren call their match to `called`; the Damen list `damenTables`.
    void pools_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QStringList>("herrenTables");
        QTest::addColumn<QStringList>("damenTables");
        QTest::addColumn<QString>("called");
        QTest::addColumn<bool>("byHand");
        const QStringList lower{s("t1"), s("t2")};
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::addRow("%s same names", name) << backend << kTables << kTables << s("T1") << false;
            QTest::addRow("%s Damen in small letters", name) << backend << kTables << lower << s("T1") << false;
            QTest::addRow("%s Herren in small letters", name) << backend << lower << kTables << s("t1") << false;
            QTest::addRow("%s typed by hand", name) << backend << kTables << kTables << s(" t1 ") << true;
            QTest::addRow("%s Damen with two blanks", name)
                << backend << QStringList{s("Tisch 1"), s("Tisch 2")} << QStringList{s("Tisch  1"), s("Tisch  2")}
                << s("Tisch 1") << false;
            QTest::addRow("%s typed by hand with two blanks", name)
                << backend << QStringList{s("Tisch 1"), s("Tisch 2")} << QStringList{s("Tisch 1"), s("Tisch 2")}
                << s("tisch  1") << true;
        }
    }
    void pools()
    {
        QFETCH(Backend, backend);
        QFETCH(QStringList, herrenTables);
        QFETCH(QStringList, damenTables);
        QFETCH(QString, called);
        QFETCH(bool, byHand);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d, herrenTables, damenTables);
        d.callB(h.herren, 1, called, kHuber, byHand);
        d.show(kDamen);
        d.spielplaene.turniergo(h.damen);
        const ResourcePools& pools = d.spielplaene.session().pools;
        const auto heldElsewhere = [&] {
            QCOMPARE(pools.texts(s("alleplatten")), QStringList{damenTables[1]});
            QCOMPARE(pools.texts(s("schiri")), QStringList{kAbel});
            QVERIFY(!pools.holds(s("allespieler"), s("100")));
            QVERIFY(pools.holds(s("allespieler"), s("202")));
            QCOMPARE(d.spielplaene.session().states.tag(1), int(kWartend));
            QCOMPARE(d.spielplaene.session().states.tag(2), int(kSpielbar));
        };
        heldElsewhere();
        // Running, and a rebuild of the Damen: still held.
        d.startCalledB(h.herren, 1);
        d.spielplaene.statusladen(h.damen);
        heldElsewhere();

        // Ended: the next rebuild gives everything back, in the pools' order.
        d.recordB(h.herren, 1, 100);
        d.spielplaene.statusladen(h.damen);
        QCOMPARE(pools.texts(s("alleplatten")), damenTables);
        QCOMPARE(pools.texts(s("schiri")), (QStringList{kAbel, kHuber}));
        QVERIFY(pools.holds(s("allespieler"), s("100")));
        QCOMPARE(d.spielplaene.session().states.tag(1), int(kSpielbar));
        QVERIFY(pools.takenElsewhere().isEmpty());

        // A Herren match changed on this desk (the planning board reaches any
        // class) rebuilds the Damen shown at once.
        d.callB(h.herren, 2, called, {}, byHand);
        d.spielplaene.rebuildStates(h.herren);
        QCOMPARE(pools.texts(s("alleplatten")), QStringList{damenTables[1]});
        QCOMPARE(pools.texts(s("schiri")), (QStringList{kAbel, kHuber}));
        QCOMPARE(d.spielplaene.session().states.tag(1), int(kSpielbar));
    }

    // Call-up and start of a Damen match to what a called Herren match holds.
    void refused_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("byHand");
        QTest::addColumn<int>("match");
        QTest::addColumn<QString>("platte");
        QTest::addColumn<QString>("schiri");
        QTest::addColumn<QString>("message");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const bool start : {false, true}) {
                for (const bool byHand : {false, true}) {
                    const char* how = start ? (byHand ? "start by hand" : "start")
                                            : (byHand ? "call-up by hand" : "call-up");
                    QTest::addRow("%s %s to the table", name, how)
                        << backend << start << byHand << 2 << s("T1") << QString() << busyTable(s("T1"), 1);
                    QTest::addRow("%s %s with the umpire", name, how)
                        << backend << start << byHand << 2 << s("T2") << kHuber << kBusyHuber.arg(1);
                    QTest::addRow("%s %s of the player", name, how)
                        << backend << start << byHand << 1 << s("T2") << kAbel << kAdlerElsewhere;
                }
                // Typed by hand in another letter case and with blanks: the hall's table all the same.
                QTest::addRow("%s %s by hand to the table typed", name, start ? "start" : "call-up")
                    << backend << start << true << 2 << s(" t1 ") << QString() << busyTable(s("T1"), 1);
            }
        }
    }
    void refused()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, start);
        QFETCH(bool, byHand);
        QFETCH(int, match);
        QFETCH(QString, platte);
        QFETCH(QString, schiri);
        QFETCH(QString, message);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        d.callB(h.herren, 1, QStringLiteral("T1"), kHuber, false);
        const QSqlDatabase db = d.db();
        const MatchSides sides = readMatchDialogRow(db, h.damen, match)->sides();
        MatchCall call{platte, schiri, byHand, d.clock.now()};
        const auto attempt = [&] {
            if (start)
                startMatch(db, h.damen, match, MatchStage::Open, sides, {}, call, d.clock.now());
            else
                callMatch(db, h.damen, match, sides, {}, call);
        };
        const QStringList before = dumpTables(db);
        try {
            attempt();
            QFAIL("not refused");
        } catch (const ResourceBusy& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(dumpTables(db), before);
        if (match == 1) {
            // The organiser let Adler play: he may.
            const QList<PlayerElsewhere> elsewhere = playersElsewhere(db, h.damen, 1);
            QCOMPARE(elsewhere.size(), 1);
            QVERIFY(elsewhere[0] == (PlayerElsewhere{100, s("Adler, Anton"), s("Herren (Einzel)"), 1, s("T1")}));
            call.zugestimmt = {100};
            attempt();
            QCOMPARE(readMatchDialogRow(db, h.damen, 1)->state(), start ? MatchStage::Running : MatchStage::Called);
        }
    }

    // Started by hand, a Damen match of Adler asks first: Nein stores
    // nothing and keeps the dialog; Ja with T1 typed is refused as T1 is
    // held, the dialog kept; Ja with T2 calls it up.
    void askedFirst()
    {
        TwoDesks d(Backend::SQLite);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        d.callB(h.herren, 1, QStringLiteral("T1"), kHuber, false);
        d.show(kDamen);
        d.spielplaene.turniergo(h.damen);
        const QString question = kAdlerElsewhere + s("\rSoll das Spiel trotzdem aufgerufen werden?");
        d.prompter.expect(PromptKind::Question, question, PromptAnswer::No);
        d.prompter.expect(PromptKind::Question, question, PromptAnswer::Yes);
        d.prompter.expect(PromptKind::Warning, busyTable(s("T1"), 1));
        d.prompter.expect(PromptKind::Question, question, PromptAnswer::Yes);
        QStringList before;
        QTimer::singleShot(0, &d.ergebnis, [&] {
            QCOMPARE(d.ergebnis.plattencombo->currentText(), s("T2"));
            before = dumpTables(d.db());
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            QVERIFY(d.ergebnis.isVisible());
            QCOMPARE(dumpTables(d.db()), before);
            d.ergebnis.plattencombo->setEditText(s("T1"));
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            QVERIFY(d.ergebnis.isVisible());
            QCOMPARE(dumpTables(d.db()), before);
            d.ergebnis.plattencombo->setEditText(s("T2"));
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
        });
        QVERIFY(d.modes.spielmanuellstarten(1));
        QVERIFY(d.prompter.verify());
        const MatchDialogRow row = *readMatchDialogRow(d.db(), h.damen, 1);
        QCOMPARE(row.state(), MatchStage::Called);
        QCOMPARE(row.anPlatte, s("T2"));
        QCOMPARE(d.spielplaene.session().states.tag(1), int(kAufgerufen));
    }

    // Two desks send a Herren and a Damen match up at the same moment: desk 1
    // holds its call-up's transaction open until desk 2 waits for it. Desk 2
    // is refused what desk 1 took -- the table, the umpire, the player unless
    // the organiser let him play -- and stores nothing.
    void twoDesksAtOnce_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("match");         // the same number in both classes
        QTest::addColumn<QString>("herrenTable"); // desk 1's; its umpire is Huber
        QTest::addColumn<QString>("platte");      // desk 2's table and umpire
        QTest::addColumn<QString>("schiri");
        QTest::addColumn<QList<int>>("zugestimmt");
        QTest::addColumn<QString>("message"); // empty: desk 2 calls its match up
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::addRow("%s table", name)
                << backend << 2 << s("T2") << s("T2") << kAbel << QList<int>{} << busyTable(s("T2"), 2);
            QTest::addRow("%s umpire", name)
                << backend << 2 << s("T1") << s("T2") << kHuber << QList<int>{} << kBusyHuber.arg(2);
            QTest::addRow("%s player", name)
                << backend << 1 << s("T1") << s("T2") << kAbel << QList<int>{} << kAdlerElsewhere;
            QTest::addRow("%s player let through", name)
                << backend << 1 << s("T1") << s("T2") << kAbel << QList<int>{100} << QString();
        }
    }
    void twoDesksAtOnce()
    {
        QFETCH(Backend, backend);
        QFETCH(int, match);
        QFETCH(QString, herrenTable);
        QFETCH(QString, platte);
        QFETCH(QString, schiri);
        QFETCH(QList<int>, zugestimmt);
        QFETCH(QString, message);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        const QSqlDatabase desk1 = d.db();
        const MatchSides herren = readMatchDialogRow(desk1, h.herren, match)->sides();
        const MatchSides damen = readMatchDialogRow(desk1, h.damen, match)->sides();
        QString refused;
        QStringList before;
        race(
            d, backend,
            [&](const QSqlDatabase& db) {
                callMatch(db, h.herren, match, herren, {}, {herrenTable, kHuber, false, d.clock.now()});
            },
            [&](const QSqlDatabase& db) {
                callMatch(db, h.damen, match, damen, {}, {platte, schiri, false, d.clock.now(), zugestimmt});
            },
            before, refused);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(refused, message);
        QCOMPARE(readMatchDialogRow(desk1, h.herren, match)->state(), MatchStage::Called);
        if (!message.isEmpty()) {
            QCOMPARE(dumpTables(desk1), before);
            QCOMPARE(readMatchDialogRow(desk1, h.damen, match)->state(), MatchStage::Open);
        } else {
            const MatchDialogRow called = *readMatchDialogRow(desk1, h.damen, match);
            QCOMPARE(called.state(), MatchStage::Called);
            QCOMPARE(called.anPlatte, platte);
        }
    }

    // A pair (doubles) or a team holding Berg is called to T1: the Damen
    // started afterwards do not offer her, her match 2 waits while match 1
    // (Adler's) can be played; opened for a call-up or started by hand, her
    // match asks first: Nein stores nothing and keeps the dialog, Ja calls it
    // up at the free table.
    void partnerOrTeamMember_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("kindNumber"); // ClassKind
        QTest::addColumn<bool>("byHand");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const auto& [kindName, kind] : {std::pair{"pair", ClassKind::Doppel}, {"team", ClassKind::Team}}) {
                QTest::addRow("%s %s, call-up", name, kindName) << backend << int(kind) << false;
                QTest::addRow("%s %s, started by hand", name, kindName) << backend << int(kind) << true;
            }
        }
    }
    void partnerOrTeamMember()
    {
        QFETCH(Backend, backend);
        QFETCH(int, kindNumber);
        const auto kind = ClassKind(kindNumber);
        QFETCH(bool, byHand);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        const int other = partnerClass(d, kind);
        callPartnerMatch(d, other, kind);
        d.show(kDamen);
        d.spielplaene.turniergo(h.damen);
        const PlanSession& session = d.spielplaene.session();
        QVERIFY(!session.pools.holds(s("allespieler"), s("201")));
        QVERIFY(session.pools.holds(s("allespieler"), s("202")));
        QCOMPARE(session.pools.texts(s("alleplatten")), QStringList{s("T2")});
        QCOMPARE(session.states.tag(2), int(kWartend));
        QCOMPARE(session.states.tag(1), int(kSpielbar));

        const QString klasse = kind == ClassKind::Team ? s("Liga (Team)") : s("Paare (Doppel)");
        const QString question = s("Berg, Bea spielt gerade in Klasse %1 an Tisch T1.\rSoll das Spiel trotzdem "
                                   "aufgerufen werden?")
                                     .arg(klasse);
        d.prompter.expect(PromptKind::Question, question, PromptAnswer::No);
        d.prompter.expect(PromptKind::Question, question, PromptAnswer::Yes);
        QStringList before;
        QTimer::singleShot(0, &d.ergebnis, [&] {
            QCOMPARE(d.ergebnis.plattencombo->currentText(), s("T2"));
            before = dumpTables(d.db());
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            QVERIFY(d.ergebnis.isVisible());
            QCOMPARE(dumpTables(d.db()), before);
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
        });
        // The call-up dialog as it was opened while her match could still be
        // played; the pair or team has been called since.
        QVERIFY(byHand ? d.modes.spielmanuellstarten(2) : d.modes.spielaufrufen1(2));
        QVERIFY(d.prompter.verify());
        const MatchDialogRow row = *readMatchDialogRow(d.db(), h.damen, 2);
        QCOMPARE(row.state(), MatchStage::Called);
        QCOMPARE(row.anPlatte, s("T2"));
        QCOMPARE(session.states.tag(2), int(kAufgerufen));
    }

    // Desk A opened the dialog of match 1 (Herren singles, or the Liga's team
    // match with every game at one table) called by desk B to T1 with Huber;
    // then another desk did `recall`. A's "Spiel starten" goes ahead only
    // while the match is called as the dialog read it.
    void staleStart_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("team");
        QTest::addColumn<Recall>("recall");
        const std::pair<const char*, Recall> recalls[] = {{"unchanged", Recall::None},
                                                          {"called anew to another table", Recall::OtherTable},
                                                          {"called anew with another umpire", Recall::OtherUmpire},
                                                          {"called anew the same way later", Recall::SameLater}};
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const bool team : {false, true}) {
                for (const auto& [recallName, recall] : recalls)
                    QTest::addRow("%s %s %s", name, team ? "team" : "singles", recallName) << backend << team << recall;
            }
        }
    }
    void staleStart()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, team);
        QFETCH(Recall, recall);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        const int kid = team ? partnerClass(d, ClassKind::Team) : h.herren;
        callOn(d.deskB, kid, 1, team, s("T1"), kHuber, d.clock.now());
        if (team) {
            QVERIFY(d.spielplaene.openClass(kPlanTid, s("Liga (Team)")));
            d.teamModes.spielaufgerufen(1);
        } else {
            d.show(kHerren);
            d.modes.spielaufgerufen(1);
        }

        const QSqlDatabase deskC = d.tdb.open();
        // A Damen match none of whose players plays in the match started:
        // Berg (201) plays in the Liga's team, Adler (100) in the Herren's.
        const int damen = team ? 1 : 2;
        if (recall != Recall::None) {
            d.clock.advanceSecs(60);
            QCOMPARE(zuruecksetzenAufgerufen(d.deskB, kid, 1, d.sidesB(kid, 1), nullptr), TakeBackOutcome::Done);
            const bool otherTable = recall == Recall::OtherTable;
            const bool same = recall == Recall::SameLater;
            callOn(d.deskB, kid, 1, team, otherTable ? s("T2") : s("T1"), same || otherTable ? kHuber : kAbel,
                   d.clock.now());
            if (recall == Recall::OtherTable) {
                // The old table goes to a third desk's Damen match; the umpire stays.
                callOn(deskC, h.damen, damen, false, s("T1"), kAbel, d.clock.now());
            } else if (recall == Recall::OtherUmpire) {
                callOn(d.deskB, h.damen, damen, false, s("T2"), kHuber, d.clock.now());
            }
        }
        const QStringList before = dumpTables(d.db());
        if (recall != Recall::None)
            d.prompter.expect(PromptKind::Warning, kMatchChanged);
        const bool started = team ? d.ergebnisTeam.okClick() : d.ergebnis.okClick();
        QVERIFY(d.prompter.verify());
        QCOMPARE(started, recall == Recall::None);
        const MatchDialogRow row = *readMatchDialogRow(d.db(), kid, 1);
        if (recall == Recall::None) {
            QCOMPARE(row.state(), MatchStage::Running);
            QCOMPARE(row.schiri, team ? QString() : kHuber);
        } else {
            QCOMPARE(dumpTables(d.db()), before);
            QCOMPARE(row.state(), MatchStage::Called);
        }
        QCOMPARE(heldTwice(d.db()), QStringList());
    }

    // A person who plays and umpires, while Herren match 1 (Adler against
    // 102) is called to T1: with Adler playing, he is no free umpire of the
    // Damen or of the Herren and an umpire typed as him is asked about; with
    // Berg umpiring it, she is no free Damen player and her match started by
    // hand is asked about. Another desk's call-up without the question is
    // refused; Nein stores nothing and keeps the dialog, Ja stores.
    void playsAndUmpires_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("herrenUmpire"); // of Herren match 1
        QTest::addColumn<bool>("herren");          // desk A calls Herren match 2, else Damen match 2
        QTest::addColumn<QString>("umpire");       // the umpire typed for it
        QTest::addColumn<QString>("line");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::addRow("%s umpire plays in another class", name)
                << backend << kHuber << false << kAdler
                << s("Adler, Anton spielt gerade in Klasse Herren (Einzel) an Tisch T1.");
            QTest::addRow("%s umpire plays in his class", name)
                << backend << kHuber << true << s("adler,  anton")
                << s("Adler, Anton spielt gerade in Klasse Herren (Einzel) an Tisch T1.");
            QTest::addRow("%s player umpires", name)
                << backend << s("berg,Bea") << false << kAbel
                << s("Berg, Bea ist gerade Schiedsrichter in Klasse Herren (Einzel) an Tisch T1.");
        }
    }
    void playsAndUmpires()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, herrenUmpire);
        QFETCH(bool, herren);
        QFETCH(QString, umpire);
        QFETCH(QString, line);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        playersAsUmpires(d, h);
        d.callB(h.herren, 1, s("T1"), herrenUmpire, false);
        const int kid = herren ? h.herren : h.damen;
        const bool bergUmpires = herrenUmpire != kHuber;

        // Offered? Neither Adler while he plays nor Berg while she umpires.
        d.show(herren ? kHerren : kDamen);
        d.spielplaene.turniergo(kid);
        const ResourcePools& pools = d.spielplaene.session().pools;
        QVERIFY(!pools.texts(s("schiri")).contains(kAdler));
        QCOMPARE(pools.texts(s("schiri")).contains(kBerg), !bergUmpires);
        if (!herren) {
            QCOMPARE(pools.holds(s("allespieler"), s("201")), !bergUmpires);
            QCOMPARE(d.spielplaene.session().states.tag(2), bergUmpires ? int(kWartend) : int(kSpielbar));
        }

        // Another desk, not asked: refused, nothing stored.
        QStringList before = dumpTables(d.db());
        try {
            callMatch(d.deskB, kid, 2, d.sidesB(kid, 2), {}, {s("T2"), umpire, false, d.clock.now()});
            QFAIL("not refused");
        } catch (const ResourceBusy& e) {
            QCOMPARE(e.message(), line);
        }
        QCOMPARE(dumpTables(d.db()), before);
        QCOMPARE(heldTwice(d.db()), QStringList());

        // Asked: Nein keeps the dialog and stores nothing, Ja calls it up.
        d.prompter.expect(PromptKind::Question, line + kStillCall, PromptAnswer::No);
        d.prompter.expect(PromptKind::Question, line + kStillCall, PromptAnswer::Yes);
        QTimer::singleShot(0, &d.ergebnis, [&] {
            QCOMPARE(d.ergebnis.plattencombo->currentText(), s("T2"));
            d.ergebnis.schiricombo->setEditText(umpire);
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            QVERIFY(d.ergebnis.isVisible());
            QCOMPARE(dumpTables(d.db()), before);
            QCOMPARE(heldTwice(d.db()), QStringList());
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
        });
        QVERIFY(bergUmpires ? d.modes.spielmanuellstarten(2) : d.modes.spielaufrufen1(2));
        QVERIFY(d.prompter.verify());
        const MatchDialogRow row = *readMatchDialogRow(d.db(), kid, 2);
        QCOMPARE(row.state(), MatchStage::Called);
        QCOMPARE(row.schiri, umpire);
    }

    // Herren match 1 is called by desk B with `held`; a Damen match called
    // or started with `typed` is refused as the hall's one person, named as
    // stored; the Damen do not offer him. Nobody umpires his own match.
    void umpireNames_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString busy = s("Der Schiedsrichter %1 ist inzwischen in Spiel 1 eingesetzt. Das Spiel gehört zur "
                               "Klasse Herren (Einzel).");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const bool start : {false, true}) {
                const char* how = start ? "start" : "call-up";
                QTest::addRow("%s %s two blanks", name, how) << backend << kHuber << s("Huber,  Hans") << busy.arg(kHuber);
                QTest::addRow("%s %s small letters", name, how) << backend << kHuber << s("huber, hans") << busy.arg(kHuber);
                QTest::addRow("%s %s blanks around the comma", name, how)
                    << backend << kHuber << s(" HUBER ,Hans ") << busy.arg(kHuber);
                QTest::addRow("%s %s held as typed", name, how)
                    << backend << s("huber,hans") << kHuber << busy.arg(s("huber,hans"));
                QTest::addRow("%s %s a player who plays", name, how)
                    << backend << kHuber << s("ADLER,anton")
                    << s("Adler, Anton spielt gerade in Klasse Herren (Einzel) an Tisch T1.");
                QTest::addRow("%s %s a player of the match", name, how)
                    << backend << kHuber << s("berg, bea")
                    << s("Berg, Bea spielt selbst in diesem Spiel und kann es nicht als Schiedsrichter leiten.");
            }
        }
    }
    void umpireNames()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, held);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const bool start = QByteArray(QTest::currentDataTag()).contains(" start ");
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        d.callB(h.herren, 1, s("T1"), held, false);
        d.show(kDamen);
        d.spielplaene.turniergo(h.damen);
        QCOMPARE(d.spielplaene.session().pools.texts(s("schiri")), QStringList{kAbel});

        const QSqlDatabase db = d.db();
        const MatchSides sides = readMatchDialogRow(db, h.damen, 2)->sides();
        const MatchCall call{s("T2"), typed, false, d.clock.now()};
        const QStringList before = dumpTables(db);
        try {
            if (start)
                startMatch(db, h.damen, 2, MatchStage::Open, sides, {}, call, d.clock.now());
            else
                callMatch(db, h.damen, 2, sides, {}, call);
            QFAIL("not refused");
        } catch (const ResourceBusy& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(dumpTables(db), before);
        QCOMPARE(heldTwice(db), QStringList());
    }

    // Herren match 1 played at T1 with Huber (or Berg) and finished; then
    // `taken` went to a Damen match. Taking match 1 back from the plan asks,
    // naming that match and class: Nein writes nothing, Ja runs match 1
    // again as before. A match the take-back itself sets back (the final
    // waiting for match 1's winner) is not asked about as the hall's: the
    // question before the take-back names it.
    void takeBackBusy_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("umpire"); // of Herren match 1
        QTest::addColumn<int>("damen");      // the Damen match called since, 0: the Herren final
        QTest::addColumn<QString>("platte"); // and its table and umpire
        QTest::addColumn<QString>("schiri");
        QTest::addColumn<QString>("line"); // empty: not asked
        QTest::addColumn<bool>("yes");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const bool yes : {false, true}) {
                const char* answer = yes ? "Ja" : "Nein";
                QTest::addRow("%s table, %s", name, answer)
                    << backend << kHuber << 2 << s("T1") << kAbel
                    << s("Tisch T1 ist inzwischen mit Spiel 2 belegt. Das Spiel gehört zur Klasse Damen (Einzel).")
                    << yes;
                QTest::addRow("%s umpire, %s", name, answer)
                    << backend << kHuber << 2 << s("T2") << s("huber, hans")
                    << s("Der Schiedsrichter huber, hans ist inzwischen in Spiel 2 eingesetzt. Das Spiel gehört zur "
                         "Klasse Damen (Einzel).")
                    << yes;
                QTest::addRow("%s player, %s", name, answer)
                    << backend << kHuber << 1 << s("T2") << kAbel
                    << s("Adler, Anton spielt gerade in Klasse Damen (Einzel) an Tisch T2.") << yes;
                QTest::addRow("%s umpire who plays, %s", name, answer)
                    << backend << kBerg << 2 << s("T2") << kAbel
                    << s("Berg, Bea spielt gerade in Klasse Damen (Einzel) an Tisch T2.") << yes;
            }
            QTest::addRow("%s set back with it", name) << backend << kHuber << 0 << s("T1") << kHuber << QString() << true;
        }
    }
    void takeBackBusy()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, umpire);
        QFETCH(int, damen);
        QFETCH(QString, platte);
        QFETCH(QString, schiri);
        QFETCH(QString, line);
        QFETCH(bool, yes);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        d.callB(h.herren, 1, s("T1"), umpire, false);
        d.startCalledB(h.herren, 1);
        d.recordB(h.herren, 1, 100);
        if (damen > 0) {
            d.callB(h.damen, damen, platte, schiri, false);
        } else {
            d.recordB(h.herren, 2, 101);
            d.callB(h.herren, 3, platte, schiri, false);
        }
        d.show(kHerren);
        const QStringList before = dumpTables(d.db());
        QCOMPARE(heldTwice(d.db()), QStringList());

        if (damen > 0) {
            d.prompter.expectLoss(PromptKind::Warning, kMehrereSpiele, PromptAnswer::Ok);
        } else {
            // The final that holds the table is set back with it: named first.
            d.prompter.expectLoss(PromptKind::Warning,
                              kMehrereSpiele + s("\nDabei werden zurückgesetzt:\n- Spiel 3 (Phase 1): aufgerufen, "
                                                 "Spieler 000 – Spieler 001"),
                              PromptAnswer::Yes);
        }
        if (!line.isEmpty())
            d.prompter.expect(PromptKind::Question, line + s("\rSoll das Spiel trotzdem zurückgesetzt werden?"),
                              yes ? PromptAnswer::Yes : PromptAnswer::No);
        spielZuruecksetzen(d.db(), d.prompter, d.spielplaene, h.herren, 1, MatchStage::Finished, {100, 102});
        QVERIFY(d.prompter.verify());
        const MatchDialogRow row = *readMatchDialogRow(d.db(), h.herren, 1);
        if (!yes) {
            QCOMPARE(dumpTables(d.db()), before);
            QCOMPARE(row.state(), MatchStage::Finished);
        } else {
            QCOMPARE(row.state(), MatchStage::Running);
            QCOMPARE(row.anPlatte, s("T1"));
            QCOMPARE(row.schiri, umpire);
        }
        if (line.isEmpty()) {
            // The final lost its side and its call with the take-back.
            QCOMPARE(readMatchDialogRow(d.db(), h.herren, 3)->state(), MatchStage::Open);
            QCOMPARE(heldTwice(d.db()), QStringList());
        }
        if (!yes)
            QCOMPARE(heldTwice(d.db()), QStringList());
    }

    // The messages name the table another match holds as it is stored, with
    // the word "Tisch" once: Herren match 1 is called to the first table of
    // the hall's two; the Damen and the Liga list the same two tables. A
    // table typed in a call-up dialog that the hall holds gets the hall's
    // refusal naming the class.
    void messages_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        const struct {
            const char* stored;
            const char* typed;
            const char* named;
        } tables[] = {{"T1", "t1", "Tisch T1"},
                      {"Tisch 1", " tisch  1", "Tisch 1"},
                      {"tisch 1", "TISCH 1", "tisch 1"},
                      {"Tisch1", "tisch1", "Tisch1"},
                      {"Platte 3", "platte 3", "Tisch Platte 3"}};
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const auto& t : tables)
                QTest::addRow("%s %s", name, t.stored) << backend << s(t.stored) << s(t.typed) << s(t.named);
        }
    }
    void messages()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const QStringList tables{stored, s("Tisch 9")};
        const Hall h = hall(d, tables, tables);
        const int liga = partnerClass(d, ClassKind::Team, tables);
        d.callB(h.herren, 1, stored, kHuber, false);
        const QString busy = s("%1 ist inzwischen mit Spiel 1 belegt. Das Spiel gehört zur Klasse Herren (Einzel).").arg(named);

        // The refusal of a call-up.
        const QSqlDatabase db = d.db();
        try {
            callMatch(db, h.damen, 2, readMatchDialogRow(db, h.damen, 2)->sides(), {}, {typed, kAbel, true, d.clock.now()});
            QFAIL("not refused");
        } catch (const ResourceBusy& e) {
            QCOMPARE(e.message(), busy);
        }
        // A player who plays elsewhere.
        QCOMPARE(playersElsewhereText(playersElsewhere(db, h.damen, 1)),
                 s("Adler, Anton spielt gerade in Klasse Herren (Einzel) an %1.").arg(named));

        // Typed in the call-up dialogs, singles and team: the hall's refusal,
        // the dialog kept, nothing stored.
        const QStringList before = dumpTables(db);
        d.show(kDamen);
        d.spielplaene.turniergo(h.damen);
        d.prompter.expect(PromptKind::Warning, busy);
        QTimer::singleShot(0, &d.ergebnis, [&] {
            QCOMPARE(d.ergebnis.plattencombo->currentText(), s("Tisch 9"));
            d.ergebnis.plattencombo->setEditText(typed);
            QTest::mouseClick(d.ergebnis.ok, Qt::LeftButton);
            QVERIFY(d.ergebnis.isVisible());
            d.ergebnis.reject();
        });
        QVERIFY(!d.modes.spielaufrufen1(2));
        QVERIFY(d.spielplaene.openClass(kPlanTid, s("Liga (Team)")));
        d.spielplaene.turniergo(liga);
        d.prompter.expect(PromptKind::Warning, busy);
        QTimer::singleShot(0, &d.ergebnisTeam, [&] {
            QCOMPARE(d.ergebnisTeam.tisch[0]->currentText(), s("Tisch 9"));
            d.ergebnisTeam.tisch[0]->setEditText(typed);
            QTest::mouseClick(d.ergebnisTeam.ok, Qt::LeftButton);
            QVERIFY(d.ergebnisTeam.isVisible());
            d.ergebnisTeam.reject();
        });
        QVERIFY(!d.teamModes.spielaufrufen1(1));
        QVERIFY(d.prompter.verify());
        QCOMPARE(dumpTables(db), before);
    }

    // Berg umpires a called or running match (a Herren match called or
    // started, a game of a Liga match) under the name "berg,Bea". Renaming
    // her as a player (201), as a referee (4) or by an online registration
    // taken over onto her is refused, naming that match, and writes nothing:
    // under another name the hall would offer her to play while she umpires.
    // Another spelling of her name, and a rename of someone else, go ahead.
    void renamedUmpire_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("held");   // "called", "started" or "team"
        QTest::addColumn<QString>("who");    // "player", "referee" or "registration"
        QTest::addColumn<QString>("renamed"); // the surname given to Berg, Bea (Adler's for "Adler")
        QTest::addColumn<QString>("message"); // empty: the rename goes ahead
        const QString refused = s("Berg, Bea ist Schiedsrichter in Spiel %1 der Klasse %2 und kann erst umbenannt "
                                  "werden, wenn das Spiel beendet ist.");
        const QString herren = refused.arg(1).arg(s("Herren (Einzel)"));
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const char* who : {"player", "referee", "registration"}) {
                QTest::addRow("%s %s called", name, who) << backend << s("called") << s(who) << s("Berg-Ost") << herren;
                QTest::addRow("%s %s started", name, who) << backend << s("started") << s(who) << s("Bergmann") << herren;
                QTest::addRow("%s %s team game", name, who)
                    << backend << s("team") << s(who) << s("Berg-Ost") << refused.arg(2).arg(s("Liga (Team)"));
                QTest::addRow("%s %s other spelling", name, who)
                    << backend << s("called") << s(who) << s(" BERG ") << QString();
            }
            QTest::addRow("%s player someone else", name)
                << backend << s("called") << s("player") << s("Adler") << QString();
            QTest::addRow("%s referee someone else", name)
                << backend << s("called") << s("referee") << s("Adler") << QString();
        }
    }
    void renamedUmpire()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, held);
        QFETCH(QString, who);
        QFETCH(QString, renamed);
        QFETCH(QString, message);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        playersAsUmpires(d, h);
        const QString umpire = s("berg,Bea");
        if (held == s("team")) {
            callOn(d.deskB, partnerClass(d, ClassKind::Team), 2, true, s("T2"), umpire, d.clock.now());
        } else {
            d.callB(h.herren, 1, s("T1"), umpire, false);
            if (held == s("started"))
                d.startCalledB(h.herren, 1);
        }
        const bool adler = renamed == s("Adler");
        const int sid = adler ? 100 : 201;
        const int schiriId = adler ? 3 : 4;
        const QString newName = adler ? s("Adlerhorst") : renamed;

        const QSqlDatabase db = d.db();
        // The registration is taken over onto her as onto a namesake without an online id.
        execute(db, s("UPDATE Spielerdaten SET LiveSpielerID=NULL WHERE SID=:sid"), {{s("sid"), sid}});
        const QStringList before = dumpTables(db);
        const auto rename = [&] {
            if (who == s("referee")) {
                const RefereeData loaded = *readReferee(db, schiriId);
                RefereeRecord record = loaded.record;
                record.snname = newName;
                updateReferee(db, loaded, record, loaded.kids);
                return;
            }
            const PlayerData loaded = *readPlayer(db, sid);
            if (who == s("player")) {
                PlayerRecord record = loaded.record;
                record.nachname = newName;
                QList<int> kids;
                for (const ClassEntryRow& entry : loaded.classes)
                    kids << entry.kid;
                updatePlayer(db, loaded, record, kids);
            } else {
                RegisteredPlayer player;
                player.nachname = newName;
                player.vorname = loaded.record.vorname;
                player.liveSpielerID = 7;
                storeRegistration(db, kPlanTid, player, sid, {});
            }
        };
        if (message.isEmpty()) {
            rename();
            const QString stored = who == s("referee") ? readReferee(db, schiriId)->record.snname
                                                       : readPlayer(db, sid)->record.nachname;
            QCOMPARE(stored, newName);
            return;
        }
        try {
            rename();
            QFAIL("renamed");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(dumpTables(db), before);
    }

    // Desk A read its umpire list before desk B renamed Huber (a referee) to
    // Neumann or Adler (a player) to Adlerhorst. A's call-up of a Herren match
    // (or of the Liga's team match, every game with him) under the old name
    // taken from its list is refused and writes nothing; the old name typed by
    // hand is stored as typed; a name from the list that still names a
    // referee or player is called. After the refusal a third desk calls the
    // new name to a Damen match: nobody umpires two tables.
    void umpireFromAnOldList_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("player"); // Adler, else Huber
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("message"); // empty: called
        const QString adler = s("Der Schiedsrichter Adler, Anton wurde inzwischen umbenannt.");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::addRow("%s referee renamed, from the list", name)
                << backend << false << false << true << true << kHuberRenamed;
            QTest::addRow("%s referee renamed, typed by hand", name)
                << backend << false << false << true << false << QString();
            QTest::addRow("%s player renamed, from the list", name)
                << backend << true << false << true << true << adler;
            QTest::addRow("%s referee, from the list", name) << backend << false << false << false << true << QString();
            QTest::addRow("%s player, from the list", name) << backend << true << false << false << true << QString();
            QTest::addRow("%s team, referee renamed, from the list", name)
                << backend << false << true << true << true << kHuberRenamed;
            QTest::addRow("%s team, referee renamed, typed by hand", name)
                << backend << false << true << true << false << QString();
        }
    }
    void umpireFromAnOldList()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, player);
        QFETCH(bool, team);
        QFETCH(bool, renamed);
        QFETCH(bool, listed);
        QFETCH(QString, message);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        const int kid = team ? partnerClass(d, ClassKind::Team) : h.herren;
        const int n = team ? 1 : 2;
        const QString umpire = player ? kAdler : kHuber;
        if (renamed)
            renameOn(d.deskB, player, player ? s("Adlerhorst") : s("Neumann"));
        const QSqlDatabase db = d.db();
        const QStringList before = dumpTables(db);
        if (!message.isEmpty()) {
            try {
                callWithUmpire(db, kid, n, team, umpire, listed, d.clock.now());
                QFAIL("not refused");
            } catch (const MatchConflict& e) {
                QCOMPARE(e.message(), message);
            }
            QCOMPARE(dumpTables(db), before);
            callWithUmpire(d.deskB, h.damen, 2, false, player ? s("Adlerhorst, Anton") : s("Neumann, Hans"), true,
                           d.clock.now());
            QCOMPARE(readMatchDialogRow(db, h.damen, 2)->state(), MatchStage::Called);
            QVERIFY(heldTwice(db).isEmpty());
            return;
        }
        callWithUmpire(db, kid, n, team, umpire, listed, d.clock.now());
        QCOMPARE(readMatchDialogRow(db, kid, n)->state(), MatchStage::Called);
        const CallAsRead stored = *readCallAsRead(db, kid, n);
        QCOMPARE(team ? stored.schiris.value(0) : stored.schiri, umpire);
    }

    // Desk 1 renames Huber to Neumann while desk 2, with the list it read
    // before, calls a Herren match with Huber, each holding its transaction
    // until the other waits for it: whichever comes second is refused and
    // writes nothing -- the call-up after the rename, the rename after the
    // call-up (Huber umpires until the match has ended).
    void umpireRenamedAtOnce_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("renameFirst");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::addRow("%s rename first", name) << backend << true;
            QTest::addRow("%s call-up first", name) << backend << false;
        }
    }
    void umpireRenamedAtOnce()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, renameFirst);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        const QSqlDatabase desk1 = d.db();
        using DeskAction = std::function<void(const QSqlDatabase&)>;
        const DeskAction rename = [&](const QSqlDatabase& desk) { renameOn(desk, false, s("Neumann")); };
        const DeskAction call = [&](const QSqlDatabase& desk) {
            callWithUmpire(desk, h.herren, 2, false, kHuber, true, d.clock.now());
        };
        QString refused;
        QStringList before;
        race(d, backend, renameFirst ? rename : call, renameFirst ? call : rename, before, refused);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(refused, renameFirst ? kHuberRenamed
                                      : s("Huber, Hans ist Schiedsrichter in Spiel 2 der Klasse Herren (Einzel) und "
                                          "kann erst umbenannt werden, wenn das Spiel beendet ist."));
        QCOMPARE(dumpTables(desk1), before);
        QCOMPARE(readMatchDialogRow(desk1, h.herren, 2)->state(), renameFirst ? MatchStage::Open : MatchStage::Called);
        QCOMPARE(readReferee(desk1, 1)->record.snname, renameFirst ? s("Neumann") : s("Huber"));
    }

    // The call-up dialog of a Herren match (or of the Liga's team match) was
    // opened before desk B renamed Huber; "Aufrufen" with Huber chosen from
    // its list stores nothing and says who he is now, and the dialog stays
    // with Neumann chosen in Huber's place; confirmed again, the match is
    // called with Neumann, whom the plan's pool no longer offers.
    void umpireRenamedWhileTheDialogIsOpen_data()
    {
        QTest::addColumn<bool>("team");
        QTest::newRow("singles") << false;
        QTest::newRow("team") << true;
    }
    void umpireRenamedWhileTheDialogIsOpen()
    {
        QFETCH(bool, team);
        TwoDesks d(Backend::SQLite);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        const int kid = team ? partnerClass(d, ClassKind::Team) : h.herren;
        if (team) {
            // Huber umpires for the Liga too.
            insertRow(d.db(), s("Schiri_im_turnier"), {{s("TID"), kPlanTid}, {s("SCHIRIID"), 1}, {s("KID"), kid}});
            QVERIFY(d.spielplaene.openClass(kPlanTid, s("Liga (Team)")));
        } else {
            d.show(kHerren);
        }
        d.spielplaene.turniergo(kid);
        QDialog& dialog = team ? static_cast<QDialog&>(d.ergebnisTeam) : d.ergebnis;
        const auto umpires = [&]() -> QComboBox* { return team ? d.ergebnisTeam.schiri[0] : d.ergebnis.schiricombo; };
        const auto callUp = [&] { return team ? d.teamModes.spielaufrufen1(1) : d.modes.spielaufrufen1(2); };
        d.prompter.expect(PromptKind::Warning,
                          s("Der Schiedsrichter Huber, Hans wurde inzwischen in Neumann, Hans umbenannt."));
        QStringList before;
        QStringList stayed;
        QTimer::singleShot(0, &dialog, [&] {
            QComboBox* combo = umpires();
            QVERIFY(combo->findText(kHuber) >= 0);
            renameOn(d.deskB, false, s("Neumann"));
            before = dumpTables(d.db());
            combo->setCurrentIndex(combo->findText(kHuber));
            TuiButton* ok = team ? d.ergebnisTeam.ok : d.ergebnis.ok;
            QTest::mouseClick(ok, Qt::LeftButton);
            stayed << (dialog.isVisible() ? s("open") : s("closed")) << combo->currentText()
                   << QString::number(combo->findText(kHuber));
            QCOMPARE(dumpTables(d.db()), before);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QVERIFY(callUp());
        QVERIFY(d.prompter.verify());
        QCOMPARE(stayed, (QStringList{s("open"), s("Neumann, Hans"), s("-1")}));
        const CallAsRead stored = *readCallAsRead(d.db(), kid, team ? 1 : 2);
        QCOMPARE(team ? stored.schiris.value(0) : stored.schiri, s("Neumann, Hans"));
        const QStringList offered = d.spielplaene.session().pools.texts(s("schiri"));
        QVERIFY(!offered.contains(s("Neumann, Hans")) && !offered.contains(kHuber));
    }

    // A player or team deleted while the hall's plans name them: the plans
    // are read with what was played in them (Adler plays the Herren and the
    // Damen, Berg the Damen, in a pair of the Paare under her partner's key
    // and in a team of the Liga), and the delete goes ahead only while that is
    // what the organiser was told of; the matches stay in the plans.
    void deletedFromPlans_data() { addBackendColumn(); addBackendRows(); }
    void deletedFromPlans()
    {
        QFETCH(Backend, backend);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        partnerClass(d, ClassKind::Doppel);
        const int liga = partnerClass(d, ClassKind::Team);
        d.callB(h.herren, 1, s("T1"), kHuber, false);
        d.startCalledB(h.herren, 1);
        d.recordB(h.herren, 1, 100);
        callMatch(d.deskB, h.damen, 1, d.sidesB(h.damen, 1), {}, {s("T2"), kAbel, false, d.clock.now(), {100}});
        const QSqlDatabase db = d.db();

        const QList<PlanShare> adler = readPlayerPlanShares(db, 100);
        QCOMPARE(planShareLines(adler),
                 (QStringList{s("Herren (Einzel): 1 beendetes Spiel mit seinem Ergebnis, 1 noch offenes Spiel"),
                              s("Damen (Einzel): 1 aufgerufenes Spiel")}));
        QCOMPARE(planShareLines(readPlayerPlanShares(db, 201)),
                 (QStringList{s("Damen (Einzel): 1 noch offenes Spiel"), s("Paare (Doppel): 1 noch offenes Spiel"),
                              s("Liga (Team): 1 noch offenes Spiel")}));
        const QList<PlanShare> team = readTeamPlanShares(db, liga, 300);
        QCOMPARE(planShareLines(team), QStringList{s("Liga (Team): 1 noch offenes Spiel")});
        QVERIFY(readTeamPlanShares(db, liga, 399).isEmpty());

        // Another desk starts Adler's Damen match and calls the team's match
        // after the question: nothing is deleted.
        d.startCalledB(h.damen, 1);
        callOn(d.deskB, liga, 1, true, s("T1"), kHuber, d.clock.now());
        const QStringList before = dumpTables(db);
        for (const auto& attempt : {std::function<void()>([&] { deletePlayer(db, 100, adler); }),
                                    std::function<void()>([&] { deleteTeam(db, liga, 300, team); })}) {
            try {
                attempt();
                QFAIL("deleted");
            } catch (const StaleRecord& e) {
                QVERIFY(e.message().contains(s("wurde inzwischen an einem anderen Arbeitsplatz geändert")));
            }
        }
        QCOMPARE(dumpTables(db), before);

        // As they stand now, they go; their matches stay, and the hall
        // names Adler, who plays the Damen, as that plan does.
        const int herrenOpen =
            scalar(db, s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND beendet=0 AND (SID1=100 OR SID2=100)"),
                   {{s("k"), h.herren}})
                .toInt();
        const QList<PlayerElsewhere> adlerPlays = playersElsewhere(db, h.herren, herrenOpen, {});
        QCOMPARE(adlerPlays.size(), 1);
        QCOMPARE(adlerPlays[0].name, kAdler);
        const QStringList matches = dumpTables(db, {s("Spielplan"), s("Teamspiele")});
        deletePlayer(db, 100, readPlayerPlanShares(db, 100));
        deleteTeam(db, liga, 300, readTeamPlanShares(db, liga, 300));
        QVERIFY(!readPlayer(db, 100));
        QVERIFY(!readTeam(db, 300));
        QCOMPARE(dumpTables(db, {s("Spielplan"), s("Teamspiele")}), matches);
        QList<PlayerElsewhere> asPlanned = adlerPlays;
        asPlanned[0].name =
            scalar(db, s("SELECT CASE WHEN SID1=100 THEN spieler1 ELSE spieler2 END FROM Spielplan WHERE KID=:k AND "
                         "spielnummer=1"),
                   {{s("k"), h.damen}})
                .toString();
        QVERIFY(!asPlanned[0].name.isEmpty());
        QCOMPARE(playersElsewhere(db, h.herren, herrenOpen, {}), asPlanned);
    }

    // The table in a message: the word "Tisch" once.
    void tableText_data()
    {
        QTest::addColumn<QString>("platte");
        QTest::addColumn<QString>("text");
        QTest::addRow("name without the word") << s("T1") << s("Tisch T1");
        QTest::addRow("number") << s("3") << s("Tisch 3");
        QTest::addRow("with the word") << s("Tisch 1") << s("Tisch 1");
        QTest::addRow("with the word in small letters") << s("tisch 2") << s("tisch 2");
        QTest::addRow("blanks around") << s(" Tisch 4 ") << s("Tisch 4");
        QTest::addRow("another word") << s("Platte 5") << s("Tisch Platte 5");
    }
    void tableText()
    {
        QFETCH(QString, platte);
        QFETCH(QString, text);
        QCOMPARE(bw::tableText(platte), text);
    }

    // One rule for tables and people.
    void sameName_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::addRow("table, letter case and blanks") << s("Tisch 1") << s(" tisch  1 ") << true;
        QTest::addRow("tables apart") << s("Tisch 1") << s("Tisch 11") << false;
        QTest::addRow("umpire, two blanks") << s("Richter0, R") << s("Richter0,  R") << true;
        QTest::addRow("umpire, no blank") << s("Richter0, R") << s("richter0,r") << true;
        QTest::addRow("umpire, blank before the comma") << s("Richter0, R") << s("Richter0 , R") << true;
        QTest::addRow("umpire, umlaut in capitals") << s("Müller, Jörg") << s("MÜLLER, JÖRG") << true;
        QTest::addRow("umpire without first name") << s("Huber, ") << s("Huber") << true;
        QTest::addRow("another first name") << s("Huber, Hans") << s("Huber, Hanna") << false;
        QTest::addRow("nothing names nothing") << s("  ") << s("") << false;
        QTest::addRow("written small, no blank") << s("huber,") << s("huber") << true;
        QTest::addRow("small and capital, no blank") << s("t1") << s("T1") << true;
        QTest::addRow("a tab after the name") << s("t1") << s("t1\t") << true;
        QTest::addRow("numbers apart") << s("12") << s("120") << false;
        QTest::addRow("empty first name, small") << s("huber,,") << s("huber") << true;
    }
    void sameName()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(bw::sameName(a, b), same);
        QCOMPARE(bw::sameName(b, a), same);
    }
};

QTEST_MAIN(TestHall)
#include "test_hall.moc"
