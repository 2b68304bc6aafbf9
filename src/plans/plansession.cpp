/*
 * Keeps the pools of free players, tables and referees of a class, answers the plan's questions
 * about them, and loads a class's settings and what its result dialog offers. Each pool holds its
 * free items in order and also the list it was created with. An item given back goes to its place
 * in that created order, and a table or referee is matched by its exact text or by its hallName. A
 * match that is called up takes its entrants, table and referee out of the pools, and giving back
 * returns them, with the table returned only as far as the caller asks. Items the caller names as
 * used elsewhere can be taken out in one go and remembered in m_elsewhere, and releaseElsewhere
 * puts them all back.
 */
#include "plans/plansession.h"

#include "data/classrecords.h"
#include "data/hallrecords.h"
#include "data/planviewrecords.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace bw {

int gruppeninfos::spielsystem(int p) const
{
    switch (p) {
    case 1: return phase1;
    case 2: return phase2;
    case 3: return phase3;
    // Any phase other than 1, 2 or 3 gives -1, as gruppenanzahl and teilnehmer do.
    default: return -1;
    }
}

int gruppeninfos::gruppenanzahl(int p) const
{
    switch (p) {
    case 1: return gruppenanzahl1;
    case 2: return gruppenanzahl2;
    case 3: return gruppenanzahl3;
    default: return -1;
    }
}

int gruppeninfos::teilnehmer(int p) const
{
    switch (p) {
    case 1: return teilnehmer1;
    case 2: return teilnehmer2;
    case 3: return teilnehmer3;
    default: return -1;
    }
}

int gruppeninfos::gruppenOffset(int p) const
{
    int offset = 0;
    // Counts the groups of the phases before p, and a -1 count adds nothing. With 4 groups in
    // phase 1 and 2 in phase 2, phase 3's groups start at 6 and phase 1's at 0.
    for (int q = 1; q < p; ++q)
        offset += std::max(0, gruppenanzahl(q));
    return offset;
}

QStringList ResourcePools::texts(const QString& name) const
{
    QStringList list;
    for (const PoolItem& item : items(name))
        list << item.text;
    return list;
}

bool ResourcePools::addIfAbsent(const QString& name, const QList<PoolItem>& items)
{
    // A pool that is already there is left as it is, free items and created order alike. A new
    // pool's created list is a copy of its items, and its rank is worked out when first asked for.
    if (m_pools.contains(name))
        return false;
    m_pools.insert(name, Pool{items, items, std::nullopt});
    return true;
}

namespace {

// Text written into `buffer`, which holds it, without allocating: pool
// lookups run for every open match of a class after each result.
struct ShortText {
    // Holds at most 40 characters, and anything beyond that is dropped without notice.
    std::array<char16_t, 40> buffer;
    qsizetype size = 0;

    ShortText& operator<<(const char* text)
    {
        while (*text && size < qsizetype(buffer.size()))
            buffer[size_t(size++)] = char16_t(*text++);
        return *this;
    }
    ShortText& operator<<(int number)
    {
        // Twelve places hold any int in decimal, sign included.
        std::array<char, 12> digits;
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        for (const char* c = digits.data(); c != end && size < qsizetype(buffer.size()); ++c)
            buffer[size_t(size++)] = char16_t(*c);
        return *this;
    }
    QStringView view() const { return QStringView(buffer.data(), size); }
    // A QString over the buffer, valid while it lives.
    QString raw() const { return QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()), size); }
};

// Whether a pool's entry is the text whose hallName is `key`: the same text,
// or one the hall tells as the same (sameName; a blank text only as itself).
bool isEntry(const QString& entry, const QString& text, const QString& key)
{
    return entry == text || (!key.isEmpty() && hallName(entry) == key);
}

} // namespace

qsizetype ResourcePools::Pool::rankOf(const QString& entry) const
{
    const QString key = hallName(entry);
    // A text with no hallName is ranked by its first exact match in the created list.
    if (key.isEmpty()) {
        const auto found = std::find_if(created.begin(), created.end(),
                                        [&](const PoolItem& item) { return item.text == entry; });
        return found == created.end() ? -1 : found - created.begin();
    }
    // The rank table is built once from the created order and kept until rename resets it. It maps
    // each hallName to the index of its first entry.
    if (!rank) {
        rank.emplace();
        for (qsizetype i = 0; i < created.size(); ++i) {
            const QString name = hallName(created[i].text);
            if (!name.isEmpty() && !rank->contains(name)) // the first of a name counts
                rank->insert(name, i);
        }
    }
    // -1 means the text is not among the created entries.
    return rank->value(key, -1);
}

