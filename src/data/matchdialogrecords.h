// What the match dialog reads and stores of one match of a class (Spielplan,
// found by KID and spielnummer): the match as the dialog shows it, the tables
// and umpires it offers, and the writes of its actions -- the plan, the
// call-up, the start and the later calls.
//
// Every write is guarded by the state the dialog was filled from and by the
// sides it showed (SID1 and SID2 as read, MatchSides), in the statement that
// writes: when another desk called, started, finished or took back the match
// meanwhile, or set one of its sides back or filled it anew, nothing is written
// and MatchConflict says so. A call-up or start also needs both sides to be
// entrants, so a match is never played against a placeholder or a bye.
//
// The call-up (and a start straight from the open state) runs in one
// transaction under lockClassMatches() and first checks in the database that
// the match's sides can meet (two entrants, not the same one, none taken early
// from a group that has not ended: unplayableReason), that no other called or
// running match of the class holds its entrants, and that no called or running
// match of any class of the tournament holds its table (by name, also one
// typed for a match started by hand) or its umpire (ResourceBusy), so two
// desks never send two matches to one table of the hall (hallrecords.h). A
// player of the
// match who plays in another class right now is let through only when the
// organiser was asked and agreed (MatchCall::zugestimmt).
#pragma once

#include "platform/apperror.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <optional>

namespace bw {

// Where a match stands, as its flags store it.
enum class MatchStage {
    Open,     // waiting or playable: in_planung, begonnen and beendet all 0
    Called,   // in_planung
    Running,  // begonnen
    Finished, // beendet
};

inline const QString kMatchChanged =
    QStringLiteral("Das Spiel wurde inzwischen an einem anderen Arbeitsplatz geändert.");

// A guarded write found the match (or a resource it needs) changed by another
// desk; nothing was written.
class MatchConflict : public AppError {
public:
    using AppError::AppError;
};

// The table or umpire chosen for a call-up or start went to another match
// meanwhile; nothing was written, and another one may be chosen.
class ResourceBusy : public MatchConflict {
public:
    using MatchConflict::MatchConflict;
};

struct HallMatch;

// Throws ResourceBusy when `busy`, a called or running match of the hall,
// holds the table `platte` or the umpire `schiri` (both trimmed, either may be
// empty), naming its class when it is not `kid`.
void refuseHeldResources(const HallMatch& busy, int kid, const QString& platte, const QString& schiri);

// The two sides of a match as the dialog was filled with them: SID1 and SID2 as
// read, of a team match the teams; -1 for a placeholder, -2 for a bye.
struct MatchSides {
    int sid1 = -1;
    int sid2 = -1;
    // Both are entrants: not a placeholder, not a bye.
    bool entrants() const { return sid1 > 0 && sid2 > 0; }
    bool operator==(const MatchSides&) const = default;
};

// One game's result of a team match as read.
struct ShownGameResult {
    int nummer = 0;
    QString ergebnis;
    int siegerSID = -1;
    int verliererSID = -1;
    std::array<std::optional<int>, 9> saetze;
    bool operator==(const ShownGameResult&) const = default;
};

// A match's result as a desk read it: its end, result, winner, loser and sets,
// of a team match also its games' results. The end alone does not tell two
// results apart (it is kept in whole seconds), so a take-back or correction
// goes ahead only while the stored result is still the whole of this one. An
// invalid end: no result was read, any passes.
struct ShownResult {
    QDateTime spielende;
    QString ergebnis;
    int siegerSID = -1;
    int verliererSID = -1;
    std::array<std::optional<int>, 9> saetze;
    QList<ShownGameResult> spiele; // by number
    bool read() const { return spielende.isValid(); }
    bool operator==(const ShownResult&) const = default;
};

// The result of the match as stored; nothing when the class has no match of
// that number.
std::optional<ShownResult> readShownResult(const QSqlDatabase& db, int kid, int spielnummer);
// Whether the match's stored result is still `shown` (always when nothing was
// read). Inside a transaction after lockClassMatches() it holds until the commit.
bool resultStillShown(const QSqlDatabase& db, int kid, int spielnummer, const ShownResult& shown);

// The later calls of a called match, as the dialog's boxes and the columns
// are named: second and third call of player 1, player 2 and the umpire.
inline const std::array<QString, 6> kLaterCallColumns{
    QStringLiteral("aufruf2_sp1"), QStringLiteral("aufruf3_sp1"), QStringLiteral("aufruf2_sp2"),
    QStringLiteral("aufruf3_sp2"), QStringLiteral("aufruf2_sch"), QStringLiteral("aufruf3_sch")};

// One match row as the dialog shows it. Null texts read empty, a Null group -1.
struct MatchDialogRow {
    int spielnummer = 0;
    int sid1 = 0;
    int sid2 = 0;
    QString spieler1;
    QString spieler2;
    int phase = 0;
    int gruppe = -1;
    QDate geplanterTag;   // invalid for Null
    QTime geplanteZeit;   // invalid for Null
    QString geplanterTisch;
    QString schiri;
    QString anPlatte;
    bool inPlanung = false;
    bool begonnen = false;
    bool beendet = false;
    bool manuell = false;
    std::array<std::optional<int>, 9> saetze; // satz1..satz9, nothing for Null
    QString ergebnis;
    // The later calls in the order of kLaterCallColumns; invalid for Null.
    std::array<QDateTime, 6> spaetereAufrufe;
    ShownResult result; // the result as read with the row (its end invalid for Null)

