// What the page of placement matches reads and writes: the class's match
// numbers and groups, the placement matches (phase 4) with their slots, the
// outcome of a match and the holder of a group rank a candidate names, the
// delete of all placement matches with their games, and the slot writes, each
// guarded so that no slot of a called, running or finished match changes, no
// slot changes that another desk changed since the page showed it, and no
// match pairs an entrant with himself.
#pragma once

#include "data/planrecords.h"
#include "platform/apperror.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace bw {

// The numbers the page is built from.
struct PlacementNumbers {
    int storedPlatz = 0; // MAX(platz) of the phase-4 rows; 0 when there is none
    int m = 0;           // MAX(spielnummer) below phase 4; 0 when there is none
    int maxMatch = 0;    // MAX(spielnummer) of all matches; 0 when there is none
    int maxGroup = 0;    // MAX(gruppe) of all matches; 0 when there is none
    bool operator==(const PlacementNumbers&) const = default;
};
PlacementNumbers readPlacementNumbers(const QSqlDatabase& db, int kid);

// A match row as the page shows and the drop reads it.
struct PlacementMatchRow {
    int spielnummer = 0;
    int sid1 = -1;
    int sid2 = -1;
    QString spieler1;
    QString spieler2;
    int siegerSID = -1;
    int verliererSID = -1;
    bool played = false; // called, running or finished
    int platz = -1;
    int parentspiel1 = -1;
    int parentspiel2 = -1;
    QString ergebnis;
    // How far a desk took it (readPlacementMatches only; readMatchOfPlacement
    // leaves None).
    MatchWork work = MatchWork::None;
    bool operator==(const PlacementMatchRow&) const = default;
};

// The two slots of a placement match as the page shows them: each entrant's id
// (-1 for a placeholder or an empty slot, -2 for a bye) and text.
struct PlacementSlots {
    int sid1 = -1;
    QString spieler1;
    int sid2 = -1;
    QString spieler2;
    bool operator==(const PlacementSlots&) const = default;
};
// The slots of a row as stored.
PlacementSlots slotsOf(const PlacementMatchRow& row);
// The phase-4 rows by match number.
QList<PlacementMatchRow> readPlacementMatches(const QSqlDatabase& db, int kid);
std::optional<PlacementMatchRow> readMatchOfPlacement(const QSqlDatabase& db, int kid, int spielnummer);

// Whether the group has ended, as the group end counts it: it has a finished
// match and no match left to play between two named sides. Before that its
// standings are provisional.
bool groupHasEnded(const QSqlDatabase& db, int kid, int gid);
// The current holder of rank pos (from 0) of the group's standings.
struct GroupRankHolder {
    int sid = -1;
    QString bez;
};
std::optional<GroupRankHolder> readGroupRankHolder(const QSqlDatabase& db, int kid, int gid, int pos);

// Deletes one placement match with its games (in the caller's transaction).
void deletePlacementMatch(const QSqlDatabase& db, int kid, int spielnummer);
// Empties side 1 or 2 of a placement match and of its games: no entrant, no
// source (in the caller's transaction, under the class's lock).
void emptyPlacementSlot(const QSqlDatabase& db, int kid, int spielnummer, int side);

// What a slot of a placement match holds after a drop.
struct PlacementSlotValue {
    int id = -1;
    QString text;
    int parentspiel = -1;
    int parentGID = -1;
    int parentpos = -1;
    // With a parentspiel: whether the slot waits for the winner of that match
    // (else for its loser), as take-backs and the live results read it.
    bool parentsieger = false;
    bool operator==(const PlacementSlotValue&) const = default;
};
// Whether a slot value names the entrant the other side holds: the same
// entrant (id above 0), or the same placeholder, which will resolve to one
// entrant. Byes and empty slots name nobody.
bool sameEntrant(const PlacementSlotValue& value, int otherId, const QString& otherText);

inline const QString kSameEntrant = QStringLiteral("Dieser Teilnehmer steht schon auf der anderen Seite des Spiels.");
inline const QString kMaySameEntrant =
    QStringLiteral("Auf beiden Seiten dieses Spiels kann derselbe Teilnehmer ankommen: er spielt weiter in dem Spiel, "
                   "aus dem die andere Seite kommt.");
// %1: the match this one leads into.
inline const QString kMaySameEntrantLater =
    QStringLiteral("Auf beiden Seiten von Spiel %1, in das dieses Spiel führt, kann dann derselbe Teilnehmer ankommen.");
// %1: the candidate, the winner or loser of this match or of one after it.
inline const QString kWaitsForItself = QStringLiteral("\"%1\" steht erst nach diesem Spiel fest.");

// A slot write refused because the other side holds the same entrant, or
// can come to hold him.
class SameEntrant : public AppError {
public:
    explicit SameEntrant(const QString& message = kSameEntrant) : AppError(message) {}
};

// Writes side 1 or 2 of a placement match, in one transaction under the
// class's lock, while the match is neither called, running nor finished and
// holds the slots `shown` as the page showed them (else StaleRecord: another
// desk changed it; nothing is written), and the other side does not hold the
// same entrant (else SameEntrant): a match against oneself is never played.
// Nor may the two sides come from sources one entrant can fill both of,
// whatever the results (SameEntrant with kMaySameEntrant): the winner of
// match 5 and the loser of match 7 when match 7 is fed by match 5, a group's
// winner and the loser of a match he is sent to, two losers' slots of a
// double knock-out that one entrant passes through, the winner of a placement
// match and a source of one of its sides. The same holds for every match the
// written one leads into, however many placement matches lie between
// (kMaySameEntrantLater), and no match waits for its own winner or loser or
// for one of a match after it (kWaitsForItself).
void writePlacementSlot(const QSqlDatabase& db, int kid, int spielnummer, int side, const PlacementSlotValue& value,
                        const PlacementSlots& shown);

} // namespace bw
