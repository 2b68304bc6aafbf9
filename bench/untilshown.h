// Timing a piece of work until the window shows it: what the work posted is
// done inside the timing, as the organiser waits for the repainted window.
#pragma once

#include "benchtiming.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>

namespace bw::timing {

// What a piece of work posted, done as the event loop does it once control
// returns to it: the deletion of what it tore down, then the layouts and
// repaints, and again what those posted in turn (a window activated lays its
// contents out and paints them only after the activation), until a round
// delivers nothing but timers.
inline void drainEvents()
{
    struct Delivered : QObject {
        int events = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Timer)
                ++events;
            return false;
        }
    } delivered;
    QCoreApplication::instance()->installEventFilter(&delivered);
    // Bounded: a window that keeps posting would otherwise hold the benchmark.
    for (int round = 0; round < 20; ++round) {
        delivered.events = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (delivered.events == 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&delivered);
}

// The work until the window shows it (drainEvents inside the timing).
inline double millisUntilShown(const std::function<void()>& work)
{
    return millis([&] {
        work();
        drainEvents();
    });
}

} // namespace bw::timing
