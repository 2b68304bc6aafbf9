/*
 * Settles byes (Freilos) in a class's draw: a match with one bye side is decided for the other
 * side, and its winner and loser go into the slots that wait for them under a placeholder text.
 * ByeRun keeps the rows as read and a working copy, indexed by match number and by slot text.
 * settle() repeats db_freilos over the bye matches until a pass changes nothing, and write() sends
 * only the differences, in the order they arose, through a MatchSlotWriter. settleNewByes runs the
 * same logic on matches not yet stored, and freilosebearbeiten runs it on a stored class in one
 * transaction under the class's lock, reading again when a write fails.
 */
#include "draw/byes.h"

#include "data/transaction.h"

#include <algorithm>
#include <numeric>

namespace bw {

namespace {

// A slot filled by another desk ends an attempt and the next one reads again.
// Only a writer that does not take the class's lock can get in between, so a
// third attempt is as far as a run goes; what is left waits for the next run.
constexpr int kAttempts = 3;

// Packs a slot into one key, four per row: a game slot adds 2 and the side adds 0 or 1, so row 3,
// game, side 1 gives 15; different slots never share a key.
int slotKey(int row, bool game, int side)
{
    return row * 4 + (game ? 2 : 0) + side;
}

} // namespace

// 0 means no bye, 1 a bye on the first side, 2 on the second side, 3 on both.
int byeMode(const MatchSlots& match)
{
    const bool first = match.sides[0].id == Freilos;
    const bool second = match.sides[1].id == Freilos;
    if (first && second)
        return 3;
    if (first)
        return 1;
    return second ? 2 : 0;
}

ByeRun::ByeRun(const QSqlDatabase& db, int kid) : m_readMatches(readMatchSlots(db, kid))
{
    // Game rows are read only when some match has a bye, since only db_freilos touches them.
    if (std::any_of(m_readMatches.cbegin(), m_readMatches.cend(), [](const MatchSlots& m) { return byeMode(m) != 0; }))
        m_readGames = readGameSlots(db, kid);
    index();
}

ByeRun::ByeRun(QList<MatchSlots> matches, QList<MatchSlots> games)
    : m_readMatches(std::move(matches)), m_readGames(std::move(games))
{
    index();
}

// The working lists start as copies of what was read, and write() compares the two. m_byText may
// still list a slot under a text it no longer holds, so db_freilos checks the text again before
// using an entry.
void ByeRun::index()
{
    m_matches = m_readMatches;
    m_games = m_readGames;
    for (int row = 0; row < m_matches.size(); ++row) {
        m_matchRow.insert(m_matches[row].spielnummer, row);
        for (int side = 0; side < 2; ++side)
            m_byText[m_matches[row].sides[size_t(side)].text].append({false, row, side});
    }
    for (int row = 0; row < m_games.size(); ++row) {
        m_gameRows[m_games[row].spielnummer].append(row);
        for (int side = 0; side < 2; ++side)
            m_byText[m_games[row].sides[size_t(side)].text].append({true, row, side});
    }
}

MatchSide& ByeRun::slot(SlotRef ref)
{
    return (ref.game ? m_games : m_matches)[ref.row].sides[size_t(ref.side)];
}

bool ByeRun::assign(SlotRef ref, const MatchSide& value)
{
    MatchSide& target = slot(ref);
    if (target == value)
        return false;
    // The old entry stays under the former text; the new text lists the slot so that a later
    // placeholder lookup finds it.
    if (target.text != value.text)
        m_byText[value.text].append(ref);
    target = value;
    // Each change gets a rising step, so write() can send the changes in the order the run made
    // them; a slot changed twice keeps its last step.
    m_settledAt.insert(slotKey(ref.row, ref.game, ref.side), ++m_step);
    return true;
}

// The winner and loser of a bye match or of one of its games by their sides.
bool ByeRun::decide(MatchSlots& row, int mode)
{
    int winner = Freilos;
    int loser = Freilos;
    // Mode 1 has the bye on the first side, so the second side's entrant wins and the bye loses;
    // in mode 3 both stay Freilos.
    if (mode == 1) {
        winner = row.sides[1].id;
        loser = row.sides[0].id;
    } else if (mode == 2) {
        winner = row.sides[0].id;
        loser = row.sides[1].id;
    }
    if (row.siegerSID == winner && row.verliererSID == loser)
        return false;
    row.siegerSID = winner;
    row.verliererSID = loser;
    return true;
}

bool ByeRun::db_freilos(int mode, int spielnummer)
{
    const auto found = m_matchRow.constFind(spielnummer);
    if (mode < 1 || mode > 3 || found == m_matchRow.cend())
        return false;
    // A copy: a slot of the match itself may be among those it fills.
    const MatchSlots match = m_matches[*found];
    bool changed = decide(m_matches[*found], mode);
    for (int game : m_gameRows.value(spielnummer))
        changed = decide(m_games[game], mode) || changed;

    for (const bool winner : {true, false}) {
        const QString placeholder = winner ? winnerPlaceholder(spielnummer) : loserPlaceholder(spielnummer);
        // A copy: filling a slot may add to the lists.
        const QList<SlotRef> waiting = m_byText.value(placeholder);
        for (const SlotRef& ref : waiting) {
            if (slot(ref).text != placeholder || slot(ref).id != leererPlatz)
                continue; // filled since it was listed, or an entrant of that name
            MatchSide value;
            if (mode == 3) {
                // Two byes: a bye, from the source of the first side for a
                // first-side winner's or a second-side loser's slot, else of the
                // second side.
                const MatchSide& source = match.sides[winner == (ref.side == 0) ? 0 : 1];
                value = {Freilos, kFreilosText, source.parentGID, source.parentpos};
            } else {
                // Mode 1: the winner is side 2; mode 2: side 1.
                value = match.sides[(mode == 1) == winner ? 1 : 0];
            }
            changed = assign(ref, value) || changed;
        }
    }
    return changed;
}

void ByeRun::settle()
{
    // The passes are capped at the number of matches, and at least one. A slot filled in one pass
    // can turn another match into a bye match, which the next pass settles; the loop ends early
    // once a pass changes nothing.
    const qsizetype passes = std::max<qsizetype>(1, m_matches.size());
    for (qsizetype pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (int row = 0; row < m_matches.size(); ++row) {
            const int mode = byeMode(m_matches[row]);
            if (mode != 0)
                changed = db_freilos(mode, m_matches[row].spielnummer) || changed;
        }
        if (!changed)
            return;
    }
}

bool ByeRun::write(MatchSlotWriter& writer) const
{
    struct Pending {
        int step;
        SlotRef ref;
    };
    QList<Pending> pending;
    auto collect = [&](const QList<MatchSlots>& read, const QList<MatchSlots>& now, bool game) {
        for (int row = 0; row < now.size(); ++row) {
            for (int side = 0; side < 2; ++side) {
                // A slot is pending when it differs from what was read; it takes the step of its
                // last change.
                if (now[row].sides[size_t(side)] != read[row].sides[size_t(side)])
                    pending.append(Pending{m_settledAt.value(slotKey(row, game, side)), {game, row, side}});
            }
        }
    };
    collect(m_readMatches, m_matches, false);
    collect(m_readGames, m_games, true);
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.step < b.step; });
    for (const Pending& p : pending) {
        const QList<MatchSlots>& read = p.ref.game ? m_readGames : m_readMatches;
        const QList<MatchSlots>& now = p.ref.game ? m_games : m_matches;
        // writeSide also gets the value as read. On false the write stops at once, and the
        // caller's next attempt reads again.
        if (!writer.writeSide(now[p.ref.row], p.ref.side, read[p.ref.row].sides[size_t(p.ref.side)]))
            return false;
    }

    // Outcomes go after all the sides, matches before games, with one writeOutcome for each row
    // whose winner or loser changed.
    auto writeOutcomes = [&](const QList<MatchSlots>& read, const QList<MatchSlots>& now) {
        for (int row = 0; row < now.size(); ++row) {
            const bool changed =
                now[row].siegerSID != read[row].siegerSID || now[row].verliererSID != read[row].verliererSID;
            if (changed && !writer.writeOutcome(now[row]))
                return false;
        }
        return true;
    };
    return writeOutcomes(m_readMatches, m_matches) && writeOutcomes(m_readGames, m_games);
}

