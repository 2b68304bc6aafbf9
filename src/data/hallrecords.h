// Tables, umpires and players belong to the hall, not to a class. Each class
// keeps its own list of table names, but "Tisch 1" of the Herren and "Tisch 1"
// of the Damen are one table; an umpire is one person whatever classes he is
// listed for; a player who is called in the doubles cannot play his singles at
// the same time; and a player is the umpire of his name (the loser who went
// into the umpire pool, a club player who umpires between his matches), so
// who plays cannot umpire and who umpires cannot play. What a called or
// running match holds is therefore looked up over every class of the
// tournament:
//   - its tables by name: the match's an_platte, of a team match every game's;
//   - its umpires by their text "surname, first name": the match's schiri, of
//     a team match every game's;
//   - its players: the entrants of a singles class, both players of a pair
//     (the pair's entrant and its Doppelpartner row), every player and
//     reserve of a team (Teams s1..s4, r1, r2), each also by his name.
// Tables and people are told apart by one rule (sameName). Every road that
// makes a match hold them -- call-up, start from open, a team's games, a
// finished match taken back -- asks hallConflicts() what stands against it.
// A call-up or start takes lockHall() after the class's lock, so two desks
// calling matches of two classes to one table are served one after the other.
#pragma once

#include "data/sql.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bw {

// The one rule by which the hall tells names apart, of tables as of people:
// blanks around a name and around its commas, runs of blanks inside it, a
// trailing comma without a first name and the letter case set aside
// ("Tisch 1" is " tisch  1"; "Richter0,  R" is "richter0 ,r"; "Huber, " is
// "Huber"). Returns the name in that form (letters folded); a name of blanks
// gives "".
QString hallName(const QString& name);
// Whether two texts name one table, or one person, of the hall; an empty name
// names nothing.
bool sameName(const QString& a, const QString& b);

// The entry of `list` that names `name` (sameName), as the list spells it;
// empty when none does.
QString nameIn(const QStringList& list, const QString& name);

// A table in a message, named as stored: "Tisch T1" for "T1", but "Tisch 1"
// and not "Tisch Tisch 1" for a table whose name begins with the word.
QString tableText(const QString& platte);

// A player's name as an umpire's is written, "surname, first name"; the
// surname alone without a first name.
QString personName(const QString& nachname, const QString& vorname);

// A called or running match of the tournament.
struct HallMatch {
    int kid = 0;
    QString klasse; // as the lists show it: "Herren (Einzel)"
    int spielnummer = 0;
    int sid1 = -1; // its entrants (teams in a team class)
    int sid2 = -1;
    QString spieler1; // the entrants as the plan names them, outside team classes
    QString spieler2;
    QStringList tische;  // the tables it holds, trimmed, each once (sameName)
    QStringList schiris; // its umpires, trimmed, each once (sameName)
    QList<int> spieler;  // its players, each once

    // The table of that name it holds, as it holds it (a table typed by hand
    // names the hall's table too); empty when it holds none of that name.
    QString heldTable(const QString& platte) const;
    // The umpire of that name it holds, as it holds him; empty for none.
    QString heldUmpire(const QString& person) const;
};

// Every called or running match of the tournament that class `kid` belongs
// to, by class and match number.
QList<HallMatch> readHallMatches(const QSqlDatabase& db, int kid);
// The read of those matches, to go to the server with other reads
// (executeReads), and the matches of its rows.
Statement hallMatchesRead(int kid);
QList<HallMatch> readHallMatches(const QSqlDatabase& db, int kid, QSqlQuery& rows);

// The names of the players of the tournament of class `kid` (personName).
QHash<int, QString> readPlayerNames(const QSqlDatabase& db, int kid);

// The players behind the entrants of one class.
struct EntrantPlayers {
    bool teams = false;               // a team class: an entrant is a team, no player
    QHash<int, QList<int>> members;   // a pair's two players, a team's players and reserves
    QList<int> of(int entrant) const; // a singles entrant is his own player
};
EntrantPlayers readEntrantPlayers(const QSqlDatabase& db, int kid);

// A person of a match who is busy in another match right now: a player of
// the match who plays in another class or umpires anywhere, or an umpire
// chosen for the match who plays anywhere.
struct PlayerElsewhere {
    int sid = 0;
    QString name;   // "surname, first name"
    QString klasse; // the other match's class as the lists show it
    int spielnummer = 0;
    QString platte;      // its tables, joined by ", "
    bool schiri = false; // he umpires there; else he plays there
    bool operator==(const PlayerElsewhere&) const = default;
};

