// A take-back and a correction as an organiser who agrees to every question
// makes them, for tests about what they write rather than what they ask.
#pragma once

#include "data/takebackrecords.h"
#include "results/takeback.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

namespace bw::test {

// Agrees to every match a correction sets back (ConfirmCascade).
inline bool agreeAll(const QList<WorkedMatch>&)
{
    return true;
}

// Takes finished match `n` back with the sides as stored, agreeing to what a
// trial of it names (the matches set back, the hall's lines); `lost`
// receives the matches it named.
inline TakeBackOutcome takeBackAgreed(const QSqlDatabase& db, int kid, int n, const ShownResult& seen = {},
                                      QList<WorkedMatch>* lost = nullptr)
{
    const std::optional<TakeBackRow> row = readTakeBackRow(db, kid, n);
    const MatchSides shown = row ? row->matchSides() : MatchSides{};
    const std::optional<TakeBackConsent> consent = takeBackConsent(db, kid, n, shown, seen);
    if (!consent)
        return TakeBackOutcome::Conflict;
    if (lost)
        *lost = consent->lost;
    return zuruecksetzenBeendet(db, kid, n, shown, seen, *consent);
}

} // namespace bw::test
