#include "app/program.h"

#include "app/busyanimation.h"
#include "app/peoplepages.h"
#include "checkin/checkinpage.h"
#include "app/tdata_unit.h"
#include "app/timpressumform.h"
#include "app/tmainform.h"
#include "app/tmsdenetworkform.h"
#include "app/tr_nummer.h"
#include "app/tturnier_erstellen.h"
#include "app/tturnierladen.h"
#include "app/liveservice.h"
#include "app/usersettings.h"
#include "classes/taltersklassen.h"
#include "classes/ttisch_verwaltung.h"
#include "data/db_procedures.h"
#include "data/planlistrecords.h"
#include "draw/drawfinish.h"
#include "draw/tauslosungsform.h"
#include "draw/tdoppelauswahl.h"
#include "draw/tgruppe.h"
#include "groups/groupsetuppage.h"
#include "live/tcourtcastform.h"
#include "output/tabrechnungform.h"
#include "output/tdruck_form.h"
#include "output/tdrucken.h"
#include "output/texportform.h"
#include "output/texportnewform.h"
#include "output/importpage.h"
#include "output/timport_form.h"
#include "output/tpdfform.h"
#include "output/tquittungprepareform.h"
#include "output/turkundeprepareform.h"
#include "people/playerpage.h"
#include "platform/prompter.h"
#include "plans/dialogrouter.h"
#include "plans/tplanung.h"
#include "plans/planpanel.h"
#include "plans/resultdialogmodes.h"
#include "plans/teamdialogmodes.h"
#include "plans/tspielplaene.h"
#include "plans/tspielplan_form.h"
#include "platform/printersetupfile.h"
#include "platform/services.h"
#include "platformui/printercontext.h"
#include "results/resultrecorder.h"
#include "results/tergebnis.h"
#include "results/tergebnis_team.h"
#include "results/umpiresheet.h"
#include "results/tteamform.h"
#include "results/tteam_melden.h"
#include "results/tteamauswahl.h"
#include "results/tvergleich.h"

#include "app/tournamentpage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QTranslator>
#include <QSysInfo>
#include <QMenu>
#include <QVBoxLayout>

