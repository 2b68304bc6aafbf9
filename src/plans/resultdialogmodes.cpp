/*
 * Fills and shows the singles, doubles and mixed match dialog for each plan action. Every action
 * of the shown class goes through fill, which reads the match row and restores the shown class's
 * result set-up when bearbeiten left another's. It then collects table and umpire choices by mode
 * and hands them to the dialog. The callers either show the dialog non-modally or run it modally
 * and report acceptance. bearbeiten serves any class and takes its mode from the match's stored
 * state. m_otherSetup links it to fill.
 */
#include "plans/resultdialogmodes.h"

#include "controls/uicheckctrls.h"
#include "data/matchdialogrecords.h"
#include "data/matchstaterecords.h"
#include "plans/tspielplaene.h"
#include "results/tergebnis.h"

#include <QLabel>

namespace bw {

ResultDialogModes::ResultDialogModes(Tspielplaene& plans, Lazy<Tergebnis> ergebnis,
                                     std::function<QSqlDatabase()> database)
    : m_plans(plans), m_ergebnis(std::move(ergebnis)), m_database(std::move(database))
{
}

bool ResultDialogModes::fill(TergebnisMode mode, int spielnummer, bool byHand)
{
    const PlanSession& session = m_plans.session();
    const std::optional<MatchDialogRow> row = readMatchDialogRow(db(), session.kid, spielnummer);
    if (!row)
        return false;
    // bearbeiten may have left another class's set-up in the dialog. It is reloaded for the shown
    // class once, and the flag is cleared so later fills skip the load.
    if (m_otherSetup) {
        m_ergebnis->setResultSetup(loadResultDialogSetup(db(), session.kid, session.klasseninfos));
        m_otherSetup = false;
    }
    QStringList tables;
    QStringList umpires;
    // Only planning and call-up get table and umpire choices; the called, running and finished
    // modes pass empty lists.
    if (mode == TergebnisMode::Planen) {
        // Every table of the match's group and every umpire of the class.
        tables = readGroupTables(db(), session.kid, row->gruppe);
        umpires = readClassUmpires(db(), session.kid);
    } else if (mode == TergebnisMode::Aufrufen) {
        // Only what is free now.
        tables = session.pools.texts(session.pools.tablePool(row->gruppe));
        umpires = session.pools.texts(QStringLiteral("schiri"));
    }
    m_ergebnis->fillMode(mode, session.kid, *row, tables, umpires, session.klasseninfos.atag.date(), byHand);
    return true;
}

void ResultDialogModes::spielplanen(int spielnummer)
{
    if (!fill(TergebnisMode::Planen, spielnummer))
        return;
    m_ergebnis->show();
    m_ergebnis->raise();
}

bool ResultDialogModes::spielaufrufen1(int spielnummer)
{
    if (!fill(TergebnisMode::Aufrufen, spielnummer))
        return false;
    // Modal: true only when the dialog was accepted.
    return m_ergebnis->exec() == QDialog::Accepted;
}

bool ResultDialogModes::spielmanuellstarten(int spielnummer)
{
    const std::optional<MatchStateRow> row = readMatchStateRow(db(), m_plans.session().kid, spielnummer);
    if (!row)
        return false;
    // Checked before the dialog is filled, so a refused match never opens it.
    if (!row->sidesDecided()) {
        m_ergebnis->prompter().error(kNichtStartbar);
        return false;
    }
    if (!fill(TergebnisMode::Aufrufen, spielnummer, true))
        return false;
    return m_ergebnis->exec() == QDialog::Accepted;
}

QDialog& ResultDialogModes::bearbeiten(int kid, int spielnummer, const QDate& firstDay)
{
    const gruppeninfos infos = loadKlasseninfos(db(), kid, firstDay);
    const std::optional<MatchDialogRow> row = readMatchDialogRow(db(), kid, spielnummer);
    if (!row) {
        m_ergebnis->prompter().warning(kMatchChanged);
        // The dialog is returned unfilled and not shown.
        return m_ergebnis;
    }
    const PlanSession& session = m_plans.session();
    // Say the plan shows class 5. Editing a match of class 7 loads class 7's set-up and sets the
    // flag, so the next fill() for class 5 reloads its own. Editing class 5 with the flag clear
    // keeps the set-up already there.
    if (kid != session.kid || m_otherSetup) {
        m_ergebnis->setResultSetup(loadResultDialogSetup(db(), kid, infos));
        m_otherSetup = kid != session.kid;
    }
    TergebnisMode mode = TergebnisMode::Planen;
    QStringList tables;
    QStringList umpires;
    // Only an open match gets choices, read from the database for class kid rather than from the
    // pools of the shown class.
    switch (row->state()) {
    case MatchStage::Open:
        tables = readGroupTables(db(), kid, row->gruppe);
        umpires = readClassUmpires(db(), kid);
        break;
    case MatchStage::Called:
        mode = TergebnisMode::Aufgerufen;
        break;
    case MatchStage::Running:
        mode = TergebnisMode::Starten;
        break;
    case MatchStage::Finished:
        mode = TergebnisMode::Beendet;
        break;
    }
    m_ergebnis->fillMode(mode, kid, *row, tables, umpires, infos.atag.date());
    m_ergebnis->show();
    m_ergebnis->raise();
    m_ergebnis->activateWindow();
    return m_ergebnis;
}

void ResultDialogModes::spielaufgerufen(int spielnummer)
{
    if (!fill(TergebnisMode::Aufgerufen, spielnummer))
        return;
    m_ergebnis->show();
    m_ergebnis->raise();
}

void ResultDialogModes::spielstarten(int spielnummer)
{
    if (!fill(TergebnisMode::Starten, spielnummer))
        return;
    m_ergebnis->show();
    m_ergebnis->raise();
    m_ergebnis->activateWindow();
}

void ResultDialogModes::spielbeendet(int spielnummer)
{
    if (!fill(TergebnisMode::Beendet, spielnummer))
        return;
    m_ergebnis->show();
    m_ergebnis->raise();
    m_ergebnis->activateWindow();
}

bool ResultDialogModes::nextTicked() const
{
    return m_ergebnis->next->Checked();
}

bool ResultDialogModes::next1Ticked() const
{
    return m_ergebnis->next1->Checked();
}

} // namespace bw
