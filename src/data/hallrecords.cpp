#include "data/hallrecords.h"

#include "data/classkind.h"
#include "data/classrecords.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"

#include <QPair>
#include <QSqlQuery>

#include <algorithm>

namespace bw {

namespace {

// Third half-word space of the advisory locks ("BH": Brackwell, hall).
constexpr int kHallLockSpace = 0x4248;

// The called and running matches of the tournament of class :k.
const char* const kHeld = "INNER JOIN Turnierklassen k ON k.KID=p.KID "
                          "WHERE k.TID=(SELECT TID FROM Turnierklassen WHERE KID=:k) "
                          "AND p.beendet=0 AND (p.in_planung<>0 OR p.begonnen<>0)";

int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

void addOnce(QStringList& list, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && !list.contains(trimmed))
        list << trimmed;
}

void addTableOnce(QStringList& tische, const QString& platte)
{
    const bool listed =
        std::any_of(tische.begin(), tische.end(), [&](const QString& held) { return sameTable(held, platte); });
    if (!platte.trimmed().isEmpty() && !listed)
        tische << platte.trimmed();
}

void addOnce(QList<int>& list, int id)
{
    if (id > 0 && !list.contains(id))
        list << id;
}

} // namespace

bool sameTable(const QString& a, const QString& b)
{
    const QString first = a.simplified();
    return !first.isEmpty() && first.compare(b.simplified(), Qt::CaseInsensitive) == 0;
}

bool HallMatch::holdsTable(const QString& platte) const
{
    return std::any_of(tische.begin(), tische.end(), [&](const QString& held) { return sameTable(held, platte); });
}

QList<HallMatch> readHallMatches(const QSqlDatabase& db, int kid)
{
    const SqlParams k{{s("k"), kid}};
    QList<HallMatch> matches;
    QHash<QPair<int, int>, qsizetype> index;
    QSqlQuery q = execute(db,
                          s("SELECT p.KID,k.kbezeichnung,k.system,p.spielnummer,p.SID1,p.SID2,p.an_platte,p.schiri "
                            "FROM Spielplan p ") + s(kHeld) + s(" ORDER BY p.KID,p.spielnummer"),
                          k);
    while (q.next()) {
        HallMatch m;
        m.kid = q.value(0).toInt();
        const std::optional<ClassKind> kind = classKindOf(q.value(2));
        m.klasse = classCaption(q.value(1).toString(), kind);
        m.spielnummer = q.value(3).toInt();
        m.sid1 = intOr(q.value(4), -1);
        m.sid2 = intOr(q.value(5), -1);
        addTableOnce(m.tische, q.value(6).toString());
        addOnce(m.schiris, q.value(7).toString());
        if (kind != ClassKind::Team) {
            // A singles entrant is the player; a pair's entrant is one of its two.
            addOnce(m.spieler, m.sid1);
            addOnce(m.spieler, m.sid2);
        }
        index.insert({m.kid, m.spielnummer}, matches.size());
        matches << m;
    }
    if (matches.isEmpty())
        return matches;
    const auto held = [&](const QSqlQuery& row) -> HallMatch* {
        const auto at = index.constFind({row.value(0).toInt(), row.value(1).toInt()});
        return at == index.constEnd() ? nullptr : &matches[*at];
    };
    // The games of team matches carry their tables and umpires.
    QSqlQuery games = execute(db,
                              s("SELECT t.KID,t.spielnummer,t.an_platte,t.geplanter_tisch,t.schiri FROM Teamspiele t "
                                "INNER JOIN Spielplan p ON p.KID=t.KID AND p.spielnummer=t.spielnummer ") +
                                  s(kHeld) + s(" ORDER BY t.KID,t.spielnummer,t.nummer"),
                              k);
    while (games.next()) {
        if (HallMatch* m = held(games)) {
            const QString platte = games.value(2).toString().trimmed();
            addTableOnce(m->tische, platte.isEmpty() ? games.value(3).toString() : platte);
            addOnce(m->schiris, games.value(4).toString());
        }
    }
    // The partners of the pairs.
    QSqlQuery pairs = execute(db,
                              s("SELECT p.KID,p.spielnummer,d.partner_SID FROM Spielplan p "
                                "INNER JOIN Doppelpartner d ON d.KID=p.KID AND (d.SID=p.SID1 OR d.SID=p.SID2) ") +
                                  s(kHeld) + s(" AND k.system IN (1,2)"),
                              k);
    while (pairs.next()) {
        if (HallMatch* m = held(pairs))
            addOnce(m->spieler, intOr(pairs.value(2), -1));
    }
    // The players and reserves of the teams.
    QSqlQuery teams = execute(db,
                              s("SELECT p.KID,p.spielnummer,m.s1,m.s2,m.s3,m.s4,m.r1,m.r2 FROM Spielplan p "
                                "INNER JOIN Teams m ON m.KID=p.KID AND (m.MID=p.SID1 OR m.MID=p.SID2) ") +
                                  s(kHeld) + s(" AND k.system=3"),
                              k);
    while (teams.next()) {
        if (HallMatch* m = held(teams)) {
            for (int c = 2; c < 8; ++c)
                addOnce(m->spieler, intOr(teams.value(c), -1));
        }
    }
    return matches;
}

