/*
 * Fills and shows the team match dialog for each plan action, loading a whole TeamMatch for it.
 * fill reads the match row and builds a TeamMatchFill for any class, then loads the team match.
 * fillShown applies fill to the shown class and first restores that class's result set-up when
 * bearbeiten left another's. show opens the dialog non-modally, and m_otherSetup links bearbeiten
 * with fillShown.
 */
#include "plans/teamdialogmodes.h"

#include "controls/uicheckctrls.h"
#include "data/matchdialogrecords.h"
#include "data/matchstaterecords.h"
#include "data/teammatchrecords.h"
#include "platform/prompter.h"
#include "plans/tspielplaene.h"
#include "results/resultengine.h"
#include "results/teammatch.h"
#include "results/tergebnis_team.h"

#include <QLabel>

namespace bw {

TeamDialogModes::TeamDialogModes(Tspielplaene& plans, Lazy<Tergebnis_team> dialog,
                                 std::function<QSqlDatabase()> database)
    : m_plans(plans), m_dialog(std::move(dialog)), m_database(std::move(database))
{
}

bool TeamDialogModes::fill(TergebnisMode mode, int kid, int spielnummer, const QDate& classDay, bool byHand)
{
    const std::optional<MatchDialogRow> row = readMatchDialogRow(db(), kid, spielnummer);
    if (!row)
        return false;
    TeamMatchFill how;
    how.startDay = classDay;
    // A call-up gets the free tables and umpires, and a finished match gets its results; other
    // modes load neither.
    how.callUp = mode == TergebnisMode::Aufrufen;
    how.withResults = mode == TergebnisMode::Beendet;
    if (how.callUp) {
        // Only what is free now.
        const ResourcePools& pools = m_plans.session().pools;
        how.freeTables = pools.texts(pools.tablePool(row->gruppe));
        how.freeUmpires = pools.texts(QStringLiteral("schiri"));
    }
    const std::optional<TeamMatch> match = loadTeamMatch(db(), kid, spielnummer, how);
    if (!match)
        return false;
    m_dialog->fillMode(mode, *match, byHand);
    return true;
}

bool TeamDialogModes::fillShown(TergebnisMode mode, int spielnummer, bool byHand)
{
    const PlanSession& session = m_plans.session();
    if (m_otherSetup) {
        // The board showed another class's match last: this class's rows again.
        m_dialog->setResultSetup(loadResultDialogSetup(db(), session.kid, session.klasseninfos));
        m_otherSetup = false;
    }
    return fill(mode, session.kid, spielnummer, session.klasseninfos.atag.date(), byHand);
}

void TeamDialogModes::show(bool focused)
{
    // The dialog leaves the main window and the board enabled.
    m_dialog->show();
    m_dialog->raise();
    if (focused)
        m_dialog->activateWindow();
}

void TeamDialogModes::spielplanen(int spielnummer)
{
    if (fillShown(TergebnisMode::Planen, spielnummer))
        show(false);
}

bool TeamDialogModes::spielaufrufen1(int spielnummer)
{
    if (!fillShown(TergebnisMode::Aufrufen, spielnummer))
        return false;
    return m_dialog->exec() == QDialog::Accepted;
}

bool TeamDialogModes::spielmanuellstarten(int spielnummer)
{
    const std::vector<TeamGameRow> games = readTeamGames(db(), m_plans.session().kid, spielnummer);
    const std::optional<MatchStateRow> row = readMatchStateRow(db(), m_plans.session().kid, spielnummer);
    // A team match can only be started by hand when its first game has both sides set (mid1 and
    // mid2 above 0) and its state row says the sides can meet. Any other case, including no games
    // or no state row, gets kNichtStartbar.
    if (games.empty() || games.front().mid1 <= 0 || games.front().mid2 <= 0 || !row || !row->sidesDecided()) {
        m_dialog->prompter().error(kNichtStartbar);
        return false;
    }
    if (!fillShown(TergebnisMode::Aufrufen, spielnummer, true))
        return false;
    return m_dialog->exec() == QDialog::Accepted;
}

void TeamDialogModes::spielaufgerufen(int spielnummer)
{
    if (fillShown(TergebnisMode::Aufgerufen, spielnummer))
        show(false);
}

void TeamDialogModes::spielstarten(int spielnummer)
{
    if (fillShown(TergebnisMode::Starten, spielnummer))
        show(true);
}

void TeamDialogModes::spielbeendet(int spielnummer)
{
    if (fillShown(TergebnisMode::Beendet, spielnummer))
        show(true);
}

bool TeamDialogModes::nextTicked() const
{
    return m_dialog->next->Checked();
}

bool TeamDialogModes::next1Ticked() const
{
    return m_dialog->next1->Checked();
}

QDialog& TeamDialogModes::bearbeiten(int kid, int spielnummer, const QDate& firstDay)
{
    const gruppeninfos infos = loadKlasseninfos(db(), kid, firstDay);
    const std::optional<MatchDialogRow> row = readMatchDialogRow(db(), kid, spielnummer);
    if (!row) {
        m_dialog->prompter().warning(kMatchChanged);
        return m_dialog;
    }
    // The stage's integer value picks the mode: stage 0 gives Planen, 1 Aufgerufen, 2 Starten and
    // 3 Beendet. This matches the singles switch when MatchStage lists Open, Called, Running and
    // Finished in that order.
    static const TergebnisMode modes[] = {TergebnisMode::Planen, TergebnisMode::Aufgerufen, TergebnisMode::Starten,
                                          TergebnisMode::Beendet};
    // The set-up is always reloaded here, and the flag records whether fillShown must restore the
    // shown class's set-up.
    m_dialog->setResultSetup(loadResultDialogSetup(db(), kid, infos));
    m_otherSetup = kid != m_plans.session().kid;
    // An open match gets Planen without table or umpire lists, since only a call-up fills them.
    if (fill(modes[int(row->state())], kid, spielnummer, infos.atag.date()))
        show(true);
    // Returned also when fill fails; then it is not shown.
    return m_dialog;
}

} // namespace bw
