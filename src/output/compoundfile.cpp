/*
 * Parses a compound file held in memory and checks all of it before any stream is handed out.
 * Structure::check runs its steps in a fixed order: header, allocation table, directory, short
 * table, the chain of each stream, then the walk of the root's tree. Each step uses what the
 * earlier ones filled in. Any failure throws Damage, which the CompoundFile constructor catches,
 * keeping the message and dropping the Structure, so the public calls treat a damaged file as one
 * without streams. During the check all chains claim sectors in shared owner vectors, so a sector
 * claimed twice is caught.
 */
#include "output/compoundfile.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace bw {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr int kHeaderFatEntries = 109;
constexpr qsizetype kEntrySize = 128;
// A stream shorter than this lives in 64-byte short sectors inside the root's stream; readHeader
// refuses a header that states another cutoff.
constexpr quint64 kShortStreamCutoff = 4096;
constexpr int kShortSectorSize = 64;

enum EntryType : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

struct Damage {
    QString what;
};

[[noreturn]] void damaged(const QString& what)
{
    throw Damage{what};
}

// A directory name as the format compares names: each character in its
// simple upper case ("ß" stays, and is not "SS").
QString nameKey(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name)
        key.append(c.toUpper());
    return key;
}

} // namespace

struct CompoundFile::Structure {
    explicit Structure(const QByteArray& bytes) : bytes(bytes) {}

    // Each step needs the ones before it: the directory's chain runs through fat, the short sector
    // count comes from the root entry's chain, and checkEntries needs shortFat and shortSectors.
    void check()
    {
        readHeader();
        readAllocationTable();
        readDirectory();
        readShortAllocation();
        checkEntries();
        readRootStorage();
    }

