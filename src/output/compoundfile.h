// The compound file format (Microsoft's "structured storage", the container of
// .xls and .doc files) checked before a library reads it: the header, the
// sector allocation table with its chains and the directory. A library that
// trusts these structures reads past its buffers when a directory entry names
// more than 64 bytes, and loops or reads nothing when a chain runs in a
// circle; such files are refused here as damaged.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace bw {

// What is wrong with the compound file in `bytes` (German, to follow "Die
// Datei ist beschädigt: "), or nothing when its structures hold together:
// - the header: signature, byte order, sector sizes of version 3 (512 bytes)
//   or 4 (4096 bytes), counts that fit the file;
// - every chain (the allocation table's own sectors, the directory, the short
//   allocation table, the short stream, every stream) ends, stays inside the
//   file and never comes back to a sector it passed, and is long enough for its
//   stream's size;
// - every directory entry: a name of at most 64 bytes and an even count of
//   them; a known type; siblings and child inside the directory; the first
//   entry is the root.
std::optional<QString> compoundFileDamage(const QByteArray& bytes);

// The bytes of the stream of this name (letter case aside) in a compound file
// whose structures hold together; empty when there is no such stream or the
// file is damaged.
QByteArray compoundFileStream(const QByteArray& bytes, QStringView name);

// Where the bytes of a stream lie in the file: the start of each of its
// sectors in the stream's order (64 bytes each for a stream kept in the short
// stream), so that a byte of the stream can be changed in the file itself.
struct StreamPlace {
    std::vector<qsizetype> sectorStarts;
    qsizetype sectorSize = 0;
    qint64 size = 0; // of the stream
    // Where byte `streamOffset` (below `size`) of the stream lies in the file.
    qsizetype fileOffset(qint64 streamOffset) const;
};
// That place of the stream of this name; empty as compoundFileStream() is.
StreamPlace compoundFileStreamPlace(const QByteArray& bytes, QStringView name);

// Whether a compound file holds an Office document saved with a password
// (.xlsx or .docx encrypted: a stream "EncryptedPackage" beside its
// "EncryptionInfo"), which no reader here can open.
bool isEncryptedPackage(const QByteArray& bytes);

} // namespace bw