int settleNewByes(QList<NewMatch>& matches)
{
    // In match order, as the run reads a class's rows.
    QList<qsizetype> order(matches.size());
    // order holds indexes into matches. The stable sort keeps the given order among equal match
    // numbers, and the results go back through order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return matches[a].spielnummer < matches[b].spielnummer; });
    QList<MatchSlots> rows;
    rows.reserve(matches.size());
    for (const qsizetype i : order) {
        const NewMatch& m = matches[i];
        MatchSlots row;
        row.spielnummer = m.spielnummer;
        row.sides = {MatchSide{m.sid1, m.spieler1, m.parentGID1, m.parentpos1},
                     MatchSide{m.sid2, m.spieler2, m.parentGID2, m.parentpos2}};
        row.siegerSID = m.siegerSID;
        row.verliererSID = m.verliererSID;
        rows.append(row);
    }
    // New matches have no game rows here, so only the match rows settle.
    ByeRun run(rows, {});
    run.settle();
    int changed = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const MatchSlots& now = run.matches()[r];
        const MatchSlots& before = rows[r];
        NewMatch& m = matches[order[r]];
        for (int side = 0; side < 2; ++side)
            changed += now.sides[size_t(side)] != before.sides[size_t(side)] ? 1 : 0;
        // Counts one for each changed side and one for each match whose outcome changed, so a
        // match with both sides and its outcome changed adds 3.
        changed += now.siegerSID != before.siegerSID || now.verliererSID != before.verliererSID ? 1 : 0;
        m.sid1 = now.sides[0].id;
        m.spieler1 = now.sides[0].text;
        m.parentGID1 = now.sides[0].parentGID;
        m.parentpos1 = now.sides[0].parentpos;
        m.sid2 = now.sides[1].id;
        m.spieler2 = now.sides[1].text;
        m.parentGID2 = now.sides[1].parentGID;
        m.parentpos2 = now.sides[1].parentpos;
        m.siegerSID = now.siegerSID;
        m.verliererSID = now.verliererSID;
    }
    return changed;
}

int freilosebearbeiten(const QSqlDatabase& db, int kid)
{
    MatchSlotWriter writer(db, kid); // before the transaction: see PreparedStatement
    return freilosebearbeiten(db, kid, writer);
}

int freilosebearbeiten(const QSqlDatabase& db, int kid, MatchSlotWriter& writer)
{
    // Returns the number of statements the writer ran in this call, taken as the difference from
    // its total before.
    const int before = writer.statements();
    Transaction transaction(db);
    lockClassMatches(db, kid);
    // Each attempt reads the class anew. What a failed attempt wrote stays in the transaction, and
    // the commit after the loop follows whether or not an attempt wrote everything.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ByeRun run(db, kid);
        run.settle();
        if (run.write(writer))
            break;
    }
    transaction.commit();
    return writer.statements() - before;
}

} // namespace bw
