/*
 * Lets the organiser list the tournaments of a database server or of an SQLite file and open one
 * of them. Browsing goes through the dialog's own connection, m_browsed, and every refill of
 * ListBox1 refills the parallel tids list with it. openWaiting retries an SQLite file that another
 * program holds, in short tries with a nested event loop between them, so the dialog keeps
 * painting and reject can end the wait. During the show event that wait is put off and run again
 * by a queued call once the dialog is on screen. Only uiButton1Click, after richtige_db accepts
 * the candidate, hands a connection to Tdb_procedures and writes the chosen tournament into the
 * context.
 */
#include "app/tturnierladen.h"

#include "app/appcontext.h"
#include "app/forms.h"
#include "app/tmainform.h"
#include "app/tmsdenetworkform.h"
#include "app/tturnier_erstellen.h"
#include "controls/uibuttons.h"
#include "data/db_procedures.h"
#include "data/preparation.h"
#include "data/sql.h"
#include "data/tournamentrecords.h"
#include "platform/apperror.h"
#include "platform/services.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace bw {

namespace {

// The database server of this computer: the chosen server when it is this
// computer, else the local one.
QString localServer(const QString& chosen)
{
    // A host starting with '/', this machine's host name in any case, or a loopback name counts as
    // this computer.
    const QString host = ServerAddress::parse(chosen).host;
    const bool local = host.startsWith(QLatin1Char('/')) || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0
        || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
    // Example: a chosen server on another host gives "localhost"; a local one is returned
    // unchanged, port and all.
    return local ? chosen : QStringLiteral("localhost");
}

// While another program or desk holds the SQLite file: how long one try to
// open it waits, and the pause between two tries, in which the dialog paints.
constexpr int kLockTryMilliseconds = 50;
// While the file stays held, each round takes about 50 ms of trying plus 100 ms of pause, until
// the database's lock wait deadline passes.
constexpr int kLockPauseMilliseconds = 100;

// A database that could not be opened: a file that is there is not called
// missing, its reason alone is told; a file held past the lock wait is told
// as held, not as a failed save.
QString openFailure(const QString& missing, const QString& file, const std::exception& e)
{
    // A busy error means the file is there and held, so the held text replaces any "missing" text.
    if (const auto* failure = dynamic_cast<const DbError*>(&e); failure && failure->kind() == DbError::Kind::Busy)
        return kFileStillHeld;
    const QString reason = exceptionText(e);
    // Example: a path that does not exist, with reason R, gives the missing text, a carriage
    // return, then R; an empty path is treated as missing too.
    return !file.isEmpty() && QFileInfo::exists(file) ? reason : missing + QLatin1Char('\r') + reason;
}

} // namespace

