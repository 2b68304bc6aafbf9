/*
 * Shows the planning board's BoardModel in two Qt views and reports the user's gestures as
 * signals, without changing the board itself. BoardTableModel maps view row r and column c to
 * board row r + 1 and column c + 1, so the header row and the time column become the view's
 * headers. BoardCellDelegate and BoardEntryDelegate read the board at paint time. Grid matches are
 * moved with BoardGrid's own press, move and release handlers, while list entries travel by QDrag
 * as "KID spielnummer nummer" text. While either drag is past an edge of the cells, a 50 ms timer
 * scrolls the grid.
 */
#include "plans/boardviews.h"

#include "platformui/printcanvas.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace bw {

namespace {

constexpr int kTimeColumnWidth = 50;
constexpr int kTableColumnWidth = 100;
constexpr int kHeaderHeight = 26;
// Height of one ten-minute row; a placed match covers two rows, so its box is 28 px high.
constexpr int kRowHeight = 14;
constexpr int kEntryHeight = 50;

QFont arial(int points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}

// A name in its rectangle, shortened to it as every screen shortens a name.
void drawName(QPainter& painter, const QRect& rect, Qt::Alignment vertical, const QString& name)
{
    painter.drawText(rect, Qt::AlignLeft | vertical | Qt::TextSingleLine,
                     elidedName(painter.fontMetrics(), name, rect.width()));
}

// A placed match: its upper cell drawn with the box's top, its lower cell with
// the box's bottom, both filled with the class colour; other cells white.
class BoardCellDelegate : public QStyledItemDelegate {
public:
    BoardCellDelegate(const BoardModel& board, QObject* parent) : QStyledItemDelegate(parent), m_board(board) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        // The view index is shifted by one to get board coordinates, because board row 0 and
        // column 0 are the headers.
        const std::optional<kitem> item = m_board.cell(index.row() + 1, index.column() + 1);
        painter->save();
        if (!item) {
            painter->fillRect(r, Qt::white);
            painter->restore();
            return;
        }
        painter->fillRect(r, boardColour(item->farbe));
        painter->setPen(Qt::black);
        // Both cells draw their side lines. Only the upper cell draws the top edge and only the
        // lower cell the bottom edge, so the two cells read as one closed box: a match at rows 10
        // and 11 gets its top line in row 10 and its bottom line in row 11.
        const QPoint tl = r.topLeft(), tr = r.topRight(), bl = r.bottomLeft(), br = r.bottomRight();
        painter->drawLine(tl, bl);
        painter->drawLine(tr, br);
        painter->drawLine(item->ersteZeile ? tl : bl, item->ersteZeile ? tr : br);
        painter->setFont(arial(7));
        // The upper cell names the first player and the lower cell the second.
        drawName(*painter, r.adjusted(5, 1, -2, 0), Qt::AlignVCenter, item->ersteZeile ? item->spieler1 : item->spieler2);
        painter->restore();
    }

private:
    // The board is read by reference, so it must outlive the view that owns this delegate.
    const BoardModel& m_board;
};

// A list entry: a rounded box in the class colour (the highlight when
// selected) with both names and between them the match number.
class BoardEntryDelegate : public QStyledItemDelegate {
public:
    BoardEntryDelegate(const BoardModel& board, QListView* list) : QStyledItemDelegate(list), m_board(board), m_list(list)
    {
    }

