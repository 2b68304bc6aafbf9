/*
 * Builds and edits the in-memory state of a class's draw wizard: phase settings, entrant lists,
 * group rows, bracket slots, table lists, drawing geometry and the wizard step. load reads the
 * stored settings, the class record, the phase-1 seeds and registered entrants and, when phase 2
 * or 3 is redrawn, that phase's stored entrants, then passes them to setUp. setUp resets the model
 * and builds each existing phase, so load sets m_storedSettings and m_loadedPlan only after it.
 * The editing methods move entries between lists and rows or slots, where a seed taken from
 * ListBox2 leaves a numbered placeholder so later seeds keep their numbers. weiter and zurueck go
 * through the free state functions below.
 */
#include "draw/drawmodel.h"

#include "data/classrecords.h"
#include "data/drawrecords.h"
#include "data/entrantrecords.h"
#include "data/groupsettings.h"
#include "data/planrecords.h"
#include "platform/germantext.h"

#include <QHash>

#include <algorithm>

namespace bw {

namespace {

// The first character of the first name, or an empty string when the first name is empty.
QString initial(const QString& vorname)
{
    return vorname.left(1);
}

QString playerName(const QString& nachname, const QString& vorname)
{
    return nachname + QStringLiteral(", ") + vorname;
}

// Each partner as last name followed by the initial of the first name, the two joined by " / ",
// the first partner given first.
QString pairName(const EntrantPlayer& a, const EntrantPlayer& b)
{
    return a.nachname + QStringLiteral(", ") + initial(a.vorname) + QStringLiteral(". / ") + b.nachname +
           QStringLiteral(", ") + initial(b.vorname);
}

// The seed number in parentheses after the name: seed 3 gives "name (3)".
QString seededName(const QString& name, int seed)
{
    return name + QStringLiteral(" (") + QString::number(seed) + QLatin1Char(')');
}

// Field-by-field comparison (ids, flags, seed number, name, club), used by DrawEntry::operator==
// below.
bool itemsEqual(const Myitem& a, const Myitem& b)
{
    return a.ID == b.ID && a.partnerID == b.partnerID && a.gemeldet == b.gemeldet && a.gesetzt == b.gesetzt &&
           a.name == b.name && a.verein == b.verein && a.teilgemeldet == b.teilgemeldet;
}

// Only the item is set; the entry's other members keep their defaults.
DrawEntry entryOf(const Myitem& item)
{
    DrawEntry e;
    e.item = item;
    return e;
}

// Order of the registered list: by displayed text under the German collator, equal texts by ID, so
// distinct ids never compare equal; setUp sorts with it and addRegistered inserts with it.
bool registeredBefore(const DrawEntry& a, const DrawEntry& b)
{
    // Built once, on the first call, and reused by every later comparison.
    static const QCollator collator = german::collator();
    const int c = collator.compare(a.text(), b.text());
    return c != 0 ? c < 0 : a.item.ID < b.item.ID;
}

// The entrants of phase 1: seeds in seed order, registered entrants.
void readPhase1Entrants(const QSqlDatabase& db, int kid, ClassKind kind, QList<Myitem>& seeds,
                        QList<Myitem>& registered)
{
    const QList<StoredSeed> stored = readSeeds(db, kid);
    // Seeds are numbered 1, 2, ... in the order they are appended, so a seed's gesetzt value is
    // its position in the list plus one and its name carries "(n)".
    const auto seedItem = [&seeds](int id, int partner, const QString& name, const QString& verein) {
        const int n = int(seeds.size()) + 1;
        seeds.append(Myitem{id, partner, false, n, seededName(name, n), verein, false});
    };
    // A match on ID or partnerID, so a player who is part of an already seeded pair is neither
    // seeded again nor registered.
    const auto seeded = [&seeds](int id) {
        return std::any_of(seeds.cbegin(), seeds.cend(),
                           [id](const Myitem& s) { return s.ID == id || s.partnerID == id; });
    };
    switch (kind) {
    case ClassKind::Einzel: {
        const QList<EntrantPlayer> players = classEntrantPlayers(db, kid);
        QHash<int, EntrantPlayer> byId;
        for (const EntrantPlayer& p : players)
            byId.insert(p.sid, p);
        for (const StoredSeed& s : stored) {
            const auto it = byId.constFind(s.slot.id);
            // A stored seed counts only for a positive id of a registered player of this class not
            // yet seeded; a skipped one leaves no gap, and the seeds after it move up a number.
            if (s.slot.id > 0 && it != byId.cend() && it->gemeldet && !seeded(s.slot.id))
                seedItem(it->sid, 0, playerName(it->nachname, it->vorname), it->verein);
        }
        for (const EntrantPlayer& p : players)
            if (p.gemeldet && !seeded(p.sid))
                registered.append(Myitem{p.sid, 0, false, -1, playerName(p.nachname, p.vorname), p.verein, false});
        break;
    }
    case ClassKind::Doppel:
    case ClassKind::Mixed: {
        const QList<EntrantPair> pairs = classPairs(db, kid);
        for (const StoredSeed& s : stored) {
            // A stored pair seed is skipped when either partner is already seeded.
            if (s.slot.id <= 0 || seeded(s.slot.id) || seeded(s.slot.partnerId))
                continue;
            for (const EntrantPair& p : pairs) {
                if (!p.gemeldet())
                    continue;
                // The stored seed may name the partners in either order; the item puts the stored
                // id first and takes that player's club.
                if (p.first.sid == s.slot.id && p.second.sid == s.slot.partnerId)
                    seedItem(p.first.sid, p.second.sid, pairName(p.first, p.second), p.first.verein);
                else if (p.second.sid == s.slot.id && p.first.sid == s.slot.partnerId)
                    seedItem(p.second.sid, p.first.sid, pairName(p.second, p.first), p.second.verein);
                else
                    continue;
                // The first registered pair that matches is seeded; the rest are not looked at.
                break;
            }
        }
        // A pair is registered only when neither partner is seeded.
        for (const EntrantPair& p : pairs)
            if (p.gemeldet() && !seeded(p.first.sid) && !seeded(p.second.sid))
                registered.append(
                    Myitem{p.first.sid, p.second.sid, false, -1, pairName(p.first, p.second), p.first.verein, false});
        break;
    }
    case ClassKind::Team: {
        const QList<EntrantTeam> teams = classTeams(db, kid);
        for (const StoredSeed& s : stored) {
            if (s.slot.id <= 0 || seeded(s.slot.id))
                continue;
            for (const EntrantTeam& t : teams)
                if (t.mid == s.slot.id && t.angemeldet) {
                    // For a team the partner field carries s1; the seed is matched by mid, and
                    // only for a registered team.
                    seedItem(t.mid, t.s1, t.teamname, t.verein);
                    break;
                }
        }
        for (const EntrantTeam& t : teams)
            if (t.angemeldet && !seeded(t.mid))
                registered.append(Myitem{t.mid, t.s1, false, -1, t.teamname, t.verein, false});
        break;
    }
    }
}

} // namespace

// --- entries ---

DrawEntry::Kind DrawEntry::kind() const
{
    // The order matters: an empty or bye entry is classified before its id is looked at; anything
    // else with an ID of 0 or below counts as a qualifier.
    if (isEmpty())
        return Kind::Empty;
    if (isBye())
        return Kind::Bye;
    if (item.ID > 0)
        return Kind::Entrant;
    return Kind::Qualifier;
}

DrawEntry DrawEntry::empty()
{
    return DrawEntry{};
}

DrawEntry DrawEntry::bye()
{
    // Both id fields carry kFreilosId; the entry shows kFreilosName.
    return entryOf(Myitem{kFreilosId, kFreilosId, false, -1, kFreilosName, {}, false});
}

DrawEntry DrawEntry::seedPlaceholder(int seed, SeedGap gap)
{
    // A placeholder keeps its seed number in gesetzt; for seed 3 the gap text is "3. " after a
    // group drop, "3" after a slot drop and "3." after a draw, and listText shows it.
    DrawEntry e = entryOf(Myitem{-1, -1, false, seed, {}, {}, false});
    switch (gap) {
    case SeedGap::GroupDrop:
        e.gapText = QString::number(seed) + QStringLiteral(". ");
        break;
    case SeedGap::SlotDrop:
        e.gapText = QString::number(seed);
        break;
    case SeedGap::Drawn:
        e.gapText = QString::number(seed) + QLatin1Char('.');
        break;
    }
    return e;
}

DrawEntry DrawEntry::qualifier(const QString& text, int parentGID, int parentpos)
{
    // A qualifier has no entrant id; it remembers the source group and position that later decide
    // who fills it.
    DrawEntry e = entryOf(Myitem{-1, -1, false, -1, text, {}, false});
    e.parentGID = parentGID;
    e.parentpos = parentpos;
    return e;
}

bool DrawEntry::operator==(const DrawEntry& other) const
{
    return itemsEqual(item, other.item) && parentGID == other.parentGID && parentpos == other.parentpos &&
           gapText == other.gapText;
}

// rank counts from 1 and globalGroup is the group's index across all phases; ranks 1 to 3 have
// words, rank 4 in group C reads "4. Gruppe C".
QString qualifierText(int rank, int globalGroup)
{
    const QString letter = groupLetter(globalGroup);
    switch (rank) {
    case 1:
        return QStringLiteral("Sieger Gruppe ") + letter;
    case 2:
        return QStringLiteral("Zweiter Gruppe ") + letter;
    case 3:
        return QStringLiteral("Dritter Gruppe ") + letter;
    default:
        return QString::number(rank) + QStringLiteral(". Gruppe ") + letter;
    }
}

// k counts the best-placed qualifiers, place is the finishing place they share: (2, 3) gives "2.
// Bestplatzierter 3. Platz".
QString bestPlacedText(int k, int place)
{
    return QString::number(k) + QStringLiteral(". Bestplatzierter ") + QString::number(place) +
           QStringLiteral(". Platz");
}

// The smallest power of two not below the count, never less than 2: 0, 1 and 2 give 2, 5 gives 8,
// 8 stays 8.
int bracketSize(int participants)
{
    int n = 2;
    while (n < participants)
        n *= 2;
    return n;
}

// --- navigation ---

namespace {

// A redraw (mode 2) of phase 2 or 3 starts at that phase's step; everything else starts at step 1.
int firstStep(const NavigationFrame& f)
{
    return f.mode == 2 && f.redrawPhase >= 2 && f.redrawPhase <= 3 ? f.redrawPhase : 1;
}

// Step 4 gets fixed flags; on steps 1 to 3 the first flag after the step number is set only above
// the frame's first step.
WizardState onStep(const NavigationFrame& f, int step)
{
    if (step == 4)
        return {4, true, false, true};
    return {step, step > firstStep(f), true, false};
}

} // namespace

WizardState startState(const NavigationFrame& frame)
{
    // The first step, with that same flag cleared.
    return {firstStep(frame), false, true, false};
}

WizardState weiterState(const NavigationFrame& frame, const WizardState& state)
{
    // Steps are skipped for phases that do not exist: from step 1 without phase 2, or step 2
    // without phase 3, the wizard goes straight to step 4; step 4 returns the state unchanged,
    // which step() treats as no move.
    switch (state.step) {
    case 1:
        return onStep(frame, frame.phase2 ? 2 : 4);
    case 2:
        return onStep(frame, frame.phase3 ? 3 : 4);
    case 3:
        return onStep(frame, 4);
    default:
        return state;
    }
}

WizardState zurueckState(const NavigationFrame& frame, const WizardState& state)
{
    int target = 0;
    switch (state.step) {
    case 2:
        target = 1;
        break;
    case 3:
        target = 2;
        break;
    case 4:
        // Back from step 4 goes to the last existing phase: 3, else 2, else 1.
        target = frame.phase3 ? 3 : frame.phase2 ? 2 : 1;
        break;
    default:
        return state;
    }
    // Never before the first step, so a redraw of phase 3 cannot go back to phase 2: from step 3
    // the target 2 is below 3 and the state stays.
    if (target < firstStep(frame))
        return state;
    return onStep(frame, target);
}

// --- loading ---

void DrawModel::load(const QSqlDatabase& db, int kid, int mode, int redrawPhase)
{
    // Defaults stay for phases with no stored row and for a class with no stored settings or class
    // record.
    auslosungsinfos settings;
    const std::optional<GroupSettings> stored = readGroupSettings(db, kid);
    if (stored) {
        for (size_t i = 0; i < 3; ++i)
            if (const std::optional<PhaseSettings>& ph = stored->phases[i]) {
                settings.phase[i] = int(ph->system);
                settings.gruppenanzahl[i] = ph->gruppenanzahl;
                settings.teilnehmer[i] = ph->teilnehmer;
                settings.besten[i] = ph->besten;
                settings.bestplazierten[i] = ph->bestplazierten;
            }
        settings.plattenbez = stored->plattenbez;
    }
    if (const std::optional<ClassRecord> cls = readClass(db, kid)) {
        settings.platten = cls->platten;
        settings.system = cls->system;
    }
    QList<Myitem> seeds;
    QList<Myitem> registered;
    readPhase1Entrants(db, kid, settings.system, seeds, registered);
    QList<DrawEntry> redrawEntrants;
    // Stored entrants are read only for a redraw of phase 2 or 3; each keeps the group and
    // position it came from.
    if (mode == 2 && (redrawPhase == 2 || redrawPhase == 3))
        for (const PhaseEntrant& e : readPhaseEntrants(db, kid, redrawPhase, settings.system)) {
            DrawEntry entry = entryOf(Myitem{e.id, e.partnerId, false, -1, e.name, e.verein, false});
            entry.parentGID = e.sourceGid;
            entry.parentpos = e.sourcePos;
            redrawEntrants.append(entry);
        }
    // setUp clears m_storedSettings and m_loadedPlan, so the stored row and the plan stamp must be
    // set after it.
    setUp(kid, mode, redrawPhase, settings, readTableNames(db, kid), seeds, registered, redrawEntrants);
    m_storedSettings = stored.value_or(GroupSettings{});
    m_loadedPlan = planStamp(db, kid);
}

void DrawModel::setUp(int kid, int mode, int redrawPhase, const auslosungsinfos& settings, const QStringList& tables,
                      const QList<Myitem>& seeds, const QList<Myitem>& registered,
                      const QList<DrawEntry>& redrawEntrants)
{
    m_kid = kid;
    // The settings as these values give them; load() puts the stored row in.
    m_storedSettings = GroupSettings{};
    for (size_t i = 0; i < 3; ++i)
        if (const std::optional<PlaySystem> system = playSystemOf(settings.phase[i]))
            m_storedSettings.phases[i] = PhaseSettings{*system, std::max(0, settings.gruppenanzahl[i]),
                                                       std::max(0, settings.teilnehmer[i]),
                                                       std::max(0, settings.besten[i]),
                                                       std::max(0, settings.bestplazierten[i])};
    m_storedSettings.gesetzt = int(seeds.size());
    m_storedSettings.plattenbez = settings.plattenbez;
    m_loadedPlan.reset();
    m_mode = mode;
    // Outside mode 2, or for a phase number outside 1 to 3, the redraw phase is 1.
    m_redrawPhase = mode == 2 && redrawPhase >= 1 && redrawPhase <= 3 ? redrawPhase : 1;
    m_settings = settings;
    m_tables = tables;
    m_plattensystem = 0;
    m_plattenlisten.clear();
    m_seeds.clear();
    for (const Myitem& s : seeds)
        m_seeds.append(entryOf(s));
    m_registered.clear();
    for (const Myitem& r : registered)
        m_registered.append(entryOf(r));
    // Registered entrants are kept sorted so addRegistered can insert by binary search; seeds keep
    // their seed order.
    std::stable_sort(m_registered.begin(), m_registered.end(), registeredBefore);
    // Snapshots that allesLoeschen restores.
    m_seedsLoaded = m_seeds;
    m_registeredLoaded = m_registered;

    // Group indices run across phases: with 4 groups in phase 1 and 2 in phase 2, phase 2 starts
    // at group 4 and phase 3 at group 6; a phase that does not exist adds no groups.
    int nextGroup = 0;
    for (int p = 1; p <= 3; ++p) {
        DrawPhase& ph = phase(p);
        ph = DrawPhase{};
        ph.number = p;
        ph.system = settings.phase[size_t(p - 1)];
        // A system number outside 0 to 2 becomes -1, the value that also removes phase 3 below.
        if (ph.system < 0 || ph.system > 2)
            ph.system = -1;
        ph.firstGroup = nextGroup;
        if (ph.exists())
            nextGroup += std::max(0, settings.gruppenanzahl[size_t(p - 1)]);
    }
    // A later phase exists only after the ones before it.
    if (!phase(2).exists())
        phase(3).system = -1;

    // Phase 1 is always built; phase 2 only when the redraw is of phase 1 or 2, so a redraw of
    // phase 3 leaves phase 2 unbuilt; phase 3 whenever it exists, from the stored entrants only
    // when it is the phase redrawn.
    buildPhase1();
    const int redraw = m_mode == 2 ? m_redrawPhase : 1;
    if (phase(2).exists() && redraw <= 2)
        buildLaterPhase(2, redraw == 2, redrawEntrants);
    if (phase(3).exists())
        buildLaterPhase(3, redraw == 3, redrawEntrants);
    m_state = startState(frame());
    // In a redraw every step marker starts highlighted; otherwise only the current one.
    m_highlighted.fill(m_mode == 2);
    m_highlighted[size_t(m_state.step - 1)] = true;
}

NavigationFrame DrawModel::frame() const
{
    return {m_mode, m_redrawPhase, phase(2).exists(), phase(3).exists()};
}

void DrawModel::buildPhase1()
{
    DrawPhase& ph = phase(1);
    ph.built = true;
    // Groups get gruppenanzahl lists of teilnehmer empty rows; a knockout gets one bracket for
    // seeds and registered together: 5 registered and 2 seeds give 8 slots.
    if (ph.isGroups()) {
        const int rows = std::max(0, m_settings.teilnehmer[0]);
        for (int g = 0; g < std::max(0, m_settings.gruppenanzahl[0]); ++g)
            ph.groups.append(QList<DrawEntry>(rows, DrawEntry::empty()));
    } else if (ph.isKnockOut()) {
        resizeBracket(1, int(m_registered.size() + m_seeds.size()));
    }
}

void DrawModel::buildLaterPhase(int p, bool redraw, const QList<DrawEntry>& redrawEntrants)
{
    DrawPhase& ph = phase(p);
    ph.built = true;
    // A redraw takes the stored entrants; otherwise the qualifiers are derived from the settings
    // at index p - 2, those of the previous phase.
    if (redraw) {
        ph.participants = redrawEntrants;
    } else {
        const DrawPhase& prev = phase(p - 1);
        const size_t q = size_t(p - 2);
        const int groups = std::max(0, m_settings.gruppenanzahl[q]);
        // Ordered by rank, then group: with 3 previous groups from global index 0 and besten 2
        // they are Sieger A, B, C, then Zweiter A, B, C, with positions counted from 0.
        for (int r = 1; r <= m_settings.besten[q]; ++r)
            for (int g = 0; g < groups; ++g)
                ph.participants.append(
                    DrawEntry::qualifier(qualifierText(r, prev.firstGroup + g), prev.firstGroup + g, r - 1));
        // The best-placed qualifiers share the first place after the direct ones, besten + 1, and
        // take kBestplatziertenliste as their source group.
        const int place = std::max(0, m_settings.besten[q]) + 1;
        for (int k = 1; k <= m_settings.bestplazierten[q]; ++k)
            ph.participants.append(DrawEntry::qualifier(bestPlacedText(k, place), kBestplatziertenliste, k - 1));
    }
    // Snapshot that allesLoeschen restores.
    ph.participantsLoaded = ph.participants;
    const size_t i = size_t(p - 1);
    // A later phase that is not groups always gets a bracket sized to its participants.
    if (ph.isGroups()) {
        const int rows = std::max(0, m_settings.teilnehmer[i]);
        for (int g = 0; g < std::max(0, m_settings.gruppenanzahl[i]); ++g)
            ph.groups.append(QList<DrawEntry>(rows, DrawEntry::empty()));
    } else {
        resizeBracket(p, int(ph.participants.size()));
    }
}

// --- lists ---

QList<DrawEntry>& DrawModel::list(DrawList which)
{
    // ListBox1 is the registered list, ListBox2 the seeds, ListBox3 phase 2's participants;
    // ListBox4 and anything else mean phase 3.
    switch (which) {
    case DrawList::ListBox1:
        return m_registered;
    case DrawList::ListBox2:
        return m_seeds;
    case DrawList::ListBox3:
        return phase(2).participants;
    case DrawList::ListBox4:
        break;
    }
    return phase(3).participants;
}

const QList<DrawEntry>& DrawModel::list(DrawList which) const
{
    // Delegates to the non-const overload, which only picks a list and changes nothing.
    return const_cast<DrawModel*>(this)->list(which);
}

QString DrawModel::listText(DrawList which, int row) const
{
    const QList<DrawEntry>& entries = list(which);
    if (row < 0 || row >= entries.size())
        return {};
    // Seed rows are numbered by position, "3. name"; a row emptied with a gap text shows only that
    // text. A row out of range gives an empty string.
    if (which == DrawList::ListBox2) {
        const DrawEntry& e = entries[row];
        if (e.isEmpty() && !e.gapText.isEmpty())
            return e.gapText;
        return QString::number(row + 1) + QStringLiteral(". ") + e.text();
    }
    return entries[row].text();
}

QString DrawModel::rowText(int row, const DrawEntry& entry)
{
    return QString::number(row + 1) + QStringLiteral(". ") + entry.text();
}

int DrawModel::addRegistered(const DrawEntry& entry)
{
    // Inserts after any entries that compare equal and returns the new row; this relies on
    // m_registered being sorted by registeredBefore.
    const auto at = std::upper_bound(m_registered.begin(), m_registered.end(), entry, registeredBefore);
    const int row = int(at - m_registered.begin());
    m_registered.insert(row, entry);
    return row;
}

// --- placing ---

void DrawModel::placeInGroup(int p, int group, int row, const DrawEntry& entry)
{
    // Callers must pass a valid phase, group and row; nothing is checked here.
    phase(p).groups[group][row] = entry;
}

void DrawModel::placeInSlot(int p, int slot, const DrawEntry& entry)
{
    // Callers must pass a valid phase and slot; nothing is checked here.
    phase(p).koinfos[slot] = entry;
}

void DrawModel::resizeBracket(int p, int participants)
{
    // Replaces every slot with an empty one, dropping whatever was placed.
    phase(p).koinfos = QList<DrawEntry>(bracketSize(participants), DrawEntry::empty());
}

// --- manual editing ---

namespace {

// The phase a list's entries go to.
int phaseOfList(DrawList list)
{
    // ListBox1 and ListBox2 feed phase 1, ListBox3 phase 2, ListBox4 phase 3.
    switch (list) {
    case DrawList::ListBox1:
    case DrawList::ListBox2:
        return 1;
    case DrawList::ListBox3:
        return 2;
    case DrawList::ListBox4:
        break;
    }
    return 3;
}

} // namespace

bool DrawModel::dropOnGroupRow(DrawList source, int sourceRow, GroupRowRef target)
{
    // An entry may go only to the phase its list feeds, only onto an empty row, and only when the
    // list row itself is not empty.
    if (target.phase < 1 || target.phase > 3 || phaseOfList(source) != target.phase)
        return false;
    DrawPhase& ph = phase(target.phase);
    if (target.group < 0 || target.group >= ph.groups.size() || target.row < 0 ||
        target.row >= ph.groups[target.group].size() || !ph.groups[target.group][target.row].isEmpty())
        return false;
    QList<DrawEntry>& from = list(source);
    if (sourceRow < 0 || sourceRow >= from.size() || from[sourceRow].isEmpty())
        return false;
    ph.groups[target.group][target.row] = from[sourceRow];
    // A seed leaves a placeholder with its number, so the seeds after it keep their rows and
    // deleteRow can put it back at row gesetzt - 1; other lists lose the row.
    if (source == DrawList::ListBox2)
        from[sourceRow] = DrawEntry::seedPlaceholder(sourceRow + 1, SeedGap::GroupDrop);
    else
        from.removeAt(sourceRow);
    return true;
}

bool DrawModel::swapRows(int p, int group, int rowA, int rowB)
{
    if (p < 1 || p > 3 || rowA == rowB)
        return false;
    DrawPhase& ph = phase(p);
    if (group < 0 || group >= ph.groups.size())
        return false;
    QList<DrawEntry>& rows = ph.groups[group];
    // Equal entries, for instance two empty rows, are refused, so true means the rows really
    // changed.
    if (rowA < 0 || rowB < 0 || rowA >= rows.size() || rowB >= rows.size() || rows[rowA] == rows[rowB])
        return false;
    std::swap(rows[rowA], rows[rowB]);
    return true;
}

bool DrawModel::deleteRow(GroupRowRef ref)
{
    // Only phase 1 rows go back to a list.
    if (ref.phase != 1)
        return false;
    DrawPhase& ph = phase(1);
    if (ref.group < 0 || ref.group >= ph.groups.size() || ref.row < 0 || ref.row >= ph.groups[ref.group].size())
        return false;
    DrawEntry& row = ph.groups[ref.group][ref.row];
    if (row.isEmpty())
        return false;
    // An entry with a seed number in range goes back over its seed row's placeholder; any other
    // entry goes into the registered list at its sorted place.
    const int seed = row.item.gesetzt;
    if (seed >= 1 && seed <= m_seeds.size())
        m_seeds[seed - 1] = row;
    else
        addRegistered(row);
    row = DrawEntry::empty();
    return true;
}

bool DrawModel::dropRowOnList(GroupRowRef ref, DrawList target)
{
    // Seeds cannot be dropped back through this path; ListBox1 inserts in sorted order, the phase
    // 2 and 3 lists append at the end.
    if (ref.phase < 1 || ref.phase > 3 || target == DrawList::ListBox2 || phaseOfList(target) != ref.phase)
        return false;
    DrawPhase& ph = phase(ref.phase);
    if (ref.group < 0 || ref.group >= ph.groups.size() || ref.row < 0 || ref.row >= ph.groups[ref.group].size())
        return false;
    DrawEntry& row = ph.groups[ref.group][ref.row];
    if (row.isEmpty())
        return false;
    if (target == DrawList::ListBox1)
        addRegistered(row);
    else
        list(target).append(row);
    row = DrawEntry::empty();
    return true;
}

bool DrawModel::dropOnSlot(DrawList source, int sourceRow, SlotRef target)
{
    if (target.phase < 1 || target.phase > 3 || phaseOfList(source) != target.phase)
        return false;
    DrawPhase& ph = phase(target.phase);
    // The target slot must report isFree, and the list row must not be empty.
    if (target.slot < 0 || target.slot >= ph.koinfos.size() || !ph.koinfos[target.slot].isFree())
        return false;
    QList<DrawEntry>& from = list(source);
    if (sourceRow < 0 || sourceRow >= from.size() || from[sourceRow].isEmpty())
        return false;
    ph.koinfos[target.slot] = from[sourceRow];
    // As in dropOnGroupRow, a seed leaves its numbered placeholder in the seed list.
    if (source == DrawList::ListBox2)
        from[sourceRow] = DrawEntry::seedPlaceholder(sourceRow + 1, SeedGap::SlotDrop);
    else
        from.removeAt(sourceRow);
    return true;
}

bool DrawModel::dropSlotOnList(SlotRef ref, DrawList target)
{
    if (ref.phase < 1 || ref.phase > 3 || phaseOfList(target) != ref.phase)
        return false;
    DrawPhase& ph = phase(ref.phase);
    if (ref.slot < 0 || ref.slot >= ph.koinfos.size())
        return false;
    DrawEntry& slot = ph.koinfos[ref.slot];
    if (slot.isEmpty())
        return false;
    switch (target) {
    case DrawList::ListBox1:
        // A seeded entrant is refused here and goes back to the seed list instead; a bye is
        // removed from the slot without being added to the list.
        if (slot.item.gesetzt >= 1 && !slot.isBye())
            return false;
        if (!slot.isBye())
            addRegistered(slot);
        break;
    case DrawList::ListBox2: {
        const int seed = slot.item.gesetzt;
        // Accepted only for a seed number within the seed list and a positive entrant id; the
        // entry overwrites row gesetzt - 1.
        if (seed < 1 || slot.item.ID <= 0 || seed > m_seeds.size())
            return false;
        m_seeds[seed - 1] = slot;
        break;
    }
    case DrawList::ListBox3:
    case DrawList::ListBox4:
        // Byes are dropped; other entries are appended.
        if (!slot.isBye())
            list(target).append(slot);
        break;
    }
    // Every accepted drop leaves the slot empty.
    slot = DrawEntry::empty();
    return true;
}

void DrawModel::emptyGroupsAndSlots(int p)
{
    DrawPhase& ph = phase(p);
    for (QList<DrawEntry>& rows : ph.groups)
        std::fill(rows.begin(), rows.end(), DrawEntry::empty());
    std::fill(ph.koinfos.begin(), ph.koinfos.end(), DrawEntry::empty());
}

void DrawModel::allesLoeschen(int p)
{
    if (p < 1 || p > 3)
        return;
    DrawPhase& ph = phase(p);
    // Phase 1 restores both registered and seed lists, later phases their participants, all as
    // setUp left them; every placed entry is discarded and drawing is enabled again.
    if (p == 1) {
        m_registered = m_registeredLoaded;
        m_seeds = m_seedsLoaded;
    } else {
        ph.participants = ph.participantsLoaded;
    }
    emptyGroupsAndSlots(p);
    ph.losenEnabled = true;
}

// --- tables ---

int DrawModel::groupCountTotal() const
{
    // The same sum setUp uses for group numbering: groups of existing phases only.
    int n = 0;
    for (int p = 1; p <= 3; ++p)
        if (phase(p).exists())
            n += std::max(0, m_settings.gruppenanzahl[size_t(p - 1)]);
    return n;
}

void DrawModel::setPlattensystem(int value)
{
    // Any value but 1 means 0; switching always drops earlier assignments, and system 1 starts
    // with one empty table list per group of all phases.
    m_plattensystem = value == 1 ? 1 : 0;
    m_plattenlisten.clear();
    if (m_plattensystem == 1)
        m_plattenlisten = QList<QStringList>(groupCountTotal());
}

bool DrawModel::tableListShown(int i) const
{
    if (i < 0 || i >= m_plattenlisten.size())
        return false;
    // In a redraw only the lists of groups from the redrawn phase on are shown: with 4 groups in
    // phase 1, redrawing phase 2 hides lists 0 to 3.
    return m_mode != 2 || i >= phase(m_redrawPhase).firstGroup;
}

bool DrawModel::assignTables(const QList<int>& tableRows, int listIndex)
{
    if (listIndex < 0 || listIndex >= m_plattenlisten.size())
        return false;
    QStringList& tables = m_plattenlisten[listIndex];
    bool added = false;
    for (int row : tableRows) {
        // Rows out of range and tables already in the list are skipped; the list is then kept in
        // German order, and the result says whether anything was added.
        if (row < 0 || row >= m_tables.size() || tables.contains(m_tables[row]))
            continue;
        tables.append(m_tables[row]);
        added = true;
    }
    std::stable_sort(tables.begin(), tables.end(), german::lessThan);
    return added;
}

bool DrawModel::removeTable(int listIndex, int row)
{
    if (listIndex < 0 || listIndex >= m_plattenlisten.size() || row < 0 || row >= m_plattenlisten[listIndex].size())
        return false;
    m_plattenlisten[listIndex].removeAt(row);
    return true;
}

// --- geometry ---

QList<GroupGeometry> DrawModel::groupGeometry(int p, int rowHeight) const
{
    const DrawPhase& ph = phase(p);
    const int h = std::max(0, m_settings.teilnehmer[size_t(p - 1)]) * rowHeight;
    QList<GroupGeometry> result;
    for (int i = 0; i < ph.groups.size(); ++i) {
        const int column = i % 2;
        const int line = i / 2;
        result.append({QStringLiteral("Gruppe ") + groupLetter(ph.firstGroup + i),
                       QPoint(175 * column + 5, (h + 30) * line + 5),
                       QRect(170 * column + 5, (h + 30) * line + 24, 165, h)});
    }
    return result;
}

BracketGeometry DrawModel::bracketGeometry(int p) const
{
    const int n = int(phase(p).koinfos.size());
    // The number of rounds is the smallest r with 2^r not below the slot count, at least 1: 8
    // slots give 3 rounds.
    int rounds = 1;
    while ((1 << rounds) < n)
        ++rounds;
    // Phase 1 has the slots' names on the left; later phases start further left.
    const bool first = p == 1;
    const int left = first ? 70 : 20;
    const int join = left + 180;
    BracketGeometry g;
    // Phase 1 is wider to leave room for the slot names at the left.
    g.size = first ? QSize(90 * rounds + 250, (n / 2) * 72 + 56) : QSize(20 + 180 + 90 * rounds, 32 + 24 + 72 * n / 2);
    QList<int> ys;
    for (int s = 0; s < n; ++s) {
        // Slots go in pairs with one empty row between pairs: slots 0 to 3 sit on rows 0, 1, 3, 4,
        // at y 32, 56, 104, 128.
        const int row = 3 * (s / 2) + s % 2;
        const int y = 24 * row + 32;
        ys.append(y);
        g.slotRects.append(QRect(left, y - 13, 180, 13));
        g.lines.append(QLine(left, y, join, y));
        if (first)
            g.texts.append({QPoint(10, 24 * row + 24), QStringLiteral("Spieler ") + QString::number(s + 1)});
    }
    int x = join;
    for (int c = 0; c < rounds; ++c) {
        QList<int> next;
        // Each pair of lines is joined by a vertical stroke, and a 90-pixel line leaves from its
        // middle (y 32 and 56 give 44); those middles are the next round's lines.
        for (int m = 0; m + 1 < ys.size(); m += 2) {
            g.lines.append(QLine(x, ys[m], x, ys[m + 1]));
            const int mid = (ys[m] + ys[m + 1]) / 2;
            g.lines.append(QLine(x, mid, x + 90, mid));
            next.append(mid);
        }
        ys = next;
        x += 90;
    }
    return g;
}

QList<TableListGeometry> DrawModel::tableListGeometry(int width, int rowHeight) const
{
    const int h = int(m_tables.size()) * rowHeight;
    // As many columns as 80-pixel steps fit in the width, at least one, so a narrow width still
    // gives one column.
    const int perRow = std::max(1, width / 80);
    QList<TableListGeometry> result;
    for (int i = 0; i < m_plattenlisten.size(); ++i) {
        const int column = i % perRow;
        const int line = i / perRow;
        // The list index is the global group index, since there is one list for every group of all
        // phases.
        result.append({QStringLiteral("Gruppe ") + groupLetter(i), QPoint(75 * column + 5, (h + 30) * line + 5),
                       QRect(75 * column + 5, (h + 30) * line + 24, 70, h)});
    }
    return result;
}

// --- steps ---

bool DrawModel::weiter()
{
    return step(weiterState(frame(), m_state));
}

bool DrawModel::zurueck()
{
    return step(zurueckState(frame(), m_state));
}

bool DrawModel::step(const WizardState& next)
{
    // An unchanged state returns false, so weiter on step 4 or zurueck at the first step does
    // nothing; otherwise the highlight moves from the old step to the new one.
    if (next == m_state)
        return false;
    m_highlighted[size_t(m_state.step - 1)] = false;
    m_highlighted[size_t(next.step - 1)] = true;
    m_state = next;
    return true;
}

} // namespace bw
