/*
 * Finds windows that belong to no owner window, either in one pass over given or all top-level
 * widgets, or while the program runs by watching every Show event through ShownWindowOwners. Both
 * skip the main window, pop-ups and tool tips, and count a widget as owned when it has a parent
 * and is not of type Qt::Window. Each window is named by class and object name.
 */
#include "support/windowowners.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace bw::test {

namespace {

bool closesByItself(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

bool belongsToAWindow(const QWidget* window)
{
    // A parent alone is not enough: a parented widget of type Qt::Window still stands as a window
    // of its own.
    return window->parentWidget() && window->windowType() != Qt::Window;
}

QString nameOf(const QWidget* window)
{
    return QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->objectName();
}

} // namespace

QStringList windowsWithoutOwner(const QWidget* main, QList<QWidget*> windows)
{
    if (windows.isEmpty())
        windows = QApplication::topLevelWidgets();
    QStringList found;
    for (const QWidget* window : windows) {
        if (window != main && window->isWindow() && !closesByItself(window) && !belongsToAWindow(window))
            found << nameOf(window);
    }
    found.sort();
    return found;
}

ShownWindowOwners::ShownWindowOwners()
{
    qApp->installEventFilter(this);
}

ShownWindowOwners::~ShownWindowOwners()
{
    qApp->removeEventFilter(this);
}

bool ShownWindowOwners::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Each name is noted once, however often its window is shown.
        if (widget->isWindow() && widget != m_main && !closesByItself(widget) && !belongsToAWindow(widget) &&
            !m_withoutOwner.contains(nameOf(widget)))
            m_withoutOwner << nameOf(widget);
    }
    return false;
}

} // namespace bw::test
