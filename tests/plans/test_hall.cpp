// Tables, umpires and players belong to the hall, on both backends. Two
// classes, Herren and Damen, each with its own tables "T1" and "T2" (the same
// two tables of the hall), share the umpire Huber and the player Adler (100).
// While a Herren match holds T1, Huber and Adler:
//   - the Damen pools lose them when the Damen are started or rebuilt, the
//     Damen match of Adler waits, and all comes back at the rebuild after the
//     Herren match ended (also when this desk records it);
//   - a Damen call-up or start to T1 or with Huber is refused, the message
//     naming the Herren class, also when the match is started by hand with
//     the table typed (in any letter case); one of Adler is refused unless
//     the organiser agreed, and the dialog asks him first (Ja/Nein);
//   - two desks calling a Herren and a Damen match to T2 at the same moment:
//     the second is refused.
#include "twodesksfixture.h"

#include "controls/uibuttons.h"
#include "data/connection.h"
#include "data/hallrecords.h"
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

// The Herren drawn with 100..103, the Damen with 100 and 201..203; Huber
// umpires for both, Abel for the Damen; 100 is Adler, Anton.
Hall hall(TwoDesks& d)
{
    Hall h;
    h.herren = d.draw(kHerren, {knockOut()}, 4);
    h.damen = d.draw(kDamen, {knockOut()}, 4, [](FinishedDraw& draw) {
        for (DrawnEntry& entry : draw.phases[0]->bracket) {
            if (entry.id > 100)
                entry = DrawnEntry::entrant(entry.id + 100, QStringLiteral("Spielerin %1").arg(entry.id + 100));
        }
    });
    insertRow(d.db(), s("Spielerdaten"),
              {{s("TID"), kPlanTid}, {s("SID"), 100}, {s("nachname"), s("Adler")}, {s("vorname"), s("Anton")}});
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

} // namespace

class TestHall : public QObject {
    Q_OBJECT

private slots:
    void pools_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void pools()
    {
        QFETCH(Backend, backend);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        d.callB(h.herren, 1, QStringLiteral("T1"), kHuber, false);
        d.show(kDamen);
        d.spielplaene.turniergo(h.damen);
        const ResourcePools& pools = d.spielplaene.session().pools;
        const auto heldElsewhere = [&] {
            QCOMPARE(pools.texts(s("alleplatten")), QStringList{s("T2")});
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
        QCOMPARE(pools.texts(s("alleplatten")), (QStringList{s("T1"), s("T2")}));
        QCOMPARE(pools.texts(s("schiri")), (QStringList{kAbel, kHuber}));
        QVERIFY(pools.holds(s("allespieler"), s("100")));
        QCOMPARE(d.spielplaene.session().states.tag(1), int(kSpielbar));
        QVERIFY(pools.takenElsewhere().isEmpty());

        // A Herren match changed on this desk (the planning board reaches any
        // class) rebuilds the Damen shown at once.
        d.callB(h.herren, 2, QStringLiteral("T1"), {}, false);
        d.spielplaene.rebuildStates(h.herren);
        QCOMPARE(pools.texts(s("alleplatten")), QStringList{s("T2")});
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
                        << backend << start << byHand << 2 << s("T2") << kHuber
                        << s("Der Schiedsrichter Huber, Hans ist inzwischen in Spiel 1 eingesetzt. Das Spiel gehört "
                             "zur Klasse Herren (Einzel).");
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

    // Two desks send a Herren and a Damen match to T2 at the same moment:
    // desk 1 holds its call-up's transaction open until desk 2 waits for it.
    void twoDesksOneTable_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void twoDesksOneTable()
    {
        QFETCH(Backend, backend);
        TwoDesks d(backend);
        if (!d.tdb.ready())
            return;
        const Hall h = hall(d);
        const QSqlDatabase desk1 = d.db();
        const MatchSides herren = readMatchDialogRow(desk1, h.herren, 2)->sides();
        const MatchSides damen = readMatchDialogRow(desk1, h.damen, 2)->sides();
        QString refused;
        std::atomic<int> pid{0};
        {
            Transaction holding(desk1);
            callMatch(desk1, h.herren, 2, herren, {}, {s("T2"), kHuber, false, d.clock.now()});
            std::unique_ptr<QThread> desk2(QThread::create([&] {
                ScopedConnection connection(d.tdb.openDesk(uniqueConnectionName(s("desk2"))));
                const QSqlDatabase db = connection.db();
                if (backend == Backend::PostgreSQL)
                    pid = scalar(db, s("SELECT pg_backend_pid()")).toInt();
                try {
                    callMatch(db, h.damen, 2, damen, {}, {s("T2"), kAbel, false, d.clock.now()});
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
        QCOMPARE(refused, busyTable(s("T2"), 2));
        QCOMPARE(readMatchDialogRow(desk1, h.herren, 2)->state(), MatchStage::Called);
        QCOMPARE(readMatchDialogRow(desk1, h.damen, 2)->state(), MatchStage::Open);
    }
};

QTEST_MAIN(TestHall)
#include "test_hall.moc"
