/*
 * Works out and stores a group's standings after a match is recorded. decideStandings runs before
 * the write: when the recorded match closes its group, it ranks the group with that match in
 * place, and when it also closes its phase, it ranks the best-placed candidates. Any ranking with
 * a tie goes to the TieResolver, and each asked list is kept in the StandingsDecision together
 * with the chosen order. writeStandings then ranks again inside a transaction after locking the
 * class's matches, checks through decided that the lists still equal what was asked, writes
 * counters and positions, and sends places on to later rounds. updateStandings does both steps
 * with a resolver that keeps the computed order, and announceStandings reports ended groups, ended
 * phases and kept slots.
 */
#include "results/groupend.h"

#include "data/groupsettings.h"
#include "data/matchrecords.h"
#include "data/transaction.h"
#include "draw/byes.h"
#include "platform/apperror.h"
#include "platform/prompter.h"
#include "results/takeback.h"

#include <algorithm>

namespace bw {

namespace {

// Copies the nine counters; every other field of the item stays as it was.
void setCounters(tabellenitem& item, const StandingsCounters& c)
{
    item.spielanzahl = c.spielanzahl;
    item.matchegewonnen = c.matchegewonnen;
    item.matcheverloren = c.matcheverloren;
    item.spielegewonnen = c.spielegewonnen;
    item.spieleverloren = c.spieleverloren;
    item.saetzegewonnen = c.saetzegewonnen;
    item.saetzeverloren = c.saetzeverloren;
    item.punktegewonnen = c.punktegewonnen;
    item.punkteverloren = c.punkteverloren;
}

// The phase's settings of the best-placed list: the place its candidates
// stand at and how many of them go on; nothing when none go on.
struct BestPlaced {
    // The 0-based place in each group whose holders compete; it is used as an index into a group's
    // order.
    int besten = 0;
    // How many of the candidates go on to the next phase.
    int bestplazierten = 0;
};
// Also nothing when the class has no group settings, when the phase is outside 1..kPhaseCount, or
// when that phase has no settings; phase 2 reads phases[1].
std::optional<BestPlaced> bestPlacedOf(const QSqlDatabase& db, int kid, int phase)
{
    const std::optional<GroupSettings> settings = readGroupSettings(db, kid);
    if (!settings || phase < 1 || phase > kPhaseCount)
        return std::nullopt;
    const std::optional<PhaseSettings>& p = settings->phases[size_t(phase - 1)];
    if (!p || p->bestplazierten < 1)
        return std::nullopt;
    return BestPlaced{p->besten, p->bestplazierten};
}

// The order of a group's rows after the ranking: the ranked entrants, then
// the rows without one in their old order.
QList<StandingsRow> rowsInOrder(const QList<StandingsRow>& rows, const QList<tabellenitem>& ranked)
{
    QList<StandingsRow> ordered;
    for (const tabellenitem& item : ranked) {
        // Every ranked entrant must have a row with its SID, because the result is dereferenced
        // unchecked.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const StandingsRow& r) { return r.sid == item.SID; });
        ordered.append(*row);
    }
    for (const StandingsRow& row : rows) {
        // Rows with a negative sid have no entrant and keep their relative order at the end.
        if (row.sid < 0)
            ordered.append(row);
    }
    return ordered;
}

// Asks the resolver about `ranked` when it holds a tie.
void ask(TieResolver& resolver, const QList<tabellenitem>& ranked, QList<tabellenitem>& asked,
         QList<tabellenitem>& order)
{
    // A list without ties leaves asked and order empty, which decided reads as not asked.
    if (!hasTies(ranked))
        return;
    asked = ranked;
    order = checkedOrder(ranked, resolver.resolveTies(ranked));
}

// The order to store: the order the user chose when he was asked about
// exactly this list, else `ranked` when it holds no tie. A list that changed
// since he was asked, or a tie he was not asked about, means another desk
// changed the group or the phase meanwhile; a tie met before anybody was
// asked is for him to order first (StandingsUndecided), unless a resolver
// that asks nobody orders it here.
QList<tabellenitem> decided(const QList<tabellenitem>& ranked, const StandingsDecision& decision,
                            const QList<tabellenitem>& asked, const QList<tabellenitem>& order)
{
    // Something was asked: the stored list must equal the asked one exactly, or the group or phase
    // has changed since.
    if (!asked.isEmpty()) {
        if (asked != ranked)
            throw AppError(kStandingsChanged);
        return order;
    }
    if (hasTies(ranked)) {
        // An undecided tie is ordered here only when a resolver is in place; without one the user
        // must order it first.
        if (!decision.made && decision.askedInPlace)
            return checkedOrder(ranked, decision.askedInPlace->resolveTies(ranked));
        if (!decision.made)
            throw StandingsUndecided{};
        throw AppError(kStandingsChanged);
    }
    return ranked;
}

// A resolver that returns the ranking as computed and reports that it asks no person;
// updateStandings uses it, so ties keep the computed order.
class KeepOrder : public TieResolver {
public:
    QList<tabellenitem> resolveTies(const QList<tabellenitem>& ranked) override { return ranked; }
    bool asksPerson() const override { return false; }
};

} // namespace

namespace {

// The match `recorded` in place of its stored row among the group's matches.
QList<GroupMatch> withRecorded(QList<GroupMatch> matches, const std::optional<GroupMatch>& recorded)
{
    // Every match with the same spielnummer is replaced; with no recorded match the list comes
    // back unchanged.
    if (recorded) {
        for (GroupMatch& m : matches) {
            if (m.spielnummer == recorded->spielnummer)
                m = *recorded;
        }
    }
    return matches;
}

// groupStandings with the group's matches, and its rows, draw places and
// kind of class, as read already.
GroupStandings standingsOf(const QSqlDatabase& db, int kid, int gid, QList<GroupMatch> matches, GroupsToRank read,
                           const std::optional<GroupMatch>& recorded)
{
    GroupStandings st;
    st.gid = gid;
    // take removes this group's rows from `read`, which is a by-value copy, so the caller's data
    // is not changed.
    st.rows = read.rows.take(gid);
    const bool team = read.team;
    st.team = team;
    // For a team class, readGroupGames is given the matches before the recorded match replaces its
    // row.
    if (team)
        readGroupGames(db, kid, gid, matches);
    matches = withRecorded(std::move(matches), recorded);
    QList<tabellenitem> entrants;
    for (const StandingsRow& row : st.rows) {
        // Rows without an entrant are not ranked.
        if (row.sid < 0)
            continue;
        tabellenitem item = itemOf(row);
        setCounters(item, team ? teamCountersOf(row.sid, matches) : countersOf(row.sid, matches, row.counters));
        entrants.append(item);
    }
    st.ranked = rankGroup(entrants, team, directResults(matches), read.drawOrder.value(gid));
    // The group has ended when none of its matches, the recorded one included, is open.
    st.ended = std::none_of(matches.begin(), matches.end(), [](const GroupMatch& m) { return m.open(); });
    return st;
}

} // namespace

GroupStandings groupStandings(const QSqlDatabase& db, int kid, int gid, const std::optional<GroupMatch>& recorded)
{
    GroupToRank read = readGroupToRank(db, kid, gid);
    return standingsOf(db, kid, gid, std::move(read.matches), std::move(read.rank), recorded);
}

QList<tabellenitem> bestPlacedRanking(const QSqlDatabase& db, int kid, int phase, int besten,
                                      const GroupStandings* pending, const QList<tabellenitem>* pendingOrder)
{
    QList<tabellenitem> candidates;
    for (const StandingsRow& row : readPlacedAt(db, kid, phase, besten)) {
        if (!pending || row.gid != pending->gid)
            candidates.append(itemOf(row));
    }
    // The pending group's candidate is its entry at place besten in the order about to be stored;
    // its stored row was skipped above. A group with no more than besten entrants adds none.
    if (pending && pendingOrder && besten >= 0 && besten < pendingOrder->size()) {
        tabellenitem item = pendingOrder->at(besten);
        item.pos = besten;
        item.farbe = 0;
        item.tie = -1;
        candidates.append(item);
    }
    // A stable sort by group id hands the candidates over in group order, whatever order they were
    // read or appended in; candidates of the same group keep their order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const tabellenitem& a, const tabellenitem& b) { return a.gid < b.gid; });
    return rankCandidates(candidates, isTeamClass(db, kid));
}

StandingsDecision decideStandings(const QSqlDatabase& db, int kid, const GroupMatch& recorded, TieResolver& resolver)
{
    // A match outside any group needs no decision; it counts as made with nothing asked, and its
    // group's matches are not read.
    if (recorded.gruppe < 0) {
        StandingsDecision decision;
        decision.made = true;
        decision.gid = recorded.gruppe;
        return decision;
    }
    return decideStandings(db, kid, recorded, readGroupMatches(db, kid, recorded.gruppe), resolver);
}

StandingsDecision decideStandings(const QSqlDatabase& db, int kid, const GroupMatch& recorded,
                                  const QList<GroupMatch>& matches, TieResolver& resolver, const GroupsToRank* rank)
{
    StandingsDecision decision;
    decision.made = true;
    decision.gid = recorded.gruppe;
    if (recorded.gruppe < 0)
        return decision;
    // Only an end is asked about: while another match of the group is open,
    // neither the group nor its phase ends with this one.
    const QList<GroupMatch> after = withRecorded(matches, recorded);
    if (std::any_of(after.begin(), after.end(), [](const GroupMatch& m) { return m.open(); }))
        return decision;
    const GroupStandings st = standingsOf(db, kid, recorded.gruppe, matches,
                                          rank ? *rank : readGroupsToRank(db, kid, recorded.gruppe, 1), recorded);
    // The group's order is asked about only when every match of the group is closed.
    if (st.ended)
        ask(resolver, st.ranked, decision.groupAsked, decision.groupOrder);
    QList<int> open = openMatchesOfPhase(db, kid, recorded.phase);
    // The stored row of the recorded match may still be open; once the recorded match is closed,
    // it is no longer counted as open in the phase.
    if (!recorded.open())
        open.removeAll(recorded.spielnummer);
    // Another match of the phase is open, so there is no best-placed list to ask about yet.
    if (!open.isEmpty())
        return decision;
    if (const std::optional<BestPlaced> best = bestPlacedOf(db, kid, recorded.phase)) {
        // The best-placed list is built from the group order just chosen, or from the computed one
        // when nobody was asked, so both answers agree.
        const QList<tabellenitem>& order = decision.groupAsked.isEmpty() ? st.ranked : decision.groupOrder;
        ask(resolver, bestPlacedRanking(db, kid, recorded.phase, best->besten, &st, &order), decision.bestAsked,
            decision.bestOrder);
    }
    return decision;
}

StandingsOutcome writeStandings(const QSqlDatabase& db, int kid, int spielnummer, const StandingsDecision& decision)
{
    return inTransaction(db, [&] {
        // The class's matches are locked before the match is read again, inside the same
        // transaction as the writes.
        lockClassMatches(db, kid);
        const std::optional<GroupMatch> match = readGroupMatch(db, kid, spielnummer);
        // A match that is gone, or is outside a group, writes nothing and returns an empty
        // outcome.
        if (!match || match->gruppe < 0)
            return StandingsOutcome{};
        return writeStandings(db, kid, match->gruppe, match->phase, decision);
    });
}

StandingsOutcome writeStandings(const QSqlDatabase& db, int kid, int gid, int phase, const StandingsDecision& decision,
                                const GroupToRank* group)
{
    return inTransaction(db, [&] {
        StandingsOutcome outcome;
        if (gid < 0)
            return outcome;
        lockClassMatches(db, kid);
        outcome.gid = gid;
        outcome.phase = phase;
        // A group already read by the caller is not read a second time.
        const GroupStandings st =
            group ? standingsOf(db, kid, gid, group->matches, group->rank, {}) : groupStandings(db, kid, gid);
        const QList<tabellenitem> order =
            st.ended ? decided(st.ranked, decision, decision.groupAsked, decision.groupOrder) : st.ranked;
        // A row whose counters change takes its new place in the same write.
        QList<PositionChange> moves = positionChanges(st.rows, order);
        QList<Statement> writes; // the counters, then the positions
        // Only entrants whose counters changed are written. If their position changes too, it goes
        // into the same write and is removed from moves, so no row is written twice. Example: A
        // has new counters and moves from place 1 to 0, so one counter write carries pos 0. B has
        // unchanged counters and moves to 1, so it gets a position write.
        for (const tabellenitem& item : st.ranked) {
            const auto row = std::find_if(st.rows.begin(), st.rows.end(),
                                          [&](const StandingsRow& r) { return r.sid == item.SID; });
            if (row->counters == item.counters())
                continue;
            const auto move = std::find_if(moves.begin(), moves.end(),
                                           [&](const PositionChange& c) { return c.sid == item.SID; });
            std::optional<int> pos;
            if (move != moves.end()) {
                pos = move->newPos;
                moves.erase(move);
            }
            writes.append(countersWrite(kid, gid, item.SID, item.counters(), pos));
        }
        // The counter writes run first, then the position writes of rows whose counters did not
        // change.
        executeAll(db, writes + positionWrites(kid, gid, moves));
        outcome.standings = rowsInOrder(st.rows, order);
        // The returned rows are numbered 0, 1, 2 and so on in stored order, and carry the ranked
        // counters; rows without an entrant keep theirs.
        for (qsizetype p = 0; p < outcome.standings.size(); ++p) {
            StandingsRow& row = outcome.standings[p];
            row.pos = int(p);
            const auto item = std::find_if(order.begin(), order.end(),
                                           [&](const tabellenitem& i) { return i.SID == row.sid; });
            if (row.sid > -1 && item != order.end())
                row.counters = item->counters();
        }

        bool byes = false;
        if (st.ended) {
            outcome.groupEnded = true;
            QList<PlaceEntrant> places;
            for (const StandingsRow& row : rowsInOrder(st.rows, order)) {
                // Every row hands its place on, entrant or not, so empty places are passed on too;
                // only entrants are listed as sent on.
                places.append({row.sid, row.bez});
                if (row.sid > -1)
                    outcome.sentOn.append(row.sid);
            }
            const SendOnResult sent =
                sendOnPlaces(db, kid, gid, places, st.team, group && group->fed ? &*group->fed : nullptr);
            byes |= sent.byes;
            outcome.kept += sent.kept;
        }
        // A phase ends only with one of its groups, and not while another
        // group of it plays on.
        if (st.ended && !(group && group->otherGroupsPlaying) && openMatchesOfPhase(db, kid, phase).isEmpty()) {
            outcome.phaseEnded = true;
            if (const std::optional<BestPlaced> best = bestPlacedOf(db, kid, phase)) {
                const QList<tabellenitem> ranked =
                    decided(bestPlacedRanking(db, kid, phase, best->besten), decision, decision.bestAsked,
                            decision.bestOrder);
                QList<PlaceEntrant> ranks;
                // Exactly bestplazierten ranks are sent. Ranks beyond the ranked list stay a
                // default PlaceEntrant: with 4 to send and 3 candidates, the fourth is empty.
                for (int k = 0; k < best->bestplazierten; ++k) {
                    PlaceEntrant entrant;
                    if (k < ranked.size()) {
                        entrant = {ranked[k].SID, ranked[k].bez};
                        outcome.sentOn.append(ranked[k].SID);
                    }
                    ranks.append(entrant);
                }
                // The best-placed go to the following phase, phase + 1.
                const SendOnResult sent = sendOnBestPlaced(db, kid, phase + 1, ranks, st.team);
                byes |= sent.byes;
                outcome.kept += sent.kept;
            }
        }
        // Byes are handled once, after both sends, if either send reported byes.
        if (byes)
            freilosebearbeiten(db, kid);
        return outcome;
    });
}

StandingsOutcome updateStandings(const QSqlDatabase& db, int kid, int spielnummer)
{
    KeepOrder keep;
    StandingsDecision decision;
    if (const std::optional<GroupMatch> match = readGroupMatch(db, kid, spielnummer))
        decision = decideStandings(db, kid, *match, keep);
    return writeStandings(db, kid, spielnummer, decision);
}

QString keptSlotMessage(const KeptSlot& slot)
{
    // A slot from a group names the group place. One from the best-placed list counts from 1:
    // parentpos 1 reads "2. Bestplatzierter".
    const QString place = slot.parentGID >= 0
                              ? groupPlacePlaceholder(slot.parentGID, slot.parentpos, slot.phase)
                              : QStringLiteral("%1. Bestplatzierter").arg(slot.parentpos + 1);
    // A slot without a positive sid names nobody ("niemand").
    const QString who = slot.entrant.sid > 0 ? slot.entrant.bez : QStringLiteral("niemand");
    return QStringLiteral("Spiel %1 ist bereits aufgerufen oder gespielt und behält seine Spieler. "
                          "Den Platz \"%2\" hat jetzt %3. Setzen Sie Spiel %1 zurück und besetzen Sie "
                          "den Platz erneut.")
        .arg(slot.spielnummer)
        .arg(place, who);
}

void announceStandings(Prompter& prompter, const StandingsOutcome& outcome)
{
    // The group's end is reported before the phase's end, then one warning with an Ok button for
    // each kept slot.
    if (outcome.groupEnded)
        prompter.information(kGruppeBeendet);
    if (outcome.phaseEnded)
        prompter.information(kPhaseBeendet);
    for (const KeptSlot& slot : outcome.kept)
        prompter.prompt(PromptKind::Warning, keptSlotMessage(slot), PromptButtons::Ok);
}

} // namespace bw
