// The text records of the live-results service: the checks of the login reply,
// the class list and the registrations as tables of replies, and the records
// the desk sends, written alike under a German and a C locale.
#include "live/liverecords.h"
#include "platform/apperror.h"

#include <QLocale>
#include <QTest>

using namespace bw;

// Registers the optional tournament list with the meta-type system so that login_data can use it
// as a QTest column type.
Q_DECLARE_METATYPE(std::optional<QList<bw::OnlineTournament>>)

namespace {

// n fields joined by "#-#".
QString joined(const QStringList& fields)
{
    // Joins the fields with no trailing separator, so callers append kFieldSeparator themselves
    // wherever the reply format needs one after the last field.
    return fields.join(kFieldSeparator);
}

// Gives the 14 fields of registration i in reply order. Only the first three fields and field 4
// (100 + i) change with i, and registrationFields shows that field 4 is read as LiveSpielerID
// ("101" for i = 1). Field 5 is a valid date and field 10 holds the class ids "7,9".
QStringList registration(int i)
{
    return {QStringLiteral("Vor%1").arg(i), QStringLiteral("Nach%1").arg(i), QStringLiteral("v%1@example.org").arg(i),
            QStringLiteral("TTC Eichental"), QString::number(100 + i), QStringLiteral("03.04.2001"),
            QStringLiteral("Kreis Nord"), QStringLiteral("Bezirk Mitte"), QStringLiteral("Landesverband"),
            QStringLiteral("Deutschland"), QStringLiteral("7,9"), QStringLiteral("w"), QStringLiteral("Damen"),
            QStringLiteral("1540")};
}

// "#-#" and every registration's 14 fields each followed by "#-#".
QString registrationReply(int count)
{
    // Starting with a separator gives the reply its empty leading item. For count 2 the result is
    // separator, 14 fields, separator, 14 fields, separator, which splits into 1 + 28 + 1 items.
    QString reply = kFieldSeparator;
    for (int i = 1; i <= count; ++i)
        reply += joined(registration(i)) + kFieldSeparator;
    return reply;
}

// Every field is set, so klassenString has a value to write for each one. The record at 371 shows
// mann as "Wahr", frau as "Falsch", the midnight atag as a date alone and uhrzeit with its time.
LiveClassRow herren()
{
    LiveClassRow row;
    row.kbezeichnung = QStringLiteral("Herren A");
    row.system = 0;
    row.mann = true;
    row.frau = false;
    row.saetze = 3;
    row.altersklasseID = QStringLiteral("U18");
    row.atag = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
    row.uhrzeit = QDateTime(QDate(2026, 12, 12), QTime(14, 30));
    return row;
}

// Of the nine set entries only the first three hold values, and each entry becomes its own field.
// With inPlanung, begonnen and beendet all true, matchStatus yields "3", which the record at 374
// shows between the second player and the sets.
LiveMatch finishedMatch()
{
    LiveMatch m;
    m.phase = 1;
    m.loserSide = true;
    m.groupOrRound = 2;
    m.spielnummer = 5;
    m.sid1 = 11;
    m.spieler1 = QStringLiteral("Abel, Anna");
    m.sid2 = 12;
    m.spieler2 = QStringLiteral("Berg, Bea");
    m.inPlanung = true;
    m.begonnen = true;
    m.beendet = true;
    m.saetze = {5, -8, 11, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    m.geplanterTag = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
    m.spielstart = QDateTime(QDate(2026, 12, 12), QTime(9, 5, 30));
    m.ergebnis = QStringLiteral("2:1");
    return m;
}

} // namespace

class TestLiveRecords : public QObject {
    Q_OBJECT

private slots:
    // Resets the default locale after each test function, so the German locale that values() sets
    // does not carry over into later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // splitRecord keeps empty items. An empty text gives one empty item, not an empty list. For
    // "#-#-#" the separator matches once at the start and the search continues after the whole
    // match, which leaves "-#".
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("leading") << QStringLiteral("#-#a") << QStringList{QString(), QStringLiteral("a")};
        QTest::newRow("empty items count") << QStringLiteral("a#-##-#b#-#")
                                           << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()};
        QTest::newRow("overlapping") << QStringLiteral("#-#-#") << QStringList{QString(), QStringLiteral("-#")};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(splitRecord(text, kFieldSeparator), items);
    }

    // decimalInteger accepts only an optional minus sign followed by ASCII digits within int
    // range. 2147483647 passes and one more gives nullopt. A leading blank, a plus sign, a
    // trailing letter and non-ASCII digits each give nullopt as well.
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("value");
        QTest::newRow("17") << QStringLiteral("17") << std::optional<int>(17);
        QTest::newRow("negative") << QStringLiteral("-4") << std::optional<int>(-4);
        QTest::newRow("largest") << QStringLiteral("2147483647") << std::optional<int>(2147483647);
        QTest::newRow("too large") << QStringLiteral("2147483648") << std::optional<int>();
        QTest::newRow("empty") << QString() << std::optional<int>();
        QTest::newRow("minus alone") << QStringLiteral("-") << std::optional<int>();
        QTest::newRow("blank") << QStringLiteral(" 17") << std::optional<int>();
        QTest::newRow("plus") << QStringLiteral("+17") << std::optional<int>();
        QTest::newRow("letters") << QStringLiteral("17a") << std::optional<int>();
        QTest::newRow("arabic digits") << QStringLiteral("\u0661\u0667") << std::optional<int>();
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, value);
        QCOMPARE(decimalInteger(text), value);
    }

    // The login reply splits on "#*#" into an empty leading item, the user id, and then three
    // items per tournament: id, name and date. A count of items that does not fit leaves ok true
    // but the list nullopt.
    void login_data()
    {
        using List = std::optional<QList<OnlineTournament>>;
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("userId");
        QTest::addColumn<List>("tournaments");
        QTest::addColumn<QString>("error");
        // Every failed login check starts its error with this line and a carriage return. The
        // server's own text or the reason follows it.
        const QString errorLine = QStringLiteral("Achtung es trat folgender Fehler auf:\r");
        const QString badId = errorLine + QStringLiteral("Der Server lieferte keine gültige Benutzerkennung: ");

        // "#*#17" splits into "" and "17": a valid id with an empty list, which is distinct from
        // the nullopt list of an uneven reply.
        QTest::newRow("user id 17 alone") << QStringLiteral("#*#17") << true << 17 << List(QList<OnlineTournament>{})
                                          << QString();
        // The trailing "#*#" gives the second tournament an empty third item, so its date is an
        // empty string and the item count stays a multiple of three.
        QTest::newRow("two tournaments")
            << QStringLiteral("#*#17#*#4711#*#Stadtmeisterschaft#*#12.12.2026#*#4712#*#Pokal#*#")
            << true << 17
            << List(QList<OnlineTournament>{{QStringLiteral("4711"), QStringLiteral("Stadtmeisterschaft"),
                                             QStringLiteral("12.12.2026")},
                                            {QStringLiteral("4712"), QStringLiteral("Pokal"), QString()}})
            << QString();
        QTest::newRow("one item short keeps the list")
            << QStringLiteral("#*#17#*#4711#*#Stadtmeisterschaft") << true << 17 << List() << QString();
        // A reply without the separator is taken as the server's error text and shown after
        // errorLine.
        QTest::newRow("error text") << QStringLiteral("Benutzer unbekannt") << false << 0 << List()
                                    << errorLine + QStringLiteral("Benutzer unbekannt");
        QTest::newRow("empty reply") << QString() << false << 0 << List() << errorLine;
        QTest::newRow("user id no number") << QStringLiteral("#*#abc") << false << 0 << List()
                                           << badId + QStringLiteral("abc");
        // The user id must be a positive number, so 0 and -3 are refused even when tournaments
        // follow them.
        QTest::newRow("user id 0") << QStringLiteral("#*#0#*#1#*#a#*#b") << false << 0 << List() << badId + QStringLiteral("0");
        QTest::newRow("user id negative") << QStringLiteral("#*#-3") << false << 0 << List() << badId + QStringLiteral("-3");
        QTest::newRow("user id empty") << QStringLiteral("#*#") << false << 0 << List() << badId;
        // Replies too large to show: refused, or cut where they are shown.
        QString many = QStringLiteral("#*#17");
        // Each pass adds id, "T" and an empty date, giving 1001 tournaments, one over the limit.
        // loginManyTournaments shows that exactly 1000 are accepted.
        for (int i = 1; i <= 1001; ++i)
            many += QStringLiteral("#*#%1#*#T#*#").arg(i);
        QTest::newRow("more than 1000 tournaments") << many << false << 0 << List()
                                                    << errorLine + QStringLiteral("Der Server lieferte mehr als 1000 Turniere.");
        // The 256-character name is item 3 of the split reply ("", "17", "1", name). The refusal
        // names that field and cites 255 as the limit.
        QTest::newRow("a text of 256 characters")
            << QStringLiteral("#*#17#*#1#*#") + QString(256, QLatin1Char('x')) + QStringLiteral("#*#b") << false << 0
            << List() << errorLine + QStringLiteral("Der Server lieferte einen Text von mehr als 255 Zeichen (Feld 3 der Antwort).");
        // A long error text is cut to its first 1000 characters, followed by " … (gekürzt)".
        QTest::newRow("an error text of 5000 characters")
            << QString(5000, QLatin1Char('x')) << false << 0 << List()
            << errorLine + QString(1000, QLatin1Char('x')) + QStringLiteral(" … (gekürzt)");
    }
    void login()
    {
        QFETCH(QString, reply);
        const LoginCheck check = checkLoginReply(reply);
        QTEST(check.ok, "ok");
        QTEST(check.userId, "userId");
        QTEST(check.tournaments, "tournaments");
        QTEST(check.error, "error");
    }

    // Exactly 1000 tournaments are still accepted. The last caption shows that caption() joins id,
    // name and date with " - " even when the date is empty.
    void loginManyTournaments()
    {
        QString reply = QStringLiteral("#*#9");
        for (int i = 1; i <= 1000; ++i)
            reply += QStringLiteral("#*#%1#*#Turnier %1#*#").arg(i);
        const LoginCheck check = checkLoginReply(reply);
        QVERIFY(check.ok);
        QCOMPARE(check.tournaments->size(), 1000);
        QCOMPARE(check.tournaments->last().caption(), QStringLiteral("1000 - Turnier 1000 - "));
    }

    // The class reply splits on "#-#" into an empty leading item and five items per class: id,
    // kind, name, registration count and one more item ("x" or empty). Kind 0 gives "(Ez)", 1
    // "(Dp)", 3 "(Te)" and 5 no suffix.
    void classList_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("error");
        // Every malformed class list gives this same text. The error-text row below expects a
        // header with a space before the colon, unlike the login header.
        const QString broken =
            QStringLiteral("Achtung es trat folgender Fehler auf:\rDie Liste der Klassen wurde nicht korrekt geladen!");

        QTest::newRow("two classes")
            << QStringLiteral("#-#7#-#0#-#Herren A#-#0#-#x#-#8#-#1#-#Doppel#-#12#-#")
            << true << QStringList{QStringLiteral("Herren A (Ez)"), QStringLiteral("Doppel (Dp)")} << QList<int>{7, 8}
            << QString();
        QTest::newRow("unknown kind bare") << QStringLiteral("#-#9#-#5#-#Sonder#-##-#") << true
                                           << QStringList{QStringLiteral("Sonder")} << QList<int>{9} << QString();
        // This reply splits into 1 + 6 items, which is not a whole number of five-item classes, so
        // the list is refused.
        QTest::newRow("ends with a separator") << QStringLiteral("#-#7#-#0#-#Herren A#-#0#-#x#-#") << false
                                               << QStringList{} << QList<int>{} << broken;
        // The second class has "acht" as its id, so the whole list is refused and no class is
        // returned.
        QTest::newRow("id no number") << QStringLiteral("#-#7#-#0#-#A#-#0#-#x#-#acht#-#0#-#B#-#0#-#x") << false
                                      << QStringList{} << QList<int>{} << broken;
        // Splits into 1 + 1 items, which is not a whole class.
        QTest::newRow("separator alone") << QStringLiteral("#-#") << false << QStringList{} << QList<int>{} << broken;
        QTest::newRow("error text") << QStringLiteral("Turnier unbekannt") << false << QStringList{} << QList<int>{}
                                    << QStringLiteral("Achtung es trat folgender Fehler auf :\rTurnier unbekannt");
        QString many;
        // Each pass adds five items, giving 1 + 5 × 1001 items: one class over the limit.
        for (int i = 1; i <= 1001; ++i)
            many += QStringLiteral("#-#%1#-#0#-#K#-#0#-#").arg(i);
        QTest::newRow("more than 1000 classes") << many << false << QStringList{} << QList<int>{}
                                                << broken + QStringLiteral("\rSie nennt mehr als 1000 Klassen.");
        // The long name belongs to the second class, and the message numbers classes from 1.
        QTest::newRow("a name of 256 characters")
            << QStringLiteral("#-#7#-#0#-#A#-#0#-#x#-#8#-#0#-#") + QString(256, QLatin1Char('n')) + QStringLiteral("#-#0#-#x")
            << false << QStringList{} << QList<int>{}
            << broken + QStringLiteral("\rDie Klasse 2 hat einen Text von mehr als 255 Zeichen.");
    }
    void classList()
    {
        QFETCH(QString, reply);
        const ClassListCheck check = checkClassList(reply);
        QTEST(check.ok, "ok");
        QStringList captions;
        QList<int> ids;
        for (const OnlineClass& c : check.classes) {
            captions << c.caption();
            ids << c.id;
        }
        QTEST(captions, "captions");
        QTEST(ids, "ids");
        QTEST(check.error, "error");
    }

    // A count of "0" or an empty count gives neither bold nor a hint. A count of 1 uses the
    // singular "hat", and 12 the plural "haben".
    void countHints_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("hint");
        QTest::newRow("0") << QStringLiteral("0") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("1") << QStringLiteral("1") << true << QStringLiteral("Es hat sich bereits 1 Spieler angemeldet.");
        QTest::newRow("12") << QStringLiteral("12") << true
                            << QStringLiteral("Es haben sich bereits 12 Spieler angemeldet.");
    }
    void countHints()
    {
        QFETCH(QString, count);
        // The count goes into the fourth item of a single class.
        const ClassListCheck check = checkClassList(QStringLiteral("#-#7#-#0#-#Herren#-#%1#-#").arg(count));
        QVERIFY(check.ok);
        QTEST(check.classes.first().hasRegistrations(), "bold");
        QTEST(check.classes.first().hint(), "hint");
    }

    // Sixty classes of kind 3 all parse, and the last caption takes the "(Te)" suffix.
    void manyClasses()
    {
        QString reply;
        for (int i = 1; i <= 60; ++i)
            reply += QStringLiteral("#-#%1#-#3#-#Team %1#-#0#-#").arg(i);
        const ClassListCheck check = checkClassList(reply);
        QVERIFY(check.ok);
        QCOMPARE(check.classes.size(), 60);
        QCOMPARE(check.classes.last().caption(), QStringLiteral("Team 60 (Te)"));
    }

    // A reply beginning with "0" means no registrations. Other text without a separator is an
    // error. Otherwise the reply splits on "#-#" and needs 14 fields per registration between the
    // leading item and the last item.
    void registrations_data()
    {
        using Outcome = RegistrationCheck::Outcome;
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("message");

        QTest::newRow("0 alone") << QStringLiteral("0") << Outcome::NoRegistrations << 0
                                 << QStringLiteral("Es liegen keine Anmeldungen vor");
        QTest::newRow("starting with 0") << QStringLiteral("0 Anmeldungen") << Outcome::NoRegistrations << 0
                                         << QStringLiteral("Es liegen keine Anmeldungen vor");
        QTest::newRow("error text") << QStringLiteral("Falscher Code") << Outcome::ErrorReply << 0
                                    << QStringLiteral("Achtung es trat folgender Fehler auf :\rFalscher Code");
        QTest::newRow("one") << registrationReply(1) << Outcome::Ok << 1 << QString();
        // Splits into 1 + 28 + 1 items, with "Ende" as the last item. The two records still parse,
        // so whatever follows the final separator is not read.
        QTest::newRow("text after the last separator")
            << registrationReply(2) + QStringLiteral("Ende") << Outcome::Ok << 2 << QString();
        // This reply holds 14 separators and splits into 15 items, one short of a full
        // registration with its closing item. The message carries "(14)".
        QTest::newRow("14 fields without a trailing separator")
            << kFieldSeparator + joined(registration(1)) << Outcome::WrongCount << 0
            << QStringLiteral("Die Anmeldungen konnten nicht korrekt abgefragt werden. (14)");
        // The count of records is not held to 255, which limits only field lengths.
        QTest::newRow("more than 255") << registrationReply(300) << Outcome::Ok << 300 << QString();
        // "", "" leaves no fields, which is read as zero records rather than as an error.
        QTest::newRow("separator alone") << kFieldSeparator << Outcome::Ok << 0 << QString();
        QTest::newRow("2000") << registrationReply(2000) << Outcome::Ok << 2000 << QString();
        QTest::newRow("more than 2000") << registrationReply(2001) << Outcome::WrongCount << 0
                                        << QStringLiteral("Die Anmeldungen konnten nicht korrekt abgefragt werden: die "
                                                          "Antwort nennt mehr als 2000 Anmeldungen.");
        // longName[1] is the surname of registration 2. The message calls it "Feld 2 der Anmeldung
        // 2", so fields and registrations are numbered from 1 there.
        QStringList longName = registration(2);
        longName[1] = QString(256, QLatin1Char('n'));
        QTest::newRow("a surname of 256 characters")
            << registrationReply(1) + joined(longName) + kFieldSeparator << Outcome::WrongCount << 0
            << QStringLiteral("Die Anmeldungen konnten nicht korrekt abgefragt werden: Feld 2 der Anmeldung 2 ist länger "
                              "als 255 Zeichen.");
        QStringList manyClasses = registration(1);
        // Field 10 holds the class ids: 800 × 4 digits + 799 commas = 3999 characters. That is
        // within this field's own limit of 4000, while other fields stop at 255.
        manyClasses[10] = QStringList(800, QStringLiteral("1234")).join(QLatin1Char(','));
        QTest::newRow("class ids of 3999 characters")
            << kFieldSeparator + joined(manyClasses) + kFieldSeparator << Outcome::Ok << 1 << QString();
        // Adding ",12" makes 4002 characters, just over the 4000 limit, and the message names the
        // field as 11.
        manyClasses[10] += QStringLiteral(",12");
        QTest::newRow("class ids of 4002 characters")
            << kFieldSeparator + joined(manyClasses) + kFieldSeparator << Outcome::WrongCount << 0
            << QStringLiteral("Die Anmeldungen konnten nicht korrekt abgefragt werden: Feld 11 der Anmeldung 1 ist "
                              "länger als 4000 Zeichen.");
        QTest::newRow("an error text of 5000 characters")
            << QString(5000, QLatin1Char('x')) << Outcome::ErrorReply << 0
            << QStringLiteral("Achtung es trat folgender Fehler auf :\r") + QString(1000, QLatin1Char('x')) +
                   QStringLiteral(" … (gekürzt)");
    }
    void registrations()
    {
        QFETCH(QString, reply);
        const RegistrationCheck check = checkRegistrations(reply);
        QTEST(check.outcome, "outcome");
        QTEST(int(check.records.size()), "records");
        QTEST(check.message, "message");
    }

    // The impossible date in the second record clears only its geb and keeps the record. SID comes
    // out as "0" for each record, since the reply has no field for it.
    void registrationFields()
    {
        QStringList second = registration(2);
        second[5] = QStringLiteral("31.02.2001"); // no such day
        const RegistrationCheck check =
            checkRegistrations(kFieldSeparator + joined(registration(1)) + kFieldSeparator + joined(second) + kFieldSeparator);
        QCOMPARE(check.outcome, RegistrationCheck::Outcome::Ok);
        AnmeldungRecord expected;
        expected.LiveSpielerID = QStringLiteral("101");
        expected.vorname = QStringLiteral("Vor1");
        expected.nachname = QStringLiteral("Nach1");
        expected.email = QStringLiteral("v1@example.org");
        expected.verein = QStringLiteral("TTC Eichental");
        expected.geb = QStringLiteral("03.04.2001");
        expected.klassenIDs = QStringLiteral("7,9");
        expected.kverband = QStringLiteral("Kreis Nord");
        expected.bverband = QStringLiteral("Bezirk Mitte");
        expected.lverband = QStringLiteral("Landesverband");
        expected.land = QStringLiteral("Deutschland");
        expected.SID = QStringLiteral("0");
        expected.geschlecht = QStringLiteral("w");
        expected.spklasse = QStringLiteral("Damen");
        expected.LPZ = QStringLiteral("1540");
        QCOMPARE(check.records.at(0), expected);
        QCOMPARE(check.records.at(1).geb, QString());
        QCOMPARE(check.records.at(1).LiveSpielerID, QStringLiteral("102"));
    }

    // Runs values() under a German and a C default locale to show that record values are written
    // the same under either.
    void values_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("German") << QStringLiteral("de_DE");
        QTest::newRow("C") << QStringLiteral("C");
    }
    // recordValue writes booleans as "Wahr"/"Falsch", empty optionals as empty strings, and
    // integers with no group separators. A date-time at midnight becomes "dd.MM.yyyy"; any other
    // time adds "HH:mm:ss".
    void values()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(recordValue(std::optional<bool>(true)), QStringLiteral("Wahr"));
        QCOMPARE(recordValue(std::optional<bool>(false)), QStringLiteral("Falsch"));
        QCOMPARE(recordValue(std::optional<bool>()), QString());
        QCOMPARE(recordValue(std::optional<int>(-1234567)), QStringLiteral("-1234567"));
        QCOMPARE(recordValue(std::optional<int>()), QString());
        QCOMPARE(recordValue(std::optional<QDateTime>(QDateTime(QDate(2026, 1, 2), QTime(0, 0)))),
                 QStringLiteral("02.01.2026"));
        QCOMPARE(recordValue(std::optional<QDateTime>(QDateTime(QDate(1899, 12, 30), QTime(8, 5, 9)))),
                 QStringLiteral("30.12.1899 08:05:09"));
        QCOMPARE(recordValue(std::optional<QDateTime>()), QString());

        // The class record is "", the two ids, nine class fields and three phases, which makes 14
        // items. The nullopt third phase is written empty, so the record ends with a separator.
        QCOMPARE(klassenString(4711, 7, herren(), LivePhases{0, 1, std::nullopt}),
                 QStringLiteral("#-#4711#-#7#-#Herren A#-#0#-#Wahr#-#Falsch#-#3#-#U18#-#12.12.2026"
                                "#-#12.12.2026 14:30:00#-#0#-#1#-#"));
        QCOMPARE(publishString(4711, 7, {finishedMatch()}),
                 QStringLiteral("#-#4711#-#7#-#1#-#1#-#2#-#5#-#11#-#Abel, Anna#-#12#-#Berg, Bea#-#3"
                                "#-#5#-#-8#-#11#-##-##-##-##-##-##-#12.12.2026 09:05:30#-#2:1"));
    }

    // With no phases at all, each of the three phase fields is "0". An empty LivePhases instead
    // writes empty fields.
    void classRecord()
    {
        // Without group settings the class sends "0" for each phase.
        const QString record = klassenString(4711, 0, herren(), std::nullopt);
        QVERIFY(record.endsWith(QStringLiteral("#-#0#-#0#-#0")));
        QCOMPARE(splitRecord(record, kFieldSeparator).size(), 14);

        LiveClassRow nulls;
        // A default LiveClassRow writes every class field empty, with "", 1 and 2 ahead of them,
        // which again makes 14 items.
        QCOMPARE(klassenString(1, 2, nulls, LivePhases{}), QStringLiteral("#-#1#-#2#-##-##-##-##-##-##-##-##-##-##-#"));

        // The "#*#" separator of the login reply is refused in a class field as well as "#-#", and
        // klassenString throws AppError.
        LiveClassRow bad = herren();
        bad.altersklasseID = QStringLiteral("U18#*#");
        QVERIFY_THROWS_EXCEPTION(AppError, klassenString(1, 2, bad, std::nullopt));
    }

    // An empty player list gives only "" and the id. Each player adds five fields: id, first name,
    // surname, club and points.
    void playerRecord()
    {
        QCOMPARE(playerString(4711, {}), QStringLiteral("#-#4711"));
        const QList<LivePlayer> players{
            {3, QStringLiteral("Anna"), QStringLiteral("Abel"), QStringLiteral("TTC Eichental"), std::nullopt},
            {4, QStringLiteral("Bea"), QStringLiteral("Berg"), QString(), 880}};
        // Missing points are written as "0", while an empty club stays an empty field.
        QCOMPARE(playerString(4711, players),
                 QStringLiteral("#-#4711#-#3#-#Anna#-#Abel#-#TTC Eichental#-#0#-#4#-#Bea#-#Berg#-##-#880"));

        // A separator in a name or club would shift every later field: refused, naming the player.
        for (const auto& [field, text] : {std::pair{0, QStringLiteral("An#-#na")}, std::pair{1, QStringLiteral("#*#")},
                                          std::pair{2, QStringLiteral("TTC #-# Nord")}}) {
            // The conditional picks the first name, surname or club of the second player as an
            // lvalue, so each pass tests one field carrying a separator.
            QList<LivePlayer> bad = players;
            (field == 0 ? bad[1].vorname : field == 1 ? bad[1].nachname : bad[1].verein) = text;
            try {
                playerString(4711, bad);
                QFAIL("a separator was sent");
            } catch (const AppError& e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("Der Spieler \"")), qPrintable(e.message()));
                QVERIFY(e.message().contains(QStringLiteral("kann nicht übertragen werden")));
            }
        }
    }

    // beendet outweighs the other flags and gives "3". Otherwise begonnen gives "2" whether
    // planned or not, inPlanung alone gives "1", and no flag gives "0".
    void matchStatuses_data()
    {
        QTest::addColumn<bool>("inPlanung");
        QTest::addColumn<bool>("begonnen");
        QTest::addColumn<bool>("beendet");
        QTest::addColumn<QString>("status");
        QTest::newRow("open") << false << false << false << QStringLiteral("0");
        QTest::newRow("planned") << true << false << false << QStringLiteral("1");
        QTest::newRow("started") << true << true << false << QStringLiteral("2");
        QTest::newRow("started unplanned") << false << true << false << QStringLiteral("2");
        QTest::newRow("finished wins") << true << true << true << QStringLiteral("3");
        QTest::newRow("finished alone") << false << false << true << QStringLiteral("3");
    }
    void matchStatuses()
    {
        QFETCH(bool, inPlanung);
        QFETCH(bool, begonnen);
        QFETCH(bool, beendet);
        QTEST(matchStatus(inPlanung, begonnen, beendet), "status");
    }

    void matchRecord()
    {
        // With no matches only "", the tournament id and the class id are sent.
        QCOMPARE(publishString(4711, 7, {}), QStringLiteral("#-#4711#-#7"));

        // With no start and no finish, the status is "1" and the start field falls back to the
        // planned day, written as a date alone.
        LiveMatch planned = finishedMatch();
        planned.spielstart.reset();
        planned.beendet = planned.begonnen = false;
        planned.loserSide = false;
        const QStringList fields = splitRecord(publishString(1, 2, {planned, finishedMatch()}), kFieldSeparator);
        // The three header items are followed by 20 fields per match, so the second match starts
        // at index 23.
        QCOMPARE(fields.size(), 3 + 2 * 20);
        QCOMPARE(fields.at(3 + 1), QStringLiteral("0"));           // loser flag
        QCOMPARE(fields.at(3 + 8), QStringLiteral("1"));           // status
        QCOMPARE(fields.at(3 + 18), QStringLiteral("12.12.2026")); // no start: the planned day
        QCOMPARE(fields.at(23 + 18), QStringLiteral("12.12.2026 09:05:30"));

        LiveMatch bad = finishedMatch();
        // A separator in a player name aborts the whole record, and the error names the match by
        // spielnummer 5.
        bad.spieler2 = QStringLiteral("Sieger Spiel #-#3");
        try {
            publishString(1, 2, {bad});
            QFAIL("a separator was sent");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Das Spiel 5 ")), qPrintable(e.message()));
        }
    }
};

// Runs the tests with a QCoreApplication, without a GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLiveRecords)
#include "test_liverecords.moc"
