/*
 * Builds and drives the main window: a fixed-width column of collapsible navigation bars beside a
 * stack of panels, with the menu bar and a one-minute timer. The constructor's order is needed,
 * and FormCreate then checks the plan files and puts the bars into their no-tournament state. Bar
 * clicks arrive through guarded connections and either emit requests, switch panels through
 * bringToFront (which first runs any page maker registered for the panel) or open work dialogs
 * that lock the window until they finish. Three state methods set which bars and menus a missing,
 * new or opened tournament allows.
 */
#include "app/tmainform.h"

#include "app/busyanimation.h"
#include "app/liveservice.h"
#include "app/navigationbar.h"
#include "app/peoplepages.h"
#include "app/pictures.h"
#include "app/tournamentpage.h"
#include "app/usersettings.h"
#include "classes/classpage.h"
#include "controls/uicontainer.h"
#include "controls/uiimagelist.h"
#include "output/importpage.h"
#include "output/timport_form.h"
#include "platform/pagestate.h"
#include "platform/services.h"
#include "platformui/printercontext.h"
#include "plans/tspielplaene.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace bw {

const QString TMainform::kCaption = QStringLiteral("Brackwell 2.53 - ");
const QString TMainform::kVersionText = QStringLiteral("Brackwell - Version 2.53");

// The order matters. The image list must exist before the bars that take it. The navigation column
// must exist before buildPanels puts it into the central row. The menu actions must exist before
// FormCreate disables them, and the welcome panel before FormCreate brings it to the front.
TMainform::TMainform(AppContext& context, Services& services, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_services(services)
{
    setObjectName(QStringLiteral("Mainform"));
    ImageList1 = new TuiImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    for (const QImage& picture : pictures::imageList())
        ImageList1->Add(picture);
    buildNavigation();
    buildPanels();
    buildMenu();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer ticks once a minute. It is set up here but not started, and the bar clicks below
    // stop it.
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TMainform::Timer1Timer);
    resize(830, 670);
    // The minimum equals the starting size, so the window never shrinks below its first layout.
    setMinimumSize(830, 670);
    FormCreate();
}

TMainform::~TMainform() = default;

TuiContainer* TMainform::makePanel(const QString& name)
{
    // The panel is made without a parent; addWidget hands it to the stack. Panels must already
    // exist, so this is only usable from buildPanels onwards.
    auto* panel = new TuiContainer;
    panel->setObjectName(name);
    Panels->addWidget(panel);
    return panel;
}

