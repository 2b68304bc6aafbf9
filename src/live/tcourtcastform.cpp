/*
 * Builds the live-results dialog and runs its first two pages: logging in, assigning the open
 * tournament to one of the user's online tournaments, and mapping the tournament's classes to the
 * online classes. Each service call runs inside a Busy scope: SetBusyCursor sets m_busy, resets
 * m_cancel, disables the work widgets and sets the wait cursor, and ResetBusyCursor undoes this.
 * cancelCall, closeEvent and done never end a waiting action themselves; they cancel m_cancel, and
 * ResetBusyCursor queues the close once the action has returned. The stored assignment
 * liveTurnierID, read in FormShow and written in ZuordButtonClick, decides in UpdateLoginState
 * whether pages 2 to 4 show. Database writes go through m_page.write with a store step and a
 * reload step.
 */
#include "live/tcourtcastform.h"

#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "live/formrows.h"
#include "live/savedlogin.h"
#include "platform/apperror.h"
#include "platform/prompter.h"
#include "zip/ziparc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace bw {

using namespace formrows;

namespace {

// Shown before the exception's own text whenever the login call fails for any reason but
// cancelling.
const QString kUnreachable = QStringLiteral(
    "Achtung der Webservice konnte nicht gefunden werden!\r"
    "\r"
    "1.) Haben sie eine Internetverbundung hergestellt?\r"
    "2.) Ist Port 80 an ihrer Firewall freigegeben?\r"
    "\r"
    "Bitte probieren sie später noch einmal. Sollte das Problem\r"
    "weiterhin bestehen, wenden sie sich bitte an Ostrand Software.");
// Item 0 of TurnierAssignBox, so item k + 1 is liveTurniere[k]; assigning while it is chosen
// stores 0.
const QString kPrompt = QStringLiteral("-- Bitte nehmen sie eine Zuordnung vor --");
// Item 0 of every mapping box, matching the "0" item of KlasseIDBox, which the save skips.
const QString kNoAssignment = QStringLiteral("-- Keine Zuweisung --");
// UpdateLoginState swaps the login button between this caption and the next one.
const QString kLoginCaption = QStringLiteral("Am Server anmelden");
const QString kLogoutCaption = QStringLiteral("Abmelden");

} // namespace

