// The standings of a class's groups (Tabellen) and what ranking them, the end
// of a group and the end of a phase read and write.
//
// A group has one Tabellen row per place: the entrant (SID; -1 an empty place,
// -3 a qualifier not known yet), his name as the plan shows it (bez), his rank
// (pos, 0 = first) and his counters. A row is found by class, group and SID
// while it names an entrant; rows without one by their position as well.
//
// The group's matches are its Spielplan rows with gruppe = GID. A match with an
// empty side (spieler1 or spieler2 empty) is never played and does not keep its
// group or phase open.
//
// The writes join the caller's transaction; writers of slots (sendOnPlace,
// sendOnBestPlaced) run under lockClassMatches() (matchrecords.h).
#pragma once

#include "data/sql.h"
#include "data/standingsrow.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

namespace bw {

// Every row of the group, by position (rows of one position by SID).
QList<StandingsRow> readGroupStandings(const QSqlDatabase& db, int kid, int gid);
// Where the draw put each entrant of the group (Gruppen.pos), by entrant id.
QHash<int, int> readDrawOrder(const QSqlDatabase& db, int kid, int gid);
// What ranking the groups first .. first + count - 1 reads of them, in one
// statement: their rows and draw orders by group id (a group without rows is
// missing) and whether the class plays team matches (Turnierklassen.system 3).
struct GroupsToRank {
    QHash<int, QList<StandingsRow>> rows;
    QHash<int, QHash<int, int>> drawOrder;
    bool team = false;
};
GroupsToRank readGroupsToRank(const QSqlDatabase& db, int kid, int first, int count);
// Only their rows, as readGroupsToRank reads them: for a caller that knows
// the draw orders and the kind of class already (the plan drawn).
QHash<int, QList<StandingsRow>> readGroupsRows(const QSqlDatabase& db, int kid, int first, int count);
// The same as a statement and what it gives, for a reader that sends it with
// others (executeReads).
Statement groupsRowsRead(int kid, int first, int count);
QHash<int, QList<StandingsRow>> groupsRowsOf(QSqlQuery& rows);
// The rows of the phase that stand at position `pos` and name an entrant, by group.
QList<StandingsRow> readPlacedAt(const QSqlDatabase& db, int kid, int phase, int pos);

// One game of a team match as the standings count it: its result in sets
// ("a:b", team 1 first; empty when none was chosen) and its stored sets.
struct GameScore {
    int nummer = 0;
    QString ergebnis;
    std::array<std::optional<int>, 9> saetze; // satz1..satz9, nothing for Null
    bool operator==(const GameScore&) const = default;
};

// One group match as the standings count it.
struct GroupMatch {
    int spielnummer = 0;
    int sid1 = -1;
    int sid2 = -1;
    QString spieler1; // empty for Null
    QString spieler2;
    bool beendet = false;
    int siegerSID = -1; // -1 for Null
    int verliererSID = -1;
    QString ergebnis;
    std::array<std::optional<int>, 9> saetze; // satz1..satz9, nothing for Null
    int gruppe = -1;
    int phase = 0;
    QList<GameScore> spiele; // the games of a team match (readGroupGames)
    bool operator==(const GroupMatch&) const = default;

