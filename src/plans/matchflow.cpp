#include "plans/matchflow.h"

#include "data/classkind.h"
#include "data/hallrecords.h"
#include "data/teammatchrecords.h"

#include "plans/matchdialogs.h"
#include "results/scoremodel.h"

#include <QSet>

#include <algorithm>

namespace bw {

MatchState finishedState(const MatchStateRow& row)
{
    MatchState state;
    state.tag = kBeendet;
    state.ergebnis = row.ergebnis;
    state.saetze = row.saetze;
    return state;
}

namespace {

// The sides of a row as a guard compares them: a Null side reads -1.
MatchSides sidesOf(const MatchStateRow& row)
{
    return {row.sid1 == 0 ? -1 : row.sid1, row.sid2 == 0 ? -1 : row.sid2};
}

MatchState stateOf(int tag, const MatchStateRow& row)
{
    MatchState state;
    state.tag = tag;
    state.sides = sidesOf(row);
    return state;
}

} // namespace

MatchFlow::MatchFlow(PlanSession& session, std::function<void(int)> changed)
    : m_session(session), m_changed(std::move(changed))
{
}

void MatchFlow::setState(int spielnummer, const MatchState& state)
{
    // The pages show every state set: one set again unchanged (a rebuild
    // after each result sets them all) needs no new look.
    if (m_session.states.has(spielnummer) && m_session.states.state(spielnummer) == state)
        return;
    m_session.states.set(spielnummer, state);
    if (m_changed)
        m_changed(spielnummer);
}

bool MatchFlow::spielmoeglich(int, int gruppe, int spielnummer, int sid1, int sid2)
{
    if (sid1 <= 0 || sid2 <= 0 || sid1 == sid2)
        return false;
    const ResourcePools& pools = m_session.pools;
    if (!pools.entrantsFree(gruppe, sid1, sid2) || !pools.tableFree(gruppe))
        return false;
    MatchState state;
    state.tag = kSpielbar;
    state.sides = {sid1, sid2};
    setState(spielnummer, state);
    return true;
}

void MatchFlow::planupdate(const QSqlDatabase& db)
{
    const ResourcePools& pools = m_session.pools;
    for (const MatchStateRow& row : readOpenMatchRows(db, m_session.kid)) {
        if (!row.sidesDecided() || !pools.tableFree(row.gruppe) || !pools.entrantsFree(row.gruppe, row.sid1, row.sid2))
            setState(row.spielnummer, stateOf(kWartend, row));
    }
}

void MatchFlow::markStart(const QSqlDatabase& db)
{
    for (const MatchStateRow& row : readMatchStateRows(db, m_session.kid))
        if (row.phase == 1 && !row.spieler1.isEmpty() && !row.spieler2.isEmpty())
            setState(row.spielnummer, stateOf(kSpielbar, row));
}

void MatchFlow::possiblegames(const QSqlDatabase& db, int phase, MatchDialogs& dialogs)
{
    for (const MatchStateRow& row : readOpenMatchRows(db, m_session.kid, phase)) {
        const ResourcePools& pools = m_session.pools;
        if (!row.sidesDecided() || !pools.tableFree(row.gruppe) || !pools.entrantsFree(row.gruppe, row.sid1, row.sid2))
            continue;
        if (!dialogs.nextTicked() || !dialogs.next1Ticked())
            continue;
        dialogs.spielaufrufen1(row.spielnummer);
    }
}

void MatchFlow::takeHall(const QSqlDatabase& db, const QList<HallMatch>& hall)
{
    QStringList tische;
    QStringList schiris;
    QSet<int> spieler;
    for (const HallMatch& m : hall) {
        tische << m.tische;
        schiris << m.schiris;
        for (const int sid : m.spieler)
            spieler.insert(sid);
    }
    ResourcePools& pools = m_session.pools;
    if (spieler.isEmpty() && schiris.isEmpty()) {
        pools.takeElsewhere(tische, {}, {});
        return;
    }
    // A person is one: who plays is no free umpire, whose name umpires is no
    // free player. Names are read only when there is someone to tell by his.
    QHash<int, QString> names;
    if (!schiris.isEmpty() || !pools.isEmpty(QStringLiteral("schiri")))
        names = readPlayerNames(db, m_session.kid);
    QSet<QString> umpiring;
    for (const QString& schiri : std::as_const(schiris))
        umpiring.insert(hallName(schiri));
    QStringList people = schiris;
    for (const int sid : std::as_const(spieler))
        people << names.value(sid);
    // A singles entrant is his player: only pairs and teams are read.
    const EntrantPlayers players = m_session.klasseninfos.system == int(ClassKind::Einzel)
                                       ? EntrantPlayers{}
                                       : readEntrantPlayers(db, m_session.kid);
    pools.takeElsewhere(tische, people, [&](int entrant) {
        const QList<int> own = players.of(entrant);
        return std::any_of(own.begin(), own.end(), [&](int sid) {
            return spieler.contains(sid) || (names.contains(sid) && umpiring.contains(hallName(names.value(sid))));
        });
    });
}

void MatchFlow::hallUpdate(const QSqlDatabase& db)
{
    m_session.pools.releaseElsewhere();
    takeHall(db, readHallMatches(db, m_session.kid));
}

bool MatchFlow::statusladen(const QSqlDatabase& db, bool team)
{
    // The class's rows and the hall go to the server together.
    const int kid = m_session.kid;
    std::vector<QSqlQuery> reads = executeReads(db, {matchStateRowsRead(kid), hallMatchesRead(kid)});
    QList<MatchStateRead> read = matchStateReads(reads[0]);
    markAwaitingGroups(read, playingGroups(read));
    keepUnfinished(read);
    QList<MatchStateRow> rows;
    rows.reserve(read.size());
    for (const MatchStateRead& m : std::as_const(read))
        rows.append(m.row);
    return applyRows(db, rows, readHallMatches(db, kid, reads[1]), team);
}

QList<Statement> MatchFlow::readsAfterResult(int spielnummer) const
{
    const int kid = m_session.kid;
    const auto recorded = m_kept.constFind(spielnummer);
    if (kid == 0 || m_keptKid != kid || recorded == m_kept.cend())
        return {};
    return {changedMatchRowsRead(kid, spielnummer, recorded->row.gruppe, endsItsGroup(spielnummer).value_or(false)),
            hallMatchesRead(kid)};
}

std::optional<bool> MatchFlow::endsItsGroup(int spielnummer) const
{
    const auto recorded = m_kept.constFind(spielnummer);
    if (m_keptKid != m_session.kid || recorded == m_kept.cend())
        return std::nullopt;
    if (recorded->row.gruppe < 0)
        return false;
    // Its group ends with it when no other match of the group is left to play.
    const int gruppe = recorded->row.gruppe;
    return std::none_of(m_kept.cbegin(), m_kept.cend(), [&](const MatchStateRead& m) {
        return m.groupPlays && m.row.gruppe == gruppe && m.row.spielnummer != spielnummer;
    });
}

bool MatchFlow::resultRecorded(const QSqlDatabase& db, int spielnummer, bool team, std::vector<QSqlQuery> committed)
{
    const QList<Statement> wanted = readsAfterResult(spielnummer);
    if (wanted.isEmpty())
        return statusladen(db, team);
    // The rows and the hall go to the server together, with the recording's
    // COMMIT when they could.
    std::vector<QSqlQuery> reads =
        committed.size() == size_t(wanted.size()) ? std::move(committed) : executeReads(db, wanted);
    const QList<MatchStateRead> read = matchStateReads(reads[0]);
    // What the recording did: its match finished, the rows it sent entrants
    // to still unfinished unless it was one of them, every row read that was
    // unfinished still so. Anything else another desk (or a bye settled) did
    // besides, and the class is read whole (which keeps its rows anew).
    std::optional<MatchStateRow> recorded;
    QSet<int> numbers;
    for (const MatchStateRead& m : read) {
        const int n = m.row.spielnummer;
        numbers.insert(n);
        if (n == spielnummer) {
            if (!m.row.beendet)
                return statusladen(db, team);
            recorded = m.row;
            m_kept.remove(n);
            continue;
        }
        // Finished before, it keeps its state; a kept one finished now, or
        // one unfinished that was not kept, was not the recording's work.
        const bool known = m_kept.contains(n);
        if (m.row.beendet == known)
            return statusladen(db, team);
        if (known)
            m_kept[n] = m;
    }
    if (!recorded)
        return statusladen(db, team);
    // A called or running match that was not read is so no more.
    for (const MatchStateRead& m : std::as_const(m_kept)) {
        if ((m.row.inPlanung || m.row.begonnen) && !numbers.contains(m.row.spielnummer))
            return statusladen(db, team);
    }
    // The matches finished before keep their states, and hold nothing.
    return applyRows(db, keptRows(*recorded), readHallMatches(db, m_session.kid, reads[1]), team);
}

void MatchFlow::keepUnfinished(const QList<MatchStateRead>& rows)
{
    m_kept.clear();
    for (const MatchStateRead& m : rows)
        if (!m.row.beendet)
            m_kept.insert(m.row.spielnummer, m);
    m_keptKid = m_session.kid;
}

QList<MatchStateRow> MatchFlow::keptRows(const MatchStateRow& recorded)
{
    QList<MatchStateRead> kept = m_kept.values();
    markAwaitingGroups(kept, playingGroups(kept));
    QList<MatchStateRow> rows;
    rows.reserve(kept.size() + 1);
    for (const MatchStateRead& m : std::as_const(kept))
        rows.append(m.row);
    rows.append(recorded);
    return rows;
}

bool MatchFlow::applyRows(const QSqlDatabase& db, const QList<MatchStateRow>& rows, const QList<HallMatch>& hall,
                          bool team)
{
    ResourcePools& pools = m_session.pools;
    bool started = false;
    // What the hall held at the last rebuild comes back first; what this
    // class and the hall hold now is taken out below.
    pools.releaseElsewhere();
    for (const MatchStateRow& row : rows) {
        if (!row.inPlanung && !row.begonnen)
            continue;
        if (!team) {
            pools.takeRunning({row.gruppe, row.sid1, row.sid2, row.anPlatte, row.schiri});
            continue;
        }
        // A team match holds both teams and the table of each of its games.
        pools.takeRunning({row.gruppe, row.sid1, row.sid2, {}, {}});
        for (const TeamGameRow& game : readTeamGames(db, m_session.kid, row.spielnummer))
            pools.takeRunning({row.gruppe, row.sid1, row.sid2, game.geplanterTisch, {}});
    }
    takeHall(db, hall);
    for (const MatchStateRow& row : rows) {
        if (row.open()) {
            // Waiting unless it is playable, each state set once.
            if (!row.sidesDecided() || !spielmoeglich(row.phase, row.gruppe, row.spielnummer, row.sid1, row.sid2))
                setState(row.spielnummer, stateOf(kWartend, row));
            continue;
        }
        started = true;
        if (row.beendet) {
            MatchState state = finishedState(row);
            state.sides = sidesOf(row);
            setState(row.spielnummer, state);
        } else {
            setState(row.spielnummer, stateOf(row.begonnen ? kLaeuft : kAufgerufen, row));
        }
    }
    return started;
}

} // namespace bw
