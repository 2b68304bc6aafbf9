// Timing a piece of work until the window shows it: what the work posted is
// done inside the timing, as the organiser waits for the repainted window.
#pragma once

#include "benchtiming.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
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
        QEvent::Type last = QEvent::None;
        const char* receiver = "";
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Timer) {
                ++events;
                last = event->type();
                receiver = watched->metaObject()->className();
            }
            return false;
        }
    } delivered;
    QCoreApplication::instance()->installEventFilter(&delivered);
    // Bounded: a window that keeps posting would otherwise hold the benchmark;
    // the log says when it did, as the time then leaves out what it posted.
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        delivered.events = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (delivered.events == 0)
            break;
        if (round == kRounds - 1)
            std::fprintf(stderr,
                         "drainEvents: the window still posted events after %d rounds (%d in the last, the last "
                         "of type %d to a %s); the time leaves out what it posted since\n",
                         kRounds, delivered.events, int(delivered.last), delivered.receiver);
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