    // Whether it is still to be played: not finished and both sides named.
    bool open() const { return !beendet && !spieler1.isEmpty() && !spieler2.isEmpty(); }
};

// The group's matches by number.
QList<GroupMatch> readGroupMatches(const QSqlDatabase& db, int kid, int gid);

// A match with a side that waits for a place of a group, as it stood before
// the group's places were sent on (sendOnPlaces). Side i (0 or 1) waits for
// place parentpos[i] of group parentGID[i].
struct FedMatch {
    int spielnummer = 0;
    int phase = 0;
    bool groupMatch = false;
    bool open = false;   // neither called, running nor finished
    bool closed = false; // called, running or finished (neither: a state unset)
    std::array<int, 2> parentGID{-1, -1};
    std::array<int, 2> parentpos{-1, -1};
    std::array<std::optional<int>, 2> sid; // nothing for Null
};
// The group's matches as readGroupMatches reads them and its rows, draw
// orders and kind of class as readGroupsToRank reads them, in one round trip
// on a server.
struct GroupToRank {
    QList<GroupMatch> matches;
    GroupsToRank rank;
    // Read with it by a result on a server (readGroupMatchToRecord): another
    // group of its phase still has a match to play between named sides, so
    // the group's end ends no phase. False when unread.
    bool otherGroupsPlaying = false;
    // Read with it by a result on a server expected to end the group: the
    // matches its places feed, so that sending them on needs no answer
    // before the COMMIT. Nothing when unread.
    std::optional<QList<FedMatch>> fed;
};
GroupToRank readGroupToRank(const QSqlDatabase& db, int kid, int gid);
// The reads of readGroupToRank, for a reader that sends them with another one
// (executeReads), and what their queries give.
QList<Statement> groupToRankReads(int kid, int gid);
GroupToRank groupToRankOf(QSqlQuery matches, QSqlQuery rows);
// The finished matches of the groups first .. first + count - 1 that have a
// winner and a loser, by group id and number; only their number, group,
// winner and loser are read.
QHash<int, QList<GroupMatch>> readGroupsOutcomes(const QSqlDatabase& db, int kid, int first, int count);
// What ranking the groups first .. first + count - 1 reads besides their rows,
// known to a caller that read the class's rows already (the plan drawn): their
// outcomes as readGroupsOutcomes gives them, and the draw orders and the kind
// of class as readGroupsToRank gives them.
struct KnownOfGroups {
    QHash<int, QList<GroupMatch>> outcomes;
    QHash<int, QHash<int, int>> drawOrder;
    bool team = false;
    // Their rows as readGroupsRows gives them, when the caller read them along
    // with the class's rows; else the ranking reads them.
    std::optional<QHash<int, QList<StandingsRow>>> rows;
};
// The games of the group's team matches given to their matches in `matches`.
void readGroupGames(const QSqlDatabase& db, int kid, int gid, QList<GroupMatch>& matches);
// The games of one team match, by number.
QList<GameScore> readMatchGames(const QSqlDatabase& db, int kid, int spielnummer);
// One match of the class; nothing when there is none.
std::optional<GroupMatch> readGroupMatch(const QSqlDatabase& db, int kid, int spielnummer);
// The numbers of the phase's matches still to be played (GroupMatch::open).
QList<int> openMatchesOfPhase(const QSqlDatabase& db, int kid, int phase);

// Turnierklassen.system of the class; nothing when the class is gone or the
// value is Null.
std::optional<int> readClassSystem(const QSqlDatabase& db, int kid);

// A new position for a row of the group: a row naming an entrant is found by
// its SID, any other by its SID and old position as well.
struct PositionChange {
    int sid = -1;
    int oldPos = 0;
    int newPos = 0;
    bool operator==(const PositionChange&) const = default;
};
// Writes the positions (in the caller's transaction, or in one of its own);
// the rows that leave a position another one takes are moved in two steps, so
// no two rows are ever confused.
void writePositions(const QSqlDatabase& db, int kid, int gid, const QList<PositionChange>& changes);
// The statements writePositions runs, in their order (executeAll).
QList<Statement> positionWrites(int kid, int gid, const QList<PositionChange>& changes);

// Writes the counters of the entrant's row of the group.
// With `pos`, the row takes that position in the same write.
void writeCounters(const QSqlDatabase& db, int kid, int gid, int sid, const StandingsCounters& counters,
                   std::optional<int> pos = {});
// The statement writeCounters runs, for a writer of several rows (executeAll).
Statement countersWrite(int kid, int gid, int sid, const StandingsCounters& counters, std::optional<int> pos = {});

// What fills a slot fed by a group's place or a rank of the best-placed list.
struct PlaceEntrant {
    int sid = -1;
    QString bez;
};

// A slot a send-on left alone: its match is called, running or finished and
// holds another entrant there than the one the place went to (a placement
// match played with a group's provisional holder). That match keeps who
// played it; the organiser has to take it back before the place is filled.
struct KeptSlot {
    int spielnummer = 0;
    int phase = 0;
    int parentGID = -1; // the place it waits for
    int parentpos = -1;
    int held = -1;      // the entrant it holds
    PlaceEntrant entrant; // the one the place went to
};

// Whether a match a send-on wrote holds a bye now (a bye written, or an
// entrant beside one), and the slots it kept.
struct SendOnResult {
    bool byes = false;
    QList<KeptSlot> kept;
};

// Sends the entrants of the places of group `gid` on, places[pos] the one of
// place pos: into the match slots (in a team class, `team`, also into every
// game of each such match), group places and standings rows that wait for
// those places. Without an entrant (sid below 0) a knock-out slot gets a bye
// (Freilos) and a slot of a group match or a group place becomes an empty
// place. The sides of a match that is called, running or finished never
// change (KeptSlot; listed by place, side, knock-out match before group match
// and number). With `fed`, the matches that wait for the group's places as
// read in the caller's transaction since (FedMatch), the writes ask nothing
// of the database: on a server they go with the COMMIT.
SendOnResult sendOnPlaces(const QSqlDatabase& db, int kid, int gid, const QList<PlaceEntrant>& places, bool team,
                          const QList<FedMatch>* fed = nullptr);

// The same for the ranks of the best-placed list of the phase before
// `phase`, ranks[k] the entrant of rank k (from 0): the slots of `phase` that
// wait for them.
SendOnResult sendOnBestPlaced(const QSqlDatabase& db, int kid, int phase, const QList<PlaceEntrant>& ranks, bool team);

} // namespace bw
