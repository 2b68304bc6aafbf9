/*
 * Times a wait from construction and, once it has lasted kWaitShownAfterMilliseconds, passes each
 * tick's WaitState to the one watcher set by setWaitWatcher; only the application object's thread
 * reports, and a watch that reported calls the watcher with null when it ends.
 */
#include "platform/waitwatch.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <utility>

namespace bw {

namespace {

// Set and called on the thread that runs the windows only.
WaitWatcher& watcher()
{
    static WaitWatcher theWatcher;
    return theWatcher;
}

bool onWindowThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void setWaitWatcher(WaitWatcher newWatcher)
{
    watcher() = std::move(newWatcher);
}

WaitWatch::WaitWatch()
{
    m_timer.start();
}

WaitWatch::~WaitWatch()
{
    if (m_told && watcher())
        watcher()(nullptr);
}

void WaitWatch::tick(WaitFor what, qint64 leftMilliseconds)
{
    const qint64 waited = m_timer.elapsed();
    // Without an application object, onWindowThread is false, so nothing is reported.
    if (waited < kWaitShownAfterMilliseconds || !onWindowThread() || !watcher())
        return;
    m_told = true;
    // A negative time left is shown as 0.
    const WaitState state{what, waited, std::max<qint64>(0, leftMilliseconds)};
    watcher()(&state);
}

} // namespace bw
