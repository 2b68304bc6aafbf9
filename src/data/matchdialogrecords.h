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
// entrants, so a match is never played against a placeholder or a bye. The
// start of a called match is guarded by the call as the dialog read it too
// (CallAsRead: its table, umpire and first call time): a match another desk
// took back and called anew, also to another table, is not started with what
// the dialog showed.
//
// The call-up (and a start straight from the open state) runs in one
// transaction under lockClassMatches() and lockHall() and first checks in the
// database that the match's sides can meet (two entrants, not the same one,
// none taken early from a group that has not ended: unplayableReason), and
// then asks the hall (hallConflicts, hallrecords.h) what stands against it:
// another called or running match of the class holding its entrants
// (MatchConflict), one of any class of the tournament holding its table (by
// name, also one typed for a match started by hand) or its umpire, or an
// umpire who plays in the match itself (ResourceBusy), so two desks never send
// two matches to one table of the hall. An umpire taken from the dialog's list
// who no longer names a referee or player of the tournament was renamed by
// another desk since the list was read: under his old name the hall would not
// know him held, so the call is refused (UmpireRenamed); a name typed by hand
// is stored as typed. A person of the match busy elsewhere
// right now -- a player who plays in another class or umpires, an umpire who
// plays -- is let through only when the organiser was asked and agreed
// (MatchCall::zugestimmt).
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

// An umpire taken from the desk's list was renamed by another desk since
// the list was read: nothing was written, and the umpire may be chosen again
// under his name now.
class UmpireRenamed : public ResourceBusy {
public:
    explicit UmpireRenamed(const QString& schiri);
    // The name as the desk's list spells it.
    const QString& schiri() const { return m_schiri; }

private:
    QString m_schiri;
};

struct HallClaim;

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

struct MatchCall;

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
    QDateTime aufruf; // the first call (aufruf1_sp1); invalid for Null
    ShownResult result; // the result as read with the row (its end invalid for Null)

    MatchStage state() const;
    MatchSides sides() const { return {sid1, sid2}; }
    // The call as read: table, umpire, manual flag and first call time, what
    // the start of a called match is guarded by.
    MatchCall call() const;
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
// the players of the match whom the organiser let play although they play in
// another class right now (playersElsewhere, asked before); and whether the
// umpire was taken from the dialog's list, which another desk may have
// renamed him in since it was read.
struct MatchCall {
    QString platte;
    QString schiri;
    bool manuell = false;
    QDateTime moment;
    QList<int> zugestimmt = {};
    bool schiriAusListe = false;
};

// A called match as a desk read it: the moment of its first call, the table
// and umpire of the match row, and of a team match those of its games by
// number (its row holds none of its own). Null texts read empty. Each dialog
// compares what it showed: the match dialog the row's call, the team dialog
// all of it.
struct CallAsRead {
    QDateTime aufruf;
    QString tisch;
    QString schiri;
    QStringList tische; // the games'
    QStringList schiris;
    bool operator==(const CallAsRead&) const = default;
};
// The call of the match as stored, row and games in one statement; nothing
// when the class has no such match.
std::optional<CallAsRead> readCallAsRead(const QSqlDatabase& db, int kid, int spielnummer);

// Throws MatchConflict unless the match is in the state `expected` with the
// sides `shown`; inside a transaction it also holds the match row until the
// commit.
void expectMatchStage(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected,
                      const MatchSides& shown);

// Stores the plan of a match that is in the state `expected` with the sides
// `shown`; a called or running match keeps the umpire it holds. One
// transaction.
void planMatch(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
               const MatchPlan& plan);

// Calls an open match with the sides `shown` (two entrants) up: plan,
// first-call times, table, umpire and the manual flag, after the resource
// check, in one transaction.
void callMatch(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown, const MatchPlan& plan,
               const MatchCall& call);

// Starts a match with the sides `shown` (two entrants) at `moment`: a called
// one with its plan (its umpire stays the one it was called with), only while
// the match row is still called as `call` says -- the call the dialog read
// (table, umpire, first call time: MatchDialogRow::call()); an open one
// (started straight away) also with table, umpire and manual flag of `call`
// but no call times, after the same hall check as a call-up. One transaction.
void startMatch(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
                const MatchPlan& plan, const MatchCall& call, const QDateTime& moment);
// The start of a called match, guarded by the call `called` as a desk read it
// (of a team match with its games' tables and umpires). One transaction.
void startCalledMatch(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown, const MatchPlan& plan,
                      const CallAsRead& called, const QDateTime& moment);

// Stores or clears (an invalid `moment`) a later call of a match in the state
// `expected` with the sides `shown`; `column` must be one of kLaterCallColumns.
void storeLaterCall(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
                    const QString& column, const QDateTime& moment);

// Throws MatchConflict unless `shown` are two entrants (the message says the
// sides of the match are not decided yet).
void requireEntrants(int spielnummer, const MatchSides& shown);

// Inside a call-up's or start's transaction, under lockHall(): throws what
// stands against `claim` in the hall (hallConflicts) -- MatchConflict when
// another match of the class holds one of its entrants or an umpire taken
// from the desk's list has been renamed since (the plan then reads its
// pools anew), ResourceBusy when
// another match holds one of its tables or umpires, when an umpire plays in
// the match itself, or naming the persons busy elsewhere who are not among
// `zugestimmt`.
void checkHallClaim(const QSqlDatabase& db, const HallClaim& claim, const QList<int>& zugestimmt);

// What the hall says of a table typed for a call-up of match `spielnummer`
// that its list does not offer: the refusal naming the match (and class) that
// holds it, or nothing when no other called or running match holds it.
std::optional<QString> tableHeldMessage(const QSqlDatabase& db, int kid, int spielnummer, const QString& platte);

} // namespace bw
