/*
 * Turns a stored value into its German display text by dispatching on the QVariant's type. Dates
 * and numbers go to the german formatters, date-times go through the QDateTime overload, booleans
 * go to yesNoText, and every other type goes to QVariant::toString.
 */
#include "output/storedtext.h"

#include "platform/germantext.h"

#include <QDate>
#include <QDateTime>


namespace bw {

QString storedText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return german::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return storedText(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return german::formatNumber(value.toDouble());
    case QMetaType::Bool:
        return yesNoText(value.toBool());
    default:
        return value.toString();
    }
}

QString storedText(const QDateTime& moment)
{
    if (!moment.isValid())
        return QString();
    // Only a time of exactly 00:00:00.000 counts as no time. A single millisecond past midnight
    // still prints the full date-time.
    if (moment.time() == QTime(0, 0))
        return german::formatDate(moment.date());
    return german::formatDateTime(moment);
}

QString timeOfDayText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::QDateTime:
        return value.toDateTime().time().toString(QStringLiteral("hh:mm"));
    // The result is characters 11 to 15 of the text. For "yyyy-MM-dd hh:mm:ss" that is "hh:mm"; a
    // text shorter than 12 characters gives an empty result.
    default:
        // A text of the form date, blank, time.
        return value.toString().mid(11, 5);
    }
}

QString yesNoText(bool value)
{
    return value ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

} // namespace bw