Tturnierladen::Tturnierladen(QWidget* parent, AppContext& context, Services& services, const Forms& forms)
    : QDialog(parent), m_context(context), m_services(services), m_forms(forms)
{
    setObjectName(QStringLiteral("turnierladen"));
    setWindowTitle(QStringLiteral("Bestehendes Turnier laden"));
    auto* layout = new QVBoxLayout(this);

    auto* sources = new QHBoxLayout;
    MSDESelBox = new QRadioButton(QStringLiteral("Datenbank Server"), this);
    MSDESelBox->setObjectName(QStringLiteral("MSDESelBox"));
    // The server is the source chosen when the dialog is built.
    MSDESelBox->setChecked(true);
    AccessDBSelButton = new QRadioButton(QStringLiteral("SQLite Datenbank"), this);
    AccessDBSelButton->setObjectName(QStringLiteral("AccessDBSelButton"));
    sources->addWidget(MSDESelBox);
    sources->addWidget(AccessDBSelButton);
    layout->addLayout(sources);

    auto* path = new QHBoxLayout;
    DBPathEditBox = new QLineEdit(this);
    DBPathEditBox->setObjectName(QStringLiteral("DBPathEditBox"));
    DBPathEditBox->setReadOnly(true);
    AccessSelButton = new TuiButton(this, QStringLiteral("AccessSelButton"), QStringLiteral("Durchsuchen"));
    path->addWidget(DBPathEditBox, 1);
    path->addWidget(AccessSelButton);
    layout->addLayout(path);

    layout->addWidget(new QLabel(QStringLiteral("Vorhanden Turniere"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(ListBox1, 1);

    WaitPanel = new QFrame(this);
    WaitPanel->setObjectName(QStringLiteral("WaitPanel"));
    WaitPanel->setFrameShape(QFrame::Panel);
    WaitText = new QLabel(QStringLiteral("   Suche nach dem Server     ... bitte warten..."), WaitPanel);
    WaitText->setObjectName(QStringLiteral("WaitText"));
    WaitText->setWordWrap(true);
    (new QHBoxLayout(WaitPanel))->addWidget(WaitText);
    // Hidden until showWait shows it.
    WaitPanel->setVisible(false);
    layout->addWidget(WaitPanel);

    auto* buttons = new QHBoxLayout;
    AttachButton = new TuiButton(this, QStringLiteral("AttachButton"), QStringLiteral("Turnier-DB anhängen"));
    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Turnier laden"));
    uiButton1->SetDefault(true);
    uiButton2 = new TuiButton(this, QStringLiteral("uiButton2"), QStringLiteral("Zurück"));
    buttons->addWidget(AttachButton);
    buttons->addStretch();
    buttons->addWidget(uiButton1);
    buttons->addWidget(uiButton2);
    layout->addLayout(buttons);
    resize(460, 420);

    connect(MSDESelBox, &QRadioButton::clicked, this, &Tturnierladen::MSDESelBoxClick);
    connect(AccessDBSelButton, &QRadioButton::clicked, this, &Tturnierladen::AccessDBSelButtonClick);
    connect(AccessSelButton, &TuiButton::OnClick, this, &Tturnierladen::AccessSelButtonClick);
    connect(uiButton1, &TuiButton::OnClick, this, &Tturnierladen::uiButton1Click);
    // "Zurück" goes through the reject override, which can end a running wait for the file.
    connect(uiButton2, &TuiButton::OnClick, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &Tturnierladen::ListBox1DblClick);
    connect(AttachButton, &TuiButton::OnClick, this, &Tturnierladen::AttachButtonClick);

    // toggled fires on checking and on unchecking, so the path field follows either radio button.
    connect(MSDESelBox, &QRadioButton::toggled, this, &Tturnierladen::setPathEditable);

    // With no tournament opened from the server yet, the first FormShow goes straight to the
    // default file.
    m_lastFromServer = false;
    AttachButton->setVisible(false);
    setPathEditable();
}

void Tturnierladen::setPathEditable()
{
    // Editable only for the server source, where a server name may be typed.
    DBPathEditBox->setReadOnly(!MSDESelBox->isChecked());
}

QString Tturnierladen::defaultFile() const
{
    return m_services.paths.dataFile(kDefaultDatabaseFile);
}

void Tturnierladen::showWait(const QString& text, Qt::CursorShape cursor)
{
    WaitText->setText(text);
    WaitPanel->setVisible(true);
    // Painted at once: callers block right after this call, before the event loop would paint.
    WaitPanel->repaint();
    // The override cursor stays until hideWait restores it.
    QApplication::setOverrideCursor(cursor);
}

void Tturnierladen::hideWait()
{
    // The cursor is restored only while the panel is visible, which pairs it with the showWait
    // that showed the panel.
    if (WaitPanel->isVisible())
        QApplication::restoreOverrideCursor();
    WaitPanel->setVisible(false);
}

DatabaseLocation Tturnierladen::fileSource(const QString& path) const
{
    // The server name is carried along with the file path even for a file source.
    return {true, path, m_forms.db_procedures->serverName};
}

DatabaseLocation Tturnierladen::serverSource() const
{
    return {false, QString(), m_forms.db_procedures->serverName};
}

ScopedConnection Tturnierladen::openWaiting(const DatabaseLocation& source)
{
    const Tdb_procedures& database = *m_forms.db_procedures;
    if (!source.accessDB)
        return database.openCandidate(source, m_context.serverCatalog);
    // SQLite would wait for the lock in one blocking call; tried in short
    // steps, the dialog says that it waits, paints and answers "Zurück"
    // between them.
    const QDeadlineTimer deadline(database.waits.lockMilliseconds);
    bool waiting = false;
    QList<QWidget*> held;
    // The guard runs on every way out (return, rethrow, leaving the wait) and undoes the wait only
    // if one was shown.
    const auto waited = qScopeGuard([&] {
        if (!waiting)
            return;
        hideWait();
        for (QWidget* control : held)
            control->setEnabled(true);
        // Reset here so the next openWaiting starts with no request to leave.
        m_waitLeft = false;
    });
    for (;;) {
        try {
            // Each try waits at most kLockTryMilliseconds for the lock.
            return database.openCandidate(source, m_context.serverCatalog, kLockTryMilliseconds);
        } catch (const DbError& e) {
            // Errors other than a busy file, and a busy file past the deadline, go to the caller.
            if (e.kind() != DbError::Kind::Busy || deadline.hasExpired())
                throw;
        }
        if (m_appearing) {
            // Not on screen yet: the wait would show nothing and answer nothing.
            m_waitWhenShown = true;
            // A null connection tells the caller nothing was opened.
            return ScopedConnection();
        }
        if (!waiting) {
            waiting = true;
            showWait(kWaitingForFile, Qt::BusyCursor);
            // Nothing else starts while the dialog waits: "Zurück" alone answers.
            for (QWidget* control : std::initializer_list<QWidget*>{MSDESelBox, AccessDBSelButton, AccessSelButton,
                                                                     ListBox1, uiButton1, AttachButton}) {
                // Only controls enabled now are disabled and remembered, so the guard never
                // enables one that was disabled before the wait.
                if (control->isEnabled()) {
                    control->setEnabled(false);
                    held << control;
                }
            }
        }
        // The local loop processes paints and input during the pause; reject ends it early through
        // m_waitPause.
        QEventLoop pause;
        m_waitPause = &pause;
        QTimer::singleShot(kLockPauseMilliseconds, &pause, &QEventLoop::quit);
        pause.exec();
        m_waitPause = nullptr;
        if (m_waitLeft) {
            // The dialog closes once the action that waited has ended.
            QMetaObject::invokeMethod(this, &Tturnierladen::reject, Qt::QueuedConnection);
            return ScopedConnection();
        }
    }
}

void Tturnierladen::reject()
{
    // Leaving a wait for the file ends the wait first.
    if (m_waitPause) {
        // Only the flag and the end of the pause here; openWaiting then schedules the real close.
        m_waitLeft = true;
        m_waitPause->quit();
        return;
    }
    QDialog::reject();
}

void Tturnierladen::browse(const DatabaseLocation& source)
{
    // The old connection is released before the new one is opened; if openWaiting throws,
    // m_browsed stays empty.
    m_browsed = ScopedConnection();
    m_browsed = openWaiting(source);
}

void Tturnierladen::vorhandenturniereladen()
{
    // A null browsed connection gives an empty list instead of a query.
    showTournaments(m_browsed.db().isValid() ? listTournaments(m_browsed.db()) : QList<TournamentEntry>());
}

void Tturnierladen::showBrowsed(ScopedConnection connection, const QList<TournamentEntry>& tournaments)
{
    m_browsed = std::move(connection);
    showTournaments(tournaments);
}

void Tturnierladen::showTournaments(const QList<TournamentEntry>& tournaments)
{
    // Both are cleared and filled together, so the entry in row i has its TID at tids[i].
    ListBox1->clear();
    tids.clear();
    for (const TournamentEntry& entry : tournaments) {
        ListBox1->addItem(entry.name);
        tids.append(entry.tid);
    }
    // The first row is preselected, so "Turnier laden" has a choice without a click.
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

void Tturnierladen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system shows the dialog once its show event has ended.
    m_appearing = true;
    m_waitWhenShown = false;
    FormShow();
    m_appearing = false;
    // std::exchange reads the deferred request and clears it in one step.
    if (std::exchange(m_waitWhenShown, false)) {
        // The source is fixed now; listWhenShown later checks that the path field still shows it.
        const DatabaseLocation source = fileSource(DBPathEditBox->text());
        // Queued, so it runs after the show event, when the dialog is on screen and the wait can
        // be seen and cancelled.
        QMetaObject::invokeMethod(
            this, [this, source] { runGuarded(m_services.prompter, [&] { listWhenShown(source); }); },
            Qt::QueuedConnection);
    }
}

void Tturnierladen::listWhenShown(const DatabaseLocation& source)
{
    // Skipped when the dialog is hidden, the server source is chosen or the path changed
    // meanwhile.
    if (!isVisible() || !AccessDBSelButton->isChecked() || DBPathEditBox->text() != source.dbPfad)
        return; // the organiser looks elsewhere already
    listFile(source);
}

void Tturnierladen::listFile(const DatabaseLocation& source)
{
    try {
        browse(source);
        vorhandenturniereladen();
    } catch (const DbError& e) {
        // Only a held file is told here; other errors go to the caller's runGuarded.
        if (e.kind() != DbError::Kind::Busy)
            throw;
        m_services.prompter.information(kFileStillHeld);
    }
}

void Tturnierladen::FormShow()
{
    // A tournament last opened from the server makes the server the first source tried.
    if (m_lastFromServer) {
        DBPathEditBox->setText(m_forms.db_procedures->serverName);
        try {
            browse(serverSource());
            vorhandenturniereladen();
            return;
        } catch (const std::exception&) {
            // Not reachable now: look for the default file instead.
        }
    }
    // Fallback to the default file; when that file is absent either, the dialog keeps its current
    // state.
    if (QFileInfo::exists(defaultFile())) {
        AccessDBSelButton->setChecked(true);
        // setChecked does not emit clicked, so the click handler is called directly.
        AccessDBSelButtonClick();
    }
}

void Tturnierladen::AccessDBSelButtonClick()
{
    // Choosing the file source always resets the path to the default file.
    DBPathEditBox->setText(defaultFile());
    ListBox1->clear();
    tids.clear();
    AttachButton->setVisible(false);
    runGuarded(m_services.prompter, [&] { listFile(fileSource(defaultFile())); });
}

void Tturnierladen::MSDESelBoxClick()
{
    listServer(m_forms.db_procedures->serverName);
}

void Tturnierladen::listServer(const QString& server)
{
    showWait(QStringLiteral("  Suche nach dem Server     ...bitte warten..."));
    AttachButton->setVisible(false);
    DBPathEditBox->setText(server);
    ListBox1->setEnabled(true);
    ListBox1->clear();
    tids.clear();
    // A server that answered and refused (the login, the database) is told;
    // where none was found, the list stays empty. One that answered is the
    // chosen server from now on.
    QString refusal;
    try {
        // Built from the given server, not serverSource, since a typed server name is not yet the
        // chosen one.
        browse({false, QString(), server});
        vorhandenturniereladen();
        // The server becomes the chosen one only after its list was read.
        m_forms.db_procedures->serverName = server;
    } catch (const std::exception& e) {
        // A ServerRefusal means the server answered; any other exception counts as not found and
        // leaves the list empty without a message.
        if (const auto* refused = dynamic_cast<const ServerRefusal*>(&e)) {
            refusal = refused->message();
            m_forms.db_procedures->serverName = server;
        }
        m_browsed = ScopedConnection();
        ListBox1->clear();
        tids.clear();
    }
    // "Turnier-DB anhängen" is offered whenever the list is empty, whether the server had no
    // tournaments or none was reached.
    if (ListBox1->count() == 0)
        AttachButton->setVisible(true);
    // The wait ends before the message, so the cursor is back when the modal prompt appears.
    hideWait();
    if (!refusal.isEmpty())
        m_services.prompter.prompt(
            PromptKind::Error,
            QStringLiteral("Die Turniere auf dem Server können nicht gelesen werden:\r%1").arg(refusal),
            PromptButtons::Ok);
}

void Tturnierladen::AccessSelButtonClick()
{
    if (AccessDBSelButton->isChecked()) {
        const QString picked = m_services.files.openFile(this, QStringLiteral("Datenbank öffnen"),
                                                         m_services.paths.dataDir(), kDatabaseFileFilter);
        // A cancelled picker keeps the current path, which is then browsed again.
        if (!picked.isEmpty())
            DBPathEditBox->setText(picked);
        try {
            // An opening failure is told through openFailure, and the list is not read.
            browse(fileSource(DBPathEditBox->text()));
        } catch (const std::exception& e) {
            m_services.prompter.information(
                openFailure(QStringLiteral("SQLite-Datenbank nicht vorhanden"), DBPathEditBox->text(), e));
            return;
        }
        runGuarded(m_services.prompter, [&] { vorhandenturniereladen(); });
        return;
    }
    showWait(QStringLiteral("   Suche nach Computern     ...bitte warten..."));
    TMSDENetworkForm* network = m_forms.MSDENetworkForm;
    // The whole dialog is disabled while the network form is shown.
    setEnabled(false);
    network->show();
    network->raise();
}

void Tturnierladen::ListBox1DblClick(QListWidgetItem* item)
{
    // Double-clicking an entry opens it as "Turnier laden" would.
    if (item && ListBox1->currentRow() >= 0)
        uiButton1Click();
}

void Tturnierladen::uiButton1Click()
{
    Prompter& prompter = m_services.prompter;
    const bool file = AccessDBSelButton->isChecked();
    // isFile is false both for a missing path and for a folder.
    if (file && !QFileInfo(DBPathEditBox->text()).isFile()) {
        prompter.prompt(PromptKind::Error, QStringLiteral("Bitte wählen sie eine SQLite Datenbank aus !"),
                        PromptButtons::Ok);
        return;
    }
    Tdb_procedures& database = *m_forms.db_procedures;
    // A server name typed into the field is taken: its tournaments are
    // listed, and the organiser chooses among them.
    const QString typed = DBPathEditBox->text().trimmed();
    // A server name different from the chosen one is listed rather than opened, so the organiser
    // picks from its tournaments first.
    if (!file && !typed.isEmpty() && typed != database.serverName) {
        listServer(typed);
        return;
    }
    const DatabaseLocation source = file ? fileSource(DBPathEditBox->text()) : serverSource();
    ScopedConnection candidate;
    try {
        candidate = openWaiting(source);
    } catch (const std::exception& e) {
        if (file)
            prompter.information(openFailure(QStringLiteral("Datenbank nicht vorhanden"), source.dbPfad, e));
        else if (const auto* refused = dynamic_cast<const ServerRefusal*>(&e))
            prompter.information(
                QStringLiteral("Die Turniere auf dem Server können nicht gelesen werden:\r%1").arg(refused->message()));
        else
            prompter.information(QStringLiteral("Der Datenbankserver wurde nicht erreicht.\r%1").arg(exceptionText(e)));
        return;
    }
    // A null candidate means nothing was opened, and nothing in the program changes.
    if (candidate.isNull())
        return; // the organiser left the wait
    try {
        // Any exception means a wrong database: the candidate is dropped and the context stays as
        // it was.
        database.richtige_db(candidate.db());
    } catch (const std::exception&) {
        prompter.prompt(PromptKind::Error, QStringLiteral("Es wurde eine falsche Datenbank ausgewählt"),
                        PromptButtons::Cancel);
        return;
    }
    const int row = ListBox1->currentRow();
    if (ListBox1->count() == 0 || row < 0) {
        prompter.information(QStringLiteral("Es ist kein Turnier vorhanden"));
        return;
    }

    // QList::value gives 0 for a row outside tids.
    const int tid = tids.value(row);
    const QString name = ListBox1->item(row)->text();
    // Only here does the program switch databases; the candidate is moved into Tdb_procedures.
    database.adopt(std::move(candidate), source);
    database.dbWahrWert = 1;
    // Remembered for the next FormShow, which tries the server first after a server tournament.
    m_lastFromServer = !file;
    m_context.aktuelleTID = tid;
    m_context.aktuellerTurniername = name;
    // Class and live login belong to the old tournament, so both are reset.
    m_context.aktuelleKID = 0;
    m_context.liveLoginID = 0;
    // The dialog is accepted before the main window shows the opened tournament.
    accept();
    m_forms.Mainform->showOpenedTournament(name, tid);
}

void Tturnierladen::AttachButtonClick()
{
    Prompter& prompter = m_services.prompter;
    showWait(QStringLiteral("  Turnier-Datenbank wird angelegt     ...bitte warten..."));
    QString error;
    QString warning;
    try {
        // The catalog is always made on this computer's server; a remote chosen server is replaced
        // by localhost.
        preparePostgresCatalog(ServerAddress::forServer(localServer(m_forms.db_procedures->serverName)),
                               m_context.serverCatalog, kCurrentStructureVersion, &warning);
    } catch (const std::exception& e) {
        error = exceptionText(e);
    }
    hideWait();
    // Three outcomes: done with a warning, done, or failed with the error text.
    if (error.isEmpty() && !warning.isEmpty())
        prompter.warning(QStringLiteral("Der Befehl wurde ausgeführt.\r\r%1").arg(warning));
    else if (error.isEmpty())
        prompter.information(QStringLiteral("Der Befehl wurde ausgeführt."));
    else
        prompter.prompt(PromptKind::Error,
                        QStringLiteral("Die Turnier-Datenbank konnte nicht angelegt werden:\r%1").arg(error),
                        PromptButtons::Ok);
    // The server is listed again, so tournaments that now exist appear and the attach button hides
    // if the list is filled.
    MSDESelBoxClick();
}

} // namespace bw
