// What a widget really draws as text on the screen, read from a paint engine
// of its own while the widget and its children paint: every text as handed to
// the painter after it was shortened, with where it starts and how far it
// reaches, before any clipping cuts it.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace bw::test {

struct DrawnText {
    QString text;
    // From the left end of its base line to its advance's end, the font's
    // ascent above and descent below, in the coordinates of the widget given.
    QRectF box;
};

// The texts `widget` draws (its children included), in painting order.
QList<DrawnText> drawnTexts(QWidget* widget);

// The texts that lie over `area` (widget coordinates) at least in part.
QList<DrawnText> drawnTextsIn(const QList<DrawnText>& texts, const QRectF& area);

// Whether `shown` shows the pair `pair` ("Partner 1 / Partner 2") with both
// partners: each whole, or shortened ending in "…" (at least one letter of
// each before it).
bool showsBothPartners(const QString& shown, const QString& pair);

} // namespace bw::test
