// What the organiser sees of a wait on another desk, program or the server
// (platformui/waitnotice.h): the box's paints as they happen, each with the
// time since start(), its text and whether the wait cursor was up. The desk's
// thread is in the wait meanwhile, so only the box's own paints tell.
#pragma once

#include "platformui/waitnotice.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QStringList>

namespace bw::test {

class WaitSeen : public QObject {
public:
    WaitSeen() { QCoreApplication::instance()->installEventFilter(this); }
    ~WaitSeen() override { QCoreApplication::instance()->removeEventFilter(this); }

    void start()
    {
        m_clock.start();
        firstPaint = -1;
        texts.clear();
        waitCursor = false;
    }

    qint64 firstPaint = -1; // ms after start() of the box's first paint; -1: never painted
    QStringList texts;      // the texts it showed, in their order
    bool waitCursor = false; // the wait cursor was up at its first paint

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || watched->objectName() != WaitNotice::kBoxName)
            return false;
        const auto* box = qobject_cast<const QLabel*>(watched);
        if (firstPaint < 0 && m_clock.isValid()) {
            firstPaint = m_clock.elapsed();
            waitCursor = QGuiApplication::overrideCursor()
                && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        if (box && (texts.isEmpty() || texts.last() != box->text()))
            texts << box->text();
        return false;
    }

private:
    QElapsedTimer m_clock;
};

} // namespace bw::test
