// The live link dialog offscreen, on a real SQLite tournament database and
// against the fake service on 127.0.0.1: the remembered login in "Data.ini",
// login and logout with what the pages show, the tournament assignment, the
// online classes with their mapping rows, storing the mapping; and every
// failure of the service ends in its German message with nothing stored.
#include "data/faultinjection.h"
#include "data/livelinkrecords.h"
#include "data/sql.h"
#include "fakeliveservice.h"
#include "live/savedlogin.h"
#include "live/tcourtcastform.h"
#include "platform/inifile.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"
#include "zip/ziparc.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScrollArea>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <sys/stat.h>

using namespace bw;
using namespace bw::test;

// Registers Answer as a metatype so that QTest::addColumn and QFETCH can carry it in the
// data-driven tests below.
Q_DECLARE_METATYPE(bw::test::FakeLiveService::Answer)

namespace {

using Answer = FakeLiveService::Answer;

constexpr int kTid = 1;
// The dialog's messages use \r as the line break. login() expects exactly this text, so a login
// that shows anything else fails the test.
const QString kLoggedIn = QStringLiteral("Sie sind jetzt am Server angemeldet !\r\rBitte kontrollieren sie zunächst "
                                         "die Zuweisung\rdes Turniers zu einem Courtcast-Turnier!");
// Every failed login shows this text, then one \r, then the reason as a single last line;
// serviceFailures and loginOnABadNetwork both split the message at that point.
const QString kUnreachable = QStringLiteral(
    "Achtung der Webservice konnte nicht gefunden werden!\r\r1.) Haben sie eine Internetverbundung hergestellt?\r"
    "2.) Ist Port 80 an ihrer Firewall freigegeben?\r\rBitte probieren sie später noch einmal. Sollte das Problem\r"
    "weiterhin bestehen, wenden sie sich bitte an Ostrand Software.");
// Login id 17, then two tournaments given as id, name and date. The box lists them as "id - name -
// date" after its prompt item, so 4712 lands at index 2.
const QString kTwoTournaments =
    QStringLiteral("#*#17#*#4711#*#Stadtmeisterschaft#*#12.12.2026#*#4712#*#Pokal#*#01.03.2027");
// Three online classes 7, 8 and 9, each given as id, kind, name and registered count. Kind 0 is
// shown as "(Ez)" and kind 1 as "(Dp)". A count of 0, as for Doppel, leaves the row without bold
// and without a tool tip.
const QString kClasses = QStringLiteral("#-#7#-#0#-#Herren A#-#12#-##-#8#-#0#-#Damen#-#1#-##-#9#-#1#-#Doppel#-#0#-#");

// The permission bits of a file.
int mode(const QString& path)
{
    // Masks st_mode with 07777 so that only the permission, setuid, setgid and sticky bits remain
    // and 0600 compares directly. Returns -1 when stat fails, which no expected mode equals.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// What a tool tip shows.
QString shownText(const QString& toolTip)
{
    // Tool tips may hold rich text. Rendering the tip through QTextDocument strips the markup, so
    // the tests compare only the words a user would see.
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// The address of a service that is not there.
QString closedPortUrl()
{
    // Listens on a free local port only to learn its number. The server is destroyed on return, so
    // by the time the URL is used nothing listens there and the connection is refused. Returns an
    // empty string when listening fails.
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return QString();
    return QStringLiteral("http://127.0.0.1:%1/Webservice").arg(closed.serverPort());
}

// Collects the item texts in order, so a whole box can be compared with one QCOMPARE.
QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// A server on 127.0.0.1 that speaks TLS with a certificate of its own making,
// which no client accepts.
class UntrustedTlsServer {
public:
    bool start()
    {
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        const QString certificate = m_dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
        // Read as an EC key to match the -newkey ec request above; a mismatched algorithm would
        // leave the server without a usable key.
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        m_server.setSslConfiguration(configuration);
        return m_server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    // Holds the key and certificate files; they are removed together with the server when the
    // object goes.
    QTemporaryDir m_dir;
    QSslServer m_server;
};

// A tournament with three classes, one of them mapped to online class 7.
struct Desk {
    // Each test builds its own Desk, so the database, the prompter, the service and the settings
    // folder are fresh for every test.
    TestDatabase tdb{Backend::SQLite};
    FakePrompter prompter;
    FakeLiveService service;
    QTemporaryDir settings;
    int tid = kTid;
    int liveLoginID = 0;
    QString url;
    std::unique_ptr<TCourtcastForm> form;

    // An empty QVariant stores LiveID as NULL, so the tournament starts without an assignment;
    // Desk(4711) and Desk(4712) start assigned.
    explicit Desk(const QVariant& liveId = QVariant())
    {
        // QVERIFY returns from the constructor on failure. The test is then already failed, and
        // url stays empty.
        QVERIFY(service.start());
        url = service.baseUrl();
        insertRow(db(), QStringLiteral("Turnierdaten"), {{QStringLiteral("TID"), kTid}, {QStringLiteral("LiveID"), liveId}});
        const auto addClass = [&](int kid, const QString& name, int system, const QVariant& live) {
            insertRow(db(), QStringLiteral("Turnierklassen"),
                      {{QStringLiteral("KID"), kid}, {QStringLiteral("TID"), kTid}, {QStringLiteral("kbezeichnung"), name},
                       {QStringLiteral("system"), system}, {QStringLiteral("LiveKlassenID"), live}});
        };
        // Herren A is mapped to 7, Damen's mapping is NULL and Doppel's is 0. mapping() reads both
        // NULL and 0 as 0.
        addClass(1, QStringLiteral("Herren A"), 0, 7);
        addClass(2, QStringLiteral("Damen"), 0, QVariant());
        addClass(3, QStringLiteral("Doppel"), 1, 0);
    }
    // The form goes first so that none of its work outlasts this point. Only then are the
    // service's problems checked: any wrong request fails the test that made it, with every
    // problem listed on its own line.
    ~Desk()
    {
        form.reset();
        QVERIFY2(service.problems().isEmpty(), qPrintable(service.problems().join(QLatin1Char('\n'))));
    }
    QSqlDatabase db() const { return tdb.db(); }

    // Replaces any earlier form. The links refer to the desk's tid, liveLoginID and url, so
    // changing them after make reaches the open form. serviceFailures and
    // showAfterAnotherTournamentOpened rely on this.
    TCourtcastForm& make()
    {
        form = std::make_unique<TCourtcastForm>(nullptr, CourtcastLinks{.prompter = prompter,
                                                                         .database = [this] { return tdb.db(); },
                                                                         .aktuelleTID = tid,
                                                                         .liveLoginID = liveLoginID,
                                                                         .liveServiceURL = url,
                                                                         .settingsFolder = settings.path()});
        // Caps replies at 64 KiB. The "too large" case sends one byte more than this.
        form->limits.maxReplyBytes = 64 * 1024;
        form->show();
        return *form;
    }

    // Logs in with the given reply of the service.
    void login(const QString& reply)
    {
        // Scripts the reply, types fixed credentials and expects exactly kLoggedIn. A refused or
        // failed login shows something else, and verify then fails.
        service.script(QStringLiteral("CheckLogIn"), Answer::reply(reply));
        form->BenutzernameEdit->setText(QStringLiteral("anna@example.org"));
        form->PassWortEdit->setText(QStringLiteral("geheim"));
        prompter.expect(PromptKind::Information, kLoggedIn);
        click(form->LogInButton);
        QVERIFY(prompter.verify());
    }

    // Checks no message; each caller checks the outcome it expects, including failures shown by
    // the prompter.
    void fetchClasses(const QString& reply = kClasses)
    {
        service.script(QStringLiteral("GetKlassen"), Answer::reply(reply));
        click(form->KlassenAbrufenButton);
    }

    // Rows are found by object names numbered from 1 in the order of the online classes. A missing
    // row yields nullptr, which the tests use to check that the rows were removed.
    QLabel* rowLabel(int d) { return form->ScrollBox2->findChild<QLabel*>(QStringLiteral("KlassenLabel_%1").arg(d)); }
    QComboBox* rowBox(int d) { return form->ScrollBox2->findChild<QComboBox*>(QStringLiteral("KlassenBox_%1").arg(d)); }

    // ORDER BY KID gives Herren A, Damen, Doppel. toInt turns NULL into 0.
    QList<int> mapping()
    {
        QList<int> ids;
        QSqlQuery q = execute(db(), QStringLiteral("SELECT LiveKlassenID FROM Turnierklassen ORDER BY KID"));
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    // True only when all three pages after the login page are visible. pagesHidden needs all three
    // hidden, so a mixed state fails both checks.
    bool pagesShown() const
    {
        return form->PageControl1->isTabVisible(TCourtcastForm::KlassenPage) &&
               form->PageControl1->isTabVisible(TCourtcastForm::AnmeldungPage) &&
               form->PageControl1->isTabVisible(TCourtcastForm::StatistikPage);
    }
    bool pagesHidden() const
    {
        return !form->PageControl1->isTabVisible(TCourtcastForm::KlassenPage) &&
               !form->PageControl1->isTabVisible(TCourtcastForm::AnmeldungPage) &&
               !form->PageControl1->isTabVisible(TCourtcastForm::StatistikPage);
    }
};

} // namespace

class TestCourtcastForm : public QObject {
    Q_OBJECT

private slots:
    // Checks the dialog as it is built: titles, page names, the hidden assignment controls and an
    // empty box with only its prompt item.
    void createdWithTheDialog()
    {
        Desk desk;
        TCourtcastForm& form = desk.make();
        QCOMPARE(form.objectName(), QStringLiteral("CourtcastForm"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Courtcast Anbindung"));
        QCOMPARE(form.TitleLabel->text(), QStringLiteral("Courtcast - Datenanbindung"));
        QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("Systemanmeldung"));
        QCOMPARE(form.PageControl1->tabText(1), QStringLiteral("Turnierklassen-Abgleich"));
        QCOMPARE(form.PageControl1->tabText(2), QStringLiteral("Spieler-Anmeldungen"));
        QCOMPARE(form.PageControl1->tabText(3), QStringLiteral("Daten veröffentlichen"));
        QVERIFY(desk.pagesHidden());
        QVERIFY(!form.TurnierAssignBox->isVisible() && !form.ZuordButton->isVisible() && !form.NoTurnierLabel->isVisible());
        QCOMPARE(items(form.TurnierAssignBox), QStringList{QStringLiteral("-- Bitte nehmen sie eine Zuordnung vor --")});
        QVERIFY(!form.KlassenAssignSaveButton->isEnabled());

        // The zip component: loaded with the form, active, never asked for anything.
        auto* zip = form.findChild<zip::TZipArchiver*>(QStringLiteral("ZipArchiver1"));
        // The child found by name is the very object the form's member points to.
        QCOMPARE(zip, form.ZipArchiver1);
        QVERIFY(zip->Active() && zip->worker().isActive());
        QVERIFY(!zip->Dll_Load() && zip->ZipFileName().isEmpty());
        QCOMPARE(zip->settings(), zip::TZipSettings{});
        // The service's description is not fetched before a login, so opening the dialog alone
        // does not reach the service.
        QCOMPARE(desk.service.descriptionFetches(), 0);
    }

    // The login is kept in Data.ini under the Brackwell section; closing the dialog writes the
    // file and each later make reads it back.
    void rememberedLogin()
    {
        Desk desk;
        const QString file = savedLoginFile(desk.settings.path());
        {
            // No "Data.ini": empty and unticked; closing unticked writes both keys empty.
            TCourtcastForm& form = desk.make();
            QVERIFY(form.BenutzernameEdit->text().isEmpty() && form.PassWortEdit->text().isEmpty());
            QVERIFY(!form.SaveSettingBox->Checked());
            form.BenutzernameEdit->setText(QStringLiteral("anna"));
            form.close();
            IniFile ini(file);
            QVERIFY(ini.load());
            QVERIFY(ini.hasKey(QStringLiteral("Brackwell"), QStringLiteral("Benutzer")));
            QCOMPARE(ini.readString(QStringLiteral("Brackwell"), QStringLiteral("Benutzer"), QStringLiteral("?")), QString());
            QCOMPARE(ini.readString(QStringLiteral("Brackwell"), QStringLiteral("Passwort"), QStringLiteral("?")), QString());
            // The owner-only mode holds even for the write that stores empty keys.
            QCOMPARE(mode(file), 0600);
        }
        {
            // Ticked: both texts are kept, the file stays the owner's alone.
            TCourtcastForm& form = desk.make();
            form.BenutzernameEdit->setText(QStringLiteral("anna@example.org"));
            // The password holds a non-ASCII letter and '=', so the check shows both survive the
            // round trip through the ini file.
            form.PassWortEdit->setText(QStringLiteral("gé=heim"));
            click(form.SaveSettingBox);
            QVERIFY(form.SaveSettingBox->Checked());
            form.close();
            QCOMPARE(mode(file), 0600);
        }
        {
            TCourtcastForm& form = desk.make();
            QCOMPARE(form.BenutzernameEdit->text(), QStringLiteral("anna@example.org"));
            QCOMPARE(form.PassWortEdit->text(), QStringLiteral("gé=heim"));
            QVERIFY(form.SaveSettingBox->Checked());
        }
        // A password alone ticks the box too.
        writeSavedLogin(file, {QString(), QStringLiteral("x")});
        QVERIFY(desk.make().SaveSettingBox->Checked());
        // A file the desk cannot write: the reason is shown when the dialog closes.
        QVERIFY(QFile::remove(file));
        // A directory takes the file's name, so the write when the dialog closes fails and its
        // reason is shown as an error.
        QVERIFY(QDir(desk.settings.path()).mkdir(QStringLiteral("Data.ini")));
        desk.prompter.expectPrefix(PromptKind::Error, QStringLiteral("Die Anmeldedaten konnten nicht in \""));
        desk.form->close();
        QVERIFY(desk.prompter.verify());
    }

    // The reply holds only the login id 17 and no tournament, so the dialog shows NoTurnierLabel
    // in place of the assignment controls and keeps the pages hidden.
    void loginWithoutTournament()
    {
        Desk desk;
        TCourtcastForm& form = desk.make();
        desk.login(QStringLiteral("#*#17"));
        QCOMPARE(desk.liveLoginID, 17);
        // The parameters are checked in order: Group, which is empty, then Email and Password as
        // typed.
        QCOMPARE(desk.service.calls().first().parameters,
                 (QList<QPair<QString, QString>>{{QStringLiteral("Group"), QString()},
                                                 {QStringLiteral("Email"), QStringLiteral("anna@example.org")},
                                                 {QStringLiteral("Password"), QStringLiteral("geheim")}}));
        // The login fetched the service description once before its call.
        QCOMPARE(desk.service.descriptionFetches(), 1);
        QVERIFY(form.NoTurnierLabel->isVisible());
        QVERIFY(!form.TurnierAssignBox->isVisible() && !form.ZuordButton->isVisible());
        QVERIFY(desk.pagesHidden());
        QVERIFY(!form.BenutzernameEdit->isEnabled() && !form.PassWortEdit->isEnabled());
        QCOMPARE(form.LogInButton->Caption(), QStringLiteral("Abmelden"));
        QVERIFY(form.isEnabled());
        QVERIFY(!QApplication::overrideCursor());

        // Logging out keeps the list and the assignment.
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Sie sind jetzt wieder abgemeldet !"));
        click(form.LogInButton);
        QCOMPARE(desk.liveLoginID, 0);
        QVERIFY(form.BenutzernameEdit->isEnabled() && form.PassWortEdit->isEnabled());
        QCOMPARE(form.LogInButton->Caption(), QStringLiteral("Am Server anmelden"));
        QVERIFY(!form.NoTurnierLabel->isVisible());
        // Logging out does not contact the service: the description count stays at 1.
        QCOMPARE(desk.service.descriptionFetches(), 1);
    }

    void loginPreselectsTheAssignment()
    {
        Desk desk(4712);
        TCourtcastForm& form = desk.make();
        // The stored LiveID is read when the dialog is made, before any login.
        QCOMPARE(form.liveTurnierID, 4712);
        // The dialog waits with its pages disabled under the busy cursor while
        // the service answers.
        bool disabledWhileWaiting = false;
        // onCall runs while the service handles the request, that is while the dialog waits for
        // the reply, so the state it records is the waiting state.
        desk.service.onCall = [&](const FakeLiveService::Call&) {
            disabledWhileWaiting = !form.LogInButton->isEnabled() && !form.PageControl1->tabBar()->isEnabled() &&
                                   QApplication::overrideCursor() &&
                                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        desk.login(kTwoTournaments);
        QVERIFY(disabledWhileWaiting);
        QCOMPARE(items(form.TurnierAssignBox),
                 (QStringList{QStringLiteral("-- Bitte nehmen sie eine Zuordnung vor --"),
                              QStringLiteral("4711 - Stadtmeisterschaft - 12.12.2026"), QStringLiteral("4712 - Pokal - 01.03.2027")}));
        // Index 2 is 4712, the stored LiveID, because index 0 is the prompt item.
        QCOMPARE(form.TurnierAssignBox->currentIndex(), 2);
        QVERIFY(form.TurnierAssignBox->isVisible() && form.ZuordButton->isVisible());
        QVERIFY(!form.NoTurnierLabel->isVisible());
        QVERIFY(desk.pagesShown());

        // A later login one item short of a tournament keeps the list.
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Sie sind jetzt wieder abgemeldet !"));
        click(form.LogInButton);
        // The reply has only an id and a name for 4713, with no date. The incomplete tournament is
        // dropped, and the earlier two tournaments and three box items are kept.
        desk.login(QStringLiteral("#*#17#*#4713#*#Neu"));
        QCOMPARE(form.liveTurniere.size(), 2);
        QCOMPARE(form.TurnierAssignBox->count(), 3);
    }

    void loginRefused_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        // The service's error text is shown as it stands, markup included, after the fixed first
        // line.
        QTest::newRow("error text") << QStringLiteral("Benutzer <b>unbekannt</b>")
                                    << QStringLiteral("Achtung es trat folgender Fehler auf:\rBenutzer <b>unbekannt</b>");
        QTest::newRow("user id 0") << QStringLiteral("#*#0#*#4711#*#A#*#B")
                                   << QStringLiteral("Achtung es trat folgender Fehler auf:\rDer Server lieferte keine "
                                                     "gültige Benutzerkennung: 0");
        QTest::newRow("user id no number") << QStringLiteral("#*#x17")
                                           << QStringLiteral("Achtung es trat folgender Fehler auf:\rDer Server lieferte "
                                                             "keine gültige Benutzerkennung: x17");
    }
    // After a refusal nothing of the login is kept: no login id, no tournaments, the fields stay
    // editable and the button still offers the login.
    void loginRefused()
    {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        Desk desk;
        TCourtcastForm& form = desk.make();
        desk.service.script(QStringLiteral("CheckLogIn"), Answer::reply(reply));
        desk.prompter.expect(PromptKind::Error, message);
        click(form.LogInButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.liveLoginID, 0);
        QVERIFY(form.liveTurniere.isEmpty());
        QVERIFY(form.BenutzernameEdit->isEnabled());
        QCOMPARE(form.LogInButton->Caption(), QStringLiteral("Am Server anmelden"));
        QVERIFY(!form.TurnierAssignBox->isVisible() && !form.NoTurnierLabel->isVisible());
    }

    // The rows give the tail of the message each failure shows. The "closed port" row uses a
    // default Answer, whose Text kind serviceFailures takes as the sign to point the dialog at a
    // closed port.
    void serviceFailures_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("Fault") << Answer::fault(QStringLiteral("kaputt"))
                               << QStringLiteral("Der Courtcast-Dienst meldet einen Fehler: kaputt");
        QTest::newRow("HTTP 500") << Answer::http500() << QStringLiteral("Der Courtcast-Dienst antwortete mit dem HTTP-Status 500.");
        QTest::newRow("garbage") << Answer::garbage()
                                 << QStringLiteral("Die Antwort des Courtcast-Dienstes ist keine gültige SOAP-Nachricht.");
        QTest::newRow("too large") << Answer::tooLarge(64 * 1024 + 1)
                                   << QStringLiteral("Die Antwort des Courtcast-Dienstes ist größer als 64 KiB und wurde verworfen.");
        // "0,3 Sekunden" follows from the 300 ms deadline the test sets for the silent case.
        QTest::newRow("timeout") << Answer::silence() << QStringLiteral("hat nicht innerhalb von 0,3 Sekunden geantwortet.");
        QTest::newRow("closed port") << Answer() << QStringLiteral("ist nicht erreichbar: die Verbindung wurde abgelehnt.");
    }
    // Login shows its own message; fetching the classes shows the error's text;
    // nothing stored changes and nothing is left half done.
    void serviceFailures()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        // No row scripts a Text reply, so a Text kind can only mean the closed-port row.
        const bool closedPort = answer.kind == Answer::Kind::Text;
        Desk desk(4711);
        TCourtcastForm& form = desk.make();
        desk.login(kTwoTournaments);
        desk.fetchClasses();
        QCOMPARE(form.onlineKlassenAnzahl, 3);
        // A snapshot of every table; the end of the test compares with it, so any stored change
        // fails.
        const QStringList before = dumpTables(desk.db());

        // The url is read through the links, so the form's next call goes to the closed port. The
        // login then fails the same way without any script.
        if (closedPort)
            desk.url = closedPortUrl();
        else
            desk.service.script(QStringLiteral("GetKlassen"), answer);
        // A silent service is given up on soon; the description before the
        // call comes in its own time, also on a loaded machine.
        if (answer.kind == Answer::Kind::Silence) {
            // Only the call should time out: the call gets 300 ms, while the description fetch
            // before it gets 30 s so a slow machine does not fail it first.
            form.limits.deadline = std::chrono::milliseconds(300);
            form.limits.descriptionDeadline = std::chrono::milliseconds(30000);
        }
        // An empty prefix accepts any error; the exact ending is checked below.
        desk.prompter.expectPrefix(PromptKind::Error, QString()); // the text is checked below
        click(form.KlassenAbrufenButton);
        QVERIFY(desk.prompter.verify());
        const QString text = desk.prompter.shown().last().text;
        QVERIFY2(text.endsWith(message), qPrintable(text));
        QCOMPARE(form.onlineKlassenAnzahl, 0);
        QVERIFY(!desk.rowLabel(1));
        QVERIFY(!form.KlassenAssignSaveButton->isEnabled());
        QVERIFY(form.isEnabled());
        QVERIFY(!QApplication::overrideCursor());

        // The login shows its own message with the reason below it and stays
        // logged out.
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Sie sind jetzt wieder abgemeldet !"));
        click(form.LogInButton);
        if (!closedPort)
            desk.service.script(QStringLiteral("CheckLogIn"), answer);
        // The login failure shows kUnreachable, then \r, then exactly the text the class fetch
        // showed, so both actions report the same reason.
        desk.prompter.expect(PromptKind::Error, kUnreachable + QLatin1Char('\r') + text);
        click(form.LogInButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.liveLoginID, 0);
        QVERIFY(form.BenutzernameEdit->isEnabled());
        QCOMPARE(dumpTables(desk.db()), before);
    }

    // The login on a bad network: the seven lines and the reason as the last
    // one; nothing typed reaches another server.
    void loginOnABadNetwork_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("HTTP 500") << QStringLiteral("http500")
                                  << QStringLiteral("Der Courtcast-Dienst antwortete mit dem HTTP-Status 500.");
        QTest::newRow("closed without reply") << QStringLiteral("close")
                                              << QStringLiteral("hat die Verbindung ohne Antwort geschlossen.");
        QTest::newRow("redirect elsewhere") << QStringLiteral("redirect") << QStringLiteral("leitet den Aufruf nach");
        QTest::newRow("endpoint elsewhere") << QStringLiteral("endpoint")
                                            << QStringLiteral("schickt die Aufrufe an http://127.0.0.1:");
        QTest::newRow("certificate") << QStringLiteral("certificate")
                                     << QStringLiteral("die verschlüsselte Verbindung kam nicht zustande (das "
                                                       "Zertifikat des Servers ist selbst ausgestellt).");
    }
    void loginOnABadNetwork()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        Desk desk;
        // A second service that accepts any call as a valid login. If credentials ever reached it,
        // other.calls() would not be empty.
        FakeLiveService other;
        QVERIFY(other.start());
        other.setResponder([](const FakeLiveService::Call&) { return Answer::reply(QStringLiteral("#*#17")); });
        // The encoded endpoint of the second service, used both as the redirect target and as the
        // endpoint named by the description.
        const QString elsewhere = QStringLiteral("http://127.0.0.1:%1/Webservice/soap/IServerInfo").arg(other.port());
        UntrustedTlsServer tls;
        if (how == QLatin1String("http500")) {
            desk.service.script(QStringLiteral("CheckLogIn"), Answer::http500());
        } else if (how == QLatin1String("close")) {
            desk.service.script(QStringLiteral("CheckLogIn"), Answer::close());
        } else if (how == QLatin1String("redirect")) {
            desk.service.script(QStringLiteral("CheckLogIn"), Answer::redirect(307, elsewhere));
        } else if (how == QLatin1String("endpoint")) {
            // The description names the second service as its endpoint. The dialog must refuse it
            // after the fetch, before sending the login anywhere.
            desk.service.scriptDescription(
                Answer::raw(desk.service.description(FakeLiveService::Binding::Encoded, elsewhere)));
        } else {
            QVERIFY(tls.start());
            // An https address to a server whose certificate no client accepts, so the connection
            // fails before any request is sent.
            desk.url = QStringLiteral("https://127.0.0.1:%1/Webservice").arg(tls.port());
        }
        TCourtcastForm& form = desk.make();
        form.BenutzernameEdit->setText(QStringLiteral("anna@example.org"));
        form.PassWortEdit->setText(QStringLiteral("geheim"));
        desk.prompter.expectPrefix(PromptKind::Error, kUnreachable + QLatin1Char('\r'));
        click(form.LogInButton);
        QVERIFY(desk.prompter.verify());
        const QString text = desk.prompter.shown().last().text;
        // mid skips kUnreachable and the \r after it, leaving only the reason line.
        QVERIFY2(text.mid(kUnreachable.size() + 1).contains(reason), qPrintable(text));
        QVERIFY(!text.mid(kUnreachable.size() + 1).contains(QLatin1Char('\r'))); // one last line
        QCOMPARE(desk.liveLoginID, 0);
        QVERIFY(other.calls().isEmpty());
        // The HTTP 500, close and redirect cases reach the service with exactly one call. The
        // endpoint case stops after the description and the certificate case never connects, so
        // neither records a call.
        QCOMPARE(desk.service.operations().size(), how == QLatin1String("endpoint") ? 0 : how == QLatin1String("certificate") ? 0 : 1);
    }

    // Closing the dialog, or Escape, while a call waits ends the call at once
    // and the dialog with it, without a word about the cancel; the login
    // stays undone, and the dialog opens again as it was.
    void closingEndsAWaitingCall_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close button") << false;
    }
    void closingEndsAWaitingCall()
    {
        QFETCH(bool, escape);
        Desk desk;
        TCourtcastForm& form = desk.make();
        // 50 ms per byte: the 74 bytes of kTwoTournaments alone take 3.7 s, more than the 2 s the
        // close may take.
        desk.service.script(QStringLiteral("CheckLogIn"), Answer::drip(kTwoTournaments, 50));
        // From the close on, however long the call took to get there.
        QElapsedTimer clock;
        desk.service.onCall = [&](const FakeLiveService::Call&) {
            // Fires 50 ms after the call arrives, while the reply is still dripping. The clock
            // starts at the close, so only the time from the close to the hidden dialog is
            // measured.
            QTimer::singleShot(50, &form, [&] {
                QVERIFY(form.isEnabled() && !form.LogInButton->isEnabled());
                clock.start();
                if (escape)
                    QTest::keyClick(&form, Qt::Key_Escape);
                else
                    form.close();
            });
        };
        click(form.LogInButton);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(clock.isValid());
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(desk.prompter.verify());
        // No message at all, neither an error nor a word about the cancel.
        QVERIFY(desk.prompter.shown().isEmpty());
        QCOMPARE(desk.liveLoginID, 0);
        QVERIFY(!QApplication::overrideCursor());
        // Cleared so that the second login is not closed again by the same hook.
        desk.service.onCall = nullptr;
        // Shown again, its calls go out as before.
        form.show();
        QVERIFY(form.LogInButton->isEnabled());
        desk.service.script(QStringLiteral("CheckLogIn"), Answer::reply(kTwoTournaments));
        desk.prompter.expectPrefix(PromptKind::Information, QStringLiteral("Sie sind jetzt am Server angemeldet"));
        click(form.LogInButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.liveLoginID, 17);
        QVERIFY(form.isVisible());
    }

