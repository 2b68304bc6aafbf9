/*
 * Turns a finished draw into a class's plan rows (tables, group places and matches) and writes
 * them to the database. finishRefusal checks that the draw fits the class settings.
 * readPlanDefinitions loads the pairing order for each group size and the double knock-out plan
 * for each bracket size. RowBuilder walks the phases from the first one drawn and numbers matches
 * consecutively from firstMatch. finishDraw re-checks the class under a lock inside one
 * transaction, deletes the old draw from that phase on, builds the rows, settles byes and writes
 * in slices with progress. finishDrawFromWizard confirms the loss with the organiser and passes
 * the confirmed loss for that check.
 */
#include "draw/plangeneration.h"

#include "data/classrecords.h"
#include "data/concurrency.h"
#include "data/transaction.h"
#include "draw/byes.h"
#include "draw/matchrows.h"
#include "platform/apperror.h"
#include "platform/apppaths.h"
#include "platform/prompter.h"
#include "platformui/waitcursor.h"

#include <QScopeGuard>

#include <algorithm>

namespace bw {

namespace {

const QString kGroupOrderName = QStringLiteral("Files\\system.txt");

bool isGroupPhase(const std::optional<PhaseSettings>& phase)
{
    return phase && phase->system == PlaySystem::Gruppenphase;
}

// The index over all phases of the first group of phase k (0-based).
int groupOffset(const GroupSettings& settings, int k)
{
    // Group ids run on across phases. For example, 4 groups in phase 1 and 3 in phase 2 make phase
    // 3's (k = 2) first group id 7. A negative gruppenanzahl counts as 0.
    int offset = 0;
    for (int j = 0; j < k; ++j) {
        if (isGroupPhase(settings.phases[size_t(j)]))
            offset += std::max(0, settings.phases[size_t(j)]->gruppenanzahl);
    }
    return offset;
}

bool isPowerOfTwo(qsizetype n)
{
    // n & (n - 1) clears the lowest set bit, so it is 0 only for one set bit: 8 & 7 = 0, 12 & 11 =
    // 8. 0 and 1 are excluded.
    return n >= 2 && (n & (n - 1)) == 0;
}

bool isBye(const DrawnEntry& e)
{
    // An empty name also counts, so slotSide turns an empty slot into a bye side.
    return e.id == Freilos || e.name.isEmpty() || e.name == kFreilosText;
}

// Builds the rows of one draw.
class RowBuilder {
public:
    // Holds references to the draw, the definitions and the standings, which must outlive the
    // builder. m_next is the number the next match gets.
    RowBuilder(const FinishedDraw& draw, const PlanDefinitions& definitions, int firstMatch,
               const QHash<int, FinishingPlace>& previous)
        : m_draw(draw), m_definitions(definitions), m_next(firstMatch), m_previous(previous)
    {
    }

    DrawRows build()
    {
        // Places of every group phase are saved first, then the knock-out tables, then matches
        // phase by phase. The matches come in phase order so their numbers rise with the phase and
        // later rounds can name earlier match numbers.
        for (int k = m_draw.firstPhase() - 1; k < kPhaseCount; ++k) {
            if (isGroupPhase(m_draw.settings.phases[size_t(k)]))
                saveGroups(k);
        }
        saveKnockOutTables();
        for (int k = m_draw.firstPhase() - 1; k < kPhaseCount; ++k) {
            const auto& phase = m_draw.settings.phases[size_t(k)];
            if (!phase)
                continue;
            switch (phase->system) {
            case PlaySystem::Gruppenphase:
                groupMatches(k);
                break;
            case PlaySystem::EinfachesKO:
                singleKnockOut(k);
                break;
            case PlaySystem::DoppeltesKO:
                doubleKnockOut(k);
                break;
            }
        }
        return std::move(m_rows);
    }

private:
    // Dereferences the drawn phase. drawRows runs finishRefusal first, which refuses a configured
    // phase without one.
    const DrawnPhase& drawn(int k) const { return *m_draw.phases[size_t(k)]; }
    // Phase k (0-based) in its new-draw form: the phase drawn again, after phase 1.
    bool newDraw(int k) const { return k >= 1 && m_draw.redrawPhase == k + 1; }