QList<int> EntrantPlayers::of(int entrant) const
{
    const auto found = members.constFind(entrant);
    if (found != members.constEnd())
        return *found;
    if (teams || entrant <= 0)
        return {};
    return {entrant};
}

EntrantPlayers readEntrantPlayers(const QSqlDatabase& db, int kid)
{
    EntrantPlayers players;
    const std::optional<ClassKind> kind =
        classKindOf(scalar(db, s("SELECT system FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}}));
    if (kind == ClassKind::Doppel || kind == ClassKind::Mixed) {
        QSqlQuery q = execute(db, s("SELECT SID,partner_SID FROM Doppelpartner WHERE KID=:k ORDER BY SID"),
                              {{s("k"), kid}});
        while (q.next()) {
            QList<int>& pair = players.members[q.value(0).toInt()];
            addOnce(pair, q.value(0).toInt());
            addOnce(pair, intOr(q.value(1), -1));
        }
    } else if (kind == ClassKind::Team) {
        players.teams = true;
        QSqlQuery q = execute(db, s("SELECT MID,s1,s2,s3,s4,r1,r2 FROM Teams WHERE KID=:k ORDER BY MID"),
                              {{s("k"), kid}});
        while (q.next()) {
            QList<int>& team = players.members[q.value(0).toInt()];
            for (int c = 1; c < 7; ++c)
                addOnce(team, intOr(q.value(c), -1));
        }
    }
    return players;
}

QList<PlayerElsewhere> playersElsewhere(const QSqlDatabase& db, int kid, int spielnummer)
{
    QSqlQuery own = execute(db, s("SELECT SID1,SID2,spieler1,spieler2 FROM Spielplan WHERE KID=:k AND spielnummer=:n"),
                            {{s("k"), kid}, {s("n"), spielnummer}});
    if (!own.next())
        return {};
    const int sides[2] = {intOr(own.value(0), -1), intOr(own.value(1), -1)};
    const QString texts[2] = {own.value(2).toString(), own.value(3).toString()};
    const EntrantPlayers players = readEntrantPlayers(db, kid);
    QList<int> mine;
    for (const int side : sides) {
        for (const int sid : players.of(side))
            addOnce(mine, sid);
    }
    QList<PlayerElsewhere> found;
    if (mine.isEmpty())
        return found;
    for (const HallMatch& m : readHallMatches(db, kid)) {
        if (m.kid == kid)
            continue;
        for (const int sid : mine) {
            if (!m.spieler.contains(sid))
                continue;
            const bool listed = std::any_of(found.begin(), found.end(),
                                            [&](const PlayerElsewhere& p) { return p.sid == sid; });
            if (listed)
                continue;
            PlayerElsewhere p{sid, {}, m.klasse, m.spielnummer, m.tische.join(s(", "))};
            QSqlQuery name =
                execute(db, s("SELECT nachname,vorname FROM Spielerdaten WHERE SID=:s"), {{s("s"), sid}});
            if (name.next()) {
                p.name = name.value(0).toString();
                if (!name.value(1).toString().isEmpty())
                    p.name += s(", ") + name.value(1).toString();
            } else {
                p.name = sid == sides[0] ? texts[0] : sid == sides[1] ? texts[1] : QString::number(sid);
            }
            found << p;
        }
    }
    return found;
}

QString playersElsewhereText(const QList<PlayerElsewhere>& players)
{
    QStringList lines;
    for (const PlayerElsewhere& p : players)
        lines << QStringLiteral("%1 spielt gerade in Klasse %2 an Tisch %3.").arg(p.name, p.klasse, p.platte);
    return lines.join(QLatin1Char('\r'));
}

QString playersElsewhereQuestion(const QList<PlayerElsewhere>& players)
{
    return playersElsewhereText(players) + QStringLiteral("\rSoll das Spiel trotzdem aufgerufen werden?");
}

QString otherClassNote(const HallMatch& other, int kid)
{
    if (other.kid == kid)
        return {};
    return QStringLiteral(" Das Spiel gehört zur Klasse %1.").arg(other.klasse);
}

void lockHall(const QSqlDatabase& db, int kid)
{
    if (!Transaction::active(db))
        throw AppError(QStringLiteral("Sperre der Tische und Schiedsrichter außerhalb einer Transaktion"));
    if (backendOf(db) != Backend::PostgreSQL)
        return;
    const QVariant tid = scalar(db, s("SELECT TID FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}});
    execute(db, s("SELECT pg_advisory_xact_lock(:space, :tid)"),
            {{s("space"), kHallLockSpace}, {s("tid"), tid.isNull() ? 0 : tid.toInt()}});
}

} // namespace bw
