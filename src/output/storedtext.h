// The text of a stored value as the lists, sheets and pages of the exports show
// it, always in the German forms and never from the locale of the machine:
// dates "dd.MM.yyyy", date-times "dd.MM.yyyy hh:mm:ss" (the date alone at
// midnight), numbers with a decimal comma, yes/no as "Ja"/"Nein".
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace bw {

// The text of a value as read by a records module (QDate, QDateTime, double,
// int, bool, QString); empty for Null.
QString storedText(const QVariant& value);
// The same for a date-time, without making a QVariant of it; empty when invalid.
QString storedText(const QDateTime& moment);

// The hours and minutes "hh:mm" of a stored time of day (a QTime, or the time
// part of a QDateTime, "00:00" at midnight); empty for Null.
QString timeOfDayText(const QVariant& value);

// "Ja" or "Nein".
QString yesNoText(bool value);

} // namespace bw
