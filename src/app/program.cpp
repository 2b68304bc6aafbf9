/*
 * Builds and runs the whole program. runBrackwell sets the name, locale and Qt translations,
 * creates the real services and a Program, and enters the event loop. Program makes the main
 * window and the data modules first. It then registers a factory in each dialog's Lazy slot, so a
 * dialog is built only on first use, and wires the pages, the result recorder, the dialog router
 * and the plan panel to the main window through link structs of callbacks. Callbacks that return a
 * context field read it when called, so they see the tournament and class chosen later.
 */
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
#include "platform/clock.h"
#include "platform/printersetupfile.h"
#include "platform/processrunner.h"
#include "platform/services.h"
#include "platformui/messageboxprompter.h"
#include "platformui/qtfiledialogs.h"
#include "platformui/rowstyle.h"
#include "platformui/waitnotice.h"
#include "platformui/windowowner.h"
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
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QTranslator>
#include <QSysInfo>
#include <QMenu>
#include <QVBoxLayout>

#include <thread>

namespace bw {

namespace {

// The plan panel at work: the wait cursor always; the animation, centred on
// the panel, when its picture is there.
void showPlanBusy(TMainform& main, bool shown)
{
    // The override cursor is a stack: each show pushes one and each hide pops one, so calls must
    // come in pairs or the wait cursor stays.
    if (shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // With any other inprogressTag the animation is not touched, not even on hide; only the cursor
    // changes.
    if (main.inprogressTag != 1)
        return;
    BusyAnimation* animation = main.inprogress;
    if (!shown) {
        animation->hide();
        return;
    }
    QWidget* panel = main.spielplanform;
    // Reparenting puts the animation inside the plan panel, so the move below is in panel
    // coordinates.
    if (animation->parentWidget() != panel)
        animation->setParent(panel);
    animation->resize(animation->sizeHint());
    // For a 400 x 300 panel and a 64 x 64 animation this places it at (168, 118).
    animation->move(panel->width() / 2 - animation->width() / 2, panel->height() / 2 - animation->height() / 2);
    animation->show();
    animation->raise();
    // repaint draws at once instead of on a later event-loop pass, so the animation shows even if
    // the work that follows keeps the loop from running.
    animation->repaint();
}

} // namespace

void prepareApplication(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Brackwell"));
    const QLocale german(QLocale::German, QLocale::Germany);
    // From here on every default QLocale, for example in number and date formatting, is German.
    QLocale::setDefault(german);
    // Without the translations Qt's dialogs stay English; nothing else changes.
    auto* qtTexts = new QTranslator(&app);
    // The translator has app as parent, so a loaded one lives as long as the application; one that
    // fails to load is deleted at once.
    if (qtTexts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

int runBrackwell(QApplication& app)
{
    // The system's fonts are read (fontconfig) while the main window is built:
    // the window needs them only when it is first laid out, and reading them
    // is the largest single piece of the start.
    std::jthread fonts([] { QFontDatabase::families(); });
    // The font thread runs at the same time as the services, the Program and the main window are
    // built.
    prepareApplication(app);
    MessageBoxPrompter prompter;
    QtFileDialogs files;
    SystemClock clock;
    SystemRandom random;
    SystemProcessRunner runner;
    // program is declared after the services, so it is destroyed before them.
    Services services{prompter, files, clock, random, runner, AppPaths::forApplication()};
    Program program(services);
    // The prompter is needed while Program is built, so it only gets the main window as parent
    // once that window exists.
    prompter.setParent(program.forms.Mainform);
    // The join comes before the event loop; otherwise the jthread would wait for the fonts only
    // when the function returns.
    fonts.join();
    return program.exec();
}

namespace {

// The direct comparison dialog answers the tie questions of the standings;
// the recorder asks through this, so the dialog is made at the first tie.
class LazyTieResolver : public TieResolver {
public:
    explicit LazyTieResolver(Lazy<Tvergleich> dialog) : m_dialog(std::move(dialog)) {}
    QList<tabellenitem> resolveTies(const QList<tabellenitem>& ranked) override
    {
        return m_dialog->resolveTies(ranked);
    }

private:
    Lazy<Tvergleich> m_dialog;
};

} // namespace

Program::Program(Services& services) : m_services(services)
{
    // Program sets the name itself too, so it holds even when prepareApplication was not called.
    QApplication::setApplicationName(QStringLiteral("Brackwell"));
    giveRowsRoomForAccents();
    m_serverBrowser = std::make_unique<ServerBrowser>(userSettingsFile(), QSysInfo::machineHostName());

    // The main window and the data modules are made in their fixed order; the
    // dialogs when they are first used (Lazy), each made as it was made here
    // before and kept from then on.
    m_mainform = std::make_unique<TMainform>(context, services);
    TMainform* main = m_mainform.get();
    forms.Mainform = main;
    m_waitNotice = std::make_unique<WaitNotice>(main);
    // The server name is set right after the data module is made and before anything that could
    // open the load dialog.
    forms.db_procedures = new Tdb_procedures(services.prompter, main);
    // The server of this computer until the user chooses another (set at the
    // start, whenever the load dialog is first opened).
    forms.db_procedures->serverName = Tdb_procedures::ComputerName();
    forms.Data_Unit = new TData_Unit(*main, context, *forms.db_procedures, main);
    // One database access function is taken here and copied into each dialog factory and set of
    // links below.
    const std::function<QSqlDatabase()> database = forms.db_procedures->databaseAccess();
    forms.gruppe = new Tgruppe(main, database);
    forms.spielplaene = new Tspielplaene(main);
    // The result dialog factories dereference m_recorder and use the router made later, so neither
    // match dialog may be made before the recorder and connectResultDialogs exist.
    makeDialogsWhenUsed(database);
    m_tieResolver = std::make_unique<LazyTieResolver>(forms.vergleich);
    m_recorder = std::make_unique<ResultRecorder>(ResultRecorderLinks{.prompter = services.prompter,
                                                                      .clock = services.clock,
                                                                      .database = database,
                                                                      .tid = [this] { return context.aktuelleTID; },
                                                                      .tieResolver = *m_tieResolver,
                                                                      .plan = *forms.spielplaene});
    // The main window gets a pointer to the forms struct that Program owns; the destructor removes
    // the window before the struct goes.
    main->setForms(&forms);
    // The string argument is ignored; the data module writes the registration form by itself.
    main->registrationFormWriter = [this](const QString&) { forms.Data_Unit->anmeldeformular_create(); };
    main->setUpTournamentPage(database);
    main->setUpClassPage(database);
    installPeoplePages(*main, context, services, forms);
    addCheckInPage();
    addGroupSetupPage();
    // connectResultDialogs must come before addPlanPanel, which takes m_dialogs as a raw pointer.
    connectResultDialogs();
    addPlanPanel();
    addImportPage();

    // The main window is the context of both connections, so they end when it is destroyed.
    QObject::connect(main, &TMainform::createTournamentRequested, main, [this] { showCreateDialog(); });
    QObject::connect(main, &TMainform::openTournamentRequested, main, [this] { showOpenDialog(); });
}

void Program::makeDialogsWhenUsed(const std::function<QSqlDatabase()>& database)
{
    TMainform* main = m_mainform.get();
    later(forms.turnierladen, [this, main] { return new Tturnierladen(main, context, m_services, forms); });
    later(forms.Turnier_erstellen, [this, main] { return new TTurnier_erstellen(main, context, m_services, forms); });
    later(forms.Altersklassen, [this, main, database] {
        return new TAltersklassen(main, m_services.prompter, database, context.aktuelleTID);
    });
    later(forms.Doppelauswahl,
          [this, main, database] { return new TDoppelauswahl(main, m_services.prompter, database); });
    later(forms.auslosungsform, [this, main, database] {
        auto* wizard = new Tauslosungsform(main, AuslosungLinks{.prompter = m_services.prompter,
                                                                .random = m_services.random,
                                                                .database = database,
                                                                .aktuelleTID = context.aktuelleTID,
                                                                .aktuelleKID = context.aktuelleKID});
        connectDrawWizard(*wizard);
        return wizard;
    });
    later(forms.vergleich, [main] { return new Tvergleich(main); });
    later(forms.ergebnis, [this, main, database] {
        return new Tergebnis(main, MatchDialogLinks{.prompter = m_services.prompter,
                                                    .clock = m_services.clock,
                                                    .database = database,
                                                    .plan = *forms.spielplaene,
                                                    .recorder = *m_recorder,
                                                    .sheets = umpireSheets(),
                                                    .setWorkAreaEnabled = [this, main](bool enabled) {
                                                        main->setWorkAreaEnabled(enabled);
                                                        // made() only looks: a planning board that was never
                                                        // opened is not created just to be enabled or
                                                        // disabled.
                                                        if (Tplanung* board = forms.planung.made())
                                                            board->setEnabled(enabled);
                                                    }});
    });
    // The team dialog leaves the main window and the planning board enabled.
    later(forms.ergebnis_team, [this, main, database] {
        return new Tergebnis_team(
            main, MatchDialogLinks{.prompter = m_services.prompter,
                                   .clock = m_services.clock,
                                   .database = database,
                                   .plan = *forms.spielplaene,
                                   .recorder = *m_recorder,
                                   .sheets = umpireSheets(),
                                   .naechstesSpielAnzeigen = [this] { return context.naechstesSpielAnzeigen; }});
    });
    // The two match dialogs are twins once both exist.
    const auto pairMatchDialogs = [this] {
        // made() gives null for a dialog not yet created, so the twins are set only when the
        // second of the two comes into being, whichever is first.
        Tergebnis* single = forms.ergebnis.made();
        Tergebnis_team* team = forms.ergebnis_team.made();
        if (single && team) {
            single->setTwin({team->next, team->next1});
            team->setTwin({single->next, single->next1});
        }
    };
    // Both hooks run the same pairing, so the order in which the two dialogs are first used does
    // not matter.
    forms.ergebnis.whenMade([pairMatchDialogs](Tergebnis&) { pairMatchDialogs(); });
    forms.ergebnis_team.whenMade([pairMatchDialogs](Tergebnis_team&) { pairMatchDialogs(); });
    later(forms.R_Nummer, [this, main] { return new TR_Nummer(*main, context, m_services, *forms.db_procedures); });
    later(forms.tisch_verwaltung, [this, main, database] {
        return new Ttisch_verwaltung(main, m_services.prompter, database, context.aktuelleKID);
    });
    later(forms.teamform, [this, main, database] { return new Tteamform(main, m_services.prompter, database); });
    later(forms.teamauswahl, [this, main, database] {
        return new Tteamauswahl(main, m_services.prompter, database, [this] { return context.aktuelleTID; });
    });
    later(forms.spielplan_form, [this, main, database] {
        return new Tspielplan_form(
            main, SpielplanFormLinks{.prompter = &m_services.prompter,
                                     .database = database,
                                     .aktuelleKID = [this] { return context.aktuelleKID; },
                                     .turniername = [this] { return context.aktuellerTurniername; },
                                     .printer = [main]() -> QPrinter& { return main->printerContext().printer(); },
                                     .backToMain = [main] {
                                         main->setWorkAreaEnabled(true);
                                         main->raise();
                                         main->activateWindow();
                                     }});
    });
    later(forms.team_melden, [main] { return new Tteam_melden(main); });
    later(forms.import_form, [this, main, database] {
        return new Timport_form(main, ImportFormLinks{.prompter = m_services.prompter,
                                                      .database = database,
                                                      .progress = main->ProgressBar1,
                                                      .deliver = [main](const QList<ImportItem>& items) {
                                                          // Imported entries go to the import page, and are
                                                          // dropped if that page has not been set up.
                                                          if (main->importseite)
                                                              main->importseite->setSourceEntries(items);
                                                      }});
    });
    later(forms.planung, [this, main, database] {
        return new Tplanung(main, PlanungLinks{.prompter = m_services.prompter,
                                               .database = database,
                                               .aktuelleTID = context.aktuelleTID,
                                               .editMatch = [this](int kid, int spielnummer, int nummer) {
                                                   // Editing from the board goes through
                                                   // editPlannedMatch, which hands the match dialogs to
                                                   // the board while they are open.
                                                   editPlannedMatch(kid, spielnummer, nummer);
                                               }});
    });
    later(forms.druck_form, [main] { return new Tdruck_form(main); });
    later(forms.drucken, [this, main, database] {
        auto* printer = new Tdrucken(main);
        printer->setLinks(DruckenLinks{
            .prompter = &m_services.prompter,
            .database = database,
            .aktuelleKID = [this] { return context.aktuelleKID; },
            .turniername = [this] { return context.aktuellerTurniername; },
            .spielplantext = [this] {
                // Without a plan panel the plan text is empty.
                return forms.spielplaene->panel() ? forms.spielplaene->panel()->spielplantext->text() : QString();
            },
            .programFile = [this](const QString& relative) { return m_services.paths.programFile(relative); },
            .printer = [main]() -> QPrinter& { return main->printerContext().printer(); },
            .druck_form = forms.druck_form,
            .klasseninfos = [this] { return forms.spielplaene->session().klasseninfos; }});
        return printer;
    });
    later(forms.exportform, [this, main, database] {
        return new Texportform(main, m_services, database, context.aktuelleTID, context.aktuellerTurniername,
                               main->ProgressBar1);
    });
    later(forms.pdfform, [this, main] { return new Tpdfform(main, &m_services.clock); });
    // The server choice is opened from the load dialog and belongs to it.
    later(forms.MSDENetworkForm, [this, main] {
        auto* servers = new TMSDENetworkForm(main, context, m_services, *m_serverBrowser, forms);
        ownBy(*servers, forms.turnierladen);
        return servers;
    });
    later(forms.ImpressumForm, [this, main] { return new TImpressumForm(main, m_services); });
    later(forms.QuittungPrepareForm, [this, main] { return new TQuittungPrepareForm(main, m_services); });
    later(forms.UrkundePrepareForm, [this, main] { return new TUrkundePrepareForm(main, m_services); });
    later(forms.AbrechnungForm, [this, main, database] {
        return new TAbrechnungForm(main, m_services, database, context.aktuelleTID);
    });
    later(forms.CourtcastForm, [this, main, database] {
        return new TCourtcastForm(main, CourtcastLinks{.prompter = m_services.prompter,
                                                       .database = database,
                                                       .aktuelleTID = context.aktuelleTID,
                                                       .liveLoginID = context.liveLoginID,
                                                       .liveServiceURL = context.liveServiceURL,
                                                       .settingsFolder = userSettingsFolder(),
                                                       .aktuelleSID = &context.aktuelleSID,
                                                       .trustedEndpoints = liveTrustedEndpoints(userSettingsFile())});
    });
    later(forms.ExportNewForm, [this, main, database] {
        // The PDF dialog's slot is dereferenced inside this factory, so making the new export
        // dialog also makes the PDF dialog if it does not exist yet.
        return new TExportNewForm(main, m_services, database, context.aktuelleTID, context.aktuellerTurniername,
                                  *forms.pdfform);
    });
}

// Made on the first call, which comes when either match dialog is made, and shared by both. It
// needs the main window's printer context and the umpire sheet setup file in the data folder.
PrinterUmpireSheets& Program::umpireSheets()
{
    if (!m_umpireSheets)
        m_umpireSheets = std::make_unique<PrinterUmpireSheets>(
            m_services.prompter, m_mainform->printerContext(),
            m_services.paths.dataFile(PrinterSetupFile::kUmpireSheets), forms.db_procedures->databaseAccess());
    return *m_umpireSheets;
}

// Members are destroyed after this body, so the explicit reset removes the main window and its
// dialogs while the recorder, the router and the forms their callbacks point to still exist.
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
                           .team_melden = forms.team_melden,
                           .teamauswahl = forms.teamauswahl,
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
    main->setPage<CheckInPage>(main->checkInPage, main->Anmeldung,
                               [links](QWidget* panel) { return new CheckInPage(links, panel); });
}

void Program::addImportPage()
{
    TMainform* main = m_mainform.get();
    ImportPageLinks links{.prompter = m_services.prompter,
                          .database = forms.db_procedures->databaseAccess(),
                          .aktuelleTID = context.aktuelleTID,
                          .progress = main->ProgressBar1,
                          .openSource = [main] { main->impoertquelleClick(); }};
    // Unlike the other pages, the import page is made at once; the zero margins let it fill its
    // panel edge to edge.
    auto* layout = new QVBoxLayout(main->import);
    layout->setContentsMargins(0, 0, 0, 0);
    main->importseite = new ImportPage(links, main->import);
    layout->addWidget(main->importseite);
}

void Program::addGroupSetupPage()
{
    TMainform* main = m_mainform.get();
    // The wizard's Lazy handle is copied into openDraw, so the wizard is made only when a draw is
    // first opened.
    const Lazy<Tauslosungsform> wizard = forms.auslosungsform;
    GroupSetupPageLinks links{.prompter = m_services.prompter,
                              .random = m_services.random,
                              .database = forms.db_procedures->databaseAccess(),
                              .gruppe = *forms.gruppe,
                              .aktuelleTID = context.aktuelleTID,
                              .aktuelleKID = context.aktuelleKID,
                              .openDraw = [main, wizard] {
                                  // Here the wizard is opened with Tag 1; the plan panel's redraw
                                  // opens it with Tag 2 and a phase.
                                  wizard->Tag = 1;
                                  main->showWorkDialog(wizard);
                              }};
    main->setPage<GroupSetupPage>(main->gruppenseite, main->Gruppen,
                                  [links](QWidget* panel) { return new GroupSetupPage(links, panel); });
}

void Program::connectDrawWizard(Tauslosungsform& drawWizard)
{
    TMainform* main = m_mainform.get();
    // Runs when the wizard finishes. The links are built on each run, and the call returns what
    // finishDrawFromWizard returns for the wizard's model and tournament.
    drawWizard.fertigStellen = [this, main](Tauslosungsform& wizard) {
        const FinishDrawLinks links{.prompter = m_services.prompter,
                                    .database = forms.db_procedures->databaseAccess(),
                                    .paths = m_services.paths,
                                    .listPlans = [main](int kid) { main->listClassPlan(kid); },
                                    .planshow = [this](int kid) { forms.spielplaene->redraw(kid); },
                                    .progress = [main](int done, int total) {
                                        // max keeps the range at least 0 to 1: with total 0 and
                                        // done 0 the bar shows 0 of 1 instead of an empty range.
                                        main->ProgressBar1->setRange(0, std::max(1, total));
                                        main->ProgressBar1->setValue(done);
                                    }};
        return finishDrawFromWizard(finishedDraw(wizard.model(), wizard.tid()), links);
    };
}

void Program::editPlannedMatch(int kid, int spielnummer, int nummer)
{
    TMainform* main = m_mainform.get();
    // Without the tournament page the first day is a null date.
    const QDate firstDay = main->turnierseite ? main->turnierseite->Tvon->date() : QDate();
    // The match dialogs belong to the board while it opened them, so they stay
    // in front of it, and to the main window again afterwards.
    Tplanung* board = forms.planung;
    // Dereferencing the slots makes both match dialogs if needed, so both can be reparented even
    // though only one is shown.
    ownBy(*forms.ergebnis, board);
    ownBy(*forms.ergebnis_team, board);
    const auto backToMain = [this, main] {
        ownBy(*forms.ergebnis, main);
        ownBy(*forms.ergebnis_team, main);
    };
    // nummer below 0, for example -1, passes false as the third argument.
    QDialog& dialog = m_dialogs->bearbeiten(kid, spielnummer, nummer >= 0, firstDay);
    // A dialog that is not visible was not opened, so ownership goes back at once and nothing
    // waits for it to finish.
    if (!dialog.isVisible()) {
        backToMain();
        return;
    }
    // The board shows what the dialog stored once it closes.
    QObject::connect(
        &dialog, &QDialog::finished, board,
        [this, board, backToMain] {
            backToMain();
            runGuarded(m_services.prompter, [board] { board->refresh(); });
        },
        Qt::SingleShotConnection);
}

void Program::addPlanPanel()
{
    TMainform* main = m_mainform.get();
    const Lazy<Tauslosungsform> wizard = forms.auslosungsform;
    // Made when the plans first come to the front, or when the module first needs it.
    Lazy<PlanPanel> panel;
    main->setPage<PlanPanel>(panel, main->spielplanform, [](QWidget* parent) { return new PlanPanel(parent); });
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
    // A PlanPrinter slot whose factory returns the print dialog through its own handle, so the
    // plan panel's first print makes that dialog.
    links.printer = Lazy<PlanPrinter>([printer = forms.drucken]() -> PlanPrinter* { return printer; });
    links.ergebnis = forms.ergebnis;
    links.ergebnis_team = forms.ergebnis_team;
    links.Timer1 = main->Timer1;
    // The raw router pointer is read now; connectResultDialogs has already run in the constructor,
    // so it is not null.
    links.dialogs = m_dialogs.get();
    links.tabelleRechnen = [this](int kid, int firstGid, int count, const KnownOfGroups& known) {
        return forms.Data_Unit->Tabelle_Rechnen(kid, firstGid, count, known);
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
    m_resultModes = std::make_unique<ResultDialogModes>(*forms.spielplaene, forms.ergebnis, database);
    m_teamModes = std::make_unique<TeamDialogModes>(*forms.spielplaene, forms.ergebnis_team, database);
    // The router works on the plan module and the two mode sets, so it is made after them.
    m_dialogs = std::make_unique<DialogRouter>(*forms.spielplaene, *m_resultModes, *m_teamModes, database);
}

void Program::showCreateDialog()
{
    // The name is cleared on each showing, so an earlier entry does not carry over.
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
    // If the main window asked to terminate while it was being built, the program ends with 1
    // without showing a window or running the event loop.
    if (m_mainform->terminateRequested())
        return 1;
    m_mainform->show();
    return QApplication::exec();
}

} // namespace bw
