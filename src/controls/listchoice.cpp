#include "controls/listchoice.h"

#include <QEvent>
#include <QListWidget>
#include <QTimer>

namespace bw {

ListChoice::ListChoice(QListWidget* list) : QObject(list), m_list(list)
{
    connect(list, &QListWidget::itemSelectionChanged, this, &ListChoice::selectionChanged);
    connect(list, &QListWidget::itemClicked, this, [this] {
        m_movedByMouse = false;
        choose();
    });
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

QListWidgetItem* ListChoice::item() const
{
    QListWidgetItem* current = m_list->currentItem();
    return current && current->isSelected() ? current : nullptr;
}

bool ListChoice::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_pressing = true;
        m_movedByMouse = false;
        break;
    case QEvent::MouseButtonRelease:
        m_pressing = false;
        // Released beside the entry pressed (the selection was dragged to
        // another entry): no click follows, the entry under the button is
        // chosen once the list has handled the release.
        if (m_movedByMouse) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_movedByMouse)
                        return;
                    m_movedByMouse = false;
                    choose();
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        // The list moves its highlight while it handles the key; the flag goes
        // with the key's release, or once the key is handled when none comes.
        m_keying = true;
        QTimer::singleShot(0, this, [this] { m_keying = false; });
        m_pressing = false;
        m_movedByMouse = false;
        break;
    case QEvent::KeyRelease:
        m_keying = false;
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        // A drag takes the release away from the list: the button is up.
        m_pressing = false;
        m_movedByMouse = false;
        break;
    default:
        break;
    }
    return false;
}

void ListChoice::selectionChanged()
{
    if (m_pressing)
        m_movedByMouse = true;
    else if (m_keying)
        choose();
}

void ListChoice::choose()
{
    if (item())
        emit chosen();
}

} // namespace bw
