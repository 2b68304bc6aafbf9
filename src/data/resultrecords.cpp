/*
 * Builds and runs the SQL that records a match result. It reads the match row together with a
 * count of the rows waiting for its winner and loser. It writes the finished state, guarded on the
 * state the row was in before. It then writes the winner and loser into rows whose side still
 * carries their placeholder text. On PostgreSQL the reads go in one batch through executeReads,
 * and the writes either go together to executeAll or are joined into one WITH statement; on SQLite
 * each write runs alone, and a failed guard stops the chain. resultWrite and slotsWrite only build
 * text and parameters, so one Statement serves every path.
 */
#include "data/resultrecords.h"

#include "data/dbvalue.h"
#include "data/matchrecords.h"
#include "data/schema.h"
#include "data/serverdriver.h"
#include "data/sql.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace bw {

namespace {

// An empty set score becomes a Null typed as Int, so the bound parameter writes SQL NULL into the
// satz column; a present score binds as its integer.
QVariant setValue(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

// The text of a write made at every result, made the first time and kept:
// `make` makes it, `key` tells it from the others.
const QString& madeOnce(const QString& key, const std::function<QString()>& make)
{
    // Each thread keeps its own map, so no locking is needed and make runs at most once per key
    // and thread. The key must capture everything the text depends on: callers use the table and
    // id column, or the full result text, never the bound values.
    thread_local QHash<QString, QString> texts;
    auto found = texts.find(key);
    if (found == texts.end())
        found = texts.insert(key, make());
    return *found;
}

// The write of fillSlots(): it hands back for each slot filled whether a bye
// stands on a side.
Statement slotsWrite(const char* table, const char* idColumn, int kid, const WaitingSlotEntrant& a,
                     const WaitingSlotEntrant& b)
{
    SqlParams params{{s("kid"), kid}, {s("bye"), Freilos}};
    for (const char* side : {"1", "2"}) {
        for (const auto& [key, entrant] : {std::pair{"a", &a}, std::pair{"b", &b}}) {
            // p joins the entrant key and the side, for example "b2", giving tib2, tnb2, twb2,
            // idb2 and nameb2. That makes twenty keys for the pair, plus kid and bye. The keys and
            // sides here must match those the text below is built from, or a name in the SQL goes
            // unbound.
            const QString p = QLatin1String(key) + QLatin1String(side);
            params.insert(s("ti") + p, entrant->placeholder);
            params.insert(s("tn") + p, entrant->placeholder);
            params.insert(s("tw") + p, entrant->placeholder);
            params.insert(s("id") + p, entrant->id);
            params.insert(s("name") + p, entrant->name);
        }
    }
    // Every expression reads the row as it was; each placeholder takes its
    // own parameters. Only a slot that still waits: a team of its own may bear
    // the text of a placeholder.
    const QString& text = madeOnce(s(table) + u'.' + s(idColumn), [&] {
        QStringList sets;
        QStringList waits;
        for (const QString& side : {s("1"), s("2")}) {
            const QString id = s(idColumn) + side;
            const QString name = s("spieler") + side;
            // A side waits when its id column is Null or -1; COALESCE folds both cases into one
            // test.
            const QString waiting = s("COALESCE(") + id + s(",-1)=-1");
            // For Spielplan side 1 the finished CASE reads: CASE WHEN NOT COALESCE(SID1,-1)=-1
            // THEN SID1 WHEN spieler1=:tia1 THEN :ida1 WHEN spieler1=:tib1 THEN :idb1 ELSE SID1
            // END. A side that does not wait keeps its value first, then a's placeholder is tried,
            // then b's.
            QString idCase = s("CASE WHEN NOT ") + waiting + s(" THEN ") + id;
            QString nameCase = s("CASE WHEN NOT ") + waiting + s(" THEN ") + name;
            QStringList texts;
            for (const QString& key : {s("a"), s("b")}) {
                const QString p = key + side;
                idCase += s(" WHEN ") + name + s("=:ti") + p + s(" THEN :id") + p;
                nameCase += s(" WHEN ") + name + s("=:tn") + p + s(" THEN :name") + p;
                texts << s(":tw") + p;
            }
            sets << id + s("=") + idCase + s(" ELSE ") + id + s(" END");
            sets << name + s("=") + nameCase + s(" ELSE ") + name + s(" END");
            // The WHERE limits the update to rows of the class with at least one waiting side
            // whose text is one of the two placeholders. Other rows are neither changed nor
            // returned.
            waits << s("(") + name + s(" IN (") + texts.join(u',') + s(") AND ") + waiting + s(")");
        }
        // RETURNING yields one row per updated row. It is 1 when, after the write, either id
        // column holds the bye (Freilos), and 0 otherwise.
        return s("UPDATE ") + s(table) + s(" SET ") + sets.join(u',') + s(" WHERE KID=:kid AND (") +
               waits.join(s(" OR ")) + s(") RETURNING CASE WHEN ") + s(idColumn) + s("1=:bye OR ") + s(idColumn) +
               s("2=:bye THEN 1 ELSE 0 END");
    });
    return {text, params};
}

FilledSlots fillSlots(const QSqlDatabase& db, const char* table, const char* idColumn, int kid,
                      const WaitingSlotEntrant& a, const WaitingSlotEntrant& b)
{
    const Statement write = slotsWrite(table, idColumn, kid, a, b);
    QSqlQuery q = execute(db, write.sql, write.params);
    FilledSlots filled;
    // Each returned row is one updated match row. For example, two rows with flags 1 and 0 give
    // rows 2 and besideBye 1.
    while (q.next()) {
        ++filled.rows;
        filled.besideBye += q.value(0).toInt();
    }
    return filled;
}

Statement resultWrite(int kid, int spielnummer, const MatchResultRow& row, ResultOver over, int sid1, int sid2)
{
    // The guard names the state the row must be in. Running needs beendet=0 and begonnen=1,
    // Finished any nonzero beendet, and TakenBack, the remaining case, beendet=0 with begonnen
    // left free. A row in another state matches nothing.
    const QString guard = over == ResultOver::Running    ? s("beendet=0 AND begonnen=1")
                          : over == ResultOver::Finished ? s("beendet<>0")
                                                         : s("beendet=0");
    SqlParams params{{s("se"), row.spielende},
                     {s("erg"), row.ergebnis},
                     {s("ssid"), row.siegerSID},
                     {s("vsid"), row.verliererSID},
                     {s("kid"), kid},
                     {s("snr"), spielnummer},
                     {s("sid1"), sid1},
                     {s("sid2"), sid2}};
    for (int i = 0; i < 9; ++i)
        params.insert(s("s") + QString::number(i + 1), setValue(row.saetze[size_t(i)]));
    // The WHERE also requires both stored sides to equal sid1 and sid2, and both to be above 0. A
    // row whose side changed or was reset since it was read is therefore left untouched.
    return {s("UPDATE Spielplan SET spielende=:se,beendet=1,begonnen=0,satz1=:s1,satz2=:s2,satz3=:s3,"
              "satz4=:s4,satz5=:s5,satz6=:s6,satz7=:s7,satz8=:s8,satz9=:s9,ergebnis=:erg,"
              "siegerSID=:ssid,verliererSID=:vsid "
              "WHERE KID=:kid AND spielnummer=:snr AND SID1=:sid1 AND SID2=:sid2 AND SID1>0 AND SID2>0 "
              "AND ") +
                guard,
            params};
}

} // namespace

namespace {

// The match row and, in the same row, the slots fillWaitingSlots() would fill
// for its winner and loser and of them those beside a bye: the fill leaves a
// bye where it was and writes an entrant, never a bye, into a slot that waits.
Statement matchToRecordRead(int kid, int spielnummer)
{
    // w is a single aggregate row, so the cross join yields exactly the match row, or nothing when
    // the match does not exist. w counts rows, not sides: a row with both sides waiting counts
    // once. For a match outside any group the plattensystem subquery gives Null, which is read
    // below as 0.
    return {s("SELECT manuell,spieler1,spieler2,SID1,SID2,an_platte,schiri,phase,gruppe,beendet,"
              "begonnen,in_planung,(SELECT MAX(g.plattensystem) FROM Gruppen g "
              "WHERE g.KID=Spielplan.KID AND g.GID=Spielplan.gruppe),"
              "CASE WHEN beendet=0 AND begonnen=1 THEN 1 ELSE 0 END,w.slots,w.besidebye "
              "FROM Spielplan,(SELECT COUNT(*) AS slots,COUNT(*) FILTER (WHERE o.SID1=:bye OR o.SID2=:bye) "
              "AS besidebye FROM Spielplan o WHERE o.KID=:kid AND "
              "((o.spieler1 IN (:w,:l) AND COALESCE(o.SID1,-1)=-1) OR "
              "(o.spieler2 IN (:w,:l) AND COALESCE(o.SID2,-1)=-1))) AS w "
              "WHERE KID=:kid AND spielnummer=:snr"),
            {{s("kid"), kid},
             {s("snr"), spielnummer},
             {s("bye"), Freilos},
             {s("w"), winnerPlaceholder(spielnummer)},
             {s("l"), loserPlaceholder(spielnummer)}}};
}

MatchToRecordRead matchToRecordOf(QSqlQuery q, int spielnummer)
{
    // With no match row, the result is a default MatchToRecordRead.
    if (!q.next())
        return {};
    // A Null column takes the given default; for example, a Null SID1 or gruppe becomes -1. The
    // column indexes follow the SELECT list of matchToRecordRead and must change with it.
    const auto intOr = [&q](int column, int null) { return q.value(column).isNull() ? null : q.value(column).toInt(); };
    MatchToRecord m;
    m.spielnummer = spielnummer;
    m.manuell = intOr(0, 0) != 0;
    m.spieler1 = q.value(1).toString();
    m.spieler2 = q.value(2).toString();
    m.sid1 = intOr(3, -1);
    m.sid2 = intOr(4, -1);
    m.anPlatte = q.value(5).toString();
    m.schiri = q.value(6).toString();
    m.phase = intOr(7, 0);
    m.gruppe = intOr(8, -1);
    m.beendet = intOr(9, 0) != 0;
    m.begonnen = intOr(10, 0) != 0;
    m.inPlanung = intOr(11, 0) != 0;
    m.plattensystem = intOr(12, 0);
    m.running = intOr(13, 0) != 0;
    // Columns 14 and 15 are w.slots and w.besidebye.
    return {m, WaitingSlots{intOr(14, 0), intOr(15, 0)}};
}

} // namespace

MatchToRecordRead readMatchToRecord(const QSqlDatabase& db, int kid, int spielnummer)
{
    // Read at every result: on a server prepared once (executeReads).
    return matchToRecordOf(std::move(executeReads(db, {matchToRecordRead(kid, spielnummer)}).front()), spielnummer);
}

namespace {

// The matches that wait for places of group :g (FedMatch), by number.
QList<FedMatch> fedMatchesOf(QSqlQuery q)
{
    QList<FedMatch> fed;
    // Column layout: 0 spielnummer, 1 phase, 2 group flag, 3 open flag, 4 closed flag. Then each
    // side has parentGID, parentpos and SID, at 5 to 7 for side 0 and 8 to 10 for side 1.
    const IntColumns number(q);
    while (q.next()) {
        FedMatch m;
        m.spielnummer = number(0, 0);
        m.phase = number(1, 0);
        m.groupMatch = number(2, 0) != 0;
        m.open = number(3, 0) != 0;
        m.closed = number(4, 0) != 0;
        for (int side = 0; side < 2; ++side) {
            m.parentGID[size_t(side)] = number(5 + 3 * side, -1);
            m.parentpos[size_t(side)] = number(6 + 3 * side, -1);
            // A Null SID leaves that side's m.sid as FedMatch holds it.
            if (!q.isNull(7 + 3 * side))
                m.sid[size_t(side)] = number(7 + 3 * side, -1);
        }
        fed.append(m);
    }
    return fed;
}

} // namespace

GroupMatchToRecord readGroupMatchToRecord(const QSqlDatabase& db, int kid, int spielnummer, int gid,
                                          std::optional<bool> endsGroup)
{
    // Indexes of the reads: 0 is the match, 1 and 2 are the two reads of groupToRankReads (the
    // code below takes exactly two), and the optional reads follow.
    QList<Statement> reads = QList<Statement>{matchToRecordRead(kid, spielnummer)} + groupToRankReads(kid, gid);
    const bool server = backendOf(db) == Backend::PostgreSQL;
    // The other groups of the match's phase, which the recording leaves as
    // they are: while one of them plays on, no end of this group ends the
    // phase, and the phase need not be read again after the writes.
    const bool phaseRead = server && endsGroup.value_or(true);
    if (phaseRead) {
        reads.append({s("SELECT EXISTS (SELECT 1 FROM Spielplan o WHERE o.KID=:k AND o.gruppe>=0 AND "
                        "o.gruppe<>:g AND o.beendet=0 AND o.spieler1<>'' AND o.spieler2<>'' AND "
                        "o.phase=(SELECT phase FROM Spielplan WHERE KID=:k AND spielnummer=:n))"),
                      {{s("k"), kid}, {s("g"), gid}, {s("n"), spielnummer}}});
    }
    // The matches the group's places feed: sending them on then asks the
    // server nothing before the COMMIT.
    const bool fedRead = server && endsGroup.value_or(false);
    if (fedRead) {
        reads.append({s("SELECT spielnummer,phase,CASE WHEN gruppe>=0 THEN 1 ELSE 0 END,"
                        "CASE WHEN in_planung=0 AND begonnen=0 AND beendet=0 THEN 1 ELSE 0 END,"
                        "CASE WHEN NOT (in_planung=0 AND begonnen=0 AND beendet=0) THEN 1 ELSE 0 END,"
                        "parentGID1,parentpos1,SID1,parentGID2,parentpos2,SID2 FROM Spielplan "
                        "WHERE KID=:k AND (parentGID1=:g OR parentGID2=:g) ORDER BY spielnummer"),
                      {{s("k"), kid}, {s("g"), gid}}});
    }
    std::vector<QSqlQuery> read = executeReads(db, reads);
    GroupMatchToRecord out;
    // Assigning through the base reference fills only the MatchToRecordRead part of out.
    static_cast<MatchToRecordRead&>(out) = matchToRecordOf(std::move(read[0]), spielnummer);
    out.group = groupToRankOf(std::move(read[1]), std::move(read[2]));
    if (phaseRead)
        out.group.otherGroupsPlaying = read[3].next() && read[3].value(0).toBool();
    if (fedRead) {
        // The fed read is always the last one appended, hence back().
        QList<FedMatch> fed = fedMatchesOf(std::move(read.back()));
        // The recording's own writes must leave the matches read as they are.
        if (std::none_of(fed.begin(), fed.end(), [&](const FedMatch& m) { return m.spielnummer == spielnummer; }))
            out.group.fed = std::move(fed);
    }
    return out;
}

int readPlattensystem(const QSqlDatabase& db, int kid, int gid)
{
    // A match outside the groups has no table system of its own.
    if (gid < 0)
        return 0;
    // Every place row of a group carries the group's table system.
    const QVariant v = scalar(db, s("SELECT MAX(plattensystem) FROM Gruppen WHERE KID=:kid AND GID=:gid"),
                              {{s("kid"), kid}, {s("gid"), gid}});
    return v.isNull() ? 0 : v.toInt();
}

bool storeMatchResult(const QSqlDatabase& db, int kid, int spielnummer, const MatchResultRow& row, ResultOver over,
                      int sid1, int sid2)
{
    const Statement write = resultWrite(kid, spielnummer, row, over, sid1, sid2);
    // True only when the guarded UPDATE changed a row. A row not in state over, or with other
    // sides, gives false.
    return execute(db, write.sql, write.params).numRowsAffected() > 0;
}

bool storeReadMatchResult(const QSqlDatabase& db, int kid, int spielnummer, const MatchResultRow& row, ResultOver over,
                          int sid1, int sid2, const WaitingSlots& waiting, const WaitingSlotEntrant& winner,
                          const WaitingSlotEntrant& loser)
{
    // On SQLite each write runs at once. Slots are filled only after the result row was written,
    // and only when the read found waiting rows.
    if (backendOf(db) != Backend::PostgreSQL) {
        if (!storeMatchResult(db, kid, spielnummer, row, over, sid1, sid2))
            return false;
        if (waiting.count > 0)
            fillWaitingSlots(db, kid, winner, loser);
        return true;
    }
    // Here true is returned without knowing whether the guard found its row; failingWithoutRow
    // carries that check to the transaction.
    QList<Statement> writes{failingWithoutRow(resultWrite(kid, spielnummer, row, over, sid1, sid2))};
    // There is no check between the two writes here: the slot write is added on waiting.count
    // alone.
    if (waiting.count > 0)
        writes.append(slotsWrite("Spielplan", "SID", kid, winner, loser));
    executeAll(db, writes);
    return true;
}

bool withStoredResult(QList<GroupMatch>& matches, int spielnummer, const MatchResultRow& row,
                      const QStringList& placeholders)
{
    // A match whose side still bears one of the placeholders may have been rewritten by the slot
    // fill. In that case the list is left as it is and false is returned.
    const auto waits = [&](const GroupMatch& m) {
        return placeholders.contains(m.spieler1) || placeholders.contains(m.spieler2);
    };
    if (std::any_of(matches.begin(), matches.end(), waits))
        return false;
    // Every entry with that spielnummer is updated. If none has it, the list stays unchanged and
    // the result is still true.
    for (GroupMatch& m : matches) {
        if (m.spielnummer != spielnummer)
            continue;
        m.beendet = true;
        m.saetze = row.saetze;
        m.ergebnis = row.ergebnis;
        m.siegerSID = row.siegerSID;
        m.verliererSID = row.verliererSID;
    }
    return true;
}

std::optional<FilledSlots> storeMatchResultFillingSlots(const QSqlDatabase& db, int kid, int spielnummer,
                                                        const MatchResultRow& row, ResultOver over, int sid1,
                                                        int sid2, const WaitingSlotEntrant& winner,
                                                        const WaitingSlotEntrant& loser)
{
    // On SQLite, nullopt is returned when the guard matched nothing, before any slot is written.
    if (backendOf(db) != Backend::PostgreSQL) {
        if (!storeMatchResult(db, kid, spielnummer, row, over, sid1, sid2))
            return std::nullopt;
        return fillWaitingSlots(db, kid, winner, loser);
    }
    // One statement, one round trip: the slots are written only when the
    // result row was. Both writes see the rows as they were before either; they
    // change different rows, for a slot that still waits has no entrant on
    // that side and the match recorded has two.
    const Statement result = resultWrite(kid, spielnummer, row, over, sid1, sid2);
    const Statement fill = slotsWrite("Spielplan", "SID", kid, winner, loser);
    // Only kid occurs in both parameter sets, with the same value, so the merge loses nothing.
    SqlParams params = result.params;
    for (auto it = fill.params.cbegin(); it != fill.params.cend(); ++it)
        params.insert(it.key(), it.value());
    // The cache key is the full result text, which varies only with the guard, so at most three
    // combined texts are cached per thread. The slot UPDATE is cut at RETURNING so that EXISTS
    // joins its WHERE, and the returned flag is named bye so it can be summed.
    const QString& text = madeOnce(s("with ") + result.sql, [&] {
        const qsizetype where = fill.sql.indexOf(s(" RETURNING "));
        return s("WITH stored AS (") + result.sql + s(" RETURNING 1), filled AS (") + fill.sql.left(where) +
               s(" AND EXISTS (SELECT 1 FROM stored)") + fill.sql.mid(where) +
               s(" AS bye) SELECT (SELECT COUNT(*) FROM stored),(SELECT COUNT(*) FROM filled),"
                 "(SELECT COALESCE(SUM(bye),0) FROM filled)");
    });
    QSqlQuery q = execute(db, text, params);
    // Column 0 counts the result rows written. A 0 means the guard failed, and in that case the
    // EXISTS also kept the fill from writing.
    if (!q.next() || q.value(0).toInt() == 0)
        return std::nullopt;
    // Columns 1 and 2 are the filled rows and those beside a bye; COALESCE turns an empty fill
    // into 0.
    return FilledSlots{q.value(1).toInt(), q.value(2).toInt()};
}

void storeGameResult(const QSqlDatabase& db, int kid, int spielnummer, int nummer,
                     const std::array<std::optional<int>, 9>& saetze, const QString& ergebnis)
{
    SqlParams params{{s("erg"), ergebnis}, {s("kid"), kid}, {s("snr"), spielnummer}, {s("nr"), nummer}};
    for (int i = 0; i < 9; ++i)
        params.insert(s("s") + QString::number(i + 1), setValue(saetze[size_t(i)]));
    // Affected rows are not checked: a missing game row changes nothing and reports nothing.
    execute(db,
            s("UPDATE Teamspiele SET satz1=:s1,satz2=:s2,satz3=:s3,satz4=:s4,satz5=:s5,satz6=:s6,satz7=:s7,"
              "satz8=:s8,satz9=:s9,ergebnis=:erg WHERE KID=:kid AND spielnummer=:snr AND nummer=:nr"),
            params);
}

FilledSlots fillWaitingSlots(const QSqlDatabase& db, int kid, const WaitingSlotEntrant& a,
                             const WaitingSlotEntrant& b)
{
    // Spielplan's id columns are SID1 and SID2, Teamspiele's are MID1 and MID2; both tables name
    // the side texts spieler1 and spieler2.
    return fillSlots(db, "Spielplan", "SID", kid, a, b);
}

FilledSlots fillWaitingGameSlots(const QSqlDatabase& db, int kid, const WaitingSlotEntrant& a,
                                 const WaitingSlotEntrant& b)
{
    return fillSlots(db, "Teamspiele", "MID", kid, a, b);
}

std::optional<RefereeRecord> refereeRecordOfPlayer(const QSqlDatabase& db, int sid)
{
    QSqlQuery q = execute(db,
                          s("SELECT nachname,vorname,verein,geb,kverband,bverband,lverband,land,spklasse "
                            "FROM Spielerdaten WHERE SID=:sid"),
                          {{s("sid"), sid}});
    // No player with that SID gives nullopt.
    if (!q.next())
        return std::nullopt;
    RefereeRecord r;
    r.snname = q.value(0).toString();
    r.svname = q.value(1).toString();
    r.sverein = q.value(2).toString();
    // A Null birth date leaves sgeb as RefereeRecord holds it by default.
    if (!q.value(3).isNull())
        r.sgeb = readDate(q.value(3));
    r.skverband = q.value(4).toString();
    r.sbverband = q.value(5).toString();
    r.slverband = q.value(6).toString();
    r.sland = q.value(7).toString();
    r.sklasse = q.value(8).toString();
    // The record is marked registered whatever the player row says.
    r.sangemeldet = true;
    return r;
}

bool refereeNamed(const QSqlDatabase& db, int tid, const QString& nachname, const QString& vorname)
{
    // True when the lookup yields a non-null SCHIRIID for exactly this surname, first name and
    // tournament.
    return !scalar(db, s("SELECT SCHIRIID FROM Schiri WHERE snname=:n AND svname=:v AND TID=:tid"),
                   {{s("n"), nachname}, {s("v"), vorname}, {s("tid"), tid}})
                .isNull();
}

} // namespace bw
