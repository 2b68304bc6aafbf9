// Start-up and the main window in its start state: the plan-definition files,
// the navigation, the menu, the caption, the pictures and the settings read at
// start.
#include "appfixture.h"

#include "app/busyanimation.h"
#include "app/jpegpicture.h"
#include "app/liveservice.h"
#include "app/navigationbar.h"
#include "app/program.h"
#include "app/serverbrowser.h"
#include "app/tmainform.h"
#include "app/tournamentpage.h"
#include "app/tturnierladen.h"
#include "checkin/checkinpage.h"
#include "data/db_procedures.h"
#include "gif/tgifimage.h"
#include "platform/inifile.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace bw;
using namespace bw::test;

// Qt Test runs these private slots in the order they are declared, and each slot ending in _data
// supplies the rows for the slot of the same name.
class TestAppStartup : public QObject {
    Q_OBJECT
private slots:
    void missingPlanFiles_data();
    void missingPlanFiles();
    void startState();
    void busyAnimation();
    void dialogsAndPagesMadeWhenFirstUsed();
    void everyWindowHasAnOwner();
    void wheelStepMovesNavigationByFive();
    void pointerOverBarTakesFocus();
    void liveServiceAddress_data();
    void liveServiceAddress();
    void liveTrustedEndpoints();
    void serverNames_data();
    void serverNames();
    void rememberedServers();
    void jpegPictures();
    // Last: it makes the application German for the rest of the run.
    void applicationSpeaksGerman();
};

// Each row says which plan-definition files the fixture's folder holds, and gives the error texts
// that start-up must show, one per missing file. When both files are missing, the groups file's
// message is listed first.
void TestAppStartup::missingPlanFiles_data()
{
    // The folder content is stored as a plain int and turned back into AppFixture::PlanFiles when
    // the fixture is built.
    QTest::addColumn<int>("planFiles");
    QTest::addColumn<QStringList>("messages");
    const QString groups = QStringLiteral("Die Datei \"system.txt\" konnte nicht gefunden werden");
    const QString knockOut = QStringLiteral("Die Datei \"ko_system.txt\" konnte nicht gefunden werden");
    QTest::newRow("both missing") << int(AppFixture::None) << QStringList{groups, knockOut};
    QTest::newRow("groups missing") << int(AppFixture::OnlyKnockOut) << QStringList{groups};
    QTest::newRow("knock-out missing") << int(AppFixture::OnlyGroups) << QStringList{knockOut};
}

void TestAppStartup::missingPlanFiles()
{
    QFETCH(int, planFiles);
    QFETCH(QStringList, messages);
    AppFixture app{AppFixture::PlanFiles(planFiles)};
    // Every expected error is answered with Cancel, and the prompter records what was actually
    // shown so it can be checked after start-up.
    for (const QString& text : messages)
        app.prompter().expect(PromptKind::Error, text, PromptAnswer::Cancel);
    // start returns the Program even when start-up failed, so the test can still call exec on it
    // and check the exit code.
    Program& program = app.start();
    QVERIFY(app.prompter().verify());
    // Each missing-file error offers only Cancel, so the user cannot carry on without the plan
    // files.
    for (const ShownPrompt& shown : app.prompter().shown())
        QCOMPARE(shown.buttons, PromptButtons::Cancel);
    // The program ends as soon as it would start its loop, with an error code.
    QVERIFY(program.exec() != 0);
    // A failed start never shows the main window.
    QVERIFY(!app.main().isVisible());
}

