#include "data/dbvalue.h"

#include "data/schema.h"
#include "data/sql.h"

#include <QTimeZone>

namespace bw {

namespace {
const QString kCanonicalFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString canonicalDateTime(const QDateTime& value)
{
    return value.toString(kCanonicalFormat);
}

QString withoutNul(QString text)
{
    return text.remove(QChar(0));
}

QVariant toDbValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(canonicalDateTime(d.startOfDay())) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(canonicalDateTime(dt)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    case QMetaType::QString: {
        // PostgreSQL cannot hold U+0000 in a text at all: pasted into a page
        // field it would fail the whole statement.
        const QString text = value.toString();
        return text.contains(QChar(0)) ? QVariant(withoutNul(text)) : value;
    }
    default:
        return value;
    }
}

QDateTime readDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        // The PostgreSQL driver may hand a timestamp without zone back as UTC or
        // as local time; the wall-clock reading is what was stored either way.
        const QDateTime dt = value.toDateTime();
        return QDateTime(dt.date(), dt.time());
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text.left(19), kCanonicalFormat);
    if (!dt.isValid())
        dt = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return dt;
}

namespace {

char16_t unit(QChar c)
{
    return c.unicode();
}
char16_t unit(char c)
{
    return static_cast<unsigned char>(c);
}

// The number written by the n digits at p (text or UTF-8 bytes), or -1 when
// one is not a digit.
template <typename Char>
int digitsAt(const Char* p, int n)
{
    int number = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = unit(p[i]);
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// The date of the canonical text of `size` characters at p straight from its
// digits (whatever follows them, readWallClock reads the same date from them);
// invalid for any other text.
template <typename Char>
QDate canonicalDate(const Char* p, qsizetype size)
{
    if ((size != 10 && size != 19) || unit(p[4]) != u'-' || unit(p[7]) != u'-' || digitsAt(p, 4) < 1000)
        return {};
    return QDate(digitsAt(p, 4), digitsAt(p + 5, 2), digitsAt(p + 8, 2));
}

// The canonical text "yyyy-MM-dd hh:mm:ss" (or the date alone) read without
// the format parser, which costs more than the rest of a row; invalid for any
// other text.
template <typename Char>
QDateTime canonicalWallClock(const Char* p, qsizetype size)
{
    const QDate date = canonicalDate(p, size);
    if (!date.isValid())
        return {};
    if (size == 10)
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    if (unit(p[13]) != u':' || unit(p[16]) != u':')
        return {};
    const int h = digitsAt(p + 11, 2);
    const int m = digitsAt(p + 14, 2);
    const int s = digitsAt(p + 17, 2);
    if (h < 0 || m < 0 || s < 0 || !QTime::isValid(h, m, s))
        return {};
    return QDateTime(date, QTime(h, m, s), Qt::UTC);
}

} // namespace

QDateTime readWallClock(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        // The driver's own reading of the wall clock, whatever zone it gave it.
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QDateTime(dt.date(), dt.time(), Qt::UTC) : QDateTime();
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate date = value.toDate();
        return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime();
    }
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        if (const QDateTime canonical = canonicalWallClock(bytes.constData(), bytes.size()); canonical.isValid())
            return canonical;
    }
    const QString text = value.toString().trimmed();
    if (const QDateTime canonical = canonicalWallClock(text.constData(), text.size()); canonical.isValid())
        return canonical;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return {};
    const QTime time = text.size() >= 19 ? QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss")) : QTime(0, 0);
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDate readWallDate(const QVariant& value)
{
    QDate date;
    if (value.typeId() == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(value.constData());
        date = canonicalDate(text.constData(), text.size());
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        date = canonicalDate(bytes.constData(), bytes.size());
    }
    return date.isValid() ? date : readWallClock(value).date();
}

QString wallClockColumn(const QSqlDatabase& db, const QString& column)
{
    if (backendOf(db) != Backend::PostgreSQL)
        return column;
    // The column's own text: a TIMESTAMP(0) in the ISO date style, which the
    // driver sets on every connection, is the canonical text, and the server
    // makes it in a fraction of what to_char costs it.
    return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
}

TextColumns::TextColumns(const QSqlDatabase& db)
    : m_bytes(backendOf(db) == Backend::SQLite &&
              scalar(db, QStringLiteral("PRAGMA encoding")).toString() == QLatin1String("UTF-8"))
{
}

QString TextColumns::operator()(const QString& expression) const
{
    return m_bytes ? QStringLiteral("CAST(%1 AS BLOB)").arg(expression) : expression;
}

QString readText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(*static_cast<const QByteArray*>(value.constData()));
    return value.toString();
}

QDate readDate(const QVariant& value)
{
    return readDateTime(value).date();
}

QString toStoredMemo(const QString& text)
{
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return stored;
}

QString fromStoredMemo(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace bw