namespace bw {

namespace {

// The plan panel at work: the wait cursor always; the animation, centred on
// the panel, when its picture is there.
void showPlanBusy(TMainform& main, bool shown)
{
    if (shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    if (main.inprogressTag != 1)
        return;
    BusyAnimation* animation = main.inprogress;
    if (!shown) {
        animation->hide();
        return;
    }
    QWidget* panel = main.spielplanform;
    if (animation->parentWidget() != panel)
        animation->setParent(panel);
    animation->resize(animation->sizeHint());
    animation->move(panel->width() / 2 - animation->width() / 2, panel->height() / 2 - animation->height() / 2);
    animation->show();
    animation->raise();
    animation->repaint();
}

} // namespace

void prepareApplication(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Brackwell"));
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // Without the translations Qt's dialogs stay English; nothing else changes.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

Program::Program(Services& services) : m_services(services)
{
    QApplication::setApplicationName(QStringLiteral("Brackwell"));
    m_serverBrowser = std::make_unique<ServerBrowser>(userSettingsFile(), QSysInfo::machineHostName());

    // The creation order is fixed; each form prepares itself as it is made.
    m_mainform = std::make_unique<TMainform>(context, services);
    TMainform* main = m_mainform.get();
    forms.Mainform = main;
    forms.db_procedures = new Tdb_procedures(services.prompter, main);
    forms.Data_Unit = new TData_Unit(*main, context, *forms.db_procedures, main);
    forms.turnierladen = new Tturnierladen(main, context, services, forms);
    forms.Turnier_erstellen = new TTurnier_erstellen(main, context, services, forms);
    const std::function<QSqlDatabase()> database = forms.db_procedures->databaseAccess();
    forms.gruppe = new Tgruppe(main, database);
    forms.Altersklassen = new TAltersklassen(main, services.prompter, database, context.aktuelleTID);
    forms.Doppelauswahl = new TDoppelauswahl(main, services.prompter, database);
    forms.auslosungsform = new Tauslosungsform(main, AuslosungLinks{.prompter = services.prompter,
                                                                    .random = services.random,
                                                                    .database = database,
                                                                    .aktuelleTID = context.aktuelleTID,
                                                                    .aktuelleKID = context.aktuelleKID});
    forms.spielplaene = new Tspielplaene(main);
    forms.vergleich = new Tvergleich(main);
    m_recorder = std::make_unique<ResultRecorder>(ResultRecorderLinks{.prompter = services.prompter,
                                                                      .clock = services.clock,
                                                                      .database = database,
                                                                      .tid = [this] { return context.aktuelleTID; },
                                                                      .tieResolver = *forms.vergleich,
                                                                      .plan = *forms.spielplaene});
    m_umpireSheets = std::make_unique<PrinterUmpireSheets>(
        services.prompter, main->printerContext(), services.paths.dataFile(PrinterSetupFile::kUmpireSheets),
        database);
    forms.ergebnis = new Tergebnis(main, MatchDialogLinks{.prompter = services.prompter,
                                                          .clock = services.clock,
                                                          .database = database,
                                                          .plan = *forms.spielplaene,
                                                          .recorder = *m_recorder,
                                                          .sheets = *m_umpireSheets,
                                                          .setWorkAreaEnabled = [this, main](bool enabled) {
                                                              main->setWorkAreaEnabled(enabled);
                                                              forms.planung->setEnabled(enabled);
                                                          }});
    forms.R_Nummer = new TR_Nummer(*main, context, services, *forms.db_procedures);
    forms.tisch_verwaltung = new Ttisch_verwaltung(main, services.prompter, database, context.aktuelleKID);
    forms.teamform = new Tteamform(main, services.prompter, database);
    forms.teamauswahl =
        new Tteamauswahl(main, services.prompter, database, [this] { return context.aktuelleTID; });
    // The team dialog leaves the main window and the planning board enabled.
    forms.ergebnis_team = new Tergebnis_team(
        main, MatchDialogLinks{.prompter = services.prompter,
                               .clock = services.clock,
                               .database = database,
                               .plan = *forms.spielplaene,
                               .recorder = *m_recorder,
                               .sheets = *m_umpireSheets,
                               .naechstesSpielAnzeigen = [this] { return context.naechstesSpielAnzeigen; }});
    forms.ergebnis->setTwin({forms.ergebnis_team->next, forms.ergebnis_team->next1});
    forms.ergebnis_team->setTwin({forms.ergebnis->next, forms.ergebnis->next1});
    forms.spielplan_form = new Tspielplan_form(
        main, SpielplanFormLinks{.prompter = &services.prompter,
                                 .database = database,
                                 .aktuelleKID = [this] { return context.aktuelleKID; },
                                 .turniername = [this] { return context.aktuellerTurniername; },
                                 .printer = [main]() -> QPrinter& { return main->printerContext().printer(); },
                                 .backToMain = [main] {
                                     main->setWorkAreaEnabled(true);
                                     main->raise();
                                     main->activateWindow();
                                 }});
    forms.team_melden = new Tteam_melden(main);
    forms.import_form = new Timport_form(main, ImportFormLinks{.prompter = services.prompter,
                                                               .database = database,
                                                               .progress = main->ProgressBar1,
                                                               .deliver = [main](const QList<ImportItem>& items) {
                                                                   if (main->importseite)
                                                                       main->importseite->setSourceEntries(items);
                                                               }});
    forms.planung = new Tplanung(main, PlanungLinks{.prompter = services.prompter,
                                                    .database = database,
                                                    .aktuelleTID = context.aktuelleTID,
                                                    .editMatch = [this](int kid, int spielnummer, int nummer) {
                                                        editPlannedMatch(kid, spielnummer, nummer);
                                                    }});
    forms.drucken = new Tdrucken(main);
    forms.druck_form = new Tdruck_form(main);
    forms.drucken->setLinks(DruckenLinks{
        .prompter = &services.prompter,
        .database = database,
        .aktuelleKID = [this] { return context.aktuelleKID; },
        .turniername = [this] { return context.aktuellerTurniername; },
        .spielplantext = [this] {
            return forms.spielplaene->panel() ? forms.spielplaene->panel()->spielplantext->text() : QString();
        },
        .programFile = [this](const QString& relative) { return m_services.paths.programFile(relative); },
        .printer = [main]() -> QPrinter& { return main->printerContext().printer(); },
        .druck_form = forms.druck_form,
        .klasseninfos = [this] { return forms.spielplaene->session().klasseninfos; }});
    forms.exportform = new Texportform(main, services, database, context.aktuelleTID, context.aktuellerTurniername,
                                       main->ProgressBar1);
    forms.pdfform = new Tpdfform(main, &services.clock);
    forms.MSDENetworkForm = new TMSDENetworkForm(main, context, services, *m_serverBrowser, forms);
    forms.ImpressumForm = new TImpressumForm(main, services);
    forms.QuittungPrepareForm = new TQuittungPrepareForm(main, services);
    forms.UrkundePrepareForm = new TUrkundePrepareForm(main, services);
    forms.AbrechnungForm = new TAbrechnungForm(main, services, database, context.aktuelleTID);
    forms.CourtcastForm =
        new TCourtcastForm(main, CourtcastLinks{.prompter = services.prompter,
                                                .database = database,
                                                .aktuelleTID = context.aktuelleTID,
                                                .liveLoginID = context.liveLoginID,
                                                .liveServiceURL = context.liveServiceURL,
                                                .settingsFolder = userSettingsFolder(),
                                                .aktuelleSID = &context.aktuelleSID,
                                                .trustedEndpoints = liveTrustedEndpoints(userSettingsFile())});
    forms.ExportNewForm = new TExportNewForm(main, services, database, context.aktuelleTID,
                                             context.aktuellerTurniername, *forms.pdfform);
    main->setForms(&forms);
    main->registrationFormWriter = [this](const QString&) { forms.Data_Unit->anmeldeformular_create(); };
    main->setUpTournamentPage(database);
    main->setUpClassPage(database);
    installPeoplePages(*main, context, services, forms);
    addCheckInPage();
    addGroupSetupPage();
    connectDrawWizard();
    connectResultDialogs();
    addPlanPanel();
    addImportPage();

    QObject::connect(main, &TMainform::createTournamentRequested, main, [this] { showCreateDialog(); });
    QObject::connect(main, &TMainform::openTournamentRequested, main, [this] { showOpenDialog(); });
}

Program::~Program()
{
    // The forms and data modules go with the main window, the connection with
    // its data module.
    m_mainform.reset();
}

void Program::addCheckInPage()
{
    TMainform* main = m_mainform.get();
    CheckInPageLinks links{.prompter = m_services.prompter,
                           .database = forms.db_procedures->databaseAccess(),
                           .aktuelleTID = context.aktuelleTID,
                           .progressBar = main->ProgressBar1,
                           .team_melden = *forms.team_melden,
                           .teamauswahl = *forms.teamauswahl,
                           .bringToFront = [main] { main->bringToFront(main->Anmeldung); },
                           .showWorkDialog = [main](QWidget* dialog) { main->showWorkDialog(dialog); },
                           .newPlayer = [main](const TypedName& name) {
                               showPlayerPage(*main);
                               if (main->spielerseite) {
                                   main->spielerseite->snachname->setText(name.nachname);
                                   main->spielerseite->svorname->setText(name.vorname);
                               }
                           },
                           .execModal = [](QDialog& dialog) { return dialog.exec(); }};
    auto* layout = new QVBoxLayout(main->Anmeldung);
    layout->setContentsMargins(0, 0, 0, 0);
    main->checkInPage = new CheckInPage(links, main->Anmeldung);
    layout->addWidget(main->checkInPage);
}

void Program::addImportPage()
{
    TMainform* main = m_mainform.get();
    ImportPageLinks links{.prompter = m_services.prompter,
                          .database = forms.db_procedures->databaseAccess(),
                          .aktuelleTID = context.aktuelleTID,
                          .progress = main->ProgressBar1,
                          .openSource = [main] { main->impoertquelleClick(); }};
    auto* layout = new QVBoxLayout(main->import);
    layout->setContentsMargins(0, 0, 0, 0);
    main->importseite = new ImportPage(links, main->import);
    layout->addWidget(main->importseite);
}

void Program::addGroupSetupPage()
{
    TMainform* main = m_mainform.get();
    Tauslosungsform* wizard = forms.auslosungsform;
    GroupSetupPageLinks links{.prompter = m_services.prompter,
                              .random = m_services.random,
                              .database = forms.db_procedures->databaseAccess(),
                              .gruppe = *forms.gruppe,
                              .aktuelleTID = context.aktuelleTID,
                              .aktuelleKID = context.aktuelleKID,
                              .openDraw = [main, wizard] {
                                  wizard->Tag = 1;
                                  main->showWorkDialog(wizard);
                              }};
    auto* layout = new QVBoxLayout(main->Gruppen);
    layout->setContentsMargins(0, 0, 0, 0);
    main->gruppenseite = new GroupSetupPage(links, main->Gruppen);
    layout->addWidget(main->gruppenseite);
}

void Program::connectDrawWizard()
{
    TMainform* main = m_mainform.get();
    forms.auslosungsform->fertigStellen = [this, main](Tauslosungsform& wizard) {
        const FinishDrawLinks links{.prompter = m_services.prompter,
                                    .database = forms.db_procedures->databaseAccess(),
                                    .paths = m_services.paths,
                                    .listPlans = [main](int kid) { main->listClassPlan(kid); },
                                    .planshow = [this](int kid) { forms.spielplaene->redraw(kid); },
                                    .progress = [main](int done, int total) {
                                        main->ProgressBar1->setRange(0, std::max(1, total));
                                        main->ProgressBar1->setValue(done);
                                    }};
        return finishDrawFromWizard(finishedDraw(wizard.model(), wizard.tid()), links);
    };
}

void Program::editPlannedMatch(int kid, int spielnummer, int nummer)
{
    TMainform* main = m_mainform.get();
    const QDate firstDay = main->turnierseite ? main->turnierseite->Tvon->date() : QDate();
    QDialog& dialog = m_dialogs->bearbeiten(kid, spielnummer, nummer >= 0, firstDay);
    // The board shows what the dialog stored once it closes.
    QObject::connect(
        &dialog, &QDialog::finished, forms.planung,
        [this] { runGuarded(m_services.prompter, [this] { forms.planung->refresh(); }); }, Qt::SingleShotConnection);
}

void Program::addPlanPanel()
{
    TMainform* main = m_mainform.get();
    Tauslosungsform* wizard = forms.auslosungsform;
    auto* layout = new QVBoxLayout(main->spielplanform);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new PlanPanel(main->spielplanform);
    layout->addWidget(panel);
    PlanLinks links;
    links.prompter = &m_services.prompter;
    links.database = forms.db_procedures->databaseAccess();
    links.firstDay = [main] { return main->turnierseite ? main->turnierseite->Tvon->date() : QDate(); };
    links.programFile = [this](const QString& relative) { return m_services.paths.programFile(relative); };
    links.redrawPhase = [wizard](int phase) {
        // The wizard redraws the phase of the plan panel's page; the main window stays enabled.
        wizard->Tag = 2;
        wizard->redrawPhase = phase;
        wizard->show();
        wizard->raise();
    };
    links.spielplan_form = forms.spielplan_form;
    links.showMatchList = [this, main] { main->showWorkDialog(forms.spielplan_form); };
    links.printer = forms.drucken;
    links.ergebnis = forms.ergebnis;
    links.ergebnis_team = forms.ergebnis_team;
    links.Timer1 = main->Timer1;
    links.dialogs = m_dialogs.get();
    links.tabelleRechnen = [this](int kid, int firstGid, int count) {
        forms.Data_Unit->Tabelle_Rechnen(kid, firstGid, count);
    };
    links.prepareCertificate = [this, main](const QString& name, const QString& club, const QString& title,
                                            QPoint at) {
        forms.UrkundePrepareForm->fillFromPlan(name, club, title);
        main->UrkundePopUp->popup(at);
    };
    links.busy = [main](bool shown) { showPlanBusy(*main, shown); };
    forms.spielplaene->attach(panel, links);
}

void Program::connectResultDialogs()
{
    const std::function<QSqlDatabase()> database = forms.db_procedures->databaseAccess();
    m_resultModes = std::make_unique<ResultDialogModes>(*forms.spielplaene, *forms.ergebnis, database);
    m_teamModes = std::make_unique<TeamDialogModes>(*forms.spielplaene, *forms.ergebnis_team, database);
    m_dialogs = std::make_unique<DialogRouter>(*forms.spielplaene, *m_resultModes, *m_teamModes, database);
}

void Program::showCreateDialog()
{
    forms.Turnier_erstellen->turniername->clear();
    m_mainform->showWorkDialog(forms.Turnier_erstellen);
    // Every showing starts in the name field, so typing goes there.
    forms.Turnier_erstellen->turniername->setFocus();
}

void Program::showOpenDialog()
{
    m_mainform->showWorkDialog(forms.turnierladen);
}

int Program::exec()
{
    if (m_mainform->terminateRequested())
        return 1;
    m_mainform->show();
    return QApplication::exec();
}

} // namespace bw
