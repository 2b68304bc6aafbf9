// The live link dialog's pages "Spieler-Anmeldungen" and "Daten
// veröffentlichen" offscreen, on a real SQLite tournament database and against
// the fake service on 127.0.0.1: the registration rows and the take-over with
// its questions; the publish rows, the three calls with their exact records,
// the steps of the progress panel and every failure stopping where it happened.
#include "data/sql.h"
#include "fakeliveservice.h"
#include "live/tcourtcastform.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace bw;
using namespace bw::test;

// Registers Answer with Qt's meta-type system so that QTest data columns (addColumn<Answer>,
// QFETCH) can carry it through QVariant; the data-driven slots that take an answer, a first answer
// or a description depend on this.
Q_DECLARE_METATYPE(bw::test::FakeLiveService::Answer)

namespace {

using Answer = FakeLiveService::Answer;

// The local tournament id: every inserted row uses it, and it reaches the form as aktuelleTID
// through Desk::tid.
constexpr int kTid = 1;
// The exact text Desk expects after the login click, with "\r" between its lines, so the
// prompter's comparison has to match it character for character.
const QString kLoggedIn = QStringLiteral("Sie sind jetzt am Server angemeldet !\r\rBitte kontrollieren sie zunächst "
                                         "die Zuweisung\rdes Turniers zu einem Courtcast-Turnier!");
// The CheckLogIn reply scripted in Desk, with "#*#" between its fields; it carries 4711, the same
// online tournament id stored in Turnierdaten.LiveID.
const QString kLogin = QStringLiteral("#*#17#*#4711#*#Stadtmeisterschaft#*#12.12.2026");
// A GetKlassen reply with two online classes and "#-#" between the fields; publishNewClass checks
// that onlineKlassenAnzahl becomes 2 once it has been fetched again.
const QString kClasses = QStringLiteral("#-#7#-#0#-#Herren A#-#12#-##-#8#-#1#-#Doppel#-#1#-#");
// The information shown when a publish is cancelled, whether at a question, at the creation
// warning or by the panel's "Abbrechen".
const QString kCancelled = QStringLiteral("Der Vorgang wurde abgebrochen.");
const QString kPublished = QStringLiteral("Die Statistiken wurden erfolgreich veröffentlicht!");
// The warning expected before a publish of any class without an online class (LiveKlassenID NULL
// or 0). Yes goes on to create the class, and Cancel sends nothing.
const QString kCreate = QStringLiteral("Soll für diese Klasse eine NEUE Online-Klasse erstellt werden?");

// One registration as the service sends it (14 fields, each followed by "#-#").
QString registration(const QString& vorname, const QString& nachname, const QString& id, const QString& classes,
                     const QString& geb = s("30.06.2001"), const QString& verein = s("TSV Neu"))
{
    // The order of the fields is the one the page reads. The classes field holds comma-separated
    // online class ids (for example "7,99"), and an empty one gives an update without classes.
    // join puts "#-#" only between fields, so one more is appended: the fields "a" and "b" give
    // "a#-#b#-#".
    const QStringList fields{vorname, nachname, s("neu@example.org"), verein, id, geb, s("Kreis"), s("Bezirk"),
                             s("Land"), s("DE"), classes, s("m"), s("C"), s("1620")};
    return fields.join(s("#-#")) + s("#-#");
}

// Tooltips may be HTML. Rendering one in a QTextDocument and taking its plain text compares what
// the user reads, whatever markup the form uses.
QString shownText(const QString& toolTip)
{
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// A tournament assigned to online tournament 4711 with three classes (Herren A
// mapped to online class 7), two players entered in Herren A, one of them
// registered online (55), and a logged-in dialog.
struct Desk {
    // A member, so each Desk builds its own SQLite database and drops it with the Desk.
    TestDatabase tdb{Backend::SQLite};
    // Records every prompt the form shows and answers it. Each step arms it with
    // expect/expectPrefix/expectLoss and then calls verify.
    FakePrompter prompter;
    FakeLiveService service;
    // Passed as settingsFolder so that whatever the form stores goes into a directory
    // QTemporaryDir removes when the Desk ends.
    QTemporaryDir settings;
    int tid = kTid;
    int liveLoginID = 0;
    // Passed to the form by address, so the form can write back the player it wrote last; takeOver
    // reads it as 3.
    int aktuelleSID = 0;
    QString url;
    // Declared last and created in the constructor body, after the service is listening and url is
    // known.
    std::unique_ptr<TCourtcastForm> form;

    Desk()
    {
        // The service has to be listening before its baseUrl is read into url, which the form
        // receives as liveServiceURL.
        QVERIFY(service.start());
        url = service.baseUrl();
        const QSqlDatabase db = tdb.db();
        // LiveID 4711 assigns the tournament to an online tournament. It leads every record the
        // publish calls send ("#-#4711…"), and GetAnmeldung is asked with TurnierID 4711.
        insertRow(db, s("Turnierdaten"), {{s("TID"), kTid}, {s("LiveID"), 4711}});
        // The system value decides the caption suffix: 0 shows "(Einzel)" and 1 shows "(Doppel)"
        // in publishRows. LiveKlassenID is the mapping to an online class.
        const auto addClass = [&](int kid, const char* name, int system, const QVariant& live) {
            insertRow(db, s("Turnierklassen"),
                      {{s("KID"), kid}, {s("TID"), kTid}, {s("kbezeichnung"), s(name)}, {s("system"), system},
                       {s("LiveKlassenID"), live}, {s("mann"), 1}, {s("saetze"), 3}, {s("altersklasseID"), s("Offen")},
                       {s("atag"), QDate(2026, 12, 12)}, {s("uhrzeit"), QDateTime(QDate(2026, 12, 12), QTime(10, 30))}});
        };
        // Herren A is mapped to online class 7. Damen (NULL) and Doppel (0) both count as
        // unmapped: their publish rows carry Tag 0 and a red style, and publishing them asks
        // kCreate first.
        addClass(1, "Herren A", 0, 7);
        addClass(2, "Damen", 0, QVariant());
        addClass(3, "Doppel", 1, 0);
        // Each player is also entered into class 1 (Herren A) through Spieler_im_turnier, with
        // nummer set equal to SID.
        const auto addPlayer = [&](int sid, const char* nachname, const char* vorname, const QVariant& live) {
            insertRow(db, s("Spielerdaten"), {{s("TID"), kTid}, {s("SID"), sid}, {s("nachname"), s(nachname)},
                                              {s("vorname"), s(vorname)}, {s("verein"), s("TTC Alt")},
                                              {s("LiveSpielerID"), live}, {s("nummer"), sid}});
            insertRow(db, s("Spieler_im_turnier"), {{s("TID"), kTid}, {s("KID"), 1}, {s("SID"), sid}});
        };
        // Brenner has no online id and is sent as 0 in PlayerString. Kowalski's 55 makes the
        // registration with id 55 an "(Update)".
        addPlayer(5, "Brenner", "Jana", QVariant());
        addPlayer(3, "Kowalski", "Piet", 55);

        // The database is handed over as a lambda, so the form asks for the connection each time
        // it needs one instead of holding a copy made here.
        form = std::make_unique<TCourtcastForm>(nullptr, CourtcastLinks{.prompter = prompter,
                                                                         .database = [this] { return tdb.db(); },
                                                                         .aktuelleTID = tid,
                                                                         .liveLoginID = liveLoginID,
                                                                         .liveServiceURL = url,
                                                                         .settingsFolder = settings.path(),
                                                                         .aktuelleSID = &aktuelleSID});
        form->show();
        // Logs in the way a user would: CheckLogIn is answered with kLogin and the confirmation
        // must appear. clearRecords then empties the service's records, so each test's
        // operations() starts after the login.
        service.script(s("CheckLogIn"), Answer::reply(kLogin));
        prompter.expect(PromptKind::Information, kLoggedIn);
        click(form->LogInButton);
        QVERIFY(prompter.verify());
        service.clearRecords();
    }
    ~Desk()
    {
        // The form is destroyed first, so any call it still has open ends before the service's
        // problem list is read.
        form.reset();
        // Fails the test with every problem the fake service noted, one per line, such as a call
        // it could not match to a script.
        QVERIFY2(service.problems().isEmpty(), qPrintable(service.problems().join(QLatin1Char('\n'))));
    }
    QSqlDatabase db() const { return tdb.db(); }

    // Finds a dynamically built row widget by object name, prefix plus number: "SpielerLabel_" and
    // 2 give "SpielerLabel_2". It returns null when no such child exists, which is how
    // registrationRows sees a row removed.
    template <typename T>
    T* row(const char* prefix, int n)
    {
        return form->findChild<T*>(QLatin1String(prefix) + QString::number(n));
    }
    QLabel* label(const char* prefix, int n) { return row<QLabel>(prefix, n); }
    TuiCheckbox* box(int i) { return row<TuiCheckbox>("AnmeldeCheckbox_", i); }

    // The fetch button belongs to the registrations page, so that page is selected before the
    // scripted reply and the click.
    void fetch(const QString& reply)
    {
        form->PageControl1->setCurrentIndex(TCourtcastForm::AnmeldungPage);
        service.script(s("GetAnmeldung"), Answer::reply(reply));
        click(form->GetAnmeldungButton);
    }

    // "Veröffentlichen" of a class without an online class, the creation
    // confirmed, the service making online class `id` and taking every call;
    // the online classes are fetched again as `online`.
    void publishCreating(TuiButton* button, const QString& id, const QString& online)
    {
        // Scripted in call order. The SetKlasse reply is the new online class's id, and the
        // trailing GetKlassen reply is the list the form reloads after a creation.
        service.script(s("SetKlasse"), Answer::reply(id));
        service.script(s("SetLokalPlayer"), Answer::reply(s("okay")));
        service.script(s("ResultPublish"), Answer::reply(s("okay")));
        service.script(s("GetKlassen"), Answer::reply(online));
        prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        prompter.expect(PromptKind::Information, kPublished);
        click(button);
    }
};

// The registrations of the page tests: a new player for Herren A, an update
// of player 55 without classes, and a player for an unmapped online class.
QString threeRegistrations()
{
    // The leading "#-#" opens the reply. The third registration names 7 and the unmapped 99, which
    // gives its row the red "Turnierklassen-Abgleich überprüfen!" and a disabled box.
    return s("#-#") + registration(s("Seán"), s("O'Brien"), s("101"), s("7")) +
           registration(s("Piet"), s("Kowalski"), s("55"), QString()) +
           registration(s("Lea"), s("Unbekannt"), s("102"), s("7,99"));
}

// A match row of class 1.
void addMatch(const QSqlDatabase& db, int nr, int phase, const QVariant& parent1, const QVariant& parent2,
              const QVariantMap& more = {})
{
    // Defaults for a match in class 1 between SID 3 and SID 5. Entries in `more` replace these,
    // because QVariantMap::insert overwrites an existing key: {SID1: -1, spieler1: "Sieger Spiel
    // 1"} gives the placeholder side of match 3.
    QVariantMap values{{s("KID"), 1}, {s("TID"), kTid}, {s("spielnummer"), nr}, {s("phase"), phase},
                       {s("gruppe"), -1}, {s("SID1"), 3}, {s("spieler1"), s("Kowalski, Piet")}, {s("SID2"), 5},
                       {s("spieler2"), s("Brenner, Jana")}, {s("parentspiel1"), parent1}, {s("parentspiel2"), parent2},
                       {s("parentsieger1"), 1}, {s("parentsieger2"), 1}, {s("ergebnis"), s("0:0")},
                       {s("spielstart"), QVariant()}, {s("geplanter_tag"), QDate(2026, 12, 12)}};
    // All nine set columns start NULL, so only the sets a caller names carry a score and the rest
    // go out as empty fields.
    for (int i = 1; i <= 9; ++i)
        values.insert(s("satz%1").arg(i), QVariant());
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        values.insert(it.key(), it.value());
    insertRow(db, s("Spielplan"), values);
}

} // namespace

class TestLivePages : public QObject {
    Q_OBJECT

private slots:
    void registrationRows()
    {
        Desk desk;
        TCourtcastForm& form = *desk.form;
        desk.fetch(threeRegistrations());
        // A single GetAnmeldung call, asked with the online tournament id and the fixed Code field
        // value the test expects.
        QCOMPARE(desk.service.operations(), QStringList{s("GetAnmeldung")});
        QCOMPARE(desk.service.calls().first().value(s("TurnierID")), s("4711"));
        QCOMPARE(desk.service.calls().first().value(s("Code")), s("quimbex"));
        QCOMPARE(form.anmeldungAnzahl, 3);
        QVERIFY(form.GetAnmeldungButton->isEnabled() && form.AnmeldungSetButton->isEnabled());

        // The name shows as "Nachname, Vorname", and the tooltip adds club and district.
        QCOMPARE(desk.label("SpielerLabel_", 1)->text(), s("O'Brien, Seán"));
        QCOMPARE(shownText(desk.label("SpielerLabel_", 1)->toolTip()), s("O'Brien, Seán (TSV Neu, Kreis)"));
        // Online class 7 resolves to the local Herren A, which has system 0 and so is shown with
        // "(Ez)".
        QCOMPARE(desk.label("AnmeldeKlassenLabel_", 1)->text(), s("Herren A (Ez)"));
        QCOMPARE(desk.box(1)->Caption(), s("Neuanmeldung"));
        QVERIFY(desk.box(1)->Checked() && desk.box(1)->isEnabled());
        // Player 55 is in the tournament already.
        QCOMPARE(desk.box(2)->Caption(), s("(Update)"));
        QVERIFY(desk.box(2)->Checked() && desk.box(2)->isEnabled());
        QCOMPARE(desk.label("AnmeldeKlassenLabel_", 2)->text(), QString());
        // An online class no local class is mapped to: unticked and disabled.
        QCOMPARE(desk.label("AnmeldeKlassenLabel_", 3)->text(), s("Turnierklassen-Abgleich überprüfen!"));
        QVERIFY(desk.label("AnmeldeKlassenLabel_", 3)->styleSheet().contains(s("red")));
        QVERIFY(!desk.box(3)->Checked() && !desk.box(3)->isEnabled());
        // Rows are 18 pixels apart with an offset of 13, so the third row's top is 18*3-13 = 41.
        // After filtering, row 3 keeps its object number but moves to slot 2, at 23.
        QCOMPARE(desk.box(3)->geometry().top(), 18 * 3 - 13);

        // "Nur Neuanmeldungen": the update has no row and the rows close up;
        // unticking brings it back, all without asking the service again.
        click(form.NurNeuBox);
        QVERIFY(!desk.box(2) && !desk.label("SpielerLabel_", 2) && !desk.label("AnmeldeKlassenLabel_", 2));
        QCOMPARE(desk.box(3)->geometry().top(), 18 * 2 - 13);
        QCOMPARE(desk.label("SpielerLabel_", 3)->geometry().top(), 18 * 2 - 13);
        click(form.NurNeuBox);
        QVERIFY(desk.box(2));
        QCOMPARE(desk.box(3)->geometry().top(), 18 * 3 - 13);
        // Toggling the filter rebuilt the rows from what was already fetched, because the service
        // still saw only the one call.
        QCOMPARE(desk.service.calls().size(), 1);
    }