TCourtcastForm::TCourtcastForm(QWidget* parent, const CourtcastLinks& links)
    : QDialog(parent), m_links(links), m_page(this, links.prompter)
{
    setObjectName(QStringLiteral("CourtcastForm"));
    setWindowTitle(QStringLiteral("Courtcast Anbindung"));
    // The archiver is created in its WhileLoading mode and gets Loaded() only as the constructor's
    // last step, after FormCreate.
    ZipArchiver1 = new zip::TZipArchiver(this, zip::TZipArchiver::Creation::WhileLoading);
    ZipArchiver1->setObjectName(QStringLiteral("ZipArchiver1"));

    auto* layout = new QVBoxLayout(this);
    TitleLabel = new QLabel(QStringLiteral("Courtcast - Datenanbindung"), this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setFont(boldFont(TitleLabel->font()));
    layout->addWidget(TitleLabel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    // The tabs look like buttons.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid #1f3f7f; border-radius: 3px; padding: 4px 8px; margin: 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d6e0f0); }"
        "QTabBar::tab:selected { background: #b8cbea; }"
        "QTabBar::tab:hover { border-color: #f0a030; }"));
    PageControl1->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);

    // Page 1: login and assignment.
    SheetUser = new QWidget;
    SheetUser->setObjectName(QStringLiteral("SheetUser"));
    auto* userLayout = new QVBoxLayout(SheetUser);
    Panel1 = new QWidget(SheetUser);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    userLayout->addWidget(Panel1);
    auto* panel1Layout = new QVBoxLayout(Panel1);

    LoginGroup = new QGroupBox(QStringLiteral("1.) Anmeldung am Courtcast System"), Panel1);
    auto* loginLayout = new QGridLayout(LoginGroup);
    loginLayout->addWidget(new QLabel(QStringLiteral("Benutzername"), LoginGroup), 0, 0);
    BenutzernameEdit = new QLineEdit(LoginGroup);
    BenutzernameEdit->setObjectName(QStringLiteral("BenutzernameEdit"));
    loginLayout->addWidget(BenutzernameEdit, 0, 1);
    loginLayout->addWidget(new QLabel(QStringLiteral("Passwort"), LoginGroup), 1, 0);
    PassWortEdit = new QLineEdit(LoginGroup);
    PassWortEdit->setObjectName(QStringLiteral("PassWortEdit"));
    PassWortEdit->setEchoMode(QLineEdit::Password);
    loginLayout->addWidget(PassWortEdit, 1, 1);
    LogInButton = new TuiButton(LoginGroup, QStringLiteral("LogInButton"), kLoginCaption);
    loginLayout->addWidget(LogInButton, 0, 2, 2, 1);
    SaveSettingBox = new TuiCheckbox(LoginGroup, QStringLiteral("SaveSettingBox"),
                                     QStringLiteral("Daten merken und beim nächsten mal automatisch einfügen"));
    loginLayout->addWidget(SaveSettingBox, 2, 0, 1, 3);
    panel1Layout->addWidget(LoginGroup);

    AssignGroup = new QGroupBox(QStringLiteral("2.) Zuordnung zu Courtcast-Turnier"), Panel1);
    auto* assignLayout = new QVBoxLayout(AssignGroup);
    auto* assignText = new QLabel(QStringLiteral("An dieser Stelle wird die Verknüpfung zu einem Turnier in Courtcast "
                                                 "hergestellt. Bitte wählen sie das entsprechende Turnier aus:"),
                                  AssignGroup);
    assignText->setWordWrap(true);
    assignLayout->addWidget(assignText);
    auto* assignRow = new QHBoxLayout;
    TurnierAssignBox = new QComboBox(AssignGroup);
    TurnierAssignBox->setObjectName(QStringLiteral("TurnierAssignBox"));
    TurnierAssignBox->addItem(kPrompt);
    TurnierAssignBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TurnierAssignBox->setMinimumContentsLength(30);
    assignRow->addWidget(TurnierAssignBox, 1);
    ZuordButton = new TuiButton(AssignGroup, QStringLiteral("ZuordButton"), QStringLiteral("Zuordnung ändern"));
    assignRow->addWidget(ZuordButton);
    assignLayout->addLayout(assignRow);
    NoTurnierLabel = new QLabel(QStringLiteral("Bitte richten sie zunächst in Courtcast ein Turnier ein!"), AssignGroup);
    NoTurnierLabel->setObjectName(QStringLiteral("NoTurnierLabel"));
    NoTurnierLabel->setFont(boldFont(NoTurnierLabel->font()));
    NoTurnierLabel->setStyleSheet(QStringLiteral("color: red;"));
    assignLayout->addWidget(NoTurnierLabel);
    panel1Layout->addWidget(AssignGroup);
    panel1Layout->addStretch(1);
    // Hidden until UpdateLoginState finds the user logged in.
    TurnierAssignBox->hide();
    ZuordButton->hide();
    NoTurnierLabel->hide();
    PageControl1->addTab(SheetUser, QStringLiteral("Systemanmeldung"));

    // Page 2: class mapping.
    SheetKlassen = new QWidget;
    SheetKlassen->setObjectName(QStringLiteral("SheetKlassen"));
    auto* klassenLayout = new QVBoxLayout(SheetKlassen);
    Panel4 = new QWidget(SheetKlassen);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    klassenLayout->addWidget(Panel4);
    auto* panel4Layout = new QVBoxLayout(Panel4);
    KlassenGroup = new QGroupBox(QStringLiteral("3.) Turnierklassen zuweisen"), Panel4);
    auto* groupLayout = new QVBoxLayout(KlassenGroup);
    auto* titles = new QHBoxLayout;
    auto* onlineTitle = new QLabel(QStringLiteral("Courtcast Turnierklassen"), KlassenGroup);
    auto* localTitle = new QLabel(QStringLiteral("Brackwell Turnierklassen"), KlassenGroup);
    onlineTitle->setFont(boldFont(onlineTitle->font()));
    localTitle->setFont(boldFont(localTitle->font()));
    onlineTitle->setFixedWidth(240);
    titles->addSpacing(10);
    titles->addWidget(onlineTitle);
    titles->addWidget(localTitle, 1);
    groupLayout->addLayout(titles);
    ScrollBox2 = new QScrollArea(KlassenGroup);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("ScrollBox2Rows"));
    ScrollBox2->setWidget(rows);
    // Not resizable: showMappingRows places each row by setGeometry and sizes this widget itself,
    // so the area scrolls over that fixed size.
    ScrollBox2->setWidgetResizable(false);
    groupLayout->addWidget(ScrollBox2, 1);
    KlasseIDBox = new QListWidget(KlassenGroup);
    KlasseIDBox->setObjectName(QStringLiteral("KlasseIDBox"));
    // Never shown; its items run parallel to every mapping box, so box index i gives the KID in
    // item i.
    KlasseIDBox->hide();
    panel4Layout->addWidget(KlassenGroup, 1);
    auto* klassenButtons = new QHBoxLayout;
    KlassenAbrufenButton =
        new TuiButton(Panel4, QStringLiteral("KlassenAbrufenButton"), QStringLiteral("Turnierklassen abrufen"));
    KlassenAssignSaveButton =
        new TuiButton(Panel4, QStringLiteral("KlassenAssignSaveButton"), QStringLiteral("Änderungen übernehmen"));
    // Enabled only while mapping rows exist: showMappingRows turns it on, freeMappingRows off.
    KlassenAssignSaveButton->setEnabled(false);
    klassenButtons->addWidget(KlassenAbrufenButton);
    klassenButtons->addStretch(1);
    klassenButtons->addWidget(KlassenAssignSaveButton);
    panel4Layout->addLayout(klassenButtons);
    PageControl1->addTab(SheetKlassen, QStringLiteral("Turnierklassen-Abgleich"));

    buildRegistrationPage();
    buildPublishPage();

    WartePanel = new QWidget(this);
    WartePanel->setObjectName(QStringLiteral("WartePanel"));
    auto* waitLayout = new QHBoxLayout(WartePanel);
    waitLayout->setContentsMargins(0, 0, 0, 0);
    WarteLabel = new QLabel(QStringLiteral("Warten auf die Antwort des Courtcast-Dienstes …"), WartePanel);
    WarteLabel->setObjectName(QStringLiteral("WarteLabel"));
    WarteAbbrechenButton = new TuiButton(WartePanel, QStringLiteral("WarteAbbrechenButton"), QStringLiteral("Abbrechen"));
    waitLayout->addWidget(WarteLabel, 1);
    waitLayout->addWidget(WarteAbbrechenButton);
    layout->addWidget(WartePanel);
    WartePanel->hide();
    // Pages 2 to 4 stay hidden until UpdateLoginState finds the stored assignment among the user's
    // tournaments.
    for (int page : {KlassenPage, AnmeldungPage, StatistikPage})
        PageControl1->setTabVisible(page, false);
    resize(660, 470);

    // bindService hands these limits to every new client.
    limits.trustedEndpoints = m_links.trustedEndpoints;
    m_page.handle(LogInButton, &TuiButton::OnClick, [this] { LogInButtonClick(); });
    m_page.handle(ZuordButton, &TuiButton::OnClick, [this] { ZuordButtonClick(); });
    // Only the class fetch is wrapped here; LogInButtonClick catches LiveCancelled itself.
    m_page.handle(KlassenAbrufenButton, &TuiButton::OnClick,
                  [this] { cancellable([this] { KlassenAbrufenButtonClick(); }); });
    // Both "Abbrechen" buttons only cancel the call; the waiting action then ends by itself.
    m_page.handle(AbbrechenButton, &TuiButton::OnClick, [this] { cancelCall(); });
    m_page.handle(WarteAbbrechenButton, &TuiButton::OnClick, [this] { cancelCall(); });
    m_page.handle(KlassenAssignSaveButton, &TuiButton::OnClick, [this] { KlassenAssignSaveButtonClick(); });
    m_page.handle(PageControl1, &QTabWidget::currentChanged, [this](int index) { PageControl1Change(index); });
    // finished comes for accept, reject and close alike, so the login is saved on any way out.
    m_page.handle(this, &QDialog::finished, [this] { FormClose(); });

    runGuarded(m_links.prompter, [this] { FormCreate(); });
    ZipArchiver1->Loaded();
}

