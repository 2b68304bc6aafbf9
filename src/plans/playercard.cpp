/*
 * Builds what the player cards show and draws them. playerCardLines turns a player row into lines
 * at fixed heights. cardPosition places one or more cards at the pointer, kept inside the panel.
 * PlayerCard keeps the background and lines that fill() hands it and paints them in paintEvent.
 */
#include "plans/playercard.h"

#include "platformui/printcanvas.h"

#include <QPainter>

namespace bw {

namespace plan {

QList<CardLine> playerCardLines(const std::optional<PlayerCardRow>& player, int height)
{
    QList<CardLine> lines;
    lines.append({40, player ? player->nachname + QStringLiteral(", ") + player->vorname : QString()});
    lines.append({65, player ? player->verein : QString()});
    lines.append({90, player && player->geb.isValid() ? player->geb.toString(QStringLiteral("dd.MM.yyyy")) : QString()});
    lines.append({115, QStringLiteral("Gemeldet für:")});
    if (!player)
        return lines;
    // Classes start one step below the heading and stop before a line would pass the card's
    // bottom. For height 340 they stand at 140, 165, ... 315, so eight fit and a ninth is dropped.
    int y = 115 + kCardLineStep;
    for (const QString& klasse : player->klassen) {
        if (y + kCardLineStep > height)
            break;
        lines.append({y, klasse});
        y += kCardLineStep;
    }
    return lines;
}

QPoint cardPosition(QPoint pointer, QSize card, int cards, QSize panel)
{
    const int width = card.width() * std::max(1, cards);
    // The cards stand side by side, so the whole row must fit. Two 250-wide cards in an 800-wide
    // panel with the pointer at x 700 start at 300. A panel narrower than the row clamps the
    // corner to 0.
    const int left = std::max(0, std::min(pointer.x(), panel.width() - width));
    const int top = std::max(0, std::min(pointer.y() - 100, panel.height() - card.height()));
    return QPoint(left, top);
}

} // namespace plan

PlayerCard::PlayerCard(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    // Mouse events reach the widgets beneath the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(plan::kPlainCardSize);
    hide();
}

void PlayerCard::fill(const QPixmap& background, const QList<plan::CardLine>& lines)
{
    m_background = background;
    m_lines = lines;
    resize(background.isNull() ? plan::kPlainCardSize : background.size());
    update();
}

void PlayerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_background.isNull()) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::gray);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        painter.drawPixmap(0, 0, m_background);
    }
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSize(16);
    painter.setFont(serif);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(serif);
    // The text box runs from kCardTextLeft to 8 pixels before the right edge, which is 222 pixels
    // on a plain 250-wide card. Each line is elided to that width and is one font line high.
    const int width = this->width() - plan::kCardTextLeft - 8;
    for (const plan::CardLine& line : m_lines)
        painter.drawText(QRect(plan::kCardTextLeft, line.y, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         elidedName(metrics, line.text, width));
}

} // namespace bw
