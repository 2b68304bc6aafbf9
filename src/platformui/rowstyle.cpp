/*
 * A proxy style that makes each item-view row taller by twice the amount the accented capitals
 * rise above the font's ascent. The rise is measured once per font key and cached.
 * giveRowsRoomForAccents puts this style over the application's current style, once.
 */
#include "platformui/rowstyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace bw {

namespace {

class AccentRoomStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

private:
    // How far the accented capitals rise above a font's line, by the font.
    mutable QHash<QString, int> m_rise;
};

QSize AccentRoomStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const
{
    // Every other size passes unchanged; only view items whose option is a view-item option are
    // raised.
    QSize room = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    if (type != CT_ItemViewItem || !item)
        return room;
    // Measured once per font: a list asks for every row's size.
    const QString key = item->font.key();
    auto rise = m_rise.constFind(key);
    if (rise == m_rise.constEnd()) {
        const QFontMetrics metrics(item->font);
        // The tight box's top is negative above the baseline, so negating it gives the capitals'
        // height. The part above the ascent is the rise, clamped to 0 when they stay within it.
        // Example: top -14 and ascent 12 give a rise of 2.
        const int top = -metrics.tightBoundingRect(QStringLiteral("ÄÖÜÅÉ")).top();
        rise = m_rise.insert(key, std::max(0, top - metrics.ascent()));
    }
    // Twice the rise, above and below, since the row draws its text centred: a rise of 2 adds 4
    // pixels.
    room.setHeight(room.height() + 2 * *rise);
    return room;
}

} // namespace

void giveRowsRoomForAccents()
{
    // Already installed: wrapping it again would add the rise a second time.
    if (dynamic_cast<AccentRoomStyle*>(QApplication::style()))
        return;
    // The base is a new style made by the current style's name, not the current style object that
    // setStyle replaces.
    QApplication::setStyle(new AccentRoomStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace bw
