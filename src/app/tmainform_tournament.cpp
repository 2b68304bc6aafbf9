// The main window's side of the tournament page: showing a created or opened
// tournament, deleting the open tournament and bringing the page to the front.
#include "app/tmainform.h"

#include "app/navigationbar.h"
#include "app/tdata_unit.h"
#include "app/tournamentpage.h"
#include "platform/services.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bw {

// The factory gives the page this window's services, the database getter and the shared context;
// its form button runs anmeldeformularClick, and its save hook enables Spieleplaner1 once the page
// saves a new tournament.
void TMainform::setUpTournamentPage(const std::function<QSqlDatabase()>& database)
{
    setPage<TournamentPage>(turnierseite, neuesTurnier, [this, database](QWidget* panel) {
        return new TournamentPage(
            TournamentPageLinks{.prompter = m_services.prompter,
                                .clock = m_services.clock,
                                .database = database,
                                .context = m_context,
                                .anmeldeformular = [this] { anmeldeformularClick(); },
                                .tournamentSaved = [this] { Spieleplaner1->setEnabled(true); }},
            panel);
    });
}

// The page reads the tournament at m_context.aktuelleTID, so the caller must set that ID before
// calling; the caption becomes kCaption followed by the tournament's name.
void TMainform::showCreatedTournament(const QString& name)
{
    setWorkAreaEnabled(true);
    enterCreatedState();
    bringToFront(neuesTurnier);
    m_forms->Data_Unit->kfelderloeschen();
    // The created tournament is the open one: the caption names it.
    setWindowTitle(kCaption + name);
    turnierseite->showCreated(name);
}

void TMainform::showOpenedTournament(const QString& name, int tid)
{
    bringToFront(neuesTurnier);
    enterOpenedState();
    // Adding the bar items and filling the page each run through runGuarded with the prompter; the
    // work area is enabled last, after both.
    runGuarded(m_services.prompter, [this] { XPBarItemsAdd(); });
    m_forms->Data_Unit->kfelderloeschen();
    setWindowTitle(kCaption + name);
    runGuarded(m_services.prompter, [&] { turnierseite->showOpened(tid); });
    setWorkAreaEnabled(true);
}

// Deletes the open tournament after a confirmation that names it; with no name it only informs the
// user. The record is removed by aktuelleTID, then the page and Data_Unit fields are cleared, the
// welcome page comes forward, the caption drops the name and the no-tournament state is entered.
void TMainform::TurnierbuttonItems2Click()
{
    if (m_context.aktuellerTurniername.isEmpty()) {
        m_services.prompter.information(QStringLiteral("Sie haben kein Turnier ausgewählt"));
        return;
    }
    if (!m_services.prompter.confirmLoss(
            QStringLiteral("Wollen Sie das Turnier \"%1\" wirklich löschen?").arg(m_context.aktuellerTurniername)))
        return;
    TData_Unit& data = *m_forms->Data_Unit;
    data.turnierloeschen(m_context.aktuelleTID);
    turnierseite->turnierfelderloeschen();
    data.kfelderloeschen();
    bringToFront(welcome);
    setWindowTitle(kCaption);
    enterNoTournamentState();
}

void TMainform::TurnierbuttonItems3Click()
{
    if (m_context.aktuellerTurniername.isEmpty()) {
        m_services.prompter.information(QStringLiteral("Sie müssen erst ein Turnier erstellen oder laden"));
        return;
    }
    bringToFront(neuesTurnier);
    // Index 0 is the "Turnierdaten" tab, so the page always opens on the general data.
    turnierseite->Turniermenu->setCurrentIndex(0);
}

} // namespace bw
