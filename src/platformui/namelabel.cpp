/*
 * Paints the label's text shortened by elidedName to the contents width, and on each paint sets
 * the whole name as tooltip only when it was shortened.
 */
#include "platformui/namelabel.h"

#include "platformui/printcanvas.h"

#include <QPainter>

namespace bw {

QString NameLabel::shownText() const
{
    return elidedName(fontMetrics(), text(), contentsRect().width());
}

void NameLabel::paintEvent(QPaintEvent*)
{
    const QString shown = shownText();
    // An empty tooltip when the name fits clears the one an earlier, narrower paint set.
    setToolTip(shown == text() ? QString() : text());
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
}

} // namespace bw