    // A side or place of a new draw's phase as its standings row in the phase
    // before gives it; nothing for an empty place.
    std::optional<MatchSide> fromStandings(const DrawnEntry& e) const
    {
        // Nothing for no id or no name, so the caller falls back to the drawn entry's own sources.
        if (e.id <= 0 || e.name.isEmpty())
            return std::nullopt;
        // m_previous is keyed by entrant id; a hit gives the group and position the entrant
        // finished in.
        const auto place = m_previous.constFind(e.id);
        if (place == m_previous.cend())
            return MatchSide{e.id, e.name, -1, -1}; // an entrant without standings keeps his key
        return MatchSide{e.id, e.name, place->gid, place->pos};
    }

    void saveGroups(int k)
    {
        const int offset = groupOffset(m_draw.settings, k);
        const int phase = k + 1;
        const QList<QList<DrawnEntry>>& groups = drawn(k).groups;
        for (int g = 0; g < groups.size(); ++g) {
            const int gid = offset + g;
            // With plattensystem 1 each group uses its own table list; otherwise every group gets
            // all the class's tables. Each table row carries the phase number.
            const QStringList tables = m_draw.tables.plattensystem == 1 ? m_draw.tables.groupTables.value(gid)
                                                                         : m_draw.tables.tables;
            for (const QString& table : tables)
                m_rows.tables.append({gid, table, phase});
            for (int pos = 0; pos < groups[g].size(); ++pos) {
                const DrawnEntry& e = groups[g][pos];
                GroupPlaceRow row;
                row.gid = gid;
                row.pos = pos;
                row.plattensystem = m_draw.tables.plattensystem;
                row.phase = phase;
                row.bez = e.name;
                // Phase-1 places hold entrants directly. Later places hold the entrant from
                // standings only in a new draw; otherwise they hold an open qualifier with the
                // drawn sources, or -2 and -1 when the place is empty.
                if (k == 0) {
                    row.sid = e.name.isEmpty() ? leererPlatz : e.id;
                } else if (const auto side = newDraw(k) ? fromStandings(e) : std::nullopt) {
                    row.sid = side->id;
                    row.parentGID = side->parentGID;
                    row.parentpos = side->parentpos;
                } else {
                    // The row text of an empty place ("3. ") ends in a blank.
                    row.sid = offenerQualifikant;
                    row.parentGID = e.name.isEmpty() ? -2 : e.parentGID;
                    row.parentpos = e.name.isEmpty() ? -1 : e.parentpos;
                }
                m_rows.places.append(row);
            }
        }
    }

    void saveKnockOutTables()
    {
        // The knock-out tables belong to the last knock-out phase (1-based) with group id -1. For
        // example, groups in phase 1, knock-out in phase 2 and no phase 3 give 2; no knock-out
        // phase gives no rows.
        int last = 0;
        for (int k = m_draw.firstPhase() - 1; k < kPhaseCount; ++k) {
            const auto& phase = m_draw.settings.phases[size_t(k)];
            if (phase && phase->system != PlaySystem::Gruppenphase)
                last = k + 1;
        }
        if (last == 0)
            return;
        for (const QString& table : m_draw.tables.tables)
            m_rows.tables.append({-1, table, last});
    }

    // A place of a group as a match side.
    MatchSide groupSide(int k, const DrawnEntry& e) const
    {
        // Phase 1 sides carry id and name without sources; an empty place gives a default side.
        if (k == 0)
            return e.name.isEmpty() ? MatchSide{} : MatchSide{e.id, e.name, -1, -1};
        if (newDraw(k)) {
            if (const auto side = fromStandings(e))
                return *side;
        }
        if (e.name.isEmpty())
            return MatchSide{};
        return MatchSide{leererPlatz, e.name, e.parentGID, e.parentpos};
    }

    // A bracket slot of a first round as a match side.
    MatchSide slotSide(int k, const DrawnEntry& e) const
    {
        // A later phase's bye gets the sources that getparentGID and getparentpos read from
        // kFreilosText; a phase-1 bye gets none.
        if (isBye(e)) {
            // A later phase's slots carry the sources of their texts, "Freilos" too.
            return k == 0 ? MatchSide{Freilos, kFreilosText, -1, -1}
                          : MatchSide{Freilos, kFreilosText, getparentGID(kFreilosText), getparentpos(kFreilosText)};
        }
        if (k == 0)
            return MatchSide{e.id, e.name, -1, -1};
        if (newDraw(k)) {
            if (const auto side = fromStandings(e))
                return *side;
        }
        // A slot without a positive id becomes leererPlatz, keeping the text and sources of the
        // qualifier it waits for.
        return MatchSide{e.id > 0 ? e.id : leererPlatz, e.name, e.parentGID, e.parentpos};
    }

