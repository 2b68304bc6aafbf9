// The result dialogs as the plan and the planning board reach them: a click
// on the plan opens the dialog of the class the plan shows, "Spiel
// bearbeiten" of the board the one of the match's own class; a team class
// gets the team dialog's modes, any other the singles dialog's. The "next"
// ticks are those of both dialogs together.
#pragma once

#include "plans/matchdialogs.h"

#include <QSqlDatabase>

#include <functional>

class QDate;
class QDialog;

namespace bw {

class ResultDialogModes;
class TeamDialogModes;
class Tspielplaene;

class DialogRouter : public MatchDialogs {
public:
    DialogRouter(Tspielplaene& plans, ResultDialogModes& singles, TeamDialogModes& team,
                 std::function<QSqlDatabase()> database);

    void spielplanen(int spielnummer) override { shown().spielplanen(spielnummer); }
    bool spielaufrufen1(int spielnummer) override { return shown().spielaufrufen1(spielnummer); }
    void spielaufgerufen(int spielnummer) override { shown().spielaufgerufen(spielnummer); }
    void spielstarten(int spielnummer) override { shown().spielstarten(spielnummer); }
    void spielbeendet(int spielnummer) override { shown().spielbeendet(spielnummer); }
    bool spielmanuellstarten(int spielnummer) override { return shown().spielmanuellstarten(spielnummer); }
    bool nextTicked() const override;
    bool next1Ticked() const override;

    // "Spiel bearbeiten" of the planning board: the dialog for match
    // `spielnummer` of class `kid` (any class; `teamGame` when the board's row
    // is a game of a team match) in the mode of its stored state, non-modal.
    // `firstDay` is the tournament's first day, the day of a class without
    // its own. Returns the dialog the match is in.
    QDialog& bearbeiten(int kid, int spielnummer, bool teamGame, const QDate& firstDay);

private:
    // The modes of the dialog of the class the plan shows.
    MatchDialogs& shown();

    Tspielplaene& m_plans;
    ResultDialogModes& m_singles;
    TeamDialogModes& m_team;
    std::function<QSqlDatabase()> m_database;
};

} // namespace bw
