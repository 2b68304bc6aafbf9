/*
 * Plans the placement matches of a class and what a new count of them does, then writes that to
 * the database. The `plan` functions are pure: the new match rows, the candidate texts a slot can
 * take and how each resolves to a player, the difference between the stored placement matches and
 * a new count, and the question asked before work is lost. The `bw` functions read the class and
 * its matches, lock them in a transaction, and check that what the user saw and accepted still
 * holds before deleting, emptying or adding any row.
 */
#include "plans/placement.h"

#include "data/classrecords.h"
#include "data/transaction.h"
#include "draw/matchrows.h"
#include "platform/apperror.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <tuple>

namespace bw::plan {

// Row k plays for place 2k − 1, so k = 3 gives the match for place 5; a knock-out class starts at
// k = 2 because its place 1 is the final.
QList<NewMatch> PlacementClass::newMatches(int count) const
{
    QList<NewMatch> matches;
    for (int k = knockOut ? 2 : 1; k <= placementRows(count); ++k) {
        NewMatch match;
        match.spielnummer = rowMatch(k);
        match.phase = 4;
        match.gruppe = -1;
        match.platz = 2 * k - 1;
        matches << match;
    }
    return matches;
}

// "0" through `kMaxPlaces`; `countOf` accepts exactly these texts, so "07" or " 3" give no count.
QStringList countItems()
{
    QStringList items;
    for (int i = 0; i <= kMaxPlaces; ++i)
        items << QString::number(i);
    return items;
}

std::optional<int> countOf(const QString& text)
{
    if (!countItems().contains(text))
        return std::nullopt;
    return text.toInt();
}

QString rowCaption(int k)
{
    return QStringLiteral("Spiel um %1. Platz").arg(2 * k - 1);
}

namespace {

// The list's order is the rank index: 0 for a group winner up to 3 for fourth.
const QStringList kRankWords = {QStringLiteral("Sieger Gruppe "), QStringLiteral("Zweiter Gruppe "),
                                QStringLiteral("Dritter Gruppe "), QStringLiteral("Vierter Gruppe ")};

} // namespace

// Winner and loser placeholders of matches 1 to `maxMatch` carry their match number; the group
// texts carry 0 and use letters from 'A' on, so `maxGroup` 1 yields groups A and B, eight texts.
QList<Candidate> placementCandidates(int maxMatch, int maxGroup)
{
    QList<Candidate> list;
    for (int n = 1; n <= maxMatch; ++n) {
        list << Candidate{winnerPlaceholder(n), n};
        list << Candidate{loserPlaceholder(n), n};
    }
    for (int g = 0; g <= maxGroup; ++g)
        for (const QString& word : kRankWords)
            list << Candidate{word + QChar(65 + g), 0};
    return list;
}

// Rows with a Null phase count only toward the highest match number and group; `m` is the highest
// number among rows in phases below 4.
PlacementNumbers placementNumbers(const QList<PlanMatchRow>& matches)
{
    // The maxima of the stored values, Null left out; 0 where none is stored.
    std::optional<int> storedPlatz;
    std::optional<int> m;
    std::optional<int> maxMatch;
    std::optional<int> maxGroup;
    const auto raise = [](std::optional<int>& max, int value) { max = max ? std::max(*max, value) : value; };
    for (const PlanMatchRow& row : matches) {
        if (!row.phaseNull && row.phase == 4 && row.platz)
            raise(storedPlatz, *row.platz);
        if (!row.phaseNull && row.phase < 4)
            raise(m, row.spielnummer);
        raise(maxMatch, row.spielnummer);
        if (!row.gruppeNull)
            raise(maxGroup, row.gruppe);
    }
    return {storedPlatz.value_or(0), m.value_or(0), maxMatch.value_or(0), maxGroup.value_or(0)};
}

// A candidate with a match number must equal that match's winner or loser placeholder exactly; one
// without must be a rank word plus one letter A–Z, as "Zweiter Gruppe C" gives rank 1, group 2,
// while a lowercase or other character is refused.
std::optional<CandidateSource> candidateSource(const Candidate& candidate)
{
    if (candidate.match > 0) {
        if (candidate.text == winnerPlaceholder(candidate.match))
            return CandidateSource{CandidateSource::Winner, candidate.match};
        if (candidate.text == loserPlaceholder(candidate.match))
            return CandidateSource{CandidateSource::Loser, candidate.match};
        return std::nullopt;
    }
    for (int rank = 0; rank < kRankWords.size(); ++rank) {
        const QString& word = kRankWords[rank];
        if (candidate.text.size() == word.size() + 1 && candidate.text.startsWith(word)) {
            const int group = candidate.text.back().unicode() - 65;
            if (group < 0 || group >= 26)
                return std::nullopt;
            return CandidateSource{CandidateSource::GroupRank, 0, group, rank};
        }
    }
    return std::nullopt;
}

SlotValue matchCandidateValue(const Candidate& candidate, const CandidateSource& source,
                              const std::optional<PlacementMatchRow>& outcome)
{
    // The slot starts empty, showing the candidate's own text; the last field is true only for a
    // winner.
    SlotValue value{leererPlatz, candidate.text, source.match, -1, -1, source.kind == CandidateSource::Winner};
    if (!outcome)
        return value;
    // The decided side fills the slot only when it is one of the match's two sides, then with that
    // side's name; a bye fills only a winner slot, so a loser bye leaves the placeholder.
    const int decided = source.kind == CandidateSource::Winner ? outcome->siegerSID : outcome->verliererSID;
    if (decided >= 1) {
        if (decided == outcome->sid1) {
            value.id = decided;
            value.text = outcome->spieler1;
        } else if (decided == outcome->sid2) {
            value.id = decided;
            value.text = outcome->spieler2;
        }
    } else if (decided == Freilos && source.kind == CandidateSource::Winner) {
        value.id = Freilos;
        value.text = kFreilosText;
    }
    return value;
}

// A group rank fills the slot only once the group has ended and its holder has a name; otherwise
// the placeholder stays.
SlotValue groupCandidateValue(const Candidate& candidate, const CandidateSource& source, bool groupEnded,
                              const std::optional<GroupRankHolder>& holder)
{
    SlotValue value{leererPlatz, candidate.text, -1, source.group, source.rank, false};
    if (groupEnded && holder && !holder->bez.isEmpty()) {
        value.id = holder->sid;
        value.text = holder->bez;
    }
    return value;
}

// Only removed matches on which something was done count as lost; untouched ones go without
// mention.
QList<PlacementMatchRow> PlacementCountChange::lost() const
{
    QList<PlacementMatchRow> rows;
    for (const PlacementMatchRow& row : removed)
        if (row.work != MatchWork::None)
            rows << row;
    return rows;
}

// A stored row stays when its place is odd, within 1 to `lastPlace`, not a knock-out final, and
// the first row to claim that place. For example, with three placement rows `lastPlace` is 5, and
// stored places 1, 3, 3, 7 in a knock-out class keep only the first 3.
PlacementCountChange placementCountChange(const PlacementClass& placement, int count,
                                          const QList<PlacementMatchRow>& stored, int maxMatch)
{
    PlacementCountChange change;
    const int lastPlace = 2 * placementRows(count) - 1;
    QSet<int> keptPlaces;
    QSet<int> used;
    QList<const PlacementMatchRow*> kept;
    for (const PlacementMatchRow& row : stored) {
        // Place 1 of a knock-out class is its final, never a placement match.
        const bool stays = row.platz >= 1 && row.platz <= lastPlace && row.platz % 2 == 1
                           && !(placement.knockOut && row.platz == 1) && !keptPlaces.contains(row.platz);
        if (stays) {
            keptPlaces.insert(row.platz);
            used.insert(row.spielnummer);
            kept << &row;
        } else {
            change.removed << row;
        }
    }
    // New numbers go above `maxMatch`; `used` holds only the kept rows' numbers, so a new match
    // may take a removed row's number.
    int next = maxMatch;
    for (NewMatch match : placement.newMatches(count)) {
        if (keptPlaces.contains(match.platz))
            continue;
        // A number another stored row holds (rows stored out of order) goes to the next free one.
        while (used.contains(match.spielnummer))
            match.spielnummer = ++next;
        used.insert(match.spielnummer);
        change.added << match;
    }
    // A kept row's side is listed for emptying when it holds no player yet shows a text taken from
    // a match that is being removed.
    QSet<int> gone;
    for (const PlacementMatchRow& row : change.removed)
        gone.insert(row.spielnummer);
    for (const PlacementMatchRow* row : kept) {
        const std::array<std::tuple<int, int, const QString*>, 2> sides{
            std::tuple{row->sid1, row->parentspiel1, &row->spieler1}, std::tuple{row->sid2, row->parentspiel2, &row->spieler2}};
        for (int side = 1; side <= 2; ++side) {
            const auto& [id, source, text] = sides[size_t(side - 1)];
            if (id == leererPlatz && gone.contains(source) && !text->isEmpty())
                change.emptied << EmptiedSlot{row->spielnummer, row->platz, side, *text};
        }
    }
    return change;
}

// Lists the lost matches, then the slots to be emptied, and names lost results only when a lost
// match is finished; with nothing lost or emptied, only the closing question remains.
QString placementLossQuestion(const PlacementCountChange& change)
{
    const QList<PlacementMatchRow> lost = change.lost();
    QString text;
    if (!lost.isEmpty()) {
        text = QStringLiteral("Die neue Anzahl der Platzierungen löscht:");
        for (const PlacementMatchRow& row : lost)
            text += QStringLiteral("\n- ") + placementMatchName(row.platz, row.spielnummer) + QStringLiteral(": ")
                    + workText(row.work, row.spieler1, row.spieler2, row.ergebnis);
    }
    if (!change.emptied.isEmpty()) {
        text += lost.isEmpty() ? QStringLiteral("Die neue Anzahl der Platzierungen leert:") : QStringLiteral("\nund leert:");
        for (const EmptiedSlot& slot : change.emptied)
            text += QStringLiteral("\n- im ") + placementMatchName(slot.platz, slot.spielnummer)
                    + QStringLiteral(" den Platz \"") + slot.text + QLatin1Char('"');
    }
    const bool results =
        std::any_of(lost.begin(), lost.end(), [](const PlacementMatchRow& row) { return row.work == MatchWork::Finished; });
    return text + (results ? QStringLiteral("\nDie Ergebnisse gehen verloren. Trotzdem ändern?")
                           : QStringLiteral("\nTrotzdem ändern?"));
}

// `slotName(1, 12)` gives "platz112", and `slotRef` reads it back as side 1, row 12: one side
// digit at position 5, the row from there on.
QString slotName(int side, int k)
{
    return QStringLiteral("platz%1%2").arg(side).arg(k);
}

std::optional<SlotRef> slotRef(const QString& name)
{
    // At least seven characters leave room for the side digit and one row digit.
    if (name.size() < 7 || !name.startsWith(QStringLiteral("platz")))
        return std::nullopt;
    const int side = name.mid(5, 1).toInt();
    bool ok = false;
    const int row = name.mid(6).toInt(&ok);
    if ((side != 1 && side != 2) || !ok || row < 1)
        return std::nullopt;
    return SlotRef{side, row};
}

} // namespace bw::plan