    NewMatch newMatch(int k, const MatchSide& first, const MatchSide& second, bool fromEarlierPhase)
    {
        NewMatch m;
        // Takes the next number and advances it, so matches are numbered in the order they are
        // built.
        m.spielnummer = m_next++;
        m.sid1 = first.id;
        m.spieler1 = first.text;
        m.parentGID1 = first.parentGID;
        m.parentpos1 = first.parentpos;
        m.sid2 = second.id;
        m.spieler2 = second.text;
        m.parentGID2 = second.parentGID;
        m.parentpos2 = second.parentpos;
        // Both parentsieger flags take fromEarlierPhase, which callers pass as k > 0 for group and
        // first-round matches.
        m.parentsieger1 = fromEarlierPhase;
        m.parentsieger2 = fromEarlierPhase;
        m.phase = k + 1;
        return m;
    }

    void groupMatches(int k)
    {
        const QList<QList<DrawnEntry>>& groups = drawn(k).groups;
        if (groups.isEmpty())
            return;
        const int offset = groupOffset(m_draw.settings, k);
        // The pairing order is chosen by the first group's size; a size without an order gives an
        // empty list and no matches.
        const QList<Pairing> order = m_definitions.groupOrders.value(int(groups.first().size()));
        // Pairing comes outer and group inner, so all groups play pairing 1 before any plays
        // pairing 2. Pairing positions are 1-based.
        for (const Pairing& pairing : order) {
            for (int g = 0; g < groups.size(); ++g) {
                NewMatch m = newMatch(k, groupSide(k, groups[g][pairing.first - 1]),
                                      groupSide(k, groups[g][pairing.second - 1]), k > 0);
                m.gruppe = offset + g;
                m_rows.matches.append(m);
            }
        }
    }

    NewMatch laterMatch(int k, bool winner1, int source1, bool winner2, int source2)
    {
        // Both sides are placeholders naming the winner or loser of their source match numbers,
        // which parentspiel1 and parentspiel2 record too.
        NewMatch m = newMatch(k, {leererPlatz, winner1 ? winnerPlaceholder(source1) : loserPlaceholder(source1), -1, -1},
                              {leererPlatz, winner2 ? winnerPlaceholder(source2) : loserPlaceholder(source2), -1, -1},
                              false);
        m.parentspiel1 = source1;
        m.parentspiel2 = source2;
        m.parentsieger1 = winner1;
        m.parentsieger2 = winner2;
        return m;
    }

    void singleKnockOut(int k)
    {
        const QList<DrawnEntry>& bracket = drawn(k).bracket;
        // For example, a bracket of 8 with m_next 10 gives first-round matches 10 to 13, then 14
        // (10 against 11) and 15 (12 against 13), then final 16 (14 against 15).
        int first = m_next;
        int count = int(bracket.size() / 2);
        for (int m = 0; m < count; ++m)
            m_rows.matches.append(newMatch(k, slotSide(k, bracket[2 * m]), slotSide(k, bracket[2 * m + 1]), k > 0));
        while (count > 1) {
            // The round's first number is read before appending, since newMatch advances m_next.
            const int round = m_next;
            for (int j = 0; j < count / 2; ++j)
                m_rows.matches.append(laterMatch(k, true, first + 2 * j, true, first + 2 * j + 1));
            first = round;
            count /= 2;
        }
    }

    void doubleKnockOut(int k)
    {
        const QList<DrawnEntry>& bracket = drawn(k).bracket;
        const DoubleKoPlan plan = m_definitions.doubleKo.value(int(bracket.size()));
        // The plan numbers its matches from 1, so plan match f becomes f + offset; with m_next 20,
        // plan match 3 is match 22.
        const int offset = m_next - 1;
        for (const DoubleKoLine& line : plan.lines) {
            if (line.isLabel())
                continue;
            // The block numbers its matches 1, 2, 3, ... in file order (doubleKoRuleViolations).
            if (line.isFirstRound()) {
                // First-round line f0 (1-based) takes slots 2 f0 - 2 and 2 f0 - 1.
                m_rows.matches.append(newMatch(k, slotSide(k, bracket[2 * line.f0 - 2]),
                                               slotSide(k, bracket[2 * line.f0 - 1]), k > 0));
            } else {
                m_rows.matches.append(laterMatch(k, line.slot1IsWinner(), line.f1 + offset, line.slot2IsWinner(),
                                                 line.f2 + offset));
            }
        }
    }

