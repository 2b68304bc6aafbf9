// The match flow of the class shown, without widgets: the playability check,
// the demotion, the marks of the class start, the offer of the next playable
// matches and the rebuild of states and pools from the database. It changes
// the session's states and pools and tells each changed match to the pages
// (`changed`), which show it on every icon of the match.
#pragma once

#include "data/hallrecords.h"
#include "data/matchstaterecords.h"
#include "plans/plansession.h"

#include <QMap>
#include <QSet>
#include <QSqlDatabase>

#include <functional>
#include <optional>

namespace bw {

class MatchDialogs;

// The set hints of a finished match's row ("+7, -9, -0" and "-7, +9, +0").
MatchState finishedState(const MatchStateRow& row);

class MatchFlow {
public:
    MatchFlow(PlanSession& session, std::function<void(int spielnummer)> changed);

    // Marks an open match playable when both ids are entrants (above 0) and
    // not the same one, both are free in its player pool and its table pool
    // holds a table; never sets a match back. Returns whether the match is
    // playable now. The rebuild and the offer also pass over a match with a
    // side taken from a group that has not ended (MatchStateRow::sidesDecided).
    bool spielmoeglich(int phase, int gruppe, int spielnummer, int sid1, int sid2);
    // Sets every open match of the class back to waiting whose sides cannot
    // meet yet, whose entrants are not both free or whose table pool is empty.
    void planupdate(const QSqlDatabase& db);
    // The marks of the class start: every phase-1 match whose two entrant texts
    // are not empty (placeholders and byes too) becomes playable for a moment.
    void markStart(const QSqlDatabase& db);
    // Offers the open matches of the phase that are playable, by match number,
    // one call-up after another while both dialogs' "next" ticks are set; the
    // pools are looked at afresh for each match.
    void possiblegames(const QSqlDatabase& db, int phase, MatchDialogs& dialogs);
    // Rebuilds states and pools from the class's rows: resources of called and
    // running matches out of the pools, called, running and finished states as
    // stored, every open match checked. Returns whether a match is called,
    // running or finished (the class has started). In a team class a called
    // or running match holds the tables and umpires of its games.
    // Beforehand what the hall held at the last rebuild comes back to the
    // pools, afterwards what it holds now leaves them (hallUpdate).
    bool statusladen(const QSqlDatabase& db, bool team = false);
    // The same after this desk recorded match `spielnummer`: the plan keeps
    // the rows of the matches the last rebuild found unfinished, and reads
    // again only what the recording can have changed (changedMatchRowsRead):
    // the match, its group, the matches waiting for its winner or loser and,
    // when its group ended, for the group's places and the best-placed list,
    // and the class's called and running matches; the hall as at every
    // rebuild. Every row is read again (statusladen) without such a rebuild
    // of the class, or when a read shows what the recording did not do: a
    // kept match finished besides the recorded one (a bye decided it, or
    // another desk recorded it), a match unfinished that was not, or a called
    // or running match no longer so.
    // `committed`: what readsAfterResult() gave, read already; empty: it
    // reads them.
    bool resultRecorded(const QSqlDatabase& db, int spielnummer, bool team = false,
                        std::vector<QSqlQuery> committed = {});
    // The reads resultRecorded() makes when it brings only the changed rows
    // up to date; none when it rebuilds the states.
    QList<Statement> readsAfterResult(int spielnummer) const;
    // Whether recording match `spielnummer` ends its group, as the rows kept
    // since the last rebuild tell; nothing when they do not know the match.
    std::optional<bool> endsItsGroup(int spielnummer) const;
    // The last rebuild no longer tells the class (it was drawn anew).
    void forgetRows() { m_keptKid = 0; }
    // The hall's share of the pools alone, for the class start and after a
    // call-up: tables and umpires of the called and running matches of every
    // class of the tournament leave the pools, and so do their players as
    // umpires and this class's entrants whose players play or umpire there
    // (data/hallrecords.h); what they held at the last look and hold no more
    // comes back.
    void hallUpdate(const QSqlDatabase& db);

    // Sets a match's state and tells the pages, when it changed.
    void setState(int spielnummer, const MatchState& state);

private:
    // The hall's share taken out of the pools; `hall` as readHallMatches
    // gives it.
    void takeHall(const QSqlDatabase& db, const QList<HallMatch>& hall);
    // The pools and states of the matches of these rows as statusladen
    // makes them, the hall as `hall`; whether one of them is called, running
    // or finished.
    bool applyRows(const QSqlDatabase& db, const QList<MatchStateRow>& rows, const QList<HallMatch>& hall, bool team);

    // Keeps the unfinished rows among `rows`, the rows of a read of the
    // class's unfinished matches or more.
    void keepUnfinished(const QList<MatchStateRead>& rows);
    // The kept rows with `recorded` among them, their awaitsGroup set.
    QList<MatchStateRow> keptRows(const MatchStateRow& recorded);

    // The matches of class m_keptKid the last rebuild found unfinished, as
    // read or brought up to date after each result (none read yet: 0).
    QMap<int, MatchStateRead> m_kept;
    int m_keptKid = 0;

    PlanSession& m_session;
    std::function<void(int)> m_changed;
};

} // namespace bw
