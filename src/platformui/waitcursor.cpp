/*
 * Sets the application's override cursor to the wait cursor while the object lives and restores it
 * afterwards. It does this only on the GUI thread of a GUI application.
 */
#include "platformui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace bw {

WaitCursor::WaitCursor()
    : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
              && QThread::currentThread() == QCoreApplication::instance()->thread())
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace bw