    // Every call that waits for the service shows "Abbrechen" below the pages
    // (the publish's own is on its panel, tested with the publish): the login,
    // "Turnierklassen abrufen" and "Anmeldungen abrufen". A click ends the
    // call at once; nothing is taken from it and the pages are usable again.
    void cancelWhileACallWaits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("login") << QStringLiteral("CheckLogIn");
        QTest::newRow("Turnierklassen abrufen") << QStringLiteral("GetKlassen");
        QTest::newRow("Anmeldungen abrufen") << QStringLiteral("GetAnmeldung");
    }
    // Each row waits on a different button. GetKlassen and GetAnmeldung need a login first, and
    // their buttons sit on their own pages.
    void cancelWhileACallWaits()
    {
        QFETCH(QString, operation);
        Desk desk(4711);
        TCourtcastForm& form = desk.make();
        QVERIFY(!form.WartePanel->isVisible());
        TuiButton* start = form.LogInButton;
        if (operation != QLatin1String("CheckLogIn")) {
            desk.login(kTwoTournaments);
            const bool classes = operation == QLatin1String("GetKlassen");
            form.PageControl1->setCurrentIndex(classes ? TCourtcastForm::KlassenPage : TCourtcastForm::AnmeldungPage);
            start = classes ? form.KlassenAbrufenButton : form.GetAnmeldungButton;
        }
        const QStringList before = dumpTables(desk.db());
        // Both fetches drip kClasses; its content only needs to take many seconds to arrive.
        desk.service.script(operation, Answer::drip(operation == QLatin1String("CheckLogIn") ? kTwoTournaments : kClasses, 50));
        bool shown = false;
        QElapsedTimer clock; // from the cancel on
        desk.service.onCall = [&](const FakeLiveService::Call& call) {
            // The login before a fetch also calls onCall, so only the operation under test starts
            // the cancel.
            if (call.operation != operation)
                return;
            QTimer::singleShot(50, &form, [&] {
                shown = form.WartePanel->isVisible() && form.WarteAbbrechenButton->isEnabled() &&
                        form.WarteLabel->text() == QStringLiteral("Warten auf die Antwort des Courtcast-Dienstes …");
                clock.start();
                click(form.WarteAbbrechenButton);
            });
        };
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Der Vorgang wurde abgebrochen."));
        click(start);
        QVERIFY(desk.prompter.verify());
        QVERIFY(shown);
        QVERIFY(clock.elapsed() < 5000); // the reply would drip for many seconds
        QVERIFY(!form.WartePanel->isVisible());
        QVERIFY(start->isEnabled() && form.PageControl1->tabBar()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        // Cancelling a fetch leaves the earlier login in place; cancelling the login leaves it
        // undone.
        QCOMPARE(desk.liveLoginID, operation == QLatin1String("CheckLogIn") ? 0 : 17);
        QCOMPARE(form.onlineKlassenAnzahl, 0);
        QCOMPARE(form.anmeldungAnzahl, 0);
        QVERIFY(form.anmeldungAntwort.isEmpty());
        QCOMPARE(dumpTables(desk.db()), before);
    }

    // Assigning writes LiveID only on ZuordButton, and the stored value decides which pages are
    // shown.
    void assignment()
    {
        Desk desk(4711);
        TCourtcastForm& form = desk.make();
        desk.login(kTwoTournaments);
        desk.fetchClasses();
        QCOMPARE(form.onlineKlassenAnzahl, 3);

        // Choosing another tournament changes nothing until it is assigned.
        form.TurnierAssignBox->setCurrentIndex(2);
        QCOMPARE(readLiveTournamentId(desk.db(), kTid), 4711);
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuordnung wurde angepasst."));
        click(form.ZuordButton);
        QCOMPARE(readLiveTournamentId(desk.db(), kTid), 4712);
        QCOMPARE(form.liveTurnierID, 4712);
        // The online class rows are dropped because they came from the tournament that was
        // assigned before.
        QCOMPARE(form.onlineKlassenAnzahl, 0); // the rows belonged to the other tournament
        QVERIFY(!desk.rowLabel(1));
        QVERIFY(desk.pagesShown());

        // The prompt item stores 0 and hides pages 2 to 4.
        form.PageControl1->setCurrentIndex(TCourtcastForm::KlassenPage);
        // The prompt item assigns 0, which hides the three pages.
        form.TurnierAssignBox->setCurrentIndex(0);
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuordnung wurde angepasst."));
        click(form.ZuordButton);
        QCOMPARE(readLiveTournamentId(desk.db(), kTid), 0);
        QCOMPARE(form.liveTurnierID, 0);
        QVERIFY(desk.pagesHidden());
        // The Klassen page was current when it was hidden, so the current page falls back to the
        // login page.
        QCOMPARE(form.PageControl1->currentIndex(), int(TCourtcastForm::UserPage));

        // Another desk assigned meanwhile: nothing is overwritten; the pages follow
        // what is stored, the box keeps the choice, and a second click assigns it.
        execute(desk.db(), QStringLiteral("UPDATE Turnierdaten SET LiveID=4711"));
        form.TurnierAssignBox->setCurrentIndex(2);
        desk.prompter.expect(PromptKind::Error,
                             QStringLiteral("Es trat ein Fehler auf! Die Zuordnung konnte nicht angepasst werden.\rDie "
                                            "Zuordnung des Turniers wurde inzwischen an einem anderen Arbeitsplatz geändert."));
        click(form.ZuordButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(readLiveTournamentId(desk.db(), kTid), 4711);
        QCOMPARE(form.liveTurnierID, 4711);
        QCOMPARE(form.TurnierAssignBox->currentIndex(), 2);
        QVERIFY(desk.pagesShown());
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuordnung wurde angepasst."));
        click(form.ZuordButton);
        QCOMPARE(readLiveTournamentId(desk.db(), kTid), 4712);
        // Two calls so far: the login and GetKlassen.
        QVERIFY(desk.service.calls().size() == 2); // assigning never calls the service
    }

    // A tournament id of the service that is not a number is not assigned:
    // the failure first, then the reason; the stored assignment stays.
    void assignmentOfAnIdThatIsNoNumber()
    {
        Desk desk(4711);
        TCourtcastForm& form = desk.make();
        // The second tournament's id 47x2 is not a number. It is listed, but assigning it fails.
        desk.login(QStringLiteral("#*#17#*#4711#*#Stadtmeisterschaft#*#12.12.2026#*#47x2#*#Pokal#*#01.03.2027"));
        form.TurnierAssignBox->setCurrentIndex(2);
        desk.prompter.expect(PromptKind::Error,
                             QStringLiteral("Es trat ein Fehler auf! Die Zuordnung konnte nicht angepasst werden.\r"
                                            "Die Kennung \"47x2\" des Courtcast-Turniers ist keine Zahl."));
        click(form.ZuordButton);
        QVERIFY(desk.prompter.verify());
        // The login's information box and this error; no other message was shown.
        QCOMPARE(desk.prompter.shown().size(), 2); // the login's message and this one
        QCOMPARE(readLiveTournamentId(desk.db(), kTid), 4711);
        QCOMPARE(form.liveTurnierID, 4711);
        QVERIFY(desk.pagesShown());
    }

    void onlineClasses()
    {
        Desk desk(4711);
        TCourtcastForm& form = desk.make();
        desk.login(kTwoTournaments);
        // The calls name the stored assignment, not what the box shows now.
        form.TurnierAssignBox->setCurrentIndex(0);
        form.PageControl1->setCurrentIndex(TCourtcastForm::KlassenPage);
        desk.fetchClasses();
        QCOMPARE(desk.service.calls().last().value(QStringLiteral("TurnierID")), QStringLiteral("4711"));
        // Every action fetches the description again: the login and the class fetch make two.
        QCOMPARE(desk.service.descriptionFetches(), 2); // one per action

        QCOMPARE(form.onlineKlassenAnzahl, 3);
        // The local classes are sorted by name, each with its kind suffix, after the item for no
        // assignment. Herren A is therefore item 3.
        const QStringList local{QStringLiteral("-- Keine Zuweisung --"), QStringLiteral("Damen (Ez)"),
                                QStringLiteral("Doppel (Dp)"), QStringLiteral("Herren A (Ez)")};
        QCOMPARE(desk.rowLabel(1)->text(), QStringLiteral("Herren A (Ez)"));
        QCOMPARE(desk.rowLabel(1)->textFormat(), Qt::PlainText); // the service's texts are no markup
        // The row's Tag property carries the id of the online class, here 7.
        QCOMPARE(desk.rowLabel(1)->property("Tag").toInt(), 7);
        QVERIFY(desk.rowLabel(1)->font().bold());
        QCOMPARE(shownText(desk.rowLabel(1)->toolTip()), QStringLiteral("Es haben sich bereits 12 Spieler angemeldet."));
        QVERIFY(desk.rowLabel(2)->font().bold());
        QCOMPARE(shownText(desk.rowLabel(2)->toolTip()), QStringLiteral("Es hat sich bereits 1 Spieler angemeldet."));
        QVERIFY(!desk.rowLabel(3)->font().bold());
        QVERIFY(desk.rowLabel(3)->toolTip().isEmpty());
        QCOMPARE(desk.rowLabel(3)->text(), QStringLiteral("Doppel (Dp)"));
        QCOMPARE(items(desk.rowBox(1)), local);
        QCOMPARE(desk.rowBox(1)->currentIndex(), 3); // Herren A is mapped to 7
        QCOMPARE(desk.rowBox(2)->currentIndex(), 0);
        // A fixed layout: the label at x 10 and the box at x 250, two pixels above the label.
        QCOMPARE(desk.rowLabel(2)->geometry().topLeft(), QPoint(10, 30));
        QCOMPARE(desk.rowBox(2)->geometry().topLeft(), QPoint(250, 28));
        QCOMPARE(form.KlasseIDBox->count(), 4);
        QCOMPARE(form.KlasseIDBox->item(0)->text(), QStringLiteral("0"));
        QCOMPARE(form.KlasseIDBox->item(3)->text(), QStringLiteral("1"));
        QVERIFY(form.KlassenAssignSaveButton->isEnabled());

        // A list the check refuses leaves no rows and nothing to save.
        desk.prompter.expect(PromptKind::Error, QStringLiteral("Achtung es trat folgender Fehler auf:\rDie Liste der "
                                                               "Klassen wurde nicht korrekt geladen!"));
        // A single record; the check refuses it, and the rows and the save button from the earlier
        // fetch are removed.
        desk.fetchClasses(QStringLiteral("#-#7#-#0#-#Herren A#-#12#-##-#"));
        QVERIFY(desk.prompter.verify());
        QCOMPARE(form.onlineKlassenAnzahl, 0);
        QVERIFY(!desk.rowLabel(1));
        QVERIFY(!form.KlassenAssignSaveButton->isEnabled());
        // Leaving the page and coming back does not enable the save button again.
        form.PageControl1->setCurrentIndex(TCourtcastForm::UserPage);
        form.PageControl1->setCurrentIndex(TCourtcastForm::KlassenPage);
        QVERIFY(!form.KlassenAssignSaveButton->isEnabled());
    }

    void storingTheMapping()
    {
        Desk desk(4711);
        TCourtcastForm& form = desk.make();
        desk.login(kTwoTournaments);
        desk.fetchClasses();

        // Herren A -> 8, Doppel -> 9 and also row 1 -> Doppel: the later row wins.
        desk.rowBox(1)->setCurrentIndex(2);
        desk.rowBox(2)->setCurrentIndex(3);
        desk.rowBox(3)->setCurrentIndex(2);
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuweisungen wurden übernommen"));
        click(form.KlassenAssignSaveButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.mapping(), (QList<int>{8, 0, 9}));

        // A second save compares with what the first one stored.
        desk.rowBox(1)->setCurrentIndex(0);
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuweisungen wurden übernommen"));
        click(form.KlassenAssignSaveButton);
        QCOMPARE(desk.mapping(), (QList<int>{8, 0, 9}));
        // Row 2 no longer names Herren A, so its mapping becomes 0.
        desk.rowBox(2)->setCurrentIndex(0);
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuweisungen wurden übernommen"));
        click(form.KlassenAssignSaveButton);
        QCOMPARE(desk.mapping(), (QList<int>{0, 0, 9}));

        // A failing statement (every one is checked on the records): the error,
        // nothing stored, the choices kept for another click.
        desk.rowBox(1)->setCurrentIndex(1);
        desk.rowBox(2)->setCurrentIndex(3);
        // Makes a statement on this connection fail. The result below shows nothing of the save
        // stored and the choices in the boxes kept.
        FaultInjection::failStatement(desk.db(), 2);
        desk.prompter.expectPrefix(PromptKind::Error, QStringLiteral("Eingeschleuster Fehler"));
        click(form.KlassenAssignSaveButton);
        FaultInjection::clear(desk.db());
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.mapping(), (QList<int>{0, 0, 9}));
        QCOMPARE(desk.rowBox(1)->currentIndex(), 1);
        QCOMPARE(desk.rowBox(2)->currentIndex(), 3);
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuweisungen wurden übernommen"));
        click(form.KlassenAssignSaveButton);
        QCOMPARE(desk.mapping(), (QList<int>{8, 7, 9}));

        // Another desk mapped a class meanwhile that this desk changes: refused; a
        // second click overwrites it.
        execute(desk.db(), QStringLiteral("UPDATE Turnierklassen SET LiveKlassenID=5 WHERE KID=1"));
        desk.rowBox(2)->setCurrentIndex(0);
        desk.prompter.expect(PromptKind::Error,
                             QStringLiteral("Die Klasse \"Herren A\" wurde inzwischen an einem anderen Arbeitsplatz geändert."));
        click(form.KlassenAssignSaveButton);
        QVERIFY(desk.prompter.verify());
        QCOMPARE(desk.mapping(), (QList<int>{5, 7, 9}));
        QCOMPARE(desk.rowBox(2)->currentIndex(), 0);
        desk.prompter.expect(PromptKind::Information, QStringLiteral("Die Zuweisungen wurden übernommen"));
        click(form.KlassenAssignSaveButton);
        QCOMPARE(desk.mapping(), (QList<int>{0, 7, 9}));
    }

    void showAfterAnotherTournamentOpened()
    {
        Desk desk(4711);
        TCourtcastForm& form = desk.make();
        desk.login(kTwoTournaments);
        desk.fetchClasses();
        form.close();

        // Opening a tournament logs out without touching the dialog.
        insertRow(desk.db(), QStringLiteral("Turnierdaten"), {{QStringLiteral("TID"), 2}, {QStringLiteral("LiveID"), 4712}});
        // Switching to tournament 2, whose LiveID is 4712, and dropping the login id, as opening
        // another tournament does. The dialog reads both again when it is shown.
        desk.tid = 2;
        desk.liveLoginID = 0;
        form.show();
        QVERIFY(form.BenutzernameEdit->isEnabled() && form.PassWortEdit->isEnabled());
        QCOMPARE(form.LogInButton->Caption(), QStringLiteral("Am Server anmelden"));
        QCOMPARE(form.liveTurnierID, 4712);
        QCOMPARE(form.onlineKlassenAnzahl, 0);
        QVERIFY(!desk.rowLabel(1));
        QVERIFY(desk.pagesHidden());
        QVERIFY(!form.TurnierAssignBox->isVisible());
        desk.login(kTwoTournaments);
        // Index 2 is 4712, the LiveID of tournament 2, now preselected after the new login.
        QCOMPARE(form.TurnierAssignBox->currentIndex(), 2);
    }
};

QTEST_MAIN(TestCourtcastForm)
#include "test_courtcastform.moc"
