// What the plan panel reads to draw a class's plans. Each table is read once per
// rebuild, ordered, so the drawing never depends on the order a server happens
// to return rows in: the class row, its settings row, the group places and
// standings rows of a phase, all match rows, the tables per group and the
// class's referees.
#pragma once

#include "data/classkind.h"
#include "data/standingsrow.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

namespace bw {

// The columns of Turnierklassen the plans read; a Null integer reads 0.
struct PlanClassRow {
    int saetze = 0;
    int system = 0;
    int platten = 0;
    int punkteprosieg = 0;
    QDate atag;       // invalid for Null
    QDateTime uhrzeit; // invalid for Null
    bool operator==(const PlanClassRow&) const = default;
};
// Nothing when there is no such class.
std::optional<PlanClassRow> readPlanClass(const QSqlDatabase& db, int kid);

// The settings row as the plans read it: every integer -1 for Null, all -1 (and
// `present` false) without a row; plattenbez empty for Null.
struct PlanSettingsRow {
    bool present = false;
    int phase[3] = {-1, -1, -1};
    int gruppenanzahl[3] = {-1, -1, -1};
    int teilnehmer[3] = {-1, -1, -1};
    int besten[3] = {-1, -1, -1};
    int bestplazierten[3] = {-1, -1, -1};
    QString plattenbez;
};
PlanSettingsRow readPlanSettings(const QSqlDatabase& db, int kid);

// One Gruppen row of a phase.
struct PlanPlaceRow {
    int gid = 0;
    int pos = 0;
    int sid = 0;
    QString bez;
    bool operator==(const PlanPlaceRow&) const = default;
};
// The phase's group places ordered by group and position.
QList<PlanPlaceRow> readPlanPlaces(const QSqlDatabase& db, int kid, int phase);

// One Tabellen row (Null counters read 0).
struct PlanStandingsRow {
    int gid = 0;
    int pos = 0;
    int sid = 0;
    QString bez;
    int matchegewonnen = 0, matcheverloren = 0;
    int spielegewonnen = 0, spieleverloren = 0;
    int saetzegewonnen = 0, saetzeverloren = 0;
    int punktegewonnen = 0, punkteverloren = 0;
    bool operator==(const PlanStandingsRow&) const = default;
};
// The phase's standings rows ordered by group and rank.
QList<PlanStandingsRow> readPlanStandings(const QSqlDatabase& db, int kid, int phase);

// One Spielplan row as the plans show it.
struct PlanMatchRow {
    int spielnummer = 0;
    int sid1 = 0;
    QString spieler1;
    int sid2 = 0;
    QString spieler2;
    int phase = 0; // 0 for Null
    bool phaseNull = false;
    int gruppe = -1; // -1 for Null
    bool gruppeNull = true;
    std::optional<int> platz; // a placement match's place; none for Null
    bool beendet = false;
    bool inPlanung = false;
    bool begonnen = false;
    QString geplanterTisch; // empty for Null
    bool tischNull = true;
    int parentspiel1 = -1; // the match whose winner or loser fills slot 1; -1 for Null
    int parentspiel2 = -1;
    QString ergebnis; // the result "3:1"; empty for Null
    int siegerSID = -1; // -1 for Null
    int verliererSID = -1;
    bool operator==(const PlanMatchRow&) const = default;
};
// All match rows of the class ordered by match number, in one query.
QList<PlanMatchRow> readPlanMatches(const QSqlDatabase& db, int kid);
// The same read, to go with others (data/sql.h), and the rows it gave.
struct Statement;
Statement planMatchesRead(int kid);
QList<PlanMatchRow> planMatchesOf(QSqlQuery& q);
struct GroupMatch;
// What readGroupsOutcomes reads of the groups first .. first + count - 1,
// taken from the class's match rows instead: the plan ranks its groups by
// the rows it read already.
QHash<int, QList<GroupMatch>> groupsOutcomes(const QList<PlanMatchRow>& matches, int first, int count);
// Where the draw put each entrant of the groups first .. first + count - 1, by
// group id and entrant, as ranking reads it, taken from the phase's places
// (readPlanPlaces) instead.
QHash<int, QHash<int, int>> groupsDrawOrder(const QList<PlanPlaceRow>& places, int first, int count);

// The tables each group may use (Platten), by group number, each in German
// order with numbers by value (the same on both backends).
QHash<int, QStringList> readGroupTableNames(const QSqlDatabase& db, int kid);
// Every table of the class once, in the order of the groups' lists.
QStringList readClassTableNames(const QSqlDatabase& db, int kid);
// The same from the groups' tables read already.
QStringList classTableNames(const QHash<int, QStringList>& groupTables);

// A referee of the class who is checked in.
struct PlanReferee {
    int schiriid = 0;
    QString snname;
    QString svname;
    bool operator==(const PlanReferee&) const = default;
};
// The checked-in referees of the class, ordered by name and key.
QList<PlanReferee> readPlanReferees(const QSqlDatabase& db, int kid);

// A phase played in groups as its page is drawn: its number and the groups
// whose standings rows are read for its ranking, first .. first + count - 1
// (none when count is 0).
struct PlanGroupPhase {
    int phase = 0;
    int first = 0;
    int count = 0;
};
// What the pages of a class read besides its match rows, in one statement (a
// server answers every statement after a round trip of its own): the group
// places of the phases played in groups, the tables of each group and the
// class's checked-in referees, each as its own read gives them; with
// readPlanView also the standings rows of those phases' groups, which their
// ranking reads.
struct PlanClassRows {
    QHash<int, QList<PlanPlaceRow>> places;                     // by phase, as readPlanPlaces
    QHash<int, QStringList> groupTables;                        // as readGroupTableNames
    QList<PlanReferee> referees;                                // as readPlanReferees
    QHash<int, QHash<int, QList<StandingsRow>>> groupsStandings; // by phase, as readGroupsRows
};
PlanClassRows readPlanClassRows(const QSqlDatabase& db, int kid, const QList<int>& groupPhases);
// The class's match rows (readPlanMatches) and what its pages read besides
// (readPlanClassRows of the group phases, and the standings rows of their
// groups given), read together: one round trip on a server.
struct PlanView {
    QList<PlanMatchRow> matches;
    PlanClassRows rows;
};
PlanView readPlanView(const QSqlDatabase& db, int kid, const QList<PlanGroupPhase>& groupPhases);

// What a player card shows of a player: nothing when there is no such player.
struct PlayerCardRow {
    QString nachname;
    QString vorname;
    QString verein;
    QDate geb;              // invalid for Null
    QStringList klassen;    // the classes he is entered in, in German order
    bool operator==(const PlayerCardRow&) const = default;
};
std::optional<PlayerCardRow> readPlayerCard(const QSqlDatabase& db, int sid);
// The doubles partner of a player in a class; 0 when he has none.
int readDoublesPartner(const QSqlDatabase& db, int sid, int kid);
// An entrant of a class as a certificate names him, read by his id: a player
// "Nachname, Vorname"; a pair "Nachname1, I. / Nachname2, I" with his partner
// of the class (his own name alone without one); a team its name. The club is
// the player's, the pair's first player's or the team's. Nothing when there
// is no such player or team.
struct EntrantName {
    QString name;
    QString verein;
    bool operator==(const EntrantName&) const = default;
};
std::optional<EntrantName> readEntrantName(const QSqlDatabase& db, int kid, ClassKind kind, int id);

// A called match (in_planung) as the call-up reminders read it: its number, the
// names, the umpire (Null when the match has none) and the nine call times
// (Null: not made).
struct CalledMatchRow {
    int spielnummer = 0;
    QString spieler1;
    QString spieler2;
    std::optional<QString> schiri;
    // aufruf[call][who]: call 0..2 (first, second, third), who 0 player 1,
    // 1 player 2, 2 umpire.
    std::optional<QDateTime> aufruf[3][3];
};
// The class's called matches in match order.
QList<CalledMatchRow> readCalledMatches(const QSqlDatabase& db, int kid);

// Whether the class has a match that is called, running or finished: the class
// has started.
bool classHasStarted(const QSqlDatabase& db, int kid);

} // namespace bw
