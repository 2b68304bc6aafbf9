#include "platformui/windowowner.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>

namespace bw {

QWidget* workingWindow(QWidget* fallback)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback;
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