namespace bw {

// Numbers and stored placement matches are read fresh, so the comparison in `changePlacementCount`
// uses the database's current state.
plan::PlacementCountChange readPlacementCountChange(const QSqlDatabase& db, int kid, bool knockOut, int count)
{
    const PlacementNumbers numbers = readPlacementNumbers(db, kid);
    return plan::placementCountChange({knockOut, numbers.m}, count, readPlacementMatches(db, kid), numbers.maxMatch);
}

// Checks first and writes afterwards: a vanished class, slots that differ from those shown, or a
// recomputed change other than the accepted one each throw before any row is deleted, emptied or
// added.
void changePlacementCount(const QSqlDatabase& db, int kid, bool knockOut, int count,
                          const plan::PlacementCountChange& accepted, const QMap<int, PlacementSlots>& shown)
{
    const std::optional<ClassData> cls = readClassData(db, kid);
    if (!cls)
        throw StaleRecord::gone(QStringLiteral("Die Klasse"));
    MatchRowWriter writer(db, cls->tid, kid, cls->record.system, cls->format);
    Transaction transaction(db);
    lockClassMatches(db, kid);
    QMap<int, PlacementSlots> stored;
    for (const PlacementMatchRow& row : readPlacementMatches(db, kid))
        stored.insert(row.spielnummer, slotsOf(row));
    if (stored != shown || readPlacementCountChange(db, kid, knockOut, count) != accepted)
        throw StaleRecord::changed(QStringLiteral("Ein Plazierungsspiel"));
    for (const PlacementMatchRow& row : accepted.removed)
        deletePlacementMatch(db, kid, row.spielnummer);
    for (const plan::EmptiedSlot& slot : accepted.emptied)
        emptyPlacementSlot(db, kid, slot.spielnummer, slot.side);
    for (const NewMatch& match : accepted.added)
        writer.spielplanfuellen(match);
    transaction.commit();
}

std::optional<plan::SlotValue> resolveCandidate(const QSqlDatabase& db, int kid, const plan::Candidate& candidate)
{
    const std::optional<plan::CandidateSource> source = plan::candidateSource(candidate);
    if (!source)
        return std::nullopt;
    if (source->kind == plan::CandidateSource::GroupRank)
        return plan::groupCandidateValue(candidate, *source, groupHasEnded(db, kid, source->group),
                                         readGroupRankHolder(db, kid, source->group, source->rank));
    return plan::matchCandidateValue(candidate, *source, readMatchOfPlacement(db, kid, source->match));
}

// The candidate is resolved under the lock; an unrecognised candidate returns nothing and writes
// nothing, and the slots shown are passed on with the write.
std::optional<plan::SlotValue> dropCandidate(const QSqlDatabase& db, int kid, int spielnummer, int side,
                                             const plan::Candidate& candidate, const PlacementSlots& shown)
{
    Transaction transaction(db);
    lockClassMatches(db, kid);
    const std::optional<plan::SlotValue> value = resolveCandidate(db, kid, candidate);
    if (!value)
        return std::nullopt;
    writePlacementSlot(db, kid, spielnummer, side, *value, shown);
    transaction.commit();
    return value;
}

} // namespace bw