    const FinishedDraw& m_draw;
    const PlanDefinitions& m_definitions;
    int m_next;
    const QHash<int, FinishingPlace>& m_previous;
    DrawRows m_rows;
};

} // namespace

int getparentGID(const QString& text)
{
    // An empty text gives -1. Otherwise the last character's code, less a fixed base, is the group
    // index, and two particular results map to Bestplatziertenliste and -2.
    if (text.isEmpty())
        return -1;
    const int c = int(text.back().unicode()) - 65;
    if (c == 57)
        return Bestplatziertenliste;
    if (c == -33)
        return -2;
    return c;
}

int getparentpos(const QString& text)
{
    if (text.isEmpty())
        return -1;
    // The position is the number before the first dot, less 1; for example, "3. x" gives 2. The
    // all_of check rejects what toInt would take but is not plain digits, such as "+3".
    int v = -1;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        bool ok = false;
        const int number = QStringView(text).first(dot).toInt(&ok);
        if (ok && number > 0 && std::all_of(text.cbegin(), text.cbegin() + dot, [](QChar c) { return c.isDigit(); }))
            v = number - 1;
    }
    // Four leading letters return fixed values and override the parsed number.
    switch (text.front().unicode()) {
    case 'S':
        return 0;
    case 'Z':
        return 1;
    case 'D':
        return 2;
    case 'F':
        return -2;
    default:
        return v;
    }
}

std::optional<QString> finishRefusal(const FinishedDraw& draw)
{
    // redrawPhase may run from 0 to kPhaseCount.
    if (draw.redrawPhase < 0 || draw.redrawPhase > kPhaseCount)
        return QStringLiteral("Die Phase %1 gibt es nicht.").arg(draw.redrawPhase);
    const QString misfit = QStringLiteral("Die Auslosung passt nicht zu den Einstellungen der Klasse.");
    // Only phases from the first one drawn are checked. Each configured phase needs a drawn phase
    // with no undrawn entrants, groups matching the configured count and size (at most 13), or a
    // bracket whose size is a power of two of at least 2.
    for (int k = draw.firstPhase() - 1; k < kPhaseCount; ++k) {
        const auto& settings = draw.settings.phases[size_t(k)];
        const auto& phase = draw.phases[size_t(k)];
        if (!settings)
            continue;
        if (!phase)
            return misfit;
        if (!phase->undrawn.isEmpty())
            return kUndrawnMessage;
        if (settings->system == PlaySystem::Gruppenphase) {
            if (phase->groups.size() != settings->gruppenanzahl)
                return misfit;
            for (const auto& group : phase->groups) {
                if (group.size() != settings->teilnehmer || group.size() > 13)
                    return misfit;
            }
        } else if (!isPowerOfTwo(phase->bracket.size())) {
            return misfit;
        }
    }
    // Phase 1 must be configured even when a later phase is redrawn.
    if (draw.settings.phases[0] == std::nullopt)
        return misfit;
    return std::nullopt;
}

PlanDefinitions readPlanDefinitions(const FinishedDraw& draw, const QString& groupOrderFile,
                                    const QString& doubleKoFile)
{
    PlanDefinitions definitions;
    // Each group size and bracket size is read once. A group size below 2 is skipped because it
    // has no pairings.
    for (int k = draw.firstPhase() - 1; k < kPhaseCount; ++k) {
        const auto& settings = draw.settings.phases[size_t(k)];
        if (!settings || !draw.phases[size_t(k)])
            continue;
        if (settings->system == PlaySystem::Gruppenphase) {
            const int places = settings->teilnehmer;
            if (places < 2 || definitions.groupOrders.contains(places))
                continue;
            const GroupOrder order = readGroupOrder(groupOrderFile, places);
            // A missing file and a file without this size give different messages.
            if (order.lookup == PlanLookup::FileMissing)
                throw AppError(QStringLiteral("Die Datei %1 mit der Spielfolge der Gruppen fehlt.").arg(kGroupOrderName));
            if (!order.found())
                throw AppError(QStringLiteral("Für Gruppen mit %1 Teilnehmern fehlt die Spielfolge in %2.")
                                   .arg(places)
                                   .arg(kGroupOrderName));
            definitions.groupOrders.insert(places, order.pairings);
        } else if (settings->system == PlaySystem::DoppeltesKO) {
            const int size = int(draw.phases[size_t(k)]->bracket.size());
            if (definitions.doubleKo.contains(size))
                continue;
            DoubleKoPlan plan;
            try {
                plan = readDoubleKoPlan(doubleKoFile, size);
            } catch (const AppError& e) {
                throw AppError(kDoubleKoMissingMessage + QLatin1Char('\n') + e.message());
            }
            if (!plan.found())
                throw AppError(kDoubleKoMissingMessage);
            const QStringList broken = doubleKoRuleViolations(plan, size);
            if (!broken.isEmpty())
                throw AppError(kDoubleKoMissingMessage + QLatin1Char('\n') + broken.first());
            definitions.doubleKo.insert(size, plan);
        }
    }
    return definitions;
}