QString TCourtcastForm::dataIniFile() const
{
    return savedLoginFile(m_links.settingsFolder);
}

void TCourtcastForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for (not the window system's, such as restoring a minimized
    // window) clears an old close request and reruns FormShow.
    if (!event->spontaneous()) {
        m_closeRequested = false;
        runGuarded(m_links.prompter, [this] { FormShow(); });
    }
}

void TCourtcastForm::closeEvent(QCloseEvent* event)
{
    // While a call waits for its reply the dialog cannot go at once: the
    // action that waits still runs. Closing ends the call, and the dialog
    // closes as soon as the action is over.
    if (m_busy) {
        // The window stays until ResetBusyCursor queues close() after the action.
        event->ignore();
        closeAfterCall();
        return;
    }
    QDialog::closeEvent(event);
}

void TCourtcastForm::done(int result)
{
    // Escape while a call waits: as the close button.
    if (m_busy) {
        // The result is not passed on while busy; the queued close after the call ends the dialog.
        closeAfterCall();
        return;
    }
    QDialog::done(result);
}

void TCourtcastForm::closeAfterCall()
{
    m_closeRequested = true;
    cancelCall();
}

void TCourtcastForm::cancelCall()
{
    // Guarded by m_busy; SetBusyCursor resets m_cancel before each call anyway.
    if (m_busy)
        m_cancel.cancel();
}