void TestAppStartup::startState()
{
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    main.show();
    // The window must really be exposed before the !isVisible checks below mean anything. A child
    // of a window that was never shown reports isVisible false anyway, so those checks would pass
    // without testing anything.
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // The part of the caption after the dash stays empty while no tournament is loaded. After
    // deleting a tournament, the tournament tests expect this same caption again.
    QCOMPARE(main.windowTitle(), QStringLiteral("Brackwell 2.53 - "));
    QCOMPARE(main.VersionLab->text(), QStringLiteral("Brackwell - Version 2.53"));
    QCOMPARE(main.frontPanel(), main.welcome);
    // Panels holds the nine pages, and the welcome page is the one in front.
    QCOMPARE(main.Panels->count(), 9);
    QVERIFY(main.minimumWidth() >= 830 && main.minimumHeight() >= 670);

    // Only "Turnierdaten" is open; the other bars are collapsed and disabled.
    QVERIFY(!main.Turnierbutton->collapsed());
    QVERIFY(main.Turnierbutton->isEnabled());
    // The bar's object name is passed to QVERIFY2, so a failure says which bar broke the rule.
    for (NavigationBar* bar : {main.Klassenbutton, main.Spielerbutton, main.spielplanbutton, main.exportbutton}) {
        QVERIFY2(bar->collapsed(), qPrintable(bar->objectName()));
        QVERIFY2(!bar->isEnabled(), qPrintable(bar->objectName()));
    }
    QCOMPARE(main.spielplanbutton->itemCount(), 0);
    QCOMPARE(main.Klassenbutton->itemCount(), 1);
    QCOMPARE(main.Klassenbutton->itemCaption(0), QStringLiteral("Klassen verwalten"));
    const QStringList tournamentItems{QStringLiteral("Turnier erstellen"), QStringLiteral("Turnier laden"),
                                      QStringLiteral("Turnier löschen"), QStringLiteral("Turnierdaten bearbeiten")};
    // The first two items (create and load) are enabled. Delete and edit (i >= 2) stay disabled
    // until a tournament exists.
    for (int i = 0; i < tournamentItems.size(); ++i) {
        QCOMPARE(main.Turnierbutton->itemCaption(i), tournamentItems.at(i));
        QCOMPARE(main.Turnierbutton->itemEnabled(i), i < 2);
    }

    // The menu: "Datei", "Slatewright" and "Information" work without a tournament.
    for (QAction* action : {main.Spieleplaner1, main.AKverwaltung, main.Kostenabrechnung, main.CourtcastMenuitem})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    for (QAction* action : {main.Schiedsrichterzettel1, main.Standardeinstellungen1, main.Beenden1, main.Slatewright1,
                            main.Handbuch1, main.Impressum1, main.BrackwellImInternet1})
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(main.workAreaEnabled());

    // The timer has a one-minute interval (60000 ms) but is not running at start.
    QVERIFY(!main.Timer1->isActive());
    QCOMPARE(main.Timer1->interval(), 60000);
    QVERIFY(!main.PrinterBox->isVisible());
    QVERIFY(!main.inprogress->isVisible());
    QVERIFY(app.context().naechstesSpielAnzeigen);
    // No database connection exists yet, and the server name defaults to this machine's host name.
    QVERIFY(!app.program->forms.db_procedures->accessDB);
    QCOMPARE(app.program->forms.db_procedures->serverName, QSysInfo::machineHostName());
    QCOMPARE(app.context().aktuelleTID, 0);
    // turnierseite is not made at start (see dialogsAndPagesMadeWhenFirstUsed). Reaching it here
    // through -> gives the page as it is when first made, with the first and last day on the same
    // date.
    QCOMPARE(main.turnierseite->Tvon->date(), QDate(2026, 12, 10));
    QCOMPARE(main.turnierseite->Tbis->date(), QDate(2026, 12, 10));
    QVERIFY(!app.program->forms.db_procedures->isConnected());
}

// The window shows before the dialogs and the pages are made: each is made
// when it is first used and kept from then on, with what it holds.
void TestAppStartup::dialogsAndPagesMadeWhenFirstUsed()
{
    AppFixture app;
    // This test must hold with no database file in the program folder.
    QFile::remove(app.folder.file(QStringLiteral("turnier_db.sqlite")));
    app.start();
    TMainform& main = app.main();
    // Right after start no dialog exists as a child of the main window, and none of the pages has
    // been made.
    QCOMPARE(main.findChildren<QDialog*>(), QList<QDialog*>());
    QVERIFY(!main.turnierseite.made() && !main.classPage.made() && !main.spielerseite.made() &&
            !main.schiriseite.made() && !main.checkInPage.made() && !main.gruppenseite.made());

    // The first click on "Turnier laden" makes the load dialog and shows it.
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    Tturnierladen* load = app.program->forms.turnierladen.made();
    QVERIFY(load);
    QVERIFY(load->isVisible());
    // Text typed before the dialog is rejected must still be there after the second click. This
    // proves the same dialog object is reused rather than made again.
    load->DBPathEditBox->setText(QStringLiteral("/daten/bezirk.sqlite"));
    load->reject();
    main.TurnierbuttonItemClick(TMainform::TurnierLaden);
    QCOMPARE(app.program->forms.turnierladen.made(), load);
    QCOMPARE(load->DBPathEditBox->text(), QStringLiteral("/daten/bezirk.sqlite"));
    load->reject();

    // Bringing the check-in panel to the front makes only its page, parented into that panel. The
    // player page stays unmade.
    main.bringToFront(main.Anmeldung);
    QVERIFY(main.checkInPage.made());
    QCOMPARE(main.checkInPage->parentWidget(), main.Anmeldung);
    QVERIFY(!main.spielerseite.made());
}