PlanDefinitions readPlanDefinitions(const FinishedDraw& draw, const AppPaths& paths)
{
    return readPlanDefinitions(draw, paths.programFile(QString::fromLatin1(kGroupOrderFile)),
                               paths.programFile(QString::fromLatin1(kDoubleKoFile)));
}

DrawRows drawRows(const FinishedDraw& draw, const PlanDefinitions& definitions, int firstMatch,
                  const QHash<int, FinishingPlace>& previous)
{
    // The check is repeated here so no caller builds rows for a misfit draw.
    if (const auto refusal = finishRefusal(draw))
        throw AppError(*refusal);
    return RowBuilder(draw, definitions, firstMatch, previous).build();
}

FinishedPlan finishDraw(const QSqlDatabase& db, const FinishedDraw& draw, const PlanDefinitions& definitions,
                        const std::function<void(int, int)>& progress)
{
    if (const auto refusal = finishRefusal(draw))
        throw AppError(*refusal);
    const int kid = draw.kid;
    const int p = draw.firstPhase();
    // The team format and the writers are set up before the transaction opens.
    const std::optional<TeamFormat> format =
        draw.kind == ClassKind::Team ? readTeamFormat(db, kid) : std::optional<TeamFormat>();
    // Prepared before the transaction (see PreparedStatement).
    MatchRowWriter matches(db, draw.tid, kid, draw.kind, format);
    DrawRowInserter places(db, kid);
    MatchSlotWriter slotWriter(db, kid);
    return inTransaction(db, [&] {
        // A share lock on the class row; a class that is gone raises StaleRecord.
        if (!lockRow(db, s("Turnierklassen"), kid, RowLock::Share))
            throw StaleRecord::gone(QStringLiteral("Die Klasse"));
        lockClassMatches(db, kid);
        // The settings and, for a loaded plan, its stamp are compared under the lock so a change
        // made at another workstation since the draw began stops the write.
        const std::optional<GroupSettings> stored = readGroupSettings(db, kid);
        if (!stored || stored->phases != draw.settings.phases)
            throw AppError(QStringLiteral("Die Einstellungen der Klasse wurden inzwischen an einem anderen "
                                          "Arbeitsplatz geändert. Bitte die Auslosung neu beginnen."));
        if (draw.loadedPlan && planStamp(db, kid) != *draw.loadedPlan)
            throw AppError(QStringLiteral("Der Spielplan der Klasse wurde inzwischen an einem anderen Arbeitsplatz "
                                          "geändert. Bitte die Auslosung neu beginnen."));
        if (p >= 2 && phaseHasOpenMatch(db, kid, p - 1))
            throw AppError(QStringLiteral("Phase %1 muss abgeschlossen sein um Phase %2 neu auszulosen")
                               .arg(p - 1)
                               .arg(p));
        // Read under the lock: what the organiser agreed to lose is what goes.
        if (readWorkedMatches(db, kid, p) != draw.acceptedLoss)
            throw AppError(kDrawLossChanged);
        deleteDrawFrom(db, kid, p);
        FinishedPlan plan;
        // The old draw is deleted first, so numbering continues after the last match of phase p -
        // 1, or starts at 1 for phase 1.
        plan.firstMatch = p >= 2 ? lastMatchNumber(db, kid, p - 1) + 1 : 1;
        DrawRows rows = drawRows(draw, definitions, plan.firstMatch,
                                 p >= 2 ? readFinishingPlaces(db, kid, p - 1) : QHash<int, FinishingPlace>());
        // The new matches are written with their byes settled: a run over the
        // written rows would update them a slot a statement (a double knock-out
        // of 100 has 28 byes and settles some 140 slots and outcomes).
        plan.byeUpdates = settleNewByes(rows.matches);
        // The total counts every row, so the last progress call reports done equal to total.
        const int total = int(rows.tables.size() + rows.places.size() + rows.matches.size());
        int done = 0;
        // A slice of rows a call, each a statement or two, with the progress after it.
        constexpr qsizetype kSlice = 64;
        // Writes each list in slices of kSlice; for example, 150 matches go as 64, 64 and 22 rows,
        // each followed by a progress call.
        const auto write = [&](const auto& list, const auto& insert) {
            for (qsizetype from = 0; from < list.size(); from += kSlice) {
                const auto slice = list.mid(from, kSlice);
                insert(slice);
                done += int(slice.size());
                if (progress)
                    progress(done, total);
            }
        };
        write(rows.tables, [&](const QList<GroupTableRow>& slice) { places.insertTables(slice); });
        write(rows.places, [&](const QList<GroupPlaceRow>& slice) { places.insertPlaces(slice); });
        write(rows.matches, [&](const QList<NewMatch>& slice) { matches.spielplanfuellen(slice); });
        plan.lastMatch = plan.firstMatch + int(rows.matches.size()) - 1;
        // A later phase's draw leaves the rows of the phases before; a run over
        // the class settles what of theirs may still be open.
        if (p >= 2)
            plan.byeUpdates += freilosebearbeiten(db, kid, slotWriter);
        return plan;
    });
}

