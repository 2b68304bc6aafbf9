/*
 * Reads the entrants of one class for the entry lists: single players with their check-in, doubles
 * pairs, players still waiting for a partner, and teams. Each reader runs one bound statement on
 * the class key and turns every row into plain records; players come through playerAt, which takes
 * six columns from a given index. Results are ordered with the German collator by surname and
 * first name, or by team name. Pairs are stored once per side, so classPairs keeps one row per
 * pair after sorting.
 */
#include "data/entrantrecords.h"

#include "data/playerrecords.h"
#include "data/sql.h"
#include "platform/germantext.h"

#include <QSet>

namespace bw {

namespace {

// The player columns every query below selects first, with his check-in in the
// class: SID, nachname, vorname, verein, mann, gemeldet.
EntrantPlayer playerAt(const QSqlQuery& q, int first)
{
    EntrantPlayer p;
    p.sid = q.value(first).toInt();
    p.nachname = q.value(first + 1).toString();
    p.vorname = q.value(first + 2).toString();
    p.verein = q.value(first + 3).toString();
    p.mann = q.value(first + 4).toInt() != 0;
    // A Null check-in, as the LEFT JOINs give for a player without a Spieler_im_turnier row in the
    // class, reads as 0 and so as not checked in.
    p.gemeldet = q.value(first + 5).toInt() != 0;
    return p;
}

QList<EntrantPlayer> sortedPlayers(QSqlQuery q)
{
    QList<EntrantPlayer> players;
    while (q.next())
        players.append(playerAt(q, 0));
    german::sortByNames(players, [](const EntrantPlayer& p) { return QStringList{p.nachname, p.vorname}; });
    return players;
}

} // namespace

QList<EntrantPlayer> classEntrantPlayers(const QSqlDatabase& db, int kid)
{
    return sortedPlayers(execute(db,
                                 s("SELECT s.SID, s.nachname, s.vorname, s.verein, s.mann, t.gemeldet "
                                   "FROM Spielerdaten s INNER JOIN Spieler_im_turnier t ON s.SID=t.SID "
                                   "WHERE t.KID=:k"),
                                 {{s("k"), kid}}));
}

QList<EntrantPair> classPairs(const QSqlDatabase& db, int kid)
{
    // The inner join on the partner leaves out rows whose partner_SID is Null;
    // playersWithoutPartner reads those.
    QSqlQuery q = execute(db,
                          s("SELECT s.SID, s.nachname, s.vorname, s.verein, s.mann, t.gemeldet, "
                            "p.SID, p.nachname, p.vorname, p.verein, p.mann, u.gemeldet "
                            "FROM Doppelpartner d "
                            "INNER JOIN Spielerdaten s ON d.SID=s.SID "
                            "INNER JOIN Spielerdaten p ON d.partner_SID=p.SID "
                            "LEFT JOIN Spieler_im_turnier t ON t.SID=d.SID AND t.KID=d.KID "
                            "LEFT JOIN Spieler_im_turnier u ON u.SID=d.partner_SID AND u.KID=d.KID "
                            "WHERE d.KID=:k"),
                          {{s("k"), kid}});
    QList<EntrantPair> rows;
    while (q.next())
        rows.append({playerAt(q, 0), playerAt(q, 6)});
    german::sortByNames(rows,
                        [](const EntrantPair& row) { return QStringList{row.first.nachname, row.first.vorname}; });
    // Each pair is stored twice, once from either side; the first in name order
    // stands for it.
    QList<EntrantPair> pairs;
    QSet<int> listed;
    for (const EntrantPair& row : rows) {
        // Example: rows (A with B) and (B with A), with A first by name: the first is kept and
        // lists A and B, and the second is skipped. A row sharing either player with a kept one is
        // skipped as well.
        if (listed.contains(row.second.sid) || listed.contains(row.first.sid))
            continue;
        listed << row.first.sid << row.second.sid;
        pairs.append(row);
    }
    return pairs;
}

QList<EntrantPlayer> playersWithoutPartner(const QSqlDatabase& db, int kid)
{
    return sortedPlayers(execute(db,
                                 s("SELECT s.SID, s.nachname, s.vorname, s.verein, s.mann, t.gemeldet "
                                   "FROM Doppelpartner d INNER JOIN Spielerdaten s ON d.SID=s.SID "
                                   "LEFT JOIN Spieler_im_turnier t ON t.SID=d.SID AND t.KID=d.KID "
                                   "WHERE d.KID=:k AND d.partner_SID IS NULL"),
                                 {{s("k"), kid}}));
}

QList<EntrantTeam> classTeams(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db, s("SELECT MID, teamname, verein, s1, angemeldet FROM Teams WHERE KID=:k"),
                          {{s("k"), kid}});
    QList<EntrantTeam> teams;
    while (q.next()) {
        teams.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                      q.value(4).toInt() != 0});
    }
    german::sortByNames(teams, [](const EntrantTeam& team) { return QStringList{team.teamname}; });
    return teams;
}

} // namespace bw
