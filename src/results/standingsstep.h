// The standings as the result engine's step for a group match, handed to its
// constructor: in the transaction they are written (writeStandings); before
// it, when the engine asks for it, the group and phase are worked out with
// the new result and the tie resolver is asked (decideStandings); after the
// commit the entrants sent on go into every player pool of a group, the
// group's standings are drawn anew on the plan (the pages a group or phase
// end fed too) and "Gruppe beendet" and "Phase beendet" are shown.
#pragma once

#include "results/groupend.h"
#include "results/resultengine.h"

namespace bw {

class Prompter;

class StandingsStep : public GroupResultStep {
public:
    StandingsStep(TieResolver& resolver, Prompter& prompter, ResultPlanLink& plan);

    void prepare(const QSqlDatabase& db, const ResultEntry& entry, const Ergebnis& ergebnis, const Saetze& saetze,
                 const QList<GameScore>& spiele) override;
    void write(const QSqlDatabase& db, const RecordedResult& result, const GroupToRank* group,
               AfterCommit& after) override;

private:
    TieResolver& m_resolver;
    Prompter& m_prompter;
    ResultPlanLink& m_plan;
    // The match the decision was made for; it holds until the next preparation
    // (a correction writes it in a trial and then for good).
    int m_prepared = -1;
    int m_preparedClass = -1;
    StandingsDecision m_decision;
    // The group as the recording read it in the transaction that met a tie
    // to ask about, for the preparation that asks it.
    std::optional<GroupToRank> m_undecided;
    int m_undecidedMatch = -1;
    int m_undecidedClass = -1;
};

} // namespace bw
