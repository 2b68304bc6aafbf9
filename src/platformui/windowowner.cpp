#include "platformui/windowowner.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace bw {

QWidget* workingWindow(QWidget* fallback)
{
    // The window the last box or dialog was given, while no window is active.
    static QPointer<QWidget> lastAtWork;
    // The modal stack is the program's own; the active window is what the
    // window system last told.
    QWidget* atWork = QApplication::activeModalWidget();
    if (!atWork)
        atWork = QApplication::activeWindow();
    if (atWork && atWork->isVisible())
        lastAtWork = atWork;
    else if (lastAtWork && lastAtWork->isVisible())
        atWork = lastAtWork;
    else
        atWork = fallback;
    return atWork;
}

void comeToFront(QWidget& window)
{
    QMetaObject::invokeMethod(
        &window,
        [&window] {
            if (window.isVisible())
                window.activateWindow();
        },
        Qt::QueuedConnection);
}

int wholeTitleWidth(const QWidget& window)
{
    QFont titleFont = window.font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + kTitleBarButtons;
}

void ownBy(QWidget& dialog, QWidget* owner)
{
    QWidget* window = owner ? owner->window() : nullptr;
    if (!window || window == &dialog || dialog.isAncestorOf(window))
        return;
    // Both get their window now, if they have none yet, so the link holds.
    window->winId();
    dialog.winId();
    dialog.windowHandle()->setTransientParent(window->windowHandle());
}

int execOver(QDialog& dialog, QWidget* fallback)
{
    ownBy(dialog, workingWindow(fallback));
    const Qt::WindowModality modality = dialog.windowModality();
    dialog.setWindowModality(Qt::WindowModal);
    const int result = dialog.exec();
    dialog.setWindowModality(modality);
    return result;
}

} // namespace bw