// A table or umpire another called or running match holds.
struct HeldElsewhere {
    bool schiri = false; // an umpire; else a table
    QString name;        // as the other match holds it
    int kid = 0;
    QString klasse;
    int spielnummer = 0;
    bool operator==(const HeldElsewhere&) const = default;
};
// "Tisch 1 ist inzwischen mit Spiel 3 belegt." or "Der Schiedsrichter Huber,
// Hans ist inzwischen in Spiel 3 eingesetzt.", followed by the other match's
// class unless it is `kid` (0: always).
QString heldText(const HeldElsewhere& held, int kid);

// What a match is to hold: a call-up's or start's chosen table and umpire
// (of a team match every game's), or what a match taken back holds as
// stored; its players are those of its entrants.
struct HallClaim {
    int kid = 0;
    int spielnummer = 0;
    int sid1 = -1; // its entrants (teams in a team class)
    int sid2 = -1;
    QStringList tische;
    QStringList schiris;
    // Those of `schiris` taken from a list the desk read before: each must
    // still name a referee or player of the tournament. One typed by hand
    // need not.
    QStringList schirisAusListe = {};
};

// What stands against a claim in the hall: every other called or running
// match of the tournament that holds one of its tables, umpires, entrants or
// players, by person too.
struct HallConflicts {
    QList<int> entrantMatches;        // matches of the same class that hold one of its entrants
    QList<HeldElsewhere> held;        // its tables and umpires, held by another match
    QStringList umpiresOwnMatch;      // players of the match itself named as its umpire (not of a team match)
    QList<PlayerElsewhere> persons;   // its players busy in another class or umpiring; umpires who play
    QList<PlayerElsewhere> classmates; // its players playing in another match of the same class
    QStringList renamed;              // umpires from a list who no longer name a referee or player

    bool isEmpty() const
    {
        return entrantMatches.isEmpty() && held.isEmpty() && umpiresOwnMatch.isEmpty() && persons.isEmpty()
            && classmates.isEmpty() && renamed.isEmpty();
    }
    // One line each, every one naming the other match's class.
    QStringList lines() const;
};
HallConflicts hallConflicts(const QSqlDatabase& db, const HallClaim& claim);

// "Der Schiedsrichter Huber, Hans wurde inzwischen umbenannt.": an umpire of
// the list a desk read whom another desk has renamed since; with his name
// `now` when it is known, "... wurde inzwischen in Neumann, Hans umbenannt.".
QString renamedUmpireText(const QString& schiri, const QString& now = {});

// The persons of match `spielnummer` of class `kid` (its sides as stored)
// busy elsewhere right now (HallConflicts::persons), with `schiris` chosen as
// its umpires.
QList<PlayerElsewhere> playersElsewhere(const QSqlDatabase& db, int kid, int spielnummer,
                                        const QStringList& schiris = {});

// "Müller, Hans spielt gerade in Klasse Herren (Doppel) an Tisch 3." or
// "Müller, Hans ist gerade Schiedsrichter in Klasse Herren (Doppel) an Tisch
// 3.", one line per person.
QString playersElsewhereText(const QList<PlayerElsewhere>& players);
// The question before a call-up or a start of such a match (Ja/Nein): the
// lines above and whether the match is to be called all the same.
QString playersElsewhereQuestion(const QList<PlayerElsewhere>& players);

// Serialises the call-ups and starts of every class of the tournament of
// class `kid` until the transaction ends (PostgreSQL: an advisory lock on the
// tournament; SQLite: the write lock BEGIN IMMEDIATE took already). Take it
// after lockClassMatches(). Throws AppError outside a transaction.
void lockHall(const QSqlDatabase& db, int kid);

// Inside a rename's transaction: refuses (AppError, naming the match and its
// class) to rename the person named `before` of tournament `tid` to `after`
// while a called or running match holds him as its umpire. The match keeps
// the name it was given, and under another name the hall would no longer
// know him there and offer him to play elsewhere. A new spelling of the same
// name (sameName) is no rename to the hall. Takes the hall's lock, so no desk
// calls him in the meantime.
void refuseUmpireRename(const QSqlDatabase& db, int tid, const QString& before, const QString& after);

} // namespace bw