void TCourtcastForm::cancellable(const std::function<void()>& action)
{
    try {
        // Only LiveCancelled is caught; any other exception leaves this method.
        action();
    } catch (const LiveCancelled& cancelled) {
        tellCancelled(cancelled);
    }
}

void TCourtcastForm::tellCancelled(const LiveCancelled& cancelled)
{
    // Who closed the dialog knows why the call ended.
    if (!m_closeRequested)
        m_links.prompter.information(cancelled.message());
}

// While a call waits, what the user could start is disabled: the tabs and the
// pages' work, not the dialog itself, so "Abbrechen" and the close button work.
void TCourtcastForm::setWorkEnabled(bool enabled)
{
    // ScrollBox3 stands for page 4 instead of its whole sheet.
    for (QWidget* part : std::initializer_list<QWidget*>{PageControl1->tabBar(), SheetUser, SheetKlassen,
                                                         SheetAnmeldung, ScrollBox3})
        part->setEnabled(enabled);
    // While work is disabled, a shown example: a login from page 1 leaves StatistikPanel hidden,
    // so WartePanel shows; while a class is published StatistikPanel shows and WartePanel stays
    // hidden.
    AbbrechenButton->setEnabled(!enabled);
    // "Abbrechen" where the user looks: on the publish's panel while it
    // shows, else below the pages.
    WartePanel->setVisible(!enabled && !StatistikPanel->isVisible());
}

void TCourtcastForm::SetBusyCursor()
{
    m_busy = true;
    // Reset for each call, so the cancel of an earlier call does not end this one.
    m_cancel.reset();
    // The dialog is closing: a later call of the same action is not sent.
    if (m_closeRequested)
        m_cancel.cancel();
    setWorkEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TCourtcastForm::ResetBusyCursor()
{
    // m_busy is cleared last, after the cursor and the widgets are back.
    QApplication::restoreOverrideCursor();
    setWorkEnabled(true);
    m_busy = false;
    // Closed while the call waited: once the action has returned to the
    // event loop (a later call of it would be busy again), the dialog goes.
    if (m_closeRequested)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_closeRequested && !m_busy && isVisible())
                    close();
            },
            Qt::QueuedConnection);
}

std::unique_ptr<LiveClient> TCourtcastForm::bindService()
{
    // A fresh client each time, all sharing the one m_cancel.
    return GetIServerInfo(m_links.liveServiceURL, limits, &m_cancel);
}

void TCourtcastForm::FormCreate()
{
    liveTurniere.clear();
    // Creating the dialog logs the user out.
    m_links.liveLoginID = 0;
    const SavedLogin login = readSavedLogin(dataIniFile());
    BenutzernameEdit->setText(login.benutzer);
    PassWortEdit->setText(login.passwort);
    // Ticked when anything had been saved.
    SaveSettingBox->SetChecked(login.any());
}

