// What recording a match result reads and writes of a class's match rows
// (Spielplan), its group rows (Gruppen), the players (Spielerdaten) and the
// referees (Schiri). The result engine (results/resultengine.h) runs these in
// one transaction under the class's lock (lockClassMatches).
#pragma once

#include "data/refereerecords.h"
#include "data/standingsrecords.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

namespace bw {

// The match row as recording a result needs it.
struct MatchToRecord {
    int spielnummer = 0;
    bool manuell = false; // called with a table typed by hand
    int sid1 = -1;
    int sid2 = -1;
    QString spieler1;
    QString spieler2;
    QString anPlatte; // the table it is played at
    QString schiri;   // its umpire's "surname, first name"
    int phase = 0;
    int gruppe = -1;
    bool beendet = false;
    bool begonnen = false;
    bool inPlanung = false;
    int plattensystem = 0; // of its group, as readPlattensystem reads it
    bool running = false;  // in the state a result is recorded over (ResultOver::Running)
};
// The slots of the class that wait for a match's winner or loser, those
// fillWaitingSlots() would fill.
struct WaitingSlots {
    int count = 0;
    int besideBye = 0; // of them, those in a match with a bye on a side
};
// The match row and, read with it in one statement, the slots that wait for
// its winner or loser. Where none wait (most results of a group, a final), the
// recording writes no slots at all.
struct MatchToRecordRead {
    std::optional<MatchToRecord> match;
    WaitingSlots waiting; // none when there is no match
};
MatchToRecordRead readMatchToRecord(const QSqlDatabase& db, int kid, int spielnummer);
// The same for a match of group `gid`, with the group as its standings count
// it (readGroupToRank), in one round trip on a server. There, `endsGroup`
// says whether the result is expected to end the group, if that is known: a
// result expected to end it reads what the end needs as well
// (GroupToRank::otherGroupsPlaying and fed), one expected not to nothing more.
struct GroupMatchToRecord : MatchToRecordRead {
    GroupToRank group;
};
GroupMatchToRecord readGroupMatchToRecord(const QSqlDatabase& db, int kid, int spielnummer, int gid,
                                          std::optional<bool> endsGroup = std::nullopt);

// The table system of group `gid`: 1 each group has its own tables, 0 the
// tables are shared; 0 when the group has no rows (a knock-out match).
int readPlattensystem(const QSqlDatabase& db, int kid, int gid);

// An entrant for the slots that wait for him under a placeholder ("Sieger
// Spiel 5"): his key and his name.
struct WaitingSlotEntrant {
    QString placeholder;
    int id = -1;
    QString name;
};

// The finished state of a match row.
struct MatchResultRow {
    QDateTime spielende;
    std::array<std::optional<int>, 9> saetze; // satz1 .. satz9, empty: Null
    QString ergebnis;
    int siegerSID = -1;
    int verliererSID = -1;
};
// The state a stored result is written over.
enum class ResultOver {
    Running,  // a result recorded: beendet 0, begonnen 1
    Finished, // a result corrected in place: beendet set
    TakenBack, // a result recorded again after its take-back: beendet 0
};
// Stores the result of a match: spielende, the nine sets, ergebnis, winner and
// loser, beendet set and begonnen cleared (in_planung untouched), only while
// the row is in the state `over` and its sides are the entrants `sid1` and
// `sid2` (both above 0). False when it is not: another desk recorded it,
// corrected it, took it back or set one of its sides back meanwhile.
bool storeMatchResult(const QSqlDatabase& db, int kid, int spielnummer, const MatchResultRow& row, ResultOver over,
                      int sid1, int sid2);
// storeMatchResult() of a match that the caller read, under the class's lock,
// in the state `over` with the sides `sid1` and `sid2`, and then
// fillWaitingSlots() for `winner` and `loser` when slots (`waiting`, read with it) wait
// for them, none of them beside a bye. On a server the writes cost no round
// trip of their own: they go with the transaction's next statement or its
// COMMIT, and should the result's guard find no row nonetheless, it fails that
// with DbError::Kind::Conflict and nothing of the transaction is stored
// (failingWithoutRow in sql.h). In an SQLite file they are run at once, false
// when nothing was stored.
bool storeReadMatchResult(const QSqlDatabase& db, int kid, int spielnummer, const MatchResultRow& row, ResultOver over,
                          int sid1, int sid2, const WaitingSlots& waiting, const WaitingSlotEntrant& winner,
                          const WaitingSlotEntrant& loser);
// The group's matches `matches`, read before the result `row` of match
// `spielnummer` was stored, as the storing left them: that match finished
// with its sets, result, winner and loser. False, and nothing changed, when a
// side of one of them bears one of `placeholders` (the match's "Sieger Spiel
// n" and "Verlierer Spiel n"), which the storing may have filled too.
bool withStoredResult(QList<GroupMatch>& matches, int spielnummer, const MatchResultRow& row,
                      const QStringList& placeholders);

// Stores the sets and the result of game `nummer` of a team match (an empty
// result as it is).
void storeGameResult(const QSqlDatabase& db, int kid, int spielnummer, int nummer,
                     const std::array<std::optional<int>, 9>& saetze, const QString& ergebnis);

// Writes each of two entrants (a match's winner and loser) into every slot of
// the class, in every phase, on either side, that still waits (its id is
// leererPlatz) and whose text is exactly his placeholder, in one statement. A
// slot that holds an entrant keeps him, whatever his name reads. Returns the
// rows changed and how many of them have a bye on a side: only those became
// bye matches with a side to settle.
struct FilledSlots {
    int rows = 0;
    int besideBye = 0;
};
FilledSlots fillWaitingSlots(const QSqlDatabase& db, int kid, const WaitingSlotEntrant& a, const WaitingSlotEntrant& b);
// storeMatchResult() and then fillWaitingSlots() for its winner and loser,
// on a server in one round trip. None when the result was not stored: then
// no slot was written either.
std::optional<FilledSlots> storeMatchResultFillingSlots(const QSqlDatabase& db, int kid, int spielnummer,
                                                        const MatchResultRow& row, ResultOver over, int sid1,
                                                        int sid2, const WaitingSlotEntrant& winner,
                                                        const WaitingSlotEntrant& loser);
// The same for the games of the class's team matches (MID1/MID2).
FilledSlots fillWaitingGameSlots(const QSqlDatabase& db, int kid, const WaitingSlotEntrant& a,
                                 const WaitingSlotEntrant& b);

// A player as a referee would be made of him: names, club, birth date,
// associations, country and class; none when there is no such player.
std::optional<RefereeRecord> refereeRecordOfPlayer(const QSqlDatabase& db, int sid);
// Whether the tournament has a referee of this surname and first name.
bool refereeNamed(const QSqlDatabase& db, int tid, const QString& nachname, const QString& vorname);

} // namespace bw
