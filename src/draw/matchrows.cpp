/*
 * Counts a team format's games and writes a class's new matches through one MatchInserter, each
 * batch inside a Transaction committed after the insert.
 */
#include "draw/matchrows.h"

#include "data/transaction.h"

namespace bw {

int teamGameCount(const TeamFormat& format)
{
    int games = 0;
    for (size_t n = 0; n < format.a.size(); ++n) {
        // Position n counts as a game only when both sides have a nonzero entry there.
        if (format.a[n] && format.b[n])
            ++games;
    }
    return games;
}

// The game count is worked out once; a class that is not a team class, or has no format, writes 0
// games a match.
MatchRowWriter::MatchRowWriter(const QSqlDatabase& db, int tid, int kid, ClassKind kind,
                               const std::optional<TeamFormat>& format)
    : m_db(db), m_inserter(db, tid, kid), m_games(kind == ClassKind::Team && format ? teamGameCount(*format) : 0)
{
}

void MatchRowWriter::spielplanfuellen(const QList<NewMatch>& matches)
{
    Transaction transaction(m_db);
    m_inserter.insertMatches(matches, m_games);
    transaction.commit();
}

} // namespace bw
