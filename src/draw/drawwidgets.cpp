/*
 * Lets the draw wizard's list boxes and bracket views start and take drags. Every drag carries a
 * DrawDrag (where it starts, two numbers a and b, a row) written as four space-separated integers
 * under a private MIME format. A drop reads it back and hands it, with the row or slot under the
 * cursor, to the widget's onDrop callback; a list also hands the Delete key to onDelete. A drag
 * starts only after a left press followed by a move of at least the platform's drag distance.
 * BracketView only paints the geometry and texts it is given.
 */
#include "draw/drawwidgets.h"

#include "platformui/printcanvas.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>

namespace bw {

namespace {

// Drags without this format are refused while entering and moving, and fromMime turns them down at
// the drop.
const QString kDragFormat = QStringLiteral("application/x-brackwell-draw");
const QColor kSlotColour(251, 253, 215);

void beginDrag(QWidget* source, const DrawDrag& drag)
{
    // The QDrag belongs to the source widget; exec returns once the drag ends, offering only a
    // move.
    auto* qdrag = new QDrag(source);
    qdrag->setMimeData(drag.toMime());
    qdrag->exec(Qt::MoveAction);
}

// Drags of the wizard are taken as moves, others refused.
void acceptable(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kDragFormat)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// A list's entries: in a list that never scrolls sideways (a group's), an
// entry wider than the list is shortened to it as every screen shortens a
// name, instead of cut off at its edge.
class EntryDelegate : public QStyledItemDelegate {
public:
    // The list is kept so the elision can read its scroll-bar policy, viewport and style.
    explicit EntryDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Lists that may scroll sideways keep their full text.
        if (m_list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            return;
        // Clamping the item to the visible width first makes the text rectangle computed next fit
        // what is actually shown.
        option->rect.setRight(std::min(option->rect.right(), m_list->viewport()->width() - 1));
        const QStyle* style = m_list->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, option, m_list);
        // Example: a focus-frame margin of 2 gives 3 px per side, so a 100 px text rectangle
        // elides the name to 94 px.
        option->text = elidedName(option->fontMetrics, option->text, text.width() - 2 * margin);
    }

private:
    QListWidget* m_list;
};

} // namespace

// Unlike acceptable, this also parses the payload, so a drag in the right format but with a
// malformed payload passes enter and move and is ignored only here.
std::optional<DrawDrag> acceptedDrop(QDropEvent* event)
{
    std::optional<DrawDrag> drag = DrawDrag::fromMime(event->mimeData());
    if (!drag) {
        event->ignore();
        return std::nullopt;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return drag;
}

QMimeData* DrawDrag::toMime() const
{
    auto* mime = new QMimeData;
    // Example: from 2, a 1, b 0, row 5 gives "2 1 0 5"; it holds only digits and minus signs, so
    // Latin-1 is enough.
    mime->setData(kDragFormat, QStringLiteral("%1 %2 %3 %4").arg(int(from)).arg(a).arg(b).arg(row).toLatin1());
    return mime;
}

std::optional<DrawDrag> DrawDrag::fromMime(const QMimeData* mime)
{
    if (!mime || !mime->hasFormat(kDragFormat))
        return std::nullopt;
    const QList<QByteArray> parts = mime->data(kDragFormat).split(' ');
    // Anything other than exactly four parts is refused; a part that is not a number reads as 0.
    if (parts.size() != 4)
        return std::nullopt;
    DrawDrag d;
    const int from = parts[0].toInt();
    // The range check keeps the cast to From within the enum's values up to TableList.
    if (from < 0 || from > int(From::TableList))
        return std::nullopt;
    d.from = From(from);
    d.a = parts[1].toInt();
    d.b = parts[2].toInt();
    d.row = parts[3].toInt();
    return d;
}

// --- lists ---

DrawListBox::DrawListBox(const QString& name, const DrawDrag& origin, QWidget* parent)
    : QListWidget(parent), m_origin(origin)
{
    setObjectName(name);
    setAcceptDrops(true);
    setItemDelegate(new EntryDelegate(this));
}

void DrawListBox::showTexts(const QStringList& texts)
{
    const int current = currentRow();
    // With an unchanged count the texts are updated in place, so the selection and scroll position
    // survive; otherwise the list is rebuilt and the old row is selected again if it still exists.
    if (count() == texts.size()) {
        for (int i = 0; i < texts.size(); ++i)
            if (item(i)->text() != texts[i])
                item(i)->setText(texts[i]);
    } else {
        clear();
        addItems(texts);
    }
    if (current >= 0 && current < count())
        setCurrentRow(current);
}

void DrawListBox::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first so the clicked row becomes current even when a drag follows.
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressPoint);
    // A press on empty space records -1, and no drag starts from it.
    m_pressRow = index.isValid() ? index.row() : -1;
    m_pressed = true;
}

void DrawListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Clearing the flag means one press starts at most one drag.
    m_pressed = false;
    if (m_pressRow < 0)
        return;
    // The origin says which list the drag comes from; only the row is filled in here.
    DrawDrag drag = m_origin;
    drag.row = m_pressRow;
    beginDrag(this, drag);
}

void DrawListBox::dragEnterEvent(QDragEnterEvent* event)
{
    acceptable(event);
}

void DrawListBox::dragMoveEvent(QDragMoveEvent* event)
{
    acceptable(event);
}

void DrawListBox::dropEvent(QDropEvent* event)
{
    if (const std::optional<DrawDrag> drag = acceptedDrop(event))
        deliverDrop(*drag, event->position().toPoint());
}

void DrawListBox::deliverDrop(const DrawDrag& drag, const QPoint& pos)
{
    const QModelIndex index = indexAt(pos);
    if (onDrop)
        onDrop(drag, index.isValid() ? index.row() : -1);
}

void DrawListBox::keyPressEvent(QKeyEvent* event)
{
    // Delete is consumed even when no row is current; other keys go to the base class.
    if (event->key() == Qt::Key_Delete && onDelete) {
        if (currentRow() >= 0)
            onDelete(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// --- bracket ---

BracketView::BracketView(int phase, QWidget* parent) : QWidget(parent), m_phase(phase)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void BracketView::showBracket(const BracketGeometry& geometry, const QStringList& slotTexts)
{
    m_geometry = geometry;
    m_texts = slotTexts;
    setFixedSize(geometry.size);
    update();
}

int BracketView::slotAt(const QPoint& pos) const
{
    for (int s = 0; s < m_geometry.slotRects.size(); ++s)
        if (m_geometry.slotRects[s].adjusted(0, 0, 0, 2).contains(pos))
            return s;
    return -1;
}

void BracketView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    p.setPen(Qt::black);
    for (const QLine& line : m_geometry.lines)
        if (QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1).intersects(exposed))
            p.drawLine(line);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    for (const auto& [at, text] : m_geometry.texts)
        if (exposed.intersects(QRect(at, QSize(60, 14))))
            p.drawText(QRect(at, QSize(60, 14)), Qt::AlignLeft | Qt::AlignVCenter, text);
    for (int s = 0; s < m_geometry.slotRects.size(); ++s) {
        const QRect r = m_geometry.slotRects[s];
        if (!r.intersects(exposed))
            continue;
        p.fillRect(r, kSlotColour);
        // Slots beyond the given texts are painted in the slot colour only.
        if (s < m_texts.size()) {
            const QRect text = r.adjusted(2, 0, -2, 0);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       elidedName(p.fontMetrics(), m_texts[s], text.width()));
        }
    }
}

void BracketView::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->position().toPoint();
    // A press with any other button records -1, so no drag can start from it.
    m_pressSlot = event->button() == Qt::LeftButton ? slotAt(m_pressPoint) : -1;
}

void BracketView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressSlot < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const int slot = m_pressSlot;
    m_pressSlot = -1;
    // a carries the phase, b is 0 and row carries the slot index.
    beginDrag(this, DrawDrag{DrawDrag::From::Slot, m_phase, 0, slot});
}

void BracketView::dragEnterEvent(QDragEnterEvent* event)
{
    acceptable(event);
}

void BracketView::dragMoveEvent(QDragMoveEvent* event)
{
    acceptable(event);
}

void BracketView::dropEvent(QDropEvent* event)
{
    if (const std::optional<DrawDrag> drag = acceptedDrop(event))
        deliverDrop(*drag, event->position().toPoint());
}

void BracketView::deliverDrop(const DrawDrag& drag, const QPoint& pos)
{
    const int slot = slotAt(pos);
    // A drop outside every slot is accepted but reaches no callback.
    if (slot >= 0 && onDrop)
        onDrop(drag, slot);
}

} // namespace bw