// Every window the program makes belongs to a window of it, so the window
// system keeps it in front of that window (support/windowowners.h).
void TestAppStartup::everyWindowHasAnOwner()
{
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    // Every dialog is made first, and then each panel is brought to the front so that its page
    // gets made. Only then does windowsWithoutOwner see every window that could lack an owner.
    app.program->makeEveryDialog();
    for (int i = 0; i < main.Panels->count(); ++i)
        main.bringToFront(main.Panels->widget(i));
    QCOMPARE(windowsWithoutOwner(&main), QStringList());
}

void TestAppStartup::busyAnimation()
{
    {
        AppFixture app;
        // With no animation file, start-up records inprogressTag 2.
        QFile::remove(app.folder.file(QStringLiteral("Images/pong.gif")));
        app.start();
        QCOMPARE(app.main().inprogressTag, 2);
    }
    {
        // A file that is no GIF plays nothing either.
        AppFixture app;
        // A file holding only the GIF signature is not a playable picture either. The tag is still
        // 2 and the widget holds no picture.
        app.folder.write(QStringLiteral("Images/pong.gif"), "GIF89a");
        app.start();
        QCOMPARE(app.main().inprogressTag, 2);
        QVERIFY(!app.main().inprogress->hasPicture());
    }
    {
        AppFixture app;
        // This builds a real two-frame GIF of 24x12 pixels: Assign sets the first frame (white)
        // and AddFrame appends a green one.
        TGIFImage picture;
        QImage frame(24, 12, QImage::Format_RGB32);
        frame.fill(Qt::white);
        picture.Assign(frame);
        frame.fill(Qt::green);
        picture.AddFrame(frame);
        picture.SaveToFile(app.folder.file(QStringLiteral("Images/pong.gif")));
        app.start();
        // A loadable file gives tag 1 and remembers the file's path. The widget's size hint equals
        // the frame size, and the widget stays hidden at start.
        QCOMPARE(app.main().inprogressTag, 1);
        QVERIFY(app.main().inprogressFile.endsWith(QStringLiteral("Images/pong.gif")));
        QVERIFY(app.main().inprogress->hasPicture());
        QCOMPARE(app.main().inprogress->sizeHint(), QSize(24, 12));
        QVERIFY(!app.main().inprogress->isVisible());
    }
}