void TMainform::buildNavigation()
{
    Navigation = new QWidget;
    Navigation->setObjectName(QStringLiteral("Navigation"));
    Navigation->setFixedWidth(185);
    auto* column = new QVBoxLayout(Navigation);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    ScrollBox1 = new QScrollArea(Navigation);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    // Horizontal scrolling is off because the column's width is fixed. The viewport filter hands
    // wheel steps to eventFilter.
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->viewport()->installEventFilter(this);
    auto* content = new QWidget;
    auto* bars = new QVBoxLayout(content);
    bars->setContentsMargins(2, 4, 2, 4);
    bars->setSpacing(8);

    Logo = new QLabel(content);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setPixmap(QPixmap::fromImage(pictures::logo(m_services.paths.programDir())
                                           .scaledToWidth(160, Qt::SmoothTransformation)));
    bars->addWidget(Logo);

    auto addBar = [&](const QString& name, const QString& caption, const QList<QPair<QString, int>>& items) {
        auto* bar = new NavigationBar(name, caption, ImageList1, content);
        bar->SetIcon(pictures::barIcon(name));
        for (const auto& item : items)
            bar->addItem(item.first, item.second);
        bars->addWidget(bar);
        return bar;
    };
    Turnierbutton = addBar(QStringLiteral("Turnierbutton"), QStringLiteral("Turnierdaten"),
                           {{QStringLiteral("Turnier erstellen"), 0},
                            {QStringLiteral("Turnier laden"), 1},
                            {QStringLiteral("Turnier löschen"), 2},
                            {QStringLiteral("Turnierdaten bearbeiten"), 3}});
    Klassenbutton = addBar(QStringLiteral("Klassenbutton"), QStringLiteral("Turnierklassen"),
                           {{QStringLiteral("Klassen verwalten"), pictures::kManageClasses}});
    Spielerbutton = addBar(QStringLiteral("Spielerbutton"), QStringLiteral("Spielerdaten"),
                           {{QStringLiteral("Spieler verwalten"), 4},
                            {QStringLiteral("Teamverwaltung"), 5},
                            {QStringLiteral("Spieleranmeldung"), 7},
                            {QStringLiteral("Spieler importieren"), 8},
                            {QStringLiteral("Schiedsrichter verwalten"), 9}});
    // This bar starts empty; spielplanbuttonItemClick ignores any index past its current item
    // count.
    spielplanbutton = addBar(QStringLiteral("spielplanbutton"), QStringLiteral("Spielpläne"), {});
    exportbutton = addBar(QStringLiteral("exportbutton"), QStringLiteral("Export"),
                          {{QStringLiteral("Excel-Export"), 10},
                           {QStringLiteral("PDF-Export"), 11},
                           {QStringLiteral("HTML-Export"), 12}});
    // The pages the items open fill themselves; a failure shows its error box.
    Prompter& prompter = m_services.prompter;
    connectGuarded(Turnierbutton, &NavigationBar::itemClick, this, prompter,
                   [this](int index) { TurnierbuttonItemClick(index); });
    connectGuarded(Klassenbutton, &NavigationBar::itemClick, this, prompter,
                   [this](int index) { KlassenbuttonItemClick(index); });
    connectGuarded(Spielerbutton, &NavigationBar::itemClick, this, prompter,
                   [this](int index) { SpielerbuttonItemClick(index); });
    connectGuarded(spielplanbutton, &NavigationBar::itemClick, this, prompter,
                   [this](int index) { spielplanbuttonItemClick(index); });
    connectGuarded(exportbutton, &NavigationBar::itemClick, this, prompter,
                   [this](int index) { exportbuttonItemClick(index); });
    connect(Turnierbutton, &TuiCustomControl::OnMouseMove, this, &TMainform::TurnierbuttonMouseMove);
    connect(Klassenbutton, &TuiCustomControl::OnMouseMove, this, &TMainform::KlassenbuttonMouseMove);

    PrinterBox = new QComboBox(content);
    PrinterBox->setObjectName(QStringLiteral("PrinterBox"));
    // The combo box is hidden from the start and is never shown in this file.
    PrinterBox->setVisible(false);
    bars->addWidget(PrinterBox);
    // The stretch keeps the bars packed at the top when they are collapsed.
    bars->addStretch();
    ScrollBox1->setWidget(content);
    // Stretch factor 1 gives the scroll area all spare height, while the progress bar and the
    // animation below keep their own.
    column->addWidget(ScrollBox1, 1);

    ProgressBar1 = new QProgressBar(Navigation);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    column->addWidget(ProgressBar1);

    inprogress = new BusyAnimation(Navigation);
    inprogress->setObjectName(QStringLiteral("inprogress"));
    inprogress->setVisible(false);
    column->addWidget(inprogress);
}

