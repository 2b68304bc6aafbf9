/*
 * Looks up what the called and running matches of one tournament hold (tables, umpires, players)
 * and checks a new claim against them. Every comparison of tables and people goes through
 * hallName, sameName and nameIn, so two spellings that fold to one text are one table or one
 * person. readHallMatches builds the held matches with up to four queries that share the kHeld
 * condition, and readEntrantPlayers maps a class's entrants to players. hallConflicts combines
 * both with the claim into a HallConflicts, which lines() and the playersElsewhere texts turn into
 * messages. lockHall and refuseUmpireRename need an open transaction, and refuseUmpireRename takes
 * the hall lock before it reads.
 */
#include "data/hallrecords.h"

#include "data/classkind.h"
#include "data/classrecords.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"

#include <QPair>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <optional>

namespace bw {

namespace {

// Third half-word space of the advisory locks ("BH": Brackwell, hall).
constexpr int kHallLockSpace = 0x4248;

// The called and running matches of the tournament of class :k, found by
// the index of such matches (schema.cpp), whose condition this repeats.
const char* const kHeld = "INNER JOIN Turnierklassen k ON k.KID=p.KID "
                          "WHERE k.TID=(SELECT TID FROM Turnierklassen WHERE KID=:k) "
                          "AND p.beendet=0 AND (p.in_planung<>0 OR p.begonnen<>0)";

// Null columns become `fallback`; callers pass -1, which addOnce then drops because it is not
// positive.
int intOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

void addNameOnce(QStringList& list, const QString& text)
{
    // Blank texts are never added. A name already present under another spelling keeps the first
    // spelling, so "T1" followed by " t1 " leaves only "T1".
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && nameIn(list, trimmed).isEmpty())
        list << trimmed;
}

void addOnce(QList<int>& list, int id)
{
    // Ids of zero or less are skipped, so an empty side or an empty team slot (read as -1) never
    // counts as a player.
    if (id > 0 && !list.contains(id))
        list << id;
}

// " an Tisch 1, Tisch T2" for the tables of a person's other match; nothing
// for a match without a table.
QString atTables(const QString& tische)
{
    // Splits on ", " because note() joins a match's tables with that separator. For example "1,
    // T2" gives " an Tisch 1, Tisch T2".
    QStringList texts;
    for (const QString& platte : tische.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        texts << tableText(platte);
    return texts.isEmpty() ? QString() : QStringLiteral(" an ") + texts.join(QStringLiteral(", "));
}

QString personLine(const PlayerElsewhere& p)
{
    // The last placeholder takes atTables, which is empty when the other match holds no table.
    const QString busy = p.schiri ? QStringLiteral("%1 ist gerade Schiedsrichter in Klasse %2%3.")
                                  : QStringLiteral("%1 spielt gerade in Klasse %2%3.");
    return busy.arg(p.name, p.klasse, atTables(p.platte));
}

QString classNote(int otherKid, const QString& klasse, int kid)
{
    // Messages about the same class leave the class out; heldText passes kid 0 from lines(), so
    // those always name it.
    if (otherKid == kid)
        return {};
    return QStringLiteral(" Das Spiel gehört zur Klasse %1.").arg(klasse);
}

} // namespace

QString hallName(const QString& name)
{
    // Pools and the hall compare hundreds of entries at each result, most of
    // them entrant numbers, table names ("T12") and names in the form
    // already: a text of visible ASCII characters without a comma at its end
    // is its own key, in small letters, without being cut and joined.
    bool capitals = false;
    // The fast path takes names of visible ASCII with no blank anywhere and no trailing comma. For
    // these, lowercasing gives the same text as splitting, simplifying and case folding, because
    // ASCII folds like lowercase. An empty name passes this test and comes back empty.
    const bool plain = !name.endsWith(QLatin1Char(',')) && std::all_of(name.begin(), name.end(), [&](QChar c) {
        const char16_t u = c.unicode();
        capitals = capitals || (u >= u'A' && u <= u'Z');
        return u > u' ' && u < 0x7f;
    });
    // Returns the same string when there is nothing to lower, so "t12" costs no new string.
    if (plain)
        return capitals ? name.toLower() : name;
    // Example: "Huber, " splits into "Huber" and "", the empty last piece is dropped, and the
    // result is "huber". "Huber,  Hans" gives "huber,hans", the same as the fast path gives for
    // "Huber,Hans".
    QStringList pieces = name.split(QLatin1Char(','));
    for (QString& piece : pieces)
        piece = piece.simplified();
    while (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces.join(QLatin1Char(',')).toCaseFolded();
}

bool sameName(const QString& a, const QString& b)
{
    // Two blank names are never the same, so an empty umpire field matches no empty player name.
    const QString first = hallName(a);
    return !first.isEmpty() && first == hallName(b);
}

QString nameIn(const QStringList& list, const QString& name)
{
    // Each entry is folded again on every call; the search is linear in the list.
    const QString wanted = hallName(name);
    if (wanted.isEmpty())
        return {};
    for (const QString& entry : list) {
        if (hallName(entry) == wanted)
            return entry;
    }
    return {};
}

QString tableText(const QString& platte)
{
    const QString name = platte.trimmed();
    static const QString word = QStringLiteral("Tisch");
    // Matching the word ignores case, so "tisch 4" is shown as stored rather than becoming "Tisch
    // tisch 4".
    if (name.startsWith(word, Qt::CaseInsensitive))
        return name;
    return word + QLatin1Char(' ') + name;
}

QString personName(const QString& nachname, const QString& vorname)
{
    return vorname.isEmpty() ? nachname : nachname + QStringLiteral(", ") + vorname;
}

QString HallMatch::heldTable(const QString& platte) const
{
    return nameIn(tische, platte);
}

QString HallMatch::heldUmpire(const QString& person) const
{
    return nameIn(schiris, person);
}

Statement hallMatchesRead(int kid)
{
    // The column order here is what readHallMatches(db, kid, q) reads by index: 0 KID, 1 caption,
    // 2 system, 3 number, 4–5 sides, 6 table, 7 umpire, 8–9 plan names.
    return {s("SELECT p.KID,k.kbezeichnung,k.system,p.spielnummer,p.SID1,p.SID2,p.an_platte,p.schiri,"
              "p.spieler1,p.spieler2 FROM Spielplan p ") +
                s(kHeld) + s(" ORDER BY p.KID,p.spielnummer"),
            {{s("k"), kid}}};
}

QList<HallMatch> readHallMatches(const QSqlDatabase& db, int kid)
{
    const Statement read = hallMatchesRead(kid);
    QSqlQuery q = execute(db, read.sql, read.params);
    return readHallMatches(db, kid, q);
}

// `q` must come from hallMatchesRead with the same `kid`. The games, pairs and teams reads repeat
// kHeld with `kid` and attach their rows to the matches read here.
QList<HallMatch> readHallMatches(const QSqlDatabase& db, int kid, QSqlQuery& q)
{
    const SqlParams k{{s("k"), kid}};
    QList<HallMatch> matches;
    // Maps (KID, match number) to a position in `matches`. Nothing is appended after the main
    // loop, so the pointers held() returns stay valid.
    QHash<QPair<int, int>, qsizetype> index;
    while (q.next()) {
        HallMatch m;
        m.kid = q.value(0).toInt();
        // An unreadable system gives no kind and is treated like a singles class below.
        const std::optional<ClassKind> kind = classKindOf(q.value(2));
        m.klasse = classCaption(q.value(1).toString(), kind);
        m.spielnummer = q.value(3).toInt();
        m.sid1 = intOr(q.value(4), -1);
        m.sid2 = intOr(q.value(5), -1);
        // A match table or umpire that is blank is not recorded.
        addNameOnce(m.tische, q.value(6).toString());
        addNameOnce(m.schiris, q.value(7).toString());
        // In a team class the sides are teams, so no names or ids of players are taken from the
        // plan here; the teams query adds them.
        if (kind != ClassKind::Team) {
            m.spieler1 = q.value(8).toString();
            m.spieler2 = q.value(9).toString();
            // A singles entrant is the player; a pair's entrant is one of its two.
            addOnce(m.spieler, m.sid1);
            addOnce(m.spieler, m.sid2);
        }
        index.insert({m.kid, m.spielnummer}, matches.size());
        matches << m;
    }
    // With no held match, the three further queries are skipped.
    if (matches.isEmpty())
        return matches;
    // Rows whose match is not among those read above return nullptr and are ignored.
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
    // Games come in the order of their number, so addNameOnce keeps the spelling of the first game
    // that names a table or umpire.
    while (games.next()) {
        if (HallMatch* m = held(games)) {
            const QString platte = games.value(2).toString().trimmed();
            // A game without an actual table falls back to its planned table.
            addNameOnce(m->tische, platte.isEmpty() ? games.value(3).toString() : platte);
            addNameOnce(m->schiris, games.value(4).toString());
        }
    }
    // The partners of the pairs.
    QSqlQuery pairs = execute(db,
                              s("SELECT p.KID,p.spielnummer,d.partner_SID FROM Spielplan p "
                                "INNER JOIN Doppelpartner d ON d.KID=p.KID AND (d.SID=p.SID1 OR d.SID=p.SID2) ") +
                                  s(kHeld) + s(" AND k.system IN (1,2)"),
                              k);
    // A missing partner comes back as -1 and is dropped by addOnce.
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
            // Columns 2 to 7 are s1..s4, r1 and r2 of the team on either side.
            for (int c = 2; c < 8; ++c)
                addOnce(m->spieler, intOr(teams.value(c), -1));
        }
    }
    return matches;
}

