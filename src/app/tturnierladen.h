// The dialog "Bestehendes Turnier laden": lists the tournaments of the server's
// catalog or of an SQLite file and opens the chosen one. Looking at a database
// uses a connection of the dialog's own; the program switches to that database
// only when a tournament is opened.
#pragma once

#include "data/connection.h"
#include "data/tournamentrecords.h"

#include <QDialog>
#include <QList>

class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TuiButton;
class QRadioButton;

namespace bw {

struct AppContext;
struct Forms;
struct Services;

// The wait text while another program or desk holds the SQLite file.
inline const QString kWaitingForFile = QStringLiteral(
    "Die Datenbankdatei wird gerade an einem anderen Platz benutzt. Brackwell wartet, bis sie frei wird "
    "...bitte warten... (Zurück bricht ab)");

// The file stayed held past the lock wait while the dialog looked at it:
// nothing was opened, and nothing of the tournaments there is lost.
inline const QString kFileStillHeld = QStringLiteral(
    "Die Datenbankdatei wird gerade von einem anderen Programm oder Arbeitsplatz benutzt. Die Turniere darin können "
    "erst gelesen werden, wenn sie frei ist; bitte versuchen Sie es gleich noch einmal.");

class Tturnierladen : public QDialog {
    Q_OBJECT
public:
    Tturnierladen(QWidget* parent, AppContext& context, Services& services, const Forms& forms);

    QRadioButton* MSDESelBox;
    QRadioButton* AccessDBSelButton;
    QLineEdit* DBPathEditBox;
    TuiButton* AccessSelButton;
    QListWidget* ListBox1;
    QList<int> tids; // the TID beside each entry of ListBox1
    TuiButton* uiButton1;
    TuiButton* uiButton2;
    TuiButton* AttachButton;
    QFrame* WaitPanel;
    QLabel* WaitText;

    // The default SQLite database of the data folder.
    QString defaultFile() const;
    // True when the last tournament came from the server.
    bool lastFromServer() const { return m_lastFromServer; }

    // Lists the tournaments of a database the dialog looks at; a failure to
    // read them propagates.
    void vorhandenturniereladen();
    // Makes a connection the one the dialog lists from, with its tournaments
    // as read from it.
    void showBrowsed(ScopedConnection connection, const QList<TournamentEntry>& tournaments);

public slots:
    // "Zurück", Escape or the window closed: while a wait for the file runs,
    // the wait ends and the dialog closes once the action that waited has.
    void reject() override;
    void FormShow();
    void MSDESelBoxClick();
    void AccessDBSelButtonClick();
    void AccessSelButtonClick();
    void uiButton1Click();
    void ListBox1DblClick(QListWidgetItem* item);
    void AttachButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The wait text with the busy cursor: the wait cursor while nothing
    // answers, the pointer beside it while "Zurück" does.
    void showWait(const QString& text, Qt::CursorShape cursor = Qt::WaitCursor);
    void hideWait();
    // A connection to the source (openCandidate); an SQLite file that another
    // program or desk holds is waited for as long as a lock is, with the busy
    // cursor and the wait text shown and the dialog's other controls disabled.
    // Null when the organiser left the wait, and while the dialog is being
    // shown, which waits once it is on screen (m_waitWhenShown).
    ScopedConnection openWaiting(const DatabaseLocation& source);
    void browse(const DatabaseLocation& source);
    // Lists the tournaments of the file; one held past the lock wait is
    // said to be held.
    void listFile(const DatabaseLocation& source);
    // The same once the dialog is on screen.
    void listWhenShown(const DatabaseLocation& source);
    // Lists the tournaments of the server `server`; a server that answered
    // and refused is told.
    void listServer(const QString& server);
    // The path field takes a typed server name, a file only from "Durchsuchen".
    void setPathEditable();
    void showTournaments(const QList<TournamentEntry>& tournaments);
    // A source of the chosen kind: the file at the path, or the chosen server.
    DatabaseLocation fileSource(const QString& path) const;
    DatabaseLocation serverSource() const;

    AppContext& m_context;
    Services& m_services;
    const Forms& m_forms;
    ScopedConnection m_browsed;
    bool m_lastFromServer = false;
    // The pause between two tries while openWaiting waits; whether the
    // organiser left the wait.
    QEventLoop* m_waitPause = nullptr;
    bool m_waitLeft = false;
    // While the dialog's show event runs, before it is on screen, a wait for
    // the file would show nothing: the file found held then is waited for
    // once the dialog shows.
    bool m_appearing = false;
    bool m_waitWhenShown = false;
};

} // namespace bw