bool ResourcePools::holds(const QString& name, const QString& text) const
{
    const auto pool = m_pools.constFind(name);
    if (pool == m_pools.constEnd())
        return false;
    // The text itself first: entrants are looked up by their numbers, which
    // only that finds.
    if (std::any_of(pool->items.begin(), pool->items.end(), [&](const PoolItem& item) { return item.text == text; }))
        return true;
    // Only when the exact text is missing is the pool searched again by hallName.
    const QString key = hallName(text);
    return std::any_of(pool->items.begin(), pool->items.end(),
                       [&](const PoolItem& item) { return isEntry(item.text, text, key); });
}

void ResourcePools::take(const QString& name, const QString& text)
{
    const auto pool = m_pools.find(name);
    if (pool == m_pools.end())
        return;
    const QString key = hallName(text);
    // Every entry that matches, by text or by hallName, is removed, so duplicates leave together.
    pool->items.removeIf([&](const PoolItem& item) { return isEntry(item.text, text, key); });
}

void ResourcePools::giveBack(const QString& name, const QString& text, int id)
{
    const auto pool = m_pools.find(name);
    // Nothing is added when the pool is missing or already holds the text, so giving the same item
    // back twice leaves one entry.
    if (pool == m_pools.end() || holds(name, text))
        return;
    // Before the first entry that the created order puts after it; a text the
    // pool was not created with goes last. A table comes back as the pool
    // names it, whatever letter case it was typed in.
    qsizetype at = pool->items.size();
    const qsizetype rank = pool->rankOf(text);
    if (rank >= 0) {
        // Say the pool was created as T1, T2, T3 and T1 and T3 are free. T2 has rank 1; T1's rank
        // 0 is passed over and T3's rank 2 is greater, so T2 goes in at 1 and the order is T1, T2,
        // T3 again. An entry of unknown rank also stops the search.
        for (qsizetype i = 0; i < pool->items.size(); ++i) {
            const qsizetype other = pool->rankOf(pool->items[i].text);
            if (other < 0 || other > rank) {
                at = i;
                break;
            }
        }
    }
    pool->items.insert(at, PoolItem{rank >= 0 ? pool->created[rank].text : text, id});
}

void ResourcePools::rename(const QString& name, const QString& from, const QString& to)
{
    const auto pool = m_pools.find(name);
    if (pool == m_pools.end())
        return;
    const QString key = hallName(from);
    // Both lists are renamed, so a later giveBack ranks and writes the new name.
    for (QList<PoolItem>* entries : {&pool->items, &pool->created}) {
        for (PoolItem& item : *entries) {
            if (isEntry(item.text, from, key))
                item.text = to;
        }
    }
    // The rank table was keyed by the old names, so it is built again when next asked for.
    pool->rank.reset();
}

QStringList ResourcePools::groupPools(const QString& prefix) const
{
    QStringList names;
    for (auto it = m_pools.constBegin(); it != m_pools.constEnd(); ++it) {
        const QString& name = it.key();
        // Only the prefix followed by a number counts: with prefix platte, platte3 is kept, while
        // platte itself and plattex are not.
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        bool number = false;
        name.mid(prefix.size()).toInt(&number);
        if (number)
            names << name;
    }
    return names;
}

QMap<QString, ResourcePools::Pool>::const_iterator ResourcePools::poolOfGroup(const char* prefix, int gruppe,
                                                                            const QString& all) const
{
    // Looks first for the group's own pool, the prefix followed by the group number, and otherwise
    // for the pool for all; the result is end when neither exists.
    const auto own = m_pools.constFind((ShortText() << prefix << gruppe).raw());
    return own != m_pools.constEnd() ? own : m_pools.constFind(all);
}

QString ResourcePools::playerPool(int gruppe) const
{
    const auto pool = poolOfGroup("sliste", gruppe, QStringLiteral("allespieler"));
    // The name of the pool for all is returned even when no such pool exists, and taking from it
    // or giving back to it then does nothing.
    return pool != m_pools.constEnd() ? pool.key() : QStringLiteral("allespieler");
}

QString ResourcePools::tablePool(int gruppe) const
{
    const auto pool = poolOfGroup("platte", gruppe, QStringLiteral("alleplatten"));
    return pool != m_pools.constEnd() ? pool.key() : QStringLiteral("alleplatten");
}

bool ResourcePools::tableFree(int gruppe) const
{
    const auto pool = poolOfGroup("platte", gruppe, QStringLiteral("alleplatten"));
    // Gives false both when no pool is there and when it is empty.
    return pool != m_pools.constEnd() && !pool->items.isEmpty();
}

