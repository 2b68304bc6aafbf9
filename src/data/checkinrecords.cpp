#include "data/checkinrecords.h"

#include "data/classkind.h"
#include "data/playerrecords.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "platform/apperror.h"
#include "platform/germantext.h"

#include <QHash>

#include <algorithm>

namespace bw {

namespace {

QString nameOf(const QSqlQuery& q, int nachname, int vorname)
{
    return displayName(q.value(nachname).toString(), q.value(vorname).toString());
}

// Sorted with the German collator on both backends (the databases' own
// orderings differ): by name, or by club and then name.
void sortPlayers(QList<Myitem>& items, CheckInOrder order)
{
    german::sortByNames(items, [order](const Myitem& item) {
        return order == CheckInOrder::Club ? QStringList{item.verein, item.name} : QStringList{item.name};
    });
}

// The players of one statement of a bulk check-in: at 3,600 players a handful
// of round trips to the server instead of one per player and class, and the
// progress bar moves between them.
constexpr qsizetype kPlayersPerStatement = 500;

// Up to this many players of one class are found by the index of players.
constexpr qsizetype kPlayersByIndex = 8;

// `column` is one of the keys bound as the one value `param`: a JSON array
// that SQLite reads with json_each, an array on PostgreSQL. One value, however
// many keys, keeps the statement short and quick to parse.
QString oneOfKeys(const QSqlDatabase& db, const QString& column, const QString& param)
{
    return backendOf(db) == Backend::PostgreSQL
               ? column + s(" = ANY(CAST(:") + param + s(" AS integer[]))")
               : column + s(" IN (SELECT value FROM json_each(:") + param + s("))");
}

QString keysValue(const QSqlDatabase& db, const QList<int>& keys)
{
    QStringList texts;
    texts.reserve(keys.size());
    for (int key : keys)
        texts << QString::number(key);
    const bool pg = backendOf(db) == Backend::PostgreSQL;
    return (pg ? s("{") : s("[")) + texts.join(QLatin1Char(',')) + (pg ? s("}") : s("]"));
}

// Runs `guard`, a read of what the write expects, and `writes`, whose results
// nobody reads, in one transaction (the caller's); `check` reads the guard's
// rows and throws when they are not as expected, which takes the writes back.
// On a server they go in one round trip, the guard's rows read whole; in an
// SQLite file, where a read runs as its rows are read, the guard is read
// before the writes run.
void writeAsRead(const QSqlDatabase& db, const Statement& guard, const QList<Statement>& writes,
                 const std::function<void(QSqlQuery&)>& check)
{
    if (backendOf(db) == Backend::PostgreSQL) {
        std::vector<QSqlQuery> results = executeReads(db, QList<Statement>{guard} + writes);
        check(results.front());
        return;
    }
    QSqlQuery rows = execute(db, guard.sql, guard.params);
    check(rows);
    rows.finish();
    for (const Statement& write : writes)
        execute(db, write.sql, write.params);
}

// How many class entries a player has, how many of them are checked in, and
// how many of those are in classes that are no team classes (what "alle
// Spieler" sets on "Alle").
struct EntryCounts {
    int entries = 0;
    int checkedIn = 0;
    int checkedInOutsideTeams = 0;
};

// Whether a player's entries that a check-in in class `kid` sets are as the
// check-in list showed him: on a class's tab his entry there checked in or
// not; on "Alle" (kid 0) as many of them checked in as were (another desk's
// check-in or check-out changes that number). `stored` counts those entries
// alone.
bool asShown(const Myitem& shown, const EntryCounts& stored, int kid)
{
    if (kid != 0)
        return stored.entries > 0 && stored.checkedIn == (shown.gemeldet ? stored.entries : 0);
    return stored.checkedIn == shown.gemeldeteKlassen;
}

// The counts of the class entries of the tournament's players by key, or of
// one player's (sid).
QHash<int, EntryCounts> entryCounts(const QSqlDatabase& db, int tid, int sid = 0)
{
    SqlParams p{{s("tid"), tid}, {s("team"), storedKind(ClassKind::Team)}};
    QString sql = s("SELECT SID, gemeldet, CASE WHEN KID IN (SELECT KID FROM Turnierklassen WHERE system=:team) "
                    "THEN 1 ELSE 0 END FROM Spieler_im_turnier WHERE TID=:tid");
    if (sid != 0) {
        sql += s(" AND SID=:sid");
        p.insert(s("sid"), sid);
    }
    QHash<int, EntryCounts> counts;
    QSqlQuery q = execute(db, sql, p);
    while (q.next()) {
        EntryCounts& c = counts[q.value(0).toInt()];
        ++c.entries;
        if (q.value(1).toInt() != 0) {
            ++c.checkedIn;
            if (q.value(2).toInt() == 0)
                ++c.checkedInOutsideTeams;
        }
    }
    return counts;
}

// Sets the flag of the entries of `sids` that a check-in in class `kid`
// changes: that class's, or with kid 0 every class's but the team classes' (a
// player's team entries change with his team). One statement for all of them;
// on PostgreSQL it takes their rows in key order first, like every other
// check-in writer (the update after it reads what another desk committed
// meanwhile). With `shown` (the players as the check-in list showed them,
// by key) nothing is written unless the entries of every one of `sids` that
// it sets are as shown (asShown): the rows are counted under the lock, in the
// same round trip as the update, which the caller's transaction then takes
// back.
void setEntries(const QSqlDatabase& db, int tid, const QList<int>& sids, bool flag, int kid,
                const QHash<int, Myitem>* shown = nullptr)
{
    const bool pg = backendOf(db) == Backend::PostgreSQL;
    SqlParams p{{s("tid"), tid}, {s("sids"), keysValue(db, sids)}};
    QString entries = s("TID=:tid AND ");
    if (kid != 0) {
        // A few players (one, a team's members) by the index of players;
        // more, the class's entries by its index and the listed players picked
        // from them. There the unary plus keeps the players' keys off their
        // index: the plan a server keeps for the statement cannot know how
        // many keys come and would look each one up there too, in an index
        // that every check-in of the player's classes grows.
        const bool few = sids.size() <= kPlayersByIndex;
        entries += s("KID=:kid AND ") + oneOfKeys(db, few ? s("SID") : s("+SID"), s("sids"));
        p.insert(s("kid"), kid);
    } else {
        entries += oneOfKeys(db, s("SID"), s("sids"));
        // A class whose kind is not stored counts as no team class.
        entries += s(" AND KID IN (SELECT KID FROM Turnierklassen WHERE system IS NULL OR system<>:team)");
        p.insert(s("team"), storedKind(ClassKind::Team));
    }
    SqlParams update = p;
    update.insert(s("g"), flag);
    // On a server the rows locked in key order first; lock and update go in
    // one round trip.
    const Statement write{s("UPDATE Spieler_im_turnier SET gemeldet=:g WHERE ") + entries, update};
    if (!shown) {
        QList<Statement> statements;
        if (pg)
            statements.append({s("SELECT COUNT(*) FROM (SELECT 1 FROM Spieler_im_turnier WHERE ") + entries +
                                   s(" ORDER BY SID, KID FOR UPDATE) AS locked"),
                               p});
        executeReads(db, statements << write);
        return;
    }
    const Statement counted{s("SELECT SID, COUNT(*), SUM(CASE WHEN gemeldet<>0 THEN 1 ELSE 0 END) FROM (SELECT SID, "
                              "gemeldet FROM Spieler_im_turnier WHERE ") +
                                entries + (pg ? s(" ORDER BY SID, KID FOR UPDATE") : QString()) +
                                s(") AS locked GROUP BY SID"),
                            p};
    writeAsRead(db, counted, {write}, [&](QSqlQuery& rows) {
        QHash<int, EntryCounts> stored;
        while (rows.next())
            stored.insert(rows.value(0).toInt(), {rows.value(1).toInt(), rows.value(2).toInt()});
        for (int sid : sids) {
            if (!asShown(shown->value(sid), stored.value(sid), kid))
                throw AppError(kCheckInChanged);
        }
    });
}

// Two desks checking in the same players lock their entries in one order (by
// key), so neither waits for the other while holding what the other needs.
QList<int> inKeyOrder(QList<int> keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Sets a team's flag; false when there is no such team (in that class).
bool setTeamFlag(const QSqlDatabase& db, int tid, int mid, bool flag, int kid)
{
    SqlParams p{{QStringLiteral("g"), flag}, {QStringLiteral("id"), tid}, {QStringLiteral("s"), mid}};
    QString sql = QStringLiteral("UPDATE Teams SET angemeldet=:g WHERE TID=:id AND MID=:s");
    if (kid != 0) {
        sql += QStringLiteral(" AND KID=:kid");
        p.insert(QStringLiteral("kid"), kid);
    }
    return execute(db, sql, p).numRowsAffected() > 0;
}

} // namespace

bool istgemeldet(const QSqlDatabase& db, int sid, int kid, int tid)
{
    return scalar(db, QStringLiteral("SELECT gemeldet FROM Spieler_im_turnier WHERE SID=:sid AND TID=:tid AND KID=:kid"),
                  {{QStringLiteral("sid"), sid}, {QStringLiteral("tid"), tid}, {QStringLiteral("kid"), kid}})
               .toInt() != 0;
}

void spieleranmeldung(const QSqlDatabase& db, int tid, int sid, bool flag, int kid)
{
    inTransaction(db, [&] { setEntries(db, tid, {sid}, flag, kid); });
}

QList<CheckInTab> checkInTabs(const QSqlDatabase& db, int tid)
{
    struct Row {
        int kid;
        int system; // as stored, for the order
        QString name;
    };
    QList<Row> rows;
    QSqlQuery q = execute(db, QStringLiteral("SELECT KID, kbezeichnung, system FROM Turnierklassen WHERE TID=:id"),
                          {{QStringLiteral("id"), tid}});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(2).toInt(), q.value(1).toString()});
    const QCollator collator = german::collator();
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (a.system != b.system)
            return a.system < b.system;
        return collator.compare(a.name, b.name) < 0;
    });
    QList<CheckInTab> tabs;
    for (const Row& r : rows) {
        const std::optional<ClassKind> kind = classKindOf(r.system);
        tabs.append({r.kid, r.name + QLatin1Char(' ') + (kind ? QStringLiteral("(%1)").arg(kindName(*kind)) : QString())});
    }
    return tabs;
}

