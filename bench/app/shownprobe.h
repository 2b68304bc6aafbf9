// What the two start-up children share: once the first window has been exposed
// (and so drawn) and the events its showing posted have been handled, "shown"
// goes to standard output and the run ends.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>

class ShownProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Expose) {
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
                m_seen = true;
                QTimer::singleShot(0, [] {
                    std::printf("shown\n");
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};