void TestAppStartup::wheelStepMovesNavigationByFive()
{
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    // The fixed height of 120 makes the navigation content overflow, which gives the scroll bar a
    // range. A maximum above 20 leaves room for the steps below, so the value is not clamped.
    main.ScrollBox1->setFixedHeight(120);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QScrollBar* bar = main.ScrollBox1->verticalScrollBar();
    QVERIFY(bar->maximum() > 20);
    QWidget* viewport = main.ScrollBox1->viewport();
    const QPointF at(10, 10);
    // The lambda sends a vertical wheel event to the viewport. An angle delta of 120 is one
    // standard notch, and a negative delta scrolls down.
    auto wheel = [&](int delta) {
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // One notch down moves the bar from 0 to 5. Four notches at once (-480) still move it only 5,
    // to 10. One notch up brings it back to 5. So the step is fixed and does not depend on the
    // delta's size.
    wheel(-120);
    QCOMPARE(bar->value(), 5);
    wheel(-480); // a large step moves by 5 as well
    QCOMPARE(bar->value(), 10);
    wheel(120);
    QCOMPARE(bar->value(), 5);
}

void TestAppStartup::pointerOverBarTakesFocus()
{
    AppFixture app;
    app.start();
    TMainform& main = app.main();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Qt gives keyboard focus only inside the active window, so the window is made active before
    // the pointer moves.
    QApplication::setActiveWindow(&main);
    main.enterCreatedState(); // "Turnierklassen" takes the pointer only while enabled
    for (NavigationBar* bar : {main.Turnierbutton, main.Klassenbutton}) {
        QTest::mouseMove(bar, QPoint(20, 15));
        // Focus changes as a result of the hover event, so QTRY_COMPARE polls until it arrives
        // instead of checking once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar));
    }
}

void TestAppStartup::liveServiceAddress_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("expected");
    // Rows falling back to the default compare against defaultLiveServiceUrl itself, so they do
    // not depend on its value.
    const QString standard = defaultLiveServiceUrl();
    QTest::newRow("default") << QString() << QString() << standard;
    // A settings address is used as it is. When it lacks the service path, "/Webservice" is
    // appended.
    QTest::newRow("settings") << QString() << QStringLiteral("http://127.0.0.1:8080/Webservice")
                              << QStringLiteral("http://127.0.0.1:8080/Webservice");
    QTest::newRow("settings without path") << QString() << QStringLiteral("http://127.0.0.1:8080")
                                           << QStringLiteral("http://127.0.0.1:8080/Webservice");
    // The environment variable overrides the settings file, and its trailing slash is dropped.
    QTest::newRow("environment wins") << QStringLiteral("http://localhost:9/Webservice/")
                                      << QStringLiteral("http://127.0.0.1:8080/Webservice")
                                      << QStringLiteral("http://localhost:9/Webservice");
    // Values in both places that cannot be used as an address are ignored, and the default is
    // used.
    QTest::newRow("nonsense is ignored") << QStringLiteral("no address") << QStringLiteral("::")
                                         << standard;
}

void TestAppStartup::liveServiceAddress()
{
    QFETCH(QString, environment);
    QFETCH(QString, settings);
    QFETCH(QString, expected);
    // The default itself ends with the service path, so it follows the same rule as addresses
    // taken from the settings.
    QVERIFY(defaultLiveServiceUrl().endsWith(QStringLiteral("/Webservice")));
    AppFixture app;
    if (!settings.isEmpty()) {
        // The value is written to the ini file named by BRACKWELL_SETTINGS before start, because
        // start-up reads it there.
        IniFile ini(qEnvironmentVariable("BRACKWELL_SETTINGS"));
        ini.writeString(QStringLiteral("Live"), QStringLiteral("URL"), settings);
        QVERIFY(ini.save());
    }
    // The variable is set only around start and is removed right after, so the next row does not
    // inherit it.
    if (!environment.isEmpty())
        qputenv("BRACKWELL_LIVE_URL", environment.toUtf8());
    app.start();
    qunsetenv("BRACKWELL_LIVE_URL");
    QCOMPARE(app.context().liveServiceURL, expected);
}

// Only the per-user settings name servers besides the service's own.
void TestAppStartup::liveTrustedEndpoints()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("brackwell.ini"));
    // A settings file that does not exist names no extra servers.
    QCOMPARE(bw::liveTrustedEndpoints(file), QStringList());
    IniFile ini(file);
    // Entries may be separated by commas, spaces or both, with leading blanks and a trailing
    // comma. The result keeps them in order, trimmed, with empty pieces dropped.
    ini.writeString(QStringLiteral("Live"), QStringLiteral("Endpunkte"),
                    QStringLiteral(" https://soap.example.org:8443, http://127.0.0.2:81  https://x.example,"));
    QVERIFY(ini.save());
    QCOMPARE(bw::liveTrustedEndpoints(file),
             (QStringList{QStringLiteral("https://soap.example.org:8443"), QStringLiteral("http://127.0.0.2:81"),
                          QStringLiteral("https://x.example")}));
}

void TestAppStartup::serverNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clean");
    // Backslashes, the space and the trailing slash are removed, quotes of both kinds are removed,
    // and a plain name is left unchanged.
    QTest::newRow("network name") << QStringLiteral("\\\\Turnier PC/") << QStringLiteral("TurnierPC");
    QTest::newRow("quotes") << QStringLiteral("'desk\"2'") << QStringLiteral("desk2");
    QTest::newRow("plain") << QStringLiteral("halle-1") << QStringLiteral("halle-1");
}