QList<Myitem> classPlayers(const QSqlDatabase& db, int tid, int kid, CheckInOrder order)
{
    QList<Myitem> items;
    QSqlQuery q = execute(db,
                          QStringLiteral("SELECT s.SID, s.nachname, s.vorname, s.verein, st.gemeldet "
                                         "FROM Spielerdaten s INNER JOIN Spieler_im_turnier st ON s.SID=st.SID "
                                         "WHERE st.TID=:tid AND st.KID=:kid"),
                          {{QStringLiteral("tid"), tid}, {QStringLiteral("kid"), kid}});
    while (q.next()) {
        Myitem item;
        item.ID = q.value(0).toInt();
        item.name = nameOf(q, 1, 2);
        item.verein = q.value(3).toString();
        item.gemeldet = q.value(4).toInt() != 0;
        item.gesetzt = 0;
        items.append(item);
    }
    sortPlayers(items, order);
    return items;
}

QList<Myitem> allPlayers(const QSqlDatabase& db, int tid, CheckInOrder order)
{
    const QHash<int, EntryCounts> counts = entryCounts(db, tid);
    QList<Myitem> items;
    QSqlQuery q = execute(db, QStringLiteral("SELECT SID, nachname, vorname, verein FROM Spielerdaten WHERE TID=:tid"),
                          {{QStringLiteral("tid"), tid}});
    while (q.next()) {
        Myitem item;
        item.ID = q.value(0).toInt();
        item.name = nameOf(q, 1, 2);
        item.verein = q.value(3).toString();
        const EntryCounts c = counts.value(item.ID);
        item.gemeldet = c.checkedIn == c.entries;
        item.teilgemeldet = c.checkedIn > 0;
        item.gemeldeteKlassen = c.checkedInOutsideTeams;
        item.gesetzt = 0;
        items.append(item);
    }
    sortPlayers(items, order);
    return items;
}