bool ResourcePools::entrantsFree(int gruppe, int sid1, int sid2) const
{
    // A player pool holds its entrants by their numbers, which only the text
    // itself finds (holds() would look again by hall name for a missing one):
    // one pass over the pool for both, as every open match of a class is
    // asked after each result.
    const auto pool = poolOfGroup("sliste", gruppe, QStringLiteral("allespieler"));
    if (pool == m_pools.constEnd())
        return false;
    const ShortText firstText = ShortText() << sid1;
    const ShortText secondText = ShortText() << sid2;
    const QStringView first = firstText.view();
    const QStringView second = secondText.view();
    bool firstFree = false;
    bool secondFree = false;
    // When sid1 equals sid2, a single entry frees both.
    for (const PoolItem& item : pool->items) {
        firstFree = firstFree || item.text == first;
        secondFree = secondFree || item.text == second;
    }
    return firstFree && secondFree;
}

void ResourcePools::takeCallUp(const MatchResources& match)
{
    // Entrants leave only their group's player pool. A table leaves every group table pool and the
    // pool of all tables, since it may be listed in each.
    const QString players = playerPool(match.gruppe);
    take(players, QString::number(match.sid1));
    take(players, QString::number(match.sid2));
    if (!match.platte.isEmpty()) {
        for (const QString& pool : groupPools(QStringLiteral("platte")))
            take(pool, match.platte);
        take(QStringLiteral("alleplatten"), match.platte);
    }
    if (!match.schiri.isEmpty())
        take(QStringLiteral("schiri"), match.schiri);
}

void ResourcePools::takeRunning(const MatchResources& match)
{
    takeCallUp(match);
    // Unlike a call-up, a running match also takes its entrants out of every group's player pool.
    for (const QString& pool : groupPools(QStringLiteral("sliste"))) {
        take(pool, QString::number(match.sid1));
        take(pool, QString::number(match.sid2));
    }
}

void ResourcePools::giveBack(const MatchResources& match, TableReturn table)
{
    const QString players = playerPool(match.gruppe);
    giveBack(players, QString::number(match.sid1));
    giveBack(players, QString::number(match.sid2));
    if (!match.schiri.isEmpty())
        giveBack(QStringLiteral("schiri"), match.schiri);
    if (match.platte.isEmpty())
        return;
    // None keeps the table out of all pools. OwnGroup returns it to the group's pool, or to the
    // pool of all tables when the group has none. Everywhere returns it to the same pools a
    // call-up takes it from.
    switch (table) {
    case TableReturn::None: break;
    case TableReturn::OwnGroup: giveBack(tablePool(match.gruppe), match.platte); break;
    case TableReturn::Everywhere:
        for (const QString& pool : groupPools(QStringLiteral("platte")))
            giveBack(pool, match.platte);
        giveBack(QStringLiteral("alleplatten"), match.platte);
        break;
    }
}

void ResourcePools::takeElsewhere(const QStringList& tische, const QStringList& schiris,
                                  const std::function<bool(int)>& busy)
{
    const auto takeWhere = [&](const QString& name, const std::function<bool(const PoolItem&)>& held) {
        const auto pool = m_pools.find(name);
        if (pool == m_pools.end())
            return;
        pool->items.removeIf([&](const PoolItem& item) {
            if (!held(item))
                return false;
            // Each item taken is noted with its pool, so releaseElsewhere can return it there.
            m_elsewhere << Taken{name, item};
            return true;
        });
    };
    // Builds the hallName keys of the given names and drops the empty key, so a blank name takes
    // nothing.
    const auto keys = [](const QStringList& names) {
        QSet<QString> set;
        for (const QString& name : names)
            set.insert(hallName(name));
        set.remove(QString());
        return set;
    };
    const QSet<QString> tables = keys(tische);
    const QSet<QString> people = keys(schiris);
    // A pool nothing of the hall can be in is not gone through.
    if (!tables.isEmpty()) {
        const auto table = [&](const PoolItem& item) { return tables.contains(hallName(item.text)); };
        for (const QString& name : groupPools(QStringLiteral("platte")))
            takeWhere(name, table);
        takeWhere(QStringLiteral("alleplatten"), table);
    }
    if (!people.isEmpty())
        takeWhere(QStringLiteral("schiri"), [&](const PoolItem& item) { return people.contains(hallName(item.text)); });
    // Without busy, no entrant is taken.
    if (!busy)
        return;
    // Only entries whose text is a number are considered, and busy is called with that number.
    const auto entrant = [&](const PoolItem& item) {
        bool number = false;
        const int id = item.text.toInt(&number);
        return number && busy(id);
    };
    for (const QString& name : groupPools(QStringLiteral("sliste")))
        takeWhere(name, entrant);
    takeWhere(QStringLiteral("allespieler"), entrant);
}

void ResourcePools::releaseElsewhere()
{
    // The list is emptied before anything goes back, and giveBack skips an item already back in
    // its pool.
    const QList<Taken> taken = std::exchange(m_elsewhere, {});
    for (const Taken& t : taken)
        giveBack(t.pool, t.item.text, t.item.id);
}