void TestAppStartup::serverNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, clean);
    QCOMPARE(ServerBrowser::cleanName(typed), clean);
}

void TestAppStartup::rememberedServers()
{
    // The settings file lies in a subfolder of an empty program folder, so remembering must also
    // work when that file does not exist yet.
    TempProgramFolder folder(TempProgramFolder::Content::Empty);
    const QString settings = folder.file(QStringLiteral("config/brackwell.ini"));
    ServerBrowser browser(settings, QStringLiteral("desk"));
    // The browser's own name is always listed first, even before anything is remembered.
    QCOMPARE(browser.servers(), QStringList{QStringLiteral("desk")});
    browser.remember(QStringLiteral("halle"));
    browser.remember(QStringLiteral("buero"));
    // Names are compared without case. "HALLE" replaces "halle" and moves to the front, behind the
    // own name, and remembering the own name adds nothing. So the order is desk, HALLE, buero.
    browser.remember(QStringLiteral("HALLE"));
    browser.remember(QStringLiteral("desk"));
    // A new browser on the same file lists the same servers, so remember stores them in the
    // settings.
    QCOMPARE(ServerBrowser(settings, QStringLiteral("desk")).servers(),
             (QStringList{QStringLiteral("desk"), QStringLiteral("HALLE"), QStringLiteral("buero")}));
    // After 20 more names, the list is cut to kRemembered plus the own name, and the newest name
    // (pc19) comes right after the own name.
    for (int i = 0; i < 20; ++i)
        browser.remember(QStringLiteral("pc%1").arg(i));
    QCOMPARE(browser.servers().size(), ServerBrowser::kRemembered + 1);
    QCOMPARE(browser.servers().at(1), QStringLiteral("pc19"));
}

void TestAppStartup::jpegPictures()
{
    // This is a real JPEG from the source tree's resources: 320x120 pixels and white near its
    // corner.
    const QString logo = TempProgramFolder::sourceDir() + QStringLiteral("/resources/Images/logo.jpg");
    QFile file(logo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QImage image = decodeJpeg(bytes);
    QCOMPARE(image.size(), QSize(320, 120));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));

    QString error;
    // On failure the result is a null image, and the optional error text is filled in. Empty input
    // also gives a null image.
    QVERIFY(decodeJpeg(QByteArray("not a picture"), &error).isNull());
    QVERIFY(!error.isEmpty());
    QVERIFY(decodeJpeg(QByteArray()).isNull());
    // A cut-off file still gives a picture of the full size (the rest grey),
    // and cutting into the header gives none; neither may crash.
    QCOMPARE(decodeJpeg(bytes.left(bytes.size() / 2)).size(), QSize(320, 120));
    // Forty bytes end inside the header, so no size is known and no image comes back.
    QVERIFY(decodeJpeg(bytes.left(40)).isNull());
    QVERIFY(loadJpeg(QStringLiteral("/nonexistent/logo.jpg")).isNull());
}

void TestAppStartup::applicationSpeaksGerman()
{
    // prepareApplication sets the application name and the German locale. The locale shows in the
    // decimal comma checked below.
    prepareApplication(*QCoreApplication::instance());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Brackwell"));
    // No display name of its own: it follows the application's name, and the
    // window system appends nothing to the captions.
    QCoreApplication::setApplicationName(QStringLiteral("Probe"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
    QCoreApplication::setApplicationName(QStringLiteral("Brackwell"));
    QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));

    // Qt's own dialogs speak German.
    QFileDialog dialog(nullptr, QStringLiteral("Datenbank wählen"));
    // A non-native dialog is built from Qt's own widgets, so findChild can reach its button box. A
    // native dialog has no such children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    const auto caption = [&](QDialogButtonBox::StandardButton which) {
        const QPushButton* button = buttons->button(which);
        // The '&' markers for keyboard shortcuts are removed before the captions are compared.
        return button ? button->text().remove(QLatin1Char('&')) : QString();
    };
    QCOMPARE(caption(QDialogButtonBox::Save), QStringLiteral("Speichern"));
    QCOMPARE(caption(QDialogButtonBox::Cancel), QStringLiteral("Abbrechen"));
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestAppStartup)
#include "test_app_startup.moc"