QHash<int, QString> readPlayerNames(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db,
                          s("SELECT SID,nachname,vorname FROM Spielerdaten "
                            "WHERE TID=(SELECT TID FROM Turnierklassen WHERE KID=:k)"),
                          {{s("k"), kid}});
    QHash<int, QString> names;
    while (q.next())
        names.insert(q.value(0).toInt(), personName(q.value(1).toString(), q.value(2).toString()));
    return names;
}

namespace {

// The referees of the tournament of class `kid` by name (personName).
QStringList readRefereeNames(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db,
                          s("SELECT snname,svname FROM Schiri WHERE TID=(SELECT TID FROM Turnierklassen WHERE KID=:k)"),
                          {{s("k"), kid}});
    QStringList names;
    // Referees are named in the same form as players so that nameIn can compare the two lists.
    while (q.next())
        names << personName(q.value(0).toString(), q.value(1).toString());
    return names;
}

} // namespace

QList<int> EntrantPlayers::of(int entrant) const
{
    const auto found = members.constFind(entrant);
    if (found != members.constEnd())
        return *found;
    // A team, or a side of zero or less, has no players of its own. Anyone else outside `members`
    // stands for himself, including a pair entrant with no Doppelpartner row.
    if (teams || entrant <= 0)
        return {};
    return {entrant};
}

