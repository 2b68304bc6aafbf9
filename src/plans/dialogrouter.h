// The result dialogs as the plan reaches them: a click in a team class opens
// the team dialog's modes, any other the singles dialog's; the "next" ticks
// are those of both dialogs together.
#pragma once

#include "plans/matchdialogs.h"

namespace bw {

class Tspielplaene;

class DialogRouter : public MatchDialogs {
public:
    DialogRouter(Tspielplaene& plans, MatchDialogs& singles, MatchDialogs& team)
        : m_plans(plans), m_singles(singles), m_team(team)
    {
    }

    void spielplanen(int spielnummer) override { shown().spielplanen(spielnummer); }
    bool spielaufrufen1(int spielnummer) override { return shown().spielaufrufen1(spielnummer); }
    void spielaufgerufen(int spielnummer) override { shown().spielaufgerufen(spielnummer); }
    void spielstarten(int spielnummer) override { shown().spielstarten(spielnummer); }
    void spielbeendet(int spielnummer) override { shown().spielbeendet(spielnummer); }
    bool spielmanuellstarten(int spielnummer) override { return shown().spielmanuellstarten(spielnummer); }
    bool nextTicked() const override { return m_singles.nextTicked() && m_team.nextTicked(); }
    bool next1Ticked() const override { return m_singles.next1Ticked() && m_team.next1Ticked(); }

private:
    // The modes of the dialog of the class the plan shows.
    MatchDialogs& shown();

    Tspielplaene& m_plans;
    MatchDialogs& m_singles;
    MatchDialogs& m_team;
};

} // namespace bw
