/*
 * Routes each request to the team or the singles dialog modes: the plan's calls follow the class
 * the plan shows, while bearbeiten decides per call from its flag or a database lookup.
 */
#include "plans/dialogrouter.h"

#include "plans/resultdialogmodes.h"
#include "plans/teamdialogmodes.h"
#include "plans/tspielplaene.h"
#include "results/standings.h"

namespace bw {

DialogRouter::DialogRouter(Tspielplaene& plans, ResultDialogModes& singles, TeamDialogModes& team,
                           std::function<QSqlDatabase()> database)
    : m_plans(plans), m_singles(singles), m_team(team), m_database(std::move(database))
{
}

MatchDialogs& DialogRouter::shown()
{
    if (m_plans.teamClass())
        return m_team;
    return m_singles;
}

bool DialogRouter::nextTicked() const
{
    // Both dialogs must be ticked; one unticked dialog makes this false whichever class is shown.
    return m_singles.nextTicked() && m_team.nextTicked();
}

bool DialogRouter::next1Ticked() const
{
    return m_singles.next1Ticked() && m_team.next1Ticked();
}

QDialog& DialogRouter::bearbeiten(int kid, int spielnummer, bool teamGame, const QDate& firstDay)
{
    // The flag is checked first, so a team game skips the lookup; m_database is called anew on
    // each call.
    if (teamGame || isTeamClass(m_database(), kid))
        return m_team.bearbeiten(kid, spielnummer, firstDay);
    return m_singles.bearbeiten(kid, spielnummer, firstDay);
}

} // namespace bw
