// The window's side of the waits the data layer tells (platform/waitwatch.h):
// while the desk waits for another program or desk that holds the SQLite file
// or the rows a statement needs, or for the database server, a small box over
// the window at work says in German for whom it waits and how long at most,
// under the wait cursor. The desk's one thread is in the wait and nothing
// else paints: the box paints itself at once whenever its text changes. It
// goes when the wait ends, or at the latest when the desk's event loop runs
// again.
#pragma once

#include "platform/waitwatch.h"

#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace bw {

class WaitNotice {
public:
    // Becomes the program's wait watcher; the box shows over the window at
    // work (workingWindow), else over `fallback`.
    explicit WaitNotice(QWidget* fallback);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

    // What the box says of a wait.
    static QString text(const WaitState& state);

    // The name of the box, by which tests find it.
    static inline const QString kBoxName = QStringLiteral("Wartehinweis");

private:
    void show(const WaitState& state);
    void end();

    QWidget* m_fallback;
    QPointer<QLabel> m_box;
};

} // namespace bw