int checkedInEntries(const QSqlDatabase& db, int tid, int sid)
{
    return entryCounts(db, tid, sid).value(sid).checkedInOutsideTeams;
}

QList<Myitem> checkInTeams(const QSqlDatabase& db, int tid, int kid)
{
    SqlParams p{{QStringLiteral("tid"), tid}};
    QString sql = QStringLiteral("SELECT MID, KID, teamname, verein, angemeldet FROM Teams WHERE TID=:tid");
    if (kid != 0) {
        sql += QStringLiteral(" AND KID=:kid");
        p.insert(QStringLiteral("kid"), kid);
    }
    QList<Myitem> items;
    QSqlQuery q = execute(db, sql, p);
    while (q.next()) {
        Myitem item;
        item.ID = q.value(0).toInt();
        item.partnerID = q.value(1).toInt();
        item.name = q.value(2).toString();
        item.verein = q.value(3).toString();
        item.gemeldet = q.value(4).toInt() != 0;
        item.gesetzt = 0;
        items.append(item);
    }
    german::sortByNames(items, [](const Myitem& item) { return QStringList{item.name}; });
    return items;
}

QString playerEntryText(const Myitem& item)
{
    return item.name + QStringLiteral(" (") + item.verein + QLatin1Char(')');
}

QList<TeamMember> teamMembers(const QSqlDatabase& db, int mid)
{
    QList<TeamMember> members;
    QSqlQuery team = execute(db, QStringLiteral("SELECT s1, s2, s3, s4, r1, r2 FROM Teams WHERE MID=:id"),
                             {{QStringLiteral("id"), mid}});
    if (!team.next())
        return members;
    for (int slot = 1; slot <= 6; ++slot) {
        const QVariant id = team.value(slot - 1);
        if (id.isNull())
            continue;
        QSqlQuery player = execute(db, QStringLiteral("SELECT SID, nachname, vorname FROM Spielerdaten WHERE SID=:id"),
                                   {{QStringLiteral("id"), id.toInt()}});
        if (player.next())
            members.append({slot, player.value(0).toInt(), nameOf(player, 1, 2)});
    }
    return members;
}

