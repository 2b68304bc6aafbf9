// Taking a recorded result back (db_zuruecksetzen), without widgets, together
// with everything that followed from it:
//   - the match row loses its result (not finished, no sets, no result,
//     winner and loser undecided); begonnen and in_planung stay for the caller;
//   - a group match's share (one match, its sets and the points of its stored
//     sets, by the score model) leaves the standings rows of both entrants,
//     found by class, group and entrant, and the group is ranked again
//     (Tabelle_Rechnen), who has played nothing back in the draw's order;
//   - every slot filled from the match (rekursiv_zurueck), from its group
//     (gruppe_rekursiv) and, when the take-back reopens an ended phase, from
//     that phase's best-placed list (bestplatzierte_zurueck) gets the draw's
//     placeholder back ("Sieger Spiel 7", "Zweiter Gruppe A", "4. Gruppe A",
//     "2. Bestplatzierter 3. Platz"), and so do the group places and standings
//     rows of a later phase (the open qualifier, counters 0);
//   - a match whose slot is set back is not started any more; when it was
//     finished its own result is taken back first, and so on down the plan.
// The branch is taken from the match row (a group match has gruppe 0 or
// more), never from what is shown. Every match and group is visited once, so
// a plan whose sources run in a circle still ends.
//
// The take-back runs in the caller's transaction under lockClassMatches(); the
// byes it leaves open are settled by the caller (freilosebearbeiten). The
// slot and placeholder recursion is shared with team classes: a subclass
// replaces the three statements of a match's result, its standings share and
// its slot.
#pragma once

#include "data/takebackrecords.h"
#include "data/teammatchrecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bw {

class Prompter;
class ResultPlanLink;

class TakeBack {
public:
    TakeBack(const QSqlDatabase& db, int kid);
    virtual ~TakeBack() = default;
    TakeBack(const TakeBack&) = delete;
    TakeBack& operator=(const TakeBack&) = delete;

    // Takes the result of match `spielnummer` back with all that followed
    // from it; a match the class does not have changes nothing.
    void db_zuruecksetzen(int spielnummer);
    // Sets back every slot filled from the match as it was read.
    void rekursiv_zurueck(const TakeBackRow& match);
    // Sets back every slot and place filled from group `gid`.
    void gruppe_rekursiv(int gid);
    // Sets back the slots and places of the next phase filled from the
    // best-placed list of `phase`.
    void bestplatzierte_zurueck(int phase);

    // The matches set back besides the one taken back that a desk had worked
    // on (planned, called, running or finished), as they were before, by
    // number: what the organiser is asked about.
    QList<WorkedMatch> lost() const { return m_lost.values(); }

protected:
    QSqlDatabase db() const { return m_db; }
    int kid() const { return m_kid; }

    // The match row without its result.
    virtual void clearResult(const TakeBackRow& match);
    // The finished match's share out of the standings of its group.
    virtual void subtractShare(const TakeBackRow& match);
    // A slot of the match back to its placeholder, the match not started.
    virtual void resetSide(const TakeBackRow& match, int side, const QString& placeholder);
    // The share of a single match, or of a team match with its games.
    void subtractShareOf(const TakeBackRow& match, bool team);

private:
    void takeBackMatch(const TakeBackRow& match);
    // Sets the slots of `match` named in `placeholders` (empty: leave) back,
    // the match's own result first when it was finished.
    void resetDependent(const TakeBackRow& match, const std::array<QString, 2>& placeholders);
    // The slots and places fed by `parentGID` (within `phase` when above 0).
    void resetFedBy(int parentGID, int phase, const std::function<QString(int pos, int slotPhase)>& placeholder);
    // Whether the phase had ended when this take-back first touched it.
    bool phaseWasEnded(int phase);
    void notePhase(int phase);

    QSqlDatabase m_db;
    int m_kid;
    QSet<int> m_takenBack;  // matches whose result was taken back
    QSet<int> m_expanded;   // matches whose dependants were set back
    QSet<int> m_groups;     // groups whose places were set back
    QSet<int> m_bestPlaced; // phases whose best-placed list was set back
    QHash<int, bool> m_phaseEnded;
    QMap<int, WorkedMatch> m_lost;
};

// The take-back of a team class: a match's games lose their results with it,
// a slot is set back in the match row and in every game, and a team's share
// of a group match counts its games, sets and points from the games.
class TeamTakeBack : public TakeBack {
public:
    using TakeBack::TakeBack;

protected:
    void clearResult(const TakeBackRow& match) override;
    void subtractShare(const TakeBackRow& match) override;
    void resetSide(const TakeBackRow& match, int side, const QString& placeholder) override;
};

// The take-back of the class's kind.
std::unique_ptr<TakeBack> takeBackFor(const QSqlDatabase& db, int kid);

// The placeholder of a slot fed by place `pos` (from 0) of group `gid` in a
// match of `phase`: the draw's text ("Sieger Gruppe A", "4. Gruppe A"), for a
// placement match (phase 4) that of the placement page ("Vierter Gruppe A").
QString groupPlacePlaceholder(int gid, int pos, int phase);

// What the commands of "Spiel zurücksetzen" tell their caller.
enum class TakeBackOutcome {
    Done,
    Conflict, // nothing changed: the match is no longer in the state and with the sides shown
    Busy,     // nothing changed: what it would hold again serves another match, not agreed to
    MoreLost, // nothing changed: it would set back a match worked on that was not agreed to
};

// What the organiser is asked before a finished match is taken back, and
// what he agreed to: the matches a desk worked on that the take-back sets
// back with it (TakeBack::lost), and the lines naming what other matches of
// the hall hold of the match once it runs again (hallConflicts).
struct TakeBackConsent {
    QList<WorkedMatch> lost;
    QStringList busy;
};