QStringList ResourcePools::takenElsewhere() const
{
    QStringList texts;
    for (const Taken& t : m_elsewhere)
        texts << t.pool + QStringLiteral(": ") + t.item.text;
    return texts;
}

QStringList setResultItems(int saetze)
{
    QStringList items;
    // For 3 sets this gives 3:2, 3:1, 3:0, then 0:3, 1:3, 2:3; 0 sets give an empty list.
    for (int k = saetze - 1; k >= 0; --k)
        items << QStringLiteral("%1:%2").arg(saetze).arg(k);
    for (int k = 0; k <= saetze - 1; ++k)
        items << QStringLiteral("%1:%2").arg(k).arg(saetze);
    return items;
}

QStringList teamResultItems(int games)
{
    QStringList items;
    // Draws are left out and no pair sums beyond games: for 2 games this gives 2:0, 1:0, 0:1, 0:2.
    for (int a = games; a >= 0; --a)
        for (int b = 0; a + b <= games; ++b)
            if (a != b)
                items << QStringLiteral("%1:%2").arg(a).arg(b);
    return items;
}

QString teamGameCaption(int n, int a, int b)
{
    // Values of a below 10 are numbered after A and B. From 10 on, the number less 10 follows D,
    // so (3, 11, 12) gives Spiel 3: D1 - D2.
    if (a < 10)
        return QStringLiteral("Spiel %1: A%2 - B%3").arg(n).arg(a).arg(b);
    return QStringLiteral("Spiel %1: D%2 - D%3").arg(n).arg(a - 10).arg(b - 10);
}

gruppeninfos loadKlasseninfos(const QSqlDatabase& db, int kid, const QDate& firstDay)
{
    gruppeninfos infos;
    const PlanSettingsRow settings = readPlanSettings(db, kid);
    // The settings arrays are indexed from 0 for phases 1 to 3.
    infos.phase1 = settings.phase[0];
    infos.phase2 = settings.phase[1];
    infos.phase3 = settings.phase[2];
    infos.gruppenanzahl1 = settings.gruppenanzahl[0];
    infos.gruppenanzahl2 = settings.gruppenanzahl[1];
    infos.gruppenanzahl3 = settings.gruppenanzahl[2];
    infos.teilnehmer1 = settings.teilnehmer[0];
    infos.teilnehmer2 = settings.teilnehmer[1];
    infos.teilnehmer3 = settings.teilnehmer[2];
    infos.besten1 = settings.besten[0];
    infos.besten2 = settings.besten[1];
    infos.besten3 = settings.besten[2];
    infos.bestplazierten1 = settings.bestplazierten[0];
    infos.bestplazierten2 = settings.bestplazierten[1];
    infos.bestplazierten3 = settings.bestplazierten[2];
    infos.plattenbez = settings.plattenbez;
    if (const std::optional<PlanClassRow> row = readPlanClass(db, kid)) {
        infos.platten = row->platten;
        infos.system = row->system;
        infos.saetze = row->saetze;
        infos.punkteprosieg = row->punkteprosieg;
        // Uses the class's first day at midnight, or the given firstDay when the class's day is
        // not valid.
        infos.atag = QDateTime(row->atag.isValid() ? row->atag : firstDay, QTime(0, 0));
        infos.uhrzeit = row->uhrzeit;
    } else {
        // Without a class row only the day is set, and every other field keeps its default.
        infos.atag = QDateTime(firstDay, QTime(0, 0));
    }
    return infos;
}

ResultDialogSetup loadResultDialogSetup(const QSqlDatabase& db, int kid, const gruppeninfos& infos)
{
    ResultDialogSetup setup;
    setup.saetze = infos.saetze;
    // 3 sets to win give 5 entries, and 0 sets give 0 rather than -1.
    setup.setEntries = std::max(0, 2 * infos.saetze - 1);
    setup.ergebnisItems = setResultItems(infos.saetze);
    setup.team = infos.team();
    if (!setup.team)
        return setup;
    if (const std::optional<TeamFormat> format = readTeamFormat(db, kid)) {
        setup.teamPlayers = format->spieler;
        // There are at most nine game slots. A slot missing either side is skipped, but its number
        // still counts, so the captions may jump from Spiel 2 to Spiel 4.
        for (int n = 0; n < 9; ++n) {
            if (!format->a[size_t(n)] || !format->b[size_t(n)])
                continue;
            ++setup.teamGames;
            setup.gameCaptions << teamGameCaption(n + 1, *format->a[size_t(n)], *format->b[size_t(n)]);
        }
    }
    // Built from teamGames as it stands, even when no team format was read.
    setup.teamResultItems = teamResultItems(setup.teamGames);
    return setup;
}

} // namespace bw
