/*
 * Small helpers for the people lists and combos. They provide list items that sort by German
 * collation and a delegate that draws an entry's name on one elided line. Editable combos collect
 * values only through learnValue, and entries keyed by an int in Qt::UserRole can be found and
 * selected singly.
 */
#include "people/peoplewidgets.h"

#include "controls/named.h"
#include "platform/germantext.h"
#include "platformui/printcanvas.h"

#include <QPainter>

namespace bw::people {

bool SortedEntry::operator<(const QListWidgetItem& other) const
{
    // QListWidget sorting calls this, so sorted lists follow german::lessThan.
    return german::lessThan(text(), other.text());
}

void PersonEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant own = index.data(Qt::ForegroundRole);
    // An entry's own foreground colour is kept; otherwise the text is black.
    const QColor text = own.canConvert<QBrush>() ? own.value<QBrush>().color() : QColor(Qt::black);
    // save/restore keeps the pen and font changes from reaching the next item painted.
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
    painter->setPen(selected ? QColor(Qt::white) : text);
    painter->setFont(option.font);
    // A 5-pixel left inset, matched by the extra width in sizeHint.
    const QRect area = option.rect.adjusted(5, 0, 0, 0);
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                      elidedName(option.fontMetrics, index.data().toString(), area.width()));
    painter->restore();
}

QSize PersonEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(size.width() + 5);
    // A row height of zero or less keeps the style's height.
    if (m_rowHeight > 0)
        size.setHeight(m_rowHeight);
    return size;
}

QListWidgetItem* addEntry(QListWidget* list, const QString& text)
{
    auto* entry = new SortedEntry(text);
    list->addItem(entry);
    return entry;
}

QComboBox* editableCombo(QWidget* parent, const QString& name)
{
    auto* combo = named<QComboBox>(parent, name);
    combo->setEditable(true);
    // Typing never adds entries; learnValue does.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

void learnValue(QComboBox* combo, const QString& text)
{
    if (!text.isEmpty() && combo->findText(text, Qt::MatchExactly) < 0) {
        // Adding an item can replace the edit text, so the typed text is put back afterwards.
        const QString typed = combo->currentText();
        combo->addItem(text);
        combo->setCurrentText(typed);
    }
}

QListWidgetItem* entryWithKey(QListWidget* list, int key)
{
    for (int i = 0; i < list->count(); ++i) {
        // Items without data read as 0, so key 0 also matches them.
        if (list->item(i)->data(Qt::UserRole).toInt() == key)
            return list->item(i);
    }
    return nullptr;
}

void selectOnly(QListWidget* list, QListWidgetItem* item)
{
    list->clearSelection();
    if (item) {
        item->setSelected(true);
        // The Select flag makes the item current while keeping it selected.
        list->setCurrentItem(item, QItemSelectionModel::Select);
        list->scrollToItem(item);
    }
}

} // namespace bw::people