// The matches of `lost` that are not among `agreed` as they are there: what
// a write would lose beyond what the organiser agreed to.
QList<WorkedMatch> notAgreed(const QList<WorkedMatch>& lost, const QList<WorkedMatch>& agreed);

// Each command runs in one transaction under lockClassMatches() and is guarded
// by the stage it expects and by the sides the desk showed (`shown`: SID1 and
// SID2 as read; of a team match the teams): when another desk moved the match
// or set a side back or filled it anew meanwhile, nothing is written
// (Conflict). Of a team class the games go back with the match.

// A called match waiting again: its call times cleared, of a team match its
// games no longer called. `before` receives the row as it was and `games` the
// games as they were, for the resources they give back.
TakeBackOutcome zuruecksetzenAufgerufen(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown,
                                        TakeBackRow* before, std::vector<TeamGameRow>* games = nullptr);
// A running match called again; it keeps its table, entrants and umpire, a
// team match's games are called again.
TakeBackOutcome zuruecksetzenLaufend(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown);
// A finished match running again: its result taken back with everything that
// followed (TakeBack), then begonnen set, and the byes settled; guarded also
// by the result read before (`seen`: end, result, winner, loser, sets and a
// team match's games; nothing read: any). What it writes must be what the
// organiser agreed to (`agreed`, as takeBackConsent found it), read again
// after the take-back set back what it sets back: every match worked on that
// it sets back must be among `agreed.lost` as it is there (else MoreLost),
// and running again, the match holds its table, umpire and players once more
// (of a team match its games'): when another called or running match of the
// hall holds one of them meanwhile, every line naming them must be among
// `agreed.busy` ("Tisch 2 ist inzwischen mit Spiel 5 belegt. Das Spiel gehört
// zur Klasse Damen (Einzel)."; else Busy). Otherwise nothing is written and
// `found` receives what the take-back would lose and the hall's lines. The
// take-back takes lockHall().
TakeBackOutcome zuruecksetzenBeendet(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown,
                                     const ShownResult& seen, const TakeBackConsent& agreed = {},
                                     TakeBackConsent* found = nullptr);
// The same take-back worked out and rolled back, for the question before it:
// what it would set back that a desk worked on and what the hall holds of the
// match; nothing when the match is not finished as shown (Conflict).
std::optional<TakeBackConsent> takeBackConsent(const QSqlDatabase& db, int kid, int spielnummer,
                                               const MatchSides& shown, const ShownResult& seen);

// Gives the resources of a match that was called back to the plan's pools as
// recording does: its entrants to its group's player pool (else the knock-out
// pool), its umpire to "schiri" when he is one of the class's, its table
// (unless typed by hand) by the group's table system: with tables fixed per
// group to the group's pool (else "alleplatten"), with free distribution to
// every table pool.
void giveResourcesBack(ResultPlanLink& plan, int kid, int gruppe, int sid1, int sid2, const QString& platte,
                       const QString& schiri, bool manuell, int plattensystem);

inline const QString kNichtWeiterZurueck = QStringLiteral("Spiel kann nicht weiter zurückgesetzt werden");
inline const QString kMehrereSpiele = QStringLiteral("Es können mehrere Spiele betroffen sein. Fortsetzten?");

// The question before a finished match's result is taken back (by "Spiel
// zurücksetzen" or a correction): kMehrereSpiele, followed, when the
// take-back sets back matches a desk worked on, by those matches by name
// (workedMatchLine; a long list ends in "und n weitere Spiele") and a line
// saying that their results go. Asked as a warning, with Ja/Nein when it
// names matches, else with OK/Abbrechen; the default keeps the result (Nein,
// Abbrechen). True to go on.
QString takeBackQuestion(const QList<WorkedMatch>& lost);
bool confirmTakeBack(Prompter& prompter, const QList<WorkedMatch>& lost);
// The message when another desk worked on a match behind since the question
// (`more`: what the write would have lost beyond what was agreed to); nothing
// was written, the next try asks anew.
QString moreLostMessage(const QList<WorkedMatch>& more);
// After the lines naming what another match holds of a finished match taken back.
inline const QString kTrotzdemZuruecksetzen = QStringLiteral("Soll das Spiel trotzdem zurückgesetzt werden?");

// "Spiel zurücksetzen", the one entry of the plan's context menu (also on the
// placement page) and of the result dialog, for singles, doubles and team
// classes alike: match `spielnummer` shown in `stage` with the sides `sides`
// (from the plan's icon, or as the result dialog was filled). Waiting or
// playable cannot go back; called -> waiting with its resources back to the
// pools (of a team match both teams, and each game's table when it is one of
// the class's and its umpire); running -> called; finished -> running after
// the question (confirmTakeBack, naming the matches played behind it that it
// sets back; Nein or Abbrechen changes nothing), the class drawn again: the
// result read before the question is the one taken back, and it must be the
// one the dialog showed (`seen`; nothing read, as from the plan: any). When
// its table, umpire or a player serves another match, a second question names
// them (Ja/Nein; Nein writes nothing); both are worked out by one trial of the
// take-back before the first is asked, and the write guards both: a hall
// taken further meanwhile is asked about again, a match behind worked on
// further gets moreLostMessage and nothing is written. The plan is rebuilt
// after each; a match another desk changed meanwhile gets the message,
// nothing is written and the class is drawn anew. Failures reach the caller's
// error box after the plan was rebuilt.
void spielZuruecksetzen(const QSqlDatabase& db, Prompter& prompter, ResultPlanLink& plan, int kid, int spielnummer,
                        MatchStage stage, const MatchSides& sides, const ShownResult& seen = {});

} // namespace bw
