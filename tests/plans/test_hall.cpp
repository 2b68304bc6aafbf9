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
#include "twodesksfixture.h"

#include "controls/uibuttons.h"
#include "data/connection.h"
#include "data/hallrecords.h"
#include "data/teammatchrecords.h"
#include "data/transaction.h"

#include <QThread>
#include <QTimer>

#include <atomic>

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
int partnerClass(TwoDesks& d, ClassKind kind)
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
    FinishedDraw draw = firstDraw(kPlanTid, kid, {knockOut()}, 4);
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

} // namespace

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
                    << backend << start << true << 2 << s(" t1 ") << QString() << busyTable(s("t1"), 1);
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
        std::atomic<int> pid{0};
        QStringList before;
        {
            Transaction holding(desk1);
            callMatch(desk1, h.herren, match, herren, {}, {herrenTable, kHuber, false, d.clock.now()});
            before = dumpTables(desk1);
            std::unique_ptr<QThread> desk2(QThread::create([&] {
                ScopedConnection connection(d.tdb.openDesk(uniqueConnectionName(s("desk2"))));
                const QSqlDatabase db = connection.db();
                if (backend == Backend::PostgreSQL)
                    pid = scalar(db, s("SELECT pg_backend_pid()")).toInt();
                try {
                    callMatch(db, h.damen, match, damen, {}, {platte, schiri, false, d.clock.now(), zugestimmt});
                } catch (const AppError& e) {
                    refused = e.message();
                }
            }));
            desk2->start();
            if (backend == Backend::PostgreSQL) {
                const QSqlDatabase monitor = d.tdb.open();
                QVERIFY(QTest::qWaitFor([&] {
                    return desk2->isFinished() ||
                           (pid > 0 && scalar(monitor, s("SELECT cardinality(pg_blocking_pids(:p))"), {{s("p"), pid.load()}})
                                               .toInt() > 0);
                }));
            } else {
                QTest::qWait(300);
            }
            QVERIFY(!desk2->isFinished());
            holding.commit();
            desk2->wait();
        }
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
};

QTEST_MAIN(TestHall)
#include "test_hall.moc"
