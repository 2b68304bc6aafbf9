// Tables, umpires and players belong to the hall, not to a class. Each class
// keeps its own list of table names, but "Tisch 1" of the Herren and "Tisch 1"
// of the Damen are one table; an umpire is one person whatever classes he is
// listed for; a player who is called in the doubles cannot play his singles at
// the same time. What a called or running match holds is therefore looked up
// over every class of the tournament:
//   - its tables by name: the match's an_platte, of a team match every game's;
//   - its umpires by their text "surname, first name": the match's schiri, of
//     a team match every game's;
//   - its players: the entrants of a singles class, both players of a pair
//     (the pair's entrant and its Doppelpartner row), every player and
//     reserve of a team (Teams s1..s4, r1, r2).
// A call-up or start takes lockHall() after the class's lock, so two desks
// calling matches of two classes to one table are served one after the other.
#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bw {

// Whether two table names name one table of the hall: blanks around them, a
// run of blanks inside them and their letter case set aside ("Tisch 1",
// " tisch  1"); an empty name is no table. The pools, the call-up's and the
// start's checks tell tables so.
bool sameTable(const QString& a, const QString& b);

// A called or running match of the tournament.
struct HallMatch {
    int kid = 0;
    QString klasse; // as the lists show it: "Herren (Einzel)"
    int spielnummer = 0;
    int sid1 = -1; // its entrants (teams in a team class)
    int sid2 = -1;
    QStringList tische;  // the tables it holds, trimmed, each once
    QStringList schiris; // its umpires, trimmed, each once
    QList<int> spieler;  // its players, each once

    // Whether it holds the table of that name (sameTable: a table typed by
    // hand names the hall's table too); an empty name none.
    bool holdsTable(const QString& platte) const;
};

// Every called or running match of the tournament that class `kid` belongs
// to, by class and match number.
QList<HallMatch> readHallMatches(const QSqlDatabase& db, int kid);

// The players behind the entrants of one class.
struct EntrantPlayers {
    bool teams = false;               // a team class: an entrant is a team, no player
    QHash<int, QList<int>> members;   // a pair's two players, a team's players and reserves
    QList<int> of(int entrant) const; // a singles entrant is his own player
};
EntrantPlayers readEntrantPlayers(const QSqlDatabase& db, int kid);

// A player of a match who plays in another class right now.
struct PlayerElsewhere {
    int sid = 0;
    QString name;   // "surname, first name"
    QString klasse; // the other match's class as the lists show it
    int spielnummer = 0;
    QString platte; // its tables, joined by ", "
    bool operator==(const PlayerElsewhere&) const = default;
};

// The players of match `spielnummer` of class `kid` (its sides as stored)
// whom a called or running match of another class of the tournament holds.
QList<PlayerElsewhere> playersElsewhere(const QSqlDatabase& db, int kid, int spielnummer);

// "Müller, Hans spielt gerade in Klasse Herren (Doppel) an Tisch 3.", one line
// per player.
QString playersElsewhereText(const QList<PlayerElsewhere>& players);
// The question before a call-up or a start of such a match (Ja/Nein): the
// lines above and whether the match is to be called all the same.
QString playersElsewhereQuestion(const QList<PlayerElsewhere>& players);

// The class of `other` named after a busy message when it is not `kid`:
// " Das Spiel gehört zur Klasse Damen (Einzel)."; empty for the same class.
QString otherClassNote(const HallMatch& other, int kid);

// Serialises the call-ups and starts of every class of the tournament of
// class `kid` until the transaction ends (PostgreSQL: an advisory lock on the
// tournament; SQLite: the write lock BEGIN IMMEDIATE took already). Take it
// after lockClassMatches(). Throws AppError outside a transaction.
void lockHall(const QSqlDatabase& db, int kid);

} // namespace bw