EntrantPlayers readEntrantPlayers(const QSqlDatabase& db, int kid)
{
    EntrantPlayers players;
    const std::optional<ClassKind> kind =
        classKindOf(scalar(db, s("SELECT system FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}}));
    // Singles classes, and classes whose system cannot be read, leave `members` empty, so of()
    // returns each entrant as its own player.
    if (kind == ClassKind::Doppel || kind == ClassKind::Mixed) {
        QSqlQuery q = execute(db, s("SELECT SID,partner_SID FROM Doppelpartner WHERE KID=:k ORDER BY SID"),
                              {{s("k"), kid}});
        while (q.next()) {
            // The entry is created on first use and also lists the entrant's own SID, so of()
            // returns both players of the pair.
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
            // Columns 1 to 6 are s1..s4, r1 and r2; empty slots are skipped.
            for (int c = 1; c < 7; ++c)
                addOnce(team, intOr(q.value(c), -1));
        }
    }
    return players;
}

QString heldText(const HeldElsewhere& held, int kid)
{
    // An umpire is named as the other match holds him, and a table goes through tableText.
    const QString text = held.schiri ? QStringLiteral("Der Schiedsrichter %1 ist inzwischen in Spiel %2 eingesetzt.")
                                           .arg(held.name)
                                           .arg(held.spielnummer)
                                     : QStringLiteral("%1 ist inzwischen mit Spiel %2 belegt.")
                                           .arg(tableText(held.name))
                                           .arg(held.spielnummer);
    return text + classNote(held.kid, held.klasse, kid);
}

QStringList HallConflicts::lines() const
{
    QStringList all;
    // kid 0 makes classNote name the class of every held entry whose kid is not 0.
    for (const HeldElsewhere& h : held)
        all << heldText(h, 0);
    // Classmates come before persons; each list keeps the order in which hallConflicts found them.
    for (const QList<PlayerElsewhere>* people : {&classmates, &persons}) {
        for (const PlayerElsewhere& p : *people)
            all << personLine(p);
    }
    for (const QString& umpire : umpiresOwnMatch)
        all << QStringLiteral("%1 spielt selbst in diesem Spiel.").arg(umpire);
    for (const QString& umpire : renamed)
        all << renamedUmpireText(umpire);
    return all;
}

QString renamedUmpireText(const QString& schiri, const QString& now)
{
    // Only the umpire's old name is trimmed; `now` is used as given.
    if (now.isEmpty())
        return QStringLiteral("Der Schiedsrichter %1 wurde inzwischen umbenannt.").arg(schiri.trimmed());
    return QStringLiteral("Der Schiedsrichter %1 wurde inzwischen in %2 umbenannt.").arg(schiri.trimmed(), now);
}

HallConflicts hallConflicts(const QSqlDatabase& db, const HallClaim& claim)
{
    HallConflicts found;
    // Reads every held match of the tournament, then drops the claimed match itself. Otherwise a
    // match that is already running, or is being taken back, would conflict with itself.
    QList<HallMatch> others = readHallMatches(db, claim.kid);
    others.removeIf([&](const HallMatch& m) { return m.kid == claim.kid && m.spielnummer == claim.spielnummer; });
    // `mine` collects the players of both sides once each. In a team class that is every player
    // and reserve of both teams.
    const EntrantPlayers entrants = readEntrantPlayers(db, claim.kid);
    QList<int> mine;
    for (const int side : {claim.sid1, claim.sid2}) {
        for (const int sid : entrants.of(side))
            addOnce(mine, sid);
    }
    QStringList tische;
    QStringList schiris;
    // Blank entries of the claim are dropped, and repeated spellings of one table or umpire are
    // reduced to one.
    for (const QString& platte : claim.tische)
        addNameOnce(tische, platte);
    for (const QString& schiri : claim.schiris)
        addNameOnce(schiris, schiri);

    // The players' names are read only when a person is to be named or told
    // by his name; a player without a name is told by none.
    std::optional<QHash<int, QString>> names;
    // `names` is filled on the first call and reused after that. A claim that never needs a name
    // causes no read of the players.
    const auto playerNames = [&]() -> const QHash<int, QString>& {
        if (!names)
            names = readPlayerNames(db, claim.kid);
        return *names;
    };
    const auto personOf = [&](int sid) { return playerNames().value(sid); };
    // A player deleted since the draw is named as the plan names his side
    // in the match he is held by.
    const auto nameOf = [&](int sid, const HallMatch* held = nullptr) {
        const QString name = personOf(sid);
        if (!name.isEmpty())
            return name;
        if (held && sid == held->sid1 && !held->spieler1.isEmpty())
            return held->spieler1;
        if (held && sid == held->sid2 && !held->spieler2.isEmpty())
            return held->spieler2;
        return QString::number(sid);
    };
    // A person is listed once per list and role (sid, schiri), at the first match found; later
    // matches holding him again are not added.
    const auto note = [&](QList<PlayerElsewhere>& into, int sid, const HallMatch& m, bool schiri) {
        const bool listed = std::any_of(into.begin(), into.end(),
                                        [&](const PlayerElsewhere& p) { return p.sid == sid && p.schiri == schiri; });
        if (!listed)
            into << PlayerElsewhere{sid, nameOf(sid, &m), m.klasse, m.spielnummer, m.tische.join(s(", ")), schiri};
    };

    for (const HallMatch& m : std::as_const(others)) {
        // Sides of zero or less are excluded, so two matches with an empty side do not share an
        // entrant.
        const auto entrant = [&](int sid) { return sid > 0 && (sid == claim.sid1 || sid == claim.sid2); };
        if (m.kid == claim.kid && (entrant(m.sid1) || entrant(m.sid2)))
            found.entrantMatches << m.spielnummer;
        // An entry is recorded for each other match holding the table or umpire, so one table held
        // by two matches gives two entries.
        const auto noteHeld = [&](bool schiri, const QString& name) {
            const HeldElsewhere h{schiri, name, m.kid, m.klasse, m.spielnummer};
            if (!name.isEmpty() && !found.held.contains(h))
                found.held << h;
        };
        for (const QString& platte : std::as_const(tische))
            noteHeld(false, m.heldTable(platte));
        for (const QString& schiri : std::as_const(schiris))
            noteHeld(true, m.heldUmpire(schiri));
        for (const int sid : std::as_const(mine)) {
            if (m.spieler.contains(sid))
                note(m.kid == claim.kid ? found.classmates : found.persons, sid, m, false);
            // The test on m.schiris avoids reading names for matches without an umpire. A player
            // without a name gives an empty personOf and is never found as an umpire.
            if (!m.schiris.isEmpty() && !m.heldUmpire(personOf(sid)).isEmpty())
                note(found.persons, sid, m, true);
        }
        for (const QString& schiri : std::as_const(schiris)) {
            // The claim's own players are left out here because the loop above already records
            // them playing in m, perhaps under classmates. Otherwise one person would appear in
            // both lists.
            for (const int sid : m.spieler) {
                if (!mine.contains(sid) && sameName(personOf(sid), schiri))
                    note(found.persons, sid, m, false);
            }
        }
    }
    // An umpire chosen from an old list whom another desk renamed since names
    // nobody now: under the old name the hall would not know him held.
    std::optional<QStringList> people;
    for (const QString& schiri : claim.schirisAusListe) {
        // Blank umpires are skipped, and repeats are caught by their trimmed text. The list of
        // referees and players is read only once, and only if some umpire needs checking.
        if (hallName(schiri).isEmpty() || found.renamed.contains(schiri.trimmed()))
            continue;
        if (!people)
            people = readRefereeNames(db, claim.kid) + playerNames().values();
        // Example: a desk read "Huber, Hans" before another desk renamed him to "Neumann, Hans".
        // The name now matches neither a referee nor a player, so it is reported as renamed.
        if (nameIn(*people, schiri).isEmpty())
            found.renamed << schiri.trimmed();
    }
    // Nobody umpires the singles or doubles he plays in; in a team match a
    // player may umpire a game of the encounter he does not play.
    if (!entrants.teams) {
        for (const QString& schiri : std::as_const(schiris)) {
            for (const int sid : std::as_const(mine)) {
                // sameName needs a non-empty player name, so nameOf returns that name here, and
                // each such umpire is listed once.
                if (sameName(personOf(sid), schiri) && !found.umpiresOwnMatch.contains(nameOf(sid)))
                    found.umpiresOwnMatch << nameOf(sid);
            }
        }
    }
    return found;
}

QList<PlayerElsewhere> playersElsewhere(const QSqlDatabase& db, int kid, int spielnummer, const QStringList& schiris)
{
    QSqlQuery own = execute(db, s("SELECT SID1,SID2 FROM Spielplan WHERE KID=:k AND spielnummer=:n"),
                            {{s("k"), kid}, {s("n"), spielnummer}});
    // A match number the class does not have gives no persons at all.
    if (!own.next())
        return {};
    // The claim has no tables and no list umpires, so only persons are computed meaningfully.
    // Classmates, who play in the same class, are not returned.
    return hallConflicts(db, {kid, spielnummer, intOr(own.value(0), -1), intOr(own.value(1), -1), {}, schiris}).persons;
}

QString playersElsewhereText(const QList<PlayerElsewhere>& players)
{
    QStringList lines;
    for (const PlayerElsewhere& p : players)
        lines << personLine(p);
    // Lines are joined with a carriage return, which the question below also uses before its last
    // sentence.
    return lines.join(QLatin1Char('\r'));
}

QString playersElsewhereQuestion(const QList<PlayerElsewhere>& players)
{
    return playersElsewhereText(players) + QStringLiteral("\rSoll das Spiel trotzdem aufgerufen werden?");
}

namespace {

void lockHallOf(const QSqlDatabase& db, const std::function<int()>& tid)
{
    // Checked before `tid` is called, so the lookup in lockHall never runs outside a transaction.
    if (!Transaction::active(db))
        throw AppError(QStringLiteral("Sperre der Tische und Schiedsrichter außerhalb einer Transaktion"));
    // On other backends no lock is taken here, and `tid` is never called, so lockHall reads no TID
    // there.
    if (backendOf(db) != Backend::PostgreSQL)
        return;
    // The two-key PostgreSQL advisory lock is held until the transaction ends, and every call for
    // the same tournament waits on the same key.
    executeUnread(db, s("SELECT pg_advisory_xact_lock(:space, :tid)"),
                  {{s("space"), kHallLockSpace}, {s("tid"), tid()}});
}

} // namespace

void lockHall(const QSqlDatabase& db, int kid)
{
    lockHallOf(db, [&] {
        const QVariant tid = scalar(db, s("SELECT TID FROM Turnierklassen WHERE KID=:k"), {{s("k"), kid}});
        // A class that no longer exists locks key 0, so all such calls share one lock.
        return tid.isNull() ? 0 : tid.toInt();
    });
}

void refuseUmpireRename(const QSqlDatabase& db, int tid, const QString& before, const QString& after)
{
    // A blank old name, or a new spelling of the same name, returns before any lock or read.
    if (hallName(before).isEmpty() || sameName(before, after))
        return;
    // The lock comes before the read, so no desk can call this umpire between the check and the
    // commit of the rename.
    lockHallOf(db, [&] { return tid; });
    // The hall is read over the tournament of any of its classes.
    const QVariant kid = scalar(db, s("SELECT MIN(KID) FROM Turnierklassen WHERE TID=:t"), {{s("t"), tid}});
    // A tournament without classes has no held matches and nothing to refuse.
    if (kid.isNull())
        return;
    // The first held match that names him as umpire stops the rename; he is named in the message
    // as the caller spelled him.
    for (const HallMatch& m : readHallMatches(db, kid.toInt())) {
        if (!m.heldUmpire(before).isEmpty())
            throw AppError(QStringLiteral("%1 ist Schiedsrichter in Spiel %2 der Klasse %3 und kann erst umbenannt "
                                          "werden, wenn das Spiel beendet ist.")
                               .arg(before.trimmed(), QString::number(m.spielnummer), m.klasse));
    }
}

} // namespace bw