void TMainform::buildPanels()
{
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("WorkArea"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // This reparents Navigation into the central widget, so buildNavigation must have run first.
    row->addWidget(Navigation);
    Panels = new QStackedWidget(central);
    Panels->setObjectName(QStringLiteral("Panels"));
    row->addWidget(Panels, 1);
    setCentralWidget(central);

    // As the first panel added, welcome is also the stack's initial current widget.
    welcome = makePanel(QStringLiteral("welcome"));
    {
        auto* layout = new QVBoxLayout(welcome);
        auto* picture = new QLabel(welcome);
        picture->setObjectName(QStringLiteral("StartPicture"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(QPixmap::fromImage(pictures::startPicture(m_services.paths.programDir())));
        layout->addWidget(picture, 1);
        VersionLab = new QLabel(welcome);
        VersionLab->setObjectName(QStringLiteral("VersionLab"));
        VersionLab->setAlignment(Qt::AlignRight);
        layout->addWidget(VersionLab);
    }
    neuesTurnier = makePanel(QStringLiteral("neuesTurnier"));
    klassenverwalten = makePanel(QStringLiteral("klassenverwalten"));
    Gruppen = makePanel(QStringLiteral("Gruppen"));
    spielerverwaltung = makePanel(QStringLiteral("spielerverwaltung"));
    Anmeldung = makePanel(QStringLiteral("Anmeldung"));
    schiripanel = makePanel(QStringLiteral("schiripanel"));
    import = makePanel(QStringLiteral("import"));
    spielplanform = makePanel(QStringLiteral("spielplanform"));

    // Panel1 has the central widget as parent but is in no layout and stays hidden.
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setVisible(false);
}

void TMainform::buildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto action = [this](QMenu* menu, const QString& name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    Datei1 = MainMenu1->addMenu(QStringLiteral("&Datei"));
    Datei1->setObjectName(QStringLiteral("Datei1"));
    Druckersetup1 = Datei1->addMenu(QStringLiteral("Druckersetup"));
    Druckersetup1->setObjectName(QStringLiteral("Druckersetup1"));
    Schiedsrichterzettel1 = action(Druckersetup1, QStringLiteral("Schiedsrichterzettel1"), QStringLiteral("Schiedsrichterzettel"));
    Standardeinstellungen1 = action(Druckersetup1, QStringLiteral("Standardeinstellungen1"), QStringLiteral("Standardeinstellungen"));
    Datei1->addSeparator();
    Beenden1 = action(Datei1, QStringLiteral("Beenden1"), QStringLiteral("Beenden"));

    Extras1 = MainMenu1->addMenu(QStringLiteral("&Extras"));
    Extras1->setObjectName(QStringLiteral("Extras1"));
    Spieleplaner1 = action(Extras1, QStringLiteral("Spieleplaner1"), QStringLiteral("Spieleplaner"));
    AKverwaltung = action(Extras1, QStringLiteral("AKverwaltung"), QStringLiteral("Altersklasse"));
    Slatewright1 = action(Extras1, QStringLiteral("Slatewright1"), QStringLiteral("Slatewright"));
    Kostenabrechnung = action(Extras1, QStringLiteral("Kostenabrechnung"), QStringLiteral("Turnierabrechnung"));
    CourtcastMenuitem = action(Extras1, QStringLiteral("CourtcastMenuitem"), QStringLiteral("Courtcast Anbindung"));

    Information1 = MainMenu1->addMenu(QStringLiteral("&Information"));
    Information1->setObjectName(QStringLiteral("Information1"));
    Handbuch1 = action(Information1, QStringLiteral("Handbuch1"), QStringLiteral("Handbuch"));
    Impressum1 = action(Information1, QStringLiteral("Impressum1"), QStringLiteral("Impressum"));
    BrackwellImInternet1 = action(Information1, QStringLiteral("BrackwellImInternet1"), QStringLiteral("Brackwell im Internet"));

    // The popup is not added to the menu bar; parenting it to the window only ties its lifetime to
    // the window.
    UrkundePopUp = new QMenu(this);
    UrkundePopUp->setObjectName(QStringLiteral("UrkundePopUp"));
    Urkudnedrucken1 = action(UrkundePopUp, QStringLiteral("Urkudnedrucken1"), QStringLiteral("Urkunde drucken"));

    // Only Beenden is wired here; the other actions are left to connectMenuCommands.
    connect(Beenden1, &QAction::triggered, this, &TMainform::Beenden1Click);
    connectMenuCommands();
}

void TMainform::FormCreate()
{
    m_context.naechstesSpielAnzeigen = true;
    // Going through bringToFront also runs any page maker registered for the welcome panel.
    bringToFront(welcome);

    // The busy animation is optional: without a readable file nothing is played.
    const QString animation = m_services.paths.programFile(QStringLiteral("Images/pong.gif"));
    // A file that exists but fails to load counts as missing. The tag records which case held: 1
    // with the animation loaded, 2 without.
    if (QFileInfo::exists(animation) && inprogress->load(animation)) {
        inprogressFile = animation;
        inprogressTag = 1;
    } else {
        inprogressTag = 2;
    }

    // Without the plan-definition files no plan can be made: say so and end.
    const QString planFiles[] = {QStringLiteral("system.txt"), QStringLiteral("ko_system.txt")};
    // The loop keeps going after a miss, so each missing file gets its own message before the run
    // is marked to end.
    for (const QString& file : planFiles) {
        if (!QFileInfo::exists(m_services.paths.programFile(QStringLiteral("Files/") + file))) {
            m_services.prompter.prompt(PromptKind::Error,
                                       QStringLiteral("Die Datei \"%1\" konnte nicht gefunden werden").arg(file),
                                       PromptButtons::Cancel);
            m_terminate = true;
        }
    }

    // This needs the bars and menu actions built, since it disables them.
    enterNoTournamentState();
    setWindowTitle(kCaption);
    VersionLab->setText(kVersionText);

    // The live service address is read anew from the user settings file on every start.
    m_context.liveServiceURL = liveServiceUrl(userSettingsFile());
}

void TMainform::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show is centred, so later shows keep any position the user chose.
    // rect().center() is in window coordinates, so subtracting it puts the window's centre on the
    // screen's.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // FormShow runs on every show, so the tournament bar is expanded again each time.
    FormShow();
}

void TMainform::FormShow()
{
    Turnierbutton->setCollapsed(false);
}

void TMainform::Beenden1Click()
{
    close();
}

bool TMainform::eventFilter(QObject* watched, QEvent* event)
{
    // One wheel step moves the navigation by 5, whatever the step's size.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (delta != 0) {
            QScrollBar* bar = ScrollBox1->verticalScrollBar();
            bar->setValue(bar->value() + (delta < 0 ? 5 : -5));
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainform::bringToFront(QWidget* panel)
{
    // For an unregistered panel, value() returns an empty function, which tests false. A
    // registered maker runs on every call, before the switch, so the page is filled before it
    // becomes visible.
    if (const std::function<void()> makePage = m_panelPages.value(panel))
        makePage();
    Panels->setCurrentWidget(panel);
}

void TMainform::placeInPanel(QWidget* panel, QWidget* page)
{
    // A layout the panel already has is reused, so each page placed is appended below earlier
    // ones.
    QLayout* layout = panel->layout();
    if (!layout) {
        layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(page);
}

// These forwarders dereference classPage, so it must be set before any of them is called.
QLabel* TMainform::StaticText86() const
{
    return classPage->StaticText86;
}

QListWidget* TMainform::einzelliste() const
{
    return classPage->einzelliste;
}

QListWidget* TMainform::doppelliste() const
{
    return classPage->doppelliste;
}

QListWidget* TMainform::mixedliste() const
{
    return classPage->mixedliste;
}

QListWidget* TMainform::courbliste() const
{
    return classPage->courbliste;
}

QComboBox* TMainform::altersklasse() const
{
    return classPage->altersklasse;
}

QDateEdit* TMainform::austragungstag() const
{
    return classPage->austragungstag;
}

QMenu* TMainform::Klassecopy() const
{
    return classPage->Klassecopy;
}

QAction* TMainform::Klassekopieren1() const
{
    return classPage->Klassekopieren1;
}

QWidget* TMainform::frontPanel() const
{
    return Panels->currentWidget();
}

void TMainform::setWorkAreaEnabled(bool enabled)
{
    // Only the central widget and the menu bar are disabled; the window itself stays enabled, so a
    // dialog shown over it keeps receiving input.
    centralWidget()->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
}

bool TMainform::workAreaEnabled() const
{
    return centralWidget()->isEnabled() && menuBar()->isEnabled();
}

void TMainform::showWorkDialog(QWidget* dialog)
{
    // UniqueConnection stops repeated shows of the same dialog from connecting twice. A widget
    // that is not a QDialog gets no finished hook, so the work area stays locked until something
    // else re-enables it.
    if (auto* d = qobject_cast<QDialog*>(dialog))
        connect(d, &QDialog::finished, this, &TMainform::workDialogFinished, Qt::UniqueConnection);
    setWorkAreaEnabled(false);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TMainform::workDialogFinished()
{
    setWorkAreaEnabled(true);
}

void TMainform::resetClassBar()
{
    // After a reset only the manage item remains, at index 0. KlassenbuttonItemClick relies on
    // this, taking index 0 as manage and every later item as a class name.
    Klassenbutton->clearItems();
    Klassenbutton->addItem(QStringLiteral("Klassen verwalten"), pictures::kManageClasses);
}

void TMainform::enableTournamentMenus(bool enabled)
{
    Spieleplaner1->setEnabled(enabled);
    AKverwaltung->setEnabled(enabled);
    Kostenabrechnung->setEnabled(enabled);
    CourtcastMenuitem->setEnabled(enabled);
}

void TMainform::enterNoTournamentState()
{
    Turnierbutton->setItemEnabled(TurnierLoeschen, false);
    Turnierbutton->setItemEnabled(TurnierBearbeiten, false);
    exportbutton->setCollapsed(true);
    exportbutton->setEnabled(false);
    Klassenbutton->setEnabled(false);
    Klassenbutton->setCollapsed(true);
    resetClassBar();
    spielplanbutton->clearItems();
    spielplanbutton->setEnabled(false);
    spielplanbutton->setCollapsed(true);
    Spielerbutton->setEnabled(false);
    Spielerbutton->setCollapsed(true);
    enableTournamentMenus(false);
}

void TMainform::enterCreatedState()
{
    Turnierbutton->setItemEnabled(TurnierLoeschen, true);
    Turnierbutton->setItemEnabled(TurnierBearbeiten, true);
    spielplanbutton->setEnabled(true);
    spielplanbutton->clearItems();
    spielplanbutton->setCollapsed(true);
    exportbutton->setEnabled(true);
    exportbutton->setCollapsed(true);
    Klassenbutton->setEnabled(true);
    // The reset comes before expanding, so the bar opens showing only the manage item.
    resetClassBar();
    Klassenbutton->setCollapsed(false);
    // Both state methods reach into turnierseite, which must exist by then.
    turnierseite->Turniermenu->setCurrentIndex(0);
    Spielerbutton->setEnabled(true);
    Spielerbutton->setItemEnabled(0, true);
    Spielerbutton->setCollapsed(false);
    enableTournamentMenus(true);
}

void TMainform::enterOpenedState()
{
    resetClassBar();
    // Unlike the created state, the player bar starts collapsed here and its first item is not
    // enabled again.
    Spielerbutton->setCollapsed(true);
    Klassenbutton->setCollapsed(false);
    Klassenbutton->setEnabled(true);
    spielplanbutton->setEnabled(true);
    exportbutton->setEnabled(true);
    exportbutton->setCollapsed(true);
    spielplanbutton->clearItems();
    spielplanbutton->setCollapsed(true);
    Turnierbutton->setItemEnabled(TurnierBearbeiten, true);
    Turnierbutton->setItemEnabled(TurnierLoeschen, true);
    turnierseite->Turniermenu->setCurrentIndex(0);
    Spielerbutton->setEnabled(true);
    enableTournamentMenus(true);
}

void TMainform::TurnierbuttonMouseMove()
{
    Turnierbutton->setFocus(Qt::MouseFocusReason);
}

void TMainform::KlassenbuttonMouseMove()
{
    Klassenbutton->setFocus(Qt::MouseFocusReason);
}

void TMainform::TurnierbuttonItemClick(int index)
{
    // Leaving the plans for these pages stops the call-up reminders.
    Timer1->stop();
    switch (index) {
    case TurnierErstellen: emit createTournamentRequested(); break;
    case TurnierLaden: emit openTournamentRequested(); break;
    case TurnierLoeschen: TurnierbuttonItems2Click(); break;
    case TurnierBearbeiten: TurnierbuttonItems3Click(); break;
    default: break;
    }
}

void TMainform::KlassenbuttonItemClick(int index)
{
    // Index 0 opens class management, an index within the bar opens that class's group setup by
    // its caption, and anything else is ignored.
    if (index == 0)
        KlassenbuttonItems0Click();
    else if (index > 0 && index < Klassenbutton->itemCount())
        openGroupSetup(Klassenbutton->itemCaption(index));
}

void TMainform::SpielerbuttonItemClick(int index)
{
    // The player pages also stop the call-up reminder timer.
    Timer1->stop();
    switch (index) {
    case 0: showPlayerPage(*this); break;
    case 1: SpielerbuttonItems2Click(); break;
    case 2: SpielerbuttonItems1Click(); break;
    case 3: SpielerbuttonItems3Click(); break;
    case 4: showRefereePage(*this); break;
    default: break;
    }
}

void TMainform::SpielerbuttonItems3Click()
{
    bringToFront(import);
    // importseite is checked because it may still be null here, even after bringToFront has run
    // any registered maker.
    if (importseite)
        importseite->clearLists();
}

void TMainform::impoertquelleClick()
{
    Timport_form* dialog = m_forms->import_form;
    // The start folder is reset to the program folder before each opening.
    dialog->importopenInitialDir = m_services.paths.programDir();
    // The dialog is shown, and the work area locked, only when runImportOpen reports true.
    if (dialog->runImportOpen(m_services.files, this))
        showWorkDialog(dialog);
}

void TMainform::Timer1Timer()
{
    // The class current at each tick; the plans show its reminders.
    forms().spielplaene->showReminders(m_context.aktuelleKID, m_services.clock.now());
}

void TMainform::spielplanbuttonItemClick(int index)
{
    if (index < 0 || index >= spielplanbutton->itemCount())
        return;
    bringToFront(spielplanform);
    Tspielplaene* plans = forms().spielplaene;
    // The session's class is seeded from the context and read back after openClass, which may
    // change it, keeping the context and the plans on the same class.
    plans->session().kid = m_context.aktuelleKID;
    plans->openClass(m_context.aktuelleTID, spielplanbutton->itemCaption(index));
    m_context.aktuelleKID = plans->session().kid;
}

} // namespace bw
