/*
 * Holds the group settings, seed slots and entrant lists of one class and applies the user's edits
 * to them. laden fills everything in a fixed order: settings and empty slots first, then the
 * entrants (reloadEntrants), then the stored seeds (loadSeeds), which match against both.
 * addEntrant keeps the entrant list sorted on every insert. Every slot is rebuilt through
 * slotEntry, so its text, item name and gesetzt always follow its position. pair writes and then
 * edits the lists in place, while split and pairRandomly write and reload inside one transaction;
 * systemspeichern writes settings and slots back.
 */
#include "draw/tgruppe.h"

#include "data/entrantrecords.h"
#include "data/groupsettings.h"
#include "data/partnerrecords.h"
#include "data/playerrecords.h"
#include "data/transaction.h"
#include "draw/partnerdraw.h"
#include "platform/germantext.h"

namespace bw {

namespace {

QString initial(const QString& vorname)
{
    return vorname.left(1);
}

// Whether two items stand for the same entrant: a pair by its two players in
// either order, anybody else by his key.
bool sameEntrant(int id, int partnerId, const Myitem& item, bool pairs)
{
    // Empty slots (ID 0 or -1) match nobody, so they never count as seeded and never pick up an
    // entrant.
    if (id <= 0)
        return false;
    if (!pairs)
        return id == item.ID;
    // Requiring partnerID > 0 keeps players without partner (-1) from matching; a slot (5, 9)
    // matches an item (9, 5).
    return item.partnerID > 0 && ((id == item.ID && partnerId == item.partnerID) ||
                                  (id == item.partnerID && partnerId == item.ID));
}

// Slot `slot` (from 0) holding the entrant `item` whose list text is
// `entrantText`, or empty when the item is none (ID 0 or -1).
GroupListEntry slotEntry(int slot, const Myitem& item, const QString& entrantText)
{
    // Slot 2 gets "3. ".
    const QString number = QString::number(slot + 1) + QStringLiteral(". ");
    GroupListEntry entry{number, item};
    entry.item.gesetzt = slot + 1;
    if (item.ID > 0) {
        entry.text += entrantText;
        // The item's name keeps the whole numbered text; swapSlots cuts the number off again.
        entry.item.name = entry.text;
    } else {
        entry.item.name.clear();
    }
    return entry;
}

// A slot the user made empty, by raising the count or by dragging its seed
// out: its number and "." with no blank.
GroupListEntry emptiedSlot(int slot, int id)
{
    // Both keys are set to `id`: 0 when setSeedCount adds the slot, -1 when emptySlot clears it.
    GroupListEntry entry = slotEntry(slot, Myitem{id, id, false, -1, {}, {}, false}, {});
    entry.text = QString::number(slot + 1) + QLatin1Char('.');
    return entry;
}

} // namespace

QString pairText(const QString& nachname1, const QString& vorname1, const QString& nachname2,
                 const QString& vorname2)
{
    // ("X", "Yy", "Z", "Ww") gives "X, Y. / Z, W", the second initial without a dot.
    return nachname1 + QStringLiteral(", ") + initial(vorname1) + QStringLiteral(". / ") + nachname2 +
           QStringLiteral(", ") + initial(vorname2);
}

Tgruppe::Tgruppe(QObject* parent, std::function<QSqlDatabase()> database)
    : QObject(parent), m_database(std::move(database))
{
    setObjectName(QStringLiteral("gruppe"));
}

void Tgruppe::gruppeneinstellungenreset()
{
    m_settings.reset();
    m_slots.clear();
}

void Tgruppe::laden(int kid, ClassKind kind)
{
    m_kid = kid;
    m_kind = kind;
    // Cleared before the branch, since the stored branch only appends and would otherwise add to
    // the previous class's slots.
    m_slots.clear();

    const QSqlDatabase db = m_database();
    const std::optional<GroupSettings> stored = readGroupSettings(db, kid);
    if (!stored) {
        gruppeneinstellungenreset();
    } else {
        m_settings.load(*stored);
        // One empty slot per stored seed count, numbered from 1.
        for (int n = 1; n <= stored->gesetzt; ++n)
            m_slots.append(slotEntry(n - 1, Myitem{}, {}));
    }
    // Seeds come last because loadSeeds needs both the slots and the entrants.
    reloadEntrants();
    loadSeeds();
}

void Tgruppe::reloadEntrants()
{
    // Only the entrant lists and the sex map are rebuilt; settings and slots stay.
    m_entrants.clear();
    m_withoutPartner.clear();
    m_mann.clear();
    const QSqlDatabase db = m_database();
    switch (m_kind) {
    case ClassKind::Einzel:
        for (const EntrantPlayer& p : classEntrantPlayers(db, m_kid)) {
            const QString text = displayName(p.nachname, p.vorname);
            addEntrant({text, Myitem{p.sid, 0, p.gemeldet, -1, text, p.verein, false}});
        }
        break;
    case ClassKind::Doppel:
    case ClassKind::Mixed:
        for (const EntrantPair& pair : classPairs(db, m_kid)) {
            const QString text =
                pairText(pair.first.nachname, pair.first.vorname, pair.second.nachname, pair.second.vorname);
            addEntrant({text, Myitem{pair.first.sid, pair.second.sid, pair.gemeldet(), -1, text, pair.first.verein,
                                     false}});
        }
        for (const EntrantPlayer& p : playersWithoutPartner(db, m_kid)) {
            // partnerID -1 marks the player as unpaired; his own list shows the full name, while
            // the main list shows the open pair text.
            const Myitem item{p.sid, -1, p.gemeldet, -1, displayName(p.nachname, p.vorname), p.verein, false};
            m_withoutPartner.append({item.name, item});
            addEntrant({p.nachname + QStringLiteral(", ") + initial(p.vorname) + QStringLiteral(". / "), item});
            // The sex is kept for the mixed check in pair and for pairRandomly.
            m_mann.insert(p.sid, p.mann);
        }
        break;
    case ClassKind::Team:
        for (const EntrantTeam& t : classTeams(db, m_kid))
            addEntrant({t.teamname, Myitem{t.mid, 0, t.angemeldet, -1, t.teamname, t.verein, false}});
        break;
    }
}

void Tgruppe::loadSeeds()
{
    const bool pairs = pairsClass();
    for (const StoredSeed& seed : readSeeds(m_database(), m_kid)) {
        // A seed stored at position 4 is dropped when only 3 slots are loaded.
        if (seed.position < 0 || seed.position >= m_slots.size())
            continue;
        for (const GroupListEntry& entrant : std::as_const(m_entrants)) {
            // The first matching entrant wins; a seed naming nobody present leaves its slot empty.
            if (sameEntrant(seed.slot.id, seed.slot.partnerId, entrant.item, pairs)) {
                m_slots[seed.position] = slotEntry(seed.position, entrant.item, entrant.text);
                break;
            }
        }
    }
}

void Tgruppe::addEntrant(const GroupListEntry& entry)
{
    // Sorted by text as the user reads it; an equal text goes after its namesakes.
    int row = 0;
    // Stops at the first row whose text is greater, so inserting "B" into ["A", "B", "C"] gives
    // row 2, after the existing "B".
    while (row < m_entrants.size() && !german::lessThan(entry.text, m_entrants[row].text))
        ++row;
    m_entrants.insert(row, entry);
}

void Tgruppe::systemspeichern(const std::optional<QList<WorkedMatch>>& played)
{
    QList<SeedSlot> seedSlots;
    // Empty slots are stored too, with their 0 or -1 keys, so the slot count survives a reload.
    for (const GroupListEntry& slot : std::as_const(m_slots))
        seedSlots.append({slot.item.ID, slot.item.partnerID});
    saveGroupSettings(m_database(), m_kid, m_settings.record(gesetztespieleredit()), seedSlots, played);
}

void Tgruppe::setSeedCount(int value)
{
    // Integer division: 7 entrants give 4, 6 give 3, none give 0. Players without partner count as
    // entrants here.
    const int bound = (spieleranzahl() + 1) / 2;
    value = std::max(0, std::min(value, bound));
    while (m_slots.size() < value)
        m_slots.append(emptiedSlot(int(m_slots.size()), 0));
    while (m_slots.size() > value)
        m_slots.removeLast();
}

bool Tgruppe::seededAlready(const Myitem& item) const
{
    for (const GroupListEntry& slot : m_slots) {
        if (sameEntrant(slot.item.ID, slot.item.partnerID, item, pairsClass()))
            return true;
    }
    return false;
}

bool Tgruppe::seed(int entrant, int slot)
{
    if (entrant < 0 || entrant >= m_entrants.size() || slot < 0 || slot >= m_slots.size())
        return false;
    const GroupListEntry& e = m_entrants[entrant];
    // An entrant already in any slot is refused, even when dragged onto his own slot.
    if (e.item.partnerID == -1 || seededAlready(e.item))
        return false;
    // The previous occupant simply drops out of the slots; he stays in the entrant list.
    m_slots[slot] = slotEntry(slot, e.item, e.text);
    return true;
}

bool Tgruppe::swapSlots(int a, int b)
{
    if (a < 0 || a >= m_slots.size() || b < 0 || b >= m_slots.size())
        return false;
    // The entrant's text is what follows the slot number.
    auto entrantText = [](const GroupListEntry& slot) { return slot.item.name.section(QStringLiteral(". "), 1); };
    // Copies are taken first because slot b is written before slot a is read.
    const GroupListEntry first = m_slots[a];
    const GroupListEntry second = m_slots[b];
    // Swapping 0 and 2 turns "1. A" and "3. B" into "1. B" and "3. A".
    m_slots[b] = slotEntry(b, first.item, entrantText(first));
    m_slots[a] = slotEntry(a, second.item, entrantText(second));
    return true;
}

bool Tgruppe::emptySlot(int slot)
{
    if (slot < 0 || slot >= m_slots.size())
        return false;
    m_slots[slot] = emptiedSlot(slot, -1);
    return true;
}

void Tgruppe::removeWithoutPartner(int sid)
{
    // Only his unpaired entry matches, never a pair in which he is the first player.
    auto isHim = [sid](const GroupListEntry& e) { return e.item.ID == sid && e.item.partnerID == -1; };
    m_entrants.removeIf(isHim);
    m_withoutPartner.removeIf(isHim);
}

Tgruppe::PairOutcome Tgruppe::pair(int player, int target)
{
    if (player < 0 || player >= m_withoutPartner.size() || target < 0 || target >= m_entrants.size())
        return PairOutcome::Unchanged;
    const Myitem p = m_withoutPartner[player].item;
    const Myitem t = m_entrants[target].item;
    // The target must be another player without partner; a pair, a single, or the player himself
    // changes nothing.
    if (t.partnerID != -1 || t.ID == p.ID)
        return PairOutcome::Unchanged;
    // Both players come from the unpaired loop, so both have a sex in m_mann; two men or two women
    // are refused.
    if (m_kind == ClassKind::Mixed && m_mann.value(p.ID) == m_mann.value(t.ID))
        return PairOutcome::SameSex;

    // The write comes first, so if it throws the lists are left unchanged. The target becomes the
    // pair's first player.
    pairPlayers(m_database(), m_kid, {{t.ID, p.ID}});

    // Until the class is loaded again the pair shows both full names.
    const QString name = t.name + QStringLiteral(" / ") + p.name;
    removeWithoutPartner(t.ID);
    removeWithoutPartner(p.ID);
    // The pair counts as checked in only when both are, and takes the target's club.
    addEntrant({name, Myitem{t.ID, p.ID, t.gemeldet && p.gemeldet, -1, name, t.verein, false}});
    return PairOutcome::Paired;
}

bool Tgruppe::split(int entrant)
{
    if (entrant < 0 || entrant >= m_entrants.size())
        return false;
    const Myitem e = m_entrants[entrant].item;
    // Loaded anew inside the write's transaction: a failure on the way leaves
    // the pair as it was.
    const QSqlDatabase db = m_database();
    inTransaction(db, [&] {
        // Only a real pair is split; for a player without partner the transaction just reloads.
        if (e.partnerID > 0)
            splitPair(db, m_kid, e.ID, e.partnerID);
        laden(m_kid, m_kind);
    });
    return true;
}

int Tgruppe::pairRandomly(RandomSource& random)
{
    QList<PartnerCandidate> players;
    for (const GroupListEntry& e : std::as_const(m_withoutPartner))
        players.append({e.item.ID, m_mann.value(e.item.ID)});
    const QList<std::pair<int, int>> pairs = drawPartners(players, m_kind == ClassKind::Mixed, random);
    const QSqlDatabase db = m_database();
    inTransaction(db, [&] {
        // With no pairs drawn nothing is written, but the class is still reloaded.
        if (!pairs.isEmpty())
            pairPlayers(db, m_kid, pairs);
        laden(m_kid, m_kind);
    });
    return int(pairs.size());
}

} // namespace bw