    void registrationReplies_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("noneLabel");
        // Only a reply of "0" shows NoAnmeldungLab. A text reply, a reply whose fields do not add
        // up to whole registrations, and an HTTP error each give only a message.
        QTest::newRow("none") << Answer::reply(s("0")) << int(PromptKind::Error) << s("Es liegen keine Anmeldungen vor")
                              << true;
        QTest::newRow("error text") << Answer::reply(s("Turnier unbekannt")) << int(PromptKind::Error)
                                    << s("Achtung es trat folgender Fehler auf :\rTurnier unbekannt") << false;
        QTest::newRow("wrong count") << Answer::reply(s("#-#a#-#b")) << int(PromptKind::Information)
                                     << s("Die Anmeldungen konnten nicht korrekt abgefragt werden. (2)") << false;
        QTest::newRow("HTTP 500") << Answer::http500() << int(PromptKind::Error)
                                  << s("Der Courtcast-Dienst antwortete mit dem HTTP-Status 500.") << false;
    }
    // Every failed fetch leaves the page usable: its message, the buttons back.
    void registrationReplies()
    {
        QFETCH(Answer, answer);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, noneLabel);
        Desk desk;
        desk.form->PageControl1->setCurrentIndex(TCourtcastForm::AnmeldungPage);
        desk.service.script(s("GetAnmeldung"), answer);
        // An empty prefix accepts any text of that kind. The text is checked with endsWith
        // afterwards, because the shown message may have a lead-in before the part under test.
        desk.prompter.expectPrefix(PromptKind(kind), QString());
        click(desk.form->GetAnmeldungButton);
        QVERIFY(desk.prompter.verify());
        const QString text = desk.prompter.shown().last().text;
        QVERIFY2(text.endsWith(message), qPrintable(text));
        QCOMPARE(desk.form->NoAnmeldungLab->isVisible(), noneLabel);
        // No rows are kept from a failed fetch, so the count is 0 in every case.
        QCOMPARE(desk.form->anmeldungAnzahl, 0);
        QVERIFY(desk.form->GetAnmeldungButton->isEnabled() && desk.form->AnmeldungSetButton->isEnabled());
        QVERIFY(desk.form->isEnabled());
    }

    void takeOver()
    {
        Desk desk;
        TCourtcastForm& form = *desk.form;
        desk.fetch(threeRegistrations());
        // A snapshot of all tables to prove that the cancelled take-over wrote nothing.
        const QStringList before = dumpTables(desk.db());

        // Cancel: nothing written, the rows built anew, 0 reported.
        desk.prompter.expectLoss(PromptKind::Question, s("Wollen sie jetzt die 2 Anmeldungen aufnehmen/aktualisieren?"),
                             PromptAnswer::Cancel);
        // Three rows were fetched, but the third is unticked and disabled, so the question counts
        // 2. Cancel still reports 0 processed.
        desk.prompter.expect(PromptKind::Information, s("Es wurden 0 Anmeldungen bearbeitet!"));
        click(form.AnmeldungSetButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(dumpTables(desk.db()), before);
        // The rows are rebuilt after the cancel, so row 1 exists again for the clicks below.
        QVERIFY(desk.box(1));

        // Nothing ticked.
        click(desk.box(1));
        click(desk.box(2));
        desk.prompter.expect(PromptKind::Information, s("Es wurden keine Anmeldungen ausgewählt!"));
        click(form.AnmeldungSetButton);
        QVERIFY(desk.prompter.verify());
        click(desk.box(1));
        click(desk.box(2));

        desk.prompter.expectLoss(PromptKind::Question, s("Wollen sie jetzt die 2 Anmeldungen aufnehmen/aktualisieren?"),
                             PromptAnswer::Yes);
        desk.prompter.expect(PromptKind::Information, s("Es wurden 2 Anmeldungen bearbeitet!"));
        click(form.AnmeldungSetButton);
        QVERIFY(desk.prompter.verify());
        // Kowalski (55) is updated to the registered club and birth date. O'Brien becomes the new
        // SID 6, with nummer 6 and online id 101. Brenner has no registration and keeps her stored
        // values.
        QCOMPARE(queryRows(desk.db(), s("SELECT SID, nachname, vorname, verein, nummer, LiveSpielerID, mann, geb "
                                   "FROM Spielerdaten ORDER BY SID")),
                 (QStringList{s("3|Kowalski|Piet|TSV Neu|3|55|1|2001-06-30 00:00:00"),
                              s("5|Brenner|Jana|TTC Alt|5|NULL|0|2026-05-01 10:00:00"),
                              s("6|O'Brien|Seán|TSV Neu|6|101|1|2001-06-30 00:00:00")}));
        // Online class 7 maps to KID 1, so SID 6 is entered into class 1. Kowalski's update names
        // no classes and stays entered once.
        QCOMPARE(queryRows(desk.db(), s("SELECT SID, KID FROM Spieler_im_turnier ORDER BY SID, KID")),
                 (QStringList{s("3|1"), s("5|1"), s("6|1")}));
        QCOMPARE(desk.aktuelleSID, 3); // the player written last
        // The rows show what is stored now.
        QCOMPARE(desk.box(1)->Caption(), s("(Update)"));
        // The take-over writes only to the database: the single call is still the fetch.
        QCOMPARE(desk.service.calls().size(), 1);
    }

    void namesake_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("players");
        QTest::addColumn<int>("written");
        // Yes overwrites player 5 with online id 101 and the registered spelling, No adds a second
        // player as SID 6, and Ignore writes nothing, so the count is 0.
        QTest::newRow("Yes: that player") << int(PromptAnswer::Yes)
                                          << QStringList{s("3|55|Kowalski"), s("5|101|brenner")} << 1;
        QTest::newRow("No: a second player")
            << int(PromptAnswer::No) << QStringList{s("3|55|Kowalski"), s("5|NULL|Brenner"), s("6|101|brenner")} << 1;
        QTest::newRow("Ignore: nothing") << int(PromptAnswer::Ignore)
                                         << QStringList{s("3|55|Kowalski"), s("5|NULL|Brenner")} << 0;
    }
    void namesake()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, players);
        QFETCH(int, written);
        Desk desk;
        // A stored birth date, so the question can show "02.01.1980" beside the empty one from the
        // registration.
        execute(desk.db(), s("UPDATE Spielerdaten SET geb='1980-01-02 00:00:00' WHERE SID=5"));
        // The registered name differs from the stored one only in case, and the expected question
        // shows the player still being found as already stored.
        desk.fetch(s("#-#") + registration(s("JANA"), s("brenner"), s("101"), s("7"), s("kein Datum")));
        desk.prompter.expectLoss(PromptKind::Question, s("Wollen sie jetzt die 1 Anmeldungen aufnehmen/aktualisieren?"),
                             PromptAnswer::Yes);
        desk.prompter.expectLoss(PromptKind::Question,
                             s("Folgender Spieler wurde bereits im Datenbestand gefunden:\rbrenner, JANA\r\r"
                               "Online-Anmeldung:\rVerein: TSV Neu\rGeburtsdatum: \r\rDatenbestand:\rVerein: TTC Alt\r"
                               "Geburtsdatum: 02.01.1980\r\rSoll der Spieler im Datenbestand überschrieben werden?\r"
                               "(Ignorieren = Anmeldedaten werden nicht verarbeitet)"),
                             PromptAnswer(answer));
        desk.prompter.expect(PromptKind::Information, s("Es wurden %1 Anmeldungen bearbeitet!").arg(written));
        click(desk.form->AnmeldungSetButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(queryRows(desk.db(), s("SELECT SID, LiveSpielerID, nachname FROM Spielerdaten ORDER BY SID")), players);
        if (written == 1) {
            // Without a birth date the player's is Null; the class entered already
            // is not entered twice.
            QVERIFY(scalar(desk.db(), s("SELECT geb FROM Spielerdaten WHERE LiveSpielerID=101")).isNull());
            QCOMPARE(queryRows(desk.db(), s("SELECT e.KID FROM Spieler_im_turnier e JOIN Spielerdaten p ON p.SID=e.SID "
                                       "WHERE p.LiveSpielerID=101 ORDER BY e.KID")),
                     QStringList{s("1")});
        }
    }

    // The publish page builds one row per class of the tournament, three here.
    void publishRows()
    {
        Desk desk;
        TCourtcastForm& form = *desk.form;
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        QCOMPARE(form.statistikAnzahl, 3);
        // The rows come in caption order (Damen, Doppel, Herren A), not in KID order. The label's
        // Tag holds the online class id, 0 for both NULL and 0, and the button's Tag holds the
        // KID.
        const QStringList captions{s("Damen (Einzel)"), s("Doppel (Doppel)"), s("Herren A (Einzel)")};
        const QList<int> kids{2, 3, 1};
        const QList<int> tags{0, 0, 7};
        for (int n = 1; n <= 3; ++n) {
            QLabel* label = desk.label("StatistikLabel_", n);
            auto* button = desk.row<TuiButton>("StatistikButton_", n);
            QCOMPARE(label->text(), captions[n - 1]);
            QCOMPARE(label->property("Tag").toInt(), tags[n - 1]);
            QCOMPARE(label->styleSheet().contains(s("red")), tags[n - 1] == 0);
            QCOMPARE(shownText(label->toolTip()),
                     tags[n - 1] == 0 ? s("Dieser Klasse wurde noch keine Online-Klasse zugeordnet!") : QString());
            QCOMPARE(button->Caption(), s("Veröffentlichen"));
            QCOMPARE(button->property("Tag").toInt(), kids[n - 1]);
            // The buttons sit 25 pixels apart: row 1 at top 5, row 3 at top 55.
            QCOMPARE(button->geometry(), QRect(350, 25 * n - 20, 130, 22));
        }
        QVERIFY(!form.StatistikPanel->isVisible());
        // Rebuilt at each visit: the rows follow what is stored.
        execute(desk.db(), s("UPDATE Turnierklassen SET LiveKlassenID=12 WHERE KID=2"));
        form.PageControl1->setCurrentIndex(TCourtcastForm::UserPage);
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        QCOMPARE(form.statistikAnzahl, 3);
        QCOMPARE(desk.label("StatistikLabel_", 1)->property("Tag").toInt(), 12);
        QVERIFY(!desk.label("StatistikLabel_", 1)->styleSheet().contains(s("red")));
    }

    // A mapped class: the three calls in order with their exact records, the
    // panel's steps while each waits, the panel hidden at the end.
    void publishMappedClass()
    {
        Desk desk;
        TCourtcastForm& form = *desk.form;
        // A group setting for class 1 with only phase 1 set.
        insertRow(desk.db(), s("Gruppeneinstellungen"), {{s("KID"), 1}, {s("phase1"), 1}, {s("phase2"), QVariant()},
                                                         {s("phase3"), QVariant()}});
        // Match 3 is inserted first and has parents 1 and 2, with SID1 -1 as a placeholder for the
        // winner of match 1. The PublishString still lists it last, so matches go out by
        // spielnummer.
        addMatch(desk.db(), 3, 1, 1, 2, {{s("SID1"), -1}, {s("spieler1"), s("Sieger Spiel 1")}});
        // Match 1 is finished with sets 5, -9 and 7, a result of 2:1 and a start time. Match 2 is
        // only begun and planned.
        addMatch(desk.db(), 1, 1, -1, -1, {{s("beendet"), 1}, {s("satz1"), 5}, {s("satz2"), -9}, {s("satz3"), 7},
                                          {s("ergebnis"), s("2:1")},
                                          {s("spielstart"), QDateTime(QDate(2026, 12, 12), QTime(11, 5))}});
        addMatch(desk.db(), 2, 1, -1, -1, {{s("begonnen"), 1}, {s("in_planung"), 1}});
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);

        QStringList steps;
        // Samples the panel's step text at the moment each call reaches the service, or "hidden"
        // if the panel is not showing, so the step is observed while that call waits.
        desk.service.onCall = [&](const FakeLiveService::Call&) {
            steps << (form.StatistikPanel->isVisible() ? form.StatistikPublishLabel->text() : s("hidden"));
        };
        desk.service.script(s("SetKlasse"), Answer::reply(s("okay")));
        desk.service.script(s("SetLokalPlayer"), Answer::reply(s("okay")));
        desk.service.script(s("ResultPublish"), Answer::reply(s("okay")));
        desk.prompter.expect(PromptKind::Question,
                             s("Sollen die Ergebnisse von Herren A (Einzel) jetzt veröffentlicht werden?"),
                             PromptAnswer::Yes);
        desk.prompter.expect(PromptKind::Information, kPublished);
        click(desk.row<TuiButton>("StatistikButton_", 3));
        QVERIFY(desk.prompter.verify());

        QCOMPARE(desk.service.operations(), (QStringList{s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish")}));
        // The service description is fetched once for all three calls of a publish.
        QCOMPARE(desk.service.descriptionFetches(), 1);
        // The class record carries the tournament, online class 7, the name and system, three
        // sets, the age class, the date as dd.MM.yyyy and the time with seconds.
        QCOMPARE(desk.service.calls().at(0).value(s("KlassenString")),
                 s("#-#4711#-#7#-#Herren A#-#0#-#Wahr#-#Falsch#-#3#-#Offen#-#12.12.2026#-#12.12.2026 10:30:00"
                   "#-#1#-##-#"));
        // Players follow in SID order (3, then 5), each with first name, last name, club and
        // online id. Brenner's NULL online id goes out as 0.
        QCOMPARE(desk.service.calls().at(1).value(s("PlayerString")),
                 s("#-#4711#-#3#-#Piet#-#Kowalski#-#TTC Alt#-#55#-#5#-#Jana#-#Brenner#-#TTC Alt#-#0"));
        // Matches 1, 2 and 3 in that order. Set scores keep their sign, and unplayed sets are
        // empty fields. spielstart goes out as date and time when set, and otherwise geplanter_tag
        // alone goes out as a date.
        QCOMPARE(desk.service.calls().at(2).value(s("PublishString")),
                 s("#-#4711#-#7"
                   "#-#1#-#0#-#1#-#1#-#3#-#Kowalski, Piet#-#5#-#Brenner, Jana#-#3#-#5#-#-9#-#7#-##-##-##-##-##-#"
                   "#-#12.12.2026 11:05:00#-#2:1"
                   "#-#1#-#0#-#1#-#2#-#3#-#Kowalski, Piet#-#5#-#Brenner, Jana#-#2#-##-##-##-##-##-##-##-##-#"
                   "#-#12.12.2026#-#0:0"
                   "#-#1#-#0#-#2#-#3#-#-1#-#Sieger Spiel 1#-#5#-#Brenner, Jana#-#0#-##-##-##-##-##-##-##-##-#"
                   "#-#12.12.2026#-#0:0"));
        QCOMPARE(steps, (QStringList{s("Aktueller Schritt: Turnierklassen-Update"),
                                     s("Aktueller Schritt: Spielerdaten übertragen"),
                                     s("Aktueller Schritt: Statistiken veröffentlichen")}));
        QVERIFY(!form.StatistikPanel->isVisible());
        // A publish of a mapped class ends with the bar full at 4. A publish that creates a class
        // runs to 6, as publishNewClass shows.
        QCOMPARE(form.ProgressBar1->maximum(), 4);
        QCOMPARE(form.ProgressBar1->value(), 4);
        QVERIFY(form.isEnabled());

        // Cancel sends nothing.
        desk.service.clearRecords();
        desk.prompter.expect(PromptKind::Question,
                             s("Sollen die Ergebnisse von Herren A (Einzel) jetzt veröffentlicht werden?"),
                             PromptAnswer::Cancel);
        desk.prompter.expect(PromptKind::Information, kCancelled);
        click(desk.row<TuiButton>("StatistikButton_", 3));
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.service.calls().size(), 0);
        QCOMPARE(desk.service.descriptionFetches(), 0);
    }

    // An unmapped class: the online class is created once, stored at once and
    // kept when a later call fails; the next publish updates it.
    void publishNewClass()
    {
        Desk desk;
        TCourtcastForm& form = *desk.form;
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        QStringList steps;
        desk.service.onCall = [&](const FakeLiveService::Call&) {
            steps << (form.StatistikPanel->isVisible() ? form.StatistikPublishLabel->text() : s("hidden"));
        };
        // "31" is taken as the new online class's id. The refusal at ResultPublish then tests that
        // the id survives a later failure.
        desk.service.script(s("SetKlasse"), Answer::reply(s("31")));
        desk.service.script(s("SetLokalPlayer"), Answer::reply(s("okay")));
        desk.service.script(s("ResultPublish"), Answer::reply(s("Klasse gesperrt")));
        desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        desk.prompter.expect(PromptKind::Error, s("Klasse gesperrt"));
        click(desk.row<TuiButton>("StatistikButton_", 1)); // Damen
        QVERIFY(desk.prompter.verify());
        // section 1 to 3 skips the empty field before the leading separator, so the record shows
        // online class 0 (still new) and the name Damen.
        QCOMPARE(desk.service.calls().at(0).value(s("KlassenString")).section(s("#-#"), 1, 3),
                 s("4711#-#0#-#Damen"));
        // A class with no players and no matches.
        QCOMPARE(desk.service.calls().at(1).value(s("PlayerString")), s("#-#4711"));
        QCOMPARE(desk.service.calls().at(2).value(s("PublishString")), s("#-#4711#-#31"));
        // The id from SetKlasse is stored and shown even though ResultPublish was refused.
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=2")).toInt(), 31);
        QCOMPARE(desk.label("StatistikLabel_", 1)->property("Tag").toInt(), 31);
        QVERIFY(!desk.label("StatistikLabel_", 1)->styleSheet().contains(s("red")));
        QVERIFY(!form.StatistikPanel->isVisible());
        QCOMPARE(steps.first(), s("Aktueller Schritt: Turnierklassen-Update"));
        QCOMPARE(form.ProgressBar1->maximum(), 6);

        // Again: an update of online class 31, no second class.
        desk.service.clearRecords();
        desk.service.script(s("SetKlasse"), Answer::reply(s("okay")));
        desk.service.script(s("SetLokalPlayer"), Answer::reply(s("okay")));
        desk.service.script(s("ResultPublish"), Answer::reply(s("okay")));
        desk.prompter.expect(PromptKind::Question,
                             s("Sollen die Ergebnisse von Damen (Einzel) jetzt veröffentlicht werden?"),
                             PromptAnswer::Yes);
        desk.prompter.expect(PromptKind::Information, kPublished);
        click(desk.row<TuiButton>("StatistikButton_", 1));
        QVERIFY(desk.prompter.verify());
        // The second publish asks no creation question and sends online class 31, so the stored id
        // is reused.
        QCOMPARE(desk.service.calls().at(0).value(s("KlassenString")).section(s("#-#"), 1, 2), s("4711#-#31"));

        // A new class published through: the online classes are fetched again.
        desk.service.clearRecords();
        steps.clear();
        // Doppel's LiveKlassenID of 0 counts as unmapped, so this publish goes through kCreate as
        // well.
        desk.publishCreating(desk.row<TuiButton>("StatistikButton_", 2), s("32"), kClasses); // Doppel
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.service.operations(),
                 (QStringList{s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish"), s("GetKlassen")}));
        // After a creation the online classes are fetched again as an extra step, and
        // onlineKlassenAnzahl follows kClasses.
        QCOMPARE(steps.last(), s("Aktueller Schritt: Klassen aktualisieren"));
        QCOMPARE(form.onlineKlassenAnzahl, 2);
        QCOMPARE(form.ProgressBar1->value(), 6);
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=3")).toInt(), 32);

        // Cancel the creation: nothing sent.
        desk.service.clearRecords();
        // Unmapped again and the page revisited, so the rebuilt row shows no online class before
        // the cancelled creation.
        execute(desk.db(), s("UPDATE Turnierklassen SET LiveKlassenID=NULL WHERE KID=3"));
        form.PageControl1->setCurrentIndex(TCourtcastForm::UserPage);
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Cancel);
        desk.prompter.expect(PromptKind::Information, kCancelled);
        click(desk.row<TuiButton>("StatistikButton_", 2));
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.service.calls().size(), 0);
    }

    // A publish on a bad network: a connection closed without a reply, a reply
    // dripping past the deadline, "Abbrechen" on the panel. Each call arrives
    // once, the publish stops there, and no online class is stored that no
    // reply named.
    void publishOnABadNetwork_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        const QString closed = s("hat die Verbindung ohne Antwort geschlossen. Ob die Daten angekommen sind, ist nicht "
                                 "bekannt; bitte prüfen Sie es vor einem neuen Versuch.");
        // Row 1 is Damen (KID 2, no online class) and row 3 is Herren A (KID 1, mapped to 7). Each
        // list scripts the calls up to the failing one. Only a SetKlasse reply names a new id, so
        // just the last row stores 31.
        QTest::newRow("new class, closed") << 1 << QList<Answer>{Answer::close()} << false << closed << 0;
        QTest::newRow("players, closed") << 3 << QList<Answer>{Answer::reply(s("okay")), Answer::close()} << false
                                         << closed << 7;
        QTest::newRow("new class, dripping") << 1 << QList<Answer>{Answer::drip(s("31"), 50)} << false
                                             << s("kam nicht innerhalb von 1,2 Sekunden vollständig an.") << 0;
        QTest::newRow("new class, cancelled") << 1 << QList<Answer>{Answer::drip(s("31"), 50)} << true
                                              << s("Der Vorgang wurde abgebrochen.") << 0;
        QTest::newRow("results, closed")
            << 3 << QList<Answer>{Answer::reply(s("okay")), Answer::reply(s("okay")), Answer::close()} << false
            << closed << 7;
        QTest::newRow("players cancelled after a new class")
            << 1 << QList<Answer>{Answer::reply(s("31")), Answer::drip(s("okay"), 50)} << true
            << s("Der Vorgang wurde abgebrochen.") << 31;
        QTest::newRow("results, cancelled")
            << 3 << QList<Answer>{Answer::reply(s("okay")), Answer::reply(s("okay")), Answer::drip(s("okay"), 50)}
            << true << s("Der Vorgang wurde abgebrochen.") << 7;
    }
    void publishOnABadNetwork()
    {
        QFETCH(int, row);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        QFETCH(int, stored);
        Desk desk;
        TCourtcastForm& form = *desk.form;
        // Only a dripping answer is to run out of time; the description before
        // the call comes in its own time, also on a loaded machine.
        const bool dripping = answers.last().kind == Answer::Kind::Drip;
        form.limits.deadline = std::chrono::milliseconds(dripping && !cancel ? 1200 : 30000);
        form.limits.descriptionDeadline = std::chrono::milliseconds(30000);
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        const QStringList operations{s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish")};
        for (int i = 0; i < answers.size(); ++i)
            desk.service.script(operations[i], answers[i]);
        bool cancelUsable = false;
        if (cancel)
            desk.service.onCall = [&](const FakeLiveService::Call& call) {
                if (call.operation == operations[answers.size() - 1])
                    QTimer::singleShot(50, &form, [&] {
                        // One "Abbrechen": the panel's, not the one below the pages.
                        cancelUsable = form.AbbrechenButton->isVisible() && form.AbbrechenButton->isEnabled() &&
                                       !form.WartePanel->isVisible();
                        click(form.AbbrechenButton);
                    });
            };
        // An unmapped class starts with the creation warning and a mapped one with the publish
        // question.
        if (row == 1)
            desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        else
            desk.prompter.expectPrefix(PromptKind::Question, s("Sollen die Ergebnisse von Herren A"), PromptAnswer::Yes);
        // A cancel ends with an information and any other failure with an error.
        desk.prompter.expectPrefix(cancel ? PromptKind::Information : PromptKind::Error, QString());
        click(desk.row<TuiButton>("StatistikButton_", row));
        QVERIFY(desk.prompter.verify());
        const QString text = desk.prompter.shown().last().text;
        QVERIFY2(text.endsWith(message), qPrintable(text));
        QCOMPARE(cancelUsable, cancel);
        // No call after the one that failed: the operations stop at the number of scripted
        // answers.
        QCOMPARE(desk.service.operations(), operations.mid(0, answers.size()));
        QVERIFY(!form.StatistikPanel->isVisible());
        QVERIFY(!form.AbbrechenButton->isEnabled());
        QVERIFY(desk.row<TuiButton>("StatistikButton_", row)->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        // Row to class: row 1 is Damen (KID 2), row 3 is Herren A (KID 1).
        const int kid = row == 1 ? 2 : 1;
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}}).toInt(),
                 stored);
    }

    // "Abbrechen" at the moment the new class's id has come: the id is kept
    // and stored, so a retry updates that class; nothing more is sent.
    void publishCancelledWithTheAnswer()
    {
        Desk desk;
        TCourtcastForm& form = *desk.form;
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        desk.service.script(s("SetKlasse"), Answer::reply(s("31")));
        desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        desk.prompter.expect(PromptKind::Information, s("Der Vorgang wurde abgebrochen."));
        {
            // Scoped to the click, so the helper's hook is gone before the prompts are checked.
            // fired confirms that its cancel really ran.
            CancelWhenFinished cancelling([&] { click(form.AbbrechenButton); });
            click(desk.row<TuiButton>("StatistikButton_", 1));
            QVERIFY(cancelling.fired);
        }
        QVERIFY(desk.prompter.verify());
        // Only SetKlasse went out. Its id, 31, is stored and shown, so a retry updates that online
        // class.
        QCOMPARE(desk.service.operations(), QStringList{s("SetKlasse")});
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=2")).toInt(), 31);
        QCOMPARE(desk.label("StatistikLabel_", 1)->property("Tag").toInt(), 31);
        QVERIFY(!form.StatistikPanel->isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    void publishFailures_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // Herren A (row 3) is mapped to 7; Damen (row 1) has no online class.
        QTest::newRow("class refused") << 3 << QStringList{s("Klasse unbekannt")} << s("Klasse unbekannt") << 7;
        QTest::newRow("players refused") << 3 << QStringList{s("okay"), s("zu viele")} << s("Spieler: zu viele") << 7;
        QTest::newRow("results refused") << 3 << QStringList{s("okay"), s("okay"), s("nein")} << s("nein") << 7;
        // A reply that is not an id, and an id of 0, both count as a failed creation and store
        // nothing.
        QTest::newRow("no class id") << 1 << QStringList{s("angelegt")}
                                     << s("Die Klasse konnte nicht korrekt erstellt werden") << 0;
        QTest::newRow("class id 0") << 1 << QStringList{s("0")} << s("Die Klasse konnte nicht korrekt erstellt werden")
                                    << 0;
        // A 20000-character refusal is cut to its first 1000 characters plus " … (gekürzt)".
        QTest::newRow("a refusal of 20000 characters, cut")
            << 3 << QStringList{QString(20000, QLatin1Char('x'))} << QString(1000, QLatin1Char('x')) + s(" … (gekürzt)") << 7;
        // An empty reply is scripted as HTTP 500. The id 44 from the creation before it stays
        // stored.
        QTest::newRow("HTTP 500 at the players") << 1 << QStringList{s("44"), s("")}
                                                 << s("Der Courtcast-Dienst antwortete mit dem HTTP-Status 500.") << 44;
    }
    // An error at any step: its message, no later call, the panel hidden.
    void publishFailures()
    {
        QFETCH(int, row);
        QFETCH(QStringList, replies);
        QFETCH(QString, message);
        QFETCH(int, stored);
        Desk desk;
        TCourtcastForm& form = *desk.form;
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        const QStringList operations{s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish")};
        // Empty entries become HTTP 500 answers and the others plain replies, one per call up to
        // the failing step.
        for (int i = 0; i < replies.size(); ++i)
            desk.service.script(operations[i],
                                replies[i].isEmpty() ? Answer::http500() : Answer::reply(replies[i]));
        if (row == 1)
            desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        else
            desk.prompter.expectPrefix(PromptKind::Question, s("Sollen die Ergebnisse von Herren A"), PromptAnswer::Yes);
        desk.prompter.expectPrefix(PromptKind::Error, QString());
        click(desk.row<TuiButton>("StatistikButton_", row));
        QVERIFY(desk.prompter.verify());
        const QString text = desk.prompter.shown().last().text;
        QVERIFY2(text.endsWith(message), qPrintable(text));
        QCOMPARE(desk.service.operations(), operations.mid(0, replies.size()));
        QVERIFY(!form.StatistikPanel->isVisible());
        QVERIFY(form.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        const int kid = row == 1 ? 2 : 1;
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}}).toInt(),
                 stored);
        // The row's Tag follows what is stored: 44 after a creation and 7 or 0 otherwise.
        QCOMPARE(desk.label("StatistikLabel_", row)->property("Tag").toInt(), stored);
    }

    // Another desk changed what a publish row shows after the page was built:
    // created the class's online class, mapped the class anew, took its online
    // class away, assigned the tournament elsewhere or deleted the class. The
    // click sends nothing (no second online class, no other class's online
    // class overwritten) and says so; the row shows what is stored now.
    void publishAfterAnotherDesk_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("shown"); // the row's online class afterwards
        // Each change runs after the rows were built, so the row's Tag and the stored state
        // disagree at the click.
        QTest::newRow("online class created meanwhile")
            << 1 << s("UPDATE Turnierklassen SET LiveKlassenID=31 WHERE KID=2")
            << s("Die Klasse Damen (Einzel) wurde inzwischen an einem anderen Arbeitsplatz geändert: ihr ist jetzt die "
                 "Online-Klasse 31 zugeordnet. Es wurde nichts übertragen; die Zeile zeigt jetzt den gespeicherten Stand.")
            << 31;
        QTest::newRow("mapped anew") << 3 << s("UPDATE Turnierklassen SET LiveKlassenID=9 WHERE KID=1")
                                     << s("ihr ist jetzt die Online-Klasse 9 zugeordnet.") << 9;
        QTest::newRow("mapping taken away") << 3 << s("UPDATE Turnierklassen SET LiveKlassenID=NULL WHERE KID=1")
                                            << s("ihr ist jetzt keine Online-Klasse zugeordnet.") << 0;
        QTest::newRow("tournament assigned elsewhere")
            << 3 << s("UPDATE Turnierdaten SET LiveID=4712 WHERE TID=1")
            << s("Die Zuordnung des Turniers zu einem Courtcast-Turnier wurde inzwischen an einem anderen Arbeitsplatz "
                 "geändert. Es wurde nichts übertragen; bitte prüfen Sie die Zuordnung.")
            << 7;
        QTest::newRow("class deleted") << 1 << s("DELETE FROM Turnierklassen WHERE KID=2")
                                       << s("Die Klasse ist nicht mehr in der Datenbank vorhanden.") << 0;
    }
    void publishAfterAnotherDesk()
    {
        QFETCH(int, row);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, shown);
        Desk desk;
        TCourtcastForm& form = *desk.form;
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        // Runs directly on the database, as another desk would, without the page knowing.
        execute(desk.db(), change); // the other desk, after this page was built
        if (row == 1)
            desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        else
            desk.prompter.expectPrefix(PromptKind::Question, s("Sollen die Ergebnisse von Herren A"), PromptAnswer::Yes);
        desk.prompter.expectPrefix(PromptKind::Error, QString());
        click(desk.row<TuiButton>("StatistikButton_", row));
        QVERIFY(desk.prompter.verify());
        const QString text = desk.prompter.shown().last().text;
        QVERIFY2(text.contains(message), qPrintable(text));
        // The mismatch is found before anything is sent: no call and not even a description fetch.
        QCOMPARE(desk.service.calls().size(), 0);
        QCOMPARE(desk.service.descriptionFetches(), 0);
        QVERIFY(!form.StatistikPanel->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QLabel* label = desk.label("StatistikLabel_", row);
        QCOMPARE(label->property("Tag").toInt(), shown);
        // The row is rebuilt from the stored state, so it shows the new id, or 0 in red.
        QCOMPARE(label->styleSheet().contains(s("red")), shown == 0);
        if (change.contains(s("Turnierdaten"))) {
            // 4712 is none of the user's tournaments: the pages that work on it hide.
            QCOMPARE(form.liveTurnierID, 4712);
            QCOMPARE(form.PageControl1->currentIndex(), int(TCourtcastForm::UserPage));
            QVERIFY(!form.PageControl1->isTabVisible(TCourtcastForm::StatistikPage));
        }
    }

    // While a publish waits for the service nothing else starts from the
    // dialog, so nothing is sent twice: a double click on the row's button, its
    // key, another row's button, the tabs; closing the dialog ends the call,
    // nothing is stored, and the dialog goes.
    void publishWaitingIsNotEnteredAgain()
    {
        Desk desk;
        TCourtcastForm& form = *desk.form;
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        TuiButton* damen = desk.row<TuiButton>("StatistikButton_", 1);
        TuiButton* herren = desk.row<TuiButton>("StatistikButton_", 3);
        // SetKlasse never gets an answer, so the publish stays waiting while the timer tries every
        // way of starting another action.
        desk.service.script(s("SetKlasse"), Answer::silence());
        bool tried = false;
        desk.service.onCall = [&](const FakeLiveService::Call&) {
            // 50 ms after SetKlasse arrives: a double click, a click and Space on the same button,
            // a click on another row, a click on the user tab, and then the dialog is closed.
            QTimer::singleShot(50, &form, [&] {
                QTest::mouseDClick(damen, Qt::LeftButton);
                QTest::mouseClick(damen, Qt::LeftButton);
                QTest::keyClick(damen, Qt::Key_Space);
                QTest::mouseClick(herren, Qt::LeftButton);
                QTest::mouseClick(form.PageControl1->tabBar(), Qt::LeftButton, {},
                                  form.PageControl1->tabBar()->tabRect(TCourtcastForm::UserPage).center());
                tried = true;
                form.close();
            });
        };
        desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        click(damen);
        // Closing has to end the waiting call; QTRY_VERIFY polls until the form is hidden.
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(desk.prompter.verify());
        QVERIFY(tried);
        // Only the first SetKlasse went out, nothing was stored, and the tab did not change. The
        // buttons are usable again afterwards.
        QCOMPARE(desk.service.operations(), QStringList{s("SetKlasse")});
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=2")).toInt(), 0);
        QCOMPARE(form.PageControl1->currentIndex(), int(TCourtcastForm::StatistikPage));
        QVERIFY(damen->isEnabled() && herren->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A creation that ended without its answer (the connection closed, no
    // answer in time, "Abbrechen") may have made the online class. The next
    // publish of the class looks through the online classes first: one of the
    // class's name and kind that no class is mapped to is offered and, taken,
    // published as an update, so no second online class is made; declined,
    // nothing is sent and the attempt after makes a new one. Online classes of
    // another kind or mapped to another class are not offered.
    void publishAfterAnUnknownCreation_data()
    {
        QTest::addColumn<Answer>("first");  // the answer to the first SetKlasse
        QTest::addColumn<bool>("cancel");   // "Abbrechen" while it waits
        QTest::addColumn<QString>("online"); // the online classes then
        QTest::addColumn<int>("offer");     // the answer to the offer; -1: none offered
        QTest::addColumn<QStringList>("operations"); // of the second publish
        QTest::addColumn<int>("stored");
        // Online classes 31 and 41 are both Damen with kind 0, but 41 gets mapped to Doppel below,
        // so only 31 can be offered.
        const QString sameClass = s("#-#7#-#0#-#Herren A#-#12#-##-#31#-#0#-#Damen#-#0#-##-#41#-#0#-#Damen#-#0#-#");
        const QStringList update{s("GetKlassen"), s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish")};
        QTest::newRow("closed, offered and taken")
            << Answer::close() << false << sameClass << int(PromptAnswer::Yes) << update << 31;
        QTest::newRow("no answer in time, offered and taken")
            << Answer::silence() << false << sameClass << int(PromptAnswer::Yes) << update << 31;
        QTest::newRow("cancelled, offered and taken")
            << Answer::silence() << true << sameClass << int(PromptAnswer::Yes) << update << 31;
        QTest::newRow("closed, offered and declined")
            << Answer::close() << false << sameClass << int(PromptAnswer::Cancel) << QStringList{s("GetKlassen")} << 0;
        // Neither entry qualifies (40 has kind 1 and 41 is mapped), so no offer is made. The
        // publish creates 33 and fetches the classes again afterwards.
        QTest::newRow("closed, another kind and a mapped one only")
            << Answer::close() << false << s("#-#40#-#1#-#Damen#-#0#-##-#41#-#0#-#Damen#-#0#-#") << -1
            << QStringList{s("GetKlassen"), s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish"), s("GetKlassen")}
            << 33;
    }
    void publishAfterAnUnknownCreation()
    {
        QFETCH(Answer, first);
        QFETCH(bool, cancel);
        QFETCH(QString, online);
        QFETCH(int, offer);
        QFETCH(QStringList, operations);
        QFETCH(int, stored);
        Desk desk;
        TCourtcastForm& form = *desk.form;
        // Maps Doppel to 41, so online class 41 counts as taken by another class.
        execute(desk.db(), s("UPDATE Turnierklassen SET LiveKlassenID=41 WHERE KID=3")); // Doppel
        // 300 ms lets a closed or silent creation fail quickly. With cancel the deadline is 30 s,
        // so "Abbrechen" is what ends it.
        form.limits.deadline = std::chrono::milliseconds(cancel ? 30000 : 300);
        form.limits.descriptionDeadline = std::chrono::milliseconds(30000);
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        TuiButton* damen = desk.row<TuiButton>("StatistikButton_", 1);

        desk.service.script(s("SetKlasse"), first);
        if (cancel)
            desk.service.onCall = [&](const FakeLiveService::Call&) {
                QTimer::singleShot(50, &form, [&] { click(form.AbbrechenButton); });
            };
        desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        desk.prompter.expectPrefix(cancel ? PromptKind::Information : PromptKind::Error, QString());
        click(damen);
        QVERIFY(desk.prompter.verify());
        // Cleared so the second publish is not cancelled too.
        desk.service.onCall = nullptr;
        QCOMPARE(desk.service.operations(), QStringList{s("SetKlasse")});
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=2")).toInt(), 0);

        // The second publish is answered, in its own time.
        form.limits.deadline = std::chrono::milliseconds(30000);
        desk.service.clearRecords();
        desk.service.script(s("GetKlassen"), Answer::reply(online));
        if (operations.size() > 1) {
            // "okay" answers an update of the offered class. "33" answers a new creation, whose id
            // is then stored.
            desk.service.script(s("SetKlasse"), Answer::reply(offer == int(PromptAnswer::Yes) ? s("okay") : s("33")));
            desk.service.script(s("SetLokalPlayer"), Answer::reply(s("okay")));
            desk.service.script(s("ResultPublish"), Answer::reply(s("okay")));
        }
        if (operations.size() > 4)
            desk.service.script(s("GetKlassen"), Answer::reply(online));
        // Damen is still unmapped, so the creation warning comes first; the offer follows it.
        desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        if (offer >= 0)
            desk.prompter.expect(PromptKind::Question,
                                 s("Beim letzten Versuch blieb offen, ob Courtcast die Online-Klasse angelegt hat. "
                                   "Courtcast führt die Online-Klasse \"Damen (Ez)\" (Kennung 31), der keine Klasse "
                                   "zugeordnet ist.\r\rSoll die Klasse als diese Online-Klasse veröffentlicht werden?\r"
                                   "(Abbrechen: es wird nichts übertragen; der nächste Versuch erstellt eine neue "
                                   "Online-Klasse.)"),
                                 PromptAnswer(offer));
        desk.prompter.expect(PromptKind::Information, offer == int(PromptAnswer::Cancel) ? kCancelled : kPublished);
        click(damen);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.service.operations(), operations);
        // at(1), because at(0) is the GetKlassen lookup. Taking the offer sends 31, and a new
        // creation sends 0.
        if (operations.size() > 1)
            QCOMPARE(desk.service.calls().at(1).value(s("KlassenString")).section(s("#-#"), 1, 2),
                     s("4711#-#%1").arg(offer == int(PromptAnswer::Yes) ? 31 : 0));
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=2")).toInt(), stored);
        QCOMPARE(desk.label("StatistikLabel_", 1)->property("Tag").toInt(), stored);
        QVERIFY(!form.StatistikPanel->isVisible());

        if (offer == int(PromptAnswer::Cancel)) {
            // Declined: the next attempt makes a new online class at once.
            desk.service.clearRecords();
            // After a declined offer, the next publish creates at once: SetKlasse first, with no
            // GetKlassen before it.
            desk.publishCreating(damen, s("34"), online);
            QVERIFY(desk.prompter.verify());
            QCOMPARE(desk.service.operations(),
                     (QStringList{s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish"), s("GetKlassen")}));
            QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=2")).toInt(), 34);
        }
    }

    // A creation that failed before its call left (the description did not
    // come, or "Abbrechen" while it was fetched) made no online class: the
    // next publish creates one at once, without looking for one first.
    void publishAfterACreationThatNeverLeft_data()
    {
        QTest::addColumn<Answer>("description");
        QTest::addColumn<bool>("cancel"); // "Abbrechen" while the description is fetched
        QTest::newRow("description with HTTP 500") << Answer::http500() << false;
        QTest::newRow("description unreadable") << Answer::raw("<wsdl:definitions") << false;
        QTest::newRow("description not in time") << Answer::silence() << false;
        QTest::newRow("cancelled while the description is fetched") << Answer::silence() << true;
    }
    void publishAfterACreationThatNeverLeft()
    {
        QFETCH(Answer, description);
        QFETCH(bool, cancel);
        Desk desk;
        TCourtcastForm& form = *desk.form;
        // 300 ms lets a silent description fail quickly. With cancel the deadline is 30 s, and the
        // timer at 200 ms presses "Abbrechen" while the description is still being fetched.
        form.limits.deadline = std::chrono::milliseconds(cancel ? 30000 : 300);
        form.PageControl1->setCurrentIndex(TCourtcastForm::StatistikPage);
        TuiButton* damen = desk.row<TuiButton>("StatistikButton_", 1);

        desk.service.scriptDescription(description);
        if (cancel)
            QTimer::singleShot(200, &form, [&] { click(form.AbbrechenButton); });
        desk.prompter.expect(PromptKind::Warning, kCreate, PromptAnswer::Yes);
        desk.prompter.expectPrefix(cancel ? PromptKind::Information : PromptKind::Error, QString());
        click(damen);
        QVERIFY(desk.prompter.verify());
        // The description failed, so no operation call reached the service.
        QVERIFY(desk.service.calls().isEmpty());

        // The next publish is answered, in its own time.
        form.limits.deadline = std::chrono::milliseconds(30000);
        // No lookup comes before it: the operations begin with SetKlasse, and the new id 33 is
        // stored.
        desk.publishCreating(damen, s("33"), kClasses);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.service.operations(),
                 (QStringList{s("SetKlasse"), s("SetLokalPlayer"), s("ResultPublish"), s("GetKlassen")}));
        QCOMPARE(scalar(desk.db(), s("SELECT LiveKlassenID FROM Turnierklassen WHERE KID=2")).toInt(), 33);
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot. The moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestLivePages)
#include "test_livepages.moc"
