// What recording or taking back a result of class `kid` needs of the plan
// panel: the hidden pools of free players, tables and umpires, the slot labels
// of the plan pages, and the rebuild of the match states. The plan panel
// implements it and decides by `kid` what it touches: the pools, slot labels,
// redraw and offer of next matches only of the class it shows (the planning
// board records any class's matches). The result engine
// (results/resultengine.h) calls it only after its transaction has
// committed, or, after a failure, to rebuild from the database.
#pragma once

#include "data/standingsrecords.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bw {

class ResultPlanLink {
public:
    virtual ~ResultPlanLink() = default;

    // The pools by name ("sliste" + G, "allespieler", "platte" + G,
    // "alleplatten", "schiri", "alleschiris").
    virtual bool hasPool(int kid, const QString& name) const = 0;
    virtual QStringList poolNames(int kid) const = 0;
    // The texts of a pool's entries in order; empty when there is no such pool.
    virtual QStringList poolTexts(int kid, const QString& name) const = 0;
    // Gives an entry back to a pool: added with its key unless the pool holds
    // its text already; nothing when there is no such pool.
    virtual void addToPool(int kid, const QString& name, const QString& text, int id) = 0;

    // The slot labels of plan page `phase` (1..3, 4 the placement matches) that
    // still wait (key -1, or -3 an open qualifier) with the caption
    // `placeholder` get `text` as caption and `id` as key; an entrant named
    // like the placeholder keeps his slot.
    virtual void relabelSlots(int kid, int phase, const QString& placeholder, const QString& text, int id) = 0;

    // statusladen: the class's match states, icons and pools rebuilt from the
    // database (a shown class that runs rebuilds after any class's change: it
    // shares the hall's tables, umpires and players).
    virtual void rebuildStates(int kid) = 0;
    // The same after this desk recorded match `spielnummer` of class `kid`
    // and its transaction committed: the plan may bring up to date only what
    // a recording can have changed, as long as it shows what a rebuild shows.
    // `read` is what readsAfterResult() gave, read with the recording's
    // COMMIT; empty when they did not go with it.
    virtual void resultRecorded(int kid, int /*spielnummer*/, std::vector<QSqlQuery> /*read*/) { rebuildStates(kid); }
    // The reads resultRecorded() will make for match `spielnummer` of class
    // `kid`, and a redrawGroupEnd() before it, to go with the recording's
    // COMMIT; none when it reads otherwise.
    virtual QList<Statement> readsAfterResult(int /*kid*/, int /*spielnummer*/) { return {}; }
    // Right after that COMMIT, before anything else of the plan: what
    // readsAfterResult() asked for, read with it (empty when they did not go
    // with it). The plan takes out what its redraws read; resultRecorded()
    // gets the rest.
    virtual void readWithCommit(int /*kid*/, int /*spielnummer*/, std::vector<QSqlQuery>& /*read*/) {}
    // Whether, as far as the plan knows, recording match `spielnummer` of
    // class `kid` ends its group: the recording reads at once what the
    // group's end needs, and only then. Only a guess; nothing when the plan
    // does not know.
    virtual std::optional<bool> endsItsGroup(int /*kid*/, int /*spielnummer*/) const { return std::nullopt; }
    // planshow: the class's plans drawn anew (every page keeps where it is
    // scrolled to).
    virtual void redraw(int kid) = 0;
    // After a group result that ended neither its group nor its phase: only
    // the standings of group `gid`, the rows as the recording ranked and
    // stored them, drawn anew on its page (at the group's offset); nothing
    // else of the plan moves.
    virtual void redrawStandings(int kid, int gid, const QList<StandingsRow>& rows) = 0;
    // After a group result that ended its group (and perhaps its phase): the
    // standings of group `gid` as for any result of the group, and the pages
    // its entrants (and the phase's best-placed) were sent on to drawn anew;
    // the plan may do less than a redraw as long as it shows what a redraw
    // shows.
    virtual void redrawGroupEnd(int kid, int /*gid*/, const QList<StandingsRow>& /*rows*/) { redraw(kid); }
    // possiblegames: offers the next playable matches of the phase.
    virtual void offerNextMatches(int kid, int phase) = 0;
};

} // namespace bw
