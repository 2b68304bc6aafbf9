// Player records on both backends: Null fields round-trip, keys, class entries
// keep their check-in when a player is changed, a player is addressed by his key
// (two players of one name), deleting unlinks the partner, a failed save leaves
// nothing behind, the prefix searches, eligibility by sex and age, start numbers
// and their list.
#include "data/concurrency.h"
#include "data/playerrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "peoplefixtures.h"
#include "platform/apperror.h"
#include "support/testdatabase.h"

#include <QTest>

using namespace bw;
using namespace bw::test;

// Registers std::optional<QDate> with Qt's meta-type system, so that ageRule_data can put it in
// QTest columns and ageRule can QFETCH it.
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// Sets every optional field, so a round trip compares each column with a value; recordsRoundTrip
// clears geb, nummer and zubezahlen to test the Null case.
PlayerRecord sampleRecord()
{
    PlayerRecord r;
    r.nachname = s("Müller");
    r.vorname = s("Anna");
    r.verein = s("TTC Ost");
    r.geb = QDate(2003, 6, 15);
    r.nummer = 17;
    r.kverband = s("Kreis");
    r.bverband = s("Bezirk");
    r.lverband = s("Land");
    r.land = s("GER");
    r.zubezahlen = 12.5;
    r.bezahlt = true;
    r.mann = false;
    r.frau = true;
    r.spklasse = s("Bezirksliga");
    r.spielstaerke = s("1450");
    r.email = s("anna@example.org");
    return r;
}

// Dereferences readPlayer's result without a check, so it is only called where the player exists.
QList<ClassEntryRow> entries(const QSqlDatabase& db, int sid)
{
    return readPlayer(db, sid)->classes;
}

} // namespace