    // Every entry as wide as the list.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Entries take the viewport's width, which works because BoardList never scrolls sideways.
        return {m_list->viewport()->width(), kEntryHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row indexes the board's entries rather than the widget's items. A row past them,
        // left over until fill() runs again, paints nothing.
        if (index.row() >= m_board.entries().size())
            return;
        const kitem& e = m_board.entries()[index.row()];
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        painter->fillRect(r, option.palette.base());
        QPainterPath box;
        box.addRoundedRect(QRectF(r.adjusted(2, 2, -2, -2)), 5, 5);
        painter->setPen(Qt::black);
        painter->setBrush(selected ? option.palette.highlight().color() : boardColour(e.farbe));
        painter->drawPath(box);
        painter->setPen(selected ? Qt::white : Qt::black);
        const int w = r.width() - 12;
        painter->setFont(arial(8));
        // The names end where the number's line does, inside the box.
        drawName(*painter, QRect(r.left() + 10, r.top() + 5, w - 5, 14), Qt::AlignTop, e.spieler1);
        drawName(*painter, QRect(r.left() + 10, r.top() + 30, w - 5, 14), Qt::AlignTop, e.spieler2);
        // The match number, then a padded dash; a team game (nummer other than -1) also shows its
        // game number.
        QString middle = QString::number(e.spielnummer) + QStringLiteral("                   -");
        if (e.nummer != -1)
            middle += QStringLiteral("            Nr.: ") + QString::number(e.nummer);
        // A match of another class, taken off the board, names its class.
        const kitem* chosen = m_board.chosenClassItem();
        // The class's display text is held in the class entry's schiri. It is added only for an
        // entry whose class is not the chosen one, or when no class is chosen.
        if (const kitem* own = m_board.classItem(e.KID); own && (!chosen || chosen->KID != e.KID))
            middle += QStringLiteral("   ") + own->schiri;
        painter->setFont(arial(6));
        painter->drawText(QRect(r.left() + 5, r.top() + 20, w, 10), Qt::AlignLeft | Qt::AlignTop, middle);
        painter->restore();
    }

private:
    const BoardModel& m_board;
    QListView* m_list;
};

} // namespace

QByteArray encodeBoardEntry(const BoardMatchKey& key)
{
    // For KID 4, match 12 and nummer -1 the result is "4 12 -1".
    return QStringLiteral("%1 %2 %3").arg(key.kid).arg(key.spielnummer).arg(key.nummer).toLatin1();
}

std::optional<BoardMatchKey> decodeBoardEntry(const QByteArray& data)
{
    // Only exactly three space-separated integers decode: "4 12" or "4 x -1" give nothing.
    const QList<QByteArray> parts = data.split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3] = {};
    const BoardMatchKey key{parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return key;
}

QString boardCellHint(const kitem& item)
{
    QString hint = QStringLiteral("Schiedsrichter: ") + item.schiri;
    if (item.nummer != -1)
        hint += QStringLiteral("\nSpielnr.: ") + QString::number(item.nummer);
    return hint;
}

BoardTableModel::BoardTableModel(const BoardModel& board, QObject* parent)
    : QAbstractTableModel(parent), m_board(board)
{
}

int BoardTableModel::rowCount(const QModelIndex& parent) const
{
    // 143 view rows hold board rows 1 to 143; board row 0 is shown by the horizontal header
    // instead.
    return parent.isValid() ? 0 : kLastBoardRow;
}

int BoardTableModel::columnCount(const QModelIndex& parent) const
{
    // Only the table columns; board column 0, the times, is the vertical header.
    return parent.isValid() ? 0 : m_board.columnCount() - 1;
}

QVariant BoardTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return m_board.cellText(row, column);
    case Qt::ToolTipRole:
        if (const std::optional<kitem> item = m_board.cell(row, column))
            return boardCellHint(*item);
        return {};
    default:
        return {};
    }
}

QVariant BoardTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole)
        return orientation == Qt::Horizontal ? m_board.cellText(0, section + 1) : m_board.cellText(section + 1, 0);
    if (role == Qt::FontRole)
        return arial(orientation == Qt::Horizontal ? 8 : 7);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignTop);
    return {};
}

void BoardTableModel::columnsChanged(const QList<int>& boardColumns)
{
    // Column 0 and columns past the board's are skipped. Board column c repaints view column c - 1
    // over all 143 rows.
    for (const int column : boardColumns)
        if (column >= 1 && column < m_board.columnCount())
            emit dataChanged(index(0, column - 1), index(kLastBoardRow - 1, column - 1));
}

void BoardTableModel::reset()
{
    // An empty reset makes every attached view re-read the row count, column count and all cells.
    beginResetModel();
    endResetModel();
}