    MatchStage state() const;
    MatchSides sides() const { return {sid1, sid2}; }
};

// The values a plan stores: a text empty or of blanks only, an invalid day or
// time as Null; a time of day on the zero day of the date columns.
QVariant textOrNull(const QString& text);
QVariant timeOrNull(const QTime& time);
QVariant dayOrNull(const QDate& day);

// The match; nothing when the class has no match of that number.
std::optional<MatchDialogRow> readMatchDialogRow(const QSqlDatabase& db, int kid, int spielnummer);

// Every table of the group (Platten; group -1: the tables of the matches outside
// groups), each once, ordered by name.
QStringList readGroupTables(const QSqlDatabase& db, int kid, int gruppe);

// Every umpire of the class, checked in or not, as "snname, svname", ordered.
QStringList readClassUmpires(const QSqlDatabase& db, int kid);

// A match's plan as the dialog holds it; an empty text or an invalid day or
// time stores Null.
struct MatchPlan {
    QString tisch;
    QDate tag;
    QTime zeit;
    QString schiri;
    bool operator==(const MatchPlan&) const = default;
};

// What a call-up stores beside the plan: the table and umpire the match is
// sent to, whether it is started by hand, and the moment of the first calls;
// and the players of the match whom the organiser let play although they
// play in another class right now (playersElsewhere, asked before).
struct MatchCall {
    QString platte;
    QString schiri;
    bool manuell = false;
    QDateTime moment;
    QList<int> zugestimmt = {};
};

// Throws MatchConflict unless the match is in the state `expected` with the
// sides `shown`; inside a transaction it also holds the match row until the
// commit.
void expectMatchStage(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected,
                      const MatchSides& shown);

// Stores the plan of a match that is in the state `expected` with the sides
// `shown`. One transaction.
void planMatch(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
               const MatchPlan& plan);

// Calls an open match with the sides `shown` (two entrants) up: plan,
// first-call times, table, umpire and the manual flag, after the resource
// check, in one transaction.
void callMatch(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown, const MatchPlan& plan,
               const MatchCall& call);

// Starts a match with the sides `shown` (two entrants) at `moment`: a called
// one with its plan; an open one (started straight away) also with table,
// umpire and manual flag of `call` but no call times, after the same resource
// check as a call-up. One transaction.
void startMatch(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
                const MatchPlan& plan, const MatchCall& call, const QDateTime& moment);

// Stores or clears (an invalid `moment`) a later call of a match in the state
// `expected` with the sides `shown`; `column` must be one of kLaterCallColumns.
void storeLaterCall(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
                    const QString& column, const QDateTime& moment);

// Throws MatchConflict unless `shown` are two entrants (the message says the
// sides of the match are not decided yet).
void requireEntrants(int spielnummer, const MatchSides& shown);

// Throws ResourceBusy naming the players of the match (its sides as stored)
// who play in another class right now and are not among `zugestimmt`.
void requirePlayersAgreed(const QSqlDatabase& db, int kid, int spielnummer, const QList<int>& zugestimmt);

} // namespace bw
