/*
 * Takes back match results in the database together with everything that followed from them, and
 * drives the "Spiel zurücksetzen" command per stage. A TakeBack object walks from a match to the
 * slots it fed, to its group's places and to best-placed lists, using its sets so that each match,
 * group and phase is handled once; along the way it collects the worked matches it sets back.
 * TeamTakeBack only overrides the three row-level writes. The free functions wrap each stage in
 * one transaction guarded by the shown sides; a finished match is first taken back as a trial that
 * a thrown RollBack undoes, then for real against what the organiser agreed to.
 */
#include "results/takeback.h"

#include "data/groupsettings.h"
#include "data/hallrecords.h"
#include "data/planrecords.h"
#include "data/resultrecords.h"
#include "data/standingsrecords.h"
#include "data/teammatchrecords.h"
#include "data/transaction.h"
#include "draw/byes.h"
#include "draw/drawmodel.h"
#include "platform/prompter.h"
#include "results/resultengine.h"
#include "results/resultplanlink.h"
#include "results/standings.h"

namespace bw {

namespace {

// Field-by-field difference, used to remove one match's share from a stored standings row; e.g.
// spielanzahl 3 minus a share of 1 gives 2.
StandingsCounters minus(const StandingsCounters& a, const StandingsCounters& b)
{
    StandingsCounters c;
    c.spielanzahl = a.spielanzahl - b.spielanzahl;
    c.matchegewonnen = a.matchegewonnen - b.matchegewonnen;
    c.matcheverloren = a.matcheverloren - b.matcheverloren;
    c.spielegewonnen = a.spielegewonnen - b.spielegewonnen;
    c.spieleverloren = a.spieleverloren - b.spieleverloren;
    c.saetzegewonnen = a.saetzegewonnen - b.saetzegewonnen;
    c.saetzeverloren = a.saetzeverloren - b.saetzeverloren;
    c.punktegewonnen = a.punktegewonnen - b.punktegewonnen;
    c.punkteverloren = a.punkteverloren - b.punkteverloren;
    return c;
}

// The placeholder a slot fed by match `source` had before the source sent its
// winner or loser: told by the entrant it holds, else by the slot's link.
QString matchPlaceholder(const TakeBackRow& source, const MatchSide& slot, bool parentsieger)
{
    // Equal winner and loser SIDs count as undecided. A decided source is told by the entrant the
    // slot holds: with winner 12 and loser 15 of match 7, a slot holding 15 gets
    // loserPlaceholder(7) whatever its link says.
    const bool decided = source.siegerSID != source.verliererSID;
    if (decided && slot.id == source.siegerSID)
        return winnerPlaceholder(source.spielnummer);
    if (decided && slot.id == source.verliererSID)
        return loserPlaceholder(source.spielnummer);
    return parentsieger ? winnerPlaceholder(source.spielnummer) : loserPlaceholder(source.spielnummer);
}

} // namespace

QString groupPlacePlaceholder(int gid, int pos, int phase)
{
    // Place 3 counted from 0 (the fourth) in phase 4 takes the placement page's wording; any other
    // place goes to qualifierText counted from 1, e.g. pos 1 gives qualifierText(2, gid).
    if (phase == 4 && pos == 3)
        return QStringLiteral("Vierter Gruppe ") + groupLetter(gid);
    return qualifierText(pos + 1, gid);
}

TakeBack::TakeBack(const QSqlDatabase& db, int kid) : m_db(db), m_kid(kid) {}

void TakeBack::db_zuruecksetzen(int spielnummer)
{
    // A number the class has no row for leaves everything untouched.
    if (const std::optional<TakeBackRow> match = readTakeBackRow(m_db, m_kid, spielnummer))
        takeBackMatch(*match);
}

void TakeBack::clearResult(const TakeBackRow& match)
{
    clearMatchResult(m_db, m_kid, match.spielnummer);
}

void TakeBack::subtractShare(const TakeBackRow& match)
{
    subtractShareOf(match, false);
}

void TakeBack::subtractShareOf(const TakeBackRow& match, bool team)
{
    std::optional<GroupMatch> played = readGroupMatch(m_db, m_kid, match.spielnummer);
    // Only a finished match of a group (gruppe 0 or more) has a share in the standings, and
    // beendet is read from the stored row, so this must run before the result is cleared.
    if (!played || !played->beendet || played->gruppe < 0)
        return;
    // The team counters are counted from the games, so they are read in.
    if (team)
        played->spiele = readMatchGames(m_db, m_kid, match.spielnummer);
    const QList<StandingsRow> rows = readGroupStandings(m_db, m_kid, played->gruppe);
    for (const int sid : {played->sid1, played->sid2}) {
        // Sides with an id at or below leererPlatz have no standings row.
        if (sid <= leererPlatz)
            continue;
        const StandingsCounters share = team ? teamCountersOf(sid, {*played}) : countersOf(sid, {*played});
        // A zero share would write the same counters back, so it is skipped.
        if (share == StandingsCounters{})
            continue;
        // The rows are read once before both entrants are handled; each entrant touches only the
        // rows with its own sid.
        for (const StandingsRow& row : rows) {
            if (row.sid == sid)
                writeCounters(m_db, m_kid, played->gruppe, sid, minus(row.counters, share));
        }
    }
}

void TakeBack::resetSide(const TakeBackRow& match, int side, const QString& placeholder)
{
    resetMatchSide(m_db, m_kid, match.spielnummer, side, placeholder);
}

void TeamTakeBack::clearResult(const TakeBackRow& match)
{
    // The match row goes first, then the games of the team match.
    TakeBack::clearResult(match);
    clearGameResults(db(), kid(), match.spielnummer);
}

void TeamTakeBack::subtractShare(const TakeBackRow& match)
{
    subtractShareOf(match, true);
}

void TeamTakeBack::resetSide(const TakeBackRow& match, int side, const QString& placeholder)
{
    TakeBack::resetSide(match, side, placeholder);
    resetGameSides(db(), kid(), match.spielnummer, side, placeholder);
}

std::unique_ptr<TakeBack> takeBackFor(const QSqlDatabase& db, int kid)
{
    // The class's kind picks which overrides run for the row, share and slot writes.
    if (isTeamClass(db, kid))
        return std::make_unique<TeamTakeBack>(db, kid);
    return std::make_unique<TakeBack>(db, kid);
}

void TakeBack::notePhase(int phase)
{
    // Only the first visit records, so a later check still sees whether the phase had no open
    // match before this take-back reopened any.
    if (!m_phaseEnded.contains(phase))
        m_phaseEnded.insert(phase, openMatchesOfPhase(m_db, m_kid, phase).isEmpty());
}

bool TakeBack::phaseWasEnded(int phase)
{
    notePhase(phase);
    return m_phaseEnded.value(phase);
}

void TakeBack::takeBackMatch(const TakeBackRow& match)
{
    // Guards against a match reached twice, and against sources that run in a circle.
    if (m_takenBack.contains(match.spielnummer))
        return;
    m_takenBack.insert(match.spielnummer);
    // Noted before the result is cleared, because clearing leaves the phase with an open match.
    notePhase(match.phase);
    // The share is subtracted while the stored row still says finished; after clearResult,
    // subtractShareOf would find nothing to subtract.
    if (match.gruppe >= 0 && match.beendet)
        subtractShare(match);
    clearResult(match);
    rekursiv_zurueck(match);
    if (match.gruppe >= 0) {
        gruppe_rekursiv(match.gruppe);
        // The best-placed list is only reset when this match's removal reopens a phase that had
        // ended.
        if (match.beendet && phaseWasEnded(match.phase))
            bestplatzierte_zurueck(match.phase);
        // The group ranked without the result, so no order it made is left.
        Tabelle_Rechnen(m_db, m_kid, match.gruppe);
    }
}

void TakeBack::resetDependent(const TakeBackRow& match, const std::array<QString, 2>& placeholders)
{
    notePhase(match.phase);
    // As it was when the take-back first reached it.
    const WorkedMatch worked = match.worked();
    // The first record of a match wins; matches already taken back, such as the one the take-back
    // started from, are not asked about.
    if (worked.work != MatchWork::None && !m_takenBack.contains(match.spielnummer)
        && !m_lost.contains(match.spielnummer))
        m_lost.insert(match.spielnummer, worked);
    // A finished dependant loses its own result first, which sets back its dependants in turn.
    if (match.beendet)
        takeBackMatch(match);
    for (int side = 0; side < 2; ++side) {
        // An empty placeholder means that side is left as it is.
        if (!placeholders[size_t(side)].isEmpty())
            resetSide(match, side, placeholders[size_t(side)]);
    }
    // What the match passed on as a bye goes with it.
    rekursiv_zurueck(match);
}

void TakeBack::rekursiv_zurueck(const TakeBackRow& source)
{
    // Each source is expanded once; a later call for the same source returns at once.
    if (m_expanded.contains(source.spielnummer))
        return;
    m_expanded.insert(source.spielnummer);
    for (const TakeBackRow& read : readRowsFedByMatch(m_db, m_kid, source.spielnummer)) {
        // Read again: what was set back before may have changed it.
        const std::optional<TakeBackRow> match = readTakeBackRow(m_db, m_kid, read.spielnummer);
        if (!match)
            continue;
        std::array<QString, 2> placeholders;
        bool changed = false;
        for (size_t side = 0; side < 2; ++side) {
            // Only the sides linked to this source are reset.
            if (match->parentspiel[side] != source.spielnummer)
                continue;
            const QString placeholder = matchPlaceholder(source, match->sides[side], match->parentsieger[side]);
            // A side that already shows the placeholder with an empty slot needs no reset, so its
            // match is neither reset nor counted as lost.
            if (match->sides[side].text == placeholder && match->sides[side].id == leererPlatz)
                continue;
            placeholders[side] = placeholder;
            changed = true;
        }
        if (changed)
            resetDependent(*match, placeholders);
    }
}

void TakeBack::resetFedBy(int parentGID, int phase, const std::function<QString(int, int)>& placeholder)
{
    for (const TakeBackRow& read : readRowsFedByPlace(m_db, m_kid, parentGID, phase)) {
        const std::optional<TakeBackRow> match = readTakeBackRow(m_db, m_kid, read.spielnummer);
        if (!match)
            continue;
        std::array<QString, 2> placeholders;
        bool changed = false;
        for (size_t side = 0; side < 2; ++side) {
            const MatchSide& slot = match->sides[side];
            // Only slots whose parent group or list is `parentGID` are touched.
            if (slot.parentGID != parentGID)
                continue;
            // The slot's match phase picks the wording, e.g. the placement text in phase 4.
            const QString text = placeholder(slot.parentpos, match->phase);
            if (slot.text == text && slot.id == leererPlatz)
                continue;
            placeholders[side] = text;
            changed = true;
        }
        if (changed)
            resetDependent(*match, placeholders);
    }
    // The group places of later phases get the placeholder with phase 0, which never picks the
    // placement wording.
    for (const int pos : readFedPlaces(m_db, m_kid, parentGID, phase))
        resetFedPlaces(m_db, m_kid, parentGID, pos, phase, placeholder(pos, 0));
}

void TakeBack::gruppe_rekursiv(int gid)
{
    if (m_groups.contains(gid))
        return;
    m_groups.insert(gid);
    // Phase 0 means the rows fed by the group in any phase are looked at.
    resetFedBy(gid, 0, [gid](int pos, int slotPhase) { return groupPlacePlaceholder(gid, pos, slotPhase); });
}

void TakeBack::bestplatzierte_zurueck(int phase)
{
    if (m_bestPlaced.contains(phase))
        return;
    m_bestPlaced.insert(phase);
    const std::optional<GroupSettings> settings = readGroupSettings(m_db, m_kid);
    // Without settings, or for a phase outside 1 up to kPhaseCount - 1, there is nothing to reset;
    // phase settings are stored from index 0 for phase 1.
    if (!settings || phase < 1 || phase >= kPhaseCount)
        return;
    const std::optional<PhaseSettings>& p = settings->phases[size_t(phase - 1)];
    if (!p || p->bestplazierten < 1)
        return;
    // A negative besten counts as 0. With besten 2 the place is 3, and rank 1 (counted from 0)
    // reads as bestPlacedText(2, 3).
    const int place = std::max(0, p->besten) + 1;
    // The list of `phase` feeds the slots of the next phase.
    resetFedBy(Bestplatziertenliste, phase + 1,
               [place](int rank, int) { return bestPlacedText(rank + 1, place); });
}

namespace {

// The match as the desk showed it, read under the class's lock.
std::optional<TakeBackRow> readAsShown(const QSqlDatabase& db, int kid, int spielnummer, MatchStage stage,
                                       const MatchSides& shown)
{
    std::optional<TakeBackRow> row = readTakeBackRow(db, kid, spielnummer);
    // Any change of stage or sides since the desk showed the match turns into no row.
    if (!row || row->stage() != stage || row->matchSides() != shown)
        return std::nullopt;
    return row;
}

} // namespace

TakeBackOutcome zuruecksetzenAufgerufen(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown,
                                        TakeBackRow* before, std::vector<TeamGameRow>* games)
{
    return inTransaction(db, [&] {
        // The lock is taken before the guarded read, so the read and the write see the same state.
        lockClassMatches(db, kid);
        const std::optional<TakeBackRow> row = readAsShown(db, kid, spielnummer, MatchStage::Called, shown);
        // The clear is guarded by the shown sides as well; either failure is a Conflict.
        if (!row || !clearCall(db, kid, spielnummer, shown))
            return TakeBackOutcome::Conflict;
        // zuruecksetzenLaufend passes true here, while this stage passes false.
        if (isTeamClass(db, kid)) {
            if (games)
                *games = readTeamGames(db, kid, spielnummer);
            setTeamGamesBack(db, kid, spielnummer, false);
        }
        // The row as read before the call was cleared, for the resources giveCallBack returns.
        if (before)
            *before = *row;
        return TakeBackOutcome::Done;
    });
}

TakeBackOutcome zuruecksetzenLaufend(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown)
{
    return inTransaction(db, [&] {
        lockClassMatches(db, kid);
        if (!readAsShown(db, kid, spielnummer, MatchStage::Running, shown) || !clearStart(db, kid, spielnummer, shown))
            return TakeBackOutcome::Conflict;
        if (isTeamClass(db, kid))
            setTeamGamesBack(db, kid, spielnummer, true);
        return TakeBackOutcome::Done;
    });
}

QList<WorkedMatch> notAgreed(const QList<WorkedMatch>& lost, const QList<WorkedMatch>& agreed)
{
    QList<WorkedMatch> more;
    // Equality compares the whole WorkedMatch, so a match worked on further since the question
    // counts as not agreed.
    for (const WorkedMatch& m : lost) {
        if (!agreed.contains(m))
            more.append(m);
    }
    return more;
}

namespace {

// Ends the take-back's transaction without writing anything: a trial, or a
// write that found more than was agreed to.
struct RollBack {
    // Thrown out of the transaction's body so that nothing is written; caught below and turned
    // into the outcome.
    TakeBackOutcome outcome;
};

// The take-back of a finished match as zuruecksetzenBeendet describes it;
// without `agreed` a trial, rolled back after `found` was filled.
TakeBackOutcome takeBackFinished(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown,
                                 const ShownResult& seen, const TakeBackConsent* agreed, TakeBackConsent& found)
{
    MatchSlotWriter byeWriter(db, kid); // prepared before the transaction it writes in
    try {
        return inTransaction(db, [&] {
            lockClassMatches(db, kid);
            lockHall(db, kid);
            const std::optional<TakeBackRow> row = readAsShown(db, kid, spielnummer, MatchStage::Finished, shown);
            // The result must still be the one the desk read; otherwise nothing is written.
            if (!row || !resultStillShown(db, kid, spielnummer, seen))
                return TakeBackOutcome::Conflict;
            const std::unique_ptr<TakeBack> takeBack = takeBackFor(db, kid);
            takeBack->db_zuruecksetzen(spielnummer);
            setRunningAgain(db, kid, spielnummer);
            // The byes are settled after the match runs again, inside the same transaction.
            freilosebearbeiten(db, kid, byeWriter);
            found.lost = takeBack->lost();
            // Running again, it holds its table, umpire and players once more:
            // what other matches took of them meanwhile -- looked at after
            // the take-back, which may have set some of those matches back.
            found.busy.clear();
            // Only the hall entry of this match is checked; its table, umpires and entrants are
            // looked up among the other matches' holdings.
            for (const HallMatch& m : readHallMatches(db, kid)) {
                if (m.kid == kid && m.spielnummer == spielnummer)
                    found.busy = hallConflicts(db, {kid, spielnummer, m.sid1, m.sid2, m.tische, m.schiris}).lines();
            }
            // Without `agreed` this is the trial: `found` is filled and everything is rolled back.
            if (!agreed)
                throw RollBack{TakeBackOutcome::Done};
            if (!notAgreed(found.lost, agreed->lost).isEmpty())
                throw RollBack{TakeBackOutcome::MoreLost};
            // Every current busy line must have been agreed to; an empty list passes.
            const bool asked = std::all_of(found.busy.begin(), found.busy.end(),
                                           [&](const QString& line) { return agreed->busy.contains(line); });
            if (!asked)
                throw RollBack{TakeBackOutcome::Busy};
            return TakeBackOutcome::Done;
        });
    } catch (const RollBack& rollBack) {
        return rollBack.outcome;
    }
}

} // namespace

TakeBackOutcome zuruecksetzenBeendet(const QSqlDatabase& db, int kid, int spielnummer, const MatchSides& shown,
                                     const ShownResult& seen, const TakeBackConsent& agreed, TakeBackConsent* found)
{
    TakeBackConsent now;
    // `now` is filled whatever the outcome, so the caller can ask about what changed.
    const TakeBackOutcome outcome = takeBackFinished(db, kid, spielnummer, shown, seen, &agreed, now);
    if (found)
        *found = now;
    return outcome;
}

std::optional<TakeBackConsent> takeBackConsent(const QSqlDatabase& db, int kid, int spielnummer,
                                               const MatchSides& shown, const ShownResult& seen)
{
    TakeBackConsent found;
    // The trial rolls back and reports Done; only a Conflict means the match is not finished as
    // shown.
    if (takeBackFinished(db, kid, spielnummer, shown, seen, nullptr, found) == TakeBackOutcome::Conflict)
        return std::nullopt;
    return found;
}

namespace {

// Named one by one up to this many; a longer list names one less and counts the rest.
constexpr int kNamedMatches = 12;

QString lostLines(const QList<WorkedMatch>& lost)
{
    QString text;
    // With 12 matches all are named; with 13, 11 are named and "und 2 weitere Spiele" follows.
    const int named = lost.size() <= kNamedMatches ? int(lost.size()) : kNamedMatches - 1;
    for (int k = 0; k < named; ++k)
        text += QStringLiteral("\n- ") + workedMatchLine(lost[k]);
    if (named < lost.size())
        text += QStringLiteral("\n- und %1 weitere Spiele").arg(lost.size() - named);
    return text;
}

} // namespace

QString takeBackQuestion(const QList<WorkedMatch>& lost)
{
    // With no worked match lost, the question is the bare warning.
    if (lost.isEmpty())
        return kMehrereSpiele;
    // The line about lost results is added only when a finished match is among those set back.
    const bool results =
        std::any_of(lost.begin(), lost.end(), [](const WorkedMatch& m) { return m.work == MatchWork::Finished; });
    return kMehrereSpiele + QStringLiteral("\nDabei werden zurückgesetzt:") + lostLines(lost)
           + (results ? QStringLiteral("\nDie Ergebnisse der beendeten Spiele gehen verloren.") : QString());
}

bool confirmTakeBack(Prompter& prompter, const QList<WorkedMatch>& lost)
{
    // OK/Abbrechen without names, Ja/Nein with them; only OK or Ja go on.
    if (lost.isEmpty())
        return prompter.prompt(PromptKind::Warning, kMehrereSpiele, PromptButtons::OkCancelDefaultCancel)
               == PromptAnswer::Ok;
    return prompter.prompt(PromptKind::Warning, takeBackQuestion(lost), PromptButtons::YesNoDefaultNo)
           == PromptAnswer::Yes;
}

QString moreLostMessage(const QList<WorkedMatch>& more)
{
    // Singular or plural wording by the number of matches.
    const QString since = more.size() == 1
                              ? QStringLiteral("Inzwischen wurde an einem anderen Arbeitsplatz ein Spiel dahinter "
                                               "bearbeitet, das ebenfalls zurückgesetzt würde:")
                              : QStringLiteral("Inzwischen wurden an einem anderen Arbeitsplatz Spiele dahinter "
                                               "bearbeitet, die ebenfalls zurückgesetzt würden:");
    return since + lostLines(more)
           + QStringLiteral("\nEs wurde nichts geändert. Beim nächsten Versuch werden alle betroffenen Spiele "
                            "genannt.");
}

void giveResourcesBack(ResultPlanLink& plan, int kid, int gruppe, int sid1, int sid2, const QString& platte,
                       const QString& schiri, bool manuell, int plattensystem)
{
    static const QString alleplatten = QStringLiteral("alleplatten");
    const QString group = QString::number(gruppe);
    // The umpire the match was called with, when he is one of the class's: a
    // name typed into the dialog is no umpire of the pools.
    if (!nameIn(plan.poolTexts(kid, QStringLiteral("alleschiris")), schiri).isEmpty())
        plan.addToPool(kid, QStringLiteral("schiri"), schiri, 0);
    const QString groupPlayers = QStringLiteral("sliste") + group;
    // The group's own player pool when it exists, else the knock-out pool.
    const QString players = plan.hasPool(kid, groupPlayers) ? groupPlayers : QStringLiteral("allespieler");
    for (const int sid : {sid1, sid2}) {
        // Only sides with an id above 0 go back to a pool.
        if (sid > 0)
            plan.addToPool(kid, players, QString::number(sid), 0);
    }
    // A table typed by hand is no table of the pools; no table, nothing.
    if (manuell || platte.isEmpty())
        return;
    // System 1 gives the table to the group's pool, else to "alleplatten" when that exists.
    if (plattensystem == 1) {
        const QString groupTables = QStringLiteral("platte") + group;
        if (plan.hasPool(kid, groupTables))
            plan.addToPool(kid, groupTables, platte, 0);
        else if (plan.hasPool(kid, alleplatten))
            plan.addToPool(kid, alleplatten, platte, 0);
        return;
    }
    static const QString prefix = QStringLiteral("platte");
    // Every pool named "platte" followed by a number, e.g. "platte3", gets the table; "platte"
    // alone or with other text does not.
    for (const QString& name : plan.poolNames(kid)) {
        bool number = false;
        if (name.startsWith(prefix) && name.size() > prefix.size())
            name.mid(prefix.size()).toInt(&number);
        if (number)
            plan.addToPool(kid, name, platte, 0);
    }
    if (plan.hasPool(kid, alleplatten))
        plan.addToPool(kid, alleplatten, platte, 0);
}

namespace {

// What a called match gives back once it waits again: entrants, table and
// umpire; of a team match both teams, and each game's table when it is one of
// the class's and its umpire when he is one of the class's.
void giveCallBack(const QSqlDatabase& db, ResultPlanLink& plan, int kid, const TakeBackRow& before,
                  const std::vector<TeamGameRow>& games, bool team)
{
    // The table system of the match's group decides which table pools get the tables back.
    const int plattensystem = readPlattensystem(db, kid, before.gruppe);
    const int sid1 = before.sides[0].id, sid2 = before.sides[1].id;
    if (!team) {
        giveResourcesBack(plan, kid, before.gruppe, sid1, sid2, before.anPlatte, before.schiri, before.manuell,
                          plattensystem);
        return;
    }
    // The teams go back once without a table or umpire; then each game gives back its table, if
    // plattencheck accepts it, and its umpire.
    giveResourcesBack(plan, kid, before.gruppe, sid1, sid2, {}, {}, false, plattensystem);
    for (const TeamGameRow& game : games) {
        const QString tisch = plattencheck(db, kid, game.geplanterTisch) ? game.geplanterTisch : QString();
        giveResourcesBack(plan, kid, before.gruppe, sid1, sid2, tisch, game.schiri, false, plattensystem);
    }
}

} // namespace

void spielZuruecksetzen(const QSqlDatabase& db, Prompter& prompter, ResultPlanLink& plan, int kid, int spielnummer,
                        MatchStage stage, const MatchSides& sides, const ShownResult& seen)
{
    // An open match changes nothing and keeps Done, so only the plan's states are rebuilt.
    TakeBackOutcome outcome = TakeBackOutcome::Done;
    try {
        switch (stage) {
        case MatchStage::Open:
            prompter.information(kNichtWeiterZurueck);
            break;
        case MatchStage::Called: {
            TakeBackRow before;
            std::vector<TeamGameRow> games;
            outcome = zuruecksetzenAufgerufen(db, kid, spielnummer, sides, &before, &games);
            if (outcome == TakeBackOutcome::Done)
                giveCallBack(db, plan, kid, before, games, isTeamClass(db, kid));
            break;
        }
        case MatchStage::Running:
            outcome = zuruecksetzenLaufend(db, kid, spielnummer, sides);
            break;
        case MatchStage::Finished: {
            // A first check outside any transaction: the match must still be finished with the
            // same sides and the result that was seen.
            const std::optional<TakeBackRow> row = readTakeBackRow(db, kid, spielnummer);
            const std::optional<ShownResult> result = readShownResult(db, kid, spielnummer);
            if (!row || !row->beendet || row->matchSides() != sides || !result
                || (seen.read() && *result != seen)) {
                outcome = TakeBackOutcome::Conflict;
                break;
            }
            // One trial of the take-back finds what it sets back and what the
            // hall holds of the match, both asked about before anything is
            // written; the write guards both.
            const std::optional<TakeBackConsent> found = takeBackConsent(db, kid, spielnummer, sides, *result);
            if (!found) {
                outcome = TakeBackOutcome::Conflict;
                break;
            }
            if (!confirmTakeBack(prompter, found->lost))
                return; // nothing changes, not even the icons
            // An empty list passes without asking.
            const auto hallAgreed = [&](const QStringList& busy) {
                return busy.isEmpty()
                       || prompter.confirmLoss(busy.join(QLatin1Char('\r')) + QLatin1Char('\r')
                                               + kTrotzdemZuruecksetzen);
            };
            if (!hallAgreed(found->busy))
                return; // nothing is written
            TakeBackConsent agreed = *found;
            // Busy asks about the new lines and tries again; MoreLost shows the message and
            // redraws; any other outcome ends the loop.
            for (;;) {
                TakeBackConsent now;
                outcome = zuruecksetzenBeendet(db, kid, spielnummer, sides, *result, agreed, &now);
                if (outcome == TakeBackOutcome::MoreLost) {
                    // Asked anew on the next try, naming what is played now.
                    prompter.error(moreLostMessage(notAgreed(now.lost, agreed.lost)));
                    plan.redraw(kid);
                    break;
                }
                // Another desk took more of the hall since: asked again.
                if (outcome != TakeBackOutcome::Busy)
                    break;
                if (!hallAgreed(now.busy))
                    return; // nothing is written
                agreed.busy = now.busy;
            }
            // Only a written take-back redraws the class; the states are rebuilt below in any
            // case.
            if (outcome == TakeBackOutcome::Done)
                plan.redraw(kid);
            break;
        }
        }
    } catch (...) {
        // The plan shows the database as it is; a failure of that rebuild must
        // not hide the first one.
        try {
            plan.rebuildStates(kid);
        } catch (...) {
        }
        throw;
    }
    // A Conflict from any stage is reported here, after the loop or switch.
    if (outcome == TakeBackOutcome::Conflict) {
        prompter.error(resultConflictMessage());
        // Another desk may have changed the match's sides too: the class as
        // it is stored, slots and states.
        plan.redraw(kid);
    }
    // Reached on every path except the early returns after the organiser declined.
    plan.rebuildStates(kid);
}

} // namespace bw
