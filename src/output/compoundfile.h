// The compound file format (Microsoft's "structured storage", the container of
// .xls and .doc files), checked whole before any of its streams is read: the
// header, the sector allocation table with its chains and the directory. A
// reader that trusted these structures would read past its buffers when a
// directory entry names more than 64 bytes, and loop or read nothing when a
// chain runs in a circle; such files are refused here as damaged.
//
// A stream is found by one rule: among the entries of the root storage (the
// tree below the root entry, as the format links it), by its name with letter
// case aside, as the format compares names. Entries of other storages (an
// object embedded in a workbook keeps a workbook of its own) and entries the
// tree does not reach are never taken for it, and two entries of the root
// storage whose names differ only in case make the file damaged, so no name
// can mean two streams. A stream is exactly the bytes of its stated size, taken
// from its chain, which must be long enough for that size; sectors a chain
// holds past it are not part of the stream.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace bw {

class CompoundFile {
public:
    // Checks the structures of `bytes`, which must outlive this object.
    explicit CompoundFile(const QByteArray& bytes);
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // What is wrong with the file (German, to follow "Die Datei ist
    // beschädigt: "), or nothing when its structures hold together:
    // - the header: signature, byte order, sector sizes of version 3 (512
    //   bytes) or 4 (4096 bytes), counts that fit the file;
    // - every chain (the allocation table's own sectors, the directory, the
    //   short allocation table, the short stream, every stream) ends, stays
    //   inside the file, never comes back to a sector it passed nor shares one
    //   with another chain, and is long enough for its stream's size;
    // - every directory entry: a name of at most 64 bytes and an even count of
    //   them; a known type; siblings and child inside the directory; the first
    //   entry is the root;
    // - the root storage's tree reaches no entry twice, and no two of its
    //   entries have one name (letter case aside).
    const std::optional<QString>& damage() const { return m_damage; }

    // Whether the root storage holds a stream of this name (letter case aside).
    bool hasStream(QStringView name) const;
    // The bytes of that stream, exactly as many as its entry states; empty
    // when there is none or the file is damaged.
    QByteArray stream(QStringView name) const;

private:
    struct Structure;
    std::unique_ptr<Structure> m_structure; // null when damaged
    std::optional<QString> m_damage;
};

// Whether `bytes` are a sound compound file holding an Office document saved
// with a password (.xlsx or .docx encrypted: a stream "EncryptedPackage" in the
// root storage), which no reader here can open.
bool isEncryptedPackage(const QByteArray& bytes);

} // namespace bw