BoardGrid::BoardGrid(const BoardModel& board, QWidget* parent)
    : QTableView(parent), m_model(new BoardTableModel(board, this)), m_corner(new QLabel(QStringLiteral("Uhrzeit"), this)),
      m_autoScroll(new QTimer(this))
{
    // Each tick moves the scroll bars by at most one step, in the direction autoScrollAt set.
    m_autoScroll->setInterval(50);
    connect(m_autoScroll, &QTimer::timeout, this, [this] { autoScrollTick(); });
    setModel(m_model);
    setItemDelegate(new BoardCellDelegate(board, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only drops are taken, and each drag handler checks the list-entry mime type. The view starts
    // no drag of its own, because moving a grid match is handled by the mouse handlers below.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setMouseTracking(true);
    // Below the last row there is always a strip to drag a match onto to
    // scroll down (autoScrollAt), whether or not the columns fit.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(kTableColumnWidth);
    horizontalHeader()->setMinimumSectionSize(kTableColumnWidth);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setFixedWidth(kTimeColumnWidth);
    verticalHeader()->setHighlightSections(false);
    setCornerButtonEnabled(false);
    m_corner->setFont(arial(8));
    m_corner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_corner->setContentsMargins(2, 2, 0, 0);
    m_corner->setAutoFillBackground(true);
    m_corner->setBackgroundRole(QPalette::Button);
}

void BoardGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The corner label covers the top-left square where the time column meets the header row.
    m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
}

QPoint BoardGrid::boardCellAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return {};
    // x holds the column and y the row, both at least 1 for a cell, so {0, 0} can mark "no cell".
    return {index.column() + 1, index.row() + 1};
}

void BoardGrid::setCurrentBoardRow(int row)
{
    // The current column is kept, or the first one is used when nothing is current.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex index = m_model->index(row - 1, column);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

int BoardGrid::currentBoardRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

void BoardGrid::mousePressEvent(QMouseEvent* event)
{
    // Each press forgets any earlier drag and records where a possible move starts.
    m_mausdown = event->position().toPoint();
    m_source = boardCellAt(m_mausdown);
    m_dragging = false;
    QTableView::mousePressEvent(event);
    // Only the right button alone, on a cell, asks for the match menu; the signal takes the row
    // first, the point's y.
    if (event->buttons() == Qt::RightButton && m_source != QPoint())
        emit matchMenuRequested(m_source.y(), m_source.x(), event->globalPosition().toPoint());
}

void BoardGrid::mouseMoveEvent(QMouseEvent* event)
{
    setFocus();
    if (event->buttons() != Qt::LeftButton) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // A grid match follows the left button from its mouse-down cell.
    if (!m_dragging && m_source != QPoint() && !model()->data(m_model->index(m_source.y() - 1, m_source.x() - 1)).toString().isEmpty()
        && (event->position().toPoint() - m_mausdown).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
    if (!m_dragging)
        return;
    if (overDropList(event->globalPosition().toPoint()))
        stopAutoScroll();
    else
        autoScrollAt(event->position().toPoint());
}

bool BoardGrid::overDropList(const QPoint& global) const
{
    // The QPointer turns null if the list is destroyed, so a missing or hidden list never counts.
    return m_dropList && m_dropList->isVisible() && m_dropList->rect().contains(m_dropList->mapFromGlobal(global));
}

void BoardGrid::autoScrollAt(const QPoint& viewportPos)
{
    // Only past the cells: over a cell the grid stands still, so the row under
    // the pointer is the row a drop takes, at the top and the bottom alike.
    const QRect area = viewport()->rect();
    // -1 before the edge, 1 at or past the size, 0 inside: with a height of 400, y = -3 gives -1,
    // y = 200 gives 0 and y = 410 gives 1.
    const auto direction = [](int at, int size) { return at < 0 ? -1 : at >= size ? 1 : 0; };
    m_autoScrollStep = {direction(viewportPos.x(), area.width()), direction(viewportPos.y(), area.height())};
    // A running timer is not restarted, so continued pointer moves do not delay its ticks.
    if (m_autoScrollStep.isNull())
        m_autoScroll->stop();
    else if (!m_autoScroll->isActive())
        m_autoScroll->start();
}

void BoardGrid::stopAutoScroll()
{
    m_autoScroll->stop();
    m_autoScrollStep = {};
}

void BoardGrid::autoScrollTick()
{
    // A zero step leaves that scroll bar where it is.
    for (auto [bar, step] : {std::pair{horizontalScrollBar(), m_autoScrollStep.x()},
                             std::pair{verticalScrollBar(), m_autoScrollStep.y()}})
        bar->setValue(bar->value() + step * bar->singleStep());
}

void BoardGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Anything but the left-button release that ends a grid move is handled as usual.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    stopAutoScroll();
    viewport()->unsetCursor();
    // The view ends its own press first; the drop may then fill it anew.
    QTableView::mouseReleaseEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    const QPoint source = m_source;
    if (overDropList(global)) {
        emit matchDroppedOnList(source.y(), source.x());
        return;
    }
    const QPoint local = viewport()->mapFromGlobal(global);
    // A release over the headers, a scroll bar or beyond the grid drops nothing.
    if (!viewport()->rect().contains(local))
        return;
    const QPoint target = boardCellAt(local);
    // The signal is sent even when the target is the source cell; what happens then is up to the
    // receiver of the signal.
    if (target != QPoint())
        emit matchMoved(source.y(), source.x(), target.y(), target.x());
}

void BoardGrid::wheelEvent(QWheelEvent* event)
{
    // The wheel moves the current row by one instead of scrolling by pixels. With no current row
    // (0), turning it down selects row 1 and turning it up does nothing; row 143 does not go
    // further down.
    const int row = currentBoardRow();
    if (event->angleDelta().y() < 0 && row < kLastBoardRow)
        setCurrentBoardRow(row + 1);
    else if (event->angleDelta().y() > 0 && row > 1)
        setCurrentBoardRow(row - 1);
    viewport()->update();
    // Accepting keeps the base view from scrolling as well.
    event->accept();
}

bool BoardGrid::event(QEvent* event)
{
    // A list entry dragged over the column headers, the time column or a
    // scroll bar arrives at the grid itself, not at its viewport: there it
    // scrolls the grid and cannot be dropped.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A DragEnter event derives from a DragMove event, so one cast serves both.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasFormat(kBoardEntryMime)) {
            drag->ignore();
            return true;
        }
        // A point over the header or the time column maps to negative viewport coordinates, so the
        // grid scrolls up or left there.
        autoScrollAt(viewport()->mapFrom(this, drag->position().toPoint()));
        // Accepting the enter keeps the moves coming; a move here drops nothing.
        if (event->type() == QEvent::DragEnter)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragLeave:
    case QEvent::Drop:
        stopAutoScroll();
        // Ignoring the drop here makes a list entry released outside the cells land nowhere.
        event->ignore();
        return true;
    default: return QTableView::event(event);
    }
}

void BoardGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kBoardEntryMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(kBoardEntryMime)) {
        event->ignore();
        return;
    }
    // Each move must be accepted, or the drop never reaches dropEvent. Over a cell autoScrollAt
    // finds step 0 and stops the scrolling.
    event->acceptProposedAction();
    autoScrollAt(event->position().toPoint());
}

void BoardGrid::dragLeaveEvent(QDragLeaveEvent* event)
{
    stopAutoScroll();
    QTableView::dragLeaveEvent(event);
}

void BoardGrid::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    // Malformed data is refused, so the drag shows as not dropped.
    const std::optional<BoardMatchKey> entry = decodeBoardEntry(event->mimeData()->data(kBoardEntryMime));
    if (!entry) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A drop outside the cells is accepted, but no signal is sent.
    const QPoint target = boardCellAt(event->position().toPoint());
    if (target != QPoint())
        emit listEntryDropped(*entry, target.y(), target.x());
}

BoardList::BoardList(const BoardModel& board, QWidget* parent) : QListWidget(parent), m_board(board)
{
    setItemDelegate(new BoardEntryDelegate(board, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
    // Uniform item sizes fit the delegate, which gives every entry the same height.
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
}

void BoardList::fill()
{
    // Each item holds only the entry's text, and painting reads the board's entries by row, so the
    // items must be rebuilt whenever the entries change.
    clear();
    for (int i = 0; i < m_board.entries().size(); ++i)
        addItem(m_board.entryText(i));
}

QStringList BoardList::mimeTypes() const
{
    return {kBoardEntryMime};
}

QMimeData* BoardList::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    // With single selection only the first item counts, and a row that no longer has a board entry
    // starts no drag.
    const int index = row(items.first());
    if (index < 0 || index >= m_board.entries().size())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kBoardEntryMime, encodeBoardEntry(m_board.entries()[index].key()));
    return data;
}

void BoardList::mouseMoveEvent(QMouseEvent* event)
{
    setFocus();
    QListWidget::mouseMoveEvent(event);
}

} // namespace bw
