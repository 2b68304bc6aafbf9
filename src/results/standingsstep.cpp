#include "results/standingsstep.h"

#include "platform/prompter.h"

#include <algorithm>

namespace bw {

StandingsStep::StandingsStep(TieResolver& resolver, Prompter& prompter, ResultPlanLink& plan)
    : m_resolver(resolver), m_prompter(prompter), m_plan(plan)
{
}

void StandingsStep::prepare(const QSqlDatabase& db, const ResultEntry& entry, const Ergebnis& ergebnis,
                            const Saetze& saetze, const QList<GameScore>& spiele)
{
    // Decided for this match even when it is no longer in the group: then
    // nothing is asked, and a tie its recording meets refuses it.
    m_prepared = entry.spielnummer;
    m_preparedClass = entry.kid;
    m_decision = {};
    m_decision.made = true;
    // The group as the recording read it when it met the tie (its matches,
    // the recorded one among them, and its rows), else read now.
    std::optional<GroupToRank> read;
    if (m_undecided && m_undecidedMatch == entry.spielnummer && m_undecidedClass == entry.kid &&
        m_undecided->matches.value(0).gruppe == entry.gruppe)
        read = std::move(m_undecided);
    m_undecided.reset();
    const QList<GroupMatch> groupMatches = read ? read->matches : readGroupMatches(db, entry.kid, entry.gruppe);
    const auto stored = std::find_if(groupMatches.begin(), groupMatches.end(),
                                     [&](const GroupMatch& m) { return m.spielnummer == entry.spielnummer; });
    if (stored == groupMatches.end())
        return;
    std::optional<GroupMatch> match = *stored;
    // The match as the recording will store it.
    const bool side1Won = ergebnis.sieger() == 1;
    match->beendet = true;
    match->saetze = saetze;
    if (!spiele.isEmpty()) {
        // A team match's games as stored, those entered as they will be.
        match->spiele = readMatchGames(db, entry.kid, entry.spielnummer);
        for (const GameScore& game : spiele) {
            const auto stored = std::find_if(match->spiele.begin(), match->spiele.end(),
                                             [&](const GameScore& g) { return g.nummer == game.nummer; });
            if (stored != match->spiele.end())
                *stored = game;
        }
    }
    match->ergebnis = ergebnis.text();
    match->siegerSID = side1Won ? match->sid1 : match->sid2;
    match->verliererSID = side1Won ? match->sid2 : match->sid1;
    m_decision = decideStandings(db, entry.kid, *match, groupMatches, m_resolver, read ? &read->rank : nullptr);
}

void StandingsStep::write(const QSqlDatabase& db, const RecordedResult& result, const GroupToRank* group,
                          AfterCommit& after)
{
    const bool prepared = m_prepared == result.spielnummer && m_preparedClass == result.kid;
    StandingsDecision decision = prepared ? m_decision : StandingsDecision{};
    if (!prepared && !m_resolver.asksPerson())
        decision.askedInPlace = &m_resolver;
    StandingsOutcome outcome;
    try {
        outcome = writeStandings(db, result.kid, result.gruppe, result.phase, decision, group);
    } catch (const StandingsUndecided&) {
        if (group) {
            m_undecided = *group;
            m_undecidedMatch = result.spielnummer;
            m_undecidedClass = result.kid;
        }
        throw GroupStepUndecided{};
    }
    const int kid = result.kid;
    after.add([this, outcome, kid] {
        // A group end that ends no phase draws the pools of the pages it
        // sent entrants to anew.
        const bool groupEndOnly = outcome.groupEnded && !outcome.phaseEnded;
        for (const QString& pool : groupEndOnly ? QStringList() : m_plan.poolNames(kid)) {
            if (!pool.startsWith(QLatin1String("sliste")))
                continue;
            for (const int sid : outcome.sentOn)
                m_plan.addToPool(kid, pool, QString::number(sid), sid);
        }
        // Only an end sends entrants on into other slots and pages: a group's
        // places, and with the phase the best-placed list.
        if (outcome.groupEnded)
            m_plan.redrawGroupEnd(kid, outcome.gid, outcome.standings);
        else
            m_plan.redrawStandings(kid, outcome.gid, outcome.standings);
        announceStandings(m_prompter, outcome);
    });
}

} // namespace bw