void TCourtcastForm::FormShow()
{
    // Rows of another tournament's classes are gone with it.
    if (m_rowsTid != m_links.aktuelleTID)
        freeMappingRows();
    // Registrations likewise belong to one tournament; the fetched reply is dropped with them.
    if (m_registrationsTid != m_links.aktuelleTID) {
        freeRegistrationRows();
        anmeldungAntwort.clear();
        m_registrationsTid = m_links.aktuelleTID;
    }
    // Read anew on each show, since another tournament may be open by now.
    liveTurnierID = readLiveTournamentId(database(), m_links.aktuelleTID);
    selectAssignedTournament();
    UpdateLoginState();
}

void TCourtcastForm::FormClose()
{
    SavedLogin login;
    // Unticked: an empty SavedLogin is written.
    if (SaveSettingBox->Checked())
        login = {BenutzernameEdit->text(), PassWortEdit->text()};
    writeSavedLogin(dataIniFile(), login);
}

void TCourtcastForm::LogInButtonClick()
{
    // Logging out is local: the service is not called.
    if (m_links.liveLoginID != 0) {
        m_links.liveLoginID = 0;
        UpdateLoginState();
        m_links.prompter.information(QStringLiteral("Sie sind jetzt wieder abgemeldet !"));
        return;
    }

    // The login tells the user where to look when the service cannot be
    // reached, and why it could not, so a bad certificate or a proxy's refusal
    // does not send him looking for a firewall.
    QString reply;
    {
        // The scope ends before any message of success is shown; the catch blocks release first so
        // the dialog is usable again while their message box is open.
        Busy busy(*this);
        try {
            const std::unique_ptr<LiveClient> service = bindService();
            reply = service->CheckLogIn(QString(), BenutzernameEdit->text(), PassWortEdit->text());
        } catch (const LiveCancelled& cancelled) {
            busy.release();
            tellCancelled(cancelled);
            return;
        } catch (const std::exception& e) {
            busy.release();
            m_links.prompter.error(kUnreachable + QLatin1Char('\r') + exceptionText(e));
            return;
        }
    }
    // The reply decides success; a refusal shows the check's own error.
    const LoginCheck check = checkLoginReply(reply);
    if (!check.ok) {
        m_links.prompter.error(check.error);
        return;
    }
    // A reply without a list keeps the tournaments of an earlier login.
    if (check.tournaments)
        liveTurniere = *check.tournaments;
    m_links.liveLoginID = check.userId;

    // Rebuilt as the prompt followed by liveTurniere in order, keeping item k + 1 for
    // liveTurniere[k].
    TurnierAssignBox->clear();
    TurnierAssignBox->addItem(kPrompt);
    for (const OnlineTournament& t : liveTurniere)
        TurnierAssignBox->addItem(t.caption());
    selectAssignedTournament();
    UpdateLoginState();
    m_links.prompter.information(QStringLiteral("Sie sind jetzt am Server angemeldet !\r"
                                                "\r"
                                                "Bitte kontrollieren sie zunächst die Zuweisung\r"
                                                "des Turniers zu einem Courtcast-Turnier!"));
}

void TCourtcastForm::selectAssignedTournament()
{
    int selected = 0;
    const QString assigned = QString::number(liveTurnierID);
    // Index k is tried only while box item k + 1 exists, and the last match wins. Example:
    // liveTurnierID 17, ids "12" and "17" give item 2; an ID of 0 always selects the prompt.
    for (qsizetype k = 0; k < liveTurniere.size() && k + 1 < TurnierAssignBox->count(); ++k)
        if (liveTurnierID != 0 && liveTurniere.at(k).id == assigned)
            selected = int(k) + 1;
    TurnierAssignBox->setCurrentIndex(selected);
}