    QString entryName(quint32 i) const
    {
        const char* entry = directory.constData() + qsizetype(i) * kEntrySize;
        // The stored length counts bytes including a terminating NUL, so 18 bytes give 8
        // characters and 0 gives an empty name rather than -1; readDirectory has already limited
        // it to at most 64 even bytes, so the read stays inside the entry.
        const int chars = qMax(0, int(qFromLittleEndian<quint16>(entry + 64)) / 2 - 1);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), chars);
    }
    quint8 entryType(quint32 i) const { return quint8(directory[qsizetype(i) * kEntrySize + 66]); }
    // `at` is 68, 72 or 76 for the links readRootStorage follows (left, right, child) and 116 for
    // the start sector.
    quint32 entryLink(quint32 i, int at) const
    {
        return qFromLittleEndian<quint32>(directory.constData() + qsizetype(i) * kEntrySize + at);
    }
    quint32 entryStart(quint32 i) const { return entryLink(i, 116); }
    quint64 entrySize(quint32 i) const
    {
        const quint64 size = qFromLittleEndian<quint64>(directory.constData() + qsizetype(i) * kEntrySize + 120);
        // Version 3 files may hold anything in the upper half.
        return version3 ? size & 0xFFFFFFFFu : size;
    }

    // The entry of the root storage of this name, or kNoEntry.
    quint32 rootEntry(QStringView name) const
    {
        return rootEntries.value(nameKey(name), kNoEntry);
    }

    // The stream of entry `i`: the bytes of its stated size, from its chain.
    QByteArray stream(quint32 i)
    {
        const qint64 size = qint64(entrySize(i));
        QByteArray data;
        if (size == 0)
            return data;
        data.reserve(size);
        // Fresh owner vectors: check already claimed these chains in the shared ones, so reusing
        // those would report every chain as shared with itself.
        std::vector<quint32> owners(fat.size(), 0);
        const auto take = [&](qsizetype start, qsizetype length) {
            // The last sector of the file may be cut short; what it lacks reads as zeros.
            const qsizetype have = std::clamp<qsizetype>(bytes.size() - start, 0, length);
            data.append(bytes.constData() + start, have);
            data.append(length - have, '\0');
        };
        if (quint64(size) < kShortStreamCutoff) {
            // Short sectors lie in the root's stream, each inside one of its sectors.
            const std::vector<quint32> shortStream = chain(fat, sectors, entryStart(0), owners);
            std::vector<quint32> ownersOfShort(shortFat.size(), 0);
            for (const quint32 s : chain(shortFat, shortSectors, entryStart(i), ownersOfShort)) {
                if (data.size() >= size)
                    break;
                // With 512-byte sectors, short sector 9 starts at byte 576 of the root's stream,
                // which is 64 bytes into that stream's sector shortStream[1]; the index is valid
                // because the chain limit shortSectors is the root chain's length times 8.
                const qsizetype at = qsizetype(s) * kShortSectorSize;
                take((qsizetype(shortStream[size_t(at / sectorSize)]) + 1) * sectorSize + at % sectorSize,
                     kShortSectorSize);
            }
        } else {
            for (const quint32 s : chain(fat, sectors, entryStart(i), owners)) {
                if (data.size() >= size)
                    break;
                take((qsizetype(s) + 1) * sectorSize, sectorSize);
            }
        }
        data.truncate(size);
        return data;
    }

    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(bytes.constData() + at); }
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(bytes.constData() + at); }

    // A whole sector of the file (a short last one filled up with zeros).
    QByteArray sector(quint32 number) const
    {
        // The header fills the first sector, so sector n starts at (n+1) * sectorSize.
        QByteArray data = bytes.mid((qsizetype(number) + 1) * sectorSize, sectorSize);
        data.resize(sectorSize, '\0');
        return data;
    }

    void readHeader()
    {
        if (bytes.size() < 512)
            damaged(QStringLiteral("sie ist kürzer als der Kopf einer Verbunddatei"));
        const int shift = u16(30);
        // Byte-order mark at 28, sector shift 9 or 12, short-sector shift 6 (64 bytes), and the
        // 4096-byte cutoff at 56.
        if (u16(28) != 0xFFFE || (shift != 9 && shift != 12) || u16(32) != 6 || u32(56) != kShortStreamCutoff)
            damaged(QStringLiteral("der Kopf der Verbunddatei ist ungültig"));
        version3 = shift == 9;
        sectorSize = qsizetype(1) << shift;
        // A version 4 header fills a whole 4096-byte sector.
        if (bytes.size() < sectorSize)
            damaged(QStringLiteral("sie ist kürzer als der Kopf einer Verbunddatei"));
        // The sectors after the header, a cut-short last one included: 1300 bytes with 512-byte
        // sectors give 1299 / 512 = 2.
        sectors = quint32((bytes.size() - sectorSize + sectorSize - 1) / sectorSize);
    }

    // The sectors of the chain that starts at `start` in `table` (whose entries
    // name sectors below `limit`). A sector belongs to one chain only, so no
    // file makes the chains together longer than the table.
    std::vector<quint32> chain(const std::vector<quint32>& table, quint32 limit, quint32 start,
                               std::vector<quint32>& owners)
    {
        // Incremented before use, so no chain ever has the number 0, which marks a sector no chain
        // has claimed yet.
        ++chainNumber;
        std::vector<quint32> found;
        // A start of kEndOfChain gives an empty chain; each step claims a new sector or throws, so
        // the walk ends within table.size() steps.
        for (quint32 s = start; s != kEndOfChain; s = table[s]) {
            if (s >= table.size() || s >= limit)
                damaged(QStringLiteral("eine Sektorkette zeigt auf einen Sektor, den es nicht gibt"));
            if (owners[s] == chainNumber)
                damaged(QStringLiteral("eine Sektorkette läuft im Kreis"));
            if (owners[s] != 0)
                damaged(QStringLiteral("zwei Sektorketten teilen sich einen Sektor"));
            owners[s] = chainNumber;
            found.push_back(s);
        }
        return found;
    }

    void readAllocationTable()
    {
        const quint32 fatSectors = u32(44);
        const quint32 difatSectors = u32(72);
        if (fatSectors > sectors || difatSectors > sectors)
            damaged(QStringLiteral("der Kopf nennt mehr Sektoren, als die Datei hat"));
        std::vector<quint32> where;
        // The header itself lists the first 109 allocation table sectors, from offset 76.
        for (int i = 0; i < kHeaderFatEntries && where.size() < fatSectors; ++i)
            where.push_back(u32(76 + 4 * i));
        // The rest of the list in its own chain of sectors, the last entry of each
        // naming the next.
        std::vector<bool> seen(sectors, false);
        quint32 next = u32(68);
        for (quint32 k = 0; k < difatSectors && where.size() < fatSectors; ++k) {
            // `seen` stops a list whose next links come back to a sector already read.
            if (next >= sectors || seen[next])
                damaged(QStringLiteral("die Liste der Zuordnungstabellen ist fehlerhaft"));
            seen[next] = true;
            const QByteArray data = sector(next);
            // The last four bytes of each list sector name the next one, so a 512-byte sector
            // holds 127 table sector numbers.
            const int perSector = int(sectorSize / 4) - 1;
            for (int i = 0; i < perSector && where.size() < fatSectors; ++i)
                where.push_back(qFromLittleEndian<quint32>(data.constData() + 4 * i));
            next = qFromLittleEndian<quint32>(data.constData() + 4 * perSector);
        }
        if (where.size() < fatSectors)
            damaged(QStringLiteral("die Liste der Zuordnungstabellen ist unvollständig"));
        // Entries past the file's last sector would name nothing: the table is
        // kept as long as the file is.
        for (const quint32 s : where) {
            if (s >= sectors)
                damaged(QStringLiteral("eine Zuordnungstabelle liegt außerhalb der Datei"));
            const QByteArray data = sector(s);
            // A 512-byte table sector holds 128 entries; reading stops once there is one entry per
            // sector of the file.
            for (qsizetype i = 0; i < sectorSize / 4 && fat.size() < sectors; ++i)
                fat.push_back(qFromLittleEndian<quint32>(data.constData() + 4 * i));
        }
        // Sized to fat, which chain indexes by sector number; every chain checked from here on
        // claims its sectors in it.
        owners.assign(fat.size(), 0);
    }

    void readDirectory()
    {
        // The directory's chain starts at the sector named at offset 48.
        for (const quint32 s : chain(fat, sectors, u32(48), owners))
            directory += sector(s);
        // Each 128-byte entry is one directory entry, so a 512-byte sector holds 4 of them; a
        // trailing partial entry is dropped.
        entries = quint32(directory.size() / kEntrySize);
        if (entries == 0 || entryType(0) != Root)
            damaged(QStringLiteral("der erste Verzeichniseintrag ist nicht die Wurzel"));
        for (quint32 i = 0; i < entries; ++i) {
            const char* entry = directory.constData() + qsizetype(i) * kEntrySize;
            const quint16 nameBytes = qFromLittleEndian<quint16>(entry + 64);
            const quint8 type = entryType(i);
            if (nameBytes > 64 || nameBytes % 2 != 0)
                damaged(QStringLiteral("ein Verzeichniseintrag nennt einen Namen von %1 Bytes").arg(nameBytes));
            if (type != Unused && type != Storage && type != Stream && type != Root)
                damaged(QStringLiteral("ein Verzeichniseintrag hat den unbekannten Typ %1").arg(type));
            // An unused entry's links are not checked; readRootStorage throws on reaching such an
            // entry before following any of its links.
            if (type == Unused)
                continue;
            for (const int at : {68, 72, 76}) {
                const quint32 other = entryLink(i, at);
                if (other != kNoEntry && other >= entries)
                    damaged(QStringLiteral("ein Verzeichniseintrag verweist auf einen Eintrag, den es nicht gibt"));
            }
        }
    }

    static void checkLength(std::size_t count, qsizetype size, quint64 streamSize)
    {
        // Three 512-byte sectors hold at most 1536 bytes, so a stated size of 1537 or more is
        // damaged.
        if (quint64(count) * quint64(size) < streamSize)
            damaged(QStringLiteral("ein Datenstrom ist länger als seine Sektorkette"));
    }

    void readShortAllocation()
    {
        // The short streams live in the root's stream, allocated by the short table.
        const std::vector<quint32> shortStream = chain(fat, sectors, entryStart(0), owners);
        // Claiming the root's chain here keeps any other chain from sharing its sectors.
        checkLength(shortStream.size(), sectorSize, entrySize(0));
        // Eight short sectors per 512-byte sector and 64 per 4096-byte one; capped so the count
        // fits 32 bits.
        shortSectors =
            quint32(std::min<quint64>(quint64(shortStream.size()) * (sectorSize / kShortSectorSize), 0xFFFFFFFFu));
        const quint32 start = u32(60);
        // Without a short table shortFat stays empty, so any nonempty short stream fails later in
        // chain or checkLength.
        if (u32(64) == 0 && (start == kEndOfChain || start == kNoEntry))
            return;
        for (const quint32 s : chain(fat, sectors, start, owners)) {
            const QByteArray data = sector(s);
            for (qsizetype i = 0; i < sectorSize / 4; ++i)
                shortFat.push_back(qFromLittleEndian<quint32>(data.constData() + 4 * i));
        }
        shortOwners.assign(shortFat.size(), 0);
    }

    void checkEntries()
    {
        // Entry 0, the root, had its chain checked in readShortAllocation; storages have no chain
        // to check.
        for (quint32 i = 1; i < entries; ++i) {
            if (entryType(i) != Stream)
                continue;
            const quint64 size = entrySize(i);
            if (size == 0)
                continue;
            if (size < kShortStreamCutoff)
                checkLength(chain(shortFat, shortSectors, entryStart(i), shortOwners).size(), kShortSectorSize, size);
            else
                checkLength(chain(fat, sectors, entryStart(i), owners).size(), sectorSize, size);
        }
    }

    // The entries of the root storage: the tree below the root's child,
    // through the left and right siblings.
    void readRootStorage()
    {
        std::vector<bool> reached(entries, false);
        reached[0] = true;
        std::vector<quint32> above;
        // An in-order walk with an explicit stack: go left as far as possible, visit the entry on
        // top, then continue with its right sibling; child links below the root are not followed,
        // so entries of nested storages never enter rootEntries.
        for (quint32 i = entryLink(0, 76); i != kNoEntry || !above.empty();) {
            for (; i != kNoEntry; i = entryLink(i, 68)) {
                // `reached` catches both loops and two links pointing at one entry.
                if (reached[i])
                    damaged(QStringLiteral("das Verzeichnis der Verbunddatei läuft im Kreis"));
                if (entryType(i) == Unused)
                    damaged(QStringLiteral("das Verzeichnis der Verbunddatei nennt einen leeren Eintrag"));
                reached[i] = true;
                above.push_back(i);
            }
            i = above.back();
            above.pop_back();
            const QString name = entryName(i);
            const QString key = nameKey(name);
            // Keys are upper-cased names, so "Book" and "BOOK" collide; the message tells an exact
            // repeat from a difference in case only.
            if (const auto other = rootEntries.constFind(key); other != rootEntries.constEnd())
                damaged(entryName(*other) == name
                            ? QStringLiteral("ihr Verzeichnis nennt „%1“ zweimal").arg(name)
                            : QStringLiteral("ihr Verzeichnis nennt „%1“ und „%2“, die sich nur in der Groß- und "
                                             "Kleinschreibung unterscheiden")
                                  .arg(entryName(*other), name));
            rootEntries.insert(key, i);
            i = entryLink(i, 72);
        }
    }

    const QByteArray& bytes;
    bool version3 = true;
    qsizetype sectorSize = 512;
    quint32 sectors = 0;
    std::vector<quint32> fat;
    std::vector<quint32> owners;
    QByteArray directory;
    quint32 entries = 0;
    std::vector<quint32> shortFat;
    std::vector<quint32> shortOwners;
    quint32 shortSectors = 0;
    // Shared by every chain call, including the later ones from stream, so numbers never repeat
    // within one Structure.
    quint32 chainNumber = 0;
    QHash<QString, quint32> rootEntries; // by their names' keys
};

CompoundFile::CompoundFile(const QByteArray& bytes)
{
    // The Structure is kept only when every check passes, so m_structure and m_damage are never
    // both set.
    auto structure = std::make_unique<Structure>(bytes);
    try {
        structure->check();
        m_structure = std::move(structure);
    } catch (const Damage& damage) {
        m_damage = damage.what;
    }
}

CompoundFile::~CompoundFile() = default;

bool CompoundFile::hasStream(QStringView name) const
{
    if (!m_structure)
        return false;
    const quint32 i = m_structure->rootEntry(name);
    return i != kNoEntry && m_structure->entryType(i) == Stream;
}

QByteArray CompoundFile::stream(QStringView name) const
{
    if (!hasStream(name))
        return {};
    return m_structure->stream(m_structure->rootEntry(name));
}

bool isEncryptedPackage(const QByteArray& bytes)
{
    // The signature bytes are compared first, so bytes that are no compound file are never parsed.
    return bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) &&
           CompoundFile(bytes).hasStream(u"EncryptedPackage");
}

} // namespace bw
