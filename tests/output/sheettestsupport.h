// What the sheet reader tests share: where their files lie, tables written
// briefly, and the committed .xls changed byte by byte.
#pragma once

#include "output/sheetreader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

Q_DECLARE_METATYPE(bw::TextTable)

namespace bw {
// The table in a failure's report: one line of texts per row.
inline char* toString(const TextTable& table)
{
    QStringList lines{table.fieldNames.join(QLatin1Char('|'))};
    for (const QStringList& row : table.rows)
        lines << row.join(QLatin1Char('|'));
    return qstrdup(lines.join(QLatin1Char('\n')).toUtf8().constData());
}
} // namespace bw

namespace bw::test {

inline QString fixturePath(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("BRACKWELL_SOURCE_DIR")) + QStringLiteral("/tests/output/fixtures/") + name;
}

// A file kept among the sheet reader's fuzz inputs: "corpus" or "crashes".
inline QString fuzzInput(const char* folder, const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("BRACKWELL_SOURCE_DIR")) +
           QStringLiteral("/fuzz/%1/sheetreader/").arg(QLatin1String(folder)) + name;
}

inline TextTable table(const QStringList& names, const QList<QStringList>& rows)
{
    return TextTable{names, rows, {}, {}};
}

inline QString writeTemporary(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

// The committed .xls (a version 3 compound file of 512-byte sectors) with one
// of its structures changed.
inline QByteArray changedXls(const std::function<void(QByteArray&)>& change)
{
    QByteArray bytes = fixtureBytes(QStringLiteral("players.xls"));
    change(bytes);
    return bytes;
}

inline quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

inline void setU32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// Where a sector starts, and the first directory entry after the root.
inline qsizetype sectorAt(quint32 sector)
{
    return (qsizetype(sector) + 1) * 512;
}
inline qsizetype firstStream(const QByteArray& bytes)
{
    return sectorAt(u32(bytes, 48)) + 128;
}

// The BIFF records of the committed .xls's workbook stream, which lies in one
// piece from sector 3 on: calls `visit` with the offset of each record's body.
inline void forEachRecord(QByteArray& bytes, const std::function<void(quint16 type, qsizetype body)>& visit)
{
    const qsizetype start = sectorAt(3);
    const qsizetype end = start + qsizetype(u32(bytes, firstStream(bytes) + 120));
    for (qsizetype at = start; at + 4 <= end;) {
        const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        visit(type, at + 4);
        at += 4 + size;
    }
}

} // namespace bw::test