void teamanmeldung(const QSqlDatabase& db, int tid, int mid, bool flag, int kid, const QList<int>& members,
                   int memberKid)
{
    inTransaction(db, [&] {
        if (!setTeamFlag(db, tid, mid, flag, kid))
            throw AppError(QStringLiteral("Das Team ist nicht mehr in der Datenbank vorhanden."));
        if (!members.isEmpty())
            setEntries(db, tid, inKeyOrder(members), flag, memberKid);
    });
}

void setPlayersCheckIn(const QSqlDatabase& db, int tid, const QList<Myitem>& listed, bool flag, int kid,
                       const std::function<void(int, int)>& progress)
{
    QHash<int, Myitem> shown;
    QList<int> sids;
    for (const Myitem& player : listed) {
        shown.insert(player.ID, player);
        sids << player.ID;
    }
    const QList<int> ordered = inKeyOrder(sids);
    inTransaction(db, [&] {
        for (qsizetype done = 0; done < ordered.size();) {
            const QList<int> part = ordered.mid(done, kPlayersPerStatement);
            setEntries(db, tid, part, flag, kid, &shown);
            done += part.size();
            if (progress)
                progress(int(done), int(ordered.size()));
        }
    });
}

void setTeamsCheckIn(const QSqlDatabase& db, int tid, const QList<Myitem>& teams, bool flag, int kid)
{
    QList<int> mids;
    for (const Myitem& team : teams)
        mids << team.ID;
    if (mids.isEmpty())
        return;
    // The teams, in `kid` when it is given, and the entries of their members
    // in each team's own class: one statement each, their rows on PostgreSQL
    // taken first in key order, the teams before the entries, as the other
    // check-in writers take them.
    SqlParams p{{s("tid"), tid}, {s("mids"), keysValue(db, inKeyOrder(mids))}};
    QString chosen = s("t.TID=:tid AND ") + oneOfKeys(db, s("t.MID"), s("mids"));
    if (kid != 0) {
        chosen += s(" AND t.KID=:kid");
        p.insert(s("kid"), kid);
    }
    const QString entries = s("TID=:tid AND EXISTS (SELECT 1 FROM Teams t WHERE ") + chosen +
                            s(" AND t.KID=Spieler_im_turnier.KID AND Spieler_im_turnier.SID IN "
                              "(t.s1,t.s2,t.s3,t.s4,t.r1,t.r2))");
    const QString ofTeams = s("MID IN (SELECT t.MID FROM Teams t WHERE ") + chosen + s(")");
    SqlParams set = p;
    set.insert(s("g"), flag);
    // The teams' flags read under their lock, to be compared with the list.
    const bool pg = backendOf(db) == Backend::PostgreSQL;
    const Statement flags{
        s("SELECT MID, angemeldet FROM Teams WHERE ") + ofTeams + (pg ? s(" ORDER BY MID FOR UPDATE") : QString()), p};
    QList<Statement> writes;
    if (pg)
        writes << Statement{s("SELECT COUNT(*) FROM (SELECT 1 FROM Spieler_im_turnier WHERE ") + entries +
                                s(" ORDER BY SID, KID FOR UPDATE) AS locked"),
                            p};
    writes << Statement{s("UPDATE Teams SET angemeldet=:g WHERE ") + ofTeams, set}
           << Statement{s("UPDATE Spieler_im_turnier SET gemeldet=:g WHERE ") + entries, set};
    // A team changed meanwhile (or gone, or moved out of the tab's class)
    // takes all of it back.
    inTransaction(db, [&] {
        writeAsRead(db, flags, writes, [&](QSqlQuery& rows) {
            QHash<int, bool> stored;
            while (rows.next())
                stored.insert(rows.value(0).toInt(), rows.value(1).toInt() != 0);
            for (const Myitem& team : teams) {
                if (!stored.contains(team.ID) || stored.value(team.ID) != team.gemeldet)
                    throw AppError(kCheckInChanged);
            }
        });
    });
}

} // namespace bw