class TestPlayerRecords : public QObject {
    Q_OBJECT
private slots:
    // Crosses both backends with two variants, giving rows such as "sqlite all set" and
    // "postgresql null fields".
    void recordsRoundTrip_data()
    {
        addBackendColumn();
        QTest::addColumn<bool>("withNulls");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::newRow(qPrintable(s(name) + s(" all set"))) << backend << false;
            QTest::newRow(qPrintable(s(name) + s(" null fields"))) << backend << true;
        }
    }
    // Inserts a record, reads it back by its key and also checks two columns directly in the
    // table.
    void recordsRoundTrip()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, withNulls);
        // When the backend cannot be reached, tdb.ready() is false and the test returns without
        // checking, so the row passes.
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedClass(db, 1, 5, s("A"));
        PlayerRecord r = sampleRecord();
        if (withNulls) {
            r.geb.reset();
            r.nummer.reset();
            r.zubezahlen.reset();
        }
        // Inserts into tournament 1 with a single class entry, kid 5, which was seeded just
        // before.
        const int sid = insertPlayer(db, 1, r, {5});
        QCOMPARE(sid, 1); // the first player of an empty table
        const auto data = readPlayer(db, sid);
        QVERIFY(data);
        // Comparing the whole record shows that Null fields come back as empty optionals, not as 0
        // or as an invalid date.
        QCOMPARE(data->record, r);
        QCOMPARE(data->tid, 1);
        // A new class entry starts unchecked.
        QCOMPARE(data->classes, (QList<ClassEntryRow>{{5, false}}));
        // A new player gets LiveSpielerID 0.
        QCOMPARE(scalar(db, s("SELECT LiveSpielerID FROM Spielerdaten WHERE SID=1")).toInt(), 0);
        // Checks the stored column itself: geb is SQL NULL exactly in the null rows.
        QCOMPARE(scalar(db, s("SELECT geb FROM Spielerdaten WHERE SID=1")).isNull(), withNulls);
    }

    // Keys are counted over all tournaments.
    void newKeyIsAboveEveryTournamentsPlayers()
    {
        // Runs on SQLite only.
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        // Player key 40 lives in tournament 2, yet the insert into tournament 1 must get 41, so
        // the new key is one above the largest key in the whole table.
        seedPlayer(db, 2, 40, s("X"), s("Y"));
        QCOMPARE(insertPlayer(db, 1, sampleRecord(), {}), 41);
    }

    // Empty and blank texts are accepted: the "all empty" row's number is a single space.
    // "1.2.2003", " 12 " and the comma decimal "12,50" are valid. 31 February, "12a", "1,5" and
    // "zwölf" each give the message for their own field.
    void textsAreCheckedBeforeSaving_data()
    {
        QTest::addColumn<QString>("geb");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("betrag");
        QTest::addColumn<QString>("error");
        QTest::newRow("all empty") << "" << " " << "" << "";
        QTest::newRow("valid") << "1.2.2003" << " 12 " << "12,50" << "";
        QTest::newRow("bad date") << "31.02.2003" << "" << "" << "Das Geburtsdatum wurde nicht korrekt eingegeben";
        QTest::newRow("bad number") << "" << "12a" << "" << "Die Rückennummer wurde nicht korrekt eingegeben";
        QTest::newRow("decimal number") << "" << "1,5" << "" << "Die Rückennummer wurde nicht korrekt eingegeben";
        QTest::newRow("bad amount") << "" << "" << "zwölf" << "Die Startgebühr wurde nicht korrekt eingegeben";
    }
    void textsAreCheckedBeforeSaving()
    {
        QFETCH(QString, geb);
        QFETCH(QString, nummer);
        QFETCH(QString, betrag);
        QFETCH(QString, error);
        PlayerTexts t;
        t.nachname = s("Meier");
        t.vorname = s("Hans");
        // verein and kverband are both padded, to show that conversion trims kverband but keeps
        // verein as typed.
        t.verein = s(" TTC ");
        t.geb = geb;
        t.nummer = nummer;
        t.zubezahlen = betrag;
        t.kverband = s(" Kreis ");
        const PlayerConversion c = convertPlayerTexts(t);
        QCOMPARE(c.error, error);
        // A record comes back exactly when the error is empty, so an error and a record never come
        // back together.
        QCOMPARE(c.record.has_value(), error.isEmpty());
        if (c.record) {
            QCOMPARE(c.record->verein, s(" TTC ")); // kept as typed
            QCOMPARE(c.record->kverband, s("Kreis"));
            // A number is present only when its trimmed text is non-empty, so " " gives none.
            QCOMPARE(c.record->nummer.has_value(), !nummer.trimmed().isEmpty());
            QCOMPARE(c.record->zubezahlen.has_value(), !betrag.isEmpty());
            // Only the valid row has a non-empty amount, and "12,50" must read as 12.5, with the
            // comma as the decimal separator.
            if (!betrag.isEmpty())
                QCOMPARE(*c.record->zubezahlen, 12.5);
        }
    }

    // A change keeps the check-in of entries that stay; only new entries start unchecked.
    void changeKeepsCheckInOfStayingEntries_data() { addBackendColumn(); addBackendRows(); }
    void changeKeepsCheckInOfStayingEntries()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Seeds classes 1 to 4. Player 7 is entered in class 1 (checked), class 2 (unchecked) and
        // class 3 (checked).
        for (int kid : {1, 2, 3, 4})
            seedClass(db, 1, kid, s("K%1").arg(kid));
        seedPlayer(db, 1, 7, s("Meier"), s("Hans"));
        seedEntry(db, 1, 1, 7, true);
        seedEntry(db, 1, 2, 7, false);
        seedEntry(db, 1, 3, 7, true);
        const PlayerData loaded = *readPlayer(db, 7);
        PlayerRecord r = loaded.record;
        r.verein = s("Neuer Verein");
        // The new set {1, 2, 4} keeps class 1 checked and class 2 unchecked, drops class 3, and
        // adds class 4 unchecked. updatePlayer takes the loaded data as well as the new record.
        updatePlayer(db, loaded, r, {1, 2, 4});
        QCOMPARE(entries(db, 7), (QList<ClassEntryRow>{{1, true}, {2, false}, {4, false}}));
        // The record change is written by the same call as the entries.
        QCOMPARE(readPlayer(db, 7)->record.verein, s("Neuer Verein"));
    }

    // Two players of one name: a change acts on the key it is given only.
    void changeActsOnTheKeyNotTheName()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        seedClass(db, 1, 1, s("A"));
        // Two players with the same name in different clubs. Only player 2 has a class entry.
        seedPlayer(db, 1, 1, s("Meier"), s("Hans"), s("TTC A"));
        seedPlayer(db, 1, 2, s("Meier"), s("Hans"), s("TTC B"));
        seedEntry(db, 1, 1, 2, true);
        // Keeps the dumped lines of both tables that contain "|2|", which include player 2's rows.
        // Comparing them after the change shows that the namesake is untouched.
        const QStringList second = dumpTables(db, {s("Spielerdaten"), s("Spieler_im_turnier")}).filter(s("|2|"));
        const PlayerData loaded = *readPlayer(db, 1);
        PlayerRecord r = loaded.record;
        r.email = s("neu@example.org");
        updatePlayer(db, loaded, r, {1});
        QCOMPARE(readPlayer(db, 1)->record.email, s("neu@example.org"));
        // Class 1 is new for player 1, so his entry there starts unchecked.
        QCOMPARE(entries(db, 1), (QList<ClassEntryRow>{{1, false}}));
        QCOMPARE(dumpTables(db, {s("Spielerdaten"), s("Spieler_im_turnier")}).filter(s("|2|")), second);
    }

    void changeOfAVanishedPlayerFails()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        seedClass(db, 1, 1, s("A"));
        seedPlayer(db, 1, 99, s("Meier"), s("Hans"));
        // Read before the delete, so the loaded data describes a row that no longer exists.
        const PlayerData vanished = *readPlayer(db, 99);
        deletePlayer(db, 99);
        const QStringList before = dumpTables(db);
        // The update must throw StaleRecord. The dump comparison then shows that it neither wrote
        // nor recreated the player, and no transaction is left open.
        QVERIFY_THROWS_EXCEPTION(StaleRecord, updatePlayer(db, vanished, sampleRecord(), {1}));
        QCOMPARE(dumpTables(db), before);
        QVERIFY(!Transaction::active(db));
    }

    // A statement failing part-way leaves the database as it was, and the
    // connection free for the next action.
    void failedSaveLeavesNothing_data()
    {
        // Crosses both backends with an insert path and a change path; both write rows to
        // Spieler_im_turnier.
        addBackendColumn();
        QTest::addColumn<bool>("insert");
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            QTest::newRow(qPrintable(s(name) + s(" insert"))) << backend << true;
            QTest::newRow(qPrintable(s(name) + s(" change"))) << backend << false;
        }
    }
    // Makes every INSERT into Spieler_im_turnier fail, then runs an insert or an update that must
    // write there after its other statements.
    void failedSaveLeavesNothing()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, insert);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedClass(db, 1, 1, s("A"));
        seedClass(db, 1, 2, s("B"));
        seedPlayer(db, 1, 3, s("Meier"), s("Hans"));
        seedEntry(db, 1, 1, 3, true);
        // The trigger dropped further down is named fault, so the break works through a trigger on
        // that table.
        breakStatementsOn(db, s("Spieler_im_turnier"), s("INSERT"));
        const QStringList before = dumpTables(db);
        // The insert adds classes 1 and 2; the update adds class 2. Either way the entry insert
        // fails after the player statement.
        if (insert)
            QVERIFY_THROWS_EXCEPTION(DbError, insertPlayer(db, 1, sampleRecord(), {1, 2}));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, updatePlayer(db, *readPlayer(db, 3), sampleRecord(), {2}));
        // The dump equals the one taken before, so the player statement that ran before the
        // failure was rolled back.
        QCOMPARE(dumpTables(db), before);
        // No transaction may stay open; otherwise the next action on this connection would run
        // inside it.
        QVERIFY(!Transaction::active(db));
        // The connection takes the next action.
        execute(db, s("DROP TRIGGER fault") + (backend == Backend::PostgreSQL ? s(" ON Spieler_im_turnier") : QString()));
        // The same update now succeeds on the same connection.
        updatePlayer(db, *readPlayer(db, 3), sampleRecord(), {2});
        // The entry in class 1 is dropped and the one in class 2 is added unchecked.
        QCOMPARE(entries(db, 3), (QList<ClassEntryRow>{{2, false}}));
    }

    void deleteUnlinksThePartner_data() { addBackendColumn(); addBackendRows(); }
    // Deletes one half of a doubles pair and checks that the other half survives with an empty
    // partner.
    void deleteUnlinksThePartner()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // A Doppel class. Both players are entered in it and paired with each other in both
        // directions.
        seedClass(db, 1, 1, s("D"), ClassKind::Doppel);
        seedPlayer(db, 1, 1, s("A"), s("a"));
        seedPlayer(db, 1, 2, s("B"), s("b"));
        seedEntry(db, 1, 1, 1);
        seedEntry(db, 1, 1, 2);
        seedPair(db, 1, 1, 2);
        seedPair(db, 1, 2, 1);
        deletePlayer(db, 1);
        QVERIFY(!readPlayer(db, 1));
        // Player 1's class entries and pair rows are gone.
        QCOMPARE(scalar(db, s("SELECT COUNT(*) FROM Spieler_im_turnier WHERE SID=1")).toInt(), 0);
        QCOMPARE(scalar(db, s("SELECT COUNT(*) FROM Doppelpartner WHERE SID=1")).toInt(), 0);
        const auto partner = readPlayer(db, 2);
        // The partner keeps his pair row, but its partnerSid is empty: the pair is unlinked, not
        // deleted.
        QCOMPARE(partner->pairs.size(), 1);
        QVERIFY(!partner->pairs.first().partnerSid);
        // The partner's own class entry stays.
        QCOMPARE(partner->classes.size(), 1);
    }

    void lists()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        // Class 10 is Einzel B with fee 7.5. Class 11 is Doppel A, class 12 is Einzel A with fee
        // 12.5, and class 13 belongs to tournament 2.
        seedClass(db, 1, 10, s("B"), ClassKind::Einzel, 7.5);
        seedClass(db, 1, 11, s("A"), ClassKind::Doppel);
        seedClass(db, 1, 12, s("A"), ClassKind::Einzel, 12.5);
        seedClass(db, 2, 13, s("A"), ClassKind::Einzel);
        const QList<KlassenInfo> classes = loadOfferedClasses(db, 1);
        QStringList texts;
        QList<int> kids;
        for (const KlassenInfo& k : classes) {
            texts << k.text;
            kids << k.kid;
        }
        // Only tournament 1's three classes, ordered by their text "kind - name". Doppel - A comes
        // before Einzel - A, which comes before Einzel - B, giving kids 11, 12, 10.
        QCOMPARE(texts, (QStringList{s("Doppel - A"), s("Einzel - A"), s("Einzel - B")}));
        QCOMPARE(kids, (QList<int>{11, 12, 10}));
        // Index 1 is class 12, so its fee is 12.5.
        QCOMPARE(classes.at(1).gebuehr, 12.5);

        // Clubs "Zug", "alpha" and an empty one in tournament 1, and "Fremd" in tournament 2.
        seedPlayer(db, 1, 1, s("A"), s("a"), s("Zug"));
        seedPlayer(db, 1, 2, s("B"), s("b"), s("alpha"));
        seedPlayer(db, 1, 3, s("C"), s("c"), s(""));
        seedPlayer(db, 2, 4, s("D"), s("d"), s("Fremd"));
        // Distinct clubs of tournament 1, without the empty one, sorted without regard to case:
        // "alpha" comes before "Zug", though 'Z' comes before 'a' by code point.
        QCOMPARE(playerColumnValues(db, 1, s("verein")), (QStringList{s("alpha"), s("Zug")}));
        // With the flag set, the empty value is included and sorts first.
        QCOMPARE(playerColumnValues(db, 1, s("verein"), true), (QStringList{s(""), s("alpha"), s("Zug")}));
        // A text that is not a column name makes the call throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, playerColumnValues(db, 1, s("nachname; DROP TABLE x")));
        const QList<SpielerInfo> members = clubMembers(db, 1, s("Zug"));
        QCOMPARE(members.size(), 1);
        // name() gives "nachname, vorname".
        QCOMPARE(members.first().name(), s("A, a"));
        // Counts tournament 1 only: 3 of the 4 seeded players.
        QCOMPARE(loadPlayers(db, 1).size(), 3);
    }

    // The prefix is plain text, compared without regard to case, umlauts included.
    void prefixSearch_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("found");
        // "mü" and "MÜ" both find Müller. "m" finds Maier, the first of the M names. "%" and "_"
        // match nothing, so they are taken literally, not as wildcards. "M_" does not match the
        // club "M_Club". "100%" finds its literal name, and the empty prefix finds "100% Spaß",
        // the first name in order.
        const QList<std::pair<const char*, const char*>> cases{
            {"mü", "Müller, Anna"}, {"MÜ", "Müller, Anna"}, {"m", "Maier, Zoe"}, {"%", ""}, {"_", ""},
            {"M_", ""}, {"100%", "100% Spaß, Tom"}, {"x", ""}, {"", "100% Spaß, Tom"}};
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const auto& [prefix, found] : cases)
                QTest::newRow(qPrintable(s(name) + s(" ") + QString::fromUtf8(prefix)))
                    << backend << QString::fromUtf8(prefix) << QString::fromUtf8(found);
        }
    }
    // Searches tournament 1 by name prefix; an empty found string means no match.
    void prefixSearch()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, prefix);
        QFETCH(QString, found);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        seedPlayer(db, 1, 1, QString::fromUtf8("Müller"), s("Anna"));
        seedPlayer(db, 1, 2, s("Maier"), s("Zoe"));
        seedPlayer(db, 1, 3, QString::fromUtf8("100% Spaß"), s("Tom"), s("M_Club"));
        // Maaa would come first among the m names if tournament 2's players were searched too.
        seedPlayer(db, 2, 4, s("Maaa"), s("Fremd"));
        const auto p = findPlayerByPrefix(db, 1, prefix);
        QCOMPARE(p ? p->name() : QString(), found);
    }

    void clubSearch()
    {
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        seedPlayer(db, 1, 1, s("A"), s("a"), QString::fromUtf8("Überquell"));
        seedPlayer(db, 1, 2, s("B"), s("b"), s("TTC"));
        // "üb" finds "Überquell", so umlauts match across case in club names too.
        QCOMPARE(findClubByPrefix(db, 1, QString::fromUtf8("üb")), std::optional<QString>(QString::fromUtf8("Überquell")));
        QCOMPARE(findClubByPrefix(db, 1, s("t")), std::optional<QString>(s("TTC")));
        // "%" is literal here as well and matches no club.
        QVERIFY(!findClubByPrefix(db, 1, s("%")));
    }

    // The class flags say whom the class admits, and the player flags are the ticked sexes. An
    // open class still refuses a player with no sex ticked.
    void sexRule_data()
    {
        QTest::addColumn<bool>("classMen");
        QTest::addColumn<bool>("classWomen");
        QTest::addColumn<bool>("mann");
        QTest::addColumn<bool>("frau");
        QTest::addColumn<bool>("eligible");
        QTest::newRow("men only, man") << true << false << true << false << true;
        QTest::newRow("men only, woman") << true << false << false << true << false;
        QTest::newRow("women only, woman") << false << true << false << true << true;
        QTest::newRow("women only, man") << false << true << true << false << false;
        QTest::newRow("open, woman") << true << true << false << true << true;
        QTest::newRow("open, no sex ticked") << true << true << false << false << false;
    }
    void sexRule()
    {
        QFETCH(bool, classMen);
        QFETCH(bool, classWomen);
        QFETCH(bool, mann);
        QFETCH(bool, frau);
        QFETCH(bool, eligible);
        TestDatabase tdb(Backend::SQLite);
        const QSqlDatabase db = tdb.db();
        // The class's men and women flags go into seedClass's last two arguments.
        seedClass(db, 1, 1, s("A"), ClassKind::Einzel, 0, QString(), classMen, classWomen);
        QCOMPARE(sexEligible(db, 1, mann, frau), eligible);
        // An unknown class key gives false instead of throwing.
        QCOMPARE(sexEligible(db, 2, mann, frau), false); // no such class
    }

    // Both bounds are exclusive: 1.1.2000 and 31.12.2005 fail, even with aelter set. aelter admits
    // 31.12.1999, juenger admits 1.1.2006, and with no bounds 1950 passes.
    void ageRule_data()
    {
        QTest::addColumn<std::optional<QDate>>("von");
        QTest::addColumn<std::optional<QDate>>("bis");
        QTest::addColumn<bool>("aelter");
        QTest::addColumn<bool>("juenger");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<bool>("eligible");
        const std::optional<QDate> von = QDate(2000, 1, 1);
        const std::optional<QDate> bis = QDate(2005, 12, 31);
        const std::optional<QDate> none;
        QTest::newRow("inside") << von << bis << false << false << QDate(2003, 6, 15) << true;
        QTest::newRow("on von") << von << bis << false << false << QDate(2000, 1, 1) << false;
        QTest::newRow("on bis") << von << bis << false << false << QDate(2005, 12, 31) << false;
        QTest::newRow("older") << von << bis << false << false << QDate(1999, 12, 31) << false;
        QTest::newRow("older admitted") << von << bis << true << false << QDate(1999, 12, 31) << true;
        QTest::newRow("on von, older admitted") << von << bis << true << false << QDate(2000, 1, 1) << false;
        QTest::newRow("younger") << von << bis << false << false << QDate(2006, 1, 1) << false;
        QTest::newRow("younger admitted") << von << bis << false << true << QDate(2006, 1, 1) << true;
        QTest::newRow("no bounds") << none << none << false << false << QDate(1950, 1, 1) << true;
        QTest::newRow("only von") << von << none << false << false << QDate(2003, 1, 1) << false;
        QTest::newRow("only von, older") << von << none << true << false << QDate(1990, 1, 1) << true;
        QTest::newRow("only bis, younger") << none << bis << false << true << QDate(2010, 1, 1) << true;
    }
    void ageRule()
    {
        QFETCH(std::optional<QDate>, von);
        QFETCH(std::optional<QDate>, bis);
        QFETCH(bool, aelter);
        QFETCH(bool, juenger);
        QFETCH(QDate, birth);
        QFETCH(bool, eligible);
        // AgeLimits takes its fields in the order von, bis, aelter, juenger.
        QCOMPARE(ageEligible(AgeLimits{von, bis, aelter, juenger}, birth), eligible);
    }

    // The age class is the one of the class's own tournament, even when another
    // tournament has one of the same name.
    void ageClassOfTheOwnTournament_data() { addBackendColumn(); addBackendRows(); }
    void ageClassOfTheOwnTournament()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Tournament 1's U18 has 1900 to 1901 as bounds, tournament 2's has 2000 to 2005. Both
        // classes belong to tournament 2.
        seedAgeClass(db, 1, s("U18"), QDate(1900, 1, 1), QDate(1901, 1, 1));
        seedAgeClass(db, 2, s("U18"), QDate(2000, 1, 1), QDate(2005, 12, 31));
        seedClass(db, 2, 7, s("Jugend"), ClassKind::Einzel, 0, s("U18"));
        seedClass(db, 2, 8, s("Offen"), ClassKind::Einzel, 0, s("ohne Beschränkung"));
        // A 2003 birth passes and a 1900 birth fails, so tournament 2's bounds apply; tournament
        // 1's bounds would give the opposite results.
        QVERIFY(ageEligible(db, 7, QDate(2003, 6, 15)));
        QVERIFY(!ageEligible(db, 7, QDate(1900, 6, 1)));
        // Class 8's age class "ohne Beschränkung" admits even a 1900 birth.
        QVERIFY(ageEligible(db, 8, QDate(1900, 6, 1)));
    }

    void startNumbers_data()
    {
        addBackendColumn();
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("next");
        // The next number is the smallest positive number not in use. {1,2,4} gives 3, {1,2,3}
        // gives 4, and none gives 1. 0, negatives and duplicates do not count. With 2147483647 in
        // use, the result is still the lowest gap: {1, max} gives 2, and {max} gives 1.
        const QList<std::tuple<const char*, QList<int>, int>> cases{
            {"1 2 4", {1, 2, 4}, 3}, {"1 2 3", {1, 2, 3}, 4}, {"none", {}, 1}, {"2 3", {2, 3}, 1},
            {"0 and negative", {0, -5}, 1}, {"gaps", {1, 5, 2, 9, 3}, 4}, {"twice", {2, 1, 1, 2}, 3},
            {"the largest", {1, 2147483647}, 2}, {"up to the largest", {1, 2147483646, 2147483647}, 2},
            {"only the largest", {2147483647}, 1}};
        for (const auto& [name, backend] : {std::pair{"sqlite", Backend::SQLite}, {"postgresql", Backend::PostgreSQL}}) {
            for (const auto& [label, used, next] : cases)
                QTest::newRow(qPrintable(s(name) + s(" ") + s(label))) << backend << used << next;
        }
    }
    void startNumbers()
    {
        QFETCH(Backend, backend);
        QFETCH(QList<int>, used);
        QFETCH(int, next);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        int sid = 1;
        // One player per used number, with keys 1, 2, ... in order.
        for (int n : used) {
            seedPlayer(db, 1, sid, s("P%1").arg(sid), s("v"), s("TTC"), n);
            ++sid;
        }
        // A player without a number, and a tournament-2 player holding exactly the expected
        // number, must both be ignored.
        seedPlayer(db, 1, sid++, s("Ohne"), s("Nummer"));
        seedPlayer(db, 2, sid++, s("Fremd"), s("x"), s("TTC"), next); // another tournament
        QCOMPARE(nextFreeStartNumber(db, 1), next);
        // The returned number must be free, and each seeded number must count as in use.
        QVERIFY(!startNumberInUse(db, 1, next));
        for (int n : used)
            QVERIFY(startNumberInUse(db, 1, n));
    }

    // The list of start numbers: players with a number (0 too) by number, then by name.
    void startNumberList_data() { addBackendColumn(); addBackendRows(); }
    // Seeds players with and without numbers, including a tie and a player from another
    // tournament, and checks the list's rows and order.
    void startNumberList()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        const QSqlDatabase db = tdb.db();
        // Key 6 ("Auch, Zwei") shares number 2 with key 4 but sorts before it by name. The player
        // without a number and tournament 2's player are left out; number 0 is kept.
        seedPlayer(db, 1, 1, s("Zehn"), s("Z"), s("A"), 10);
        seedPlayer(db, 1, 2, s("Ohne"), s("O"), s("B"));
        seedPlayer(db, 1, 3, s("Null"), s("N"), s("C"), 0);
        seedPlayer(db, 1, 4, s("Zwei"), s("Z"), s("D"), 2);
        seedPlayer(db, 1, 6, s("Auch"), s("Zwei"), s("F"), 2);
        seedPlayer(db, 2, 5, s("Fremd"), s("F"), s("E"), 1);
        QCOMPARE(loadStartNumbers(db, 1),
                 (QList<StartNumberRow>{{0, s("Null, N"), s("C")}, {2, s("Auch, Zwei"), s("F")},
                                        {2, s("Zwei, Z"), s("D")}, {10, s("Zehn, Z"), s("A")}}));
    }
};

// GUI-less main: these tests need no widgets.
QTEST_GUILESS_MAIN(TestPlayerRecords)
#include "test_playerrecords.moc"