void TCourtcastForm::UpdateLoginState()
{
    // The login's controls follow the state, also when opening a tournament
    // logged out behind the dialog's back.
    const bool loggedIn = m_links.liveLoginID != 0;
    BenutzernameEdit->setEnabled(!loggedIn);
    PassWortEdit->setEnabled(!loggedIn);
    LogInButton->SetCaption(loggedIn ? kLogoutCaption : kLoginCaption);
    // The prompt plus at least one tournament.
    const bool tournaments = TurnierAssignBox->count() >= 2;
    TurnierAssignBox->setVisible(loggedIn && tournaments);
    ZuordButton->setVisible(loggedIn && tournaments);
    NoTurnierLabel->setVisible(loggedIn && !tournaments);
    // Pages 2 to 4 work on the stored assignment, so they show while it is one
    // of the user's tournaments.
    const QString assigned = QString::number(liveTurnierID);
    const bool pages = loggedIn && liveTurnierID != 0 &&
                       std::any_of(liveTurniere.cbegin(), liveTurniere.cend(),
                                   [&](const OnlineTournament& t) { return t.id == assigned; });
    const auto filling = m_page.fill();
    // Page 1 becomes current before the other pages are hidden, so a hidden page never stays
    // current.
    if (!pages)
        PageControl1->setCurrentIndex(UserPage);
    for (int page : {KlassenPage, AnmeldungPage, StatistikPage})
        PageControl1->setTabVisible(page, pages);
}

void TCourtcastForm::ZuordButtonClick()
{
    // The rows belonged to the old assignment.
    freeMappingRows();
    int assigned = 0;
    const int index = TurnierAssignBox->currentIndex();
    // The prompt (index 0) leaves assigned at 0, which removes the assignment.
    if (index > 0 && index <= liveTurniere.size()) {
        const QString& id = liveTurniere.at(index - 1).id;
        // An id such as "12" becomes 12; one that is not a decimal number stops the method before
        // anything is stored.
        const std::optional<int> number = decimalInteger(id);
        if (!number)
            throw AppError(QStringLiteral("Es trat ein Fehler auf! Die Zuordnung konnte nicht angepasst werden.\r"
                                          "Die Kennung \"%1\" des Courtcast-Turniers ist keine Zahl.")
                               .arg(id));
        assigned = *number;
    }
    const auto store = [&] {
        try {
            // Receives the old and the new online tournament id.
            storeLiveTournamentId(database(), m_links.aktuelleTID, liveTurnierID, assigned);
        } catch (const std::exception& e) {
            throw AppError(QStringLiteral("Es trat ein Fehler auf! Die Zuordnung konnte nicht angepasst werden.\r") +
                           exceptionText(e));
        }
    };
    // After a failure the choice stays; what is stored now is read anew.
    const auto reload = [&] {
        liveTurnierID = readLiveTournamentId(database(), m_links.aktuelleTID);
        UpdateLoginState();
    };
    // False when the store step failed; the reload has then run, so nothing below executes.
    if (!m_page.write(store, reload))
        return;
    // Updated only after the store has succeeded.
    liveTurnierID = assigned;
    m_links.prompter.information(QStringLiteral("Die Zuordnung wurde angepasst."));
    UpdateLoginState();
}

void TCourtcastForm::freeMappingRows()
{
    for (int d = 1; d <= onlineKlassenAnzahl; ++d) {
        // findChild gives null for a missing row, and deleting null does nothing.
        delete ScrollBox2->findChild<QLabel*>(rowName("KlassenLabel_", d));
        delete ScrollBox2->findChild<QComboBox*>(rowName("KlassenBox_", d));
    }
    onlineKlassenAnzahl = 0;
    m_onlineClasses.clear();
    KlassenAssignSaveButton->setEnabled(false);
}

void TCourtcastForm::KlassenAbrufenButtonClick()
{
    freeMappingRows();
    QString reply;
    {
        Busy busy(*this);
        // No catch here: a cancel or failure leaves through Busy's destructor, which restores the
        // cursor, and reaches cancellable or the caller.
        reply = bindService()->GetKlassen(QString::number(liveTurnierID));
    }
    const ClassListCheck check = checkClassList(reply);
    if (!check.ok) {
        m_links.prompter.error(check.error);
        return;
    }
    showMappingRows(check.classes);
}

