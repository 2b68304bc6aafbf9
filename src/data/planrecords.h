// What a finished draw stores besides its matches: the places of its groups
// (one Gruppen and one Tabellen row per place), the tables each group and the
// knock-out plans may use (Platten), and what the plan generation reads of the
// class's earlier phases in a new draw of one phase.
//
// Group places: GID is the class's group index over all phases (phase-1 groups
// from 0, then phase 2's, then phase 3's), pos the place from 0. A place of a
// later phase whose entrant is not known yet holds offenerQualifikant with the
// qualifier text, and parentGID/parentpos name the group and finishing rank it
// waits for (-3: the best-placed list, the rank counted from 0). Result entry
// finds these rows by the parent columns and rewrites Tabellen.pos when it ranks
// a group, so a standings row's pos is the finishing rank.
//
// The writes here join the caller's transaction: the plan generation deletes,
// writes and settles byes in one transaction under lockClassMatches().
//
// What a desk did with a match (readWorkedMatches) is read before anything that
// deletes matches, so that the organiser is asked about it by name first, and
// again inside the deleting transaction, which refuses when it is no longer
// what he was asked about.
#pragma once

#include "data/sql.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bw {

// offenerQualifikant: the id of a later-phase place whose qualifier is not known yet.
constexpr int offenerQualifikant = -3;
// Bestplatziertenliste: the parent group of a place fed by the best-placed list.
constexpr int Bestplatziertenliste = -3;

// One place of a group: its Gruppen row and its Tabellen row (counters 0).
struct GroupPlaceRow {
    int gid = 0;
    int pos = 0;
    int sid = -1;
    QString bez;
    int parentGID = -1;
    int parentpos = -1;
    int plattensystem = 0; // 0 tables shared by all groups, 1 tables fixed per group
    int phase = 1;
    bool operator==(const GroupPlaceRow&) const = default;
};

// One Platten row: a table a group may use (GID -1: the knock-out plans).
struct GroupTableRow {
    int gid = -1;
    QString platte;
    int phase = 1;
    bool operator==(const GroupTableRow&) const = default;
};

// Inserts group places and tables, many rows a statement (BatchInsert); each
// call has written its rows when it returns. Make it before the transaction it
// writes in (see PreparedStatement).
class DrawRowInserter {
public:
    DrawRowInserter(const QSqlDatabase& db, int kid);
    void insertPlaces(const QList<GroupPlaceRow>& rows); // Gruppen, then Tabellen
    void insertTables(const QList<GroupTableRow>& rows);

private:
    BatchInsert m_gruppen;
    BatchInsert m_tabellen;
    BatchInsert m_platten;
};

// Deletes the class's group places, tables, matches and games of phase
// `fromPhase` and later; `fromPhase` 1 deletes them all (placement matches,
// phase 4, go with every phase).
void deleteDrawFrom(const QSqlDatabase& db, int kid, int fromPhase);

// The highest match number of the phase; 0 when it has none.
int lastMatchNumber(const QSqlDatabase& db, int kid, int phase);

// Where an entrant of the phase finished: his standings row's group and rank.
struct FinishingPlace {
    int gid = -1;
    int pos = -1;
    bool operator==(const FinishingPlace&) const = default;
};
// The standings rows of the phase's entrants by their key (SID, the first
// player's of a pair, MID), this class only; places still waiting for their
// qualifier are left out.
QHash<int, FinishingPlace> readFinishingPlaces(const QSqlDatabase& db, int kid, int phase);

// Whether the phase has a match still to be played between two known entrants
// (a match against a bye is never played and does not count).
bool phaseHasOpenMatch(const QSqlDatabase& db, int kid, int phase);

// How far a desk has taken a match, least first: untouched; a placement match
// whose slots were filled by hand; planned (a day, time or table set while it
// waits: the match dialog's "Übernehmen", the planning board, a game of a team
// match too); called; running; finished.
enum class MatchWork { None, Assigned, Planned, Called, Running, Finished };

struct WorkedMatch {
    int spielnummer = 0;
    int phase = 0;
    int platz = -1; // a placement match's better place
    MatchWork work = MatchWork::None;
    QString spieler1;
    QString spieler2;
    QString ergebnis; // of a finished match
    bool operator==(const WorkedMatch&) const = default;
};

// How far a desk took a match by its state columns; `planned`: a day, time
// or table set, of the match or of one of its games (plannedColumn).
MatchWork matchWork(bool beendet, bool begonnen, bool inPlanung, bool planned);
// The column of a Spielplan row that tells (1 or 0) whether it is planned as
// matchWork takes it.
QString plannedColumn();

// The class's matches of phase `fromPhase` and later (placement matches, phase
// 4, with every phase) that a desk has worked on, by number; untouched ones are
// left out.
QList<WorkedMatch> readWorkedMatches(const QSqlDatabase& db, int kid, int fromPhase);
// The lines of a question before such matches are deleted: "25 beendete
// Spiele mit ihren Ergebnissen", "1 laufendes Spiel", ..., one per kind of
// work present, the furthest first.
QStringList workedMatchCounts(const QList<WorkedMatch>& matches);
// How far a match was taken and between whom, for a question naming it:
// "beendet, Albers, Anton – Berg, Bernd 3:1", "läuft, ...", "aufgerufen, ...",
// "eingeplant, ..."; a side without a text reads "offen".
QString workText(MatchWork work, const QString& spieler1, const QString& spieler2, const QString& ergebnis);
// "Spiel um 3. Platz (Spiel 9)".
QString placementMatchName(int platz, int spielnummer);
// A match a desk worked on, named for a question: "Spiel 7 (Phase 2):
// beendet, Albers, Anton – Berg, Bernd 3:1", a placement match "Spiel um 3.
// Platz (Spiel 9): läuft, ...".
QString workedMatchLine(const WorkedMatch& match);

// The matches of one class's drawn plan that a player or a team plays in,
// read before the player or team is deleted or leaves the class, so that the
// organiser is told of them by name, and again inside that write.
struct PlanShare {
    int kid = 0;
    QString klasse;             // as the lists show it: "Herren (Einzel)"
    QList<WorkedMatch> matches; // by number; MatchWork::None for one nobody worked on yet
    bool operator==(const PlanShare&) const = default;
};
// The classes of the tournament whose plans name player `sid`, by class key:
// as himself, in his pair (his own key or his partner's stands for it) or in a
// team he is a player or reserve of (Teams s1..s4, r1, r2).
QList<PlanShare> readPlayerPlanShares(const QSqlDatabase& db, int sid);
// The matches of class `kid` that team `mid` plays in; none when its plan
// does not name the team.
QList<PlanShare> readTeamPlanShares(const QSqlDatabase& db, int kid, int mid);
// The lines of a question about them, one per class: "Herren (Einzel): 2
// beendete Spiele mit ihren Ergebnissen, 1 aufgerufenes Spiel, 1 noch offenes
// Spiel".
QStringList planShareLines(const QList<PlanShare>& shares);

// A fingerprint of the class's matches as they are stored (sides, outcomes,
// states), to tell whether another desk changed the plan since it was read.
QByteArray planStamp(const QSqlDatabase& db, int kid);

} // namespace bw
