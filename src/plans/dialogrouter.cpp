#include "plans/dialogrouter.h"

#include "plans/tspielplaene.h"

namespace bw {

MatchDialogs& DialogRouter::shown()
{
    return m_plans.teamClass() ? m_team : m_singles;
}

} // namespace bw