void TCourtcastForm::showMappingRows(QList<OnlineClass> online)
{
    // Frees first, so m_onlineClasses is empty before the move fills it.
    freeMappingRows();
    m_onlineClasses = std::move(online);
    m_localClasses = readLinkedClasses(database(), m_links.aktuelleTID);
    m_rowsTid = m_links.aktuelleTID;

    KlasseIDBox->clear();
    // The "0" matches kNoAssignment in each box's item 0; item k + 1 holds the KID of
    // m_localClasses[k].
    KlasseIDBox->addItem(QStringLiteral("0"));
    QStringList captions{kNoAssignment};
    for (const LinkedClass& c : m_localClasses) {
        KlasseIDBox->addItem(QString::number(c.kid));
        captions << c.kbezeichnung + shortKindSuffix(c.kind);
    }

    QWidget* rows = ScrollBox2->widget();
    int d = 0;
    for (const OnlineClass& oc : m_onlineClasses) {
        ++d;
        QLabel* label = plainLabel(oc.caption(), rows);
        label->setObjectName(rowName("KlassenLabel_", d));
        label->setProperty(kTag, oc.id);
        // Row d sits 25 pixels below row d - 1: d = 1 puts the label at y 5 and its box at y 3;
        // three rows give the rows widget a height of 85.
        label->setGeometry(10, 25 * d - 20, 200, 17);
        if (oc.hasRegistrations()) {
            label->setFont(boldFont(label->font()));
            label->setToolTip(Qt::convertFromPlainText(oc.hint(), Qt::WhiteSpaceNormal));
        }
        label->show();

        auto* box = new QComboBox(rows);
        box->setObjectName(rowName("KlassenBox_", d));
        box->addItems(captions);
        int selected = 0;
        // The box starts at the last local class already mapped to this online class, else at "--
        // Keine Zuweisung --".
        for (qsizetype k = 0; k < m_localClasses.size(); ++k)
            if (m_localClasses.at(k).liveKlassenID == oc.id)
                selected = int(k) + 1;
        box->setCurrentIndex(selected);
        box->setGeometry(250, 25 * d - 22, 230, 22);
        box->show();
    }
    rows->resize(490, 25 * d + 10);
    onlineKlassenAnzahl = d;
    KlassenAssignSaveButton->setEnabled(true);
}

void TCourtcastForm::KlassenAssignSaveButtonClick()
{
    QMap<int, int> liveIdByKid;
    for (int d = 1; d <= onlineKlassenAnzahl; ++d) {
        const QLabel* label = ScrollBox2->findChild<QLabel*>(rowName("KlassenLabel_", d));
        const QComboBox* box = ScrollBox2->findChild<QComboBox*>(rowName("KlassenBox_", d));
        if (!label || !box)
            continue;
        // Box index i picks KlasseIDBox item i; item "0" means no assignment and is left out of
        // the map. When two rows choose the same local class, the later row wins.
        const QListWidgetItem* kid = KlasseIDBox->item(box->currentIndex());
        if (kid && kid->text() != QLatin1String("0"))
            liveIdByKid.insert(kid->text().toInt(), label->property(kTag).toInt());
    }
    // After a failure the rows keep the user's choices; the stored mapping they
    // are compared with is read anew.
    const auto reload = [this] {
        // Only liveKlassenID is refreshed, matched by KID; the list itself stays, so the rows
        // still fit.
        const QList<LinkedClass> stored = readLinkedClasses(database(), m_links.aktuelleTID);
        for (LinkedClass& c : m_localClasses)
            for (const LinkedClass& s : stored)
                if (s.kid == c.kid)
                    c.liveKlassenID = s.liveKlassenID;
    };
    if (!m_page.write([&] { storeClassMapping(database(), m_links.aktuelleTID, m_localClasses, liveIdByKid); },
                      reload))
        return;
    // Brings the local copy in line with what was stored: a KID missing from the map gets 0.
    for (LinkedClass& c : m_localClasses)
        c.liveKlassenID = liveIdByKid.value(c.kid, 0);
    // The registration rows named the classes by the mapping just replaced.
    freeRegistrationRows();
    anmeldungAntwort.clear();
    m_links.prompter.information(QStringLiteral("Die Zuweisungen wurden übernommen"));
}

void TCourtcastForm::PageControl1Change(int index)
{
    // On page 2 the save button follows whether rows exist.
    if (index == KlassenPage)
        KlassenAssignSaveButton->setEnabled(onlineKlassenAnzahl > 0);
    else if (index == AnmeldungPage)
        NoAnmeldungLab->hide();
    else if (index == StatistikPage)
        BuildStatistikRows();
}

} // namespace bw
