/*
 * Reads and writes the games of one team match, stored as Teamspiele rows keyed by KID,
 * spielnummer and nummer, beside the match row that the match functions handle. readTeamGames
 * turns each row into a TeamGameRow, and callAsRead folds the games' tables and umpires into the
 * call a desk later hands to startTeamMatch. planTeamMatch, callTeamMatch and startTeamMatch each
 * run inside inTransaction. They check the match's stage and sides first, and for a call-up also
 * the hall's claim, and only then rewrite the games through writeGames. setTeamGamesBack opens no
 * transaction of its own.
 */
#include "data/teammatchrecords.h"

#include "data/dbvalue.h"
#include "data/hallrecords.h"
#include "data/matchrecords.h"
#include "data/sql.h"
#include "data/transaction.h"

#include <QSqlQuery>

namespace bw {

namespace {

// Null reads as the fallback rather than as 0, so a missing MID or gruppe reads -1 while a stored
// 0 stays 0.
int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

// Keeps Null apart from 0: a Null position or set score becomes nullopt, while a stored 0 becomes
// 0.
std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// Null becomes nullopt; any other value becomes its text.
std::optional<QString> optionalText(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

// An empty position binds a null QVariant typed as int, so p1 or p2 is written as Null rather than
// as a number.
QVariant positionOrNull(const std::optional<int>& position)
{
    return position ? QVariant(*position) : QVariant(QMetaType::fromType<int>());
}

// What a write of the games stores beside their plan and line-up: the table
// they are played at and their umpires (a call-up), the umpires alone
// (planning an open match), or neither (the start of a called match and the
// plan of a held one keep what the call-up took of the hall).
enum class GameHold { TableAndUmpire, Umpire, Kept };

// Writes every game of the match from `games` (those of numbers the match has).
void writeGames(const QSqlDatabase& db, int kid, int spielnummer, const std::vector<TeamGamePlan>& games,
                GameHold hold)
{
    // The teams' texts are taken from the lowest-numbered game and copied into every game written
    // below, so all games of the match carry the same two sides.
    QSqlQuery first = execute(db,
                              s("SELECT spieler1,spieler2 FROM Teamspiele WHERE KID=:k AND spielnummer=:n "
                                "ORDER BY nummer"),
                              {{s("k"), kid}, {s("n"), spielnummer}});
    // A match without game rows writes nothing. An entry of `games` whose number has no row makes
    // its UPDATE change nothing.
    if (!first.next())
        return;
    const QVariant spieler1 = first.value(0);
    const QVariant spieler2 = first.value(1);
    // TableAndUmpire writes an_platte and schiri, Umpire writes only schiri, and Kept writes
    // neither. The statement is built once with just those columns, so the parameters bound in the
    // loop must match it.
    const bool withTable = hold == GameHold::TableAndUmpire;
    const bool withUmpire = hold != GameHold::Kept;
    // Every write sets SID1 and SID2 to -1. The plan's table goes into geplanter_tisch and, with
    // the table, also into an_platte.
    const QString sql = s("UPDATE Teamspiele SET ") + (withUmpire ? s("schiri=:s,") : QString())
                        + (withTable ? s("an_platte=:d0,") : QString())
                        + s("geplanter_tisch=:d1,geplanter_tag=:d2,geplante_zeit=:d3,spieler1=:d4,spieler2=:d5,"
                            "SID1=-1,SID2=-1,sbez1=:sb1,sbez2=:sb2,p1=:p1,p2=:p2 "
                            "WHERE KID=:k AND spielnummer=:n AND nummer=:nr");
    // Each entry of `games` is one UPDATE keyed by its nummer. If two entries share a nummer, the
    // later one wins.
    for (const TeamGamePlan& game : games) {
        SqlParams params{{s("d1"), textOrNull(game.plan.tisch)},
                         {s("d2"), dayOrNull(game.plan.tag)},
                         {s("d3"), timeOrNull(game.plan.zeit)},
                         {s("d4"), spieler1},
                         {s("d5"), spieler2},
                         {s("sb1"), textOrNull(game.sbez1)},
                         {s("sb2"), textOrNull(game.sbez2)},
                         {s("p1"), positionOrNull(game.p1)},
                         {s("p2"), positionOrNull(game.p2)},
                         {s("k"), kid},
                         {s("n"), spielnummer},
                         {s("nr"), game.nummer}};
        // d0 and s are bound only when the SQL above names them.
        if (withTable)
            params.insert(s("d0"), textOrNull(game.plan.tisch));
        if (withUmpire)
            params.insert(s("s"), textOrNull(game.plan.schiri));
        execute(db, sql, params);
    }
}

// The hall's claim of a team match: every game's table (also one typed for a
// match started by hand) and umpire, and the players of both teams.
HallClaim gamesClaim(int kid, int spielnummer, const MatchSides& shown, const std::vector<TeamGamePlan>& games)
{
    // The claim lists each game's table and umpire in the order of `games`, with the two team ids
    // as the sides. Empty texts stay in the lists.
    HallClaim claim{kid, spielnummer, shown.sid1, shown.sid2, {}, {}};
    for (const TeamGamePlan& game : games) {
        claim.tische << game.plan.tisch;
        claim.schiris << game.plan.schiri;
        // Only umpires picked from the list are added here as well; the others are claimed only
        // through schiris.
        if (game.schiriAusListe)
            claim.schirisAusListe << game.plan.schiri;
    }
    return claim;
}

} // namespace

// Builds the column list with satz1..satz9 after 16 fixed columns, so set k (counted from 0) is
// read from column 16 + k. For example, satz1 is column 16 and satz9 is column 24.
std::vector<TeamGameRow> readTeamGames(const QSqlDatabase& db, int kid, int spielnummer)
{
    QString columns = s("nummer,MID1,MID2,spieler1,spieler2,gruppe,geplanter_tag,geplante_zeit,geplanter_tisch,"
                        "schiri,an_platte,sbez1,sbez2,p1,p2,ergebnis");
    for (int k = 1; k <= 9; ++k)
        columns += s(",satz") + QString::number(k);
    QSqlQuery q = execute(db,
                          s("SELECT ") + columns
                              + s(" FROM Teamspiele WHERE KID=:k AND spielnummer=:n ORDER BY nummer"),
                          {{s("k"), kid}, {s("n"), spielnummer}});
    std::vector<TeamGameRow> games;
    while (q.next()) {
        TeamGameRow g;
        g.nummer = q.value(0).toInt();
        // A game without player ids or group reads -1 here instead of 0.
        g.mid1 = intOr(q.value(1), -1);
        g.mid2 = intOr(q.value(2), -1);
        g.spieler1 = q.value(3).toString();
        g.spieler2 = q.value(4).toString();
        g.gruppe = intOr(q.value(5), -1);
        g.geplanterTag = readDate(q.value(6));
        // geplante_zeit is read as a date-time, and only its time part is kept.
        g.geplanteZeit = readDateTime(q.value(7)).time();
        g.geplanterTisch = q.value(8).toString();
        g.schiri = q.value(9).toString();
        g.anPlatte = q.value(10).toString();
        g.sbez1 = optionalText(q.value(11));
        g.sbez2 = optionalText(q.value(12));
        g.p1 = optionalInt(q.value(13));
        g.p2 = optionalInt(q.value(14));
        g.ergebnis = q.value(15).toString();
        for (int k = 0; k < 9; ++k)
            g.saetze[size_t(k)] = optionalInt(q.value(16 + k));
        games.push_back(std::move(g));
    }
    return games;
}

// Copies the match row's call time, table and umpire, then appends each game's an_platte and
// schiri in the order of `games`. Passing readTeamGames' result therefore lists them by game
// number.
CallAsRead callAsRead(const MatchDialogRow& row, const std::vector<TeamGameRow>& games)
{
    CallAsRead call{row.aufruf, row.anPlatte, row.schiri, {}, {}};
    for (const TeamGameRow& game : games) {
        call.tische << game.anPlatte;
        call.schiris << game.schiri;
    }
    return call;
}

std::optional<TeamRoster> readTeamRoster(const QSqlDatabase& db, int mid)
{
    // An id of 0 or below is answered as no team without a query. Otherwise the first roster of
    // the Team-scoped read is taken.
    if (mid <= 0)
        return std::nullopt;
    std::vector<TeamRoster> teams = readTeamRosters(db, TeamScope::Team, mid);
    if (teams.empty())
        return std::nullopt;
    return std::move(teams.front());
}

void planTeamMatch(const QSqlDatabase& db, int kid, int spielnummer, MatchStage expected, const MatchSides& shown,
                   const std::vector<TeamGamePlan>& games, bool withTable)
{
    inTransaction(db, [&] {
        expectMatchStage(db, kid, spielnummer, expected, shown);
        // Called and running matches keep the table and umpire stored at the call-up, whatever
        // withTable says. For example, expected Running with withTable true still writes Kept.
        const bool held = expected == MatchStage::Called || expected == MatchStage::Running;
        writeGames(db, kid, spielnummer, games,
                   held ? GameHold::Kept : withTable ? GameHold::TableAndUmpire : GameHold::Umpire);
    });
}

void callTeamMatch(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown,
                   const std::vector<TeamGamePlan>& games, bool manuell, const QDateTime& moment,
                   const QList<int>& zugestimmt)
{
    // The entrants are checked before the transaction opens.
    requireEntrants(spielnummer, shown);
    inTransaction(db, [&] {
        // The class's matches and the hall are locked before the stage and claim checks. This way
        // no other call-up can take a table or umpire between checkHallClaim and the writes below.
        lockClassMatches(db, kid);
        lockHall(db, kid);
        expectMatchStage(db, kid, spielnummer, MatchStage::Open, shown);
        checkHallClaim(db, gamesClaim(kid, spielnummer, shown, games), zugestimmt);
        // The games get their tables and umpires before callMatch stores the match row, all in the
        // same transaction.
        writeGames(db, kid, spielnummer, games, GameHold::TableAndUmpire);
        // The match row keeps no table and umpire of its own: its games carry them.
        MatchCall call{QString(), QString(), manuell, moment, zugestimmt};
        callMatch(db, kid, spielnummer, shown, {}, call);
    });
}

void startTeamMatch(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown,
                    const std::vector<TeamGamePlan>& games, const QDateTime& moment, const CallAsRead& called)
{
    requireEntrants(spielnummer, shown);
    inTransaction(db, [&] {
        // Checks the call as read before a game is written.
        startCalledMatch(db, kid, spielnummer, shown, {}, called, moment);
        // The games keep the tables and umpires they were called with.
        writeGames(db, kid, spielnummer, games, GameHold::Kept);
    });
}

// Going back to waiting only clears in_planung. Going back to called also clears spielstart and
// begonnen and sets in_planung again. Both touch every game of the match.
void setTeamGamesBack(const QSqlDatabase& db, int kid, int spielnummer, bool called)
{
    const SqlParams key{{s("k"), kid}, {s("n"), spielnummer}};
    if (!called) {
        SqlParams params = key;
        params.insert(s("p"), false);
        execute(db, s("UPDATE Teamspiele SET in_planung=:p WHERE KID=:k AND spielnummer=:n"), params);
        return;
    }
    SqlParams params = key;
    params.insert(s("b"), false);
    params.insert(s("p"), true);
    execute(db, s("UPDATE Teamspiele SET spielstart=NULL,begonnen=:b,in_planung=:p WHERE KID=:k AND spielnummer=:n"),
            params);
}

// Scans the class's tables in Platten1 one by one and compares them with sameName, so names the
// hall treats as equal match. A class without tables gives false.
bool plattencheck(const QSqlDatabase& db, int kid, const QString& platte)
{
    QSqlQuery q = execute(db, s("SELECT platte FROM Platten1 WHERE KID=:k"), {{s("k"), kid}});
    while (q.next()) {
        if (sameName(q.value(0).toString(), platte))
            return true;
    }
    return false;
}

} // namespace bw