QString drawLossQuestion(int redrawPhase, const QList<WorkedMatch>& loss)
{
    // Redrawing phase 1 or the whole class deletes all matches; a later phase deletes from that
    // phase on, together with the placement matches.
    QString text = redrawPhase <= 1 ? QStringLiteral("Die neue Auslosung löscht alle Spiele der Klasse, darunter:")
                                    : QStringLiteral("Die neue Auslosung löscht die Spiele ab Phase %1 und die "
                                                     "Plazierungsspiele, darunter:")
                                          .arg(redrawPhase);
    for (const QString& line : workedMatchCounts(loss))
        text += QStringLiteral("\n- ") + line;
    // The lost-results warning is added only if any match in the loss is finished.
    const bool results = std::any_of(loss.begin(), loss.end(), [](const WorkedMatch& m) {
        return m.work == MatchWork::Finished;
    });
    text += results ? QStringLiteral("\nDie Ergebnisse gehen verloren. Trotzdem neu auslosen?")
                    : QStringLiteral("\nTrotzdem neu auslosen?");
    return text;
}

bool finishDrawFromWizard(const FinishedDraw& draw, const FinishDrawLinks& links)
{
    // Only the undrawn refusal is turned into a warning here; any other refusal comes from
    // finishDraw inside runGuarded.
    if (finishRefusal(draw) == kUndrawnMessage) {
        links.prompter.warning(kUndrawnMessage);
        return false;
    }
    bool written = false;
    runGuarded(links.prompter, [&] {
        const PlanDefinitions definitions = readPlanDefinitions(draw, links.paths);
        FinishedDraw asked = draw;
        // The loss shown to the organiser becomes acceptedLoss, which finishDraw compares with a
        // fresh read under its lock.
        asked.acceptedLoss = readWorkedMatches(links.database(), draw.kid, draw.firstPhase());
        if (!asked.acceptedLoss.isEmpty()
            && !links.prompter.confirmLoss(drawLossQuestion(draw.redrawPhase, asked.acceptedLoss)))
            return;
        {
            const WaitCursor wait;
            // The progress shown goes back to nothing when the writing ends, also on failure.
            const auto progressEnds = qScopeGuard([&] {
                if (links.progress)
                    links.progress(0, 1);
            });
            finishDraw(links.database(), asked, definitions, links.progress);
        }
        // Set only after finishDraw returns, so the caller sees true only when the plan was
        // written.
        written = true;
        // Redrawing from phase 0 lists the class's plans; any other phase shows the plan.
        if (draw.redrawPhase == 0) {
            if (links.listPlans)
                links.listPlans(draw.kid);
        } else if (links.planshow) {
            links.planshow(draw.kid);
        }
    });
    return written;
}

} // namespace bw
